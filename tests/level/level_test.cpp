// The level screen, its intro and its result dialog on the real panel over a
// small slime, without the binary.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "level/level_dialogs.h"
#include "level/ui_level.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "screen_fixture.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/step_painting.h"
#include "shell/ui_main.h"

namespace {

// Drives the level panel with a simulated clock: clicks are direct calls to the panel's handlers,
// and time passes only when a test runs frames. Entering the level draws a target and starts the
// intro. Go opens the colour step, rubbing fills its bar, Next leads to the decoration step, and a
// second Next starts the timed result sequence. The tests follow that order because each step
// depends on the state the one before left in the shared panel, painting counters and stored
// settings.
class LevelTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        // A fixed seed makes the drawn targets the same on each run. Tests still read the target
        // from the panel instead of writing its numbers down, so another seed would not break
        // them.
        Random::Seed(3);
        screen_fixture::UsePlainAssets();
        screen_fixture::RegisterDecorationQuad();
        {
            Scene::Batch batch(scene);
            screen_fixture::AddSlime(scene, 9, 16);
            SceneObject* canvas = screen_fixture::AddController(scene, main);
            panel = BuildLevelPanel(canvas, main);
            // The panel starts hidden, so the first Enter is a real opening and not a repeat of
            // one made while building.
            panel->SetActive(false);
        }
        level = panel->GetComponent<UILevel>();
        intro = level->IntroScreen->GetComponent<LevelCreateIntro>();
        result = level->m_dlgComplete->GetComponent<LevelResultDialog>();
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Frame(1.0f / 60);
    }
    // Adding a half rounds to the nearest frame. Without it, a product such as 1.05 * 60 that
    // lands just under 63 in float would be cut to 62 and shift the timing checks by a frame.
    void Seconds(float s) { Frames(int(s * 60 + 0.5f)); }
    void Enter() {
        main->showUI(UI_STATE::LEVEL);
        Frames(1);
    }
    void Leave() {
        main->showUI(UI_STATE::SPLASH);
        // 32 frames are a little over half a second, so what leaving sets going can run before a
        // test enters again.
        Frames(32);
    }
    // Into the colour step, its start sequence run.
    void Go() {
        level->introGoClick();
        Frames(3);
    }
    void Rub(int n) {
        // Strokes go straight to the painting step, with no touch or paint circle involved.
        // Calling it as many times as a bar's length is enough to fill that bar.
        for (int i = 0; i < n; ++i) main->m_StepPainting.Rub({0, 0}, {0.1f, 0}, 1.0f / 60);
    }
    // Both steps made and rubbed in, up to the end of the result sequence.
    void Make(int color, int effect) {
        Go();
        level->onClickColor(color);
        Rub(StepPainting::kColorLength);
        level->NextClick();
        level->onClickEffect(effect);
        Rub(StepPainting::kEffectLength);
        level->NextClick();
        // The button ending the result sequence is up by 2.6 s, after the dialog and the marks. A
        // shorter wait would let tests look at the stored level and the buttons too early.
        Seconds(2.6f);
    }
    // A null reference counts as not shown, and so does an active object under a hidden parent.
    // Marked differs: it reads only the mark's own flag, so it also works on a list that is
    // hidden.
    static bool Shown(const Ref<SceneObject>& o) { return o && o->activeInHierarchy(); }
    static bool On(const Ref<ui::Image>& img) {
        return img->object()->GetComponent<ui::Button>()->interactable;
    }
    static bool Marked(const Ref<ui::Image>& img) {
        return img->object()->GetChild(0)->activeSelf();
    }
    static float BarFill(const Ref<SceneObject>& bar) {
        return bar->GetChild(0)->GetComponent<ui::Image>()->fillAmount();
    }
    std::string QuestionText() { return intro->QueText->GetComponent<ui::Text>()->text; }
    std::string LastSound() {
        auto* src = AudioManager::instance->object()->GetComponent<AudioSource>();
        // This tells which clip the source holds, not whether it is still sounding. With no source
        // or no clip the name is empty.
        return src && src->clip ? src->clip->name : "";
    }

    Scene scene;
    // These pointers are borrowed from objects living in the scene and are filled by SetUp, so
    // they hold only as long as the scene does.
    UIMain* main = nullptr;
    SceneObject* panel = nullptr;
    UILevel* level = nullptr;
    LevelCreateIntro* intro = nullptr;
    LevelResultDialog* result = nullptr;
};

