// The controller's own panels: the main menu of play modes, the rate dialog
// and a titled placeholder for a screen still to come. Each panel built for a
// state registers itself with the controller.
#pragma once

#include "platform/scene.h"
#include "shell/ui_state.h"

class UIMain;

SceneObject* BuildMainMenu(SceneObject* canvas, UIMain* main);
SceneObject* BuildRateDialog(SceneObject* canvas, UIMain* main);
// A screen whose content comes later: a title and a back button to `back`.
SceneObject* BuildPlaceholderScreen(SceneObject* canvas, UIMain* main, UI_STATE state,
                                    const char* name, const char* title, UI_STATE back);
