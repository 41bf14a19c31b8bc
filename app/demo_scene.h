// A desktop demo until the game's screens exist: the slime filling the
// portrait screen, wearing texture "1" (a checker when the picture is
// missing), pushed and painted by the mouse or fingers, with a few
// decorations and coins riding on it; a touched coin flies away.
#pragma once

#include "platform/scene.h"

// The demo's scale: a slime of kDemoGridRows rows at kDemoGridScale spacing
// (10.6 units tall), seen by a 60-degree camera at z = -10 looking along +z.
constexpr int kDemoGridRows = 24;
constexpr float kDemoGridScale = 0.46f;

void BuildDemoScene(Scene& scene);
