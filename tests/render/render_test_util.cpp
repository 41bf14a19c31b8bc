/*
 * Opens an offscreen GL backend, builds small scenes for it and reads colours back from the
 * pictures. A test opens the backend, fills a scene with the camera, texture and mesh helpers,
 * draws and captures it itself, then samples or saves the Image. Pictures here hold four bytes per
 * pixel with row 0 at the top. The helpers keep no state between calls.
 */
#include "render_test_util.h"

#include <algorithm>
#include <vector>

#include "platform/time.h"

namespace rt {

std::unique_ptr<SdlGlBackend> OpenOffscreen(int width, int height, std::string& error) {
    auto b = std::make_unique<SdlGlBackend>(true);
    AppOptions opt;
    opt.headless = true;
    opt.width = width;
    opt.height = height;
    opt.screenGiven = true;
    // On failure the backend is destroyed on return, so callers must test for null before drawing.
    if (!b->Open(opt, error)) return nullptr;
    b->Pump();
    return b;
}

AppOptions PictureRun(int width, int height, AppHooks& hooks) {
    AppOptions opt;
    opt.headless = true;
    opt.noAudio = true;
    opt.memorySettings = true;
    opt.width = width;
    opt.height = height;
    opt.screenGiven = true;
    opt.scriptScreenshots = true;
    // Only this hook is set; the same hooks object must go to RunApp along with the options.
    hooks.makeGraphics = MakeSdlGlBackend;
    return opt;
}

Rgb At(const Image& img, int x, int y, int half) {
    Rgb sum;
    int n = 0;
    // At x = 1 with half 2 the columns run 0 to 3, so the sum is divided by the pixels visited,
    // not by 25.
    for (int yy = std::max(0, y - half); yy <= std::min(img.height - 1, y + half); ++yy)
        for (int xx = std::max(0, x - half); xx <= std::min(img.width - 1, x + half); ++xx) {
            const uint8_t* p = &img.rgba[(size_t(yy) * size_t(img.width) + size_t(xx)) * 4];
            sum.r += p[0], sum.g += p[1], sum.b += p[2];
            ++n;
        }
    // A box wholly outside the picture visits nothing and gives black.
    if (n) sum.r /= float(n), sum.g /= float(n), sum.b /= float(n);
    return sum;
}

Rgb AtScreen(const Image& img, Vec2 s, int half) {
    // Flips y: in a picture 1920 high, s.y = 0 reads row 1919.
    return At(img, int(s.x), img.height - 1 - int(s.y), half);
}

TexturePtr TopBottom(Color top, Color bottom, int size) {
    Image img;
    img.width = img.height = size;
    img.rgba.resize(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Color c = y < size / 2 ? top : bottom;
            uint8_t* p = &img.rgba[(size_t(y) * size_t(size) + size_t(x)) * 4];
            // Adding 0.5 rounds to nearest: 0.5 becomes 128. Channels must lie in 0..1 to fit a
            // byte.
            p[0] = uint8_t(c.r * 255 + 0.5f), p[1] = uint8_t(c.g * 255 + 0.5f),
            p[2] = uint8_t(c.b * 255 + 0.5f), p[3] = uint8_t(c.a * 255 + 0.5f);
        }
    return Texture::FromImage("test picture", std::move(img));
}
TexturePtr Solid(Color c, int size) {
    return TopBottom(c, c, size);
}

Camera* AddCamera(Scene& scene, Color background) {
    SceneObject* o = scene.CreateObject("Main Camera");
    o->transform().localPosition = {0, 0, -10};
    auto* cam = o->AddComponent<Camera>();
    cam->background = background;
    return cam;
}

// Needs w and h of at least 2, since the texture coordinates divide by w - 1 and h - 1.
MeshPtr Sheet(int w, int h, float s) {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> tri;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            v.push_back(
                {s * (float(x) - 0.5f * float(w - 1)), s * (float(y) - 0.5f * float(h - 1)), 0});
            uv.push_back({float(x) / float(w - 1), float(y) / float(h - 1)});
            // Each vertex past the first row and column closes the cell behind it: with h = 3,
            // vertex 4 adds 0, 1, 4 and 4, 3, 0.
            if (x > 0 && y > 0)
                for (int k : {(x - 1) * h + (y - 1), (x - 1) * h + y, x * h + y, x * h + y,
                              x * h + (y - 1), (x - 1) * h + (y - 1)})
                    tri.push_back(k);
        }
    auto m = std::make_shared<Mesh>("test sheet");
    m->dynamic = true;
    m->SetVertices(v);
    m->SetColors(std::vector<Color>(v.size(), Color::White()));
    m->SetUVs(uv);
    m->SetTriangles(tri);
    m->RecalculateBounds();
    m->RecalculateNormals();
    return m;
}

SceneObject* AddMeshObject(Scene& scene, const char* name, const MeshPtr& mesh, const char* shader,
                           TexturePtr tex, SceneObject* parent) {
    SceneObject* o = scene.CreateObject(name, parent);
    o->AddComponent<MeshHolder>()->mesh = mesh;
    // A new material per object, while the mesh is shared with the caller.
    auto mat = std::make_shared<Material>();
    mat->shader = shader;
    mat->mainTexture = std::move(tex);
    o->AddComponent<MeshRenderer>()->SetMaterial(mat);
    return o;
}

void Keep(const Image& img, const std::string& name) {
    WritePng(std::string(SLIME_RENDER_OUT) + "/" + name, img);
}

}  // namespace rt
