/*
 * Runs panel fades frame by frame at 1/60 s and checks alpha, visibility and the "Done" log line,
 * which marks a fade that ran to its end. A fade is a sequence started on some object, and that
 * owner, not the panel, decides whether it keeps running. Both the DDOL method, which logs, and
 * the free function with logging turned off are covered.
 */
#include "shell/fade.h"

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "shell/ddol.h"

namespace {

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::SetEcho(false);
        Log::Clear();
        Screen::SetSize(1080, 1920);
        SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");
        panel = ui::MakePanel(canvas, "Collection", ui::Stretch());
        root = scene.CreateObject("DDOL");
        ddol = root->AddComponent<DDOL>();
    }
    float Alpha() { return ui::GetAlpha(panel); }

    Scene scene;
    SceneObject* panel = nullptr;
    SceneObject* root = nullptr;
    DDOL* ddol = nullptr;
};

TEST_F(FadeTest, FadeInRisesLinearlyAndEndsExactlyAtOne) {
    panel->SetActive(false);
    ui::SetAlpha(panel, 0);
    root->StartSequence(ddol->FadeCanvasGroup(panel, 0, 1, true, 0.5f));
    EXPECT_TRUE(panel->activeSelf()) << "shown at once";
    EXPECT_EQ(Alpha(), 0);
    for (int f = 0; f < 15; ++f) scene.Frame(1.0f / 60);  // 0.25 s
    // Half of 0.5 s gives alpha 0.5; the tolerance is just over one frame's change, 1/30.
    EXPECT_NEAR(Alpha(), 0.5f, 0.04f);
    EXPECT_EQ(Log::Count("Done"), 0);

    int frames = 15;
    // The tiny slack keeps a sum of frame times that rounds to just under 0.5 from costing a 31st
    // frame.
    while (Time::NowPrecise() < 0.5 - 1e-9) {
        EXPECT_LT(Alpha(), 1) << "not there before 0.5 s";
        scene.Frame(1.0f / 60);
        ++frames;
    }
    EXPECT_EQ(frames, 30);
    EXPECT_EQ(Alpha(), 1) << "exactly 1 at the first step at or after 0.5 s";
    EXPECT_EQ(scene.sequenceCount(), 0) << "and the fade has ended";
    EXPECT_EQ(Log::Count("Done"), 1);
}

TEST_F(FadeTest, FadeOutHidesThePanelInTheSameFrameAndRunsTheAlphaDownWhileHidden) {
    scene.Frame(1.0f / 60);
    ASSERT_TRUE(panel->activeInHierarchy());
    // Started on root because the panel goes inactive at once; a sequence owned by the panel would
    // stop with it and alpha would never reach 0.
    root->StartSequence(ddol->FadeCanvasGroup(panel, ui::GetAlpha(panel), 0, false, 0.5f));
    EXPECT_FALSE(panel->activeSelf()) << "hidden before the frame goes on";
    for (int f = 0; f < 30; ++f) scene.Frame(1.0f / 60);
    EXPECT_EQ(Alpha(), 0);
    EXPECT_EQ(Log::Count("Done"), 1);
}

TEST_F(FadeTest, TheControllersFadeIsTheSameButSilentAndStopsWithItsOwner) {
    SceneObject* controller = scene.CreateObject("UIMain");
    ui::SetAlpha(panel, 0.2f);
    controller->StartSequence(::FadeCanvasGroup(panel, 0.2f, 1, true, 0.5f, false));
    for (int f = 0; f < 30; ++f) scene.Frame(1.0f / 60);
    EXPECT_EQ(Alpha(), 1);
    EXPECT_EQ(Log::Count("Done"), 0);

    controller->StartSequence(::FadeCanvasGroup(panel, 1, 0, true, 0.5f, false));
    for (int f = 0; f < 6; ++f) scene.Frame(1.0f / 60);
    // After 0.1 s of 0.5 s alpha is near 0.8, so both a fade that went on and a jump to the end
    // value would be noticed.
    float when = Alpha();
    controller->SetActive(false);
    for (int f = 0; f < 30; ++f) scene.Frame(1.0f / 60);
    EXPECT_EQ(Alpha(), when) << "hiding the caller stops its fade";
}

TEST_F(FadeTest, AFadeOfAPanelRemovedMeanwhileEndsQuietly) {
    root->StartSequence(ddol->FadeCanvasGroup(panel, 1, 0, true, 0.5f));
    scene.Remove(panel);
    // Forty frames outlast the 30 a full fade needs, so a fade that ignored the removal would have
    // logged "Done" by now.
    for (int f = 0; f < 40; ++f) scene.Frame(1.0f / 60);
    EXPECT_EQ(scene.sequenceCount(), 0);
    EXPECT_EQ(Log::Count("Done"), 0);
}

}  // namespace
