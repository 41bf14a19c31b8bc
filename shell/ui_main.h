// The screen controller: owns the slime's set-up, the current screen state,
// the cross-fades between the screens' panels and the per-frame slime input.
//
//   main->RegisterScreen(simulator, UI_STATE::SIMULATOR);   // each screen, once
//   main->showUI(UI_STATE::SIMULATOR);   // fade the simulator in, every other screen out
//
// The slime's riders go with the screens: showUI shows the riders made on
// the screen shown (or those its ridersOf() names) and hides every other.
//
// Each frame TouchController turns fingers on the slime into pushes and paint,
// drops coins and decorations in the simulator and picks touched coins up;
// then the release delay counts down by the fixed time step, and the slime
// gets the touch gate for its next step.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/game_screen.h"
#include "shell/step_painting.h"
#include "shell/touch_feel.h"
#include "shell/ui_state.h"

class VectorGrid;

class UIMain : public Component {
public:
    // ---- scene settings ----
    float m_ImplosiveForce = 2.0f;  // finger force; the push is -0.5 times this
    float m_ForceRadius = 0.5f;     // compared with squared local distances
    bool m_bSound = false;          // mute: the slime sound is not started
    float m_localCenterY = 600;     // height of the creator's paint circle, in 1329-high units
    Ref<SceneObject> m_uiRate;      // the rate dialog

    // ---- state ----
    Ref<VectorGrid> m_VectorGrid;
    Color m_color{1, 1, 1, 0};
    // Whether the finger paints m_color: off for a slime of swirled colours
    // in play, which would otherwise be rubbed flat.
    bool m_bPaint = true;
    // Above 0: the finger paints only within this radius (compared with
    // squared local distances, as m_ForceRadius) of where it is, a thin line
    // in place of the push's broad stroke: a colour swirled into another.
    float m_fSwirlRadius = 0;
    float m_fReadyDelay = 10;
    bool m_bSlimeEnable = false;
    UI_STATE m_state = UI_STATE::SPLASH;
    Ref<AudioSource> m_audio;
    // Each finger's point on the slime in the last hold frame, by finger id:
    // a finger not in it has no motion yet.
    struct PrePos {
        int fingerId;
        Vec3 point;
        Vec2 pixel;  // on the screen: the finger's speed for the squish
    };
    std::vector<PrePos> m_prePos;
    int coin = 0;
    float time_Coin = 0;
    RaycastHit hit;
    bool CoinGenerate = false;
    bool effectGenerates = false;
    int coinCounter = 0;
    int increaseCount = 0;
    // The touch gate, handed to the slime after every frame step.
    bool m_bDown = false;     // a finger is down on the slime
    float m_fUpDelay = 0.0f;  // seconds of release delay left
    // The squish loop on m_audio while fingers sound the slime: its fades,
    // and the fastest finger's speed this frame (screen heights per second).
    SquishVoice m_squish;
    bool m_squishOwned = false;  // the squish started m_audio and fades it
    // A second finger on the slime has a voice of its own, so two sound like two.
    Ref<AudioSource> m_audio2;
    SquishVoice m_squish2;
    bool m_squish2Owned = false;
    // The rubbed steps of the screens that paint, fed every finger's move on
    // the slime while the state is CREATE.
    StepPainting m_StepPainting;

    // ---- class-wide ----
    static inline bool EffectOn = false;  // random decorations may appear in the simulator

    // Where a picked coin flies to.
    static constexpr Vec3 kCoinTarget{-8.9f, 3.9f, -0.17f};

    // A screen's panel is its object. The game's seven panels register under
    // their state; any other screen without one, and is given a state of its
    // own after LEVEL. A screen that is not shown is hidden at once. False
    // (and logged, and the panel hidden) for no screen, a screen without a
    // name or registered already, DIALOG, or a state another screen holds.
    bool RegisterScreen(GameScreen* screen, std::optional<UI_STATE> state = std::nullopt);
    GameScreen* screen(UI_STATE state) const;
    // The screen shown before the one on show now (its OnShow can tell where
    // the player came from).
    UI_STATE shownBefore() const { return m_shownBefore; }
    SceneObject* panel(UI_STATE state) const;
    // The registered screens, in the order they registered.
    std::span<const Ref<GameScreen>> screens() const { return m_screens; }
    void Show(const GameScreen& screen) { showUI(screen.screenState()); }
    // The state's name: UI_STATE's own, else the screen's that holds it, else "?".
    std::string StateText(UI_STATE state) const;
    // The controller's part of the dump (state, coins, slime, riders), then
    // every registered screen's.
    void Dump(Json& game) const;
    // A label that shows the coin balance whenever a picked coin lands.
    void AddCoinLabel(ui::Text* label) { m_coinLabels.emplace_back(label); }

    void initGrid();
    void showUI(UI_STATE state);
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

    // The fingers on the slime this frame, then the squish loop they sound.
    void TouchController();
    bool isInCircle() const;
    // The paint circle on the screen, where the slime is framed: the middle
    // of its width at m_localCenterY, 286 high, both in units of 1329
    // heights of the screen above the camera rig's bottom band, and no
    // wider than the slime on screens narrower than 1080 x 1920 (its radius
    // at most kPaintCircleWidth of the slime's width); its centre and
    // radius in pixels (origin bottom-left).
    static constexpr float kPaintCircleWidth = 0.385f;
    struct ScreenCircle {
        Vec2 centre;
        float radius = 0;
    };
    ScreenCircle PaintCircle() const;
    // A screen point in paint-circle units: the centre at 0, the radius 1.
    Vec2 InPaintCircle(Vec2 screen) const;
    // The point on the slime (world space) under the middle of the paint
    // circle, where the creator and the level screen drop a chosen colour.
    Vec3 PaintCircleCentre();
    void Wait(SceneObject* hitObj);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Fade(SceneObject* panel, bool in);
    // The slime's riders as the screen shown under `state` has them.
    void HandOverRiders(UI_STATE state);
    Camera* MainCamera();
    Vec3 FingerPoint(const Ray& ray, const Camera& cam) const;
    Sequence PickUp(Ref<SceneObject> coinObj);
    void Fingers();
    void Squish();
    // One finger's voice for this frame: started from silence, faded by
    // `voice`, played as the slime's material, let go once silent.
    void SoundFinger(AudioSource& a, SquishVoice& voice, bool& owned, bool held, float speed);
    // Lets go of a voice: paused, at its own volume and pitch again.
    void ReleaseSquish(AudioSource* a, SquishVoice& voice, bool& owned);

    bool m_squishHeld = false;  // this frame, set by Fingers
    float m_fingerSpeed = 0;    // the fastest finger's
    float m_secondSpeed = 0;    // the next fastest's, with two or more fingers down
    float m_heldSeconds = 0;    // how long the slime has been pressed: the squish's pressure

    std::vector<Ref<GameScreen>> m_screens;
    UI_STATE m_shown = UI_STATE::SPLASH;  // the screen last shown (m_state may move within it)
    UI_STATE m_shownBefore = UI_STATE::SPLASH;  // the one shown before it
    int m_nextOwnState = int(UI_STATE::LEVEL) + 1;
    std::vector<Ref<ui::Text>> m_coinLabels;
    Ref<Camera> m_camera;  // found once, again only if it goes away
};
