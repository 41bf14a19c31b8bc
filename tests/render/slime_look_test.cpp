// The demo's slime drawn at phone sizes: a scripted stroke of red paint shows
// where it went, decorations stay in front of the dented sheet, and the
// pictures are kept for a person to look at.
#include <gtest/gtest.h>

#include "app/demo_scene.h"
#include "grid/riders.h"
#include "grid/vector_grid.h"
#include "platform/input.h"
#include "platform/time.h"
#include "platform/ui_draw.h"
#include "render_test_util.h"

namespace {

struct Size {
    int w, h;
};
void PrintTo(const Size& s, std::ostream* os) {
    *os << s.w << "x" << s.h;
}

class SlimeLookTest : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        Size sz = GetParam();
        backend = rt::OpenOffscreen(sz.w, sz.h, error);
        ASSERT_NE(backend, nullptr) << error;
        Resources::SetRoot(SLIME_ASSETS_DIR);
        RegisterRiderTemplates();
        Random::Seed(3);
        Time::Reset();
        Input::Reset();
        UiDrawList::Current().Clear();
        {
            Scene::Batch batch(scene);
            BuildDemoScene(scene);
        }
        Frame();
        grid = scene.Find("VectorGrid")->GetComponent<VectorGrid>();
        camera = scene.FindComponent<Camera>();
    }
    // One frame of the loop; drawn and read back only when the picture is wanted.
    Image Frame(bool draw = true) {
        Input::BeginFrame();
        scene.Step(1.0f / 60);
        Image img;
        if (draw) {
            backend->Draw(scene);
            EXPECT_TRUE(backend->Capture(img));
        }
        scene.EndFrame();
        return img;
    }
    // The finger point on the slime's plane for a screen point, as the touch
    // controller finds it.
    Vec3 OnSlime(Vec2 screen) const {
        Ray ray = camera->ScreenPointToRay(screen);
        Vec3 p = ray.GetPoint((0 - ray.origin.z) / ray.direction.z);
        p.z = 0;
        return p;
    }
    std::string Name(const char* what) const {
        return "slime_" + std::to_string(GetParam().w) + "x" + std::to_string(GetParam().h) + "_" +
               what + ".png";
    }

    std::string error;
    std::unique_ptr<SdlGlBackend> backend;
    Scene scene;
    VectorGrid* grid = nullptr;
    Camera* camera = nullptr;
};

TEST_P(SlimeLookTest, TheSlimeIsAsWideAsTheScreensProportions) {
    EXPECT_EQ(grid->PointsWidth(), grid->PointsHeight() * GetParam().w / GetParam().h);
}

TEST_P(SlimeLookTest, ARedStrokeShowsRedderWhereItWentAndNowhereElse) {
    const Size sz = GetParam();
    SceneObject* coins = scene.Find("Coins");
    SceneObject* effects = scene.Find("Effect1");
    ASSERT_NE(coins, nullptr);
    ASSERT_NE(effects, nullptr);
    coins->SetActive(false);  // only the slime and what the stroke does to it
    effects->SetActive(false);
    Image before = Frame();

    // A stroke down the lower left quarter, 40 frames, then 60 frames to settle.
    const Vec2 from{sz.w * 0.3f, sz.h * 0.40f}, to{sz.w * 0.3f, sz.h * 0.15f};
    const Color red{1, 0, 0, 1};
    grid->m_TouchGate.m_bDown = true;
    Vec3 prev = OnSlime(from);
    for (int i = 0; i <= 40; ++i) {
        Vec3 p = OnSlime(from + (to - from) * (float(i) / 40));
        grid->AddGridForce(p, prev, -1.0f, 0.5f, red, true);
        prev = p;
        Image mid = Frame(i == 20);
        if (i == 20) rt::Keep(mid, Name("stroke"));
    }
    grid->m_TouchGate.m_bDown = false;
    grid->m_TouchGate.m_fUpDelay = 10;
    for (int i = 0; i < 90; ++i) Frame(false);
    Image after = Frame();
    rt::Keep(after, Name("painted"));

    float gained = 0;
    for (float t : {0.2f, 0.5f, 0.8f}) {
        Vec2 p = from + (to - from) * t;
        gained += rt::AtScreen(after, p, 6).Redness() - rt::AtScreen(before, p, 6).Redness();
    }
    EXPECT_GT(gained / 3, 60.0f) << "along the stroke";
    Vec2 far{sz.w * 0.7f, sz.h * 0.8f};
    rt::Rgb a = rt::AtScreen(before, far, 6), b = rt::AtScreen(after, far, 6);
    EXPECT_LT(std::fabs(b.Redness() - a.Redness()), 4.0f) << "far from the stroke";

    // Dressed up: decorations and coins back on, for the picture.
    coins->SetActive(true);
    effects->SetActive(true);
    rt::Keep(Frame(), Name("dressed"));
}

