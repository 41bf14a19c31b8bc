// A level played as a person would, through the runner's script: taps on the
// named buttons and drags inside the paint circle in the screen's middle. The
// seed is fixed, so a second run with the same start meets the same target.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/json.h"
#include "session_fixture.h"

namespace {

// Home, then the level button; the intro has typed its question and shows Go.
constexpr const char* kToIntro = "wait 1.5\ntap LevelBtn\nwait 3.2\n";
// Six seconds of rubbing around the middle of a 1080 x 1920 screen, well
// inside the paint circle: more than either step needs.
constexpr const char* kRub =
    "drag 340 760 740 1160 2\ndrag 740 760 340 1160 2\ndrag 300 960 780 960 2\nwait 0.3\n";

class LevelSession : public Session {
protected:
    // The target this seed draws, read from the intro's dump.
    void ReadTarget() {
        ASSERT_EQ(Play(std::string(kToIntro) + "dump @/intro.json\n"), 0);
        const Json q = Dump("intro")["game"]["level"]["question"];
        ASSERT_EQ(q.size(), 2u);
        color = q[0].get<int>();
        effect = q[1].get<int>();
    }
    // Go, the colour and decoration (by index) each rubbed in, Next after
    // each, and the whole result sequence.
    static std::string Make(int c, int e) {
        return std::string("dump @/go.json\ntap GoBtn\nwait 0.8\ndump @/colors.json\n") +
               "tap ColorBtn " + std::to_string(c + 1) + "\nwait 0.3\n" + kRub +
               "dump @/colored.json\ntap NextBtn\nwait 0.3\ndump @/decorations.json\n" +
               "tap EffectBtn " + std::to_string(e + 1) + "\nwait 0.3\n" + kRub +
               "dump @/decorated.json\ntap NextBtn\nwait 0.1\ndump @/judged.json\nwait 2.7\n" +
               "dump @/result.json\n";
    }
    static const Json& Level(const Json& dump) { return dump["game"]["level"]; }
    int color = -1, effect = -1;
};

TEST_F(LevelSession, TheRightSlimeRaisesTheLevelByOneAndLeadsIntoFreePlay) {
    ReadTarget();
    ASSERT_GE(color, 0);
    ASSERT_EQ(Play(std::string(kToIntro) + Make(color, effect) +
                   "wait 0.6\ndump @/reward.json\ntap ClaimBtn\nwait 1.8\ndump @/claimed.json\n"
                   "tap ContinueBtn\nwait 0.4\ndump @/free.json\n"
                   "tap LevelBackBtn\nwait 1.5\ndump @/home.json\n"),
              0);
    const Json go = Dump("go");
    EXPECT_EQ(Level(go)["phase"], "intro");
    EXPECT_EQ(Label(go, "Level/Intro/Card/Question"), "Let's make this slime!");
    EXPECT_EQ(Label(go, "Level/Intro/LevelCard/LevelNo"), "Level 1");
    const Json colors = Dump("colors");
    EXPECT_EQ(colors["game"]["state"], "CREATE");
    EXPECT_EQ(Label(colors, "Making/Top/TitleCard/Heading"), "Choose Color");
    const Json colored = Dump("colored");
    EXPECT_EQ(Level(colored)["colorRubbed"], 250) << "the colour bar filled";
    EXPECT_EQ(Level(colored)["colorSelect"], false);
    EXPECT_TRUE(Object(colored, "Making/Top/NextBtn"));
    EXPECT_EQ(Label(Dump("decorations"), "Making/Top/TitleCard/Heading"), "Choose Decoration");
    const Json decorated = Dump("decorated");
    EXPECT_EQ(Level(decorated)["effectRubbed"], 230);
    EXPECT_EQ(Level(decorated)["effectSelect"], false);
    EXPECT_GT(Level(decorated)["revealed"].get<int>(), 10) << "the decorations came to light";

    EXPECT_EQ(Level(Dump("judged"))["lastSound"], "win");
    const Json result = Dump("result");
    EXPECT_EQ(result["game"]["state"], "DIALOG");
    EXPECT_EQ(Level(result)["phase"], "result");
    EXPECT_EQ(Level(result)["answer"], Level(result)["question"]);
    EXPECT_EQ(result["settings"]["Level"], 2) << "raised by exactly one";
    EXPECT_TRUE(Object(result, "ResultDialog/Card/ContinueBtn"));
    EXPECT_FALSE(Object(result, "ResultDialog/Card/RetryBtn"));
    EXPECT_EQ(Object(result, "Card/ColorAns/Mark")->value("sprite", ""), "right");
    EXPECT_EQ(Object(result, "Card/EffectAns/Mark")->value("sprite", ""), "right");

    // The win pays 10 plus the level reached, stored with the level.
    EXPECT_EQ(result["settings"].value("coin", 0), 12) << "level 2 reached: 10 + 2";
    const Json reward = Dump("reward");
    EXPECT_EQ(Label(reward, "RewardPopup/Card/Title"), "Level complete!");
    EXPECT_EQ(Label(reward, "RewardPopup/Card/GiftAmount"), "+12 coins");
    const Json claimed = Dump("claimed");
    EXPECT_EQ(claimed["settings"].value("coin", 0), 12) << "the claim adds nothing more";
    EXPECT_FALSE(Object(claimed, "RewardPopup/Card")) << "the popup closed";

    const Json free = Dump("free");
    EXPECT_EQ(free["game"]["state"], "SIMULATOR");
    EXPECT_EQ(Level(free)["phase"], "free");
    EXPECT_TRUE(Object(free, "Level/LevelBackBtn"));
    EXPECT_TRUE(Object(free, "Level/CoinPill/CoinText"));
    EXPECT_FALSE(Object(free, "ResultDialog/Card"));
    EXPECT_GT(free["game"]["effects"].get<int>(), 0) << "the finished slime keeps its decoration";
    EXPECT_EQ(free["game"]["randomEffects"], 0) << "the painted ones went";
    EXPECT_EQ(free["settings"]["Level"], 2);

    EXPECT_EQ(Dump("home")["game"]["state"], "SPLASH");
    EXPECT_EQ(Label(Dump("home"), "Home/LevelCard/LevelNo"), "Level 2");
    // The next run's home screen still says so.
    ASSERT_EQ(Play("wait 1.5\ndump @/restart.json\n"), 0);
    EXPECT_EQ(Label(Dump("restart"), "Home/LevelCard/LevelNo"), "Level 2");
}

TEST_F(LevelSession, AWrongDecorationLosesKeepsTheLevelAndTryAgainShowsTheSameTarget) {
    ReadTarget();
    ASSERT_GE(effect, 0);
    const int wrong = (effect + 1) % 9;
    ASSERT_EQ(Play(std::string(kToIntro) + Make(color, wrong) +
                   "tap RetryBtn\nwait 3.4\ndump @/again.json\ntap GoBtn\nwait 0.8\n"
                   "dump @/again_colors.json\n"),
              0);
    const Json result = Dump("result");
    EXPECT_EQ(Level(result)["answer"], Json::array({color, wrong}));
    EXPECT_EQ(Object(result, "Card/ColorAns/Mark")->value("sprite", ""), "right");
    EXPECT_EQ(Object(result, "Card/EffectAns/Mark")->value("sprite", ""), "wrong");
    EXPECT_EQ(result["settings"]["Level"], 1) << "unchanged";
    EXPECT_EQ(result["settings"].value("coin", 0), 0) << "a lost level pays nothing";
    EXPECT_FALSE(Object(result, "RewardPopup/Card"));
    EXPECT_TRUE(Object(result, "ResultDialog/Card/RetryBtn"));
    EXPECT_FALSE(Object(result, "ResultDialog/Card/ContinueBtn"));
    EXPECT_EQ(Level(Dump("judged"))["lastSound"], "lose");

    const Json again = Dump("again");
    EXPECT_EQ(Level(again)["phase"], "intro");
    EXPECT_EQ(Level(again)["question"], Json::array({color, effect})) << "the same target";
    EXPECT_EQ(again["game"]["state"], "DIALOG") << "until Go opens the colour step";
    EXPECT_TRUE(Object(again, "Level/Intro/Card/GoBtn"));
    EXPECT_FALSE(Object(again, "ResultDialog/Card"));
    const Json colors = Dump("again_colors");
    EXPECT_EQ(colors["game"]["state"], "CREATE");
    EXPECT_EQ(Level(colors)["colorRubbed"], 0) << "a fresh attempt";
    EXPECT_EQ(Level(colors)["question"], Json::array({color, effect}));
}

}  // namespace
