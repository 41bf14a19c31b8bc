// The game's slime deeply dented, as a putty keeps it: the walls of its dents
// shade darker than the flat sheet but keep the slime's colour.
#include <gtest/gtest.h>

#include <algorithm>

#include "grid/vector_grid.h"
#include "platform/time.h"
#include "render_test_util.h"
#include "shell/camera_rig.h"

namespace {

struct Size {
    int w, h;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

float Luma(rt::Rgb c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

class SlimeDentTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        const Size sz = GetParam();
        backend = rt::OpenOffscreen(sz.w, sz.h, error);
        ASSERT_NE(backend, nullptr) << error;
        Time::Reset();
        SceneObject* camObj = scene.CreateObject("Main Camera");
        camObj->AddComponent<Camera>();
        auto* rig = camObj->AddComponent<CameraRig>();
        SceneObject* slime = scene.CreateObject("VectorGrid");
        rig->slime = slime;
        slime->AddComponent<MeshHolder>();
        auto mat = std::make_shared<Material>();
        mat->shader = "slime";
        mat->mainTexture = rt::Solid({1, 1, 1, 1});
        slime->AddComponent<MeshRenderer>()->SetMaterial(mat);
        grid = slime->AddComponent<VectorGrid>();
        // As the game builds it, picked as a putty (its damping takes at the
        // next reset): little bounce, and nothing springs back once let go.
        grid->m_RenderMode = RenderMode::Plane;
        grid->m_GridScale = CameraRig::kGridScale;
        grid->m_CalculateNormals = true;
        grid->m_VelocityDamping = 0.1f;
        grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
        Step();
        camera = scene.FindComponent<Camera>();
    }
    void Step() {
        scene.Step(1.0f / 60);
        scene.EndFrame();
    }
    Image Draw() {
        Image img;
        backend->Draw(scene);
        EXPECT_TRUE(backend->Capture(img));
        return img;
    }
    // A finger held at a screen point for `frames`, the springs on meanwhile;
    // a putty springs nothing back once it is lifted.
    void Hold(Vec2 at, int frames, Color paint) {
        Ray ray = camera->ScreenPointToRay(at);
        Vec3 p = ray.GetPoint(-ray.origin.z / ray.direction.z);
        grid->m_TouchGate = {true, 0};
        for (int i = 0; i < frames; ++i) {
            grid->AddGridForce(p, p, -1.0f, 0.5f, paint, true);
            Step();
        }
        grid->m_TouchGate = {false, 0};
    }

    std::string error;
    std::unique_ptr<SdlGlBackend> backend;
    Scene scene;
    VectorGrid* grid = nullptr;
    Camera* camera = nullptr;
};

TEST_P(SlimeDentTest, DeepDentsKeepTheSlimesColour) {
    const Size sz = GetParam();
    const Color colours[] = {{0.07f, 0.23f, 0.80f, 1}, {1.0f, 0.08f, 0.58f, 1}};
    for (const Color& c : colours) {
        grid->Reset(c);
        Step();
        const Image flat = Draw();
        const float flatLuma = Luma(rt::At(flat, sz.w / 2, sz.h / 2, 4));
        // Three deep pokes close together and a second finger's drag
        // through them, as a player worries a putty.
        for (Vec2 at : {Vec2{0.5f, 0.5f}, Vec2{0.62f, 0.56f}, Vec2{0.4f, 0.42f}})
            Hold({at.x * float(sz.w), at.y * float(sz.h)}, 150, c);
        float deepest = 0;
        for (const Vec3& v : grid->Vertices()) deepest = std::max(deepest, v.z);
        ASSERT_GT(deepest, 1.5f) << "three cells deep";
        const Image dented = Draw();
        rt::Keep(dented, "dent_" + std::to_string(sz.w) + "x" + std::to_string(sz.h) + "_" +
                             std::to_string(int(c.r * 100)) + ".png");
        // Inside the outline, a cell clear of the rim's shoulders.
        const Vec3 a =
            camera->WorldToScreenPoint(grid->transform().TransformPoint(grid->RestPosition(2, 2)));
        const Vec3 b = camera->WorldToScreenPoint(grid->transform().TransformPoint(
            grid->RestPosition(grid->PointsWidth() - 3, grid->PointsHeight() - 3)));
        float darkest = 255;
        for (int y = int(sz.h - b.y); y < int(sz.h - a.y); y += 2)
            for (int x = int(a.x); x < int(b.x); x += 2)
                darkest = std::min(darkest, Luma(rt::At(dented, x, y)));
        EXPECT_GT(darkest, 0.60f * flatLuma) << "the flat sheet's " << flatLuma;
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, SlimeDentTest,
                         ::testing::Values(Size{1080, 1920}, Size{1536, 2048}));

}  // namespace
