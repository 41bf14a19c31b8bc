// The built-in templates of things that ride on the slime.
//
//   "Prefabs/Effect": a decoration, an object named "Decoration" with a quad
//     facing the camera (-z) and a transparent renderer of shader "tint"
//     (picture x 2 x "_TintColor"; the template's tint is the neutral 0.5
//     grey at alpha 0.5, and there is no picture until the slime sets one).
//   "Prefabs/coin": an object named "coin" with a gold disc (shader "coin",
//     transparent for its soft edge) and a sphere collider of the disc's
//     radius, so the pick-up ray hits what the player sees.
//
// Their size is in world units and belongs to the scene's scale: the
// defaults suit a slime about 10.5 units tall seen by a 60-degree camera 10
// units away (the demo's). A scene of another scale sets its own before
// spawning.
#pragma once

#include "platform/scene.h"

struct RenderTemplateSizes {
    float effect = 0.9f;  // edge of the decoration quad
    float coin = 0.7f;    // diameter of the coin
};

void RegisterRenderTemplates();
void SetRenderTemplateSizes(RenderTemplateSizes sizes);
RenderTemplateSizes GetRenderTemplateSizes();
SceneObject* MakeEffect(Scene& scene, SceneObject* parent);
SceneObject* MakeCoin(Scene& scene, SceneObject* parent);
