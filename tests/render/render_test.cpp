// The GL renderer on a real (software) GL ES context: what reaches the
// pixels, in which order, the right way up, and without allocating per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "grid/riders.h"
#include "platform/time.h"
#include "platform/ui_draw.h"
#include "render_test_util.h"

namespace {

constexpr int kW = 360, kH = 640;
const Color kBackground{0.2f, 0.2f, 0.2f, 1};

class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { backend_ = rt::OpenOffscreen(kW, kH, error_).release(); }
    static void TearDownTestSuite() {
        delete backend_;
        backend_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(backend_, nullptr) << "no offscreen GL ES context: " << error_;
        Screen::SetSize(kW, kH);
        UiDrawList::Current().Clear();
    }
    void TearDown() override { UiDrawList::Current().Clear(); }
    Image Draw(Scene& s) {
        backend_->Draw(s);
        Image img;
        EXPECT_TRUE(backend_->Capture(img));
        return img;
    }
    void UiChangeLooksLikeAWholeFrame();
    static SdlGlBackend* backend_;
    static std::string error_;
};
SdlGlBackend* RenderTest::backend_ = nullptr;
std::string RenderTest::error_;

float Distance(rt::Rgb a, rt::Rgb b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
}

TEST_F(RenderTest, ClearsToTheCameraBackgroundAndCapturesTheWholeFrame) {
    const Color cases[] = {{1, 0, 0, 1}, {0.96f, 0.91f, 0.95f, 1}, {0, 0, 0, 1}};
    for (Color c : cases) {
        Scene s;
        rt::AddCamera(s, c);
        Image img = Draw(s);
        ASSERT_EQ(img.width, kW);
        ASSERT_EQ(img.height, kH);
        for (auto [x, y] : {std::pair{0, 0}, {kW - 1, kH - 1}, {kW / 2, kH / 3}}) {
            rt::Rgb p = rt::At(img, x, y);
            EXPECT_NEAR(p.r, c.r * 255, 1.01f);
            EXPECT_NEAR(p.g, c.g * 255, 1.01f);
            EXPECT_NEAR(p.b, c.b * 255, 1.01f);
        }
        EXPECT_EQ(img.rgba[3], 255);
    }
}

// The picture's top row shows at the top of the mesh (UV v = 1), and what is
// up in the world is near row 0 of the capture, whatever the shader.
TEST_F(RenderTest, PicturesAndCapturesAreTheRightWayUp) {
    for (const char* shader : {"unlit", "tint", "slime"}) {
        Scene s;
        Camera* cam = rt::AddCamera(s, kBackground);
        SceneObject* q = rt::AddMeshObject(s, "quad", rt::Sheet(2, 2, 4), shader,
                                           rt::TopBottom({1, 0, 0, 1}, {0, 0, 1, 1}));
        q->GetComponent<MeshRenderer>()->material()->SetColor("_TintColor",
                                                              {0.5f, 0.5f, 0.5f, 0.5f});
        Image img = Draw(s);
        Vec3 up = cam->WorldToScreenPoint({0, 1, 0}), down = cam->WorldToScreenPoint({0, -1, 0});
        rt::Rgb top = rt::AtScreen(img, {up.x, up.y}, 2),
                bottom = rt::AtScreen(img, {down.x, down.y}, 2);
        EXPECT_GT(top.r, top.b + 80) << shader;
        EXPECT_GT(bottom.b, bottom.r + 80) << shader;
        // Row 0 of the capture is the top of the screen: the upper rows are red.
        ASSERT_GT(up.y, kH / 2.0f + 40);
        rt::Rgb upperRows = rt::At(img, kW / 2, kH / 2 - 40, 2);
        EXPECT_GT(upperRows.r, upperRows.b + 80) << shader;
    }
}

