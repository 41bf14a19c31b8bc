// Small pieces several screens share.
#pragma once

#include <string>

#include "platform/ui/build.h"

// A pill with the coin icon and the balance; returns the label.
ui::Text* MakeCoinCounter(SceneObject* parent, std::string name, const ui::Place& place);
// A full-screen panel with a title card at the top.
SceneObject* MakeTitledPanel(SceneObject* canvas, std::string name, std::string title);
