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
// GL call and the last picture stays in the frame.
//
// Unchecked renderers (Options::checkErrors off, the web's release build)
// never ask the driver how a call went, since on the web every question is a
// round trip to the GPU process: GL errors go unlogged, and the shaders'
// status is read once, at the first frame, so they compile while the game
// builds its scene.
//
// Present blits into the target framebuffer, which therefore must not be
// multisampled itself (on the web: a WebGL 2 context with antialias off; the
// renderer does its own multisampling).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/resources.h"
#include "platform/scene.h"

class GlRenderer {
public:
    struct Options {
        int samples = 4;          // multisampling of the frame; 0 or 1 for none
        bool checkErrors = true;  // glGetError and status queries (see above)
    };
    struct Stats {
        int drawCalls = 0;               // last drawn frame, UI batches included
        int meshUploads = 0;             // last drawn frame
        uint64_t framesDrawn = 0;        // since Init
        uint64_t framesSkipped = 0;      // since Init: nothing had changed
        uint64_t bufferAllocations = 0;  // since Init: buffer stores created or grown
        uint64_t textureUploads = 0;     // since Init
        int samples = 0;                 // what the frame got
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
    void Present(uint32_t framebuffer);
    // Multisampling for frames from now on (the frame is made again).
    void SetSamples(int samples);
    bool ReadPixels(Image& out);
    const Stats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
