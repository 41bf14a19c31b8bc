// Plays the game as a person would, through the runner's script, and reads
// the outcome from its dumps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"
#include "session_fixture.h"

namespace {
// The list is up a second after Play; cells are picked by their place.
constexpr const char* kToList = "wait 1.2\ntap SlimeBtn\nwait 1\n";

TEST_F(Session, FirstRunShowsLevelOneAndNoCoinsAndStoresTheLevel) {
    // No tap at all: the level has to be stored by the start itself.
    ASSERT_EQ(Play("wait 1.5\ndump @/home.json\n"), 0);
    Json d = Dump("home");
    EXPECT_EQ(Label(d, "Home/LevelCard/LevelNo"), "Level 1");
    EXPECT_EQ(Label(d, "Home/CoinPill/CoinText"), "0");
    EXPECT_EQ(d["settings"]["Level"], 1);
    EXPECT_EQ(d["game"]["state"], "SPLASH");
    ASSERT_TRUE(Object(d, "Home/SlimeBtn")) << "the Play button has popped in";
}

TEST_F(Session, PickingASlimeEnlargesItsCellAndDressesTheSlime) {
    // The third cell lies past the list's right edge: swipe the list, then tap it.
    const std::string swipe = std::string(kToList) + "drag 900 1520 500 1520 0.4\nwait 1.5\n";
    // The first run only finds where the third cell comes to rest. The second repeats the same
    // swipe and taps that spot, so it relies on both runs scrolling alike.
    ASSERT_EQ(Play(swipe + "dump @/list.json\n"), 0);
    Json list = Dump("list");
    EXPECT_EQ(list["game"]["state"], "SIMULATOR");
    EXPECT_EQ(list["settings"]["splash"], 1);
    EXPECT_EQ(list["game"]["cellScales"].size(), 23u);
    std::vector<Json> cells;
    // Keeps the objects whose path ends in "/Cell", in dump order, so cells[2] is taken for the
    // third cell. The length test has to come first: for a shorter path size() - 5 would wrap
    // around and substr would throw.
    for (const Json& o : list["objects"])
        if (o["path"].get<std::string>().size() >= 5 &&
            o["path"].get<std::string>().substr(o["path"].get<std::string>().size() - 5) == "/Cell")
            cells.push_back(o);
    ASSERT_GE(cells.size(), 3u);
    const Json& r = cells[2]["rect"];
    // The middle of the part that shows, with the right edge cut at 1000. A cell from 800 to 1100
    // is cut to 800..1000 and tapped at 900; its true middle, 950, would lie nearer the edge.
    float x = (r[0].get<float>() + std::min(r[0].get<float>() + r[2].get<float>(), 1000.0f)) / 2;
    float y = r[1].get<float>() + r[3].get<float>() / 2;
    // Past 1000 the formula above would miss the cell: a left edge at 1040 gives 1020.
    ASSERT_LT(r[0].get<float>(), 1000.0f) << "some of the third cell shows";
    ASSERT_EQ(Play(swipe + "tap " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
                   "\nwait 0.6\ndump @/picked.json\n"),
              0);
    Json d = Dump("picked");
    // Picks count from 0, while the script's "tap Cell 1" counts from 1; the third cell is 2 here.
    EXPECT_EQ(d["game"]["picked"], 2);
    EXPECT_EQ(d["game"]["grid"]["texture"], "Textures/2");
    EXPECT_EQ(d["game"]["grid"]["material"], "food");
    const Json& scales = d["game"]["cellScales"];
    for (size_t i = 0; i < scales.size(); ++i)
        EXPECT_FLOAT_EQ(scales[i].get<float>(), i == 2 ? 1.2f : 1.0f) << i;
    EXPECT_EQ(Object(d, "SlimeMenu/ListCard"), nullptr) << "the list made way for the slime";
}

TEST_F(Session, RubbingEarnsADecorationThenCoinsThenADecoration) {
    std::string rub = "drag 300 700 800 1300 1.6\nwait 0.3\n";
    // Four equal rubs with a dump after each. What one rub earns appears only with the next touch,
    // so each dump shows the drop of the rub before it: none, decorations, coins, decorations.
    ASSERT_EQ(Play(std::string(kToList) + "tap Cell 2\nwait 0.8\n" + rub + "dump @/r1.json\n" +
                   rub + "dump @/r2.json\n" + rub + "dump @/r3.json\n" + rub + "dump @/r4.json\n"),
              0);
    Json r1 = Dump("r1"), r2 = Dump("r2"), r3 = Dump("r3"), r4 = Dump("r4");
    EXPECT_EQ(r1["game"]["randomEffects"], 0) << "the first tick's drop comes with the next touch";
    EXPECT_GT(r2["game"]["randomEffects"].get<int>(), 0) << "a decoration drop";
    EXPECT_EQ(r2["game"]["coins"], 0);
    EXPECT_GT(r3["game"]["coins"].get<int>(), 0) << "then a coin group";
    // An equal count shows two things: the coin touch added no decorations, and none of the
    // earlier ones went away in the meantime.
    EXPECT_EQ(r3["game"]["randomEffects"], r2["game"]["randomEffects"]);
    // Measured against r3 rather than 0, since the decorations of the second rub are still
    // counted.
    EXPECT_GT(r4["game"]["randomEffects"].get<int>(), r3["game"]["randomEffects"].get<int>())
        << "then decorations again";
}

TEST_F(Session, CoinsArePickedUpOneAtATime) {
    std::string rub = "drag 300 700 800 1300 1.6\nwait 0.3\n";
    // Two rubs earn a decoration and then a coin group, which lands with the third touch.
    ASSERT_EQ(Play(std::string(kToList) + "tap Cell 2\nwait 0.8\n" + rub + rub +
                   "tap 200 1640\nwait 0.2\ndump @/coins.json\n" +
                   "tap coin 1\ntap coin 2\nwait 0.4\ndump @/flying.json\nwait 0.5\ndump "
                   "@/one.json\ntap coin 1\nwait 0.9\ndump @/two.json\n"),
              0)
        << std::ifstream(dir / "log.txt").rdbuf();
    Json coins = Dump("coins");
    ASSERT_GE(coins["game"]["coins"].get<int>(), 2) << "seed 7 drops at least two coins";
    Json flying = Dump("flying"), one = Dump("one"), two = Dump("two");
    // The key itself has to be absent, not just 0: the balance is first written when a coin lands.
    // That happens between the flying dump, 0.4 s after the taps, and the next, 0.5 s later.
    EXPECT_FALSE(flying["settings"].contains("coin")) << "nothing is counted before the coin lands";
    EXPECT_EQ(one["settings"]["coin"], 1) << "the second tap came while the first coin flew";
    EXPECT_EQ(Label(one, "Simulator/CoinPill/CoinText"), "1");
    // Down by one, not two: the second coin was left lying when its tap was ignored, and can still
    // be picked up afterwards.
    EXPECT_EQ(one["game"]["coins"].get<int>(), coins["game"]["coins"].get<int>() - 1);
    EXPECT_EQ(two["settings"]["coin"], 2);
    EXPECT_EQ(Label(two, "Simulator/CoinPill/CoinText"), "2");
}

TEST_F(Session, APressThatStartsOnAButtonDoesNotPushTheSlime) {
    // Both drags cross the slime. The second starts on it and serves as the control: without it, a
    // depth of 0 after the first could just mean that drags never push.
    ASSERT_EQ(Play(std::string(kToList) + "tap Cell 2\nwait 0.8\n" +
                   // From the mute toggle (top right) down across the slime.
                   "drag 960 130 500 900 1\ndump @/fromButton.json\ndrag 300 700 800 1300 1\ndump "
                   "@/onSlime.json\n"),
              0);
    Json a = Dump("fromButton"), b = Dump("onSlime");
    EXPECT_EQ(a["game"]["grid"]["maxDepth"], 0.0f);
    EXPECT_EQ(a["game"]["slimeSound"]["muted"], false)
        << "a drag that leaves the toggle does not flip it";
    EXPECT_GT(b["game"]["grid"]["maxDepth"].get<float>(), 0.1f);
}

TEST_F(Session, BackLeadsHomeAndTheListIsBuiltAgainOnTheNextVisit) {
    ASSERT_EQ(Play(std::string(kToList) +
                   "tap Cell 2\nwait 0.8\ntap BackBtn\nwait 0.8\ntap HomeBtn\nwait 1.2\n"
                   "dump @/home.json\ntap SlimeBtn\nwait 1\ndump @/again.json\n"),
              0);
    Json home = Dump("home"), again = Dump("again");
    EXPECT_EQ(home["game"]["state"], "SPLASH");
    // Going home empties the list, so the 23 cells of the next visit have to be built anew, and
    // the mark on the picked one set again.
    EXPECT_EQ(home["game"]["cellScales"].size(), 0u) << "the cells are gone";
    EXPECT_EQ(again["game"]["cellScales"].size(), 23u);
    // The slime picked is still the one on show: its cell stays marked.
    const Json& scales = again["game"]["cellScales"];
    // "tap Cell 2" is index 1 here.
    for (size_t i = 0; i < scales.size(); ++i)
        EXPECT_FLOAT_EQ(scales[i].get<float>(), i == 1 ? 1.2f : 1.0f) << i;
    EXPECT_EQ(again["game"]["playing"], 1);
}

TEST_F(Session, MuteMakesTouchingSilent) {
    ASSERT_EQ(
        Play(std::string(kToList) +
             "tap Cell 2\nwait 0.8\n"
             "drag 300 700 800 1300 0.5 1\nwait 0.3\ndump @/loud.json\ntap MuteToggle\nwait 0.2\n"
             "drag 300 700 800 1300 0.5 1\ndump @/quiet.json\n"),
        0);
    // A release fades the sound out and pauses it, so what it played shows
    // in its position.
    Json loud = Dump("loud"), quiet = Dump("quiet");
    // Makes sure the sound really ran before the mute. Otherwise the equal positions below could
    // be 0 and 0, and prove nothing.
    EXPECT_GT(loud["game"]["slimeSound"]["time"].get<float>(), 0.3f);
    EXPECT_EQ(quiet["game"]["slimeSound"]["muted"], true);
    EXPECT_EQ(quiet["game"]["slimeSound"]["playing"], false);
    EXPECT_FLOAT_EQ(quiet["game"]["slimeSound"]["time"].get<float>(),
                    loud["game"]["slimeSound"]["time"].get<float>())
        << "the muted touch did not play on";
}

TEST_F(Session, CoinsSurviveARestart) {
    std::string rub = "drag 300 700 800 1300 1.6\nwait 0.3\n";
    // Two rubs earn the coins, the tap at 200 1640 lets them drop, and the wait of 1 s lets the
    // picked coin land. Ending the run sooner would leave nothing saved to find.
    ASSERT_EQ(Play(std::string(kToList) + "tap Cell 2\nwait 0.8\n" + rub + rub +
                   "tap 200 1640\nwait 0.2\ntap coin 1\nwait 1\n"),
              0);
    // A new run in the same test: it starts from the settings the first one stored, and touches
    // nothing before the dump.
    ASSERT_EQ(Play("wait 1.5\ndump @/home.json\n"), 0);
    Json d = Dump("home");
    EXPECT_EQ(d["settings"]["coin"], 1);
    EXPECT_EQ(Label(d, "Home/CoinPill/CoinText"), "1");
    EXPECT_EQ(d["settings"]["rateCount"], 2);
}

// One scripted session moves the slime's points to the same bits every time,
// and to the bits it always has (the browser's replay test plays it too).
TEST_F(Session, OneScriptAlwaysMovesTheSlimeToTheSameBits) {
    // The script file carries its own expected result, in a line starting with the mark below.
    std::ifstream in(std::string(SLIME_TESTS_DIR) + "/common/one_session.script");
    std::stringstream text;
    text << in.rdbuf();
    const std::string script = text.str();
    const std::string mark = "# pointsHash ";
    const size_t at = script.find(mark);
    ASSERT_NE(at, std::string::npos);
    // The hash is the 16 characters right after the mark. The check above has to come first, as
    // npos plus the mark's length would point at an unrelated place.
    const std::string expected = script.substr(at + mark.size(), 16);
    ASSERT_EQ(Play(script), 0);
    // Copied into a string before the second run, which writes the same dump again.
    const std::string first = Dump("played")["game"]["grid"]["pointsHash"];
    ASSERT_EQ(Play(script), 0);
    // The two checks tell different failures apart. Runs that disagree mean the movement is not
    // repeatable; runs that agree but miss the expected hash mean the movement itself has changed.
    EXPECT_EQ(Dump("played")["game"]["grid"]["pointsHash"], first) << "two runs agree";
    EXPECT_EQ(first, expected);
}

TEST_F(Session, ABadScriptLineStopsTheRunWithStatusTwo) {
    // The line can be read, but its target is not on the screen. The next case uses a command the
    // script does not know; both end with status 2.
    EXPECT_EQ(Play("wait 0.1\ntap NoSuchThing\n"), 2);
    EXPECT_EQ(Play("jump 3\n"), 2);
}
}  // namespace
