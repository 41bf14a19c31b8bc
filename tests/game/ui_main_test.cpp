// The screen controller's rules that the scripted sessions do not reach.
#include "shell/ui_main.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "screen_fixture.h"
#include "shell/audio_manager.h"

namespace {
// Drives the screen controller through queued input and stepped frames, then reads back its public
// fields, panels, sound and vibrations. The base fixture registers seven panels, one for each
// state from SPLASH to LEVEL, and the later fixtures build on it by adding a camera with a real
// grid, several fingers, or recorded vibrations. Input reaches the controller in a fixed order:
// queue the event, begin the input frame, then call TouchController or run a whole scene frame.
// Several tests change state that outlives the scene, such as the over-UI test, EffectOn and the
// templates, and put it back at their end.
class UIMainTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        SceneObject* o = scene.CreateObject("UIMain");
        audio = o->AddComponent<AudioSource>();
        main = o->AddComponent<UIMain>();
        // The states and the names below are parallel lists, and their shared index is also the
        // index into panels. Tests rely on that order: panels[1] is main, panels[3] is create and
        // panels[5] is sound.
        const UI_STATE states[] = {UI_STATE::SPLASH, UI_STATE::MAIN, UI_STATE::SIMULATOR,
                                   UI_STATE::CREATE, UI_STATE::ASMR, UI_STATE::SOUND,
                                   UI_STATE::LEVEL};
        const char* names[] = {"splash", "main", "simulator", "create", "asmr", "sound", "level"};
        for (int i = 0; i < 7; ++i) {
            SceneObject* p = scene.CreateObject(names[i]);
            p->AddComponent<ui::CanvasGroup>();
            auto* screen = p->AddComponent<PanelScreen>();
            // The name has to be set before RegisterScreen, which refuses a screen without one.
            screen->name = names[i];
            main->RegisterScreen(screen, states[i]);
            panels[i] = p;
        }
        // One frame passes before the test body, so a test's own frame count starts after it.
        scene.Frame(1.0f / 60);
    }
    // A test's own screen takes the state's place once the stand-in is gone.
    void RemoveStandIn(UI_STATE state) {
        // RegisterScreen refuses a state that another screen holds, so the fixture's panel must go
        // before a test registers its own. Ending the frame completes the removal.
        scene.Remove(main->panel(state));
        scene.EndFrame();
    }
    // Frames are a sixtieth of a second each, so counts convert directly to time: 18 frames are
    // 0.3 s and 60 are one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60);
    }
    Scene scene;
    UIMain* main = nullptr;
    AudioSource* audio = nullptr;
    SceneObject* panels[7] = {};
};

// Checks both halves of a switch: activeSelf is read before any frame passes, since hiding must
// not wait for a fade, and the alphas are read once the fade has had its time.
TEST_F(UIMainTest, ShowUIFadesTheChosenPanelInAndHidesTheRestAtOnce) {
    struct Case {
        UI_STATE state;
        int shown;  // index into panels, -1 for none
    } cases[] = {{UI_STATE::SPLASH, 0}, {UI_STATE::MAIN, 1}, {UI_STATE::SIMULATOR, 2},
                 {UI_STATE::CREATE, 3}, {UI_STATE::ASMR, 4}, {UI_STATE::SOUND, 5},
                 {UI_STATE::LEVEL, 6}};
    for (const Case& c : cases) {
        // Each round starts with all seven panels active at half alpha. A panel that showUI forgot
        // would stay active or keep 0.5, and both are caught below.
        for (SceneObject* p : panels) p->SetActive(true), ui::SetAlpha(p, 0.5f);
        main->showUI(c.state);
        EXPECT_EQ(main->m_state, c.state);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ(panels[i]->activeSelf(), i == c.shown) << int(c.state) << " panel " << i;
        Frames(31);  // 0.5 s and a frame
        for (int i = 0; i < 7; ++i)
            EXPECT_FLOAT_EQ(ui::GetAlpha(panels[i]), i == c.shown ? 1.0f : 0.0f)
                << int(c.state) << " panel " << i;
    }
}

