// The shared rubbing of the creator's and the level screen's steps, on two
// stand-in screens with the widgets the painting expects.
#include "shell/step_painting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "assetgen.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "screen_fixture.h"
#include "shell/audio_manager.h"
#include "shell/camera_rig.h"
#include "shell/paint_ring.h"
#include "shell/painting_screen.h"
#include "shell/ui_main.h"

namespace {

// A screen that paints: its bars, its bottle and its Next button.
class Painter : public PaintingScreen {
public:
    std::string name;
    Ref<SceneObject> NextButton;
    std::string_view screenName() const override { return name; }
    UIMain* controller() const override { return nullptr; }
    SceneObject* nextButton() const override { return NextButton.get(); }
};

class StepPaintingTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Scene::Batch batch(scene);
        SceneObject* sfx = scene.CreateObject("AudioManager");
        sfx->AddComponent<AudioSource>();
        sounds = sfx->AddComponent<AudioManager>();
        canvas = ui::MakeCanvas(scene, "Canvas");
        level = MakeScreen("Level");
        create = MakeScreen("Create");
        // Painted in the order they first ask, as in the game.
        Level(), Create();
    }
    PaintedSteps& Level() { return painting.StepsOf(*level); }
    PaintedSteps& Create() { return painting.StepsOf(*create); }
    Painter* MakeScreen(const char* name) {
        SceneObject* panel = ui::MakePanel(canvas, name, ui::Stretch(), {});
        auto* s = panel->AddComponent<Painter>();
        s->name = name;
        s->ColorProgress = ui::MakeProgressBar(panel, "ColorProgress", ui::At({}, {}, {400, 40}));
        s->EffectProgress = ui::MakeProgressBar(panel, "EffectProgress", ui::At({}, {}, {400, 40}));
        SceneObject* bottle = ui::MakeNode(panel, "Bottle", ui::At({}, {}, {80, 120}));
        ui::MakeImage(bottle, "Mark", ui::Stretch(), "");
        ui::MakeImage(bottle, "Liquid", ui::Stretch(), "")->type = ui::Image::Type::Filled;
        s->ColorBottle = bottle;
        s->NextButton = ui::MakeNode(panel, "Next", ui::At({}, {}, {200, 100}));
        s->NextButton->SetActive(false);
        return s;
    }
    // A screen's step opened and on show, as a pick makes it.
    static void Open(PaintedSteps& steps, PaintStep step) {
        (step == PaintStep::Color ? steps.ColorSelect : steps.EffectSelect) = true;
        steps.shown = step;
    }
    // Hidden decorations for a screen's decoration step.
    static void Hide(std::vector<Ref<SceneObject>>& list, Scene& scene, int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject* o = scene.CreateObject("Decoration");
            o->SetActive(false);
            list.emplace_back(o);
        }
    }
    static float Fill(const Ref<SceneObject>& holder, int child) {
        return holder->GetChild(child)->GetComponent<ui::Image>()->fillAmount();
    }
    static bool Done(const Ref<SceneObject>& bar) { return bar->GetChild(1)->activeSelf(); }
    // n frames of a steady rub at 60 fps, to and fro inside the circle: a rub a frame.
    void Rub(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) {
            if (x_ > 0.6f || x_ < -0.6f) step_ = -step_;
            const Vec2 from{x_, 0.2f};
            x_ += step_ * dt * 60;
            painting.Rub(from, {x_, 0.2f}, dt);
        }
    }
    bool DoneSoundPlayed() const {
        AudioSource* a = sounds->AS.get();
        return a && a->clip && a->clip->name == "done" && a->isPlaying();
    }

    Scene scene;
    SceneObject* canvas = nullptr;
    AudioManager* sounds = nullptr;
    StepPainting painting;
    Painter* level = nullptr;
    Painter* create = nullptr;
    float x_ = 0, step_ = 0.02f;  // radii a frame at 60 fps

    // Only installs the clip; playing it is left to the step's completion. The clip needs some
    // length so that isPlaying still holds when DoneSoundPlayed looks.
    void StartDoneSound() {
        auto done = std::make_shared<AudioClip>();
        done->name = "done";
        done->samples.assign(22050, 0);
        sounds->Done = done;
    }
};

