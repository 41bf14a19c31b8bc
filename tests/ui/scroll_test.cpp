/*
 * Tests scrolling lists through real finger events and through what reaches the draw list.
 * ScrollTest holds a row of ten buttons and checks bounds, inertia and the choice between a swipe
 * and a tap, with clicks recorded in shared fields. ListCullTest builds lists per test and looks
 * for their colours among the drawn vertices, to show that cells out of view cost nothing and that
 * content still in view is kept. Input helpers run a frame per event, so positions can be read
 * straight after them.
 */
#include "ui_fixture.h"

namespace {

// A 740-wide list (x 170..910, y 800..1064) of ten 370-wide cells.
class ScrollTest : public UiTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since it makes the canvas the list hangs on.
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
        // Runs after the cells exist because the row's width follows the number of children: 10 *
        // 370 = 3700.
        ui::LayoutRow(content, 370);
    }
    float ContentX() { return list->content->anchoredPosition().x; }
    // Takes frames + 2 frames, as the press and the release have one each. The last move already
    // reaches to, so the release adds no travel.
    void Drag(Vec2 from, Vec2 to, int frames) {
        Down(from);
        for (int f = 1; f <= frames; ++f) Move(from + (to - from) * (float(f) / float(frames)));
        Up(to);
    }

    ui::ScrollRect* list = nullptr;
    SceneObject* content = nullptr;
    // -1 means that no cell has been clicked yet.
    int clicked = -1, clicks = 0;
};

TEST_F(ScrollTest, TheRowHoldsTheCellsSideBySide) {
    EXPECT_FLOAT_EQ(list->content->size().x, 3700);
    EXPECT_FLOAT_EQ(list->content->size().y, 264);
    // Two cells of 370 put the third at 170 + 740 = 910, exactly the view's right edge.
    ui::Rect third = ui::Rt(content->GetChild(2))->ScreenRect();
    EXPECT_FLOAT_EQ(third.x, 170 + 740);
    EXPECT_FLOAT_EQ(third.yMax(), 1064);

    SceneObject* empty = ui::MakeNode(canvas, "Empty", ui::At({0, 0}, {}, {0, 264}));
    ui::LayoutRow(empty, 370);
    EXPECT_FLOAT_EQ(ui::Rt(empty)->size().x, 0);
    EXPECT_FLOAT_EQ(ui::Rt(empty)->size().y, 264);
}

TEST_F(ScrollTest, DraggingMovesTheContentWithTheFingerWithinBounds) {
    // With inertia the content would go on moving after the release, and the exact positions below
    // would not hold. The full 500 pixels of finger travel show up in the content, with nothing
    // taken off for the drag threshold.
    list->inertia = false;
    Drag({800, 900}, {300, 900}, 10);
    EXPECT_FLOAT_EQ(ContentX(), -500);
    Drag({300, 900}, {900, 900}, 10);
    EXPECT_FLOAT_EQ(ContentX(), 0) << "not past the first cell";
    // Six swipes of 700 ask for 4200, well beyond the 3700 - 740 = 2960 there is to scroll, so the
    // end must stop them.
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
    // Large enough for the first step to count as slowing. Later steps may exceed the one before
    // by 1e-3 for rounding, and the 600-frame limit ends the loop if the velocity never reaches 0.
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
    // Starts on cell 1, which covers x 540..900 while the content is at 0; that is the cell
    // checked for a stuck press below.
    Drag({700, 900}, {400, 900}, 6);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(ui::Rt(content->GetChild(1))->object()->GetComponent<ui::Button>()->pressed());

    // The swipe leaves a velocity behind, which would carry the content away from the position set
    // next before the tap lands.
    list->velocity = {};
    list->content->SetAnchoredPosition({-370, 0});  // cell 1 at the view's left edge
    Tap({300, 900});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(clicked, 1);
}

// Cells in a list of their own, each in a colour of its own, so the draw list
// tells which were drawn.
class ListCullTest : public UiTest {
protected:
    ui::ScrollRect* MakeList(int cells) {
        ui::ScrollRect* l =
            ui::MakeScrollView(canvas, "List", {{0, 0}, {0, 0}, {0, 0}, {170, 800}, {740, 264}});
        for (int i = 0; i < cells; ++i)
            ui::MakeImage(l->content->object(), "Cell", {{0, 1}, {0, 1}, {0, 1}, {}, {360, 264}},
                          {}, CellColor(i));
        ui::LayoutRow(l->content->object(), 370);
        return l;
    }
    // Unique per cell in the lists made here: red repeats after 1000 cells, but green then moves
    // on, so cells 0 and 1000 differ.
    static Color CellColor(int i) {
        return {float(i % 1000) / 1000, float(i / 1000) / 100, 0.5f, 1};
    }
    // Compares exactly, so it relies on an image's colour reaching its vertices unchanged.
    static bool Drawn(Color c) {
        for (const UiVertex& v : UiDrawList::Current().vertices)
            if (v.color == c) return true;
        return false;
    }
};

