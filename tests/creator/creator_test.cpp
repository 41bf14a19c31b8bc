// The creator's steps, choices, dialogs and the record it saves, on the real
// panel over a small slime, without the binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "modes/ui_create.h"
#include "modes/ui_simulator.h"
#include "platform/audio.h"
#include "platform/color.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/text_field.h"
#include "screen_fixture.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/step_painting.h"
#include "shell/ui_main.h"

namespace {

// A string that does not parse fails the running test with that text but does not stop it; the
// colour is still returned, so a second mismatch usually follows at the caller.
Color Html(const char* text) {
    Color c;
    EXPECT_TRUE(ParseHtmlColor(text, c)) << text;
    return c;
}

// Builds the creator and simulator panels on one canvas, driven by a single UIMain over a 9 by 16
// slime. Tests call the click handlers directly, feed rubs to the painting steps that the
// controller holds, and run frames where a fade or a timed sound has to pass. They then read the
// panel's fields, the controller, the global slime list or the saved preferences. Because handlers
// are called directly, a hidden or disabled button does not block a call; tests check its state
// separately.
class CreatorTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        // Paths containing "nothing" count as absent and other paths as present. The cell test
        // relies on this to get a thumbnail that cannot be found.
        screen_fixture::UsePlainAssets(
            [](std::string_view path) { return path.find("nothing") == std::string_view::npos; });
        screen_fixture::RegisterDecorationQuad();
        RegisterCellTemplate();
        // The list is global, so it is set afresh for each test. This one record has no decoration
        // (-1) and the thumbnail "food3", by which later tests recognise it once a new slime is
        // saved in front of it.
        Global::m_slimeData.m_slimeList = {
            SlimeInfo{3, 0.95f, 0.05f, 10, "food", "#FFFFFF00", -1, "slime", "food3", "", {}, ""}};
        {
            Scene::Batch batch(scene);
            grid = screen_fixture::AddSlime(scene, 9, 16);
            // AddController fills in main, which both panel builders take, so it has to come
            // before them.
            SceneObject* canvas = screen_fixture::AddController(scene, main);
            simPanel = BuildSimulatorPanel(canvas, main);
            panel = BuildCreatePanel(canvas, main);
            // Both panels start switched off, so it is showUI that brings the creator up when a
            // test enters it.
            for (SceneObject* p : {simPanel, panel}) p->SetActive(false);
        }
        create = panel->GetComponent<UICreate>();
        scene.Frame(1.0f / 60);
    }
    // Time moves in steps of a sixtieth of a second, so Frames(60) is one second of fades and
    // sounds.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60);
    }
    // The single frame lets the panel settle after the state change before a test reads it.
    void Enter() {
        main->showUI(UI_STATE::CREATE);
        Frames(1);
    }
    // 32 frames, a little over half a second, outlast the panel's fade, so the creator is switched
    // off by the end and a following Enter is a real new visit.
    void Leave() {
        main->showUI(UI_STATE::SIMULATOR);
        Frames(32);
    }
    // n frames of a brisk rub in the paint circle at 60 fps: a rub each.
    void Rub(int n) {
        // Each call moves 0.1 units in a sixtieth of a second, a speed of 6 units per second. It
        // goes straight to the painting steps and runs no scene frame, so rubbing does not advance
        // fades or sound timers.
        for (int i = 0; i < n; ++i) main->m_StepPainting.Rub({0, 0}, {0.1f, 0}, 1.0f / 60);
    }
    SceneObject* Find(const char* path) { return panel->FindChild(path); }
    // Looks at the whole chain of parents: an object that is itself switched on still counts as
    // hidden under a hidden panel. An empty reference counts as hidden too.
    bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    bool ButtonOn(const Ref<ui::Image>& img) {
        return img->object()->GetComponent<ui::Button>()->interactable;
    }
    // Child 0 of a progress bar is its filling; child 1, read directly by some tests, is switched
    // on when the bar is complete.
    float BarFill(const Ref<SceneObject>& bar) {
        return bar->GetChild(0)->GetComponent<ui::Image>()->fillAmount();
    }
    // Child 1 of a colour button is the bottle's liquid, which drains as the colour is rubbed in.
    // Child 0 is the mark that shows the chosen bottle.
    float Bottle(int i) {
        return create->m_thumbColor[size_t(i)]
            ->object()
            ->GetChild(1)
            ->GetComponent<ui::Image>()
            ->fillAmount();
    }
    std::string Text(const Ref<ui::Text>& t) { return t ? t->text : "<none>"; }
    // Gives an empty string when there is no source or no clip, so a comparison fails cleanly
    // instead of following a null pointer.
    std::string Clip() {
        AudioSource* a = main->m_audio.get();
        return a && a->clip ? a->clip->name : "";
    }
    // Type, colour and decoration made and rubbed in, up to the completion dialog.
    void MakeSlime(int type, int color, int effect) {
        // Needs a fresh entry at step 0 and a colour and decoration that are not locked. Both are
        // rubbed for their full length before Continue, because rubs go to the step on show. It
        // stops at the completion dialog, so the caller can still change the sound or name before
        // calling onClickComplete.
        create->onClickMat(type);
        create->onClickContinue();
        create->onClickColor(color);
        Rub(StepPainting::kColorLength);
        create->onClickContinue();
        create->onClickEffect(effect);
        Rub(StepPainting::kEffectLength);
        create->onClickContinue();
    }

    // The raw pointers below refer to objects living in this scene; SetUp fills them in and they
    // are good only as long as it exists.
    Scene scene;
    VectorGrid* grid = nullptr;
    UIMain* main = nullptr;
    SceneObject* simPanel = nullptr;
    SceneObject* panel = nullptr;
    UICreate* create = nullptr;
};