// A move earns only its part inside the circle, at most a rub a sixtieth of
// a second, less when slower than the full rate; nothing when still.
TEST_F(StepPaintingTest, AMoveEarnsItsTimeInsideTheCircle) {
    const float frame = 1.0f / 60;
    struct Case {
        const char* what;
        Vec2 from, to;
        float dt, rubs;
    } cases[] = {
        {"a still finger", {0.3f, 0.1f}, {0.3f, 0.1f}, frame, 0},
        {"a still finger for a long frame", {0, 0}, {0, 0}, 1, 0},
        {"inside, fast", {0, 0}, {0.1f, 0}, frame, 1},
        {"inside, fast, at 30 fps", {0, 0}, {0.2f, 0}, 2 * frame, 2},
        {"inside, at the full rate's speed", {0, 0}, {0.5f / 60, 0}, frame, 1},
        {"inside, at a fifth of it", {0, 0}, {0.1f / 60, 0}, frame, 0.2f},
        {"outside", {1.2f, 0}, {1.5f, 0.3f}, frame, 0},
        {"outside, past the edge", {-2, 1.01f}, {2, 1.01f}, frame, 0},
        {"half in, half out", {0.9f, 0}, {1.1f, 0}, frame, 0.5f},
        {"across the circle", {-2, 0}, {2, 0}, frame, 0.5f},
        {"no time", {0, 0}, {0.1f, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(StepPainting::Earned(c.from, c.to, c.dt), c.rubs, 1e-5f);
    }
    EXPECT_NEAR(StepPainting::LengthInside({-2, 0}, {2, 0}), 2, 1e-5f);
    EXPECT_NEAR(StepPainting::LengthInside({0, 0}, {0, -3}), 1, 1e-5f);
}

TEST_F(StepPaintingTest, TheBarIsFullExactlyAsTheStepCompletesAndTheBottleDrainsWithIt) {
    StartDoneSound();
    Open(Create(), PaintStep::Color);
    for (int frame = 1; frame <= 260; ++frame) {
        Rub(1);
        SCOPED_TRACE(frame);
        const bool done = frame >= 250;
        EXPECT_EQ(Fill(create->ColorProgress, 0) == 1, done);
        EXPECT_EQ(Done(create->ColorProgress), done);
        EXPECT_EQ(create->NextButton->activeSelf(), done);
        EXPECT_EQ(Create().ColorSelect, !done);
        EXPECT_EQ(Fill(create->ColorBottle, 1) == 0, done);
        EXPECT_EQ(DoneSoundPlayed(), done);
    }
    EXPECT_TRUE(DoneSoundPlayed());
    EXPECT_EQ(Log::Count("Done"), 1);
    EXPECT_FLOAT_EQ(painting.ColorRubbed, 250) << "a closed step earns nothing";
    EXPECT_FALSE(Done(level->ColorProgress)) << "the level's step was never open";
}

// What the player sees, measured on the game's own pictures: the bar covers
// its whole fill only once the step is done, and the bottle's liquid stands
// at 1 - the progress the bar shows.
TEST_F(StepPaintingTest, ThePicturesShowTheBarsProgressAndTheBottlesLevelAlike) {
    assetgen::Image bar, liquid;
    ASSERT_TRUE(assetgen::MakeImage("Sprites/ui/progress_fill", bar));
    ASSERT_TRUE(assetgen::MakeImage("Sprites/ui/bottle_liquid", liquid));
    auto opaque = [](const assetgen::Image& img, int x, int y) {
        return img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4 + 3] > 127;
    };
    // The bar's middle row, cut at the fill; the bottle's middle column, shown from the bottom.
    auto barShown = [&](float fill) {
        int all = 0, shown = 0;
        for (int x = 0; x < bar.width; ++x)
            if (opaque(bar, x, bar.height / 2)) ++all, shown += x < fill * float(bar.width);
        return float(shown) / float(all);
    };
    auto liquidShown = [&](float fill) {
        int all = 0, shown = 0;
        for (int y = 0; y < liquid.height; ++y)
            if (opaque(liquid, liquid.width / 2, y))
                ++all, shown += float(y) >= (1 - fill) * float(liquid.height);
        return float(shown) / float(all);
    };
    for (float p : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 0.98f, 0.999f, 1.0f}) {
        SCOPED_TRACE(p);
        const float shows = barShown(StepPainting::BarFill(p));
        EXPECT_EQ(shows == 1, p == 1) << "full only when done";
        EXPECT_NEAR(shows, p, 0.05f);
        EXPECT_NEAR(liquidShown(StepPainting::BottleFill(p)), 1 - p, 0.02f);
    }
}

