// What the web backend draws with. The GL renderer of platform/gfx is written
// for GLES 3 / GLSL ES 3.00, which WebGL 2 runs as it is; this seam keeps the
// backend independent of how that renderer is put together.
#pragma once

#include <memory>
#include <string>

class Scene;

class WebRenderer {
public:
    virtual ~WebRenderer() = default;
    // With the context current; false (and why) when the GL side cannot start.
    virtual bool Init(std::string& error) = 0;
    // The scene's 3D pass, then the UI pass, into the canvas's buffer.
    virtual void Draw(Scene& scene, int width, int height) = 0;
};

std::unique_ptr<WebRenderer> MakeWebRenderer();
