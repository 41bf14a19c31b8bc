// The shared rubbing of the creator's and the level screen's steps, on two
// stand-in screens with the widgets the painting expects.
#include "shell/step_painting.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "screen_fixture.h"
#include "shell/audio_manager.h"
#include "shell/painting_screen.h"

namespace {

// A screen that paints: its bars, its bottle and its Next button.
class Painter : public PaintingScreen {
public:
    std::string name;
    Ref<SceneObject> NextButton;
    std::string_view screenName() const override { return name; }
    UIMain* controller() const override { return nullptr; }
    SceneObject* nextButton() const override { return NextButton.get(); }
};

class StepPaintingTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Scene::Batch batch(scene);
        SceneObject* sfx = scene.CreateObject("AudioManager");
        sfx->AddComponent<AudioSource>();
        sounds = sfx->AddComponent<AudioManager>();
        canvas = ui::MakeCanvas(scene, "Canvas");
        level = MakeScreen("Level");
        create = MakeScreen("Create");
        // Painted in the order they first ask, as in the game.
        Level(), Create();
    }
    PaintedSteps& Level() { return painting.StepsOf(*level); }
    PaintedSteps& Create() { return painting.StepsOf(*create); }
    Painter* MakeScreen(const char* name) {
        SceneObject* panel = ui::MakePanel(canvas, name, ui::Stretch(), {});
        auto* s = panel->AddComponent<Painter>();
        s->name = name;
        s->ColorProgress = ui::MakeProgressBar(panel, "ColorProgress", ui::At({}, {}, {400, 40}));
        s->EffectProgress = ui::MakeProgressBar(panel, "EffectProgress", ui::At({}, {}, {400, 40}));
        SceneObject* bottle = ui::MakeNode(panel, "Bottle", ui::At({}, {}, {80, 120}));
        ui::MakeImage(bottle, "Mark", ui::Stretch(), "");
        ui::MakeImage(bottle, "Liquid", ui::Stretch(), "")->type = ui::Image::Type::Filled;
        s->ColorBottle = bottle;
        s->NextButton = ui::MakeNode(panel, "Next", ui::At({}, {}, {200, 100}));
        s->NextButton->SetActive(false);
        return s;
    }
    // A screen's step opened and on show, as a pick makes it.
    static void Open(PaintedSteps& steps, PaintStep step) {
        (step == PaintStep::Color ? steps.ColorSelect : steps.EffectSelect) = true;
        steps.shown = step;
    }
    // Hidden decorations for a screen's decoration step.
    static void Hide(std::vector<Ref<SceneObject>>& list, Scene& scene, int n) {
        for (int i = 0; i < n; ++i) {
            SceneObject* o = scene.CreateObject("Decoration");
            o->SetActive(false);
            list.emplace_back(o);
        }
    }
    static float Fill(const Ref<SceneObject>& holder, int child) {
        return holder->GetChild(child)->GetComponent<ui::Image>()->fillAmount();
    }
    static bool Done(const Ref<SceneObject>& bar) { return bar->GetChild(1)->activeSelf(); }
    // n new points, one per call, all different.
    void Rub(int n) {
        for (int i = 0; i < n; ++i) painting.Paint({float(next_++) * 0.01f, 0.5f, 0});
    }
    bool DoneSoundPlayed() const {
        AudioSource* a = sounds->AS.get();
        return a && a->clip && a->clip->name == "done" && a->isPlaying();
    }

    Scene scene;
    SceneObject* canvas = nullptr;
    AudioManager* sounds = nullptr;
    StepPainting painting;
    Painter* level = nullptr;
    Painter* create = nullptr;
    int next_ = 0;

    void StartDoneSound() {
        auto done = std::make_shared<AudioClip>();
        done->name = "done";
        done->samples.assign(22050, 0);
        sounds->Done = done;
    }
};

TEST_F(StepPaintingTest, AStillFingerAddsItsPointOnceAndOnlyMovingAddsMore) {
    Open(Create(), PaintStep::Color);
    for (int frame = 0; frame < 30; ++frame) painting.Paint({1, 2, 0});
    EXPECT_EQ(painting.DragPos.size(), 1u);
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), 1.0f / 250);
    // A point that differs in depth only is another point.
    painting.Paint({1, 2, 0.001f});
    EXPECT_EQ(painting.DragPos.size(), 2u);
}

