// Whole frames of the game as the player meets them: the game's own scene
// (slime_app's BuildGameScene after PrepareGame), stepped by the same loop
// the entry points use, at a phone's 1080 x 1920 and a fixed 1/60 s.
//
//   BM_Home            the home screen after its reveal (the Level button pulses)
//   BM_List/slimes:N   the slime list open with N saved slimes, nobody touching
//   BM_Rub             a picked slime rubbed by two fingers
//   BM_Rest            the same slime untouched until it has settled
//   BM_RubAfter/minutes:M   rubbing after M minutes of free play that earned
//                      coin groups and picked none (coins: how many the scene holds)
//
// Each runs twice: without a renderer (input, simulation, UI; what every
// platform pays) and, with "/gl", through the GL renderer on an offscreen
// context (SDL's offscreen driver on Mesa here, so the GL part is a software
// driver's CPU cost, not a phone GPU's). Time is wall time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "data/global.h"
#include "platform/app.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/ui/script.h"

namespace {

class Game {
public:
    explicit Game(bool gl) {
        Log::SetEcho(false);
        Prefs::Use(std::make_unique<MemorySettings>());
        Resources::SetRoot(SLIME_ASSETS_DIR);
        PrepareGame(false);
        AppOptions opt;
        opt.headless = true;
        opt.width = 1080;
        opt.height = 1920;
        opt.screenGiven = true;
        opt.memorySettings = true;
        opt.scriptScreenshots = gl;  // asks the loop for a picture: the GL backend
        AppHooks hooks;
        if (gl) hooks.makeGraphics = MakeSdlGlBackend;
        ok = run.Start(opt, BuildGameScene, std::move(hooks));
        drawing = gl && ok && dynamic_cast<SdlGlBackend*>(run.backend()) != nullptr;
        Frames(90);  // the home screen's reveal
    }
    ~Game() {
        run.Finish();
        Input::Reset();
        Prefs::Use(nullptr);
    }

    void Frame() { run.Frame(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) run.Frame();
    }
    bool Tap(const char* name, int n = 1) {
        Vec2 p;
        std::string why;
        if (!ui::ScriptPlayer::FindTapPoint(name, n, p, why)) {
            LogLine("bench", std::string("no ") + name + " to tap: " + why);
            return false;
        }
        Input::Queue(Input::EventKind::Down, 0, p);
        Frame();
        Input::Queue(Input::EventKind::Up, 0, p);
        Frame();
        return true;
    }
    // The list as saved: n records, the first-run catalogue over and over.
    static void SaveSlimes(int n) {
        std::vector<SlimeInfo> first = Global::FirstRunCatalogue();
        auto& list = Global::m_slimeData.m_slimeList;
        list.clear();
        for (int i = 0; i < n; ++i) list.push_back(first[size_t(i) % first.size()]);
    }
    bool OpenList(int slimes) {
        SaveSlimes(slimes);
        if (!Tap("SlimeBtn")) return false;
        Frames(60);  // the fade
        return true;
    }
    bool PickSlime() {
        if (!OpenList(23) || !Tap("Cell", 1)) return false;
        Frames(60);
        return true;
    }
    // Two fingers over the middle of the slime, there and back.
    void Rub(int frame, bool first) {
        float t = 0.5f + 0.5f * std::sin(float(frame) * 0.07f);
        const Vec2 a[2] = {{380, 1100}, {700, 760}}, b[2] = {{520, 860}, {560, 1020}};
        for (int k = 0; k < 2; ++k) {
            Vec2 p{a[k].x + (b[k].x - a[k].x) * t, a[k].y + (b[k].y - a[k].y) * t};
            Input::Queue(first ? Input::EventKind::Down : Input::EventKind::Move, k, p);
        }
    }

    // Two fingers along the bottom of the slime, below where coins land, so
    // none is picked: there and back.
    void RubLow(int frame, bool first) {
        float t = 0.5f + 0.5f * std::sin(float(frame) * 0.05f);
        for (int k = 0; k < 2; ++k) {
            Vec2 p{320 + 440 * t, 480 - 110 * float(k) - 60 * t};
            Input::Queue(first ? Input::EventKind::Down : Input::EventKind::Move, k, p);
        }
    }
    void LiftLow() {
        for (int k = 0; k < 2; ++k) Input::Queue(Input::EventKind::Up, k, {540, 400});
    }
    // Free play as a player rubs it: 1.8 s rubs, each earning a drop, 0.4 s apart.
    void PlayLow(int minutes) {
        for (int f = 0; f < minutes * 3600; f += 132) {
            for (int i = 0; i < 108; ++i) {
                RubLow(i, i == 0);
                Frame();
            }
            LiftLow();
            Frames(24);
        }
    }
    int CoinsInScene() {
        int n = 0;
        if (Scene* scene = Scene::Current())
            for (SceneObject* root : scene->roots())
                if (root->name() == "Coins") n += root->childCount();
        return n;
    }