TEST_F(CreatorTest, EntryStartsAtTheTypeStepWithContinueAndNothingChosen) {
    Enter();
    EXPECT_EQ(create->m_nStep, 0);
    EXPECT_EQ(Text(create->Heading), "Choose Slime Type");
    EXPECT_TRUE(Shown(create->m_scrollMaterial));
    EXPECT_FALSE(Shown(create->m_scrollColor));
    EXPECT_TRUE(Shown(create->BtnContinue));
    EXPECT_FALSE(Shown(create->ColorProgress));
    EXPECT_FALSE(Shown(create->EffectProgress));
    EXPECT_FALSE(Shown(create->m_dlgQuit));
    EXPECT_FALSE(Shown(create->m_dlgComplete));
    EXPECT_FALSE(Shown(create->SimulationUI));
    // Type 0 counts as chosen from the start, while -1 means no colour or decoration yet. That is
    // why Continue is already on show at this step.
    EXPECT_EQ(create->m_nMatIndex, 0);
    EXPECT_EQ(create->m_nColorIndex, -1);
    EXPECT_EQ(create->m_nEffectIndex, -1);
    // White with zero alpha is the uncoloured slime, the same value as the "#FFFFFF00" kept in a
    // record.
    EXPECT_EQ(main->m_color, (Color{1, 1, 1, 0}));
    EXPECT_FLOAT_EQ(main->m_fReadyDelay, 10) << "type 0's delay";
    EXPECT_FLOAT_EQ(grid->m_VelocityDamping, 0.8f);
    EXPECT_EQ(grid->m_meshRenderer->material()->mainTexture->name, "Textures/0");
    EXPECT_FLOAT_EQ(create->m_thumbMaterial[0]->object()->transform().localScale.x, 1.2f);
    for (int i = 0; i < UICreate::kColors; ++i)
        EXPECT_TRUE(ButtonOn(create->m_thumbColor[size_t(i)]));
}

// Types 0 and 1 differ only in damping, while type 2 also has a shorter rest distance and no
// delay. Stepping through them in turn shows that the previous button shrinks back to 1.0 when the
// next grows to 1.2.
TEST_F(CreatorTest, SlimeTypesSetTheirSpringValuesAndEnlargeTheirButton) {
    Enter();
    struct Case {
        int type;
        float rest, damping, delay;
    } cases[] = {{0, 0.95f, 0.8f, 10}, {1, 0.95f, 0.05f, 10}, {2, 0.55f, 0.1f, 0}};
    for (const Case& c : cases) {
        create->onClickMat(c.type);
        EXPECT_EQ(create->m_nMatIndex, c.type);
        EXPECT_FLOAT_EQ(grid->m_RestDistanceScalar, c.rest) << c.type;
        EXPECT_FLOAT_EQ(grid->m_VelocityDamping, c.damping) << c.type;
        EXPECT_FLOAT_EQ(main->m_fReadyDelay, c.delay) << c.type;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(create->m_thumbMaterial[size_t(i)]->object()->transform().localScale.x,
                            i == c.type ? 1.2f : 1.0f);
    }
}

TEST_F(CreatorTest, SoundLabelsFollowTheArrowsAndStopAtBothEnds) {
    Enter();
    // Joins the previous, current and next labels with bars, so one comparison covers the three.
    // An empty part means there is no sound on that side.
    auto labels = [&] {
        return Text(create->m_preText) + "|" + Text(create->m_curText) + "|" +
               Text(create->m_nextText);
    };
    EXPECT_EQ(labels(), "|Bubble Slime|Water");
    create->onClickPre();
    EXPECT_EQ(create->m_nSoundIndex, 0) << "the previous arrow keeps sound 0";
    EXPECT_EQ(labels(), "|Bubble Slime|Water");
    // There are five sounds, 0 to 4. Starting from 0, four presses reach the last one and the
    // other two must change nothing, neither wrapping round nor running past the end.
    for (int i = 0; i < 6; ++i) create->onClickNext();
    EXPECT_EQ(create->m_nSoundIndex, 4) << "the next arrow keeps sound 4";
    EXPECT_EQ(labels(), "Forest|Rain|");
    EXPECT_EQ(Clip(), "rain");
    create->onClickPre();
    EXPECT_EQ(labels(), "Fire|Forest|Rain");

    // A second visit starts again from sound 0, and completing without the
    // arrows stores the slime's own sound.
    Leave();
    Enter();
    EXPECT_EQ(create->m_nSoundIndex, 0);
    EXPECT_EQ(labels(), "|Bubble Slime|Water");
    EXPECT_EQ(Clip(), "slime");
    MakeSlime(1, 2, 3);
    create->onClickComplete();
    // The record keeps the clip's name, not the label: the sound shown as "Bubble Slime" is stored
    // as "slime", just as "Water" plays "waves".
    EXPECT_EQ(Global::m_slimeData.m_slimeList.front().m_strSound, "slime");
}

TEST_F(CreatorTest, TheArrowsLetTheSoundBeHeardForAMoment) {
    Enter();
    create->onClickNext();
    AudioSource* a = main->m_audio.get();
    EXPECT_EQ(Clip(), "waves");
    EXPECT_TRUE(a->isPlaying());
    Frames(60);
    // At the first check below, the first press is 60 + 100 = 160 frames old and the second only
    // 100. The sound stops once the second press is 160 frames old, so a timer left over from the
    // first would already have silenced it at that check.
    create->onClickNext();  // a newer taste runs its full time
    Frames(100);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_EQ(Clip(), "fire");
    Frames(60);
    EXPECT_FALSE(a->isPlaying());
}

