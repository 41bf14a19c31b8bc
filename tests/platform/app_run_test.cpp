// The loop one frame at a time (AppRun, which the browser drives) is the same
// loop as RunApp: same frames, same limits, same hooks, same teardown.
#include <gtest/gtest.h>

#include <vector>

#include "platform/app.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/time.h"

namespace {
// The count is the frame limit of the run. A negative one, as in the seconds test, sets no limit.
AppOptions Headless(int frames) {
    AppOptions o;
    o.headless = true;
    o.frames = frames;
    return o;
}

TEST(AppRunTest, FramesOneAtATimeMatchRunApp) {
    int viaRunApp = 0;
    AppHooks a;
    // The comma expression counts the call and then returns true, which tells the loop to carry
    // on.
    a.beforeStep = [&](Backend&, int&) { return ++viaRunApp, true; };
    EXPECT_EQ(RunApp(
                  Headless(7), [](Scene&) {}, a),
              0);

    int viaFrames = 0;
    AppHooks b;
    b.beforeStep = [&](Backend&, int&) { return ++viaFrames, true; };
    AppRun run;
    ASSERT_TRUE(run.Start(
        Headless(7), [](Scene&) {}, b));
    // Frame() returns true for each frame it ran, so the call that returns false is not counted
    // and the total equals the limit.
    int frames = 0;
    while (run.Frame()) ++frames;
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(viaRunApp, 7);
    EXPECT_EQ(viaFrames, 7);
    EXPECT_EQ(frames, 7);
    EXPECT_FALSE(run.Frame()) << "a finished run draws no more";
}

TEST(AppRunTest, AHeadlessRunWithoutPicturesHasTheScreenItWasGiven) {
    AppOptions o = Headless(1);
    o.width = 390, o.height = 844;
    int w = 0, h = 0;
    AppHooks hooks;
    // The size is read inside the hook, because it has to be in place before the first step and
    // not just at the end of the run.
    hooks.beforeStep = [&](Backend&, int&) {
        return w = Screen::Width(), h = Screen::Height(), true;
    };
    EXPECT_EQ(RunApp(
                  o, [](Scene&) {}, hooks),
              0);
    EXPECT_EQ(w, 390);
    EXPECT_EQ(h, 844);
    // The screen size is static, so the usual one is put back for the tests that follow.
    Screen::SetSize(1080, 1920);
}

TEST(AppRunTest, SecondsLimitAndHookStopAsInRunApp) {
    AppOptions o = Headless(-1);
    o.seconds = 0.5f;  // 30 frames of 1/60 s
    AppRun run;
    ASSERT_TRUE(run.Start(o, [](Scene&) {}));
    int frames = 0;
    while (run.Frame()) ++frames;
    EXPECT_EQ(frames, 30);
    // Thirty additions of 1/60 do not sum to exactly 0.5 in floating point, hence the tolerance.
    EXPECT_NEAR(Time::Now(), 0.5f, 1e-4f);
    // The first run is finished before the next one starts, since both use the same static clock.
    run.Finish();

    AppHooks stop;
    int calls = 0;
    stop.beforeStep = [&](Backend&, int& code) {
        // The third call sets the exit code and also returns false. The run stops there, well
        // short of its 100 frames, and Finish() hands back the 4.
        if (++calls == 3) code = 4;
        return calls < 3;
    };
    AppRun failing;
    ASSERT_TRUE(failing.Start(
        Headless(100), [](Scene&) {}, stop));
    while (failing.Frame()) {
    }
    EXPECT_EQ(failing.Finish(), 4);
    EXPECT_EQ(calls, 3);
}

TEST(AppRunTest, FinishFlushesUnsavedSettingsAfterTheSceneIsGone) {
    auto store = std::make_unique<MemorySettings>();
    // Prefs takes ownership of the store, so this pointer only observes it and is valid until
    // Prefs::Use(nullptr) at the end.
    MemorySettings* mem = store.get();
    Prefs::Use(std::move(store));
    AppRun run;
    ASSERT_TRUE(run.Start(Headless(2), [](Scene&) {}));
    while (run.Frame()) {
    }
    Prefs::SetInt("coin", 3);
    // Setting a value does not write it out; the flush comes with Finish().
    EXPECT_EQ(mem->flushCount, 0);
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(run.scene(), nullptr);
    EXPECT_EQ(mem->flushCount, 1);
    EXPECT_EQ(run.Finish(), 0) << "a second Finish does nothing";
    EXPECT_EQ(mem->flushCount, 1);
    Prefs::Use(nullptr);
}
// A backend that draws only the frames it is told have changed, as the GL
// renderer does: the loop steps every frame and counts the drawn ones.
class SometimesDrawn : public Backend {
public:
    explicit SometimesDrawn(std::vector<bool> changes) : changes_(std::move(changes)) {}
    bool Open(const AppOptions&, std::string&) override { return true; }
    bool Pump() override { return true; }
    // The index moves on once per call, and past the end of the list every frame counts as
    // unchanged.
    bool Draw(Scene&) override { return n_ < changes_.size() && changes_[n_++]; }
    bool Capture(Image&) override { return false; }
    void Present() override {}
    double WallSeconds() override { return 0; }

private:
    std::vector<bool> changes_;
    size_t n_ = 0;
};

TEST(AppRunTest, FramesNotDrawnStillStepTheGameAndAreCounted) {
    AppOptions o = Headless(5);
    o.scriptScreenshots = true;  // asks for the picture backend
    AppHooks hooks;
    // The hook supplies the backend in place of a real renderer. Two of its five entries are true,
    // so two frames count as drawn.
    hooks.makeGraphics = [](bool) {
        return std::make_unique<SometimesDrawn>(std::vector<bool>{true, false, false, true, false});
    };
    AppRun run;
    ASSERT_TRUE(run.Start(
        o, [](Scene&) {}, std::move(hooks)));
    while (run.Frame()) {
    }
    EXPECT_EQ(run.frames(), 5);
    EXPECT_EQ(run.framesDrawn(), 2);
    EXPECT_NEAR(Time::Now(), 5.0f / 60, 1e-5f) << "every frame advanced the clock";
    run.Finish();
}
}  // namespace

