// Small components the scene puts on objects; nothing calls them, they act
// when their object is shown and every frame.
//
//   label->object()->AddComponent<counter>();        // the label shows the stored balance
//   mesh->AddComponent<BonusCoins>();                // a red coin
//   auto* s = slime->AddComponent<TopSlime>();      // slides along x from 0 to 7, again and again
//   s->speed = 1.4f; s->horizontal = true;
//   flare->AddComponent<RotateFlareHolder>();       // a slow tumbling spin
#pragma once

#include "platform/scene.h"
#include "platform/ui/rect.h"

// Keeps the text label on its own object at the stored coin balance, less
// the coins still arriving.
class counter : public Component {
public:
    // Coins stored already but still flying in (the reward popup's claim):
    // the labels count them as they land.
    static inline int arriving = 0;

protected:
    void OnShow() override { Show(); }
    void OnUpdate() override { Show(); }

private:
    void Show();
};

// Turns the material of the mesh renderer on its object red, once.
class BonusCoins : public Component {
protected:
    void OnStart() override;
};

// Slides its object along one axis, from 0 to 7 (x, horizontal) or 0 to 20
// (y) units of its parent's space, by the engine's time, and jumps back. A UI
// parent is scaled so that span crosses what it should (under a canvas the
// world itself is screen pixels).
class TopSlime : public Component {
public:
    float speed = 0;
    bool horizontal = false;

    // Where the object is along its axis at engine time t: t * speed wrapped
    // into [0, span), negative values too.
    static float Wrapped(float t, float speed, float span);
    static constexpr float kHorizontalSpan = 7;
    static constexpr float kVerticalSpan = 20;

protected:
    void OnUpdate() override;
};

// Spins its object a little each frame about its own down, left and back
// axes (60, 30 and 12 degrees a second).
class RotateFlareHolder : public Component {
protected:
    void OnUpdate() override;
};

// Golden flares on three planes square to each other under one
// RotateFlareHolder, so the tumble always turns some of them to the player.
SceneObject* MakeSpinningFlare(SceneObject* parent, const ui::Place& place);
