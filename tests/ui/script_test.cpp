/*
 * Turns small text scripts into steps and plays them against a real canvas, checking first what
 * the parser accepts and then what the steps do. The parse tests need no scene, just a player and
 * an error string. The run tests share one player, which Run drives frame by frame in the
 * fixture's scene, so taps and keys pass through Input to the widgets as a finger's or a
 * keyboard's would. Outcomes are read from click counters, the status code, the player's error
 * text, the frame count and the dumped JSON.
 */
#include "platform/ui/script.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/render.h"
#include "platform/settings.h"
#include "platform/ui/text_field.h"
#include "ui_fixture.h"

namespace {

using Kind = ui::ScriptPlayer::Kind;

// `mentions` is a fragment looked for anywhere in the error, so the rest of the wording may change
// without breaking a case.
TEST(ScriptParseTest, BadLinesAreRefusedNamingTheLine) {
    struct Case {
        const char* script;
        const char* mentions;
    } cases[] = {
        {"wait 1\ntapp Play\n", "line 2: 'tapp Play'"},
        {"tap\n", "line 1: 'tap'"},
        {"# fine\n\ntap Play zero\n", "line 3"},
        {"tap Cell 0\n", "N a whole number from 1"},
        {"tap 10 -5\n", "negative"},
        {"drag 1 2 3 4\n", "want drag X1 Y1 X2 Y2 SECONDS"},
        {"drag 1 2 3 4 0.5 11\n", "FINGERS"},
        {"drag 1 2 3 x 0.5\n", "'x' is not a number"},
        {"hold 10 10\n", "want hold X Y SECONDS"},
        {"wait -1\n", "negative"},
        {"wait soon\n", "want wait SECONDS"},
        {"screenshot shot.jpg\n", "FILE.png"},
        {"dump\n", "FILE.json"},
        {"wait nan\n", "want wait"},
        // Decimals only: strtod would read these as 16 s, a thousand, forever.
        {"wait 0x10\n", "want wait"},
        {"wait 1e3\n", "want wait"},
        {"wait inf\n", "want wait"},
        {"wait 1.2.3\n", "want wait"},
        {"wait .\n", "want wait"},
        {"hold 10 10 0x2\n", "'0x2' is not a number"},
        {"type\n", "want type TEXT"},
        {"type \n", "want type TEXT"},
        {"key\n", "want key backspace|enter|escape"},
        {"key tab\n", "'tab' is not a key"},
        {"key enter now\n", "want key"},
    };
    for (const Case& c : cases) {
        ui::ScriptPlayer p;
        std::string err;
        EXPECT_FALSE(p.Parse(c.script, err)) << c.script;
        EXPECT_NE(err.find(c.mentions), std::string::npos) << c.script << " -> " << err;
        // Parsing is all or nothing: in the first case `wait 1` is a good step, yet the bad second
        // line leaves the list empty, so half a script cannot run.
        EXPECT_TRUE(p.steps().empty());
    }
}

// A bad line is quoted up to its first 200 bytes, never whole.
TEST(ScriptParseTest, ALongBadLineIsQuotedOnlyInPart) {
    const std::string line = "tapp " + std::string(100000, 'x') + "\xC3\xA9";
    // Three ways to reach an error with overlong text: an unknown command, a long name with index
    // 0, which is below the first valid 1, and a long number spoilt by its last letter. The
    // 300-byte words are just enough to pass the 200-byte quoting limit.
    for (const std::string& script : {line + "\n", "tap " + std::string(300, 'y') + " 0\n",
                                      "drag 1 2 3 " + std::string(300, '9') + "z 1\n"}) {
        ui::ScriptPlayer p;
        std::string err;
        EXPECT_FALSE(p.Parse(script, err));
        EXPECT_LT(err.size(), 600u) << err.substr(0, 300);
        // The message is expected to give a size in bytes where it cuts the quote, so the reader
        // can tell that the line went on.
        EXPECT_NE(err.find("bytes)"), std::string::npos) << err.substr(0, 300);
    }
}

TEST(ScriptParseTest, EveryStepKindReadsItsArguments) {
    ui::ScriptPlayer p;
    std::string err;
    // Comments and blank lines make no step but still count as lines. A CRLF ending, a comment
    // after the arguments and an upper-case file extension are accepted too.
    ASSERT_TRUE(
        p.Parse("# a session\n"
                "tap PlayBtn\n"
                "tap Cell 3   # the third cell\n"
                "\n"
                "tap 540 1200.5\r\n"
                "drag 200 900 880 900 0.5 2\n"
                "hold 540 960 2\n"
                "wait 0.25\n"
                "screenshot out/a.PNG\n"
                "dump out/a.json\n",
                err))
        << err;
    // A reference, not a copy: the checks after the second Parse below read the new steps through
    // it.
    const auto& s = p.steps();
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].kind, Kind::TapName);
    EXPECT_EQ(s[0].name, "PlayBtn");
    // No number was given, so the index falls back to 1, the first object of that name.
    EXPECT_EQ(s[0].index, 1);
    EXPECT_EQ(s[1].index, 3);
    EXPECT_EQ(s[1].line, 3);
    EXPECT_EQ(s[2].kind, Kind::TapPoint);
    EXPECT_EQ(s[2].from, Vec2(540, 1200.5f));
    EXPECT_EQ(s[3].kind, Kind::Drag);
    EXPECT_EQ(s[3].to, Vec2(880, 900));
    EXPECT_EQ(s[3].fingers, 2);
    EXPECT_FLOAT_EQ(s[3].seconds, 0.5f);
    EXPECT_EQ(s[4].kind, Kind::Hold);
    EXPECT_EQ(s[5].kind, Kind::Wait);
    EXPECT_EQ(s[6].kind, Kind::Screenshot);
    EXPECT_EQ(s[7].name, "out/a.json");

    // A typed text is the rest of the line as written, '#' and blanks included.
    ASSERT_TRUE(
        p.Parse("type Blue # jelly\n  type   two  gaps\r\nkey Escape\nkey backspace\n", err))
        << err;
    // Four and not twelve: a new Parse replaces the eight steps of the script before.
    ASSERT_EQ(s.size(), 4u);
    EXPECT_EQ(s[0].kind, Kind::Type);
    EXPECT_EQ(s[0].name, "Blue # jelly");
    // Three blanks follow `type`: the first separates the word from its text and the other two
    // belong to the text. The indent before `type` and the carriage return at the end are dropped.
    EXPECT_EQ(s[1].name, "  two  gaps");
    EXPECT_EQ(s[2].kind, Kind::Key);
    // The script wrote `Escape` with a capital, so key names are matched whatever their case.
    EXPECT_EQ(s[2].key, TextInput::Key::Escape);
    EXPECT_EQ(s[3].key, TextInput::Key::Backspace);
}