TEST_F(StepPaintingTest, EveryFifthRubRevealsOneMoreDecorationFromEntryOneAtAnyFrameRate) {
    StartDoneSound();
    auto shown = [](const PaintedSteps& steps) {
        int n = 0;
        for (auto& r : steps.generatedEffects) n += r->activeSelf() ? 1 : 0;
        return n;
    };
    Hide(Create().generatedEffects, scene, 50);
    const auto& hidden = Create().generatedEffects;
    Open(Create(), PaintStep::Effect);
    Rub(4);
    EXPECT_EQ(shown(Create()), 0);
    EXPECT_EQ(painting.cnt, 0);
    Rub(1);
    EXPECT_FALSE(hidden[0]->activeSelf()) << "entry 0 is never revealed";
    EXPECT_TRUE(hidden[1]->activeSelf());
    Rub(224);
    EXPECT_EQ(shown(Create()), 45);
    EXPECT_FALSE(Done(create->EffectProgress));
    EXPECT_LT(Fill(create->EffectProgress, 0), 1);
    EXPECT_FALSE(DoneSoundPlayed());
    Rub(1);  // rub 230
    EXPECT_TRUE(hidden[46]->activeSelf());
    EXPECT_EQ(shown(Create()), 46);
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), 1);
    EXPECT_TRUE(Done(create->EffectProgress));
    EXPECT_TRUE(create->NextButton->activeSelf());
    EXPECT_FALSE(Create().EffectSelect);
    EXPECT_TRUE(DoneSoundPlayed());

    // The level's, at 30 fps: two rubs a frame, the same reveals.
    painting.ClearRecords();
    Hide(Level().generatedEffects, scene, 50);
    Open(Level(), PaintStep::Effect);
    Rub(114, 1.0f / 30);
    EXPECT_EQ(shown(Level()), 45);
    EXPECT_TRUE(Level().EffectSelect);
    Rub(1, 1.0f / 30);
    EXPECT_EQ(shown(Level()), 46);
    EXPECT_FALSE(Level().EffectSelect);
}

TEST_F(StepPaintingTest, RevealsSkipWhatIsMissingOrGone) {
    // Fewer decorations than reveals, one of them already gone; the bar still fills.
    Hide(Level().generatedEffects, scene, 4);
    scene.Remove(Level().generatedEffects[2].get());
    scene.Frame(1.0f / 60);
    Open(Level(), PaintStep::Effect);
    Rub(30);  // reveals 1..6
    EXPECT_TRUE(Level().generatedEffects[1]->activeSelf());
    EXPECT_TRUE(Level().generatedEffects[3]->activeSelf());
    EXPECT_EQ(painting.cnt, 6);
    EXPECT_FLOAT_EQ(painting.EffectRubbed, 30);
    Rub(200);
    EXPECT_FALSE(Level().EffectSelect) << "the step still completes";
}

