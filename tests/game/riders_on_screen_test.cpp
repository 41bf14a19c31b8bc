// The game's own scene without a window, at the screen shapes of phones and
// tablets: the first slime rubbed with two fingers until decorations and
// coins drop on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "data/global.h"
#include "grid/riders.h"
#include "grid/vector_grid.h"
#include "level/ui_level.h"
#include "modes/ui_create.h"
#include "modes/ui_simulator.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/rect.h"
#include "screen_fixture.h"
#include "shell/game_screen.h"
#include "shell/ui_main.h"

namespace {

void Frames(Scene& scene, int n) {
    for (int i = 0; i < n; ++i) {
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
    }
}

// Two fingers, 100 px apart, from a to b in 1.6 s, then lifted.
void Rub(Scene& scene, Vec2 a, Vec2 b) {
    const int frames = 96;
    for (int f = 0; f <= frames; ++f) {
        const Vec2 p = a + (b - a) * (float(f) / float(frames));
        for (int finger : {0, 1}) {
            const Vec2 at = p - Vec2{0, 100.0f * float(finger)};
            Input::Queue(f == 0 ? Input::EventKind::Down : Input::EventKind::Move, finger, at);
        }
        Frames(scene, 1);
    }
    for (int finger : {0, 1}) Input::Queue(Input::EventKind::Up, finger, b);
    Frames(scene, 18);
}

// The game from the home screen into free play on the first slime (dressed
// in `decoration`, if one is given), rubbed until decorations (unless it
// is dressed) and a coin group have dropped; the controller.
UIMain* RubInFreePlay(Scene& scene, int decoration = -1) {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    {
        Scene::Batch batch(scene);
        BuildGameScene(scene);
    }
    Frames(scene, 90);  // the home screen loads the saved list
    UIMain* main = scene.FindComponent<UIMain>();
    if (!main) return nullptr;
    main->showUI(UI_STATE::SIMULATOR);
    Frames(scene, 40);
    if (!Global::m_slimeData.m_slimeList.empty())
        Global::m_slimeData.m_slimeList[0].m_nEffect = decoration;
    if (auto* sim = main->panel(UI_STATE::SIMULATOR)->GetComponent<UISimulator>())
        sim->onClickFood(0);
    Frames(scene, 48);
    for (int i = 0; i < 4; ++i) Rub(scene, {0.3f * w, 0.62f * h}, {0.7f * w, 0.4f * h});
    Input::Queue(Input::EventKind::Down, 0, {0.5f * w, 0.5f * h});  // brings the last drop
    Frames(scene, 1);
    Input::Queue(Input::EventKind::Up, 0, {0.5f * w, 0.5f * h});
    Frames(scene, 360);  // the slime settles, the coins of earlier groups are gone
    return main;
}

class RidersOnScreenTest
    : public screen_fixture::ScreenTestOf<::testing::TestWithParam<std::pair<int, int>>> {
protected:
    void SetUp() override {
        ScreenTestOf::SetUp();
        PrepareGame(false);
        Random::Seed(7);
        Screen::SetSize(GetParam().first, GetParam().second);
    }
};

TEST_P(RidersOnScreenTest, DecorationsAndCoinsLandWholeOnScreenAndClearOfTheControls) {
    const float w = float(Screen::Width()), h = float(Screen::Height());
    Scene scene;
    UIMain* main = RubInFreePlay(scene);
    ASSERT_TRUE(main);

    std::vector<ui::Rect> controls;
    for (const char* name : {"CoinPill", "MuteToggle", "BackBtn", "MenuBtn"}) {
        SceneObject* c = main->panel(UI_STATE::SIMULATOR)->FindChild(name);
        ASSERT_TRUE(c && c->activeInHierarchy()) << name;
        controls.push_back(ui::Rt(c)->ScreenRect());
    }
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    const RiderSizes size = GetRiderSizes();
    int seen[2] = {0, 0};
    for (const char* holder : {"Effect", "Effect1", "Coins"}) {
        SceneObject* o = scene.Find(holder);
        if (!o) continue;
        const bool coins = std::string(holder) == "Coins";
        const float half = 0.5f * (coins ? size.coin : size.effect);
        for (SceneObject* rider : o->children()) {
            ++seen[coins];
            // The picture's bounds on the screen; a pixel of slack for the settling sheet.
            const Vec3 c = rider->transform().position();
            const Vec3 lo = cam->WorldToScreenPoint(c - Vec3{half, half, 0}),
                       hi = cam->WorldToScreenPoint(c + Vec3{half, half, 0});
            const float x0 = lo.x + 1, y0 = lo.y + 1, x1 = hi.x - 1, y1 = hi.y - 1;
            EXPECT_TRUE(x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h)
                << holder << " rider at " << lo.x << ".." << hi.x << ", " << lo.y << ".." << hi.y
                << " is cut by the screen's edge";
            for (const ui::Rect& r : controls)
                EXPECT_FALSE(x0 < r.xMax() && x1 > r.x && y0 < r.yMax() && y1 > r.y)
                    << holder << " rider at " << lo.x << ".." << hi.x << ", " << lo.y << ".."
                    << hi.y << " is under a control at " << r.x << ", " << r.y;
        }
    }
    EXPECT_GT(seen[0], 0) << "decorations dropped";
    EXPECT_GT(seen[1], 0) << "coins dropped";
}

// Every screen shows the riders it owns and none of another's: free play's
// are hidden elsewhere and back when it is, unless a screen's rule takes
// them off (the creator's entry and the painting screen drop decorations).
class RidersBelongToTheirScreen : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        PrepareGame(false);
        Random::Seed(7);
        Screen::SetSize(1080, 1920);
    }
    struct Shown {
        int decorations, loose, coins;
        bool operator==(const Shown&) const = default;
    };
    static Shown Count(const VectorGrid& grid) {
        using R = VectorGrid::Riders;
        return {grid.CountRiders(R::Decorations), grid.CountRiders(R::Loose),
                grid.CountRiders(R::Coins)};
    }
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << s.decorations << " decorations, " << s.loose << " loose, " << s.coins
                  << " coins";
    }
};