// Records the most fingers seen at once.
struct FingerCounter : Component {
    int most = 0;
    // Sampled during the run because the fingers are lifted again before Run returns.
    void OnUpdate() override { most = std::max(most, Input::TouchCount()); }
};

class ScriptRunTest : public UiTest {
protected:
    // Runs the script the way the loop does; returns the exit status.
    int Run(const std::string& script, int maxFrames = 2000) {
        // A frame keeps this order: input is opened first, BeforeStep then feeds it the script's
        // touches and keys, the scene reacts to them, and AfterDraw comes before the frame ends.
        // When BeforeStep returns false the loop stops at once, so that last call is not counted
        // in `frames`. Reaching maxFrames also ends the loop, with `code` as it stands; finished()
        // tells the two apart.
        std::string err;
        EXPECT_TRUE(player.Parse(script, err)) << err;
        auto backend = MakeNullBackend();
        int code = 0;
        for (int f = 0; f < maxFrames; ++f) {
            Input::BeginFrame();
            if (!player.BeforeStep(*backend, code)) break;
            scene.Step(1.0f / 60);
            player.AfterDraw(*backend);
            scene.EndFrame();
            ++frames;
        }
        return code;
    }
    ui::ScriptPlayer player;
    // Adds up over several Run calls in one test; it starts at 0 for each test because the fixture
    // is built anew.
    int frames = 0;
};

TEST_F(ScriptRunTest, TypeAndKeyReachTheFieldBeingEditedAsAKeyboardWould) {
    ui::TextField* field =
        ui::MakeTextField(canvas, "NameField", ui::At({0.5f, 1}, {0, -300}, {700, 120}), "", 56);
    std::string submitted;
    field->onSubmit = [&](const std::string& t) { submitted = t; };
    // Backspace turns "Blue jelly" into "Blue jell", then a two-byte character is typed after it.
    // Enter hands the text to onSubmit and ends the editing.
    EXPECT_EQ(Run("tap NameField\ntype Blue jelly\nkey backspace\ntype \xC3\xA9\nkey enter\n"), 0)
        << player.error();
    EXPECT_EQ(submitted, "Blue jell\xC3\xA9");
    EXPECT_FALSE(field->focused());
}