// Of a screen's two open steps only the one on show takes the finger; the
// other waits with its rubs and goes on from them once shown.
TEST_F(StepPaintingTest, OnlyTheShownStepFillsAndAStepBehindItWaits) {
    Hide(Create().generatedEffects, scene, 10);
    Open(Create(), PaintStep::Color);
    Open(Create(), PaintStep::Effect);
    Rub(10);
    EXPECT_FLOAT_EQ(painting.EffectRubbed, 10);
    EXPECT_EQ(painting.ColorRubbed, 0);
    Create().shown = PaintStep::None;
    Rub(10);
    EXPECT_FLOAT_EQ(painting.EffectRubbed, 10) << "a screen showing neither step";
    EXPECT_EQ(painting.ColorRubbed, 0);

    Create().shown = PaintStep::Color;
    Rub(250);
    EXPECT_TRUE(Done(create->ColorProgress));
    EXPECT_TRUE(create->NextButton->activeSelf());
    EXPECT_FLOAT_EQ(painting.EffectRubbed, 10);
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), StepPainting::BarFill(10.0f / 230));
    EXPECT_TRUE(Create().EffectSelect) << "still open behind";

    create->NextButton->SetActive(false);
    Create().shown = PaintStep::Effect;
    Rub(219);
    EXPECT_FALSE(create->NextButton->activeSelf());
    Rub(1);
    EXPECT_TRUE(Done(create->EffectProgress)) << "230 rubs in all";
    EXPECT_TRUE(create->NextButton->activeSelf());
}

TEST_F(StepPaintingTest, WithNoStepOpenARubChangesNothing) {
    Hide(Create().generatedEffects, scene, 10);
    Rub(20);
    EXPECT_EQ(painting.ColorRubbed, 0);
    EXPECT_EQ(painting.EffectRubbed, 0);
    EXPECT_EQ(painting.cnt, 0);
    for (Painter* s : {level, create}) {
        EXPECT_FLOAT_EQ(Fill(s->ColorProgress, 0), 0);
        EXPECT_FLOAT_EQ(Fill(s->EffectProgress, 0), 0);
        EXPECT_FLOAT_EQ(Fill(s->ColorBottle, 1), 1);
        EXPECT_FALSE(s->NextButton->activeSelf());
    }
    for (auto& r : Create().generatedEffects) EXPECT_FALSE(r->activeSelf());
}

TEST_F(StepPaintingTest, EachScreenFillsOnlyItsOwnBarsAndAGoneScreenNothing) {
    Open(Level(), PaintStep::Color);
    Rub(50);
    EXPECT_FLOAT_EQ(Fill(level->ColorProgress, 0), StepPainting::BarFill(0.2f));
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), 0);
    scene.Remove(level->object());
    scene.Frame(1.0f / 60);
    Rub(50);
    EXPECT_FLOAT_EQ(painting.ColorRubbed, 50) << "a removed screen's open step records nothing";
    Open(Create(), PaintStep::Color);
    Rub(1);
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), StepPainting::BarFill(51.0f / 250));
}

// A screen starting a step closes the steps every other screen left open.
TEST_F(StepPaintingTest, BeginningClearsTheRubsAndClosesOnlyTheOtherScreensSteps) {
    Level().ColorSelect = Level().EffectSelect = true;
    Open(Create(), PaintStep::Effect);
    Rub(10);
    painting.Begin(*create);
    EXPECT_FALSE(Level().ColorSelect);
    EXPECT_FALSE(Level().EffectSelect);
    EXPECT_TRUE(Create().EffectSelect) << "its own steps are the screen's to set";
    EXPECT_EQ(painting.ColorRubbed, 0);
    EXPECT_EQ(painting.EffectRubbed, 0);
    EXPECT_EQ(painting.cnt, 0);
}

// The controller's fingers over a screen whose colour step is open, frame
// by frame at a given rate, in pixels of the 1080 x 1920 screen.
class RubbingTest : public StepPaintingTest {
protected:
    void SetUp() override {
        StepPaintingTest::SetUp();
        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->AddComponent<Camera>();
        cam->transform().localPosition = {0, 0, -10};
        main = scene.CreateObject("UIMain")->AddComponent<UIMain>();
        main->m_localCenterY = 1329 * 0.5f;
        main->m_state = UI_STATE::CREATE;
        scene.Frame(1.0f / 60);
        Open(main->m_StepPainting.StepsOf(*create), PaintStep::Color);
        circle = main->PaintCircle();
    }
    Vec2 At(float x, float y) const { return circle.centre + Vec2{x, y} * circle.radius; }
    // A finger put down at path(0) and moved along path(t) for `seconds`;
    // the time from the press at which the colour step completed, or -1.
    float Finger(const std::function<Vec2(float)>& path, float seconds, float fps) {
        const float dt = 1 / fps;
        float completed = -1;
        const int frames = int(std::lround(seconds * fps));
        for (int i = 0; i <= frames; ++i) {
            const float t = float(i) * dt;
            Input::Queue(i == 0 ? Input::EventKind::Down : Input::EventKind::Move, 0, path(t));
            Input::BeginFrame();
            scene.Frame(dt);
            if (completed < 0 && !main->m_StepPainting.StepsOf(*create).ColorSelect) completed = t;
        }
        Input::Queue(Input::EventKind::Up, 0, path(seconds));
        Input::BeginFrame();
        scene.Frame(dt);
        return completed;
    }
    float Rubbed() const { return main->m_StepPainting.ColorRubbed; }
    PaintedSteps& Steps() { return main->m_StepPainting.StepsOf(*create); }
    UIMain* main = nullptr;
    UIMain::ScreenCircle circle;
};