// A screen that cannot register says which and why, and stays out of sight;
// one without a state gets one of its own after LEVEL.
TEST_F(UIMainTest, RegistrationRefusesWhatCannotBeShownAndHidesIt) {
    // The panel starts active with alpha 1, so finding it hidden later proves that RegisterScreen
    // hid it. The object's name has a "panel " prefix, while registration looks at the screen's
    // own name.
    auto make = [&](const char* name) {
        SceneObject* p = scene.CreateObject(std::string("panel ") + name);
        ui::SetAlpha(p, 1);
        auto* s = p->AddComponent<PanelScreen>();
        s->name = name;
        return s;
    };
    PanelScreen* own = make("own");
    // No state is passed, so the controller hands out the next free number after LEVEL, in order
    // of registration: LEVEL + 1 for this screen and LEVEL + 2 for the next.
    ASSERT_TRUE(main->RegisterScreen(own));
    EXPECT_EQ(int(own->screenState()), int(UI_STATE::LEVEL) + 1);
    EXPECT_EQ(main->StateText(own->screenState()), "own");
    EXPECT_FALSE(own->object()->activeSelf()) << "not shown yet";
    PanelScreen* second = make("second");
    ASSERT_TRUE(main->RegisterScreen(second));
    EXPECT_EQ(int(second->screenState()), int(UI_STATE::LEVEL) + 2);

    // Each case breaks one rule, and why is a piece of the text the log must contain. The last two
    // ask for a state already held, one by a fixture panel and one by a screen whose number was
    // handed out above.
    struct Case {
        const char* name;
        std::optional<UI_STATE> state;
        const char* why;
    } cases[] = {
        {"", std::nullopt, "no name"},
        {"sound", std::nullopt, "another screen has that name"},
        {"dialog", UI_STATE::DIALOG, "has no panel"},
        {"minus", UI_STATE(-1), "has no panel"},
        {"taken", UI_STATE::SOUND, "state SOUND is the screen \"sound\""},
        {"ownTaken", own->screenState(), "is the screen \"own\""},
    };
    for (const Case& c : cases) {
        // The log is emptied for each case, so the two text checks cannot be met by an earlier
        // refusal.
        Log::Clear();
        PanelScreen* s = make(c.name);
        EXPECT_FALSE(main->RegisterScreen(s, c.state)) << c.name;
        EXPECT_FALSE(s->registered()) << c.name;
        EXPECT_FALSE(s->object()->activeSelf()) << c.name;
        // A refused screen must be inactive and have alpha 0 as well, so activating its object
        // later would still not make it visible.
        EXPECT_FLOAT_EQ(ui::GetAlpha(s->object()), 0) << c.name;
        EXPECT_TRUE(Log::Contains(std::string("screen \"") + c.name + "\" not registered"))
            << c.name;
        EXPECT_TRUE(Log::Contains(c.why)) << c.name;
    }
    EXPECT_FALSE(main->RegisterScreen(nullptr));
    EXPECT_FALSE(main->RegisterScreen(own)) << "once only";
    EXPECT_TRUE(own->registered()) << "a second try leaves the first registration";
    // The refused "taken" screen asked for SOUND, and the first holder must still be there.
    EXPECT_EQ(main->screen(UI_STATE::SOUND), panels[5]->GetComponent<GameScreen>());
    // The seven fixture panels plus "own" and "second" make nine. Refused screens are not in the
    // list.
    EXPECT_EQ(main->screens().size(), 9u);
}

// States without a panel must leave the visible screen as it is, yet m_state still takes the new
// value, even for a number such as 42 that no screen holds.
TEST_F(UIMainTest, DialogAndUnknownStatesOnlyPauseTheSlimeSound) {
    AudioClipPtr clip = std::make_shared<AudioClip>();
    clip->samples.assign(22050 * 4, 0);
    audio->SetClip(clip);
    // The clip loops, so playback cannot end by itself and a silent source must be the work of
    // showUI.
    audio->loop = true;
    for (UI_STATE s : {UI_STATE::DIALOG, UI_STATE(42)}) {
        for (SceneObject* p : panels) p->SetActive(true), ui::SetAlpha(p, 1);
        audio->Play();
        main->showUI(s);
        EXPECT_EQ(int(main->m_state), int(s));
        EXPECT_FALSE(audio->isPlaying());
        // Paused and not stopped: both flags are checked, because a stopped source would also
        // report that it is not playing.
        EXPECT_TRUE(audio->isPaused());
        for (SceneObject* p : panels) EXPECT_TRUE(p->activeSelf());
        // The alphas are read again after the length of a fade, so a fade started by mistake would
        // show.
        Frames(31);
        for (SceneObject* p : panels) EXPECT_FLOAT_EQ(ui::GetAlpha(p), 1.0f);
    }
}

TEST_F(UIMainTest, AReleaseEarnsATickOnlyAfterOneAndAHalfSecondsOfTouch) {
    struct Case {
        float held;
        bool tick;
        float left;
    } cases[] = {{1.4f, false, 1.4f}, {1.5f, true, 0.0f}, {1.6f, true, 0.0f}};
    for (const Case& c : cases) {
        main->time_Coin = c.held;
        // Ticks alternate between decoration and coin. Resetting the counter makes each case start
        // with the decoration, so effectGenerates alone shows whether a tick came.
        main->coinCounter = 0;
        main->effectGenerates = main->CoinGenerate = false;
        Input::Queue(Input::EventKind::Down, 0, {540, 960});
        Input::BeginFrame();
        main->TouchController();
        main->time_Coin = c.held;  // the hold frame above added its frame time
        Input::Queue(Input::EventKind::Up, 0, {540, 960});
        Input::BeginFrame();
        main->TouchController();
        EXPECT_EQ(main->effectGenerates, c.tick) << c.held;
        EXPECT_FLOAT_EQ(main->time_Coin, c.left) << c.held;
        EXPECT_FALSE(main->m_bDown);
        // A release restarts the release delay from m_fReadyDelay.
        EXPECT_FLOAT_EQ(main->m_fUpDelay, main->m_fReadyDelay);
    }
    // Three lines for three rounds, though just two of them earn a tick, so the line is not proof
    // of a tick.
    EXPECT_EQ(Log::Count("Coin Increase"), 3);
}

