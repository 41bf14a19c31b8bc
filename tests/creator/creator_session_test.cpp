// The creator played as a person would, through the runner's script: taps on
// the named buttons and drags inside the paint circle in the screen's middle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "platform/json.h"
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
                   "tap BackBtn\nwait 0.8\ndump @/list.json\ntap Cell 1\nwait 0.6\n"
                   "dump @/picked.json\n"),
              0);
    Json list = Dump("list");
    EXPECT_EQ(list["game"]["cellScales"].size(), 24u);
    EXPECT_EQ(list["game"]["firstCell"]["tint"], "#0FA013FF");
    Json picked = Dump("picked");
    EXPECT_EQ(picked["game"]["picked"], 0);
    EXPECT_EQ(picked["game"]["creator"]["paint"], "#0FA013FF") << "the made slime's colour";
}

}  // namespace
