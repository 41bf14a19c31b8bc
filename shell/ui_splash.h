// The home screen: level number, coin balance, two big buttons that pop in
// each time it is shown, and the way to the collection.
#pragma once

#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/game_screen.h"

class UIMain;

// A gentle breathing scale, switched on once a button has popped in. When the
// player asked for reduced motion it breathes a third as deep, half again as
// slow (read each time it shows).
class Pulse : public Component {
public:
    float amount = 0.035f;  // share of the size
    float period = 1.4f;    // seconds
    static constexpr float kCalmDepth = 1.0f / 3, kCalmSlower = 1.5f;

    float Depth() const { return calm_ ? amount * kCalmDepth : amount; }
    float Period() const { return calm_ ? period * kCalmSlower : period; }

protected:
    void OnShow() override;
    void OnUpdate() override;

private:
    float t_ = 0;
    bool calm_ = false;
};

// The scale a button pops in from: nearly whole under reduced motion, so the
// reveal keeps its timing but hardly moves.
float RevealStartScale();

class UISplash : public GameScreen {
public:
    Ref<UIMain> m_mainUI;
    Ref<ui::Text> coinText;
    Ref<ui::Text> LevelNo_text;
    Ref<SceneObject> LevelBtn;
    Ref<SceneObject> SlimeBtn;

    void PlayNow();
    void LevelBtnClick();
    void OpenCollection();

    std::string_view screenName() const override { return "home"; }

protected:
    void OnShow() override;
    void OnStart() override;
    void OnHide() override;  // the buttons go small and hidden again for the next reveal

private:
    Sequence Reveal();
};

// Built and registered with the controller as the SPLASH screen.
SceneObject* BuildSplashPanel(SceneObject* canvas, UIMain* main);