// The counter is left alone between rounds here, so the alternation carries over: decoration,
// coin, decoration, coin. The controller runs once a round, on the release, since the frame with
// the press is begun but not handed to TouchController.
TEST_F(UIMainTest, TicksAlternateDecorationAndCoin) {
    std::vector<std::pair<bool, bool>> seen;
    for (int i = 0; i < 4; ++i) {
        main->effectGenerates = main->CoinGenerate = false;
        main->time_Coin = 2;
        Input::Queue(Input::EventKind::Down, 0, {540, 960});
        Input::BeginFrame();
        Input::Queue(Input::EventKind::Up, 0, {540, 960});
        Input::BeginFrame();
        main->time_Coin = 2;
        main->TouchController();
        seen.emplace_back(main->effectGenerates, main->CoinGenerate);
    }
    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{
                        {true, false}, {false, true}, {true, false}, {false, true}}));
}

// The delay is lowered in whole fixed steps, so it can pass zero and come to rest slightly below.
// The test records that resting value and checks that further frames leave it unchanged.
TEST_F(UIMainTest, TheReleaseDelayCountsDownByTheFixedStep) {
    main->m_fReadyDelay = 0.05f;
    main->m_fUpDelay = 0.05f;
    Frames(1);
    EXPECT_FLOAT_EQ(main->m_fUpDelay, 0.05f - Time::kFixedStep);
    Frames(2);
    EXPECT_LE(main->m_fUpDelay, 0.0f);
    float stopped = main->m_fUpDelay;
    Frames(3);
    EXPECT_FLOAT_EQ(main->m_fUpDelay, stopped) << "no further countdown below zero";
}

// On a narrow screen the circle keeps to the slime: no wider than 0.385 of
// the screen's width.
TEST_F(UIMainTest, ThePaintCircleIsMeasuredInUnitsOf1329ScreenHeights) {
    main->m_localCenterY = 600;
    // On a 1080 x 1920 screen one unit is 1920 / 1329 pixels; the centre sits at x = 540 px.
    const float px = 1920.0f / 1329.0f, narrow = 844.0f / 1329.0f;
    struct Case {
        Vec2 size, screen;
        bool inside;
    } cases[] = {
        {{1080, 1920}, {540, 600 * px}, true},
        {{1080, 1920}, {540 + 285 * px, 600 * px}, true},
        {{1080, 1920}, {540 + 287 * px, 600 * px}, false},
        {{1080, 1920}, {540, (600 - 290) * px}, false},
        {{1080, 1920}, {40, 40}, false},
        {{390, 844}, {195 + 0.38f * 390, 600 * narrow}, true},
        {{390, 844}, {195 + 0.39f * 390, 600 * narrow}, false},
        {{390, 844}, {195, (600 - 0.39f * 390 / narrow) * narrow}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "," + std::to_string(c.screen.y) + " on " +
                     std::to_string(c.size.x));
        Screen::SetSize(int(c.size.x), int(c.size.y));
        // Finger 0 is still down from the previous case. The reset lets the next Down count as a
        // new press.
        Input::Reset();
        Input::Queue(Input::EventKind::Down, 0, c.screen);
        Input::BeginFrame();
        EXPECT_EQ(main->isInCircle(), c.inside);
    }
}
}  // namespace

#include "grid/vector_grid.h"
#include "screen_fixture.h"