// While the sheet is dented, every decoration still shows over it.
TEST_P(SlimeLookTest, DecorationsStayInFrontOfADentedSlime) {
    const Size sz = GetParam();
    scene.Find("Coins")->SetActive(false);
    SceneObject* effects = scene.Find("Effect1");
    ASSERT_NE(effects, nullptr);
    ASSERT_GT(effects->childCount(), 0);
    // Opaque pictures: the real ones may be see-through where the test looks.
    TexturePtr solid = rt::Solid({0.1f, 0.9f, 0.2f, 1});
    for (SceneObject* d : effects->children())
        d->GetComponent<MeshRenderer>()->material()->mainTexture = solid;
    grid->m_TouchGate.m_bDown = true;
    // Press firmly in the middle for a while.
    Vec3 p = OnSlime({sz.w * 0.5f, sz.h * 0.5f});
    for (int i = 0; i < 25; ++i) {
        grid->AddGridForce(p, p, -1.0f, 0.5f, {0.3f, 0.6f, 1.0f, 1}, true);
        Frame(false);
    }
    Image with = Frame();
    rt::Keep(with, Name("dented"));
    // The same frame drawn again without them: the sheet has not moved.
    effects->SetActive(false);
    backend->Draw(scene);
    Image without;
    ASSERT_TRUE(backend->Capture(without));
    effects->SetActive(true);
    int checked = 0;
    for (SceneObject* d : effects->children()) {
        Vec3 s = camera->WorldToScreenPoint(d->transform().position());
        if (s.x < 8 || s.y < 8 || s.x > sz.w - 8 || s.y > sz.h - 8) continue;
        rt::Rgb x = rt::AtScreen(with, {s.x, s.y}, 2), y = rt::AtScreen(without, {s.x, s.y}, 2);
        float diff = std::fabs(x.r - y.r) + std::fabs(x.g - y.g) + std::fabs(x.b - y.b);
        EXPECT_GT(diff, 20.0f) << "decoration at " << s.x << "," << s.y;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// The demo's own touch path: a finger dragged over the slime paints it with
// the first paint colour, and a tap on a coin sends it away.
TEST_P(SlimeLookTest, TheDemoIsPaintedByAFingerAndGivesUpATappedCoin) {
    const Size sz = GetParam();
    SceneObject* coinHolder = scene.Find("Coins");
    ASSERT_NE(coinHolder, nullptr);
    ASSERT_GT(coinHolder->childCount(), 0);
    Ref<SceneObject> coin(coinHolder->GetChild(0));
    scene.Find("Effect1")->SetActive(false);
    for (SceneObject* c : coinHolder->children())
        if (c != coin.get()) c->SetActive(false);
    Image before = Frame();

    // Drag down the right half, clear of the coin.
    Vec3 cs = camera->WorldToScreenPoint(coin->transform().position());
    float x = cs.x < sz.w * 0.5f ? sz.w * 0.72f : sz.w * 0.28f;
    Vec2 from{x, sz.h * 0.7f}, to{x, sz.h * 0.3f};
    Input::Queue(Input::EventKind::Down, 0, from);
    for (int i = 1; i <= 30; ++i) {
        Frame(false);
        Input::Queue(Input::EventKind::Move, 0, from + (to - from) * (float(i) / 30));
    }
    Input::Queue(Input::EventKind::Up, 0, to);
    for (int i = 0; i < 30; ++i) Frame(false);
    Image after = Frame();
    float gained = 0;
    for (float t : {0.25f, 0.5f, 0.75f}) {
        Vec2 p = from + (to - from) * t;
        gained += rt::AtScreen(after, p, 6).Redness() - rt::AtScreen(before, p, 6).Redness();
    }
    EXPECT_GT(gained / 3, 25.0f) << "painted pink where the finger went";

    // Tap the coin: it flies off and is gone within a second.
    Input::Queue(Input::EventKind::Down, 0, {cs.x, cs.y});
    Frame(false);
    Input::Queue(Input::EventKind::Up, 0, {cs.x, cs.y});
    for (int i = 0; i < 60; ++i) Frame(false);
    EXPECT_FALSE(coin) << "the tapped coin is removed";
}

INSTANTIATE_TEST_SUITE_P(Phones, SlimeLookTest,
                         ::testing::Values(Size{1080, 1920}, Size{1080, 2340}, Size{1536, 2048}),
                         [](const ::testing::TestParamInfo<Size>& i) {
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

}  // namespace
