// A text field typed into with the on-screen keyboard's keys and with a
// physical keyboard's queue, driven by taps as a finger gives them.
#include "platform/ui/text_field.h"

#include <string>
#include <vector>

#include "platform/text_input.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/script.h"
#include "platform/utf8.h"
#include "ui_fixture.h"

namespace {

// Every test starts with one empty field on top of a button that fills the screen. The counter
// behind rises when a tap reaches that button, and changes and submitted keep, in order, what the
// field's two callbacks were given, so a test can check both the text and how often it was
// reported.
class TextFieldTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it makes the canvas that the button and the field
        // are placed on. The button is made before the field so that it lies under it.
        UiTest::SetUp();
        // Behind everything: whatever a tap that should not get through reaches.
        ButtonAt(canvas, "Behind", 0, 0, 1080, 1920, &behind);
        field = ui::MakeTextField(canvas, "NameField", ui::At({0.5f, 1}, {0, -300}, {700, 120}),
                                  "Name your slime", 56);
        field->onChange = [this](const std::string& t) { changes.push_back(t); };
        field->onSubmit = [this](const std::string& t) { submitted.push_back(t); };
    }
    // A frame is a sixtieth of a second, so the Frames(15) used below lets a quarter of a second
    // pass.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // The centre of the active object named so, as a script's `tap NAME` finds it.
    Vec2 Where(const char* name) {
        Vec2 p;
        std::string why;
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After a failure the test goes on with whatever p holds.
        EXPECT_TRUE(ui::ScriptPlayer::FindTapPoint(name, 1, p, why)) << name << ": " << why;
        return p;
    }
    // The key is looked up again at each call, so this works after the keyboard has moved or
    // changed layer, and fails when the key is hidden.
    void TapKey(const char* name) { Tap(Where(name)); }
    // Focused by a tap, the keyboard up.
    void Edit() {
        // The tap takes two frames, one for the press and one for the release. The 15 after it let
        // the keyboard finish sliding up, so that key positions read later hold still. A failed
        // ASSERT here leaves only this helper, not the test that called it.
        Tap(Where("NameField"));
        Frames(15);
        ASSERT_TRUE(field->focused());
    }
    ui::Keyboard* keyboard() { return ui::Keyboard::Of(canvas); }
    void Type(const char* text) {
        // Queued input is taken up by a frame, so one has to run before the text can be checked.
        TextInput::QueueText(text);
        Frame();
    }
    void Key(TextInput::Key k) {
        TextInput::QueueKey(k);
        Frame();
    }

    ui::TextField* field = nullptr;
    int behind = 0;
    std::vector<std::string> changes, submitted;
};