TEST_F(RidersBelongToTheirScreen, FreePlaysRidersShowOnlyInFreePlayAndItsMenu) {
    Scene scene;
    UIMain* main = RubInFreePlay(scene);
    ASSERT_TRUE(main);
    VectorGrid* grid = main->m_VectorGrid.get();
    ASSERT_TRUE(grid);
    const Shown free = Count(*grid);
    ASSERT_GT(free.loose, 0) << "rubbing dropped decorations";
    ASSERT_GT(free.coins, 0) << "and a coin group";
    const Shown none{0, 0, 0};
    const struct {
        UI_STATE state;
        bool freePlays;   // free play's riders show on it (its menu)
        bool keepsDecos;  // free play's dropped decorations are back after it
    } cases[] = {
        {UI_STATE::SPLASH, false, true}, {UI_STATE::MAIN, true, true},
        {UI_STATE::SOUND, false, true},  {UI_STATE::LEVEL, false, true},
        {UI_STATE::ASMR, false, false},  {UI_STATE::CREATE, false, false},
    };
    Shown back = free;
    for (const auto& c : cases) {
        const std::string name = main->StateText(c.state);
        main->showUI(c.state);
        Frames(scene, 60);
        const Shown on = Count(*grid);
        if (c.freePlays) {
            EXPECT_EQ(on, back) << name;
        } else if (c.state == UI_STATE::LEVEL) {
            // The target's own decoration, nothing of free play's.
            EXPECT_EQ(on.loose, 0) << name;
            EXPECT_EQ(on.coins, 0) << name;
        } else {
            EXPECT_EQ(on, none) << name;
        }
        if (!c.keepsDecos) back.decorations = back.loose = 0;
        main->showUI(UI_STATE::SIMULATOR);
        Frames(scene, 60);
        EXPECT_EQ(Count(*grid), back) << "free play again after " << name;
    }
}

