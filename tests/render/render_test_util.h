// Shared pieces of the render tests: an offscreen GL backend, picture
// sampling, and small scenes to draw.
#pragma once

#include <memory>
#include <string>

#include "platform/app.h"
#include "platform/gfx/gl_renderer.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace rt {

// An offscreen SDL + GL ES backend of the given size; Screen follows it.
std::unique_ptr<SdlGlBackend> OpenOffscreen(int width, int height, std::string& error);
// A headless run of the given screen that draws (offscreen GL) and keeps its
// settings in memory, silent: the options and the hooks that make it so.
AppOptions PictureRun(int width, int height, AppHooks& hooks);

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..255
    float Redness() const { return r - (g + b) * 0.5f; }
};
// Pixel (x, y) of a picture with row 0 at the top, or averaged over a box
// of the given half size around it, clamped to the picture.
Rgb At(const Image& img, int x, int y, int half = 0);
// The same for a screen point (origin bottom-left, y up).
Rgb AtScreen(const Image& img, Vec2 screen, int half = 0);

// A texture of one colour, or of a top half and a bottom half.
TexturePtr Solid(Color c, int size = 8);
TexturePtr TopBottom(Color top, Color bottom, int size = 8);

// A camera at z = -10 looking along +z (60 degrees).
Camera* AddCamera(Scene& scene, Color background = {0.2f, 0.2f, 0.2f, 1});
// A flat W x H sheet laid out as the slime's grid (vertex x * H + y, cells
// wound clockwise as seen from the camera), centred on its object at z = 0.
MeshPtr Sheet(int w, int h, float spacing);
// An object with a renderer of `shader` drawing `mesh`.
SceneObject* AddMeshObject(Scene& scene, const char* name, const MeshPtr& mesh, const char* shader,
                           TexturePtr tex = nullptr, SceneObject* parent = nullptr);

// Writes the picture under the tests' picture folder (for people to look at).
void Keep(const Image& img, const std::string& name);

}  // namespace rt
