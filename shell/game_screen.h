// What the screen controller asks of a screen. A screen's component derives
// from GameScreen, names itself, and registers with the controller when its
// panel is built; from then on the controller fades it in when it is shown
// and out whenever another registered screen is, and puts its section in the
// dump. Adding a screen edits no controller file:
//
//   class UIQuiz : public GameScreen {
//       std::string_view screenName() const override { return "quiz"; }
//       void Dump(Json& game) const override { game["quiz"] = {...}; }
//   };
//   SceneObject* panel = ui::MakePanel(canvas, "Quiz", ui::Stretch(), {});
//   auto* quiz = panel->AddComponent<UIQuiz>();
//   main->RegisterScreen(quiz);                 // a state of its own, hidden until shown
//   main->Show(*quiz);                          // or showUI(quiz->screenState())
//
// The game's own seven panels register under their UI_STATE instead
// (`main->RegisterScreen(sound, UI_STATE::SOUND)`).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/json.h"
#include "platform/math.h"
#include "platform/scene.h"
#include "shell/ui_state.h"

struct PremiumButtons;

class GameScreen : public Component {
public:
    // How the dump and the log call it: short, lower case, unique.
    virtual std::string_view screenName() const = 0;
    // Adds what the screen shows to the game's dump; nothing by default.
    virtual void Dump(Json& game) const { (void)game; }
    // The decoration number the random drops use while this screen is shown.
    virtual int RandomEffectIndex() const { return -1; }
    // The premium buttons whose lock marks a purchase refreshes while this
    // screen is shown (shell/premium.h); none by default.
    virtual const PremiumButtons* premiumButtons() const { return nullptr; }

    // Whose riders show while this screen does, and take what is dropped on
    // it: its own by default; a menu over another screen's play names that
    // screen. Every other screen's riders are hidden meanwhile.
    virtual UI_STATE ridersOf() const { return state_; }
    // A screen that dresses the slime afresh on every visit takes its riders
    // off when it is left instead of keeping them hidden.
    virtual bool keepsRidersWhenLeft() const { return true; }

    // The state the controller shows it under, once registered.
    UI_STATE screenState() const { return state_; }
    bool registered() const { return registered_; }

private:
    friend class UIMain;
    UI_STATE state_ = UI_STATE::DIALOG;
    bool registered_ = false;
};

// A screen that is only its panel and its buttons (the main menu).
class PanelScreen : public GameScreen {
public:
    std::string name;
    std::optional<UI_STATE> riders;  // whose riders show on it; none: its own
    std::string_view screenName() const override { return name; }
    UI_STATE ridersOf() const override { return riders.value_or(screenState()); }
};