// Every screen after a rub in free play on a decorated slime, the creator
// and the level rubbed too: whatever rides the slime in sight belongs to the screen shown (free
// play's on its menu) and lies on the slime, clear of its rim. Each holder
// belongs to the screen that was shown when it first appeared.
TEST_P(RidersOnScreenTest, EveryScreenShowsOnlyItsOwnRidersAllOnTheSlime) {
    Resources::SetRoot(SLIME_ASSETS_DIR);  // the game's own: its banner frames the slime higher
    Scene scene;
    UIMain* main = RubInFreePlay(scene, 8);  // a slime dressed in pearls
    ASSERT_TRUE(main);
    VectorGrid* grid = main->m_VectorGrid.get();
    Camera* cam = Camera::main();
    ASSERT_TRUE(grid && cam);
    const float w = float(Screen::Width()), h = float(Screen::Height());
    std::vector<std::pair<Ref<SceneObject>, UI_STATE>> madeOn;
    // Checks what shows now, with `shown` on screen; how many riders show.
    auto check = [&](UI_STATE shown, const std::string& what) {
        for (SceneObject* root : scene.roots()) {
            const std::string& name = root->name();
            if (name != "Effect" && name != "Effect1" && name != "Coins") continue;
            if (std::none_of(madeOn.begin(), madeOn.end(),
                             [&](const auto& m) { return m.first.get() == root; }))
                madeOn.emplace_back(root, shown);
        }
        // The sheet's rim on the screen, at rest.
        const Vec3 at = grid->transform().position();
        const Vec3 lo = cam->WorldToScreenPoint(at + grid->RestPosition(0, 0));
        const Vec3 hi = cam->WorldToScreenPoint(
            at + grid->RestPosition(grid->PointsWidth() - 1, grid->PointsHeight() - 1));
        const UI_STATE owner = main->screen(shown)->ridersOf();
        const RiderSizes size = GetRiderSizes();
        int seen = 0;
        for (const auto& [ref, made] : madeOn) {
            SceneObject* holder = ref.get();
            if (!holder || !holder->activeInHierarchy() || holder->removing()) continue;
            for (SceneObject* rider : holder->children()) {
                if (!rider->activeInHierarchy()) continue;
                ++seen;
                EXPECT_EQ(main->StateText(made), main->StateText(owner))
                    << what << ": a rider of another screen shows";
                const bool coin = rider->name() == "coin";
                const float half =
                    0.5f * (coin ? size.coin : size.effect) * rider->transform().localScale.x;
                const Vec3 c = rider->transform().position();
                const Vec3 a = cam->WorldToScreenPoint(c - Vec3{half, half, 0}),
                           b = cam->WorldToScreenPoint(c + Vec3{half, half, 0});
                EXPECT_TRUE(a.x >= lo.x - 1 && a.y >= lo.y - 1 && b.x <= hi.x + 1 &&
                            b.y <= hi.y + 1)
                    << what << ": " << (coin ? "coin" : "decoration") << " at " << a.x << ".."
                    << b.x << ", " << a.y << ".." << b.y << " leaves the slime at " << lo.x << ".."
                    << hi.x << ", " << lo.y << ".." << hi.y;
            }
        }
        return seen;
    };
    auto show = [&](UI_STATE state) {
        main->showUI(state);
        Frames(scene, 90);
    };
    // Rubs inside the paint circle of the creator and the level.
    auto rubCircle = [&](int times) {
        for (int i = 0; i < times; ++i) Rub(scene, {0.4f * w, 0.47f * h}, {0.6f * w, 0.42f * h});
        Frames(scene, 120);
    };

    EXPECT_GT(check(UI_STATE::SIMULATOR, "free play"), 0);
    show(UI_STATE::MAIN);
    EXPECT_GT(check(UI_STATE::MAIN, "the main menu"), 0) << "free play's, on its menu";
    for (UI_STATE state : {UI_STATE::SPLASH, UI_STATE::SOUND, UI_STATE::ASMR}) {
        show(state);
        EXPECT_EQ(check(state, main->StateText(state)), 0);
    }
    Rub(scene, {0.3f * w, 0.6f * h}, {0.7f * w, 0.4f * h});  // painting the picture
    EXPECT_EQ(check(UI_STATE::ASMR, "the painting screen, rubbed"), 0);

    show(UI_STATE::LEVEL);
    check(UI_STATE::LEVEL, "the level's intro");  // its card covers the slime
    auto* level = main->panel(UI_STATE::LEVEL)->GetComponent<UILevel>();
    ASSERT_TRUE(level && level->Question.size() == 2u);
    level->introGoClick();
    Frames(scene, 60);
    level->onClickColor(level->Question[0]);
    rubCircle(3);
    level->NextClick();
    Frames(scene, 30);
    level->onClickEffect(level->Question[1]);
    rubCircle(2);
    EXPECT_GT(check(UI_STATE::LEVEL, "the level's decoration step, rubbed"), 0);

    show(UI_STATE::CREATE);
    EXPECT_EQ(check(UI_STATE::CREATE, "the creator's blank slime"), 0);
    auto* create = main->panel(UI_STATE::CREATE)->GetComponent<UICreate>();
    ASSERT_TRUE(create);
    create->onClickMat(0);
    create->onClickContinue();
    create->onClickColor(1);
    rubCircle(3);
    create->onClickContinue();
    create->onClickEffect(5);
    rubCircle(2);
    EXPECT_GT(check(UI_STATE::CREATE, "the creator's decoration step, rubbed"), 0);
    rubCircle(1);
    create->onClickContinue();
    Frames(scene, 60);
    create->onClickComplete();
    Frames(scene, 60);
    EXPECT_GT(check(UI_STATE::CREATE, "the slime made"), 0);
    // Dressed with the pickers gone: its decorations reach its lower third too.
    SceneObject* dressed = scene.Find("Effect");
    ASSERT_TRUE(dressed);
    const float third =
        (grid->transform().position() + grid->RestPosition(0, grid->PointsHeight() / 3)).y;
    EXPECT_TRUE(std::any_of(dressed->children().begin(), dressed->children().end(),
                            [&](SceneObject* d) { return d->transform().position().y < third; }))
        << "the made slime's decorations all sit in its upper two thirds";

    show(UI_STATE::SIMULATOR);
    check(UI_STATE::SIMULATOR, "free play again");
    show(UI_STATE::SPLASH);
    EXPECT_EQ(check(UI_STATE::SPLASH, "home at the end"), 0);
}

