// The templates of what rides on the slime, spawned by name from "Prefabs/".
//
//   "Prefabs/Effect": a decoration, an object named "Decoration" with a quad
//     facing the camera (-z) and a transparent renderer of shader "tint"
//     (picture x 2 x "_TintColor"; the template's tint is the neutral 0.5
//     grey at alpha 0.5, and there is no picture until the slime sets one).
//   "Prefabs/coin": an object named "coin" with a gold disc (shader "coin",
//     transparent for its soft edge) and a sphere collider of the disc's
//     radius, so the pick-up ray hits what the player sees.
//
//   RegisterRiderTemplates();
//   SetRiderSizes({0.5f, 0.5f});   // about a cell of the game's slime across
//
// Their size is in world units and belongs to the scene's scale: the
// defaults suit a slime about 10.5 units tall seen by a 60-degree camera 10
// units away (the demo's). A scene of another scale sets its own before
// spawning.
#pragma once

#include "platform/scene.h"

struct RiderSizes {
    float effect = 0.9f;  // edge of the decoration quad
    float coin = 0.7f;    // diameter of the coin
};

void RegisterRiderTemplates();
void SetRiderSizes(RiderSizes sizes);
RiderSizes GetRiderSizes();
SceneObject* MakeEffect(Scene& scene, SceneObject* parent);
SceneObject* MakeCoin(Scene& scene, SceneObject* parent);