namespace {
// The controller with a real slime in front of a camera.
class UIMainSlimeTest : public UIMainTest {
protected:
    // Order matters here: the grid has no points until it has run a frame, and Reset does nothing
    // before that. The frame therefore comes before Reset paints the slime red, the colour that
    // the paint tests measure against.
    void SetUp() override {
        UIMainTest::SetUp();
        SceneObject* cam = scene.CreateObject("Main Camera");
        cam->AddComponent<Camera>();
        // The camera stands at z = -10 and looks toward positive z, so a push into the screen
        // shows as a positive z on a point.
        cam->transform().localPosition = {0, 0, -10};
        SceneObject* slime = scene.CreateObject("VectorGrid");
        slime->AddComponent<MeshHolder>();
        slime->AddComponent<MeshRenderer>();
        grid = slime->AddComponent<VectorGrid>();
        grid->m_RenderMode = RenderMode::Plane;
        grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
        grid->m_GridScale = 0.5f;
        Frames(1);
        main->m_VectorGrid = grid;
        grid->Reset({1, 0, 0, 1});
    }
    // The point nearest the middle of the screen.
    VectorGrid::PointRef Middle() {
        // The result of Point is dereferenced without a check, so the grid must be built and must
        // not be empty.
        return *grid->Point(grid->PointsWidth() / 2, grid->PointsHeight() / 2);
    }
    // Runs the controller once without a scene frame, so the grid does not update and the
    // accelerations from the press can still be read. A second press needs a release first.
    void Press(Vec2 at) {
        Input::Queue(Input::EventKind::Down, 0, at);
        Input::BeginFrame();
        main->TouchController();
    }
    VectorGrid* grid = nullptr;
};

TEST_F(UIMainSlimeTest, TheASMRScreenPaintsWhiteAndDoesNotPush) {
    main->m_state = UI_STATE::ASMR;
    Vec3 p = Middle().m_Position;
    Vec3 screen = Camera::main()->WorldToScreenPoint(p);
    Press({screen.x, screen.y});
    // The slime is pure red with green at 0, so a rise in green can come from white paint and not
    // from the base colour.
    Color t = Middle().m_TargetColor;
    EXPECT_GT(t.g, 0.5f) << "painted toward white";
    EXPECT_EQ(Vec3(Middle().m_Acceleration), (Vec3{0, 0, 0})) << "no push";
    // A push also changes the point's damping for a frame, so the default value here confirms that
    // none took place.
    EXPECT_FLOAT_EQ(Middle().m_Damping, Middle().m_DefaultDamping) << "no push, no sluggish frame";

    // The same spot is pressed again in another state, after a release, to show that the missing
    // push belongs to the ASMR state and not to the spot.
    main->m_state = UI_STATE::SIMULATOR;
    Input::Queue(Input::EventKind::Up, 0, {screen.x, screen.y});
    Input::BeginFrame();
    main->TouchController();
    Press({screen.x, screen.y});
    EXPECT_GT(Vec3(Middle().m_Acceleration).z, 0.0f)
        << "elsewhere the finger pushes into the screen";
}

// The finger is where the camera's ray through it meets the slime, off the
// middle too: a finger just within reach of a point by the slime's edge
// paints it, so the rows and columns along the edges take paint.
TEST_F(UIMainSlimeTest, AFingerReachesThePointsAlongTheSlimesEdges) {
    // Blue paint on a red slime: the blue channel starts at 0, so a small rise proves that the
    // paint arrived.
    main->m_state = UI_STATE::SIMULATOR;
    main->m_color = {0, 0, 1, 1};
    const int w = grid->PointsWidth(), h = grid->PointsHeight();
    struct Case {
        const char* name;
        int x, y;
        // Direction from the edge point toward the middle. It keeps the finger on the slime, where
        // the camera's ray can meet it.
        Vec3 inward;
    } cases[] = {{"top", w / 2, h - 1, {0, -1, 0}},
                 {"bottom", w / 2, 0, {0, 1, 0}},
                 {"left", 0, h / 2, {1, 0, 0}},
                 {"right", w - 1, h / 2, {-1, 0, 0}}};
    // The finger reaches 0.707 (the radius 0.5 is compared with squared distances).
    constexpr float kJustWithin = 0.69f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Reset({1, 0, 0, 1});
        // 0.69 squared is 0.476, still below 0.5, so the edge point is barely in reach.
        const Vec3 spot = Vec3(grid->Point(c.x, c.y)->m_Position) + c.inward * kJustWithin;
        const Vec3 screen = Camera::main()->WorldToScreenPoint(spot);
        Press({screen.x, screen.y});
        EXPECT_GT(grid->Point(c.x, c.y)->m_TargetColor.b, 0.05f) << "painted toward blue";
        Input::Queue(Input::EventKind::Up, 0, {screen.x, screen.y});
        Input::BeginFrame();
        main->TouchController();
    }
}