// The same rub takes the same time at any frame rate: 250 sixtieths of a
// second for a brisk one, as a rub a frame at 60 fps always took, longer
// for a slow one (0.3 radii a second earns 36 rubs a second).
TEST_F(RubbingTest, TheSameRubTakesTheSameTimeAtAnyFrameRate) {
    struct Case {
        const char* what;
        float radius, turnsPerSecond, expected;
    } cases[] = {
        {"brisk circles", 0.5f, 0.5f, 250.0f / 60},
        {"slow circles", 0.2f, 0.3f / (0.2f * 6.2831853f), 250.0f / 36},
    };
    for (const Case& c : cases)
        for (float fps : {30.0f, 60.0f, 120.0f}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(int(fps)) + " fps");
            main->m_StepPainting.ClearRecords();
            Open(main->m_StepPainting.StepsOf(*create), PaintStep::Color);
            const float w = 6.2831853f * c.turnsPerSecond;
            const float took = Finger(
                [&](float t) { return At(c.radius * std::cos(w * t), c.radius * std::sin(w * t)); },
                c.expected + 1, fps);
            // The press frame has no move yet.
            EXPECT_NEAR(took, c.expected, 1 / fps + 1e-3f);
        }
}

TEST_F(RubbingTest, AStillFingerEarnsNothing) {
    Finger([&](float) { return At(0.2f, -0.1f); }, 3, 60);
    EXPECT_EQ(Rubbed(), 0);
    EXPECT_FLOAT_EQ(Fill(create->ColorBottle, 1), 1) << "the bottle is untouched";
}

// A finger that leaves the circle earns only while inside.
TEST_F(RubbingTest, RubbingOutsideTheRingCountsNothing) {
    // Out of the circle in the first tenth of a second, then to and fro above it.
    auto outside = [&](float t) {
        const float y = t < 0.1f ? 0.9f + 3 * t : 1.2f + 0.3f * (1 - std::cos(8 * t));
        return At(0.1f, y);
    };
    Finger(outside, 0.1f, 60);
    const float leaving = Rubbed();
    EXPECT_GT(leaving, 0) << "the way out began inside";
    EXPECT_LT(leaving, 6);
    main->m_StepPainting.ClearRecords();
    Finger([&](float t) { return outside(t + 0.2f); }, 3, 60);
    EXPECT_EQ(Rubbed(), 0);

    // Of two fingers, only the one inside earns, whichever went down first.
    for (int inside : {0, 1}) {
        SCOPED_TRACE(inside == 0 ? "the first finger inside" : "the second finger inside");
        main->m_StepPainting.ClearRecords();
        for (int i = 0; i <= 60; ++i) {
            const float t = float(i) / 60;
            const auto kind = i == 0 ? Input::EventKind::Down : Input::EventKind::Move;
            for (int finger : {0, 1})
                Input::Queue(kind, finger,
                             finger == inside ? At(0.3f * std::cos(4 * t), 0.3f * std::sin(4 * t))
                                              : At(0.1f, 1.25f + 0.2f * std::sin(4 * t)));
            Input::BeginFrame();
            scene.Frame(1.0f / 60);
        }
        Input::Queue(Input::EventKind::Up, 1, At(0, 0));
        Input::Queue(Input::EventKind::Up, 0, At(0, 0));
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
        EXPECT_NEAR(Rubbed(), 60, 1e-3f);
    }
}

