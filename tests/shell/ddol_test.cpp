/*
 * Checks how the DDOL component fits the canvas to the screen, and that its effect list is shared
 * by the whole class. Each screen size gets a scene of its own, so the static instance is set and
 * cleared once per case.
 */
#include "shell/ddol.h"

#include <gtest/gtest.h>

#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/build.h"

namespace {

TEST(DdolTest, PicksTheReferenceResolutionByTheScreensShape) {
    // The exact ratios pin the boundaries: 1920 / 1200 = 1.6 already gets 780 and 2160 / 1080 =
    // 2.0 already gets 720.
    struct Case {
        int w, h;
        float referenceWidth;
    } cases[] = {
        {1080, 1920, 780},   // ratio 1.78
        {1080, 2160, 720},   // exactly 2.0
        {1536, 2048, 1020},  // 1.33
        {1200, 1920, 780},   // exactly 1.6
        {1080, 2340, 720},   // 2.17
    };
    for (const Case& c : cases) {
        Screen::SetSize(c.w, c.h);
        Scene scene;
        SceneObject* root = scene.CreateObject("DDOL");
        DDOL* ddol = nullptr;
        {
            Scene::Batch batch(scene);
            SceneObject* canvas = ui::MakeCanvas(scene, "Canvas", {1, 1}, 0, root);
            ddol = root->AddComponent<DDOL>();
            // Must be assigned inside the batch: no frame runs before the checks, so the
            // resolution is chosen by the time the batch closes.
            ddol->Canvas = canvas;
        }
        EXPECT_EQ(DDOL::instance, ddol);
        EXPECT_FLOAT_EQ(ddol->screenRatio, float(c.h) / float(c.w));
        EXPECT_EQ(ddol->Canvas->GetComponent<ui::CanvasScaler>()->referenceResolution,
                  Vec2(c.referenceWidth, 1080))
            << c.w << " x " << c.h;
    }
    EXPECT_EQ(DDOL::instance, nullptr) << "cleared with its scene";
    Screen::SetSize(1080, 1920);
}

TEST(DdolTest, EffectListIsTheOneClassWideList) {
    DDOL::EffectList().clear();
    Scene scene;
    DDOL::EffectList().push_back(scene.CreateObject("Effect"));
    EXPECT_EQ(&DDOL::EffectList(), &DDOLLists::EffectList());
    EXPECT_EQ(DDOLLists::EffectList().size(), 1u);
    // The list is static and would otherwise carry this scene's object into later tests.
    DDOL::EffectList().clear();
}

}  // namespace