TEST_F(TextFieldTest, KeysAndAPhysicalKeyboardTypeIntoTheFocusedField) {
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(field->label->text, "Name your slime") << "the placeholder while empty";
    Type("ignored");
    EXPECT_TRUE(TextInput::FrameEvents().empty()) << "dropped: no field is taking text";
    EXPECT_EQ(field->text(), "");

    int clicks = 0;
    keyboard()->onKey = [&] { ++clicks; };
    Edit();
    EXPECT_TRUE(TextInput::Active());
    EXPECT_TRUE(keyboard()->object()->activeInHierarchy());
    EXPECT_GT(keyboard()->coveredHeight(), 300) << "up from the bottom";
    EXPECT_TRUE(keyboard()->shift()) << "an empty field's first letter is a capital";
    for (const char* k : {"Key_B", "Key_L", "Key_U", "Key_E"}) TapKey(k);
    EXPECT_EQ(field->text(), "Blue") << "one capital, then lower case";
    TapKey("Key_Space");
    Type("jelly");
    EXPECT_EQ(field->text(), "Blue jelly");
    EXPECT_EQ(field->label->text, "Blue jelly");
    // Four letters and the space are five changes, and "jelly", queued as one piece, is a single
    // change more: 4 + 1 + 1 = 6.
    EXPECT_EQ(changes.size(), 6u) << "every change told";
    EXPECT_EQ(clicks, 5) << "each key pressed clicks; typing on a physical keyboard does not";
    EXPECT_EQ(behind, 0) << "no key reached what is behind the keyboard";

    // Shift by hand, and the digits layer and back.
    TapKey("Key_Shift");
    // Shift holds for one letter: the first X comes out as a capital, the second in lower case.
    TapKey("Key_X");
    TapKey("Key_X");
    EXPECT_EQ(field->text(), "Blue jellyXx");
    TapKey("Key_Digits");
    std::string why;
    Vec2 p;
    // The lookup finds active objects only, so its failure shows that the letters layer is
    // switched off, not merely covered.
    EXPECT_FALSE(ui::ScriptPlayer::FindTapPoint("Key_A", 1, p, why)) << "letters hidden";
    TapKey("Key_7");
    TapKey("Key_Exclamation");
    // The same key leads back to the letters; without this tap the lookup of Key_A on the next
    // line would fail as it did above.
    TapKey("Key_Digits");
    TapKey("Key_A");
    EXPECT_EQ(field->text(), "Blue jellyXx7!a");

    // A letter held down pops up above the finger, and types on release.
    const ui::Rect g = ui::Rt(scene.Find("Key_G"))->ScreenRect();
    // Press and release are sent apart, not as a Tap, so that the bubble can be looked at while
    // the finger is down.
    Down(g.center());
    Frame();
    SceneObject* pop = keyboard()->object()->FindChild("KeyPop");
    ASSERT_TRUE(pop->activeInHierarchy());
    const ui::Rect bubble = ui::Rt(pop)->ScreenRect();
    // Screen y grows upwards. For a key 100 high with its top at 400, the bubble's top has to be
    // above 450.
    EXPECT_GT(bubble.yMax(), g.yMax() + g.h * 0.5f) << "above the key";
    EXPECT_NEAR(bubble.center().x, g.center().x, 1);
    EXPECT_EQ(pop->FindChild("Text")->GetComponent<ui::Text>()->text, "g");
    Up(g.center());
    Frame();
    // The bubble is hidden on release and not destroyed, so the pointer taken during the press
    // still serves.
    EXPECT_FALSE(pop->activeInHierarchy());
    EXPECT_EQ(field->text(), "Blue jellyXx7!ag");
}

