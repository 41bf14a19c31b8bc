// The panels around a level: the intro that presents the target and types
// its question, the result dialog that sets the target beside the player's
// slime, and a small dialog that reveals its bowl and then its play button.
//
//   intro->question = "Let's make this slime!";   // typed on every showing, Go after it
//   dialog->object()->SetActive(true);            // fills itself from the shown UILevel
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"

class UILevel;

class LevelCreateIntro : public Component {
public:
    Ref<SceneObject> Bowl;
    Ref<SceneObject> GoBtn;
    Ref<SceneObject> Hand;
    // The cross-promotion panel: each child is one entry. Empty until the
    // promotion's host fills it; an empty panel stays hidden.
    Ref<SceneObject> CustomAdObj;
    Ref<SceneObject> QueText;  // with a text label
    std::string question = "Let's make this slime!";
    std::vector<std::string> QueArray;  // the question's characters (UTF-8, one each)

    static constexpr float kBowlAfter = 1.0f;
    static constexpr float kStepWait = 0.2f;  // promotion, then hand, then Go after the text
    static constexpr float kTypeAfter = 0.1f;
    static constexpr float kLetterWait = 0.03f;

    // Shows or hides the panel; when shown, exactly one random entry shows.
    void CustomAdsActive(bool active);

protected:
    void OnShow() override;

private:
    Sequence IntroSequence();
    Sequence Typing();
};

class LevelResultDialog : public Component {
public:
    Ref<SceneObject> continueBtn;
    Ref<SceneObject> RetryBtn;
    // Child 1 the liquid, child 4 the colour's name.
    Ref<SceneObject> QuestionBottle, AnsBottle;
    Ref<SceneObject> QuestionEffect, AnsEffect;  // child 0 the picture
    Ref<ui::Text> Title;                         // the verdict, once judged
    std::array<std::string, 15> m_color;
    std::vector<std::string> Color_name;  // by colour index
    std::vector<SpritePtr> Effects;       // by decoration number

    void ContinueClick();
    void TryAgainClick();
    // The title says how it went, once the marks are out.
    void ShowVerdict(bool correct);

protected:
    void OnShow() override;

private:
    void FillBottle(const Ref<SceneObject>& bottle, int colorIndex);
    void FillEffect(const Ref<SceneObject>& holder, int effectIndex);
};

// Reveals `Bowl`, then `PlayBtn`, the first time its object is shown.
class DialogComplete : public Component {
public:
    Ref<SceneObject> Bowl;
    Ref<SceneObject> PlayBtn;

    static constexpr float kBowlAfter = 1.0f;
    static constexpr float kPlayAfter = 0.2f;

protected:
    void OnStart() override;
    void OnHide() override;

private:
    Sequence Reveal();
    bool revealing_ = false;
};
