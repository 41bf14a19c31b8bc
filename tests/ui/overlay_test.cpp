// The over-UI test the slime's touch code asks for each finger.
#include "ui_fixture.h"

namespace {

class OverUiTest : public UiTest {
protected:
    // Where a finger pressed at p is, as the slime's input sees it.
    bool FingerOverUI(Vec2 p, int finger = 0) {
        Down(p, finger);
        bool over = Input::IsOverUI(finger);
        Up(p, finger);
        return over;
    }
};

TEST_F(OverUiTest, AnyVisibleRaycastTargetUnderTheFingerCounts) {
    // A label on a background (x 100..500, y 1500..1700), a bare label,
    // a decoration that lets touches through, a see-through group, a hidden
    // panel and a list that clips its content.
    SceneObject* badge =
        ui::MakePanel(canvas, "CoinBadge", {{0, 0}, {0, 0}, {0, 0}, {100, 1500}, {400, 200}});
    ui::MakeText(badge, "CoinText", ui::Stretch(), "120");
    ui::MakeText(canvas, "Heading", {{0, 0}, {0, 0}, {0, 0}, {600, 1500}, {400, 200}}, "Add Color");
    ui::MakeImage(canvas, "Sparkle", {{0, 0}, {0, 0}, {0, 0}, {100, 1000}, {200, 200}}, {})
        ->raycastTarget = false;
    SceneObject* ghost =
        ui::MakePanel(canvas, "Ghost", {{0, 0}, {0, 0}, {0, 0}, {600, 1000}, {200, 200}});
    ghost->GetComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    ui::MakePanel(canvas, "Hidden", {{0, 0}, {0, 0}, {0, 0}, {100, 500}, {200, 200}})
        ->SetActive(false);
    ui::ScrollRect* list =
        ui::MakeScrollView(canvas, "List", {{0, 0}, {0, 0}, {0, 0}, {600, 500}, {200, 200}});
    list->object()->GetComponent<ui::Image>()->raycastTarget = false;
    ui::MakeImage(list->content->object(), "Cell", {{0, 1}, {0, 1}, {0, 1}, {300, 0}, {200, 200}},
                  {});
    Frame();

    struct Case {
        const char* what;
        Vec2 p;
        bool over;
    } cases[] = {
        {"over a label's background", {300, 1600}, true},
        {"over a bare label", {800, 1600}, false},
        {"over a decoration that lets touches through", {200, 1100}, false},
        {"over a group that lets touches through", {700, 1100}, false},
        {"over a hidden panel", {200, 600}, false},
        {"over a list cell scrolled out of the list's view", {1000, 600}, false},
        {"over nothing", {540, 200}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(FingerOverUI(c.p), c.over) << c.what;
}

TEST_F(OverUiTest, EachFingerIsTestedWhereItIs) {
    ui::MakePanel(canvas, "Bar", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200}});  // the top strip
    Down({540, 1850}, 3);
    Down({540, 900}, 7);
    EXPECT_TRUE(Input::IsOverUI(3));
    EXPECT_FALSE(Input::IsOverUI(7));
    Move({540, 1000}, 3);
    EXPECT_FALSE(Input::IsOverUI(3)) << "the finger has moved off the bar";
}

}  // namespace