TEST_F(ListCullTest, AListDrawsTheCellsInViewAndNoMoreHoweverLongItIs) {
    ui::ScrollRect* shortList = MakeList(10);
    Frame();
    size_t drawnOfTen = UiDrawList::Current().vertices.size();
    EXPECT_TRUE(Drawn(CellColor(0)) && Drawn(CellColor(1)));
    EXPECT_FALSE(Drawn(CellColor(5))) << "the sixth cell lies a whole view past the edge";
    // The draw list covers the whole canvas, so the short list must go before the long one's
    // vertices are counted.
    scene.Remove(shortList->object());
    Frame();

    ui::ScrollRect* longList = MakeList(2000);
    Frame();
    EXPECT_EQ(UiDrawList::Current().vertices.size(), drawnOfTen);
    // Scrolled to the far end, the last cells show and the first no longer do.
    longList->content->SetAnchoredPosition({-(2000 * 370.0f - 10 - 740), 0});
    Frame();
    EXPECT_TRUE(Drawn(CellColor(1999)) && Drawn(CellColor(1998)));
    EXPECT_FALSE(Drawn(CellColor(0)));
    EXPECT_EQ(UiDrawList::Current().vertices.size(), drawnOfTen);
}

TEST_F(ListCullTest, WhatSticksOutOfACellJustOutsideTheViewStillShows) {
    ui::ScrollRect* l = MakeList(0);
    // A cell 100 past the view's right edge; a badge hangs out of its left
    // side, 50 back into the view.
    SceneObject* cell = ui::MakeImage(l->content->object(), "Cell",
                                      {{0, 1}, {0, 1}, {0, 1}, {840, 0}, {360, 264}}, {})
                            ->object();
    // The badge's right edge sits on the cell's left edge at 840, so it covers 690..840 of a view
    // that ends at 740. Judging by the cell's own rectangle would lose it.
    ui::MakeImage(cell, "Badge", {{0, 0.5f}, {0, 0.5f}, {1, 0.5f}, {0, 0}, {150, 60}}, {},
                  Color(1, 0, 1, 1));
    l->content->SetSize({1200, 264});
    Frame();
    EXPECT_TRUE(Drawn(Color(1, 0, 1, 1)));
}

TEST_F(ListCullTest, ANodeOfNoSizeIsWalkedWhereverItsChildrenAre) {
    ui::ScrollRect* l = MakeList(0);
    // A bare holder far out of view, whose child sits inside it.
    SceneObject* holder =
        ui::MakeNode(l->content->object(), "Holder", {{0, 1}, {0, 1}, {0, 1}, {5000, 0}, {0, 0}});
    // 5000 - 4900 puts the image at 100..200, inside the 740-wide view, though its parent has no
    // area to test against the view.
    ui::MakeImage(holder, "Inside", {{0, 1}, {0, 1}, {0, 1}, {-4900, -20}, {100, 100}}, {},
                  Color(0, 1, 1, 1));
    Frame();
    EXPECT_TRUE(Drawn(Color(0, 1, 1, 1)));
}

TEST_F(ListCullTest, CellsOutOfViewTakeNoTouches) {
    int clicks = 0;
    ui::ScrollRect* l = MakeList(0);
    // A cell far past the view's right edge, under the finger's point only
    // if the view did not clip it.
    ui::MakeButton(l->content->object(), "Far", {{0, 1}, {0, 1}, {0, 1}, {1500, 0}, {360, 264}}, "",
                   [&] { ++clicks; });
    l->content->SetSize({2000, 264});
    Frame();
    // Unclipped, the button would cover x 1670..2030 and be hit here. After the shift of 1400 it
    // covers 270..630, under the tap at 300.
    EXPECT_EQ(ui::HitTest({1900, 900}), nullptr);
    l->content->SetAnchoredPosition({-1400, 0});
    Frame();
    Tap({300, 900});
    EXPECT_EQ(clicks, 1) << "scrolled into view, it takes its tap";
}

TEST_F(ScrollTest, AWobbleBelowTheThresholdStillClicks) {
    Down({300, 900});
    // Half the threshold is not yet a drag: the press stays with the button and the content does
    // not move.
    Move({300 + ui::DragThreshold() * 0.5f, 905});
    Up({300 + ui::DragThreshold() * 0.5f, 905});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(ContentX(), 0);
}

}  // namespace
