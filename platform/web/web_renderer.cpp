#include "web_renderer.h"

#include <GLES3/gl3.h>

#include "platform/render.h"
#include "platform/scene.h"

namespace {
// Until a scene renderer is linked: the camera's background only.
class ClearRenderer : public WebRenderer {
public:
    bool Init(std::string&) override { return true; }
    void Draw(Scene&, int, int) override {
        Color bg{0.96f, 0.91f, 0.95f, 1};
        if (Camera* cam = Camera::main()) bg = cam->background;
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};
}  // namespace

std::unique_ptr<WebRenderer> MakeWebRenderer() { return std::make_unique<ClearRenderer>(); }