TEST_F(TextFieldTest, BackspaceTakesWholeCodePointsAndRepeatsWhileHeld) {
    // Six code points in ten bytes: three letters, a two-byte é, a space and a four-byte emoji.
    // The three deletions below take 4, 1 and 2 bytes and leave the 3 of "Caf".
    field->SetText("Caf\xC3\xA9 \xF0\x9F\x90\x99");
    Edit();
    Key(TextInput::Key::Backspace);
    EXPECT_EQ(field->text(), "Caf\xC3\xA9 ") << "the emoji's four bytes at once; the gap stays";
    TapKey("Key_Backspace");
    EXPECT_EQ(field->text(), "Caf\xC3\xA9") << "a tap is one";
    TapKey("Key_Backspace");
    EXPECT_EQ(field->text(), "Caf");
    EXPECT_TRUE(utf8::IsValid(field->text()));

    field->SetText("a long name to delete");
    // Read once, before the press, so that the press and the release land on the same spot.
    const Vec2 at = Where("Key_Backspace");
    Down(at);
    Frames(20);  // a third of a second: no repeat yet
    // The press itself took one of the 21 characters, and the 20 left have to go in the two
    // seconds that follow.
    EXPECT_EQ(field->text(), "a long name to delet");
    Frames(120);
    Up(at);
    EXPECT_EQ(field->text(), "") << "held, it goes on deleting";
    EXPECT_TRUE(keyboard()->shift()) << "emptied, the next letter is a capital again";
    // Backspace in an empty field is harmless and changes nothing.
    Key(TextInput::Key::Backspace);
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, TextStopsAtTheBoundAndPastesAreCutAndCleaned) {
    Edit();
    // 26 letters and 4 digits make 30 code points; the first 24 are kept, which ends the text at
    // x, and the rest is dropped.
    Type("abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrstuvwx") << "24 code points";
    TapKey("Key_Z");
    EXPECT_EQ(field->text(), "abcdefghijklmnopqrstuvwx") << "typing stops at the bound";

    field->SetText("");
    // A paste with a right-to-left override, an escape sequence, a line
    // break and a zero-width space; then one far longer than the bound.
    Type(
        "\xE2\x80\xAE"
        "evil\x1B[2J\n\tname\xE2\x80\x8B");
    // The override, the escape byte and the zero-width space vanish, while the printable "[2J"
    // after the escape byte stays. The line break and the tab together become one space. The
    // literal is split before "evil" because e is a hex digit and would be read as part of the
    // escape before it.
    EXPECT_EQ(field->text(), "evil[2J name");
    field->SetText("");
    // The bound counts code points, not bytes: é and 23 x are 24 code points in 25 bytes. The
    // temporary string lives until Type returns, so its c_str() stays valid throughout.
    Type(("\xC3\xA9" + std::string(5000, 'x')).c_str());
    EXPECT_EQ(utf8::CodePoints(field->text()), 24u);
    EXPECT_EQ(field->text().substr(0, 2), "\xC3\xA9");

    // The bound is a plain field that can be changed at any time; it is applied here by the next
    // SetText.
    field->maxCodePoints = 5;
    field->SetText("Twelve chars");
    EXPECT_EQ(field->text(), "Twelv") << "set text is cut too";
}

TEST_F(TextFieldTest, EnterOrDoneSubmitsOnceAndTheKeyboardGoes) {
    Edit();
    Type("Mint ");
    Key(TextInput::Key::Enter);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0], "Mint") << "the gap for a next word goes";
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(TextInput::Active());
    Frames(15);
    EXPECT_FALSE(keyboard()->object()->activeSelf()) << "slid down and gone";
    EXPECT_EQ(keyboard()->coveredHeight(), 0);

    // Done, tapped three times fast: once.
    Edit();
    // The spot is read while the keyboard is up, since the key moves away after the first tap.
    const Vec2 done = Where("Key_Done");
    // Each round takes two frames for the tap and two more, 12 in all, so the later taps come
    // within the 15 frames allowed for the slide down.
    for (int i = 0; i < 3; ++i) {
        Tap(done);
        Frames(2);
    }
    // One from Enter above and one from the three taps together.
    EXPECT_EQ(submitted.size(), 2u);
    EXPECT_EQ(behind, 0) << "the later taps land on the keyboard sliding away";
    Frames(15);
    EXPECT_FALSE(keyboard()->object()->activeSelf());
    Tap(done);
    EXPECT_EQ(behind, 1) << "once it is gone, that spot is the screen's again";
}