TEST_F(CreatorTest, ALockedColourOffersItsUnlockAndChangesNothingElse) {
    Enter();
    create->onClickContinue();
    UnlockColorPopup* popup = create->unlockColorPopup.get();
    // The locked colours start at index 10, so 12 is the third of them. Asking for it must open
    // the popup without starting a step, marking a bottle or tinting the slime.
    create->onClickColor(12);
    ASSERT_TRUE(popup->object()->activeSelf());
    EXPECT_EQ(popup->SlimeColorImg->GetComponent<ui::Image>()->color, Html("#00FFFFFF"));
    EXPECT_EQ(Text(popup->ColorName), "Aqua");
    EXPECT_EQ(create->m_nColorIndex, -1);
    EXPECT_FALSE(create->steps().ColorSelect);
    EXPECT_FALSE(Shown(create->ColorProgress));
    EXPECT_EQ(main->m_color, (Color{1, 1, 1, 0}));
    for (auto& b : create->m_thumbColor) EXPECT_TRUE(ButtonOn(b));
    for (auto& b : create->m_thumbColor) EXPECT_FALSE(b->object()->GetChild(0)->activeSelf());

    // Closed by hand, so that the check after the next click shows the popup was not opened a
    // second time.
    popup->object()->SetActive(false);
    // Unlocks count from the first locked colour, not from the first bottle: number 2 is colour 10
    // + 2 = 12.
    Saved::UnlockColor(2);
    create->onClickColor(12);
    EXPECT_FALSE(popup->object()->activeSelf());
    EXPECT_EQ(create->m_nColorIndex, 12);
    EXPECT_TRUE(create->steps().ColorSelect);
    EXPECT_EQ(main->m_color, Html("#00FFFFFF"));
}

TEST_F(CreatorTest, ALockedDecorationOffersItsPicture) {
    Enter();
    create->onClickContinue();
    create->onClickContinue();
    UnlockEffectPopup* popup = create->unlockEffectPopup.get();
    // Decorations 0 to 8 carry no lock, so 9 is the first one that can be refused.
    create->onClickEffect(9);
    ASSERT_TRUE(popup->object()->activeSelf());
    EXPECT_EQ(popup->EffectImg->GetComponent<ui::Image>()->spriteName(), "effect9");
    EXPECT_EQ(create->m_nEffectIndex, -1);
    EXPECT_FALSE(create->steps().EffectSelect);
    EXPECT_TRUE(create->steps().generatedEffects.empty()) << "nothing was placed on the slime";
}