TEST_F(LevelTest, TargetsAreAlwaysBasicAndEveryBasicOneComesUp) {
    std::set<int> colors, effects;
    // Going home after each draw makes the next Enter a new visit with a new target. The sets drop
    // repeats, so with the range checks in the loop, sizes of 10 and 9 mean each basic colour and
    // decoration came up.
    for (int i = 0; i < 300; ++i) {
        Enter();
        ASSERT_EQ(level->Question.size(), 2u);
        const int c = level->Question[0], e = level->Question[1];
        ASSERT_GE(c, 0);
        ASSERT_LT(c, Catalogue::kBasicColorCount);
        ASSERT_GE(e, 0);
        ASSERT_LT(e, Catalogue::kBasicEffectCount);
        colors.insert(c);
        effects.insert(e);
        main->showUI(UI_STATE::SPLASH);
        Frames(1);
    }
    EXPECT_EQ(colors.size(), 10u);
    EXPECT_EQ(effects.size(), 9u);
}

TEST_F(LevelTest, EntryShowsTheIntroWithTheTargetAndTheLevelNumber) {
    // The number is stored before entering, so the label has to come from the settings and not
    // from a default.
    Prefs::SetInt("Level", 7);
    Enter();
    EXPECT_EQ(level->LevelNo_text->text, "Level 7");
    EXPECT_EQ(main->m_state, UI_STATE::SIMULATOR);
    EXPECT_STREQ(level->Phase(), "intro");
    const Color target = *Catalogue::PaletteColor(level->Question[0]);
    EXPECT_EQ(level->LevelIntroSlimeColor->GetComponent<ui::Image>()->color, target);
    EXPECT_EQ(level->HintSlimeImage->GetComponent<ui::Image>()->color, target);
    EXPECT_EQ(level->LevelObj->GetComponent<ui::Image>()->color, target);
    EXPECT_EQ(main->m_color, target) << "the slime shows the target";
    for (auto& e : level->SlimeEffect)
        EXPECT_EQ(e->sprite, level->Effects_Sprite[size_t(level->Question[1])]);
    EXPECT_FALSE(Shown(level->CreateNextBtn));
    EXPECT_FALSE(Shown(level->GlobleBackBtn));
    EXPECT_FALSE(panel->GetComponent<ui::Image>()->enabled());
}

TEST_F(LevelTest, TheIntroRevealsInOrderAndShowsGoAfterTheTypedQuestion) {
    Enter();
    EXPECT_FALSE(Shown(intro->Bowl));
    EXPECT_FALSE(Shown(intro->Hand));
    EXPECT_EQ(QuestionText(), "");
    // Checks fall at 1.05, 1.45, 2.25 and 2.55 s after entry. Typing starts at 1.5 s and its 22
    // letters take 0.66 s, or 0.03 s each. Waits rounded up to two frames stretch that to about
    // 0.73 s, still ending before 2.25 s.
    Seconds(1.05f);
    EXPECT_TRUE(Shown(intro->Bowl));
    EXPECT_FALSE(Shown(intro->Hand));
    Seconds(0.4f);
    EXPECT_TRUE(Shown(intro->Hand));
    EXPECT_FALSE(Shown(intro->GoBtn));
    // Go follows the typed text by 0.2 s (2.36 s in all, a little more as each
    // letter's wait ends on a frame).
    Seconds(0.8f);
    EXPECT_EQ(QuestionText(), "Let's make this slime!");
    EXPECT_FALSE(Shown(intro->GoBtn));
    Seconds(0.3f);
    EXPECT_TRUE(Shown(intro->GoBtn));
}

