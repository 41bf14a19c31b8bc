// What the web backend draws with: the GL renderer of platform/gfx when the
// build has it (written for GLES 3 / GLSL ES 3.00, which WebGL 2 runs as it
// is), else a stand-in that clears to the camera's background. This seam keeps
// the backend independent of how that renderer is put together.
#pragma once

#include <memory>
#include <string>

#include "platform/resources.h"

class Scene;

class WebRenderer {
public:
    virtual ~WebRenderer() = default;
    // With the context current; false (and why) when the GL side cannot start.
    virtual bool Init(std::string& error) = 0;
    // The scene's 3D pass, then the UI pass.
    virtual void Draw(Scene& scene, int width, int height) = 0;
    // Into the canvas's own buffer, which the browser shows after the frame.
    virtual void Present() = 0;
    // The last drawn frame, row 0 at the top.
    virtual bool Read(Image& out) = 0;
};

std::unique_ptr<WebRenderer> MakeWebRenderer();