TEST_F(StepPaintingTest, TheColourBarFillsAsTheBottleDrainsAndCompletesAt250) {
    StartDoneSound();
    Open(Create(), PaintStep::Color);
    Rub(125);
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), 0.5f);
    EXPECT_FLOAT_EQ(Fill(create->ColorBottle, 1), 0.5f);
    Rub(124);
    EXPECT_FALSE(Done(create->ColorProgress));
    EXPECT_FALSE(create->NextButton->activeSelf());
    EXPECT_TRUE(Create().ColorSelect);
    EXPECT_FALSE(DoneSoundPlayed());
    Rub(1);
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), 1);
    EXPECT_FLOAT_EQ(Fill(create->ColorBottle, 1), 0);
    EXPECT_TRUE(Done(create->ColorProgress));
    EXPECT_TRUE(create->NextButton->activeSelf());
    EXPECT_FALSE(Create().ColorSelect) << "the step is closed";
    EXPECT_TRUE(DoneSoundPlayed());
    EXPECT_EQ(Log::Count("Done"), 1);
    Rub(10);
    EXPECT_EQ(painting.DragPos.size(), 250u) << "a closed step records nothing";
    EXPECT_FALSE(Done(level->ColorProgress)) << "the level's step was never open";
}

TEST_F(StepPaintingTest, EveryFifthPointRevealsOneMoreDecorationFromEntryOne) {
    StartDoneSound();
    Hide(Create().generatedEffects, scene, 50);
    auto& hidden = Create().generatedEffects;
    auto shown = [&] {
        int n = 0;
        for (auto& r : hidden) n += r->activeSelf() ? 1 : 0;
        return n;
    };
    Open(Create(), PaintStep::Effect);
    Rub(4);
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(painting.cnt, 0);
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), 0);
    Rub(1);
    EXPECT_FALSE(hidden[0]->activeSelf()) << "entry 0 is never revealed";
    EXPECT_TRUE(hidden[1]->activeSelf());
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), 5.0f / 230);
    Rub(224);
    EXPECT_EQ(shown(), 45);
    EXPECT_FALSE(Done(create->EffectProgress));
    EXPECT_FALSE(DoneSoundPlayed());
    Rub(1);  // point 230
    EXPECT_TRUE(hidden[46]->activeSelf());
    EXPECT_EQ(shown(), 46);
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), 1);
    EXPECT_TRUE(Done(create->EffectProgress));
    EXPECT_TRUE(create->NextButton->activeSelf());
    EXPECT_FALSE(Create().EffectSelect);
    EXPECT_TRUE(DoneSoundPlayed());
    EXPECT_TRUE(painting.DragPos.empty()) << "the colour step was closed";
}

TEST_F(StepPaintingTest, RevealsStopAtFortyNineAndSkipWhatIsMissingOrGone) {
    // Fewer decorations than reveals, one of them already gone; the bar still fills.
    Hide(Level().generatedEffects, scene, 4);
    scene.Remove(Level().generatedEffects[2].get());
    scene.Frame(1.0f / 60);
    Open(Level(), PaintStep::Effect);
    Rub(30);  // reveals 1..6
    EXPECT_TRUE(Level().generatedEffects[1]->activeSelf());
    EXPECT_TRUE(Level().generatedEffects[3]->activeSelf());
    EXPECT_EQ(painting.cnt, 6);
    EXPECT_FLOAT_EQ(Fill(level->EffectProgress, 0), 30.0f / 230);

    // A step reopened over a full record: the count goes past 49 without
    // revealing, and the bar is no longer moved past 240 points.
    Hide(Create().generatedEffects, scene, 60);
    painting.ClearRecords();
    Level().EffectSelect = false;
    for (int i = 0; i < 245; ++i) painting.EffectsPos.push_back({-1, float(i), 0});
    painting.cnt = 49;
    Open(Create(), PaintStep::Effect);
    Rub(5);  // point 250: the 50th reveal
    EXPECT_EQ(painting.cnt, 50);
    EXPECT_FALSE(Create().generatedEffects[50]->activeSelf());
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), 0) << "above 240 points the bar stays";
    EXPECT_FALSE(Create().EffectSelect) << "but the step still completes";
}

