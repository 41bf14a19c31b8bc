// The panel fade: shows or hides a panel at once, then runs the alpha of its
// fade group (ui::CanvasGroup) linearly from `start` to `end` over `lerpTime`
// seconds of engine time, once per frame at the end of the frame, and ends
// at the first step at or after `lerpTime` with the alpha exactly at `end`.
//
//   float a = ui::GetAlpha(panel);
//   StartSequence(::FadeCanvasGroup(panel, a, 1, true, 0.5f, false));
//
// The caller starts it on its own object, so hiding the caller stops it.
// DDOL's fade writes "Done" to the debug log when it ends; the screen
// controller's does not (logDone false). A panel removed meanwhile ends the
// fade quietly.
#pragma once

#include "platform/scene.h"

Sequence FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active, float lerpTime,
                         bool logDone);