// Free play drops decorations numbered like the picked slime's list place;
// past the last picture (a 33rd slime and beyond) nothing is dropped.
TEST_F(UIMainSlimeTest, RandomDropsPastTheLastPictureDropNothing) {
    struct Simulator : GameScreen {
        int index = 0;
        std::string_view screenName() const override { return "simulator"; }
        int RandomEffectIndex() const override { return index; }
    };
    // The fixture's panel holds both the SIMULATOR state and the name "simulator", and either
    // would make the registration below fail.
    RemoveStandIn(UI_STATE::SIMULATOR);
    auto* sim = scene.CreateObject("simulator2")->AddComponent<Simulator>();
    ASSERT_TRUE(main->RegisterScreen(sim, UI_STATE::SIMULATOR));
    screen_fixture::RegisterDecorationQuad();
    main->m_state = UI_STATE::SIMULATOR;
    UIMain::EffectOn = true;
    const Vec3 p = Camera::main()->WorldToScreenPoint(Middle().m_Position);
    // Indices count from 0, so 31 is the 32nd and last picture, and 32 is the first that drops
    // nothing.
    for (auto [index, drops] : {std::pair{5, true}, {31, true}, {32, false}, {40, false}}) {
        SCOPED_TRACE(index);
        sim->index = index;
        main->effectGenerates = true;
        Press({p.x, p.y});
        // The flag is used up even when there is no picture, so a due drop does not wait for the
        // next press.
        EXPECT_FALSE(main->effectGenerates) << "the drop was due";
        SceneObject* holder = scene.Find("Effect1");
        EXPECT_EQ(holder && holder->childCount() > 0, drops);
        Input::Queue(Input::EventKind::Up, 0, {p.x, p.y});
        Input::BeginFrame();
        main->TouchController();
        // Removing the decorations and ending the frame keeps this round's drop from being counted
        // in the next one.
        grid->DestroyEffect();
        scene.EndFrame();
    }
    // EffectOn is static and would otherwise stay on for later tests.
    UIMain::EffectOn = false;
    Resources::ClearTemplates();
}

// Fingers come and go while others stay down. A finger's first frame on the
// slime has no motion, whatever finger had its place before; and each press
// is judged by the finger that went down.
class UIMainFingersTest : public UIMainSlimeTest {
protected:
    Vec2 At(int x, int y) {
        const Vec3 s = Camera::main()->WorldToScreenPoint(grid->Point(x, y)->m_Position);
        return {s.x, s.y};
    }
    // One frame of the controller with these finger events.
    void Frame(const std::vector<Input::Event>& events) {
        for (const Input::Event& e : events) Input::Queue(e.kind, e.fingerId, e.position);
        Input::BeginFrame();
        main->TouchController();
    }
    static Input::Event Down(int id, Vec2 at) { return {Input::EventKind::Down, id, at}; }
    static Input::Event Up(int id, Vec2 at) { return {Input::EventKind::Up, id, at}; }
};