TEST_F(RidersBelongToTheirScreen, ALostLevelLeavesNothingOnTheHomeScreen) {
    Scene scene;
    {
        Scene::Batch batch(scene);
        BuildGameScene(scene);
    }
    Frames(scene, 90);
    UIMain* main = scene.FindComponent<UIMain>();
    ASSERT_TRUE(main);
    VectorGrid* grid = main->m_VectorGrid.get();
    auto* level = main->panel(UI_STATE::LEVEL)->GetComponent<UILevel>();
    ASSERT_TRUE(grid && level);
    main->showUI(UI_STATE::LEVEL);
    Frames(scene, 60);
    ASSERT_EQ(level->Question.size(), 2u);
    level->introGoClick();
    Frames(scene, 60);
    level->NextClick();
    Frames(scene, 10);
    level->onClickEffect((level->Question[1] + 1) % UILevel::kTargetEffects);  // the wrong one
    Frames(scene, 10);
    level->NextClick();
    Frames(scene, 240);
    ASSERT_FALSE(level->Correct());
    ASSERT_GT(grid->CountRiders(VectorGrid::Riders::Decorations), 0) << "the answer's decorations";
    level->Close();
    level->Quit_yes_Click();
    Frames(scene, 60);
    EXPECT_EQ(main->m_state, UI_STATE::SPLASH);
    EXPECT_EQ(Count(*grid), (Shown{0, 0, 0}));
    // Nor are they kept for the next target.
    main->showUI(UI_STATE::LEVEL);
    Frames(scene, 60);
    EXPECT_EQ(grid->CountRiders(VectorGrid::Riders::Loose), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, RidersOnScreenTest,
                         ::testing::Values(std::pair{390, 844}, std::pair{1080, 1920},
                                           std::pair{1080, 2340}, std::pair{1536, 2048},
                                           std::pair{1170, 2532}),
                         [](const auto& info) {
                             // Names each run after its screen, such as 390x844. GoogleTest allows
                             // only letters, digits and underscores here, hence the x.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