TEST_F(CreatorTest, PremiumLocksShowWhatIsOwnedOnEveryEntry) {
    // Stored before Enter, because the locks are brought up to date from the saved unlocks on
    // entry.
    Saved::UnlockColor(1);
    Saved::UnlockEffect(3);
    Enter();
    const PremiumButtons* p = create->premiumButtons();
    ASSERT_EQ(p->Premium_color.size(), 5u);
    ASSERT_EQ(p->Premium_effect.size(), 6u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(p->Premium_color[i]->FindChild("lock")->activeSelf(), i != 1) << i;
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(p->Premium_effect[i]->FindChild("lock")->activeSelf(), i != 3) << i;
    EXPECT_TRUE(Log::Contains("Has :: 1"));
    // These two lines fix the offsets between the two numberings: locked colour 0 is bottle 10,
    // and locked decoration 0 is decoration button 9. Moving a button without its lock would break
    // the match.
    EXPECT_EQ(p->Premium_color[0].get(), create->m_thumbColor[10]->object());
    EXPECT_EQ(p->Premium_effect[0].get(), create->m_thumbEffect[9]->object());
}

TEST_F(CreatorTest, AChosenColourFixesTheBottlesUntilContinue) {
    Enter();
    create->onClickContinue();
    create->onClickColor(3);
    EXPECT_TRUE(create->steps().ColorSelect);
    EXPECT_EQ(main->m_color, Html("#0FA013FF"));
    EXPECT_TRUE(Shown(create->ColorProgress));
    EXPECT_EQ(create->ColorBottle.get(), create->m_thumbColor[3]->object());
    // While a colour is being rubbed in, no bottle can be pressed, the chosen one included, and
    // only that one carries the mark.
    for (int i = 0; i < UICreate::kColors; ++i) {
        EXPECT_FALSE(ButtonOn(create->m_thumbColor[size_t(i)])) << i;
        EXPECT_EQ(create->m_thumbColor[size_t(i)]->object()->GetChild(0)->activeSelf(), i == 3);
    }
    // A colour takes 250 rubs, so 125 is exactly half: the bar stands at the fill for 0.5 while
    // the chosen bottle has drained to match. The second 125 finishes it.
    Rub(125);
    EXPECT_FLOAT_EQ(BarFill(create->ColorProgress), StepPainting::BarFill(0.5f));
    EXPECT_FLOAT_EQ(Bottle(3), StepPainting::BottleFill(0.5f));
    EXPECT_FALSE(Shown(create->BtnContinue));
    Rub(125);
    EXPECT_TRUE(Shown(create->BtnContinue));
    EXPECT_TRUE(create->ColorProgress->GetChild(1)->activeSelf());
    create->onClickContinue();
    EXPECT_EQ(create->m_nStep, 2);
    EXPECT_EQ(Text(create->Heading), "Choose Decoration");
    EXPECT_FALSE(Shown(create->ColorProgress));
    EXPECT_FALSE(Shown(create->BtnContinue));
    // Moving on refills the bottles and frees their buttons, so a player who steps back finds them
    // ready for a new choice.
    for (int i = 0; i < UICreate::kColors; ++i) {
        EXPECT_TRUE(ButtonOn(create->m_thumbColor[size_t(i)])) << i;
        EXPECT_FLOAT_EQ(Bottle(i), 1) << i;
    }
}

TEST_F(CreatorTest, ADecorationIsPlacedHiddenAndRevealedByRubbing) {
    Enter();
    // The first Continue leaves the type step; the second passes the colours with nothing chosen.
    // The button is hidden there, but the handler itself does not insist on a colour.
    create->onClickContinue();
    create->onClickContinue();
    create->onClickEffect(4);
    ASSERT_FALSE(create->steps().generatedEffects.empty());
    EXPECT_LE(create->steps().generatedEffects.size(), 50u);
    // The pieces are created when the decoration is chosen but stay switched off; rubbing reveals
    // them bit by bit, with no new ones made along the way.
    for (auto& e : create->steps().generatedEffects) EXPECT_FALSE(e->activeSelf());
    EXPECT_TRUE(Log::Contains("generated obj :: " +
                              std::to_string(create->steps().generatedEffects.size())));
    EXPECT_TRUE(create->steps().EffectSelect);
    EXPECT_TRUE(Shown(create->EffectProgress));
    EXPECT_TRUE(create->m_thumbEffect[4]->object()->GetChild(0)->activeSelf());
    for (auto& b : create->m_thumbEffect) EXPECT_FALSE(ButtonOn(b));
    Rub(5);
    EXPECT_TRUE(create->steps().generatedEffects[1]->activeSelf());
    // 5 + 225 = 230 rubs, the full length of a decoration, which closes the step and brings
    // Continue back.
    Rub(225);
    EXPECT_FALSE(create->steps().EffectSelect);
    EXPECT_TRUE(Shown(create->BtnContinue));
}

TEST_F(CreatorTest, StepBackDoesNothingAtTheStartAndKeepsTheChoices) {
    Enter();
    create->onClickRefresh();
    EXPECT_EQ(create->m_nStep, 0);
    EXPECT_TRUE(Shown(create->m_scrollMaterial));
    EXPECT_TRUE(Shown(create->BtnContinue));

    create->onClickContinue();
    create->onClickColor(5);
    // The colour has to be finished here: the last check expects Continue after stepping back, and
    // it shows only for a colour that is rubbed in.
    Rub(250);
    create->onClickContinue();
    ASSERT_EQ(create->m_nStep, 2);
    create->onClickRefresh();
    EXPECT_EQ(create->m_nStep, 1);
    EXPECT_EQ(Text(create->Heading), "Add Color");
    EXPECT_TRUE(Shown(create->m_scrollColor));
    EXPECT_FALSE(Shown(create->m_scrollEffect));
    EXPECT_FALSE(Shown(create->ColorProgress)) << "the bar stays hidden";
    for (auto& b : create->m_thumbColor) EXPECT_TRUE(ButtonOn(b));
    EXPECT_EQ(create->m_nColorIndex, 5) << "the colour is kept";
    EXPECT_TRUE(Shown(create->BtnContinue)) << "its colour is rubbed in: the way on stays open";
}

// The way back and on again never strands the player without Continue.
TEST_F(CreatorTest, ContinueShowsOnEveryStepWhoseChoiceIsDone) {
    Enter();
    create->onClickContinue();  // to colours, nothing chosen yet
    // Arriving at a step hides Continue until that step's choice is done, so stepping back has to
    // work it out again rather than leave it as it was.
    EXPECT_FALSE(Shown(create->BtnContinue));
    create->onClickRefresh();
    EXPECT_TRUE(Shown(create->BtnContinue)) << "step 0 always has a type";

    create->onClickContinue();
    create->onClickColor(1);
    Rub(250);
    create->onClickContinue();
    create->onClickEffect(2);
    Rub(230);
    // Decoration buttons stay fixed after a finished choice, so if Continue were hidden on the way
    // forward again there would be nothing left to press.
    create->onClickRefresh();   // back to colours with everything done
    create->onClickContinue();  // on to decorations: their buttons are fixed
    EXPECT_EQ(create->m_nStep, 2);
    EXPECT_TRUE(Shown(create->BtnContinue)) << "the decoration is already rubbed in";
    create->onClickContinue();
    EXPECT_TRUE(Shown(create->m_dlgComplete));
}

// The header counts the steps a player walks: type, colour and decoration
// on the tabs, then the sound in the completion dialog.
TEST_F(CreatorTest, TheHeaderCountsTheFourStepsAPlayerWalks) {
    Enter();
    EXPECT_EQ(Text(create->StepText), "Step 1 of 4");
    create->onClickContinue();
    EXPECT_EQ(Text(create->StepText), "Step 2 of 4");
    create->onClickRefresh();
    EXPECT_EQ(Text(create->StepText), "Step 1 of 4") << "a step back counts back";
    create->onClickContinue();
    create->onClickColor(1);
    Rub(StepPainting::kColorLength);
    create->onClickContinue();
    EXPECT_EQ(Text(create->StepText), "Step 3 of 4");
    create->onClickEffect(2);
    // The decoration has to be finished and passed before the fourth count appears. The dialog is
    // not a further tab: m_nStep covers the three tabs 0 to 2, and the header shows one more than
    // that.
    Rub(StepPainting::kEffectLength);
    create->onClickContinue();
    ASSERT_TRUE(Shown(create->m_dlgComplete));
    EXPECT_EQ(Text(create->Heading), "Choose Sound");
    EXPECT_EQ(Text(create->StepText), "Step 4 of 4");
    Leave();
    Enter();
    EXPECT_EQ(Text(create->StepText), "Step 1 of 4") << "every visit starts again";
}

TEST_F(CreatorTest, AColourChosenAgainIsRubbedInFromAnEmptyBar) {
    Enter();
    create->onClickContinue();
    create->onClickColor(1);
    Rub(250);
    create->onClickContinue();
    create->onClickRefresh();
    // Having left the colour step and come back, a bottle replaces the colour and starts a new
    // bar. Pressed straight after the rubbing, before Continue, it would be swirled in instead.
    create->onClickColor(7);
    EXPECT_TRUE(create->steps().ColorSelect);
    EXPECT_FLOAT_EQ(BarFill(create->ColorProgress), 0);
    EXPECT_FALSE(create->ColorProgress->GetChild(1)->activeSelf());
    EXPECT_FALSE(Shown(create->BtnContinue));
    Rub(1);
    EXPECT_TRUE(create->steps().ColorSelect) << "one rub does not finish a colour";
    // One rub of 250 is a fraction of 0.004. Had the 250 rubs of the first colour been kept, this
    // single rub would have finished the new one at once.
    EXPECT_FLOAT_EQ(BarFill(create->ColorProgress), StepPainting::BarFill(1.0f / 250));
}

// Back from a decoration half rubbed in to a new colour: the rubbing fills
// the colour's bar only, Continue waits for it, and the decoration goes on
// from where it was once its step is shown again.
TEST_F(CreatorTest, OnlyTheShownStepTakesTheRubbingAndShowsContinue) {
    Enter();
    create->onClickContinue();
    create->onClickColor(2);
    Rub(StepPainting::kColorLength);
    create->onClickContinue();
    create->onClickEffect(3);
    // 79 of the 230 rubs a decoration needs, so it is left unfinished on purpose.
    Rub(79);
    create->onClickRefresh();
    EXPECT_FALSE(Shown(create->EffectProgress)) << "the colour step shows no decoration bar";
    create->onClickColor(4);
    // 151 is chosen because 79 + 151 = 230: if the hidden decoration also took these rubs, it
    // would finish here and could show Continue, though the colour is still 99 rubs short.
    Rub(151);
    EXPECT_FALSE(Shown(create->BtnContinue)) << "151 of 250 rubs";
    EXPECT_TRUE(create->steps().EffectSelect) << "the decoration did not finish unseen";
    EXPECT_FLOAT_EQ(main->m_StepPainting.EffectRubbed, 79);
    EXPECT_FALSE(Shown(create->EffectProgress));
    Rub(99);
    EXPECT_TRUE(Shown(create->BtnContinue));

    create->onClickContinue();
    EXPECT_TRUE(Shown(create->EffectProgress)) << "the decoration's bar as it was left";
    EXPECT_FLOAT_EQ(BarFill(create->EffectProgress), StepPainting::BarFill(79.0f / 230));
    EXPECT_FALSE(Shown(create->BtnContinue));
    // 79 + 150 = 229 leaves the decoration one rub short, and the next one completes it. This
    // proves that the count went on from 79 and did not start over.
    Rub(150);
    EXPECT_FALSE(Shown(create->BtnContinue));
    Rub(1);
    EXPECT_TRUE(Shown(create->BtnContinue));
    create->onClickContinue();
    create->onClickComplete();
    // The record takes the colour chosen on the way back, 4, not the first choice, 2, together
    // with the decoration kept from before.
    EXPECT_EQ(Global::m_slimeData.m_slimeList.front().m_strColor, create->m_color[4]);
    EXPECT_EQ(Global::m_slimeData.m_slimeList.front().m_nEffect, 3);
}

TEST_F(CreatorTest, SavingTheSlimeClosesItsSteps) {
    Enter();
    create->onClickContinue();
    create->onClickColor(3);
    Rub(100);
    ASSERT_TRUE(create->steps().ColorSelect);
    // Saved in the middle of the colour step, with 100 of 250 rubs done. Saving has to close the
    // open step, or rubbing the slime in play would go on filling a bar that is no longer on
    // screen.
    create->onClickComplete();
    EXPECT_FALSE(create->steps().ColorSelect);
    EXPECT_FALSE(create->steps().EffectSelect);
    Rub(10);
    EXPECT_FLOAT_EQ(main->m_StepPainting.ColorRubbed, 100) << "the saved slime paints no step";
}

TEST_F(CreatorTest, QuittingSavesNothingAndLeavesForTheSimulator) {
    // A known string is put in the preferences first, so any write during the visit would show as
    // a difference at the end.
    Prefs::SetString("slime_list", "{\"m_slimeList\":[]}");
    // This is a copy, not a reference, so it still holds the old list if quitting were to change
    // the global one.
    const auto before = Global::m_slimeData.m_slimeList;
    Enter();
    create->onClickClose();
    EXPECT_EQ(main->m_state, UI_STATE::DIALOG);
    EXPECT_TRUE(Shown(create->m_dlgQuit));
    create->onClickDlgCancel();
    // Cancelling returns to the creator's state at once, while the dialog itself needs the next 19
    // frames to fade out.
    EXPECT_EQ(main->m_state, UI_STATE::CREATE);
    Frames(19);  // it fades out
    EXPECT_FALSE(Shown(create->m_dlgQuit));
    create->onClickContinue();
    create->onClickColor(3);
    // Leaves a colour partly rubbed in, so quitting is tried with unfinished work and not just
    // from an untouched panel.
    Rub(100);
    create->onClickClose();
    create->onClickDlgQuit();
    EXPECT_EQ(main->m_state, UI_STATE::SIMULATOR);
    EXPECT_EQ(Global::m_slimeData.m_slimeList, before);
    EXPECT_EQ(Prefs::GetString("slime_list", ""), "{\"m_slimeList\":[]}");
    Frames(32);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(simPanel->activeSelf());
}

TEST_F(CreatorTest, AStepLeftOpenIsClosedByTheNextEntry) {
    Enter();
    create->onClickContinue();
    create->onClickColor(3);
    Rub(100);
    Leave();
    Enter();
    EXPECT_FALSE(create->steps().ColorSelect);
    // More than the 250 rubs a colour needs: had the step from the last visit stayed open, it
    // would have run to its end here.
    Rub(300);
    EXPECT_EQ(main->m_StepPainting.ColorRubbed, 0) << "rubbing on step 0 fills no hidden bar";
    EXPECT_FLOAT_EQ(Bottle(3), 1) << "nor drains the bottle of the last visit";
}

// Another screen that paints, as the level screen does, with its steps left open.
class OtherPainter : public PaintingScreen {
public:
    // Set by the test after the component is added; until then controller() returns null.
    Ref<UIMain> m_main;
    std::string_view screenName() const override { return "other"; }
    UIMain* controller() const override { return m_main.get(); }
    SceneObject* nextButton() const override { return nullptr; }
};

TEST_F(CreatorTest, OpeningTheCreatorClosesTheLevelsSteps) {
    auto* level = scene.CreateObject("Level")->AddComponent<OtherPainter>();
    level->m_main = main;
    level->steps().ColorSelect = true;
    level->steps().EffectSelect = true;
    // The painting counters belong to the controller and are shared by the screens that paint, so
    // leftovers from one screen would start the next one part way. Entering the creator must clear
    // them as well as close the other screen's steps.
    main->m_StepPainting.ColorRubbed = 5;
    main->m_StepPainting.cnt = 3;
    Enter();
    EXPECT_FALSE(level->steps().ColorSelect);
    EXPECT_FALSE(level->steps().EffectSelect);
    EXPECT_EQ(main->m_StepPainting.ColorRubbed, 0);
    EXPECT_EQ(main->m_StepPainting.cnt, 0);
    Rub(20);
    EXPECT_EQ(main->m_StepPainting.ColorRubbed, 0);
    EXPECT_EQ(main->m_StepPainting.EffectRubbed, 0);
}

TEST_F(CreatorTest, CompletingSavesTheNewSlimeFirstAndPlaysWithIt) {
    Enter();
    MakeSlime(2, 3, 4);
    // Moves from sound 0 to sound 1, so the record has to hold a sound other than the default.
    create->onClickNext();  // "waves"
    ASSERT_EQ(main->m_state, UI_STATE::DIALOG);
    ASSERT_TRUE(Shown(create->m_dlgComplete));
    EXPECT_EQ(create->SlimeImg->GetComponent<ui::Image>()->color, Html("#0FA013FF"))
        << "the preview is the slime as made";
    for (auto& e : create->EffectImg)
        EXPECT_EQ(e->GetComponent<ui::Image>()->spriteName(), "effect4");
    Frames(31);

    create->onClickComplete();
    const auto& list = Global::m_slimeData.m_slimeList;
    ASSERT_EQ(list.size(), 2u);
    // The texture is 0 although the type is 2: a type sets the spring values (0.55, 0.1) and the
    // delay (0), not the texture. The thumbnail "food0" follows the texture, and "Green Putty" is
    // the name offered for colour 3 with type 2.
    const SlimeInfo expected{0,       0.55f,   0.1f,          0,  "food", "#0FA013FF", 4,
                             "waves", "food0", "Green Putty", {}, ""};
    EXPECT_EQ(list[0], expected);
    EXPECT_EQ(list[1].m_strThumb, "food3");
    // Reads the saved text back through the real reader, so the record must survive being written
    // and parsed, not just sit in the list in memory.
    SlimeListRead stored = ReadSlimeList(Prefs::GetString("slime_list", ""));
    ASSERT_FALSE(stored.data.m_slimeList.empty());
    EXPECT_EQ(stored.data.m_slimeList[0], expected);

    EXPECT_EQ(main->m_state, UI_STATE::SIMULATOR);
    EXPECT_FALSE(UIMain::EffectOn);
    EXPECT_EQ(main->m_color, Html("#0FA013FF"));
    EXPECT_EQ(Clip(), "slime") << "the chosen sound waits in the record";
    EXPECT_FLOAT_EQ(main->m_fReadyDelay, 0);
    EXPECT_FLOAT_EQ(grid->m_VelocityDamping, 0.1f);
    ASSERT_TRUE(grid->m_meshRenderer->material());
    EXPECT_EQ(grid->m_meshRenderer->material()->name, "food");
    EXPECT_EQ(grid->m_meshRenderer->material()->mainTexture->name, "Textures/0");
    EXPECT_TRUE(Shown(create->SimulationUI));
    EXPECT_FALSE(Shown(create->m_dlgComplete));
    // The state is already the simulator's, yet play goes on in the creator's own panel: its
    // SimulationUI comes on while CreateUI goes off.
    EXPECT_TRUE(panel->activeSelf()) << "the creator panel stays on screen";
    EXPECT_FALSE(create->CreateUI->activeSelf()) << "its controls vanish at once";
    Frames(1);
    // The slime's decoration now hangs under the object named "Effect", and nothing named
    // "Effect1" may be left in the scene beside it.
    EXPECT_EQ(scene.Find("Effect1"), nullptr);
    SceneObject* dressed = scene.Find("Effect");
    ASSERT_NE(dressed, nullptr) << "the new slime wears its decoration";
    EXPECT_GT(dressed->childCount(), 0);
}

// Indices are checked: a number with nothing behind it gives nothing.
TEST_F(CreatorTest, ChoicesWithNothingBehindThemChangeNothing) {
    Enter();
    create->onClickMat(7);
    create->onClickMat(-2);
    EXPECT_EQ(create->m_nMatIndex, 0);
    // One past the last colour, 14. Being out of range, it must not be taken for a locked colour
    // either, so the popup stays closed.
    create->onClickColor(15);
    EXPECT_EQ(create->m_nColorIndex, -1);
    EXPECT_FALSE(create->unlockColorPopup->object()->activeSelf());
    create->onClickEffect(99);
    EXPECT_EQ(create->m_nEffectIndex, -1);
    EXPECT_FALSE(create->unlockEffectPopup->object()->activeSelf());
    create->setMusic(5);
    create->setMusic(-1);
    EXPECT_EQ(Text(create->m_curText), "Bubble Slime");
    create->onClickTab(4);
    EXPECT_EQ(Text(create->Heading), "Choose Slime Type");

    // Completing with nothing chosen stores no colour and no decoration.
    create->m_nStep = 2;
    // Written straight to the field, past the limits the arrows keep. Completing must check the
    // number again, and the record falls back to the sound "slime".
    create->m_nSoundIndex = 9;
    create->onClickContinue();
    create->onClickComplete();
    const SlimeInfo& made = Global::m_slimeData.m_slimeList.front();
    EXPECT_EQ(made.m_strColor, "#FFFFFF00");
    EXPECT_EQ(made.m_nEffect, -1);
    EXPECT_EQ(made.m_strSound, "slime");
    EXPECT_EQ(main->m_color, (Color{1, 1, 1, 0}));
}

TEST_F(CreatorTest, ASimulatorListBuiltBeforeASaveIsBuiltAgain) {
    main->showUI(UI_STATE::SIMULATOR);
    Frames(2);
    auto* sim = simPanel->GetComponent<UISimulator>();
    // The list is built once here with one cell, so the save that follows has to mark it as out of
    // date for the second cell to appear.
    ASSERT_EQ(sim->m_contentsList.size(), 1u);
    Enter();
    MakeSlime(0, 6, 1);
    create->onClickComplete();
    main->showUI(UI_STATE::SIMULATOR);
    // After a save the creator's play view is up, so going back is what brings the list on screen
    // and gives it the chance to be built again.
    sim->onClickBack();  // the list comes back
    Frames(2);
    ASSERT_EQ(sim->m_contentsList.size(), 2u);
    Cell* first = sim->m_contentsList[0].get();
    EXPECT_EQ(first->m_nIndex, 0);
    EXPECT_EQ(first->m_info.m_strColor, "#A00F97FF");
    EXPECT_EQ(sim->m_contentsList[1]->m_info.m_strThumb, "food3");
}

TEST_F(CreatorTest, AMadeSlimesCellIsDrawnFromItsRecord) {
    auto* sim = simPanel->GetComponent<UISimulator>();
    // Three cases in one list: a thumbnail that exists, one that is missing but has texture 5 to
    // fall back on, and one with neither, whose decoration number 40 is out of range as well.
    Global::m_slimeData.m_slimeList = {
        SlimeInfo{0, 0.55f, 0.1f, 0, "food", "#0FA013FF", 4, "fire", "food0", "", {}, ""},
        SlimeInfo{5, 0.55f, 0.1f, 0, "food", "#FFFFFF00", -1, "slime", "nothing", "", {}, ""},
        SlimeInfo{99, 0.55f, 0.1f, 0, "food", "#FFFFFF00", 40, "slime", "nothing", "", {}, ""}};
    main->showUI(UI_STATE::SIMULATOR);
    Frames(2);
    ASSERT_EQ(sim->m_contentsList.size(), 3u);
    Cell* made = sim->m_contentsList[0].get();
    EXPECT_EQ(made->m_thumb->spriteName(), "food0");
    EXPECT_EQ(made->m_thumb->color, Html("#0FA013FF"));
    for (auto& m : made->ThumbEffect) {
        EXPECT_TRUE(m->object()->activeSelf());
        EXPECT_EQ(m->spriteName(), "effect4");
    }
    EXPECT_EQ(sim->m_contentsList[1]->m_thumb->spriteName(), "food5")
        << "an unknown thumbnail is drawn from the texture";
    Cell* unknown = sim->m_contentsList[2].get();
    EXPECT_EQ(unknown->m_thumb->spriteName(), "") << "nothing behind texture 99";
    // Decoration 40 has no picture, so the spots for it are switched off rather than shown empty.
    for (auto& m : unknown->ThumbEffect) EXPECT_FALSE(m->object()->activeSelf());
}

}  // namespace

