/*
 * Checks where elements land on screen under anchors, pivots, scale, canvas scaling, a resize and
 * reparenting. The tests build nodes, read ScreenRect() and compare it through ExpectRect with
 * pixels worked out by hand, y counted up from the bottom. The fixture's canvas has a 1080-wide
 * reference on a 1080-wide screen, so one unit is one pixel; tests that need another factor make
 * their own canvas.
 */
#include <cmath>

#include "ui_fixture.h"

namespace {

using ui::Rect;

// The tolerance absorbs float rounding from factors such as 1080 / 780.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

class RectTest : public UiTest {};

TEST_F(RectTest, AnchorsPivotAndStretchPlaceElementsInsideTheParent) {
    // A 400 x 300 parent centred on the 1080 x 1920 screen: x 340..740, y 810..1110.
    SceneObject* parent = ui::MakeNode(canvas, "parent", ui::At({0.5f, 0.5f}, {}, {400, 300}));
    // At() uses its anchor as the pivot too, so the first case puts the top-left corner at 340 +
    // 10, 1110 - 20 and the bottom at 1090 - 50 = 1040. Stretch() takes left, bottom, right and
    // top insets: width 400 - 10 - 30, height 300 - 20 - 40.
    struct Case {
        const char* what;
        ui::Place place;
        Rect screen;
    } cases[] = {
        {"top-left corner, 10 in and 20 down",
         ui::At({0, 1}, {10, -20}, {100, 50}),
         {350, 1040, 100, 50}},
        {"centre", ui::At({0.5f, 0.5f}, {0, 0}, {100, 50}), {490, 935, 100, 50}},
        {"bottom-right corner", ui::At({1, 0}, {-5, 5}, {100, 50}), {635, 815, 100, 50}},
        {"stretched with insets", ui::Stretch(10, 20, 30, 40), {350, 830, 360, 240}},
        {"top edge strip", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 60}}, {340, 1050, 400, 60}},
    };
    for (const Case& c : cases) {
        SceneObject* o = ui::MakeNode(parent, c.what, c.place);
        ExpectRect(ui::Rt(o)->ScreenRect(), c.screen, c.what);
    }
}

TEST_F(RectTest, ScreensBuiltInACreationBatchArePlacedTheSame) {
    // Scenes are built inside a batch: the hooks (the canvas's own set-up
    // included) run only when it ends, after every placement was made.
    SceneObject* title = nullptr;
    SceneObject* button = nullptr;
    {
        Scene::Batch batch(scene);
        SceneObject* other = ui::MakeCanvas(scene, "Batched", {780, 1080});
        SceneObject* home = ui::MakePanel(other, "Home", ui::Stretch(), {});
        title = ui::MakeNode(home, "Title", ui::At({0.5f, 1}, {0, -40}, {600, 260}));
        button = ui::MakeButton(home, "Play", ui::At({0.5f, 0}, {0, 220}, {520, 160}), "Play", [] {
                 })->object();
    }
    // Pixels per unit when 780 units fill the width, about 1.385. The title hangs by its top edge,
    // so its bottom lies (40 + 260) * k below 1920.
    const float k = 1080.0f / 780;
    ExpectRect(ui::Rt(title)->ScreenRect(), {540 - 300 * k, 1920 - 300 * k, 600 * k, 260 * k},
               "40 units below the top");
    ExpectRect(ui::Rt(button)->ScreenRect(), {540 - 260 * k, 220 * k, 520 * k, 160 * k},
               "220 units above the bottom");
    EXPECT_EQ(ui::Rt(title)->anchoredPosition(), Vec2(0, -40));
}

TEST_F(RectTest, ScaleGrowsAroundThePivotAndCarriesTheChildren) {
    SceneObject* thumb = ui::MakeNode(canvas, "thumb", ui::At({0, 0}, {100, 100}, {200, 100}));
    ui::Rt(thumb)->pivot = {0.5f, 0.5f};
    ui::Rt(thumb)->SetAnchoredPosition({200, 200});  // pivot at (200, 200)
    SceneObject* mark = ui::MakeNode(thumb, "mark", ui::At({1, 1}, {0, 0}, {20, 20}));
    // The pivot stays at (200, 200), so the 240 x 120 result starts at 200 - 120, 200 - 60. Its
    // top-right corner is then (320, 260), where the mark, grown from 20 to 24, ends.
    thumb->transform().localScale = {1.2f, 1.2f, 1};
    ExpectRect(ui::Rt(thumb)->ScreenRect(), {80, 140, 240, 120}, "thumb");
    ExpectRect(ui::Rt(mark)->ScreenRect(), {296, 236, 24, 24}, "the mark rides on the corner");
}