TEST_F(RenderTest, PaintedVerticesShowRedderOnTheSlimeWhileTheRestStays) {
    Scene s;
    Camera* cam = rt::AddCamera(s, kBackground);
    MeshPtr sheet = rt::Sheet(9, 16, 0.7f);
    rt::AddMeshObject(s, "VectorGrid", sheet, "slime", rt::Solid({0.85f, 0.85f, 0.9f, 1}));
    Image before = Draw(s);
    // Paint the vertices of columns 2..3 red, as a stroke down the sheet.
    std::vector<Color> c = sheet->colors();
    for (int x = 2; x <= 3; ++x)
        for (int y = 0; y < 16; ++y) c[size_t(x * 16 + y)] = {1, 0.1f, 0.1f, 1};
    sheet->SetColors(c);
    Image after = Draw(s);
    rt::Keep(after, "painted_sheet.png");
    const Vec3& v = sheet->vertices()[size_t(2 * 16 + 8)];
    Vec3 painted = cam->WorldToScreenPoint(v + Vec3{0.35f, 0, 0});
    Vec3 far = cam->WorldToScreenPoint(sheet->vertices()[size_t(7 * 16 + 8)]);
    rt::Rgb p0 = rt::AtScreen(before, {painted.x, painted.y}, 3),
            p1 = rt::AtScreen(after, {painted.x, painted.y}, 3);
    EXPECT_GT(p1.Redness(), p0.Redness() + 100) << "painted area";
    EXPECT_LT(
        Distance(rt::AtScreen(before, {far.x, far.y}, 3), rt::AtScreen(after, {far.x, far.y}, 3)),
        3.0f)
        << "far from the paint";
}

// Decorations hang 0.2 in front of the slime and must show over it; one
// behind the sheet is hidden by it.
TEST_F(RenderTest, DecorationsInFrontOfTheSlimeShowAndOnesBehindItDoNot) {
    struct Case {
        float z;
        Color tint;
        bool visible;
    } cases[] = {
        {-0.2f, {0.5f, 0.5f, 0.5f, 0.5f}, true},  // neutral tint: the picture itself
        {-0.2f, {0.1f, 0.5f, 0.1f, 0.5f}, true},  // tinted green
        {0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, false},  // behind the sheet
    };
    SetRiderSizes({2.0f, 1.0f});
    for (const Case& k : cases) {
        Scene s;
        Camera* cam = rt::AddCamera(s, kBackground);
        rt::AddMeshObject(s, "VectorGrid", rt::Sheet(9, 16, 0.7f), "slime",
                          rt::Solid({0.9f, 0.9f, 0.9f, 1}));
        Image plain = Draw(s);
        SceneObject* deco = MakeEffect(s, nullptr);
        deco->transform().localPosition = {0.5f, 1.0f, k.z};
        auto* r = deco->GetComponent<MeshRenderer>();
        r->material()->mainTexture = rt::Solid({0.1f, 0.2f, 1.0f, 1});
        r->material()->SetColor("_TintColor", k.tint);
        Image img = Draw(s);
        Vec3 sp = cam->WorldToScreenPoint(deco->transform().position());
        rt::Rgb with = rt::AtScreen(img, {sp.x, sp.y}, 2),
                without = rt::AtScreen(plain, {sp.x, sp.y}, 2);
        if (k.visible) {
            EXPECT_GT(Distance(with, without), 150.0f) << "z " << k.z;
            EXPECT_LT(with.r, without.r - 100)
                << "z " << k.z;  // the blue picture covers the pale slime
        } else {
            EXPECT_LT(Distance(with, without), 2.0f) << "z " << k.z;
        }
    }
    SetRiderSizes({});
}

