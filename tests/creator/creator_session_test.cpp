// The creator played as a person would, through the runner's script: taps on
// the named buttons and drags inside the paint circle in the screen's middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "data/slime_info.h"
#include "data/slime_mix.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "session_fixture.h"

namespace {

// Home, the list, a slime picked, the menu, the creator.
constexpr const char* kToCreator =
    "wait 1.5\ntap SlimeBtn\nwait 1\ntap Cell 2\nwait 0.8\ntap MenuBtn\nwait 0.8\n"
    "tap CreatorBtn\nwait 1\n";
// Six seconds of rubbing around the middle of a 1080 x 1920 screen, well
// inside the paint circle: more than any step needs.
constexpr const char* kRub =
    "drag 340 760 740 1160 2\ndrag 740 760 340 1160 2\ndrag 300 960 780 960 2\nwait 0.3\n";
// Type 2, colour 3, decoration 4, each rubbed in, then the completion dialog.
const std::string kMake = std::string("tap MatBtn 3\nwait 0.2\ntap ContinueBtn\nwait 0.6\n") +
                          "dump @/colors.json\ntap ColorBtn 4\nwait 0.3\n" + kRub +
                          "dump @/colored.json\ntap ContinueBtn\nwait 0.6\n" +
                          "tap EffectBtn 5\nwait 0.3\n" + kRub +
                          "dump @/decorated.json\ntap ContinueBtn\nwait 0.7\n";

class CreatorSession : public Session {
protected:
    static Json Record(const Json& dump, size_t i) {
        Json list = Json::parse(dump["settings"]["slime_list"].get<std::string>());
        return list["m_slimeList"][i];
    }
};

TEST_F(CreatorSession, MakingASlimeSavesItFirstAndTheListShowsItAfterARestart) {
    ASSERT_EQ(Play(std::string(kToCreator) + "dump @/entry.json\n" + kMake +
                   "dump @/dialog.json\ntap SoundNextBtn\nwait 0.2\ntap SaveBtn\nwait 0.7\n"
                   "dump @/made.json\n"),
              0);
    Json entry = Dump("entry");
    EXPECT_EQ(Label(entry, "Creator/CreateUI/TitleCard/Heading"), "Choose Slime Type");
    EXPECT_EQ(entry["game"]["state"], "CREATE");
    EXPECT_EQ(Label(Dump("colors"), "Creator/CreateUI/TitleCard/Heading"), "Add Color");
    const Json colored = Dump("colored")["game"]["creator"];
    EXPECT_EQ(colored["colorRubbed"], 250) << "the colour bar filled";
    EXPECT_EQ(colored["colorSelect"], false);
    const Json decorated = Dump("decorated");
    EXPECT_EQ(Label(decorated, "Creator/CreateUI/TitleCard/Heading"), "Choose Decoration");
    EXPECT_EQ(decorated["game"]["creator"]["effectRubbed"], 230);
    // Entries 1 to 46 come to light, as many of them as were placed.
    const int placed = decorated["game"]["creator"]["hidden"].get<int>();
    EXPECT_GT(placed, 20);
    EXPECT_EQ(decorated["game"]["creator"]["revealed"], std::min(46, placed - 1));
    Json dialog = Dump("dialog");
    EXPECT_EQ(dialog["game"]["state"], "DIALOG");
    EXPECT_EQ(Label(dialog, "CompleteDialog/Card/CurText"), "Bubble Slime");

    Json made = Dump("made");
    const Json expected =
        Json::parse(R"([0, 0.55, 0.1, 0, "food", "#0FA013FF", 4, "waves", "food0"])");
    ASSERT_EQ(made["game"]["firstSlime"].size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        if (expected[i].is_number_float() || i == 3)
            EXPECT_NEAR(made["game"]["firstSlime"][i].get<double>(), expected[i].get<double>(),
                        1e-6)
                << i;
        else
            EXPECT_EQ(made["game"]["firstSlime"][i], expected[i]) << i;
    }
    EXPECT_EQ(made["game"]["slimeCount"], 24);
    Json stored = Record(made, 0);
    EXPECT_EQ(stored["m_strColor"], "#0FA013FF");
    EXPECT_EQ(stored["m_nEffect"], 4);
    EXPECT_EQ(stored["m_strSound"], "waves");
    EXPECT_EQ(stored["m_strThumb"], "food0");
    EXPECT_EQ(made["game"]["state"], "SIMULATOR");
    EXPECT_GT(made["game"]["effects"].get<int>(), 0) << "the new slime wears its decoration";
    EXPECT_EQ(made["game"]["randomEffects"], 0);
    EXPECT_TRUE(Object(made, "Creator/SimulationUI/BackBtn")) << "the play panel is up";

    // The next run lists it first, drawn in its colour with its decoration.
    ASSERT_EQ(Play("wait 1.5\ntap SlimeBtn\nwait 1.2\ndump @/list.json\n"), 0);
    Json list = Dump("list");
    EXPECT_EQ(list["game"]["cellScales"].size(), 24u);
    const Json& cell = list["game"]["firstCell"];
    EXPECT_EQ(cell["thumb"], "food0");
    EXPECT_EQ(cell["tint"], "#0FA013FF");
    ASSERT_FALSE(cell["marks"].empty());
    for (const Json& m : cell["marks"]) EXPECT_EQ(m, "effect4");
}

TEST_F(CreatorSession, QuittingLeavesForTheSimulatorAndSavesNothing) {
    ASSERT_EQ(Play(std::string(kToCreator) + "dump @/before.json\ntap MatBtn 2\ntap ContinueBtn\n" +
                   "wait 0.5\ntap ColorBtn 2\nwait 0.2\n" + kRub +
                   "tap QuitBtn\nwait 0.3\ndump @/asking.json\ntap StayBtn\nwait 0.3\n"
                   "dump @/stayed.json\ntap QuitBtn\nwait 0.3\ntap LeaveBtn\nwait 0.8\n"
                   "dump @/left.json\n"),
              0);
    Json before = Dump("before"), asking = Dump("asking"), stayed = Dump("stayed"),
         left = Dump("left");
    EXPECT_EQ(asking["game"]["state"], "DIALOG");
    EXPECT_TRUE(Object(asking, "QuitDialog/Card/LeaveBtn"));
    EXPECT_EQ(stayed["game"]["state"], "CREATE");
    EXPECT_FALSE(Object(stayed, "QuitDialog/Card"));
    EXPECT_EQ(left["game"]["state"], "SIMULATOR");
    EXPECT_EQ(left["game"]["slimeCount"], 23);
    EXPECT_EQ(left["settings"]["slime_list"], before["settings"]["slime_list"]);
    EXPECT_FALSE(Object(left, "Creator/CreateUI")) << "the creator is gone";
}

// Without going home between them: the list the simulator kept from before
// the save is built again, so its cells pick the right records.
TEST_F(CreatorSession, TheSimulatorsListShowsANewSlimeWithoutARestart) {
    ASSERT_EQ(Play(std::string(kToCreator) + kMake +
                   "tap SaveBtn\nwait 0.7\ntap BackBtn\nwait 1.5\ntap SlimeBtn\nwait 1\n"
                   "dump @/list.json\ntap Cell 1\nwait 0.6\n"
                   "dump @/picked.json\n"),
              0);
    Json list = Dump("list");
    EXPECT_TRUE(Object(list, "SlimeMenu/ListCard")) << "Play on the home screen opens the list";
    EXPECT_EQ(list["game"]["firstCell"]["name"], "Green Putty");
    EXPECT_EQ(list["game"]["playing"], 0) << "the slime just made is the one played";
    size_t rings = 0;
    for (const Json& o : list["objects"])
        rings += o["path"].get<std::string>().ends_with("/Cell/Playing");
    EXPECT_EQ(rings, 1u) << "one ring, round the slime being played";
    EXPECT_EQ(list["game"]["cellScales"].size(), 24u);
    EXPECT_EQ(list["game"]["firstCell"]["tint"], "#0FA013FF");
    Json picked = Dump("picked");
    EXPECT_EQ(picked["game"]["picked"], 0);
    EXPECT_EQ(picked["game"]["creator"]["paint"], "#0FA013FF") << "the made slime's colour";
}

// Type 1 in green, rubbed in; a pink line across and a blue one slanting
// down swirled into it, there and back; a decoration; saved. At a third of
// the phone's size: runs that draw render in software.
constexpr const char* kThird = "360x640";
constexpr const char* kThirdRub =
    "drag 113 253 247 387 1.5\ndrag 247 253 113 387 1.5\ndrag 100 320 260 320 1.5\nwait 0.2\n";
const std::string kSwirl =
    std::string("tap MatBtn 1\nwait 0.2\ntap ContinueBtn\nwait 0.6\ntap ColorBtn 4\nwait 0.3\n") +
    kThirdRub + "dump @/green.json\ntap ColorBtn 8\nwait 0.2\n" +
    "drag 100 287 260 287 0.6\ndrag 260 300 100 300 0.6\nwait 0.2\n" +
    "dump @/pink.json\ntap ColorBtn 3\nwait 0.2\n" +
    "drag 133 233 233 400 0.6\ndrag 233 400 133 233 0.6\nwait 0.3\n" +
    "dump @/mixed.json\ntap ContinueBtn\nwait 0.6\ntap EffectBtn 5\nwait 0.3\n" + kThirdRub +
    "tap ContinueBtn\nwait 0.7\ntap SaveBtn\nwait 1.2\nscreenshot @/saved.png\ndump @/saved.json\n";

class SwirlSession : public CreatorSession {
protected:
    // The slime's pixels far from its green, the swirled pink and blue (the
    // decorations are pale and green-tinted), clear of the buttons around it.
    static std::vector<bool> Swirled(const Image& img) {
        std::vector<bool> out(size_t(img.width) * size_t(img.height));
        for (int y = img.height * 13 / 100; y < img.height * 70 / 100; ++y)
            for (int x = img.width * 12 / 100; x < img.width * 88 / 100; ++x) {
                const size_t i = size_t(y) * size_t(img.width) + size_t(x);
                const int r = img.rgba[4 * i], g = img.rgba[4 * i + 1], b = img.rgba[4 * i + 2];
                out[i] = (r > g + 60 || b > g + 60) && g < 150;
            }
        return out;
    }
};

TEST_F(SwirlSession, TwoColoursSwirledInAreSavedAndShownTheSameAfterARestart) {
    ASSERT_EQ(Play(std::string(kToCreator) + kSwirl, kThird), 0);
    EXPECT_EQ(Label(Dump("green"), "Creator/CreateUI/TitleCard/Heading"), "Swirl In a Color");
    EXPECT_EQ(Dump("pink")["game"]["creator"]["mix"], Json::parse("[7]"));
    EXPECT_EQ(Dump("mixed")["game"]["creator"]["mix"], Json::parse("[7, 2]"));
    const Json stored = Record(Dump("saved"), 0);
    EXPECT_EQ(stored["m_strColor"], "#0FA013FF") << "an older build sees the green slime";
    EXPECT_EQ(stored["m_mixColors"], Json::parse(R"(["#FF1493FF", "#163ECCFF"])"));
    SlimeInfo rec;
    rec.m_strColor = stored["m_strColor"];
    rec.m_mixColors = stored["m_mixColors"].get<std::vector<std::string>>();
    rec.m_strMix = stored["m_strMix"];
    ASSERT_TRUE(SlimeMix::Of(rec)) << rec.m_strMix;
    fs::copy_file(dir / "saved.png", dir / "saved-first.png");

    // A new run picks it from the list: the same lines where they were.
    ASSERT_EQ(Play("wait 1.5\ntap SlimeBtn\nwait 1\ndump @/list.json\ntap Cell 1\nwait 1.5\n"
                   "screenshot @/again.png\ndump @/again.json\n",
                   kThird),
              0);
    EXPECT_EQ(Dump("again")["game"]["picked"], 0);
    // Its card in the list shows a drop of each colour swirled in.
    const Json list = Dump("list");
    size_t drops = 0;
    for (const Json& o : list["objects"])
        drops += o["path"].get<std::string>().ends_with("/Cell/SwirlDot");
    EXPECT_EQ(drops, 2u);
    const Image saved = Png(dir / "saved-first.png"), again = Png(dir / "again.png");
    ASSERT_EQ(saved.width, again.width);
    ASSERT_EQ(saved.height, again.height);
    const std::vector<bool> before = Swirled(saved), after = Swirled(again);
    size_t lines = 0, kept = 0, grown = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        lines += before[i];
        kept += before[i] && after[i];
        grown += after[i] && !before[i];
    }
    EXPECT_GT(lines, before.size() / 200) << "the lines show on the saved slime";
    // The decorations lie elsewhere on each visit and cover some of it.
    EXPECT_GT(kept, lines * 8 / 10);
    EXPECT_LT(grown, lines / 5);
}

}  // namespace