// Of a screen's two open steps only the one on show takes the finger; the
// other waits with its points and goes on from them once shown.
TEST_F(StepPaintingTest, OnlyTheShownStepFillsAndAStepBehindItWaits) {
    Hide(Create().generatedEffects, scene, 10);
    Open(Create(), PaintStep::Color);
    Open(Create(), PaintStep::Effect);
    Rub(10);
    EXPECT_EQ(painting.EffectsPos.size(), 10u);
    EXPECT_TRUE(painting.DragPos.empty());
    Create().shown = PaintStep::None;
    Rub(10);
    EXPECT_EQ(painting.EffectsPos.size(), 10u) << "a screen showing neither step";
    EXPECT_TRUE(painting.DragPos.empty());

    Create().shown = PaintStep::Color;
    Rub(250);
    EXPECT_TRUE(Done(create->ColorProgress));
    EXPECT_TRUE(create->NextButton->activeSelf());
    EXPECT_EQ(painting.EffectsPos.size(), 10u);
    EXPECT_FLOAT_EQ(Fill(create->EffectProgress, 0), 10.0f / 230);
    EXPECT_TRUE(Create().EffectSelect) << "still open behind";

    create->NextButton->SetActive(false);
    Create().shown = PaintStep::Effect;
    Rub(219);
    EXPECT_FALSE(create->NextButton->activeSelf());
    Rub(1);
    EXPECT_TRUE(Done(create->EffectProgress)) << "230 points in all";
    EXPECT_TRUE(create->NextButton->activeSelf());
}

TEST_F(StepPaintingTest, WithNoStepOpenAPointChangesNothing) {
    Hide(Create().generatedEffects, scene, 10);
    Rub(20);
    EXPECT_TRUE(painting.DragPos.empty());
    EXPECT_TRUE(painting.EffectsPos.empty());
    EXPECT_EQ(painting.cnt, 0);
    for (Painter* s : {level, create}) {
        EXPECT_FLOAT_EQ(Fill(s->ColorProgress, 0), 0);
        EXPECT_FLOAT_EQ(Fill(s->EffectProgress, 0), 0);
        EXPECT_FLOAT_EQ(Fill(s->ColorBottle, 1), 1);
        EXPECT_FALSE(s->NextButton->activeSelf());
    }
    for (auto& r : Create().generatedEffects) EXPECT_FALSE(r->activeSelf());
}

TEST_F(StepPaintingTest, EachScreenFillsOnlyItsOwnBarsAndAGoneScreenNothing) {
    Open(Level(), PaintStep::Color);
    Rub(50);
    EXPECT_FLOAT_EQ(Fill(level->ColorProgress, 0), 0.2f);
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), 0);
    scene.Remove(level->object());
    scene.Frame(1.0f / 60);
    Rub(50);
    EXPECT_EQ(painting.DragPos.size(), 50u) << "a removed screen's open step records nothing";
    Open(Create(), PaintStep::Color);
    Rub(1);
    EXPECT_FLOAT_EQ(Fill(create->ColorProgress, 0), 51.0f / 250);
}

// A screen starting a step closes the steps every other screen left open.
TEST_F(StepPaintingTest, BeginningClearsThePointsAndClosesOnlyTheOtherScreensSteps) {
    Level().ColorSelect = Level().EffectSelect = true;
    Open(Create(), PaintStep::Effect);
    Rub(10);
    painting.Begin(*create);
    EXPECT_FALSE(Level().ColorSelect);
    EXPECT_FALSE(Level().EffectSelect);
    EXPECT_TRUE(Create().EffectSelect) << "its own steps are the screen's to set";
    EXPECT_TRUE(painting.DragPos.empty());
    EXPECT_TRUE(painting.EffectsPos.empty());
    EXPECT_EQ(painting.cnt, 0);
}

}  // namespace