TEST_F(LevelTest, AnEmptyQuestionShowsGoAMomentAfterTheTypingStartsWithoutAClick) {
    intro->question = "";
    Enter();
    Seconds(1.5f);  // the typing starts at 1.5 s
    // Taken once typing has begun, so the comparison at the end shows that the empty text added no
    // sound of its own.
    const std::string before = LastSound();
    EXPECT_FALSE(Shown(intro->GoBtn));
    // This reaches 1.65 s and the next wait 1.75 s, either side of the 0.2 s pause that follows
    // the typing even when there is nothing to type.
    Seconds(0.15f);
    EXPECT_FALSE(Shown(intro->GoBtn));
    Seconds(0.1f);
    EXPECT_TRUE(Shown(intro->GoBtn));
    EXPECT_EQ(QuestionText(), "");
    EXPECT_NE(LastSound(), "typing");
    EXPECT_EQ(LastSound(), before);
}

TEST_F(LevelTest, ThePromotionPanelShowsOneEntryOrNothing) {
    SceneObject* promo = intro->CustomAdObj.get();
    intro->CustomAdsActive(true);
    EXPECT_FALSE(promo->activeSelf()) << "no entries: nothing to show";
    for (const char* name : {"First", "Second"}) ui::MakeNode(promo, name, ui::Stretch());
    // Repeated calls without hiding the panel in between check that the entry shown by an earlier
    // round is switched off when another is picked. Which one shows is left open.
    for (int round = 0; round < 20; ++round) {
        intro->CustomAdsActive(true);
        EXPECT_TRUE(promo->activeSelf());
        int shown = 0;
        for (SceneObject* e : promo->children()) shown += e->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1);
    }
    intro->CustomAdsActive(false);
    EXPECT_FALSE(promo->activeSelf());
    for (SceneObject* e : promo->children()) EXPECT_FALSE(e->activeSelf());
}

TEST_F(LevelTest, OnlyTheFirstChoiceOfEachStepCounts) {
    Enter();
    Go();
    EXPECT_EQ(main->m_state, UI_STATE::CREATE);
    for (auto& b : level->m_thumbColor) EXPECT_TRUE(On(b));
    level->onClickColor(4);
    EXPECT_EQ(level->x, 4);
    EXPECT_TRUE(level->steps().ColorSelect);
    EXPECT_EQ(level->ColorBottle.get(), level->m_thumbColor[4]->object());
    // Turning off the whole row, the chosen button included, is what keeps a second choice out.
    // The same holds for the decorations below.
    for (auto& b : level->m_thumbColor) EXPECT_FALSE(On(b)) << "one colour per attempt";
    Rub(StepPainting::kColorLength);
    EXPECT_TRUE(Shown(level->CreateNextBtn));
    level->NextClick();
    EXPECT_EQ(level->m_nStep, 1);
    EXPECT_FALSE(Shown(level->m_scrollColor)) << "the colours are out of reach again";
    EXPECT_TRUE(Shown(level->m_scrollEffect));
    EXPECT_EQ(level->Heading->text, "Choose Decoration");
    level->onClickEffect(2);
    for (auto& b : level->m_thumbEffect) EXPECT_FALSE(On(b));
    EXPECT_TRUE(Marked(level->m_thumbEffect[2]));
    EXPECT_EQ(level->y, 2);
}

TEST_F(LevelTest, AStepLeftOpenOnTheLastVisitIsClosedWithNoBarLeftShowing) {
    Enter();
    Go();
    level->onClickColor(4);
    // A full colour bar takes 250, so 100 strokes leave the step open and partly filled when the
    // level is left.
    Rub(100);
    Leave();
    Enter();
    EXPECT_FALSE(level->steps().ColorSelect);
    Go();
    EXPECT_FALSE(Shown(level->ColorProgress)) << "no bar before a colour is chosen";
    // Strokes count only while a chosen colour is waiting to be rubbed in. The counter staying at
    // 0 shows that neither the old choice nor its 100 strokes survived.
    Rub(10);
    EXPECT_EQ(main->m_StepPainting.ColorRubbed, 0);
}

