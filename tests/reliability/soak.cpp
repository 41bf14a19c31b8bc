// The soak: a long random session of the whole game in this process, under
// the sanitizer build. A generated script plays it through the script player:
// rounds of picking a slime, rubbing it with one and two fingers, holds, taps
// (coins included) and pauses, back to the list, and now and then home and
// back. It checks every frame that the slime holds no point that is not a
// number, that the coins in the scene stay within what the slime lets ride
// and fade (sampled every second), and at the end of each cycle (the same
// screen every time) that the scene's objects stay within a fixed bound and
// the heap in use within a fixed slack of the warm-up's. The sanitizers
// check the rest and stop the run on any report.
//
//   soak --frames 1000000 --seed 3 --report soak.json
//
// Exit status 0 when every check held; the report gives the figures.
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/game_setup.h"
#include "data/global.h"
#include "grid/vector_grid.h"
#include "platform/app.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/ui/script.h"
#include "shell/ui_main.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SLIME_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SLIME_SOAK_ASAN 1
#endif
#ifdef SLIME_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif

namespace {

size_t HeapInUse() {
#ifdef SLIME_SOAK_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

constexpr int kRoundFrames = 1800;  // random play per pick: half a minute
constexpr int kRoundsPerCycle = 4;  // then home and back

// One line of random play inside the slime's part of the screen (no buttons
// there), and how many frames it lasts.
int RandomStep(std::mt19937& rng, std::string& out) {
    auto x = [&] { return std::uniform_int_distribution<int>(100, 980)(rng); };
    auto y = [&] { return std::uniform_int_distribution<int>(450, 1350)(rng); };
    auto secs = [&](double lo, double hi) {
        double s = std::uniform_real_distribution<double>(lo, hi)(rng);
        return std::round(s * 60) / 60;
    };
    char line[96];
    double s = 0;
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
        case 0:
        case 1:
        case 2:
        case 3:
            s = secs(0.1, 1.6);
            std::snprintf(line, sizeof line, "drag %d %d %d %d %.4f\n", x(), y(), x(), y(), s);
            break;
        case 4:
        case 5:
            s = secs(0.1, 1.2);
            std::snprintf(line, sizeof line, "drag %d %d %d %d %.4f 2\n", x(), y(), x(), y(), s);
            break;
        case 6:
            s = secs(0.1, 1.0);
            std::snprintf(line, sizeof line, "hold %d %d %.4f\n", x(), y(), s);
            break;
        case 7:
        case 8:
            std::snprintf(line, sizeof line, "tap %d %d\n", x(), y());
            s = 2.0 / 60;
            break;
        default:
            s = secs(0, 0.5);
            std::snprintf(line, sizeof line, "wait %.4f\n", s);
            break;
    }
    out += line;
    return int(std::lround(s * 60)) + 1;
}

// The whole session: cycles of four rounds and a trip home, until about
// `frames` frames have been scripted.
std::string Script(int frames, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string s = "wait 1.5\ntap SlimeBtn\nwait 1\n";
    int at = 150;
    // Scripted past the end: the run stops at `frames`, not the script.
    while (at < frames + 2 * kRoundFrames) {
        for (int round = 0; round < kRoundsPerCycle; ++round) {
            s += round % 2 ? "tap Cell 2\nwait 0.8\n" : "tap Cell 1\nwait 0.8\n";
            at += 50;
            for (int played = 0; played < kRoundFrames;) played += RandomStep(rng, s);
            at += kRoundFrames;
            s += "wait 0.5\ntap BackBtn\nwait 0.8\n";
            at += 80;
        }
        s += "tap HomeBtn\nwait 1.5\ntap SlimeBtn\nwait 1\n";
        at += 155;
    }
    return s;
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

long PeakRssKiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 20000;
    uint32_t seed = 1;
    size_t slack = 256 * 1024;  // bytes the heap may differ by between two visits home
    std::string report;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string a = argv[i];
        if (a == "--frames") {
            frames = std::atoi(argv[i + 1]);
        } else if (a == "--seed") {
            seed = uint32_t(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (a == "--slack-kib") {
            slack = size_t(std::atol(argv[i + 1])) * 1024;
        } else if (a == "--report") {
            report = argv[i + 1];
        } else {
            std::fprintf(stderr, "soak: unknown option %s\n", a.c_str());
            return 2;
        }
    }

    Prefs::Use(std::make_unique<MemorySettings>());
    Log::SetEcho(false);                                   // the game's own lines, every touch
    Resources::SetRoot("/nonexistent/slime-soak-assets");  // everything from the generator
    PrepareGame(false);

    ui::ScriptPlayer script;
    std::string err;
    if (!script.Parse(Script(frames, seed), err)) {
        std::fprintf(stderr, "soak: the generated script does not read: %s\n", err.c_str());
        return 2;
    }
    AppOptions opt;
    opt.headless = true;
    opt.noAudio = true;
    opt.memorySettings = true;
    opt.seed = seed;
    opt.seedGiven = true;
    opt.frames = frames;

    int frame = 0, homeFrames = 0, nonFiniteFrames = 0, firstNonFinite = -1;
    int mostCoins = 0, mostCoinsFrame = 0, riderRoom = 0;
    float deepest = 0;
    std::vector<std::pair<int, size_t>> visits;     // frame and heap in use, settled at home
    std::vector<std::pair<int, int>> visitObjects;  // objects in the scene and coins, then
    AppHooks hooks;
    script.Install(hooks);
    hooks.afterDraw = [&, draw = hooks.afterDraw](Backend& b) {
        if (draw) draw(b);
        ++frame;
        Scene* scene = Scene::Current();
        if (!scene) return;
        if (VectorGrid* grid = scene->FindComponent<VectorGrid>()) {
            bool bad = false;
            for (const Vec3& v : grid->Vertices()) {
                bad |= !Finite(v);
                if (Finite(v)) deepest = std::max(deepest, std::fabs(v.z));
            }
            if (bad && firstNonFinite < 0) firstNonFinite = frame;
            nonFiniteFrames += bad;
        }
        // A second into each visit home, the same screen with nothing moving.
        UIMain* main = scene->FindComponent<UIMain>(true);
        homeFrames = main && main->m_state == UI_STATE::SPLASH ? homeFrames + 1 : 0;
        if (homeFrames != 60 && frame % 60 != 0) return;
        int objects = 0, coins = 0;
        std::vector<SceneObject*> todo(scene->roots().begin(), scene->roots().end());
        while (!todo.empty()) {
            SceneObject* o = todo.back();
            todo.pop_back();
            ++objects;
            coins += o->name() == "coin";
            for (SceneObject* c : o->children()) todo.push_back(c);
        }
        if (coins > mostCoins) mostCoins = coins, mostCoinsFrame = frame;
        if (VectorGrid* grid = scene->FindComponent<VectorGrid>())
            riderRoom = grid->PointsWidth() * grid->PointsHeight();
        if (homeFrames == 60) {
            visits.push_back({frame, HeapInUse()});
            visitObjects.push_back({objects, coins});
        }
    };

    AppRun run;
    if (!run.Start(opt, BuildGameScene, hooks)) return run.exitCode();
    while (run.Frame()) {
    }
    const int code = run.Finish();

    // The first visit home is still the warm-up (the second pick's textures,
    // the list built anew); from the second on the heap stays within the
    // slack of where it was, and the scene's objects within what its riders
    // can number: a decoration on each point of the slime in each of the two
    // decoration sets, and the coins.
    const int coinRoom = 5 + VectorGrid::kMaxLeftCoins + 1;  // riding, earlier groups, one flying
    const bool coinsBounded = mostCoins <= coinRoom;
    size_t base = 0, highest = 0, grew = 0;
    int firstObjects = 0, mostObjects = 0;
    bool objectsBounded = true;
    for (size_t i = 1; i < visits.size(); ++i) {
        if (i == 1) base = visits[i].second, firstObjects = visitObjects[i].first;
        highest = std::max(highest, visits[i].second);
        mostObjects = std::max(mostObjects, visitObjects[i].first);
        objectsBounded &= visitObjects[i].first <= firstObjects + 2 * riderRoom + coinRoom;
        if (visits[i].second > base) grew = std::max(grew, visits[i].second - base);
    }
    const bool flat = visits.size() < 3 || (grew <= slack && objectsBounded);
    const bool ok = code == 0 && nonFiniteFrames == 0 && flat && coinsBounded && frame == frames;

    Json j = {{"frames", frame},
              {"seed", seed},
              {"exitCode", code},
              {"scriptError", script.error()},
              {"nonFiniteFrames", nonFiniteFrames},
              {"firstNonFiniteFrame", firstNonFinite},
              {"maxDepth", deepest},
              {"coins", Prefs::GetInt("coin")},
              {"visitsHome", visits.size()},
              {"heapAtSecondVisitBytes", base},
              {"heapHighestBytes", highest},
              {"heapGrowthBytes", grew},
              {"heapSlackBytes", slack},
              {"objectsAtSecondVisit", firstObjects},
              {"objectsMostAtAVisit", mostObjects},
              {"objectsBound", firstObjects + 2 * riderRoom + coinRoom},
              {"coinsMost", mostCoins},
              {"coinsMostFrame", mostCoinsFrame},
              {"coinsBound", coinRoom},
              {"savedSlimes", Global::m_slimeData.m_slimeList.size()},
              {"logLines", Log::Lines().size()},
              {"visitsFrameHeapKiBObjectsCoins",
               [&] {
                   Json v = Json::array();
                   for (size_t i = 0; i < visits.size(); ++i)
                       v.push_back({visits[i].first, visits[i].second / 1024, visitObjects[i].first,
                                    visitObjects[i].second});
                   return v;
               }()},
              {"peakRssKiB", PeakRssKiB()},
              {"ok", ok}};
    std::printf("%s\n", j.dump(1).c_str());
    if (!report.empty()) std::ofstream(report) << j.dump(1) << "\n";
    if (!ok) {
        std::fprintf(stderr, "soak: FAILED%s%s%s%s%s\n", code ? " (the run stopped)" : "",
                     nonFiniteFrames ? " (a point that is not a number)" : "",
                     flat ? "" : " (the heap or the scene's objects grew between visits home)",
                     coinsBounded ? "" : " (more coins in the scene than can ride and fade)",
                     frame != frames ? " (fewer frames than asked)" : "");
        for (const std::string& l : Log::Lines()) std::fprintf(stderr, "  %s\n", l.c_str());
    }
    return ok ? 0 : 1;
}
