// Pictures drawn offscreen at a size of their own, whatever the window's or
// the canvas's: a painted picture saved at full resolution from a small
// window, say.
//
//   Image out;
//   if (gfx::CapturePicture(mesh, texture.get(), 1080, 1920, out)) ...  // row 0 at the top
//
//   gfx::OffscreenTarget target;          // any other drawing
//   if (target.Begin(w, h)) {             // bound, viewport w x h, cleared
//       ...draw...
//       target.Read(out);
//   }                                     // the GL state it found is back
//
// CapturePicture lays the mesh flat on its UV square (u across, v up, the
// whole target) and draws its picture times its vertex colours, each colour
// held to 0..1 as the renderer holds it, with no light, camera or UI: the
// slime's paint as a flat picture. A mesh that does not cover its UV square
// leaves the rest black. Both need a current GL ES 3 (WebGL 2) context and
// leave the state they found (framebuffers, viewport, program, vertex array,
// texture, pixel stores, depth, blend, scissor, culling), so they can run
// between a renderer's frames; what they make they delete. GlRenderer
// installs CapturePicture as ScreenCapture's picture reader while it is ready.
#pragma once

#include <cstdint>

#include "platform/render.h"
#include "platform/resources.h"

namespace gfx {

// False (and logged) when the mesh has no UVs or triangles, the picture has
// no pixels, the size is not positive or larger than the GL allows, or GL
// fails; `out` is then left empty.
bool CapturePicture(const Mesh& mesh, const Texture* picture, int width, int height, Image& out);

// Reads the bound read framebuffer's (0, 0, width, height) into `out`, row
// 0 at the top (GL's is at the bottom).
void ReadTopDown(int width, int height, Image& out);

class OffscreenTarget {
public:
    OffscreenTarget() = default;
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // Makes an RGBA8 target of w x h (no depth, no multisampling), binds it
    // with the viewport over it and clears it to `clear`. False when the size
    // is not positive or too large, or the GL cannot make it.
    bool Begin(int w, int h, Color clear = {0, 0, 0, 1});
    // What was drawn, row 0 at the top.
    bool Read(Image& out) const;
    // Deletes the target and puts back the state Begin found (the destructor
    // does it too).
    void End();

private:
    struct Saved {
        int drawFbo = 0, readFbo = 0, viewport[4] = {}, program = 0, vao = 0, arrayBuffer = 0,
            activeTexture = 0, texture = 0, unpackAlign = 4, unpackRowLength = 0, packAlign = 4;
        bool depth = false, blend = false, scissor = false, cull = false;
    };
    Saved saved_;
    uint32_t fbo_ = 0, color_ = 0;
    int width_ = 0, height_ = 0;
    bool active_ = false;
};

}  // namespace gfx
