// The slime creator: the player makes a new slime in steps on the shared
// slime (type, colour, decoration), rubbing each colour and decoration in,
// picks its sound in the completion dialog and saves it at the front of the
// saved list.
//
//   SceneObject* panel = BuildCreatePanel(canvas, main);   // UICreate on it, registered
//   main->showUI(UI_STATE::CREATE);                        // each visit starts afresh
//
// The rubbing itself is the controller's step painting (shell/step_painting.h),
// which fills the bar of the step this screen shows while it is open; the colour and
// decoration picks are the ones the level screen makes too
// (shell/painting_screen.h). Buttons are found by name: MatBtn, ColorBtn, EffectBtn (by their
// index + 1 in scripts), ContinueBtn, StepBackBtn, QuitBtn, LeaveBtn,
// StayBtn, SoundPrevBtn, SoundNextBtn, SaveBtn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/slime_info.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text_field.h"
#include "shell/painting_screen.h"

class UIMain;

class UICreate : public PaintingScreen {
public:
    UICreate();

    // ---- scene ----
    Ref<UIMain> m_main;
    Ref<SceneObject> m_dlgQuit;
    Ref<SceneObject> m_dlgComplete;  // with a fade group
    Ref<SceneObject> m_scrollMaterial, m_scrollColor, m_scrollEffect, m_scrollSound;  // tabs 0..3
    std::vector<Ref<ui::Image>> m_thumbMaterial;  // by slime type
    Ref<ui::Text> Heading;
    Ref<ui::Text> StepText;           // "Step 1 of 4"
    Ref<SceneObject> SlimeImg;        // the completion dialog's slime
    Ref<ui::TextField> m_nameField;   // the name it will be saved with
    Ref<SceneObject> m_completeCard;  // its card
    // What lies below the name on it (the sound, Save): out of the way while
    // the keyboard is up, the card then no taller than the name and the
    // slime, and kept above the keyboard.
    std::vector<Ref<SceneObject>> m_dialogBelowName;
    static constexpr float kDialogHeight = 950, kNamingDialogHeight = 570;
    std::vector<Ref<SceneObject>> EffectImg;  // its decoration pictures
    Ref<SceneObject> BtnContinue;
    Ref<SceneObject> RubHint;       // "Rub the slime!" until the rubbing starts
    Ref<SceneObject> CreateUI;      // every creator control, with a fade group
    Ref<SceneObject> SimulationUI;  // the play panel after completion

    // ---- state ----
    int m_nStep = 0;  // 0 type, 1 colour, 2 decoration
    int m_nMatIndex = 0;
    int m_nSoundIndex = 0;
    // Palette colours swirled into the chosen one, in the order rubbed in.
    // Once the colour is rubbed in, a tap on another bottle swirls that one
    // in where the finger goes, up to SlimeMix::kMaxExtra of them.
    std::vector<int> m_mixIndex;

    // ---- tables ----
    std::array<float, 3> m_RestDistanceScalar;  // by slime type
    std::array<float, 3> m_VelocityDamping;
    std::array<float, 3> m_fDelays;
    std::array<std::string, 15> m_color;  // the palette, "#RRGGBBAA"
    std::array<std::string, 5> m_audios{"slime", "waves", "fire", "forest", "rain"};
    std::array<std::string, 5> m_strSound{"Bubble Slime", "Water", "Fire", "Forest", "Rain"};
    Ref<ui::Text> m_preText, m_nextText, m_curText;

    static constexpr int kTypes = 3;
    // The steps a player walks: type, colour and decoration on the tabs, then
    // the sound in the completion dialog.
    static constexpr int kWalkedSteps = 4;
    // "Step 2 of 4" for step 1.
    static std::string StepCount(int step);

    void onClickTab(int nIndex);
    void onClickMat(int nIndex);
    void onClickColor(int nIndex);
    void onClickEffect(int nIndex);
    void setMusic(int nIndex);
    void onClickPre();
    void onClickNext();
    void onClickContinue();
    void onClickRefresh();
    void onClickClose();
    void onClickDlgQuit();
    void onClickDlgCancel();
    void onClickComplete();

    UIMain* controller() const override { return m_main.get(); }
    SceneObject* nextButton() const override { return BtnContinue.get(); }
    void ColorRubbedIn() override;
    std::string_view screenName() const override { return "creator"; }
    void Dump(Json& game) const override;

    // What the slime being made would be called: its colour's and type's name.
    std::string DefaultName() const;
    // The shown step's choice is made and rubbed in (step 0 always is).
    bool StepDone() const;
    // The colour step is on show, its colour rubbed in and another may be swirled in.
    bool CanMix() const;

protected:
    void OnShow() override;
    void OnUpdate() override;

private:
    void MixColor(int nIndex);
    // The bottles once the colour is rubbed in: those in the slime marked,
    // the others open for a swirl while one more may go in.
    void ShowBottles();
    void FitDialogToKeyboard();
    // The colours swirled in, as the rubs left them on the slime, onto the
    // record being made (none when none was rubbed in).
    void ReadSwirl(SlimeInfo& made) const;
    // The colour was rubbed in on this visit of its step: the bottles may
    // swirl; a colour tapped after leaving the step and coming back replaces it.
    bool mixOpen_ = false;
    void ShowContinueIfDone();
    void ShowHeader(int step);  // the title and "Step N of 4" of step 0..3
    Sequence EndPreview(int preview);
    void PreviewSound();
    int preview_ = 0;  // the sound preview playing now
};

SceneObject* BuildCreatePanel(SceneObject* canvas, UIMain* main);
