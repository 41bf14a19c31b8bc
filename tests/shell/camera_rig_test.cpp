#include "shell/camera_rig.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"

namespace {

// Where a rider may go: whole on the screen, and not over anything the UI
// takes touches on (a label, a hidden button or a pane that lets touches
// through do not count).
TEST(CameraRigTest, RiderSpotsFitWholeOnScreenAndClearOfWhatTakesTouches) {
    Screen::SetSize(1080, 1920);
    Scene scene;
    SceneObject* camObj = scene.CreateObject("Main Camera");
    auto* cam = camObj->AddComponent<Camera>();
    auto* rig = camObj->AddComponent<CameraRig>();
    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");
    // 780 units across: a unit is 1080 / 780 pixels; the top-left corner is (0, 1920).
    ui::MakeIconButton(canvas, "Button", ui::At({0, 1}, {0, 0}, {200, 200}), "", [] {});
    ui::MakeText(canvas, "Label", ui::At({1, 1}, {0, 0}, {200, 200}), "0", 40);
    ui::MakeIconButton(canvas, "Hidden", ui::At({0, 0}, {0, 0}, {200, 200}), "", [] {})
        ->object()
        ->SetActive(false);
    SceneObject* glass = ui::MakePanel(canvas, "Glass", ui::At({1, 0}, {0, 0}, {200, 200}), "x");
    glass->GetComponent<ui::CanvasGroup>()->blocksRaycasts = false;
    scene.Frame(1.0f / 60);

    // A rider half a unit across, on the plane z = 0, centred under a pixel.
    auto spot = [&](float x, float y) {
        const Ray r = cam->ScreenPointToRay({x, y});
        return r.GetPoint(-r.origin.z / r.direction.z);
    };
    const float u = 1080.0f / 780.0f;
    const float half = cam->WorldToScreenPoint(spot(540, 960) + Vec3{0.25f, 0, 0}).x - 540;
    ASSERT_GT(half, 10.0f);
    struct Case {
        const char* what;
        float x, y;
        bool fits;
    };
    const Case cases[] = {
        {"the middle", 540, 960, true},
        {"cut by the left edge", half - 2, 960, false},
        {"touching the left edge", half + 1, 960, true},
        {"cut by the top edge", 540, 1920 - half + 2, false},
        {"over the button", 100 * u, 1920 - 100 * u, false},
        {"overlapping the button's corner", 200 * u + half - 2, 1920 - 200 * u - half + 2, false},
        {"beside the button", 200 * u + half + 2, 1920 - 100 * u, true},
        {"over the label", 1080 - 100 * u, 1920 - 100 * u, true},
        {"over the hidden button", 100 * u, 100 * u, true},
        {"over the pane touches pass through", 1080 - 100 * u, 100 * u, true},
    };
    std::vector<Vec3> spots;
    for (const Case& c : cases) spots.push_back(spot(c.x, c.y));
    spots.push_back(spot(540, 960));  // refused already: stays refused
    std::vector<uint8_t> fits(spots.size(), 1);
    fits.back() = 0;
    rig->JudgeRiderSpots(spots, 0.5f, fits);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(fits[i] != 0, cases[i].fits) << cases[i].what;
    EXPECT_EQ(fits.back(), 0);

    // Behind the camera nothing shows.
    std::vector<Vec3> behind{camObj->transform().position() - Vec3{0, 0, 10}};
    std::vector<uint8_t> no(1, 1);
    rig->JudgeRiderSpots(behind, 0.5f, no);
    EXPECT_EQ(no[0], 0);
}

}  // namespace