TEST_F(ScriptRunTest, TypingWithNoFieldBeingEditedStopsTheRun) {
    // Both scripts run on the same player, so the second also shows that Parse clears the failure
    // left by the first.
    for (const char* script : {"wait 0.1\ntype hello\n", "key enter\nwait 1\n"}) {
        SCOPED_TRACE(script);
        // Keeps the expected complaint out of the test's output. The capture has to be closed in
        // each round, as gtest allows one at a time.
        testing::internal::CaptureStderr();
        EXPECT_EQ(Run(script), 2);
        testing::internal::GetCapturedStderr();
        EXPECT_NE(player.error().find("no text field is taking text"), std::string::npos)
            << player.error();
        EXPECT_NE(player.error().find(std::string("line ") + (script[0] == 'w' ? "2" : "1")),
                  std::string::npos)
            << player.error();
    }
}

TEST_F(ScriptRunTest, TapByNameReachesTheButtonThroughTheHitTest) {
    int play = 0, second = 0, covered = 0;
    ButtonAt(canvas, "Cell", 100, 100, 200, 200, &play);
    ButtonAt(canvas, "Cell", 400, 100, 200, 200, &second);
    SceneObject* hidden = ui::MakeNode(canvas, "Shelf", ui::Stretch());
    ButtonAt(hidden, "Cell", 700, 100, 200, 200, &covered);
    // Hiding the parent is enough: the third Cell stays active itself but no longer counts as
    // shown.
    hidden->SetActive(false);
    EXPECT_EQ(Run("tap Cell\ntap Cell 2\n"), 0);
    EXPECT_EQ(play, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(covered, 0) << "hidden objects are not counted";
    EXPECT_TRUE(player.finished());
}

TEST_F(ScriptRunTest, PointsAreGivenFromTheTopLeftCorner) {
    int top = 0, bottom = 0;
    ButtonAt(canvas, "Top", 0, 1720, 1080, 200, &top);  // the top 200 pixels of the screen
    ButtonAt(canvas, "Bottom", 0, 0, 1080, 200, &bottom);
    // Script y runs down and canvas y runs up: 100 becomes 1920 - 100 = 1820, inside Top, and 1850
    // becomes 70, inside Bottom. The taps are uneven on purpose: without the flip the counts would
    // come out swapped, 1 and 2.
    EXPECT_EQ(Run("tap 540 100\ntap 540 100\ntap 540 1850\n"), 0);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 1);
}

TEST_F(ScriptRunTest, ANameWithNoSuchObjectStopsTheRunWithStatus2) {
    int clicks = 0;
    ButtonAt(canvas, "Play", 100, 100, 200, 200, &clicks);
    // The last line would click the button if the run went on after the failure, which is what the
    // zero below rules out.
    EXPECT_EQ(Run("wait 0.1\ntap Play 2\ntap Play\n"), 2);
    EXPECT_NE(player.error().find("line 2"), std::string::npos) << player.error();
    EXPECT_NE(player.error().find("only 1 active, visible object named Play"), std::string::npos)
        << player.error();
    EXPECT_EQ(clicks, 0) << "the run stopped at the bad step";
}

TEST_F(ScriptRunTest, ADumpRightBeforeAFailingStepIsStillWritten) {
    std::string file = ::testing::TempDir() + "ui_dump_before_failure.json";
    // A file left by an earlier run would make the check pass without any dump being written.
    std::remove(file.c_str());
    EXPECT_EQ(Run("dump " + file + "\ntap Nowhere\n"), 2);
    std::ifstream in(file);
    EXPECT_TRUE(in.good());
    std::remove(file.c_str());
}

TEST_F(ScriptRunTest, CellsScrolledOutOfTheirListAreNotCountedAsVisible) {
    ui::ScrollRect* list =
        ui::MakeScrollView(canvas, "List", {{0, 0}, {0, 0}, {0, 0}, {100, 800}, {740, 264}});
    int clicks[6] = {};
    for (int i = 0; i < 6; ++i)
        ui::MakeButton(list->content->object(), "Cell", {{0, 1}, {0, 1}, {0, 1}, {}, {360, 264}},
                       "", [&clicks, i] { ++clicks[i]; });
    ui::LayoutRow(list->content->object(), 370);
    // The view covers x 100 to 840. Shifted by 740, cell 1 ends at 90, cells 2 and 3 start at 100
    // and 470, and cell 4 starts at 840, just where the view ends.
    list->content->SetAnchoredPosition({-370 * 2, 0});  // cells 2 and 3 in view
    Vec2 p;
    std::string why;
    ASSERT_TRUE(ui::ScriptPlayer::FindTapPoint("Cell", 2, p, why)) << why;
    EXPECT_FALSE(ui::ScriptPlayer::FindTapPoint("Cell", 3, p, why));
    EXPECT_EQ(Run("tap Cell 2\n"), 0);
    // Script numbers start at 1 and skip the cells out of view, so number 2 is the button with
    // array index 3.
    EXPECT_EQ(clicks[3], 1) << "the second cell in view";
}