TEST_F(TextFieldTest, EscapeOrATapElsewhereEndsTheEditingWithoutSubmitting) {
    Edit();
    Type("Sky");
    Key(TextInput::Key::Escape);
    EXPECT_FALSE(field->focused());
    EXPECT_FALSE(TextInput::Active()) << "the next Escape is the game's again";
    EXPECT_EQ(field->text(), "Sky") << "the text stays";
    // Text queued after the editing has ended is dropped, not saved for the next time the field is
    // focused.
    Type("more");
    EXPECT_EQ(field->text(), "Sky");

    Edit();
    Tap({540, 1000});  // on the screen behind, above the keyboard
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(behind, 1) << "and the tap goes on to what it pressed";
    EXPECT_TRUE(submitted.empty());

    // Its screen going away mid-edit (the dialog closed) ends it too.
    Edit();
    // Hiding the field has to end the editing at once: the next check runs without a frame
    // between.
    field->object()->SetActive(false);
    EXPECT_FALSE(TextInput::Active());
    Frames(15);
    EXPECT_FALSE(keyboard()->object()->activeSelf());
    EXPECT_TRUE(submitted.empty());
    field->object()->SetActive(true);
    Edit();
    // The removal is checked after a frame, through the static Focused(), because the field's own
    // object has been taken out of the scene.
    scene.Remove(field->object());
    Frame();
    EXPECT_EQ(ui::TextField::Focused(), nullptr);
    EXPECT_FALSE(TextInput::Active()) << "nor does a removed one keep the keyboard's text";
    {
        // The inner block destroys the scene while its field still has the focus. The text input
        // state is shared by all scenes, so it would otherwise stay active after the field is
        // gone.
        Scene other;  // a run that ends mid-edit
        ui::MakeTextField(ui::MakeCanvas(other, "Canvas"), "Other", ui::Stretch(), "")->Focus();
        EXPECT_TRUE(TextInput::Active());
    }
    EXPECT_FALSE(TextInput::Active());
}

TEST_F(TextFieldTest, ATapOnAnotherFieldMovesTheFocusAndTheKeyboardStays) {
    // Placed 200 units below the first field; both are 120 high, so a gap of 80 keeps a tap on one
    // from touching the other.
    ui::TextField* other =
        ui::MakeTextField(canvas, "OtherField", ui::At({0.5f, 1}, {0, -500}, {700, 120}), "", 56);
    Edit();
    Type("One");
    // Taken before the tap and compared right after it, when a keyboard that had begun to close or
    // reopen would be at another height.
    const float up = keyboard()->coveredHeight();
    Tap(Where("OtherField"));
    EXPECT_TRUE(other->focused());
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(keyboard()->field(), other) << "the canvas's one keyboard, now for it";
    EXPECT_FLOAT_EQ(keyboard()->coveredHeight(), up) << "it stays up all the while";
    Type("Two");
    EXPECT_EQ(field->text(), "One");
    EXPECT_EQ(other->text(), "Two");
    EXPECT_TRUE(TextInput::Active());
}

TEST_F(TextFieldTest, TheKeyboardTakesEveryTouchOnIt) {
    Edit();
    ui::Keyboard* kb = keyboard();
    const ui::Rect tray = ui::Rt(kb->object())->ScreenRect();
    // Between two keys, and on the tray's margin.
    const Vec2 q = Where("Key_Q"), w = Where("Key_W");
    // The first point is halfway between two neighbouring keys, the second 4 pixels below the
    // tray's top edge.
    for (Vec2 p : {Vec2{(q.x + w.x) * 0.5f, q.y}, Vec2{540, tray.yMax() - 4}}) {
        SCOPED_TRACE(p.y);
        Down(p);
        // Asked between press and release, while finger 0 is still down.
        EXPECT_TRUE(Input::IsOverUI(0)) << "nor does the slime get it";
        Up(p);
    }
    EXPECT_EQ(behind, 0);
    EXPECT_TRUE(field->focused()) << "a tap on the keyboard keeps the editing";
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, ALongTextShowsItsEndWhileEditingAndAllOfItAtRest) {
    // 24 wide letters, as many as the field takes by default, so the text can't fit at the full
    // size of 56.
    field->SetText("WWWWWWWWWWWWWWWWWWWWWWWW");
    Frame();
    ui::Text* label = field->label.get();
    EXPECT_LT(label->laidSize(), 56) << "at rest it shrinks to show it whole";
    Edit();
    label->Prepare();
    EXPECT_EQ(label->laidSize(), 56) << "while editing it keeps its size";
    const ui::Rect view = ui::Rt(label->object()->parent())->ScreenRect();
    const ui::Rect caret = ui::Rt(field->caret->object())->ScreenRect();
    EXPECT_TRUE(field->caret->object()->activeSelf());
    EXPECT_LE(caret.xMax(), view.xMax()) << "the caret in the box";
    // The caret has to be in the last fifth of the box: for a box from 100 to 700, at 580 or
    // beyond.
    EXPECT_GE(caret.x, view.x + view.w * 0.8f) << "at the end";
    const ui::Rect ink = label->inkBounds();
    // The ink bounds are relative to the label's rectangle, so its screen x is added before they
    // are compared with the caret, with one pixel of slack.
    EXPECT_LE(ui::Rt(label->object())->ScreenRect().x + ink.xMax(), caret.x + 1)
        << "the text's end beside it";
    EXPECT_LT(ui::Rt(label->object())->ScreenRect().x + ink.x, view.x) << "its start slid out";
}