    AppRun run;
    bool ok = false;
    bool drawing = false;
};

// The share of the measured frames the renderer drew (the others looked like
// the frame before and cost no GL work).
void CountDrawn(benchmark::State& state, Game& g, int drawnBefore, int framesBefore) {
    int frames = g.run.frames() - framesBefore;
    if (frames > 0 && state.range(0))
        state.counters["drawn"] = double(g.run.framesDrawn() - drawnBefore) / double(frames);
}

bool Ready(benchmark::State& state, Game& g) {
    if (!g.ok) state.SkipWithError("the game did not start");
    if (state.range(0) && !g.drawing) state.SkipWithError("no GL context here");
    return g.ok && (!state.range(0) || g.drawing);
}

void BM_Home(benchmark::State& state) {
    Game g(state.range(0) != 0);
    if (!Ready(state, g)) return;
    int drawn = g.run.framesDrawn(), frames = g.run.frames();
    for (auto _ : state) g.Frame();
    CountDrawn(state, g, drawn, frames);
}

void BM_List(benchmark::State& state) {
    Game g(state.range(0) != 0);
    if (!Ready(state, g)) return;
    if (!g.OpenList(int(state.range(1)))) return state.SkipWithError("the list did not open");
    int drawn = g.run.framesDrawn(), frames = g.run.frames();
    for (auto _ : state) g.Frame();
    CountDrawn(state, g, drawn, frames);
}

void BM_Rub(benchmark::State& state) {
    Game g(state.range(0) != 0);
    if (!Ready(state, g)) return;
    if (!g.PickSlime()) return state.SkipWithError("no slime to pick");
    int frame = 0;
    g.Rub(frame++, true);
    g.Frames(30);
    int drawn = g.run.framesDrawn(), frames = g.run.frames();
    for (auto _ : state) {
        g.Rub(frame++, false);
        g.Frame();
    }
    CountDrawn(state, g, drawn, frames);
}

void BM_Rest(benchmark::State& state) {
    Game g(state.range(0) != 0);
    if (!Ready(state, g)) return;
    if (!g.PickSlime()) return state.SkipWithError("no slime to pick");
    g.Frames(600);  // ten seconds: the sheet settles
    int drawn = g.run.framesDrawn(), frames = g.run.frames();
    for (auto _ : state) g.Frame();
    CountDrawn(state, g, drawn, frames);
}

void BM_RubAfter(benchmark::State& state) {
    Game g(state.range(0) != 0);
    if (!Ready(state, g)) return;
    if (!g.PickSlime()) return state.SkipWithError("no slime to pick");
    g.PlayLow(int(state.range(1)));
    state.counters["coins"] = g.CoinsInScene();
    int frame = 0;
    g.RubLow(frame++, true);
    g.Frames(30);
    int drawn = g.run.framesDrawn(), frames = g.run.frames();
    for (auto _ : state) {
        g.RubLow(frame++, false);
        g.Frame();
    }
    CountDrawn(state, g, drawn, frames);
}

double Min(const std::vector<double>& v) {
    double m = v.empty() ? 0.0 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}

#define FRAME_BENCH(b) \
    BENCHMARK(b)->Unit(benchmark::kMillisecond)->UseRealTime()->ComputeStatistics("min", Min)
FRAME_BENCH(BM_Home)->ArgName("gl")->Arg(0)->Arg(1);
FRAME_BENCH(BM_List)->ArgNames({"gl", "slimes"})->ArgsProduct({{0, 1}, {23, 2000, 5000}});
FRAME_BENCH(BM_Rub)->ArgName("gl")->Arg(0)->Arg(1);
FRAME_BENCH(BM_Rest)->ArgName("gl")->Arg(0)->Arg(1);
FRAME_BENCH(BM_RubAfter)->ArgNames({"gl", "minutes"})->ArgsProduct({{0}, {0, 1, 5, 30}});

}  // namespace

int main(int argc, char** argv) {
    // A real GL context without a display; a variable set by the caller wins.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