TEST_F(LevelTest, TabsOtherThanColourAndDecorationChangeNothing) {
    Enter();
    Go();
    // The values lie on both sides of the two real tabs, 0 and 1. The call with 1 after the loop
    // shows that the handler does respond, so the unchanged lists mean something.
    for (int tab : {-1, 2, 7}) {
        level->onClickTab(tab);
        EXPECT_TRUE(Shown(level->m_scrollColor)) << tab;
        EXPECT_FALSE(Shown(level->m_scrollEffect)) << tab;
    }
    level->onClickTab(1);
    EXPECT_FALSE(Shown(level->m_scrollColor));
    EXPECT_TRUE(Shown(level->m_scrollEffect));
}

TEST_F(LevelTest, ALockedPremiumChoiceOffersItsUnlockAndChangesNothing) {
    Enter();
    Go();
    // Premium colours follow the ten basic ones, so 12 is premium colour 2. Decorations have nine
    // basic ones, so 10 further down is premium decoration 1.
    level->onClickColor(12);
    UnlockColorPopup* popup = level->unlockColorPopup.get();
    ASSERT_TRUE(popup->object()->activeSelf());
    EXPECT_EQ(popup->ColorName->text, "Aqua");
    EXPECT_EQ(level->x, -1);
    EXPECT_FALSE(level->steps().ColorSelect);
    EXPECT_FALSE(Shown(level->ColorProgress));
    for (auto& b : level->m_thumbColor) {
        EXPECT_FALSE(Marked(b));
        EXPECT_TRUE(On(b));
    }
    level->onClickEffect(10);
    EXPECT_TRUE(level->unlockEffectPopup->object()->activeSelf());
    EXPECT_EQ(level->y, -1);
    EXPECT_FALSE(level->steps().EffectSelect);
}

TEST_F(LevelTest, OwnedPremiumItemsLoseTheirLocksAndCanBeChosenButNeverMatch) {
    // Unlocking takes the index among the premium colours, while choosing takes the palette index:
    // 2 here is the 12 passed to Make. It comes before Enter so that the locks are already right
    // on entry.
    Saved::UnlockColor(2);
    Enter();
    EXPECT_FALSE(level->m_premium.Premium_color[2]->FindChild("lock")->activeSelf());
    EXPECT_TRUE(level->m_premium.Premium_color[1]->FindChild("lock")->activeSelf());
    EXPECT_EQ(level->premiumButtons(), &level->m_premium) << "the collection refreshes these";
    Make(12, level->Question[1]);
    EXPECT_EQ(level->Answer[0], 12);
    // Targets are drawn from the basic colours only, so a premium answer loses even with the right
    // decoration, and the two marks differ.
    EXPECT_FALSE(level->Correct());
    EXPECT_EQ(level->colorAns->GetChild(0)->GetComponent<ui::Image>()->sprite, level->WrongAns);
    EXPECT_EQ(level->effectAns->GetChild(0)->GetComponent<ui::Image>()->sprite, level->RightAns);
    // The result names the premium colour too.
    EXPECT_EQ(result->AnsBottle->GetChild(4)->GetComponent<ui::Text>()->text, "Aqua");
}