TEST_F(TextFieldTest, TheCaretBlinksAndShowsAtOnceAfterAnEdit) {
    Edit();
    auto shown = [&] { return field->caret->object()->activeSelf(); };
    int on = 0, off = 0;
    // Two seconds of frames. The two counts add up to 120, so asking for more than 40 of each
    // leaves room for wherever in its blink the caret starts.
    for (int i = 0; i < 120; ++i) {
        Frame();
        (shown() ? on : off)++;
    }
    EXPECT_GT(on, 40);
    EXPECT_GT(off, 40);
    while (shown()) Frame();
    // The loop above stops on a hidden caret, so one seen a frame later was brought back by the
    // edit.
    Type("a");
    EXPECT_TRUE(shown());
    field->Blur();
    EXPECT_FALSE(shown()) << "none at rest";
}

}  // namespace

// On a 390 x 844 phone (the game's 780-unit canvas, half a pixel a unit),
// every key is a thumb's target and its label reads at 14 CSS pixels or more.
TEST_F(TextFieldTest, KeysFitAThumbOnASmallPhone) {
    Screen::SetSize(390, 844);
    SceneObject* game = ui::MakeCanvas(scene, "Game", {780, 1080});
    // Puts this canvas above the fixture's own, whose button fills the screen.
    game->GetComponent<ui::Canvas>()->sortingOrder = 1;
    ui::TextField* small =
        ui::MakeTextField(game, "SmallField", ui::At({0.5f, 1}, {0, -200}, {600, 100}), "", 44);
    Frame();
    small->Focus();
    Frames(15);
    ui::Keyboard* kb = ui::Keyboard::Of(small->object());
    ASSERT_NE(kb, keyboard()) << "one keyboard per canvas";
    const float pxPerUnit = game->GetComponent<ui::Canvas>()->ScaleFactor();
    int keys = 0;
    for (const std::string& name : ui::Keyboard::KeyNames()) {
        // A key hangs either directly on the keyboard or in one of its two layers, so each name is
        // tried at all three places and the misses are skipped.
        for (const char* layer : {"", "Letters/", "Symbols/"}) {
            SceneObject* key = kb->object()->FindChild(std::string(layer) + name);
            if (!key) continue;
            SCOPED_TRACE(name);
            ++keys;
            const ui::Rect r = ui::Rt(key)->ScreenRect();
            EXPECT_GE(r.w, 32);
            EXPECT_GE(r.h, 44);
            ui::Text* label = key->FindChild("Text")->GetComponent<ui::Text>();
            label->Prepare();
            // The laid size is in canvas units: at half a pixel a unit, 28 units are needed for 14
            // pixels.
            EXPECT_GE(label->laidSize() * pxPerUnit, 14);
        }
    }
    // A name found nowhere, or in two places, would throw the count off; without this check the
    // skipped misses would go unnoticed.
    EXPECT_EQ(keys, int(ui::Keyboard::KeyNames().size()));
    // 40% of 844 is about 338 pixels, or 675 canvas units.
    EXPECT_LT(kb->coveredHeight() * pxPerUnit, 844 * 0.4f) << "the field above it stays in sight";
}