TEST_F(ScriptRunTest, StepsTakeTheirFramesAndDragsUseEveryFinger) {
    auto* counter = scene.CreateObject("probe")->AddComponent<FingerCounter>();
    EXPECT_EQ(Run("wait 0.5\ndrag 100 900 900 900 0.25 3\nhold 540 960 0.5\n"), 0);
    // wait 30, drag 1 + 15 + 1, hold 31, then one frame for the last release.
    EXPECT_EQ(frames, 30 + 17 + 31 + 1);
    EXPECT_EQ(counter->most, 3);
    EXPECT_EQ(Input::TouchCount(), 0) << "every finger was lifted";
}

TEST_F(ScriptRunTest, TapByNameAimsAtTheProjectedPointOfAWorldObject) {
    SceneObject* cam = scene.CreateObject("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform().localPosition = {0, 0, -10};
    SceneObject* coin = scene.CreateObject("coin");
    coin->AddComponent<SphereCollider>()->radius = 0.3f;
    coin->transform().localPosition = {0, 0, 0};
    Vec2 p;
    std::string why;
    ASSERT_TRUE(ui::ScriptPlayer::FindTapPoint("coin", 1, p, why)) << why;
    // The coin lies straight ahead of the camera, so it projects to the middle of the 1080 by 1920
    // screen. The middle has the same y counted from the top or the bottom, so this does not check
    // the direction of y.
    EXPECT_NEAR(p.x, 540, 0.01f);
    EXPECT_NEAR(p.y, 960, 0.01f);
    // Still on the camera's axis, where dividing by a negative depth would again give the middle
    // of the screen; the refusal has to come from the depth.
    coin->transform().localPosition = {0, 0, -20};  // behind the camera
    EXPECT_FALSE(ui::ScriptPlayer::FindTapPoint("coin", 1, p, why));
}

TEST_F(ScriptRunTest, DumpListsTheStateAScriptCanCheck) {
    // Settings held in memory, so the test neither reads nor changes stored ones.
    Prefs::Use(std::make_unique<MemorySettings>());
    Prefs::SetInt("coin", 120);
    Prefs::SetString("slime_list", "{}");
    int clicks = 0;
    SceneObject* home = ui::MakePanel(canvas, "Home", ui::Stretch(), {});
    ui::MakeText(home, "CoinText", ui::At({0.5f, 1}, {0, -100}, {400, 100}), "120");
    ButtonAt(home, "Play", 100, 100, 400, 200, &clicks)->interactable = false;
    SceneObject* bar =
        ui::MakeProgressBar(home, "ColorProgress", ui::At({0.5f, 0.5f}, {}, {600, 60}));
    bar->GetChild(0)->GetComponent<ui::Image>()->SetFillAmount(0.25f);
    ui::MakeToggle(home, "Mute", ui::At({1, 1}, {-20, -20}, {120, 120}), {}, {}, true, nullptr);
    ui::ScriptPlayer::AddDumpSection("screen", [](Json& j) { j["state"] = "SPLASH"; });

    std::string file = ::testing::TempDir() + "ui_dump_test.json";
    EXPECT_EQ(Run("dump " + file + "\n"), 0);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a malformed dump gives a discarded value, which the next line
    // reports as a plain test failure.
    Json j = Json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(j.is_discarded());
    std::remove(file.c_str());
    // Sections are registered on the class, not on this player, so one left behind would show up
    // in the dumps of later tests.
    ui::ScriptPlayer::ClearDumpSections();

    EXPECT_EQ(j["settings"]["coin"], 120);
    // Stays a string in the dump although its text would itself parse as JSON.
    EXPECT_EQ(j["settings"]["slime_list"], "{}");
    EXPECT_EQ(j["screen"]["state"], "SPLASH");
    auto find = [&](const std::string& path) {
        for (auto& o : j["objects"])
            if (o["path"] == path) return o;
        // A null value stands for "not listed"; the check on the hidden Done mark relies on it.
        return Json();
    };
    EXPECT_EQ(find("Canvas/Home/CoinText")["text"], "120");
    Json play = find("Canvas/Home/Play");
    EXPECT_EQ(play["interactable"], false);
    // The button's top edge is at 100 + 200 = 300 from the bottom, so the dumped y is 1620.
    EXPECT_EQ(play["rect"], Json({100, 1920 - 300, 400, 200})) << "pixels from the top-left corner";
    // Exact comparison works because a quarter has an exact binary form; a fill such as 0.3 would
    // differ between float and double.
    EXPECT_EQ(find("Canvas/Home/ColorProgress/Fill")["fill"], 0.25);
    EXPECT_EQ(find("Canvas/Home/ColorProgress/Done"), Json()) << "hidden objects are left out";
    EXPECT_EQ(find("Canvas/Home/Mute")["isOn"], true);
}

}  // namespace