TEST_F(LevelTest, TheResultSequenceShowsTheDialogThenTheMarksThenOneButton) {
    Prefs::SetInt("Level", 41);
    Enter();
    const std::vector<int> target = level->Question;
    // The steps are written out because Make would run past the result sequence, whose stages are
    // checked at 0.4, 0.6, 1.6 and 2.6 s.
    Go();
    level->onClickColor(target[0]);
    Rub(StepPainting::kColorLength);
    level->NextClick();
    level->onClickEffect(target[1]);
    Rub(StepPainting::kEffectLength);
    level->NextClick();
    EXPECT_EQ(LastSound(), "win");
    Seconds(0.4f);
    EXPECT_FALSE(Shown(level->m_dlgComplete));
    Seconds(0.2f);
    EXPECT_TRUE(Shown(level->m_dlgComplete));
    EXPECT_EQ(main->m_state, UI_STATE::DIALOG);
    EXPECT_FALSE(Shown(level->IntroScreen));
    EXPECT_FALSE(Shown(level->CreateScreen));
    EXPECT_FALSE(level->colorAns->GetChild(0)->activeSelf());
    Seconds(1.0f);
    EXPECT_TRUE(level->colorAns->GetChild(0)->activeSelf());
    EXPECT_FALSE(Shown(result->continueBtn));
    // The marks are up but the level is not yet raised. The new number is stored by the time the
    // button appears.
    EXPECT_EQ(Prefs::GetInt("Level"), 41);
    Seconds(1.0f);
    EXPECT_TRUE(Shown(result->continueBtn));
    EXPECT_FALSE(Shown(result->RetryBtn));
    EXPECT_EQ(Prefs::GetInt("Level"), 42) << "exactly one up";
    const Color c = *Catalogue::PaletteColor(target[0]);
    EXPECT_EQ(result->QuestionBottle->GetChild(1)->GetComponent<ui::Image>()->color, c);
    EXPECT_EQ(result->QuestionBottle->GetChild(4)->GetComponent<ui::Text>()->text,
              std::string(Catalogue::ColorName(target[0])));
    result->ContinueClick();
    EXPECT_EQ(main->m_state, UI_STATE::SIMULATOR);
    EXPECT_TRUE(Shown(level->GlobleBackBtn));
    EXPECT_TRUE(Shown(level->GlobleCoins));
    EXPECT_STREQ(level->Phase(), "free");
}

TEST_F(LevelTest, AnUnchosenPartDrawsNothingInTheResult) {
    Enter();
    level->Answer = {-1, -1};
    result->object()->SetActive(true);
    EXPECT_FALSE(result->AnsBottle->GetChild(1)->activeSelf());
    EXPECT_EQ(result->AnsBottle->GetChild(4)->GetComponent<ui::Text>()->text, "");
    EXPECT_FALSE(result->AnsEffect->GetChild(0)->activeSelf());
    EXPECT_TRUE(result->QuestionBottle->GetChild(1)->activeSelf());
    EXPECT_TRUE(result->QuestionEffect->GetChild(0)->activeSelf());
    // The dialog fills in its pictures when it is activated, so it has to be switched off and on
    // again to show a changed answer.
    result->object()->SetActive(false);
    // Both numbers lie past the end of their lists. They must be treated like the unchosen -1 and
    // not used as an index.
    level->Answer = {15, 99};
    result->object()->SetActive(true);
    EXPECT_FALSE(result->AnsBottle->GetChild(1)->activeSelf());
    EXPECT_FALSE(result->AnsEffect->GetChild(0)->activeSelf());
}

TEST_F(LevelTest, TryAgainKeepsTheTargetAndStartsAFreshAttempt) {
    Enter();
    const std::vector<int> target = level->Question;
    // Adding one modulo 10 always gives a different basic colour, 9 wrapping to 0, so the answer
    // is wrong without running into a locked one.
    Make((target[0] + 1) % 10, target[1]);
    EXPECT_TRUE(Shown(result->RetryBtn));
    EXPECT_FALSE(Shown(result->continueBtn));
    // No level was stored in this test, so an unchanged setting reads as 0.
    EXPECT_EQ(Prefs::GetInt("Level"), 0) << "unchanged";
    result->TryAgainClick();
    Seconds(0.6f);
    EXPECT_EQ(level->Question, target);
    EXPECT_STREQ(level->Phase(), "intro");
    EXPECT_EQ(main->m_state, UI_STATE::DIALOG);
    EXPECT_FALSE(Shown(level->m_dlgComplete));
    EXPECT_EQ(BarFill(level->ColorProgress), 0);
    EXPECT_EQ(main->m_StepPainting.ColorRubbed, 0);
    Go();
    EXPECT_EQ(main->m_state, UI_STATE::CREATE);
    EXPECT_EQ(level->x, -1);
    for (auto& b : level->m_thumbColor) EXPECT_TRUE(On(b));
}