// A place in the finger list can pass to another finger. If the old finger's position were used
// for it, the first frame would look like a fast swipe, for example from b to c, and push the
// slime sideways. In the third case lifting finger 1 moves finger 2 up a place without finger 2
// moving at all.
TEST_F(UIMainFingersTest, ANewFingerStartsWithoutMotion) {
    const Vec2 a = At(4, 2), b = At(1, 8), c = At(7, 12);  // out of each other's reach
    struct Case {
        const char* name;
        std::vector<std::vector<Input::Event>> before;  // frames before the one judged
        std::vector<Input::Event> judged;
    };
    const Case cases[] = {
        {"a new finger where a lifted one was",
         {{Down(0, a), Down(1, b)}, {}, {Up(1, b)}},
         {Down(2, c)}},
        {"the same finger back elsewhere",
         {{Down(0, a), Down(1, b)}, {}, {Up(1, b)}},
         {Down(1, c)}},
        {"a finger moving up a place", {{Down(0, a), Down(1, b), Down(2, c)}, {}}, {Up(1, b)}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Input::Reset();
        // The remembered finger positions belong to the controller, so resetting the input does
        // not clear them.
        main->m_prePos.clear();
        for (const auto& events : k.before) Frame(events);
        // This is a view of the grid's point and not a copy: the zero written next goes into the
        // grid, and the checks after the frame read the new values.
        auto under = *grid->Point(7, 12);
        // Finger 2 has already pushed this point in the third case, so the old acceleration is
        // cleared before the judged frame.
        under.m_Acceleration = Vec3{};
        Frame(k.judged);
        EXPECT_NEAR(under.m_Acceleration.x, 0.0f, 1e-6f) << "pushed sideways";
        EXPECT_NEAR(under.m_Acceleration.y, 0.0f, 1e-6f) << "pushed sideways";
        EXPECT_GT(under.m_Acceleration.z, 0.0f) << "dented";
        Input::Reset();
    }
}

// The finger that stays down and the one that lands are on different surfaces. The first finger
// lifts beforehand, so the staying finger takes the first place, and judging a press by the first
// place would pick the wrong finger.
TEST_F(UIMainFingersTest, EachPressIsJudgedByItsOwnFinger) {
    // A strip of buttons along the left edge.
    Input::SetOverUITest([](Vec2 p) { return p.x < 200; });
    const Vec2 button{100, 960}, a = At(4, 2), b = At(6, 8), c = At(7, 12);
    struct Case {
        const char* name;
        Vec2 staying, pressed;
        bool slime;  // the new press reaches the slime
    };
    for (const Case& k : {Case{"a button pressed beside a finger on the slime", b, button, false},
                          Case{"the slime pressed beside a finger on a button", button, c, true}}) {
        SCOPED_TRACE(k.name);
        Input::Reset();
        Frame({Down(0, a), Down(1, k.staying)});
        Frame({Up(0, a)});  // the first finger lifts, the other stays
        // Clears the pushes of the earlier frames, so whatever is found below comes from the last
        // frame.
        for (int x = 0; x < grid->PointsWidth(); ++x)
            for (int y = 0; y < grid->PointsHeight(); ++y)
                grid->Point(x, y)->m_Acceleration = Vec3{};
        Frame({Down(2, k.pressed)});
        // When the new press is on a button, the slime is switched off for the other finger too: b
        // still rests on it, yet no point is pushed.
        EXPECT_EQ(main->m_bSlimeEnable, k.slime);
        EXPECT_EQ(main->m_bDown, k.slime);
        bool pushed = false;
        for (int x = 0; x < grid->PointsWidth(); ++x)
            for (int y = 0; y < grid->PointsHeight(); ++y)
                pushed = pushed || Vec3(grid->Point(x, y)->m_Acceleration).SqrMagnitude() > 0;
        EXPECT_EQ(pushed, k.slime);
    }
    // The test function is shared by the whole input system, so it is removed again for later
    // tests.
    Input::SetOverUITest({});
}

// The slime sound plays while a finger is on the slime in the simulator,
// unless muted.
TEST_F(UIMainSlimeTest, MuteKeepsTheSlimeSilentWhileTheFingerIsDown) {
    AudioClipPtr clip = std::make_shared<AudioClip>();
    clip->samples.assign(22050 * 4, 0);
    audio->SetClip(clip);
    main->m_state = UI_STATE::SIMULATOR;
    const Vec3 p = Camera::main()->WorldToScreenPoint(Middle().m_Position);
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "loud");
        audio->Stop();
        // Despite its name, m_bSound set to true means muted.
        main->m_bSound = muted;
        Press({p.x, p.y});
        // No events are queued in these frames, so the finger counts as still down and the sound
        // must neither stop nor start.
        for (int i = 0; i < 10; ++i) {
            Input::BeginFrame();
            main->TouchController();
            EXPECT_EQ(audio->isPlaying(), !muted) << "hold frame " << i;
        }
        // A release fades it out, then pauses it.
        Input::Queue(Input::EventKind::Up, 0, {p.x, p.y});
        for (int i = 0; i < 12; ++i) {
            Input::BeginFrame();
            main->TouchController();
        }
        EXPECT_FALSE(audio->isPlaying()) << "a release pauses it within 0.2 s";
        // The muted round never started the sound, so there is nothing to pause and the source
        // stays stopped.
        EXPECT_EQ(audio->isPaused(), !muted);
        EXPECT_FLOAT_EQ(audio->volume, 1) << "the source's own volume again";
    }
}

// Opening CREATE must remove both decoration holders, the hidden decorations included, and leave
// the coin holder alone. It is opened a second time to cover the case of nothing to remove.
TEST_F(UIMainSlimeTest, OpeningTheCreatorTakesTheDecorationsOff) {
    screen_fixture::RegisterDecorationQuad();
    grid->SetEffect(2, true);
    // These references read empty once their object is removed, which is how the loop below sees
    // that the hidden decorations are gone too.
    std::vector<Ref<SceneObject>> hidden;
    grid->SetEffectAndHide(3, hidden, true);
    Ref<SceneObject> coins = scene.CreateObject("Coins");
    ASSERT_TRUE(scene.Find("Effect"));
    ASSERT_TRUE(scene.Find("Effect1"));
    main->showUI(UI_STATE::CREATE);
    scene.EndFrame();
    EXPECT_FALSE(scene.Find("Effect"));
    EXPECT_FALSE(scene.Find("Effect1"));
    for (auto& r : hidden) EXPECT_FALSE(r);
    main->showUI(UI_STATE::MAIN);
    main->showUI(UI_STATE::CREATE);  // none left: nothing to remove, nothing breaks
    scene.EndFrame();
    EXPECT_EQ(main->m_state, UI_STATE::CREATE);
    EXPECT_TRUE(panels[3]->activeSelf()) << "the creator is shown again";
    EXPECT_FALSE(panels[1]->activeSelf());
    EXPECT_TRUE(coins) << "only the decorations come off";
    Resources::ClearTemplates();
}
}  // namespace

#include "platform/settings.h"
#include "platform/ui/build.h"
#include "shell/ui_splash.h"