// The ring shows the circle while the shown step is open and the screen is
// up, brighter while a move counts, and goes with the step or the screen.
TEST_F(RubbingTest, TheRingLiesOnTheCircleWhileTheShownStepIsOpen) {
    System::SetReducedMotion(true);  // no breathing: the alpha reads plainly
    PaintRing* ring = BuildPaintRing(scene, main);
    ui::Image* img = ring->ring.get();
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene.Frame(1.0f / 60);
        }
    };
    auto alpha = [&] { return img->object()->activeInHierarchy() ? img->color.a : 0.0f; };
    frames(30);
    EXPECT_FLOAT_EQ(alpha(), PaintRing::kIdleAlpha);
    ui::SetAlpha(create->object(), 0.5f);  // the screen fading
    frames(1);
    EXPECT_FLOAT_EQ(alpha(), 0.5f * PaintRing::kIdleAlpha);
    ui::SetAlpha(create->object(), 1);
    System::SetReducedMotion(false);
    float least = 1, most = 0;
    for (int i = 0; i < 150; ++i) {
        frames(1);
        least = std::min(least, alpha()), most = std::max(most, alpha());
    }
    EXPECT_GT(most - least, 0.05f) << "it breathes";
    EXPECT_LE(most, PaintRing::kIdleAlpha);
    System::SetReducedMotion(true);
    frames(1);
    const ui::Rect r = ui::Rt(img->object())->ScreenRect();
    EXPECT_NEAR(r.center().x, circle.centre.x, 0.5f);
    EXPECT_NEAR(r.center().y, circle.centre.y, 0.5f);
    EXPECT_NEAR(r.w * 0.5f * PaintRing::kLineRadius, circle.radius, 0.5f);

    // Brighter while rubbing; out of sight once the rub completes the step.
    const float w = 3.0f;
    Finger([&](float t) { return At(0.4f * std::cos(w * t), 0.4f * std::sin(w * t)); }, 2, 60);
    EXPECT_FLOAT_EQ(alpha(), 1);
    Finger([&](float t) { return At(0.4f * std::cos(w * t), 0.4f * std::sin(w * t)); }, 3, 60);
    ASSERT_FALSE(main->m_StepPainting.StepsOf(*create).ColorSelect);
    frames(20);
    EXPECT_EQ(alpha(), 0) << "the step is done";

    struct Case {
        const char* what;
        std::function<void()> hide, undo;
    } cases[] = {
        {"the step open but not shown", [&] { Steps().shown = PaintStep::None; },
         [&] { Steps().shown = PaintStep::Color; }},
        {"another state", [&] { main->m_state = UI_STATE::DIALOG; },
         [&] { main->m_state = UI_STATE::CREATE; }},
        {"the screen left", [&] { create->object()->SetActive(false); },
         [&] { create->object()->SetActive(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(main->m_StepPainting.StepsOf(*create), PaintStep::Color);
        frames(30);
        EXPECT_GT(alpha(), 0);
        c.hide();
        frames(20);
        EXPECT_EQ(alpha(), 0);
        c.undo();
    }
}

// Above a banner's band the slime is framed smaller and higher: the circle,
// and the ring on it, go with it.
TEST_F(RubbingTest, TheCircleFollowsTheSlimeAboveTheBanner) {
    auto* rig = Camera::main()->object()->AddComponent<CameraRig>();
    rig->bottomInset = 240;
    PaintRing* ring = BuildPaintRing(scene, main);
    for (int i = 0; i < 30; ++i) {
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
    }
    const UIMain::ScreenCircle c = main->PaintCircle();
    const float share = (1920.0f - 240) / 1920;
    EXPECT_FLOAT_EQ(c.centre.y, 240 + 0.5f * (1920 - 240));
    EXPECT_FLOAT_EQ(c.radius, circle.radius * share);
    const ui::Rect r = ui::Rt(ring->ring->object())->ScreenRect();
    EXPECT_NEAR(r.center().y, c.centre.y, 0.5f);
    EXPECT_NEAR(r.w * 0.5f * PaintRing::kLineRadius, c.radius, 0.5f);
}

}  // namespace
