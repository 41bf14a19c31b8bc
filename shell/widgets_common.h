// Small pieces several screens share.
#pragma once

#include <string>

#include "platform/ui/build.h"

// A pill with the coin icon and the balance; returns the label.
ui::Text* MakeCoinCounter(SceneObject* parent, std::string name, const ui::Place& place);
// A clear pad of `size` units centred on a control that takes its touches,
// so a small picture still has a finger-sized target (44 CSS px on a phone,
// about 82 units of the narrowest canvas). Added last: children by number
// stay as they were.
void AddTouchPad(SceneObject* control, Vec2 size);
// The smallest side a finger's target is given, in units.
inline constexpr float kTouchMin = 84;
// A full-screen panel with a title card at the top.
SceneObject* MakeTitledPanel(SceneObject* canvas, std::string name, std::string title);

// Shows or hides the object if it is still there.
inline void SetActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.get()) obj->SetActive(on);
}
