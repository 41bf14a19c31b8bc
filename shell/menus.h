// The controller's own panels: the main menu of play modes (registered as the
// MAIN screen) and the rate dialog.
#pragma once

#include "platform/scene.h"
#include "shell/ui_state.h"

class UIMain;

SceneObject* BuildMainMenu(SceneObject* canvas, UIMain* main);
SceneObject* BuildRateDialog(SceneObject* canvas, UIMain* main);
