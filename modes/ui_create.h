// The slime creator: the player makes a new slime in steps on the shared
// slime (type, colour, decoration), rubbing each colour and decoration in,
// picks its sound in the completion dialog and saves it at the front of the
// saved list.
//
//   SceneObject* panel = BuildCreatePanel(canvas, main);   // UICreate on it, registered
//   main->showUI(UI_STATE::CREATE);                        // each visit starts afresh
//
// The rubbing itself is the shell's step painting (shell/step_painting.h),
// which fills this screen's bars while its step flags (UICreateFlags) are
// open. Buttons are found by name: MatBtn, ColorBtn, EffectBtn (by their
// index + 1 in scripts), ContinueBtn, StepBackBtn, QuitBtn, LeaveBtn,
// StayBtn, SoundPrevBtn, SoundNextBtn, SaveBtn.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/game_screen.h"
#include "shell/premium.h"
#include "shell/step_flags.h"

class UIMain;

class UICreate : public GameScreen, public UICreateFlags {
public:
    UICreate();

    // ---- scene ----
    Ref<UIMain> m_main;
    Ref<SceneObject> m_dlgQuit;
    Ref<SceneObject> m_dlgComplete;  // with a fade group
    Ref<SceneObject> m_scrollMaterial, m_scrollColor, m_scrollEffect, m_scrollSound;  // tabs 0..3
    std::vector<Ref<ui::Image>> m_thumbMaterial;  // by slime type
    // By palette index; child 0 the selection mark, child 1 the bottle's fill.
    std::vector<Ref<ui::Image>> m_thumbColor;
    std::vector<Ref<ui::Image>> m_thumbEffect;  // by decoration number; child 0 the mark
    Ref<ui::Text> Heading;
    Ref<ui::Text> StepText;                   // "Step 1 of 3"
    Ref<SceneObject> SlimeImg;                // the completion dialog's slime
    std::vector<Ref<SceneObject>> EffectImg;  // its decoration pictures
    std::vector<SpritePtr> Effects;           // decoration pictures by number
    PremiumButtons m_premium;                 // Premium_color, Premium_effect
    Ref<SceneObject> BtnContinue;
    Ref<SceneObject> CoverObj;  // only ever hidden here
    Ref<SceneObject> ColorProgress, EffectProgress;
    Ref<SceneObject> ColorBottle;  // the colour button chosen last
    Ref<SceneObject> RubHint;      // "Rub the slime!" until the rubbing starts
    Ref<UnlockColorPopup> unlockColorPopup;
    Ref<UnlockEffectPopup> unlockEffectPopup;
    Ref<SceneObject> CreateUI;      // every creator control, with a fade group
    Ref<SceneObject> SimulationUI;  // the play panel after completion

    // ---- state ----
    int m_nStep = 0;  // 0 type, 1 colour, 2 decoration
    int m_nMatIndex = 0;
    int m_nColorIndex = -1;
    int m_nEffectIndex = -1;
    int m_nSoundIndex = 0;

    // ---- tables ----
    std::array<float, 3> m_RestDistanceScalar;  // by slime type
    std::array<float, 3> m_VelocityDamping;
    std::array<float, 3> m_fDelays;
    std::array<std::string, 15> m_color;  // the palette, "#RRGGBBAA"
    std::array<std::string, 5> m_audios{"slime", "waves", "fire", "forest", "rain"};
    std::array<std::string, 5> m_strSound{"Bubble Slime", "Water", "Fire", "Forest", "Rain"};
    Ref<ui::Text> m_preText, m_nextText, m_curText;

    static constexpr int kTypes = 3;
    static constexpr int kColors = 15;
    static constexpr int kEffectButtons = 15;  // decorations 0..14; 9 and up premium
    // Where the chosen colour is dropped on the slime at once: the middle of
    // the paint circle.
    static constexpr float kPreviewForce = 0.1f;
    static constexpr float kPreviewRadius = 0.3f;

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

    const PremiumButtons* premiumButtons() const override { return &m_premium; }
    std::string_view screenName() const override { return "creator"; }
    void Dump(Json& game) const override;

    // The shown step's choice is made and rubbed in (step 0 always is).
    bool StepDone() const;

protected:
    void OnCreate() override;
    void OnShow() override;
    void OnUpdate() override;
    void OnRemove() override;

private:
    void RefillBottles();
    void ShowContinueIfDone();
    void PreviewDrop(Color color);
    Sequence EndPreview(int preview);
    void PreviewSound();
    int preview_ = 0;  // the sound preview playing now
};

SceneObject* BuildCreatePanel(SceneObject* canvas, UIMain* main);