// Transparent things blend far to near; a higher sorting order comes later
// whatever the depth.
TEST_F(RenderTest, TransparentThingsBlendBackToFrontWithinTheirSortingOrder) {
    struct Case {
        int nearOrder, farOrder;
        bool nearOnTop;
    } cases[] = {{0, 0, true}, {0, 1, false}, {2, 1, true}};
    for (const Case& k : cases) {
        Scene s;
        Camera* cam = rt::AddCamera(s, {0, 0, 0, 1});
        // The near one first in the scene, so scene order alone would be wrong.
        SceneObject* nearQ =
            rt::AddMeshObject(s, "near", rt::Sheet(2, 2, 3), "unlit", rt::Solid({0, 1, 0, 1}));
        SceneObject* farQ =
            rt::AddMeshObject(s, "far", rt::Sheet(2, 2, 3), "unlit", rt::Solid({1, 0, 0, 1}));
        farQ->transform().localPosition = {0, 0, 2};
        for (auto [o, order] : {std::pair{nearQ, k.nearOrder}, {farQ, k.farOrder}}) {
            auto* r = o->GetComponent<MeshRenderer>();
            r->transparent = true;
            r->sortingOrder = order;
            r->material()->SetColor("_Color", {1, 1, 1, 0.6f});
        }
        Image img = Draw(s);
        Vec3 c = cam->WorldToScreenPoint({0, 0, 0});
        rt::Rgb p = rt::AtScreen(img, {c.x, c.y}, 1);
        if (k.nearOnTop)
            EXPECT_GT(p.g, p.r + 40) << k.nearOrder << " " << k.farOrder;
        else
            EXPECT_GT(p.r, p.g + 40) << k.nearOrder << " " << k.farOrder;
    }
}

TEST_F(RenderTest, CoinIsAGoldDiscWithItsCornersCutAway) {
    SetRiderSizes({0.9f, 3.0f});
    Scene s;
    Camera* cam = rt::AddCamera(s, kBackground);
    SceneObject* coin = MakeCoin(s, nullptr);
    Image img = Draw(s);
    rt::Keep(img, "coin.png");
    Vec3 c = cam->WorldToScreenPoint(coin->transform().position());
    Vec3 corner = cam->WorldToScreenPoint({1.45f, 1.45f, 0});  // inside the quad, outside the disc
    rt::Rgb mid = rt::AtScreen(img, {c.x, c.y + 25}, 2);       // on the field, off the star's edge
    EXPECT_GT(mid.r, 150);
    EXPECT_GT(mid.r, mid.g + 15);
    EXPECT_GT(mid.g, mid.b + 40);
    rt::Rgb out = rt::AtScreen(img, {corner.x, corner.y}, 1);
    EXPECT_NEAR(out.r, kBackground.r * 255, 1.5f);
    EXPECT_NEAR(out.b, kBackground.b * 255, 1.5f);
    SetRiderSizes({});
}

