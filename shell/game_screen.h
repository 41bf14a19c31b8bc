// What the screen controller asks of a screen. Each screen's component
// derives from GameScreen and registers itself with the controller when its panel
// is built; the controller then fades it in and out with showUI and hands it
// what it needs, so adding a screen edits no controller file.
//
//   SceneObject* panel = ui::MakePanel(canvas, "Sound", ui::Stretch(), {});
//   auto* screen = panel->AddComponent<UISound>();    // : public GameScreen
//   main->RegisterScreen(UI_STATE::SOUND, screen);
#pragma once

#include "platform/math.h"
#include "platform/scene.h"

struct PremiumButtons;

class GameScreen : public Component {
public:
    // The decoration number the random drops use while this screen is shown.
    virtual int RandomEffectIndex() const { return -1; }
    // The premium buttons whose lock marks a purchase refreshes while this
    // screen is shown (shell/premium.h); none by default.
    virtual const PremiumButtons* premiumButtons() const { return nullptr; }
};
