// A whole session in the game's own scene, in this process: home, the list,
// a pick, rubbing until decorations and coins pop up, a coin picked up, back
// home. Once every kind of frame has been seen (the first round), the second
// round's frames allocate nothing except where the player makes something
// happen: a finger going down or up (taps spawn lists and decorations, start
// fades) and a picked coin landing (the balance is saved at once).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/game_scene.h"
#include "app/game_setup.h"
#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "platform/ui/script.h"

namespace {

constexpr const char* kRound = R"(
wait 1.5
tap SlimeBtn
wait 1
tap Cell 1
wait 1
drag 300 1300 800 900 2 2
wait 0.5
drag 800 900 300 1300 2 2
wait 0.5
drag 300 1300 800 900 2 2
wait 0.5
drag 800 900 300 1300 2 2
wait 0.5
tap coin
wait 1.5
drag 300 1300 800 900 2 2
wait 1
tap BackBtn
wait 1
tap HomeBtn
wait 1.5
)";

struct FrameRecord {
    long allocations = 0;
    bool event = false;  // a finger went down or up, or the balance changed
};

TEST(SessionAllocTest, SteadyFramesOfAWholeSessionAllocateNothing) {
    Prefs::Use(std::make_unique<MemorySettings>());
    Log::SetEcho(false);
    Resources::SetRoot(SLIME_ASSETS_DIR);
    PrepareGame(false);

    ui::ScriptPlayer script;
    std::string err;
    ASSERT_TRUE(script.Parse(std::string(kRound) + kRound, err)) << err;
    AppOptions opt;
    opt.headless = true;
    opt.noAudio = true;
    opt.memorySettings = true;
    opt.seed = 7;
    opt.seedGiven = true;

    std::vector<FrameRecord> frames;
    frames.reserve(4096);
    long before = 0;
    int coins = 0;
    AppHooks hooks;
    script.Install(hooks);
    // Chained after the script, so this frame's taps are already queued.
    auto scriptStep = hooks.beforeStep;
    hooks.beforeStep = [&](Backend& b, int& code) {
        bool go = scriptStep(b, code);
        frames.push_back({});
        before = alloc_counter::Count();
        return go;
    };
    hooks.afterDraw = [&, draw = hooks.afterDraw](Backend& b) {
        if (draw) draw(b);
        FrameRecord& f = frames.back();
        f.allocations = alloc_counter::Count() - before;
        for (const Input::Event& e : Input::FrameEvents())
            f.event |= e.kind != Input::EventKind::Move;
        const int now = Prefs::GetInt("coin");
        f.event |= now != coins;
        coins = now;
    };

    AppRun run;
    alloc_counter::Start();
    ASSERT_TRUE(run.Start(opt, BuildGameScene, hooks));
    while (run.Frame()) {
    }
    alloc_counter::Stop();
    EXPECT_EQ(run.Finish(), 0) << script.error();

    // Both rounds play the same, so the second starts halfway.
    const size_t half = frames.size() / 2;
    long steady = 0, steadyFrames = 0;
    std::string where;
    for (size_t i = half; i < frames.size(); ++i) {
        if (frames[i].event) continue;
        ++steadyFrames;
        steady += frames[i].allocations;
        if (frames[i].allocations && where.size() < 200)
            where += " frame " + std::to_string(i) + ": " + std::to_string(frames[i].allocations);
    }
    EXPECT_GT(steadyFrames, 1000) << "the session ran";
    EXPECT_GT(Prefs::GetInt("coin"), 0) << "a coin was picked up";
    EXPECT_EQ(steady, 0) << "allocations in steady frames:" << where;
}

}  // namespace