namespace {
// Watches two visits to the home screen, since the reveal has to start over each time it is shown.
// The two buttons are looked at after each of 120 frames and the first frame that shows them is
// kept.
TEST_F(UIMainTest, TheHomeScreenRevealsLevelAfterAThirdOfASecondAndPlaySevenTenthsLater) {
    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");
    RemoveStandIn(UI_STATE::SPLASH);
    SceneObject* home = BuildSplashPanel(canvas, main);
    auto* splash = home->GetComponent<UISplash>();
    SceneObject* level = splash->LevelBtn.get();
    SceneObject* play = splash->SlimeBtn.get();
    EXPECT_EQ(Prefs::GetInt("Level"), 1) << "stored as 1 when absent";
    EXPECT_EQ(splash->LevelNo_text->text, "Level 1");
    for (int visit = 0; visit < 2; ++visit) {
        // Frame by frame from the showing: 0.3 s is frame 18, 1.0 s frame 60.
        std::vector<int> levelAt, playAt;
        for (int f = 1; f <= 120; ++f) {
            Frames(1);
            if (level->activeSelf() && levelAt.empty()) levelAt.push_back(f);
            if (play->activeSelf() && playAt.empty()) playAt.push_back(f);
        }
        ASSERT_EQ(levelAt.size(), 1u);
        ASSERT_EQ(playAt.size(), 1u);
        EXPECT_EQ(levelAt[0], 18) << "visit " << visit;
        EXPECT_EQ(playAt[0], 60) << "visit " << visit;
        // This scale swings a little around 1, so it has a tolerance, while the play button's
        // scale is compared exactly.
        EXPECT_NEAR(level->transform().localScale.y, 1.0f, 0.04f) << "grown, and breathing gently";
        EXPECT_EQ(play->transform().localScale.y, 1.0f);
        home->SetActive(false);
        // The button's own flag is checked, so hiding the home screen must switch the button off
        // itself and not merely hide it with its parent.
        EXPECT_FALSE(level->activeSelf()) << "hidden again for the next reveal";
        home->SetActive(true);
    }
}
}  // namespace

namespace {
// Global because the sink is a lambda without captures. It outlives each test, so SetUp empties
// it.
std::vector<int> g_buzzes;

// Vibrations and the squish through the controller's own frames.
class UIMainFeelTest : public UIMainSlimeTest {
protected:
    void SetUp() override {
        UIMainSlimeTest::SetUp();
        Haptics::sink = [](int ms) { g_buzzes.push_back(ms); };
        g_buzzes.clear();
        main->m_state = UI_STATE::SIMULATOR;
        const Vec3 p = Camera::main()->WorldToScreenPoint(Middle().m_Position);
        at = {p.x, p.y};
        clip = std::make_shared<AudioClip>();
        clip->samples.assign(22050 * 4, 0);
        audio->SetClip(clip);
        audio->loop = true;
    }
    // One frame of the game with the finger at p (down on the first).
    void Step(Input::EventKind kind, Vec2 p) {
        Input::Queue(kind, 0, p);
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
    }
    // Pulses are told apart by their length alone, so the kinds under test need different lengths.
    int Count(Haptics::Kind k) const {
        int n = 0;
        for (int ms : g_buzzes) n += ms == Haptics::Millis(k);
        return n;
    }
    Vec2 at;
    AudioClipPtr clip;
};

// Goes through press, rub, release and coin twice, loud and then muted. The loud round must give
// three pulses in all, one for each kind, and the muted round none.
TEST_F(UIMainFeelTest, APressTheRubsTickAndAPickedCoinVibrateUnlessMuted) {
    using K = Haptics::Kind;
    Resources::RegisterTemplate("Prefabs/Effect", [](Scene& s, SceneObject* parent) {
        SceneObject* o = s.CreateObject("Decoration", parent);
        o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
        return o;
    });
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted" : "loud");
        g_buzzes.clear();
        Haptics::Reset();
        main->m_bSound = muted;
        main->time_Coin = 0;
        Step(Input::EventKind::Down, at);
        EXPECT_EQ(Count(K::Press), muted ? 0 : 1) << "the finger lands";
        EXPECT_EQ(Count(K::Tick), 0);
        // Rubbing: the tick comes once, when the rub has earned its drop.
        for (int f = 0; f < 120; ++f) {
            Step(Input::EventKind::Move, at + Vec2{float(f % 20) * 10, 0});
            if (f == 80) {
                EXPECT_EQ(Count(K::Tick), 0) << "1.35 s: not yet";
            }
        }
        EXPECT_EQ(Count(K::Tick), muted ? 0 : 1);
        Step(Input::EventKind::Up, at);
        for (int f = 0; f < 30; ++f) Step(Input::EventKind::Move, at);

        SceneObject* coin = scene.CreateObject("coin");
        main->Wait(coin);
        EXPECT_EQ(Count(K::Coin), muted ? 0 : 1) << "a picked coin";
        // Another second passes before the total is taken, so a late or repeated pulse would be
        // counted.
        for (int f = 0; f < 60; ++f) scene.Frame(1.0f / 60);
        EXPECT_EQ(int(g_buzzes.size()), muted ? 0 : 3);
    }

