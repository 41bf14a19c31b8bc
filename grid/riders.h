// The templates of what rides on the slime, spawned by name from "Prefabs/".
//
//   "Prefabs/Effect": a decoration, an object named "Decoration" with a quad
//     facing the camera (-z) and a transparent renderer of shader "unlit"
//     (picture x "_Color", white until the slime sets the shade it draws
//     from the decoration's "_TintColor"; there is no picture until the
//     slime sets one).
//   "Prefabs/coin": an object named "coin" with a gold disc (shader "coin",
//     transparent for its soft edge) and a sphere collider of the disc's
//     radius, so the pick-up ray hits what the player sees.
//
//   RegisterRiderTemplates();
//   SetRiderSizes({0.5f, 0.5f});   // about a cell of the game's slime across
//
// Their size is in world units and belongs to the scene's scale: the
// defaults are a cell across on a slime of the default grid spacing
// (VectorGrid::m_GridScale). A scene of another scale sets its own before
// spawning: riders go only where their picture stays on the slime.
#pragma once

#include "platform/scene.h"

struct RiderSizes {
    float effect = 0.1f;  // edge of the decoration quad
    float coin = 0.1f;    // diameter of the coin
};

void RegisterRiderTemplates();
void SetRiderSizes(RiderSizes sizes);
RiderSizes GetRiderSizes();
SceneObject* MakeEffect(Scene& scene, SceneObject* parent);
SceneObject* MakeCoin(Scene& scene, SceneObject* parent);
