#include "ui_fixture.h"

namespace {

// A 740-wide list (x 170..910, y 800..1064) of ten 370-wide cells.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        list = ui::MakeScrollView(canvas, "List", {{0, 0}, {0, 0}, {0, 0}, {170, 800}, {740, 264}});
        content = list->content->object();
        for (int i = 0; i < 10; ++i) {
            ui::Button* cell = ui::MakeButton(
                content, "Cell", {{0, 1}, {0, 1}, {0, 1}, {}, {360, 264}}, "", [this, i] {
                    clicked = i;
                    ++clicks;
                });
            (void)cell;
        }
        ui::LayoutRow(content, 370);
    }
    float ContentX() { return list->content->anchoredPosition().x; }
    void Drag(Vec2 from, Vec2 to, int frames) {
        Down(from);
        for (int f = 1; f <= frames; ++f) Move(from + (to - from) * (float(f) / float(frames)));
        Up(to);
    }

    ui::ScrollRect* list = nullptr;
    SceneObject* content = nullptr;
    int clicked = -1, clicks = 0;
};

TEST_F(ScrollTest, TheRowHoldsTheCellsSideBySide) {
    EXPECT_FLOAT_EQ(list->content->size().x, 3700);
    EXPECT_FLOAT_EQ(list->content->size().y, 264);
    ui::Rect third = ui::Rt(content->GetChild(2))->ScreenRect();
    EXPECT_FLOAT_EQ(third.x, 170 + 740);
    EXPECT_FLOAT_EQ(third.yMax(), 1064);

    SceneObject* empty = ui::MakeNode(canvas, "Empty", ui::At({0, 0}, {}, {0, 264}));
    ui::LayoutRow(empty, 370);
    EXPECT_FLOAT_EQ(ui::Rt(empty)->size().x, 0);
    EXPECT_FLOAT_EQ(ui::Rt(empty)->size().y, 264);
}

TEST_F(ScrollTest, DraggingMovesTheContentWithTheFingerWithinBounds) {
    list->inertia = false;
    Drag({800, 900}, {300, 900}, 10);
    EXPECT_FLOAT_EQ(ContentX(), -500);
    Drag({300, 900}, {900, 900}, 10);
    EXPECT_FLOAT_EQ(ContentX(), 0) << "not past the first cell";
    for (int i = 0; i < 6; ++i) Drag({900, 900}, {200, 900}, 5);
    EXPECT_FLOAT_EQ(ContentX(), -(3700 - 740)) << "not past the last cell";
    Drag({500, 900}, {500, 1400}, 5);
    EXPECT_FLOAT_EQ(list->content->anchoredPosition().y, 0) << "a horizontal list does not move up";
}

TEST_F(ScrollTest, AFlickCarriesOnAfterReleaseAndComesToRest) {
    Drag({800, 900}, {500, 900}, 6);  // 300 px in 0.1 s
    float released = ContentX();
    float prev = released;
    int frames = 0;
    bool slowing = true;
    float lastStep = 1e9f;
    while (list->velocity.x != 0 && frames < 600) {
        Frame();
        float step = prev - ContentX();
        slowing = slowing && step <= lastStep + 1e-3f && step >= 0;
        lastStep = step;
        prev = ContentX();
        ++frames;
    }
    EXPECT_LT(ContentX(), released - 100) << "it keeps going in the flick's direction";
    EXPECT_TRUE(slowing) << "and slows down";
    EXPECT_LT(frames, 600) << "and stops";
    EXPECT_GE(ContentX(), -(3700 - 740));
}

TEST_F(ScrollTest, ASwipeDoesNotClickTheCellItStartedOnButATapDoes) {
    Drag({300, 900}, {600, 900}, 6);  // starts on cell 0, back towards the start: clamped
    Drag({700, 900}, {400, 900}, 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ui::Rt(content->GetChild(1))->object()->GetComponent<ui::Button>()->pressed());

    list->velocity = {};
    list->content->SetAnchoredPosition({-370, 0});  // cell 1 at the view's left edge
    Tap({300, 900});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, 1);
}

TEST_F(ScrollTest, AWobbleBelowTheThresholdStillClicks) {
    Down({300, 900});
    Move({300 + ui::DragThreshold() * 0.5f, 905});
    Up({300 + ui::DragThreshold() * 0.5f, 905});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

}  // namespace