// The UI pass draws over the 3D scene, clipped per batch, with UV v = 0 at
// the picture's top row.
TEST_F(RenderTest, UiDrawsOnTopClippedAndTheRightWayUp) {
    Scene s;
    rt::AddCamera(s, kBackground);
    rt::AddMeshObject(s, "VectorGrid", rt::Sheet(9, 16, 0.7f), "slime",
                      rt::Solid({0.9f, 0.9f, 0.9f, 1}));
    Image plain = Draw(s);
    UiDrawList& ui = UiDrawList::Current();
    const Vec2 p[4] = {{0, 0}, {float(kW), 0}, {float(kW), float(kH)}, {0, float(kH)}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const int clip[4] = {0, 0, kW / 2, kH};  // the left half only
    ui.AddQuad(rt::TopBottom({1, 0, 0, 1}, {0, 0, 1, 1}), p, uv, Color::White(), clip);
    Image img = Draw(s);
    rt::Rgb topLeft = rt::At(img, kW / 4, kH / 4, 2),
            bottomLeft = rt::At(img, kW / 4, 3 * kH / 4, 2);
    EXPECT_GT(topLeft.r, 250);
    EXPECT_LT(topLeft.b, 5);
    EXPECT_GT(bottomLeft.b, 250);
    EXPECT_LT(bottomLeft.r, 5);
    for (int y : {kH / 4, 3 * kH / 4})
        EXPECT_LT(Distance(rt::At(img, 3 * kW / 4, y, 2), rt::At(plain, 3 * kW / 4, y, 2)), 1.0f)
            << "clipped away";

    // Half-transparent UI blends over the scene.
    ui.Clear();
    ui.AddQuad(nullptr, p, uv, {0, 0, 0, 0.5f});
    Image dim = Draw(s);
    rt::Rgb a = rt::At(plain, kW / 2, kH / 2), b = rt::At(dim, kW / 2, kH / 2);
    EXPECT_NEAR(b.r, a.r * 0.5f, 2.0f);
}

TEST_F(RenderTest, HiddenDisabledAndDepartingObjectsAreNotDrawn) {
    enum What { Shown, InactiveSelf, InactiveParent, RendererOff, Removed, NoMesh };
    for (What w : {Shown, InactiveSelf, InactiveParent, RendererOff, Removed, NoMesh}) {
        Scene s;
        Camera* cam = rt::AddCamera(s, kBackground);
        SceneObject* parent = s.CreateObject("holder");
        SceneObject* q = rt::AddMeshObject(s, "quad", rt::Sheet(2, 2, 3), "unlit",
                                           rt::Solid({0, 1, 0, 1}), parent);
        if (w == InactiveSelf) q->SetActive(false);
        if (w == InactiveParent) parent->SetActive(false);
        if (w == RendererOff) q->GetComponent<MeshRenderer>()->SetEnabled(false);
        if (w == Removed) s.Remove(parent);  // still in the scene until the frame ends
        if (w == NoMesh) q->GetComponent<MeshHolder>()->mesh = nullptr;
        Image img = Draw(s);
        Vec3 c = cam->WorldToScreenPoint({0, 0, 0});
        rt::Rgb p = rt::AtScreen(img, {c.x, c.y});
        EXPECT_EQ(p.g > 200, w == Shown) << int(w);
    }
}

TEST_F(RenderTest, PictureChangesAndRestartsReachTheScreen) {
    Scene s;
    Camera* cam = rt::AddCamera(s, kBackground);
    TexturePtr tex = rt::Solid({1, 0, 0, 1});
    rt::AddMeshObject(s, "quad", rt::Sheet(2, 2, 3), "unlit", tex);
    Vec3 c = cam->WorldToScreenPoint({0, 0, 0});
    EXPECT_GT(rt::AtScreen(Draw(s), {c.x, c.y}).r, 250);

    // Changing the picture needs a version bump to be uploaded again.
    Texture& t = *tex;
    for (size_t i = 0; i < t.image.rgba.size(); i += 4)
        t.image.rgba[i] = 0, t.image.rgba[i + 2] = 255;
    ++t.version;
    rt::Rgb blue = rt::AtScreen(Draw(s), {c.x, c.y});
    EXPECT_GT(blue.b, 250);
    EXPECT_LT(blue.r, 5);

    // A restarted renderer does not trust the texture name of the old one.
    backend_->renderer().Shutdown();
    std::string err;
    ASSERT_TRUE(backend_->renderer().Init({}, err)) << err;
    EXPECT_GT(rt::AtScreen(Draw(s), {c.x, c.y}).b, 250);
}

// A picture changed in some rows (the glyph atlas) sends only those rows, and
// the frame shows the whole picture as it now is; a change by hand sends all.
TEST_F(RenderTest, APictureChangedInSomeRowsSendsThoseAndShowsAll) {
    Scene s;
    rt::AddCamera(s, kBackground);
    TexturePtr tex = rt::TopBottom({1, 0, 0, 1}, {0, 0, 1, 1});
    tex->mipmaps = false;
    const int w = tex->width(), h = tex->height();
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    const Vec2 quad[4] = {{0, 0}, {float(kW), 0}, {float(kW), float(kH)}, {0, float(kH)}};
    UiDrawList::Current().AddQuad(tex, quad, uv, Color::White());
    const GlRenderer::Stats& st = backend_->renderer().stats();
    Draw(s);
    auto paint = [&](int first, int end, uint8_t g) {
        for (int y = first; y < end; ++y)
            for (int x = 0; x < w; ++x) tex->image.rgba[(size_t(y) * w + x) * 4 + 1] = g;
    };
    // Two changes before the next frame: the rows of both, and no more.
    paint(2, 4, 255);
    tex->RowsChanged(2, 4);
    paint(6, 7, 255);
    tex->RowsChanged(6, 7);
    uint64_t rows = st.textureRowsUploaded;
    Image part = Draw(s);
    EXPECT_EQ(st.textureRowsUploaded - rows, 5u) << "rows 2 to 6";
    // The same picture sent whole shows the very same pixels.
    ++tex->version;
    rows = st.textureRowsUploaded;
    Image whole = Draw(s);
    EXPECT_EQ(st.textureRowsUploaded - rows, uint64_t(h));
    ASSERT_EQ(part.rgba.size(), whole.rgba.size());
    EXPECT_EQ(part.rgba, whole.rgba);
    // Rows changed after a change by hand: all of it again.
    paint(0, 1, 0);
    ++tex->version;
    tex->RowsChanged(0, 1);
    rows = st.textureRowsUploaded;
    Draw(s);
    EXPECT_EQ(st.textureRowsUploaded - rows, uint64_t(h));
}

// Every frame streams the slime's mesh and the UI list, and none allocates
// once the buffers have their size.
TEST_F(RenderTest, FramesAllocateNothingOnceWarm) {
    SetRiderSizes({});
    Scene s;
    rt::AddCamera(s, kBackground);
    MeshPtr sheet = rt::Sheet(9, 16, 0.7f);
    SceneObject* slime =
        rt::AddMeshObject(s, "VectorGrid", sheet, "slime", rt::Solid({0.9f, 0.8f, 0.9f, 1}));
    for (int i = 0; i < 12; ++i) {
        SceneObject* o = i % 2 ? MakeCoin(s, slime) : MakeEffect(s, slime);
        o->transform().localPosition = {float(i % 4) - 1.5f, float(i / 4) - 1.0f, -0.2f};
    }
    std::vector<Vec3> verts = sheet->vertices();
    const Vec2 p[4] = {{10, 10}, {100, 10}, {100, 60}, {10, 60}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    TexturePtr uiTex = rt::Solid({1, 1, 1, 1});
    auto frame = [&](int n) {
        for (Vec3& v : verts) v.z = 0.1f * std::sin(float(n) + v.x);
        sheet->SetVertices(verts);
        sheet->RecalculateNormals();
        UiDrawList& ui = UiDrawList::Current();
        ui.Clear();
        for (int k = 0; k < 20; ++k) ui.AddQuad(k % 2 ? uiTex : nullptr, p, uv, Color::White());
    };
    for (int n = 0; n < 3; ++n) {
        frame(n);
        backend_->Draw(s);
    }
    const GlRenderer::Stats& st = backend_->renderer().stats();
    uint64_t grown = st.bufferAllocations;
    long allocations = 0;
    for (int n = 3; n < 23; ++n) {
        frame(n);
        alloc_counter::Start();
        backend_->Draw(s);
        allocations += alloc_counter::Stop();
        EXPECT_EQ(st.meshUploads, 1)
            << "the slime's mesh streams every frame, the shared quads never again";
    }
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(st.bufferAllocations, grown);
    EXPECT_GE(st.drawCalls, 13 + 2);
}

// A frame that would look like the last one drawn is not drawn at all, and
// every kind of change that shows is drawn.
TEST_F(RenderTest, AFrameLikeTheLastIsNotDrawnAndEveryVisibleChangeIs) {
    Scene s;
    Camera* cam = rt::AddCamera(s, kBackground);
    MeshPtr sheet = rt::Sheet(9, 16, 0.7f);
    TexturePtr tex = rt::Solid({0.9f, 0.8f, 0.9f, 1});
    SceneObject* slime = rt::AddMeshObject(s, "VectorGrid", sheet, "slime", tex);
    MeshRenderer* renderer = slime->GetComponent<MeshRenderer>();
    const Vec2 p[4] = {{10, 10}, {100, 10}, {100, 60}, {10, 60}};
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    auto ui = [&](Color c) {
        UiDrawList::Current().Clear();
        UiDrawList::Current().AddQuad(nullptr, p, uv, c);
    };
    ui(Color::White());
    GlRenderer& r = backend_->renderer();
    const GlRenderer::Stats& st = r.stats();
    ASSERT_TRUE(backend_->Draw(s));
    Image first;
    ASSERT_TRUE(backend_->Capture(first));

    uint64_t skipped = st.framesSkipped;
    EXPECT_FALSE(backend_->Draw(s)) << "nothing changed";
    EXPECT_EQ(st.framesSkipped, skipped + 1);
    Image again;
    ASSERT_TRUE(backend_->Capture(again));
    EXPECT_EQ(again.rgba, first.rgba) << "the last picture stands";

    // The simulation rewrites the mesh every frame: the same numbers again,
    // or a drift far below a pixel, is nothing new.
    std::vector<Vec3> verts = sheet->vertices();
    sheet->SetVertices(verts);
    EXPECT_FALSE(backend_->Draw(s));
    for (Vec3& v : verts) v.z += 1e-6f;
    sheet->SetVertices(verts);
    EXPECT_FALSE(backend_->Draw(s));
    // Drift adds up against the last picture drawn, not the frame before.
    bool drawn = false;
    for (int i = 0; i < 200 && !drawn; ++i) {
        for (Vec3& v : verts) v.z += 1e-6f;
        sheet->SetVertices(verts);
        drawn = backend_->Draw(s);
    }
    EXPECT_TRUE(drawn) << "a creeping mesh is drawn once it has moved far enough";

    struct Change {
        const char* what;
        std::function<void()> make;
    } changes[] = {
        {"a dent", [&] { verts[70].z -= 0.3f, sheet->SetVertices(verts); }},
        {"paint",
         [&] {
             std::vector<Color> col(sheet->vertices().size(), Color{1, 0.2f, 0.2f, 1});
             sheet->SetColors(col);
         }},
        {"a move", [&] { slime->transform().localPosition.x += 0.05f; }},
        {"a tint",
         [&] {
             renderer->material()->SetColor("_Color", {0.5f, 1, 1, 1});
         }},
        {"a new picture", [&] { tex->image.rgba[0] = 3, ++tex->version; }},
        {"another picture",
         [&] {
             renderer->material()->mainTexture = rt::Solid({0, 0, 1, 1});
         }},
        {"the UI",
         [&] {
             ui({1, 1, 0, 1});
         }},
        {"the camera", [&] { cam->transform().localPosition.y += 0.01f; }},
        {"the background",
         [&] {
             cam->background = {0, 0, 0, 1};
         }},
        {"hiding", [&] { slime->SetActive(false); }},
    };
    for (const Change& c : changes) {
        EXPECT_FALSE(backend_->Draw(s)) << "before " << c.what;
        c.make();
        EXPECT_TRUE(backend_->Draw(s)) << c.what;
    }
    EXPECT_FALSE(backend_->Draw(s));
    r.SetSamples(0);
    EXPECT_TRUE(backend_->Draw(s)) << "a new frame buffer";
    r.SetSamples(GlRenderer::Options{}.samples);
}

// A frame in which only part of the UI changed is drawn again only around
// what changed, and gives the very pixels a whole frame would.
// Multisampled and not: the kept 3D scene comes from the resolved frame or,
// without multisampling, from the first frame drawn into a fresh target.
TEST_F(RenderTest, AUiChangeRedrawsItsPlaceAndLooksLikeAWholeFrame) {
    for (int samples : {GlRenderer::Options{}.samples, 0}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        backend_->renderer().SetSamples(samples);
        UiChangeLooksLikeAWholeFrame();
    }
    backend_->renderer().SetSamples(GlRenderer::Options{}.samples);
}

void RenderTest::UiChangeLooksLikeAWholeFrame() {
    Scene s;
    Camera* cam = rt::AddCamera(s, kBackground);
    rt::AddMeshObject(s, "VectorGrid", rt::Sheet(9, 16, 0.7f), "slime",
                      rt::TopBottom({0.9f, 0.7f, 0.9f, 1}, {0.6f, 0.9f, 0.8f, 1}));
    TexturePtr pic = rt::TopBottom({1, 0.8f, 0, 1}, {0, 0.4f, 1, 1});
    const Vec2 uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    auto ui = [&](float grow, Color c) {
        UiDrawList& list = UiDrawList::Current();
        list.Clear();
        const Vec2 back[4] = {{20, 400}, {340, 400}, {340, 600}, {20, 600}};
        list.AddQuad(nullptr, back, uv, {1, 1, 1, 0.5f});
        const Vec2 button[4] = {{120 - grow, 100 - grow},
                                {240 + grow, 100 - grow},
                                {240 + grow, 160 + grow},
                                {120 - grow, 160 + grow}};
        list.AddQuad(pic, button, uv, c);
        const Vec2 over[4] = {{100, 120}, {260, 120}, {260, 140}, {100, 140}};
        list.AddQuad(nullptr, over, uv, {0, 0, 0, 0.4f});
        const Vec2 corner[4] = {{10, 610}, {40, 610}, {40, 630}, {10, 630}};
        list.AddQuad(nullptr, corner, uv, c);
    };
    GlRenderer& r = backend_->renderer();
    const GlRenderer::Stats& st = r.stats();
    ui(0, Color::White());
    ASSERT_TRUE(backend_->Draw(s));
    const uint64_t partial = st.partialFrames;
    ui(6.5f, {1, 0.9f, 0.9f, 1});
    ASSERT_TRUE(backend_->Draw(s));
    EXPECT_EQ(st.partialFrames, partial + 1);
    EXPECT_LT(st.damagedPixels, 150 * 90 + 40 * 30) << "around the button and the corner, apart";
    EXPECT_GE(st.damagedPixels, 133 * 73 + 30 * 20);
    Image part;
    ASSERT_TRUE(backend_->Capture(part));

    // The same frame drawn whole: the scene changes and changes back.
    cam->background = {0, 0, 0, 1};
    ASSERT_TRUE(backend_->Draw(s));
    cam->background = kBackground;
    ASSERT_TRUE(backend_->Draw(s));
    EXPECT_EQ(st.partialFrames, partial + 1);
    EXPECT_EQ(st.damagedPixels, kW * kH);
    Image whole;
    ASSERT_TRUE(backend_->Capture(whole));
    ASSERT_EQ(part.rgba.size(), whole.rgba.size());
    size_t differ = 0;
    for (size_t i = 0; i < part.rgba.size(); ++i) differ += part.rgba[i] != whole.rgba[i];
    EXPECT_EQ(differ, 0u);

    // A quad more (a button shown) draws its place; the 3D scene's
    // changing draws everything.
    const Vec2 more[4] = {{200, 300}, {260, 300}, {260, 330}, {200, 330}};
    UiDrawList::Current().AddQuad(pic, more, uv, Color::White());
    ASSERT_TRUE(backend_->Draw(s));
    EXPECT_EQ(st.partialFrames, partial + 2);
    EXPECT_LT(st.damagedPixels, 70 * 40);
    Image added;
    ASSERT_TRUE(backend_->Capture(added));
    cam->background = {0, 0, 0, 1};
    ASSERT_TRUE(backend_->Draw(s));
    EXPECT_EQ(st.damagedPixels, kW * kH);
    cam->background = kBackground;
    ASSERT_TRUE(backend_->Draw(s));
    Image wholeAdded;
    ASSERT_TRUE(backend_->Capture(wholeAdded));
    differ = 0;
    for (size_t i = 0; i < added.rgba.size(); ++i) differ += added.rgba[i] != wholeAdded.rgba[i];
    EXPECT_EQ(differ, 0u);
}

}  // namespace