TEST_F(RectTest, CanvasScalerFitsTheReferenceToTheScreen) {
    struct Case {
        Vec2 reference;
        // 0 takes the width ratio, 1 the height ratio and 0.5 their geometric mean: sqrt(1.385 *
        // 1.778), about 1.569.
        float match;
        float w, h;
        float factor;
    } cases[] = {
        {{780, 1080}, 0, 1080, 1920, 1080.0f / 780},  // match width: 780 units across
        {{780, 1080}, 1, 1080, 1920, 1920.0f / 1080},
        {{780, 1080}, 0.5f, 1080, 1920, std::sqrt(1080.0f / 780 * 1920.0f / 1080)},
        {{1020, 1080}, 0, 1536, 2048, 1536.0f / 1020},
    };
    for (const Case& c : cases) {
        ui::CanvasScaler s;
        s.referenceResolution = c.reference;
        s.matchWidthOrHeight = c.match;
        EXPECT_NEAR(s.Factor(c.w, c.h), c.factor, 1e-4f)
            << c.w << "x" << c.h << " match " << c.match;
    }
    SceneObject* other = ui::MakeCanvas(scene, "Scaled", {780, 1080}, 0);
    SceneObject* full = ui::MakeNode(other, "full", ui::Stretch());
    ExpectRect(ui::Rt(full)->ScreenRect(), {0, 0, 1080, 1920},
               "a stretched element covers the screen");
    EXPECT_NEAR(ui::Rt(full)->size().x, 780, 1e-3f);
}

TEST_F(RectTest, AnchoredElementsFollowTheScreenWhenItChanges) {
    SceneObject* corner = ui::MakeNode(canvas, "close", ui::At({1, 1}, {-20, -20}, {100, 100}));
    ExpectRect(ui::Rt(corner)->ScreenRect(), {960, 1800, 100, 100}, "1080 x 1920");
    // No frame runs before the next check, so ScreenRect() must take in the new size at once: y
    // becomes 2340 - 20 - 100.
    Screen::SetSize(1080, 2340);
    ExpectRect(ui::Rt(corner)->ScreenRect(), {960, 2220, 100, 100}, "1080 x 2340");
    EXPECT_EQ(ui::Rt(corner)->anchoredPosition(), Vec2(-20, -20));
}

TEST_F(RectTest, TransformMovesAndReparentingKeepTheElementInPlace) {
    SceneObject* a = ui::MakeNode(canvas, "a", ui::At({0, 0}, {100, 100}, {300, 300}));
    SceneObject* b = ui::MakeNode(canvas, "b", ui::At({1, 1}, {-400, -400}, {300, 300}));
    SceneObject* cell = ui::MakeNode(a, "cell", ui::At({0.5f, 0.5f}, {}, {50, 50}));
    Rect before = ui::Rt(cell)->ScreenRect();

    // Passing true keeps the place on screen, so the anchored position changes to suit b. Zeroing
    // it then centres the cell in b, which spans x 380..680 and y 1220..1520: centre (530, 1370),
    // corner 25 less on both axes.
    cell->SetParent(b, true);
    ExpectRect(ui::Rt(cell)->ScreenRect(), before, "moved under b, same place on screen");
    ui::Rt(cell)->SetAnchoredPosition({0, 0});
    ExpectRect(ui::Rt(cell)->ScreenRect(), {505, 1345, 50, 50}, "then centred in b");

    // The engine's move tween writes the Transform; the anchored position follows.
    cell->transform().localPosition = cell->transform().localPosition + Vec3{30, -10, 0};
    EXPECT_EQ(ui::Rt(cell)->anchoredPosition(), Vec2(30, -10));
    EXPECT_NEAR(cell->transform().position().x, 530 + 30, 0.01f) << "world positions are pixels";
}

}  // namespace
