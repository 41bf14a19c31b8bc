// The screen controller: owns the slime's set-up, the current screen state,
// the cross-fades between the seven panels and the per-frame slime input.
//
//   UIMain* main = scene.FindComponent<UIMain>();
//   main->showUI(UI_STATE::SIMULATOR);   // fade the simulator in, the rest out
//
// Each frame TouchController turns fingers on the slime into pushes and paint,
// drops coins and decorations in the simulator and picks touched coins up;
// then the release delay counts down by the fixed time step.
#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "shell/touch_gate.h"
#include "shell/ui_state.h"

class VectorGrid;

class UIMain : public Component, public UIMainGate {
public:
    // ---- scene settings ----
    float m_ImplosiveForce = 2.0f;  // finger force; the push is -0.5 times this
    float m_ForceRadius = 0.5f;     // compared with squared local distances
    bool m_bSound = false;          // mute: the slime sound is not started
    float m_localCenterX = 0;       // not used
    float m_localCenterY = 600;     // height of the creator's paint circle, in 1329-high units
    Ref<SceneObject> m_uiSplash, m_uiMain, m_uiLevel, m_uiSimulator, m_uiCreate, m_uiASMR,
        m_uiSound;
    Ref<SceneObject> m_uiRate;

    // ---- state ----
    Ref<VectorGrid> m_VectorGrid;
    Color m_color{1, 1, 1, 0};
    float m_fReadyDelay = 10;
    bool m_bSlimeEnable = false;
    UI_STATE m_state = UI_STATE::SPLASH;
    Ref<AudioSource> m_audio;
    std::vector<Vec3> m_prePos;
    int coin = 0;
    float time_Coin = 0;
    RaycastHit hit;
    bool CoinGenerate = false;
    bool effectGenerates = false;
    int coinCounter = 0;
    int effectCounter = 0;
    int increaseCount = 0;

    // ---- class-wide (m_bDown and m_fUpDelay come from UIMainGate) ----
    static inline std::vector<Vec3> DragPos;
    static inline std::vector<Vec3> EffectsPos;
    static inline int cnt = 0;
    static inline bool EffectOn = false;

    // Where a picked coin flies to.
    static constexpr Vec3 kCoinTarget{-8.9f, 3.9f, -0.17f};

    void initGrid();
    void showUI(UI_STATE state);
    void setState(UI_STATE state) { m_state = state; }
    void setAudio(AudioClipPtr clip);
    void onClickSimulator();
    void onClickCreator();
    void onClickASMR();
    void onClickSound();
    void OnClickBackBtn();
    void onClickRateYes();
    void onClickRateNo();
    Sequence FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active,
                             float lerpTime);

    void TouchController();
    bool isInCircle() const;
    void Wait(SceneObject* hitObj);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Fade(const Ref<SceneObject>& panel, bool in);
    Vec3 FingerPoint(const Ray& ray) const;
    Sequence PickUp(Ref<SceneObject> coinObj);
};
