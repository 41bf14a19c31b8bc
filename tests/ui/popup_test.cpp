// Popups hold the finger: nothing beneath takes a touch while one is shown,
// and the quick taps after its closing tap reach nothing until it is gone.
#include <functional>

#include "ui_fixture.h"

namespace {

// Every button here is at x 100..500, y 100..300 or covers the screen.
constexpr Vec2 kInside{300, 200};

class PopupTest : public UiTest {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    ui::Button* FullScreenButton(SceneObject* parent, const char* name, int* clicks) {
        return ButtonAt(parent, name, 0, 0, 1080, 1920, clicks);
    }
    // A popup on a full-screen backdrop with a button `Yes` at kInside.
    SceneObject* MakePopup(SceneObject* parent, std::function<void()> onYes) {
        SceneObject* dim = ui::MakePanel(parent, "Popup", ui::Stretch(), "Sprites/ui/square");
        dim->AddComponent<ui::Popup>();
        ui::MakeButton(dim, "Yes", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {400, 200}}, "Yes",
                       std::move(onYes));
        return dim;
    }
};

TEST_F(PopupTest, TheTapsAfterAClosingTapReachNothingUntilThePopupIsGone) {
    enum class Then { Nothing, ShowsAScreenAbove, HidesItsScreen };
    struct Case {
        const char* what;
        Then then;
        bool landsAbove;  // where a tap lands once it is gone
    } cases[] = {
        {"it closes", Then::Nothing, false},
        {"it closes and shows a screen above it", Then::ShowsAScreenAbove, true},
        {"it closes and its screen goes at once", Then::HidesItsScreen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int below = 0, yes = 0, above = 0;
        SceneObject* root = ui::MakeNode(canvas, c.what, ui::Stretch());
        FullScreenButton(root, "Below", &below);
        SceneObject* screen = ui::MakePanel(root, "Screen", ui::Stretch(), {});
        SceneObject* aboveScreen = ui::MakePanel(root, "Above", ui::Stretch(), {});
        FullScreenButton(aboveScreen, "Next", &above);
        aboveScreen->SetActive(false);
        SceneObject* popup = nullptr;
        popup = MakePopup(screen, [&] {
            ++yes;
            ui::ClosePopup(popup);
            if (c.then == Then::ShowsAScreenAbove) aboveScreen->SetActive(true);
            if (c.then == Then::HidesItsScreen) screen->SetActive(false);
        });
        Frame();

        Tap(kInside);
        for (int i = 0; i < 2; ++i) {  // two more, a tenth of a second apart
            Frames(6);
            Down(kInside);
            scene.ForEachObject([](SceneObject* o) {
                if (auto* b = o->GetComponent<ui::Selectable>()) {
                    EXPECT_FALSE(b->pressed()) << o->name() << " took a later press";
                }
            });
            Up(kInside);
        }
        EXPECT_EQ(yes, 1) << "the closing popup's own button";
        EXPECT_EQ(below, 0) << "what lay beneath the popup";
        EXPECT_EQ(above, 0) << "a screen its button brought up";
        EXPECT_TRUE(Input::IsOverUI(0)) << "nor the slime";
        if (c.then != Then::HidesItsScreen) {
            EXPECT_TRUE(popup->activeSelf()) << "it is still fading out";
            EXPECT_LT(ui::GetAlpha(popup), 0.5f);
        }
        Frames(3);  // 0.3 s after the closing tap
        EXPECT_FALSE(popup->activeSelf());
        EXPECT_FLOAT_EQ(ui::GetAlpha(popup), 1) << "whole again for the next opening";
        Tap(kInside);
        EXPECT_EQ(below, c.landsAbove ? 0 : 1);
        EXPECT_EQ(above, c.landsAbove ? 1 : 0);
        root->SetActive(false);
    }
}

TEST_F(PopupTest, AShownPopupHoldsEveryTouchAndAPressFromBeforeItClosedClicksNothing) {
    int yes = 0, no = 0;
    // A card with no backdrop: touches beside it reach no picture of the UI.
    SceneObject* card =
        ui::MakePanel(canvas, "Card", {{0, 0}, {0, 0}, {0, 0}, {100, 100}, {900, 400}});
    card->AddComponent<ui::Popup>();
    ui::MakeButton(card, "Yes", {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 200}}, "Yes", [&] {
        ++yes;
        ui::ClosePopup(card);
    });
    ButtonAt(card, "No", 500, 0, 400, 200, &no);
    Frame();
    const Vec2 beside{540, 1500}, onNo{800, 200};
    Down(beside);
    EXPECT_TRUE(ui::PopupHolds());
    EXPECT_TRUE(Input::IsOverUI(0)) << "the slime beside the card takes nothing";
    Up(beside);

    Down(onNo, 1);  // a second finger on No while the first taps Yes
    Tap(kInside);
    EXPECT_EQ(yes, 1);
    Up(onNo, 1);
    EXPECT_EQ(no, 0) << "the closing popup's buttons no longer react";

    Frames(20);
    EXPECT_FALSE(card->activeSelf());
    EXPECT_FALSE(ui::PopupHolds());
    Down(beside);
    EXPECT_FALSE(Input::IsOverUI(0)) << "once it is gone, beside it is the slime's again";
    Up(beside);
}

}  // namespace
