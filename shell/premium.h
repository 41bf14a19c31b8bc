// Premium items on the screens that sell nothing but lock their premium
// buttons (the creator, the level screen), and the two unlock popups those
// screens fill and show for a locked button.
//
//   PremiumButtons& p = screen->m_premium;         // list index = premium number
//   p.Premium_color.emplace_back(button);           // each with a child "lock"
//   ShowPremiumMarks(p);                            // on show, and after a purchase
//
//   auto* popup = BuildUnlockColorPopup(panel);     // hidden until a locked press
//   popup->Offer(color, "Ocean");                   // tint, name, show
//
// The collection reaches a shown screen's buttons through
// GameScreen::premiumButtons() and refreshes them with ShowPremiumMarks, so it
// needs no screen's header.
#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"

struct PremiumButtons {
    std::vector<Ref<SceneObject>> Premium_color;   // entry i: palette index 10 + i
    std::vector<Ref<SceneObject>> Premium_effect;  // entry i: decoration number 9 + i
};

// For each entry i: owned ("color" + i, "effect" + i stored) writes "Has :: " + i,
// shows the button and hides its "lock" child; otherwise shows the "lock" child
// and leaves the button as it is.
void ShowPremiumMarks(const PremiumButtons& buttons);

// What both unlock popups do: open the collection, or close. Each is a
// ui::Popup: its closing tap reaches nothing beneath or above it.
class UnlockPopup : public Component {
public:
    static constexpr float kHideAfter = 0.7f;

    // Fades the collection in (DDOL.CollectionScreen) on the tab of what is
    // offered; this popup closes under it, hidden kHideAfter seconds later.
    void UnlockClick();
    void ClosePopup();

protected:
    virtual bool offersDecoration() const { return false; }
};

// The unlock popup of a locked colour: the colour, its name, and a button
// that opens the collection.
class UnlockColorPopup : public UnlockPopup {
public:
    Ref<SceneObject> SlimeColorImg;          // with a UI image: the offered colour
    Ref<ui::Text> ColorName;                 // the colour's name
    std::vector<std::string> Premium_color;  // premium colour names by premium number

    // Tints the picture with `color`, names it `name` in that colour, shows the popup.
    void Offer(Color color, const std::string& name);
};

// The unlock popup of a locked decoration: its picture and the same buttons.
class UnlockEffectPopup : public UnlockPopup {
public:
    Ref<SceneObject> EffectImg;  // with a UI image: the offered decoration

    // Shows `picture` and the popup.
    void Offer(const SpritePtr& picture);

protected:
    bool offersDecoration() const override { return true; }
};

// Built hidden over `parent` (the screen's panel), full-screen with a dimmed backdrop.
UnlockColorPopup* BuildUnlockColorPopup(SceneObject* parent);
UnlockEffectPopup* BuildUnlockEffectPopup(SceneObject* parent);
