// The level challenge: a random target slime (a basic colour and a basic
// decoration) is shown on an intro, then the player makes it on the shared
// slime in two rubbed steps (colour, then decoration) and the result dialog
// compares the two. A correct slime raises the stored "Level" by one and
// leads into free play on it; a wrong one can be tried again on the same
// target.
//
//   SceneObject* panel = BuildLevelPanel(canvas, main);   // UILevel on it, registered
//   main->showUI(UI_STATE::LEVEL);                        // each visit draws a new target
//
// The rubbing is the controller's step painting (shell/step_painting.h),
// which fills the bar of the step this screen shows while it is open; the colour and
// decoration picks are the creator's too (shell/painting_screen.h).
// Buttons are found by name: IntroCloseBtn, GoBtn, ColorBtn and EffectBtn
// (by their index + 1 in scripts), NextBtn, HintBtn, HintCloseBtn, QuitBtn,
// QuitYesBtn, QuitNoBtn, ContinueBtn, RetryBtn, LevelBackBtn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/painting_screen.h"

class UIMain;

class UILevel : public PaintingScreen {
public:
    UILevel();

    // ---- scene ----
    Ref<UIMain> m_mainUI;
    Ref<SceneObject> IntroScreen;           // with a fade group and LevelCreateIntro
    Ref<SceneObject> LevelIntroSlimeColor;  // the intro's target picture
    std::vector<Ref<ui::Image>> SlimeEffect;
    std::vector<SpritePtr> Effects_Sprite;  // decoration pictures by number
    Ref<SceneObject> CreateScreen;          // child 1 the choice panel, with a fade group
    Ref<ui::Text> LevelNo_text;
    Ref<SceneObject> m_dlgComplete;  // with LevelResultDialog
    Ref<SceneObject> m_scrollColor, m_scrollEffect;
    Ref<SceneObject> GlobleBackBtn, GlobleCoins;
    Ref<ui::Text> Heading;
    Ref<SceneObject> LevelObj;             // the making panel's target; child 0 its decoration
    Ref<SceneObject> colorAns, effectAns;  // child 0 of each: the result mark
    SpritePtr RightAns, WrongAns;
    Ref<SceneObject> CreateNextBtn;
    Ref<SceneObject> HintPage;  // with a fade group
    Ref<SceneObject> HintSlimeImage;
    std::vector<Ref<ui::Image>> HintSlimeEffect;
    Ref<SceneObject> QuitPopup;

    // ---- state ----
    std::array<std::string, 15> m_color;  // the palette, "#RRGGBBAA"
    std::vector<int> Question;            // the target: colour, decoration
    std::vector<int> Answer;              // the player's slime, once judged
    int m_nStep = 0;                      // 0 colour, 1 decoration
    int x = -1;                           // the chosen colour, -1 none
    int y = -1;                           // the chosen decoration, -1 none

    static constexpr int kTargetColors = 10;  // targets are basic: colours 0..9
    static constexpr int kTargetEffects = 9;  // and decorations 0..8

    void SetRandomLevel(int a, int b);
    void introGoClick();
    void onClickTab(int nIndex);
    void onClickColor(int nIndex);
    void onClickEffect(int nIndex);
    void NextClick();
    void RetryClickedOnDialog();
    void Hint();
    void HintClose();
    void Close();
    void Quit_No_Click();
    void Quit_yes_Click();
    void IntroCloseClick();
    void GlobleBackClick();

    // "intro", "color", "decoration", "result" or "free": what the player sees.
    const char* Phase() const;
    // The judgement the result shows (both parts equal the target's).
    bool Correct() const;
    // The coins a won level pays when it brings the player to `level`: ten
    // plus the level, at most kMaxReward.
    static constexpr int kMaxReward = 50;
    static int RewardFor(int level);

    UIMain* controller() const override { return m_mainUI.get(); }
    SceneObject* nextButton() const override { return CreateNextBtn.get(); }
    std::string_view screenName() const override { return "level"; }
    // Each visit draws a new target: nothing of the last one is kept.
    bool keepsRidersWhenLeft() const override { return false; }
    void Dump(Json& game) const override;

protected:
    void OnShow() override;

private:
    Sequence StepStart();
    Sequence Win();
    void SlimeSetUp(Color c, int d);
    void ResetAttempt();
    void Fade(const Ref<SceneObject>& panel, float to, bool active);
};

SceneObject* BuildLevelPanel(SceneObject* canvas, UIMain* main);
