// Draws a scene with OpenGL ES 3.0 (the same calls run on WebGL 2): every
// active mesh renderer through its material's shader, opaque ones first, then
// transparent ones back to front, then the UI draw list on top.
//
//   GlRenderer r;                       // a GL ES 3 context is current
//   if (!r.Init({}, err)) ...
//   r.Render(scene, width, height);     // into the renderer's own frame
//   r.Present(0);                       // copy it to the window
//   r.ReadPixels(image);                // the last frame, row 0 at the top
//
// Knows no window system: the SDL backend and the web backend make the
// context current and call it. The frame lives in the renderer's own
// framebuffer, so it can still be read after the window's buffers swapped.
// Mesh buffers and textures are created when first drawn and reused; a frame
// in which nothing new appears allocates no memory.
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
        int samples = 4;  // multisampling of the frame; 0 or 1 for none
    };
    struct Stats {
        int drawCalls = 0;               // last frame, UI batches included
        int meshUploads = 0;             // last frame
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
    // without one), then UiDrawList::Current().
    void Render(const Scene& scene, int width, int height);
    void Present(uint32_t framebuffer);
    bool ReadPixels(Image& out);
    const Stats& stats() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
