/*
 * Each frame eases two values, how far the ring shows and how strongly it glows, towards targets
 * read from the controller's step painting, then turns them into the image's alpha and places it
 * on the paint circle. The component sits on the canvas root and the image on a child, so the
 * image can be switched off while the updates that bring it back go on.
 */
#include "shell/paint_ring.h"

#include <algorithm>
#include <cmath>

#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/painting_screen.h"
#include "shell/ui_main.h"

namespace {

// Stops exactly at the target, never past it: from 0.95 towards 1 with a step of 0.1 gives 1.
float Toward(float value, float target, float step) {
    return value < target ? std::min(target, value + step) : std::max(target, value - step);
}

}  // namespace

void PaintRing::OnUpdate() {
    UIMain* m = main.get();
    ui::Image* img = ring.get();
    if (!m || !img) return;
    const PaintingScreen* rubbing =
        m->m_state == UI_STATE::CREATE ? m->m_StepPainting.Rubbing() : nullptr;
    // Remembered because `rubbing` turns null when the step ends, while the fade-out still has to
    // follow that screen's alpha.
    if (rubbing) screen_ = const_cast<PaintingScreen*>(rubbing);
    const float dt = Time::Delta();
    // A full fade takes kFadeSeconds: a frame of 0.03 s moves it by 0.1, so ten such frames.
    shown_ = Toward(shown_, rubbing ? 1.0f : 0.0f, dt / kFadeSeconds);
    const float since = Time::Now() - m->m_StepPainting.lastCounted;
    // A counted move holds the glow's target for 0.15 s, which bridges frames without one; a
    // negative lastCounted means no glow.
    const bool counting = rubbing && m->m_StepPainting.lastCounted >= 0 && since < 0.15f;
    glow_ = Toward(glow_, counting ? 1.0f : 0.0f, dt / 0.2f);
    PaintingScreen* on = screen_.get();
    const float alpha =
        on && on->object()->activeInHierarchy() ? shown_ * ui::EffectiveAlpha(on->object()) : 0.0f;
    SceneObject* o = img->object();
    if (alpha <= 0) {
        if (o->activeSelf()) o->SetActive(false);
        return;
    }
    if (!o->activeSelf()) o->SetActive(true);
    // Swings between 0.84 and 1, about once in 2.4 seconds.
    const float breath =
        System::PrefersReducedMotion() ? 1.0f : 0.92f + 0.08f * std::sin(Time::Now() * 2.6f);
    // With no glow the ring has 0.7 of its alpha, with full glow all of it.
    img->color.a = alpha * breath * (kIdleAlpha + (1 - kIdleAlpha) * glow_);
    const UIMain::ScreenCircle c = m->PaintCircle();
    ui::RectTransform* rt = ui::Rt(o);
    rt->SetAnchoredPosition(c.centre);
    // Scaled up so that the drawn line, not the picture's edge, lies on the circle: a radius of
    // 104 gives a side of 256, whose line is at 128 * 104 / 128 = 104.
    const float side = 2 * c.radius / kLineRadius;
    rt->sizeDelta = {side, side};
}

PaintRing* BuildPaintRing(Scene& scene, UIMain* main) {
    Scene::Batch batch(scene);
    SceneObject* root = scene.CreateObject("PaintRingCanvas");
    ui::Rt(root);
    // Pixels for units, drawn before the main canvas: on the slime, under the controls.
    root->AddComponent<ui::Canvas>()->sortingOrder = -10;
    auto* ring = root->AddComponent<PaintRing>();
    ring->main = main;
    // Starts clear and without size; OnUpdate sets its place, size and alpha once there is
    // something to show.
    ui::Image* img = ui::MakeImage(root, "PaintRing", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {}, {0, 0}},
                                   "Sprites/ui/paint_ring", Color(1, 1, 1, 0));
    img->raycastTarget = false;
    img->object()->SetActive(false);
    ring->ring = img;
    return ring;
}