namespace {

// A picture-taking backend that counts what it is asked to do.
struct CountingBackend : Backend {
    int* draws;
    int* presents;
    CountingBackend(int* d, int* p) : draws(d), presents(p) {}
    bool Open(const AppOptions&, std::string&) override { return true; }
    bool Pump() override { return true; }
    bool Draw(Scene&) override { return ++*draws, true; }
    bool Capture(Image&) override { return false; }
    void Present() override { ++*presents; }
    double WallSeconds() override { return 0; }
};

// Drawing in software is nearly all of a headless run's time: a script's run
// draws only the frames it takes pictures of, and any other run every frame.
TEST(AppRunTest, AHeadlessRunDrawsOnlyTheFramesItIsAskedFor) {
    const struct {
        const char* what;
        bool asks;        // the run has a wantsDraw hook (a script)
        bool screenshot;  // --screenshot: the last frame is captured
        int drawn;
    } cases[] = {
        {"a script's run", true, false, 2},
        {"a run without a script", false, false, 10},
        {"a script's run with --screenshot", true, true, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int draws = 0, presents = 0, frame = 0;
        AppOptions o = Headless(10);
        o.scriptScreenshots = true;
        if (c.screenshot) o.screenshot = "/dev/null";
        AppHooks hooks;
        hooks.makeGraphics = [&](bool) {
            return std::unique_ptr<Backend>(new CountingBackend(&draws, &presents));
        };
        hooks.beforeStep = [&](Backend&, int&) { return ++frame, true; };
        if (c.asks) hooks.wantsDraw = [&] { return frame == 3 || frame == 7; };
        AppRun run;
        ASSERT_TRUE(run.Start(
            o, [](Scene&) {}, hooks));
        while (run.Frame()) {
        }
        run.Finish();
        EXPECT_EQ(draws, c.drawn);
        EXPECT_EQ(run.framesDrawn(), c.drawn);
        EXPECT_EQ(presents, c.drawn);
    }
}

}  // namespace