    // A press on a button is not a press on the slime.
    main->m_bSound = false;
    g_buzzes.clear();
    Haptics::Reset();
    // Every position now counts as a button, so the same spot that vibrated above must stay quiet.
    Input::SetOverUITest([](Vec2) { return true; });
    Step(Input::EventKind::Down, at);
    Step(Input::EventKind::Up, at);
    Input::SetOverUITest({});
    EXPECT_TRUE(g_buzzes.empty());
}

// Reads volume and pitch after half a second at each speed, when they have had time to settle, and
// expects both to rise with speed and the pitch to stay within its band around 1.
TEST_F(UIMainFeelTest, TheSquishFollowsTheFingersSpeedAndFadesOutBeforeItPauses) {
    // Half a second at each speed (screen heights per second): still, slow, fast.
    struct Run {
        float speed;
        float volume = 0, pitch = 0;
    } runs[] = {{0}, {0.3f}, {3.0f}};
    Step(Input::EventKind::Down, at);
    EXPECT_TRUE(audio->isPlaying());
    EXPECT_FLOAT_EQ(audio->volume, 0) << "heard from silence";
    Vec2 p = at;
    float dir = 1;
    for (Run& r : runs) {
        for (int f = 0; f < 30; ++f) {
            // Turns screen heights per second into pixels per frame: on a screen 1920 high, speed
            // 3 is 3 * 1920 / 60 = 96 px.
            const float step = r.speed * float(Screen::Height()) / 60;
            // The finger turns round before it gets more than 400 px from its start, so a fast run
            // does not leave the slime.
            if (std::fabs(p.y - at.y + dir * step) > 400) dir = -dir;  // back and forth
            p.y += dir * step;
            Step(Input::EventKind::Move, p);
        }
        r.volume = audio->volume;
        r.pitch = audio->pitch;
    }
    EXPECT_NEAR(runs[0].volume, SquishVoice::kQuiet, 0.02f) << "a still finger: quiet";
    EXPECT_GT(runs[1].volume, runs[0].volume + 0.05f);
    EXPECT_GT(runs[2].volume, runs[1].volume + 0.2f);
    EXPECT_NEAR(runs[2].volume, 1, 0.05f);
    EXPECT_LT(runs[0].pitch, runs[1].pitch);
    EXPECT_LT(runs[1].pitch, runs[2].pitch);
    for (const Run& r : runs) {
        EXPECT_GE(r.pitch, 1 - SquishVoice::kPitchBand - 1e-4f);
        EXPECT_LE(r.pitch, 1 + SquishVoice::kPitchBand + 1e-4f);
    }

    // Let go: the volume falls frame by frame while it still plays, then it pauses.
    Step(Input::EventKind::Up, p);
    float last = audio->volume;
    int fading = 0;
    // The cap of 60 frames makes a sound that never pauses fail the test instead of hanging it.
    while (audio->isPlaying() && fading < 60) {
        Step(Input::EventKind::Move, p);
        // The check has to come before the volume comparison: on pausing, the volume goes back to
        // 1, which would look like a rise.
        if (!audio->isPlaying()) break;
        EXPECT_LE(audio->volume, last);
        last = audio->volume;
        ++fading;
    }
    EXPECT_GE(fading, 5) << "a fade, not a cut";
    EXPECT_LE(fading, 12);
    EXPECT_TRUE(audio->isPaused());
    EXPECT_FLOAT_EQ(audio->volume, 1) << "the source's own volume for other sounds";
    EXPECT_FLOAT_EQ(audio->pitch, 1);
}

TEST_F(UIMainFeelTest, AnotherScreenFadesTheSquishOutInsteadOfCuttingIt) {
    Step(Input::EventKind::Down, at);
    // The finger jumps 60 px up or down each frame, which keeps it fast enough for a clearly
    // audible sound before the screen changes.
    for (int f = 0; f < 20; ++f) Step(Input::EventKind::Move, at + Vec2{0, float(f % 2) * 60});
    const float loud = audio->volume;
    ASSERT_GT(loud, 0.3f);
    main->showUI(UI_STATE::SPLASH);  // a second finger's button, say
    EXPECT_TRUE(audio->isPlaying()) << "not cut off";
    Step(Input::EventKind::Move, at);
    EXPECT_TRUE(audio->isPlaying());
    // The finger still moves after the switch, yet the volume must fall, so the fade does not wait
    // for a release.
    EXPECT_LT(audio->volume, loud);
    for (int f = 0; f < 12; ++f) Step(Input::EventKind::Move, at);
    EXPECT_TRUE(audio->isPaused()) << "silent within 0.2 s";
}
}  // namespace
