// Draws a scene with OpenGL ES 3.0 (the same calls run on WebGL 2): every
// active mesh renderer through its material's shader, opaque ones first, then
// transparent ones back to front, then the UI draw list on top.
//
//   GlRenderer r;                       // a GL ES 3 context is current
//   if (!r.Init({}, err)) ...
//   if (r.Render(scene, width, height)) // into the renderer's own frame
//       r.Present(0);                   // copy it to the window
//   r.ReadPixels(image);                // the last frame, row 0 at the top
//
// Knows no window system: the SDL backend and the web backend make the
// context current and call it. The frame lives in the renderer's own
// framebuffer, so it can still be read after the window's buffers swapped.
// Mesh buffers and textures are created when first drawn and reused; a frame
// in which nothing new appears allocates no memory.
//
// A frame that would look exactly like the last one drawn (same objects,
// places, materials, texture versions, UI draw list; meshes that moved by
// less than can be seen) is not drawn at all: Render returns false without a
// GL call and the last picture stays in the frame. A frame in which only the
// UI changed, and only in places (a pulsing button, a counter), is drawn
// again only inside the rectangle around what changed: the 3D scene and the
// UI are drawn scissored to it over the last picture, which gives the same
// pixels as a whole frame at a fraction of the cost.
//
// Unchecked renderers (Options::checkErrors off, the web's release build)
// never ask the driver how a call went, since on the web every question is a
// round trip to the GPU process: GL errors go unlogged, and a program's
// status is read once, when it is first drawn with, so it compiles while the
// game goes on. Options::firstPrograms names the mesh programs compiled at
// Init (all of them when empty); the rest wait for CompileRest or their first
// use, so the GPU's first frame does not wait on programs it does not draw.
//
// Present blits into the target framebuffer, which therefore must not be
// multisampled itself (on the web: a WebGL 2 context with antialias off; the
// renderer does its own multisampling). With Options::targetKeeps (a canvas
// made with preserveDrawingBuffer) Present copies only what changed.
//
// WarmUp draws a triangle with each program compiled so far, in the states a
// frame draws it (the first programs opaque, the UI blended, programs
// compiled later blended, as decorations and coins are), into a frame of a
// few pixels of the real one's formats, and makes mipmaps of a small
// picture: a GPU that builds its code for a state on first use (software
// renderers such as SwiftShader spend tens of milliseconds on each) builds
// it then, while the CPU has other work, and not in the first frame shown.
// It reads the programs' status, so it belongs where their link is long
// done (on the web, after the scene is built).
//
// A texture with a size but no pixels is a picture not made yet: before a
// frame shows it, Options::fillTexture makes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"

class GlRenderer {
public:
    struct Options {
        int samples = 4;           // multisampling of the frame; 0 or 1 for none
        bool checkErrors = true;   // glGetError and status queries (see above)
        bool targetKeeps = false;  // the target keeps its pixels between frames
        // Mesh programs (material shader names) compiled at Init; empty: all.
        std::vector<std::string> firstPrograms;
        // The driver compiles in the background and answers whether a
        // program is done without waiting (KHR_parallel_shader_compile
        // enabled): WarmUp then leaves a program not done for later.
        bool parallelCompile = false;
        // Makes a picture not made yet (a size, no pixels): fills its image,
        // bumps its version.
        std::function<void(Texture&)> fillTexture;
    };
    struct Stats {
        int drawCalls = 0;                 // last drawn frame, UI batches included
        int meshUploads = 0;               // last drawn frame
        uint64_t framesDrawn = 0;          // since Init
        uint64_t framesSkipped = 0;        // since Init: nothing had changed
        uint64_t bufferAllocations = 0;    // since Init: buffer stores created or grown
        uint64_t textureUploads = 0;       // since Init
        uint64_t textureRowsUploaded = 0;  // rows of pictures sent, since Init
        uint64_t partialFrames = 0;        // since Init: drawn only where the UI changed
        int damagedPixels = 0;             // last drawn frame: pixels drawn again
        int samples = 0;                   // what the frame got
    };

    GlRenderer();
    ~GlRenderer();
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // The context must be current for these calls, and still be when the
    // renderer is shut down or destroyed.
    bool Init(const Options& options, std::string& error);
    void Shutdown();
    bool ready() const;
    // Draws through the scene's first active camera (only the clear colour
    // without one), then UiDrawList::Current(). False when nothing was drawn:
    // the frame looked like the last one, or the renderer cannot draw.
    bool Render(const Scene& scene, int width, int height);
    // Copies the frame to `framebuffer` (what changed, with targetKeeps);
    // nothing to do when the renderer drew straight into it.
    void Present(uint32_t framebuffer);
    // Copies the frame scaled (filtered) into the rectangle x, y, w, h
    // (pixels, origin bottom-left) of a target of targetW x targetH, the
    // rest of the target black: a window larger or smaller than the picture.
    void PresentScaled(uint32_t framebuffer, int targetW, int targetH, int x, int y, int w, int h);
    // Compiles the mesh programs Init left out (Options::firstPrograms);
    // their status is read when they are first drawn with (or by WarmUp).
    void CompileRest();
    // See above: nothing reaches the target. With a size, the frame of that
    // size is made (and cleared) too. False when a program was not compiled
    // yet (Options::parallelCompile): call it again later.
    bool WarmUp(int width = 0, int height = 0);
    // Uploads the picture now (with its mipmaps), ahead of its first frame.
    void PrepareTexture(const TexturePtr& texture);
    // Multisampling for frames from now on (the frame is made again).
    void SetSamples(int samples);
    bool ReadPixels(Image& out);
    const Stats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