namespace {

// The hint's disc shows where rubbing counts, on a phone, a tall phone and a tablet.
TEST_F(CreatorTest, TheRubHintsDiscLiesOnThePaintCircle) {
    for (auto [w, h] : {std::pair{390, 844}, {1080, 1920}, {1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The size is set before entering, and two frames run after the colour is chosen, so both
        // the disc and the circle are measured in the layout for this screen.
        Screen::SetSize(w, h);
        Enter();
        create->onClickContinue();
        create->onClickColor(3);
        Frames(2);
        ASSERT_TRUE(Shown(create->RubHint));
        const ui::Rect disc = ui::Rt(create->RubHint->FindChild("Circle"))->ScreenRect();
        const UIMain::ScreenCircle c = main->PaintCircle();
        EXPECT_NEAR(disc.x + disc.w / 2, c.centre.x, 1);
        EXPECT_NEAR(disc.y + disc.h / 2, c.centre.y, 1);
        // The shorter side counts as the diameter, since a round picture kept in proportion can be
        // no wider than that inside its rectangle.
        EXPECT_NEAR(std::min(disc.w, disc.h) / 2, c.radius, 1);
        Leave();
    }
}

}  // namespace

namespace {

// The dialog offers a name from the colour and type; whatever is typed or
// pasted instead is saved as a clean line of at most 24 characters.
TEST_F(CreatorTest, TheSlimeIsSavedWithTheNameTypedForIt) {
    Enter();
    MakeSlime(0, 7, 1);
    ui::TextField* name = create->m_nameField.get();
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "Pink Jelly");
    // At every shape of screen the field stays in sight above the keyboard.
    for (auto [w, h] : {std::pair{390, 844}, {1080, 1920}, {1536, 2048}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Screen::SetSize(w, h);
        name->Focus();
        Frames(20);
        ui::Keyboard* keys = ui::Keyboard::Find(name->object());
        ASSERT_TRUE(keys && keys->shown());
        ui::Canvas* canvas = ui::Rt(name->object())->canvas();
        ASSERT_TRUE(canvas);
        EXPECT_GT(keys->coveredHeight(), 300);
        // The inset and the covered height are in canvas units, while ScreenRect is in pixels,
        // hence the scale factor. The field's lower edge must clear the keyboard by more than 20
        // pixels.
        const float above = (canvas->bottomInset + keys->coveredHeight()) * canvas->ScaleFactor();
        EXPECT_GT(ui::Rt(name->object())->ScreenRect().y, above + 20);
        // The field keeps its focus at the last size, so the typing below goes to a field that is
        // being edited.
        if (w != 1536) name->Blur();
        Frames(20);
    }
    // "Pink Jelly" has 10 characters, so the last two presses meet an empty field and must do
    // nothing.
    for (int i = 0; i < 12; ++i) name->Backspace();
    // The escape character is dropped but the plain "[2J" after it stays; the line break and the
    // direction override together leave a single space. The cut at 24 counts characters, not
    // bytes: the moon takes four bytes but counts as one, which lets the name end exactly after
    // the second "the".
    name->Insert("Bob\x1b[2J\n\xE2\x80\xAEthe \xF0\x9F\x8C\x99 Blob of the deep deep sea");
    name->Submit();
    create->onClickComplete();
    EXPECT_EQ(Global::m_slimeData.m_slimeList[0].m_strName,
              "Bob[2J the \xF0\x9F\x8C\x99 Blob of the");
}

}  // namespace

namespace {

// Once its colour is rubbed in, two more bottles can be swirled in, each
// once; the thin line they paint belongs to the colour step alone.
TEST_F(CreatorTest, TwoMoreColoursSwirlInOnceTheColourIsRubbedIn) {
    Enter();
    create->onClickContinue();
    create->onClickColor(3);
    EXPECT_FALSE(create->CanMix()) << "not while the colour is rubbed in";
    Rub(StepPainting::kColorLength);
    ASSERT_TRUE(create->CanMix());
    EXPECT_EQ(Text(create->Heading), "Swirl In a Color");
    // The colour just rubbed in cannot be swirled into itself, so its button alone stays fixed
    // while the others open again.
    for (int i = 0; i < PaintingScreen::kColors; ++i)
        EXPECT_EQ(ButtonOn(create->m_thumbColor[size_t(i)]), i != 3) << i;

    create->onClickColor(7);
    // Swirled colours go in a list of their own, in the order chosen, and start no new bar to
    // fill, which is why Continue stays on show throughout.
    EXPECT_EQ(create->m_mixIndex, std::vector<int>{7});
    EXPECT_EQ(main->m_color, Html("#FF1493FF")) << "the finger paints the pink";
    EXPECT_GT(main->m_fSwirlRadius, 0.0f);
    EXPECT_LT(main->m_fSwirlRadius, main->m_ForceRadius) << "in a thinner line than a push";
    EXPECT_FALSE(ButtonOn(create->m_thumbColor[7]));
    create->onClickColor(2);
    EXPECT_EQ(create->m_mixIndex, (std::vector<int>{7, 2}));
    // With two colours in the list the bottles are fixed again and the heading goes back to its
    // ordinary text.
    EXPECT_FALSE(create->CanMix()) << "two at most";
    for (auto& b : create->m_thumbColor) EXPECT_FALSE(ButtonOn(b));
    EXPECT_EQ(Text(create->Heading), "Add Color");
    EXPECT_TRUE(Shown(create->BtnContinue)) << "the way on stays open";

    Leave();
    // A radius of 0 means no swirl. If it were kept after leaving, pushes in play would go on
    // painting the last colour's line.
    EXPECT_EQ(main->m_fSwirlRadius, 0.0f) << "play paints no swirl";
}

}  // namespace