TEST_F(LevelTest, TheQuitConfirmationLeadsHomeOnlyOnYes) {
    Enter();
    Go();
    level->Close();
    EXPECT_TRUE(Shown(level->QuitPopup));
    level->Quit_No_Click();
    Frames(19);  // it fades out
    EXPECT_FALSE(Shown(level->QuitPopup));
    EXPECT_EQ(main->m_state, UI_STATE::CREATE);
    level->Close();
    level->Quit_yes_Click();
    EXPECT_EQ(main->m_state, UI_STATE::SPLASH);
}

TEST_F(LevelTest, TheHintRevealsItsSlimeOnceAndNeverLosesItsCloseButton) {
    Enter();
    Go();
    auto* reveal = level->HintPage->GetComponent<DialogComplete>();
    level->Hint();
    Frames(1);
    EXPECT_FALSE(Shown(reveal->PlayBtn));
    // Closed before the reveal ends: the next look has both at once.
    level->HintClose();
    Seconds(0.6f);
    level->Hint();
    Frames(1);
    EXPECT_TRUE(Shown(reveal->Bowl));
    EXPECT_TRUE(Shown(reveal->PlayBtn));
}

TEST_F(LevelTest, TheSmallDialogRevealsItsBowlThenItsButtonTheFirstTimeOnly) {
    SceneObject* dlg = ui::MakePanel(panel->parent(), "Small", ui::Stretch(), {});
    auto* d = dlg->AddComponent<DialogComplete>();
    d->Bowl = ui::MakeNode(dlg, "Bowl", ui::Stretch());
    d->PlayBtn = ui::MakeNode(dlg, "Play", ui::Stretch());
    // Both parts are assigned before the first frame, which is when the reveal hides them. They
    // then appear by 1.05 s and 1.25 s.
    Frames(1);
    EXPECT_FALSE(d->Bowl->activeSelf());
    EXPECT_FALSE(d->PlayBtn->activeSelf());
    Seconds(1.05f);
    EXPECT_TRUE(d->Bowl->activeSelf());
    EXPECT_FALSE(d->PlayBtn->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(d->PlayBtn->activeSelf());
    dlg->SetActive(false);
    dlg->SetActive(true);
    Frames(2);
    EXPECT_TRUE(d->Bowl->activeSelf()) << "no second reveal";
}

TEST(ColorNames, EveryPaletteColourHasAChildsNameAndNothingElseHasOne) {
    EXPECT_EQ(Catalogue::ColorName(0), "Yellow");
    EXPECT_EQ(Catalogue::ColorName(9), "White");
    for (int i = 0; i < Catalogue::kPremiumColorCount; ++i)
        EXPECT_EQ(Catalogue::ColorName(Catalogue::kBasicColorCount + i),
                  Catalogue::kPremiumColorNames[size_t(i)]);
    // The values just outside each end and one far beyond must give an empty name instead of
    // reading past the tables.
    for (int bad : {-1, 15, 1000}) EXPECT_EQ(Catalogue::ColorName(bad), "") << bad;
}

}  // namespace

TEST(LevelRewardTest, AWonLevelPaysTenPlusTheLevelReachedAtMostFifty) {
    const struct {
        int level, coins;
    } cases[] = {{1, 11}, {2, 12}, {39, 49}, {40, 50}, {41, 50}, {INT_MAX, 50}, {0, 10}};
    for (const auto& c : cases) EXPECT_EQ(UILevel::RewardFor(c.level), c.coins) << c.level;
}
