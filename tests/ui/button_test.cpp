/*
 * Feeds finger events to buttons and toggles on a test canvas and checks which of them end in a
 * click. Down, Move, Up and Tap play the finger, and clicks are counted through an integer handed
 * to ButtonAt or through a handler of the test's own. The buttons under test share one rectangle,
 * so the same point hits them and the outcome depends on draw order, visibility and the
 * interactable flags. Tests that loop over cases hide what a case built before the next one
 * starts, or the old button would stay in the same place.
 */
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

class ButtonTest : public UiTest {};

// A button at x 100..500, y 100..300.
constexpr Vec2 kInside{300, 200}, kOutside{800, 1200};

TEST_F(ButtonTest, ClickFiresOnReleaseOverTheSameButton) {
    int clicks = 0;
    ui::Button* b = ButtonAt(canvas, "Play", 100, 100, 400, 200, &clicks);
    Down(kInside);
    // The press alone only marks the button as pressed; the count may change on the release and
    // not before.
    EXPECT_EQ(clicks, 0) << "nothing on the press";
    EXPECT_TRUE(b->pressed());
    Up(kInside);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(b->pressed());
}

TEST_F(ButtonTest, OnlyAReleaseOverTheButtonThatWasPressedClicks) {
    struct Case {
        const char* what;
        std::vector<std::pair<char, Vec2>> path;  // d(own), m(ove), u(p)
        int clicks;
    } cases[] = {
        {"dragged out and released outside", {{'d', kInside}, {'m', kOutside}, {'u', kOutside}}, 0},
        {"dragged out and back in",
         {{'d', kInside}, {'m', kOutside}, {'m', kInside}, {'u', kInside}},
         1},
        {"pressed elsewhere, released on it", {{'d', kOutside}, {'m', kInside}, {'u', kInside}}, 0},
        {"a small wobble inside",
         {{'d', kInside}, {'m', kInside + Vec2{40, 30}}, {'u', kInside + Vec2{40, 30}}},
         1},
    };
    // A click needs both ends of the gesture on the button. What happens between them does not
    // matter, so dragging out and back in still counts, while a press that began elsewhere does
    // not.
    for (const Case& c : cases) {
        int clicks = 0;
        ui::Button* b = ButtonAt(canvas, c.what, 100, 100, 400, 200, &clicks);
        for (auto [kind, p] : c.path) {
            if (kind == 'd') Down(p);
            if (kind == 'm') Move(p);
            if (kind == 'u') Up(p);
        }
        EXPECT_EQ(clicks, c.clicks) << c.what;
        // The next case puts its button in the same place, so this one must stop taking touches
        // first.
        b->object()->SetActive(false);
    }
}

TEST_F(ButtonTest, NonInteractiveButtonsIgnoreTapsAndStillCoverWhatIsBelow) {
    struct Case {
        const char* what;
        // Receives the button and its group because the cases switch off different things: a flag
        // on the button, a flag on the group above it, or the component itself.
        void (*makeInert)(ui::Button*, SceneObject* group);
    } cases[] = {
        {"interactable off", [](ui::Button* b, SceneObject*) { b->interactable = false; }},
        {"group not interactable",
         [](ui::Button*, SceneObject* g) {
             g->GetComponent<ui::CanvasGroup>()->interactable = false;
         }},
        {"button component disabled", [](ui::Button* b, SceneObject*) { b->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        int below = 0, clicks = 0;
        SceneObject* root = ui::MakeNode(canvas, c.what, ui::Stretch());
        // Fills the whole 1080 x 1920 canvas beneath the group, so a tap let through by the inert
        // button would show up in this count.
        ButtonAt(root, "Below", 0, 0, 1080, 1920, &below);
        SceneObject* group = ui::MakePanel(root, "Group", ui::Stretch(), {});
        ui::Button* b = ButtonAt(group, "Button", 100, 100, 400, 200, &clicks);
        c.makeInert(b, group);
        Tap(kInside);
        EXPECT_EQ(clicks, 0) << c.what;
        EXPECT_EQ(below, 0) << c.what << ": the tap does not fall through";
        // The disabled tint must also appear when the button's own flag is still true and the
        // group or the disabled component is the cause.
        EXPECT_EQ(b->StateTint(), b->disabledColor) << c.what;
        root->SetActive(false);
    }
}

TEST_F(ButtonTest, ButtonMadeInertDuringThePressDoesNotClick) {
    int clicks = 0;
    ui::Button* b = ButtonAt(canvas, "Next", 100, 100, 400, 200, &clicks);
    Down(kInside);
    // The press was accepted while the button was still live, so this shows that the state is
    // looked at again on release.
    b->interactable = false;
    Up(kInside);
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, HiddenPanelsTakeNoTapsAndTheTopmostElementWins) {
    int home = 0, dialog = 0;
    SceneObject* homePanel = ui::MakePanel(canvas, "Home", ui::Stretch(), {});
    ButtonAt(homePanel, "Play", 100, 100, 400, 200, &home);
    SceneObject* dialogPanel = ui::MakePanel(canvas, "Dialog", ui::Stretch(), "Sprites/ui/panel");
    ButtonAt(dialogPanel, "Ok", 100, 100, 400, 200, &dialog);

    Tap(kInside);
    EXPECT_EQ(dialog, 1) << "the later sibling is drawn on top and takes the tap";
    EXPECT_EQ(home, 0);

    // With the dialog hidden, the same point reaches the button beneath it, so the home count goes
    // from 0 to 1 while the dialog count stays at 1.
    dialogPanel->SetActive(false);
    Tap(kInside);
    EXPECT_EQ(dialog, 1) << "a hidden panel takes nothing";
    EXPECT_EQ(home, 1);

    homePanel->SetActive(false);
    Tap(kInside);
    EXPECT_EQ(home, 1);
}

TEST_F(ButtonTest, HandlersMayHideTheirOwnPanel) {
    int clicks = 0;
    SceneObject* panel = ui::MakePanel(canvas, "Home", ui::Stretch(), {});
    ui::MakeButton(panel, "Play", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}}, "Play", [&] {
        ++clicks;
        // The panel goes inactive while its own button is still handling the click. The button has
        // to survive that, and the second tap then finds nothing to press, so the count stays at
        // 1.
        panel->SetActive(false);
    });
    Tap(kInside);
    Tap(kInside);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(ButtonTest, ToggleFlipsOnTapAndReportsTheNewState) {
    std::vector<bool> seen;
    ui::Toggle* t = ui::MakeToggle(canvas, "Mute", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}},
                                   "Sprites/ui/sound_off", "Sprites/ui/sound_on", false,
                                   [&](bool on) { seen.push_back(on); });
    SceneObject* check = ui::MakeNode(t->object(), "Check", ui::Stretch());
    t->onObject = check;
    // The toggle was built off, so this changes no value. It is there to bring the newly assigned
    // check mark in line with the state. The second argument keeps the handler quiet, which is why
    // the list later holds just the two taps.
    t->SetIsOn(false, false);
    EXPECT_FALSE(check->activeSelf());
    Tap(kInside);
    EXPECT_TRUE(t->isOn());
    EXPECT_TRUE(check->activeSelf());
    Tap(kInside);
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
    t->SetIsOn(true, false);
    EXPECT_EQ(seen.size(), 2u) << "setting the state from code can stay quiet";
    t->interactable = false;
    Tap(kInside);
    // The toggle was set on from code just before, so a tap that got through would have turned it
    // off.
    EXPECT_TRUE(t->isOn());
}

}  // namespace
