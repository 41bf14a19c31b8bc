/*
 * Drives a coin label, a sliding object and a tumbling flare from the engine's callbacks, and
 * reddens one material at start. Each component finds what it works on through its own object;
 * only counter::arriving is shared with other code.
 */
#include "collection/widgets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "data/global.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/graphic.h"

// With 500 stored and 30 arriving the label reads 470; a negative arriving counts as 0. The 64-bit
// subtraction keeps a very low balance from overflowing.
void counter::Show() {
    auto* label = object()->GetComponent<ui::Text>();
    if (!label) return;
    // Short enough for the string's own buffer: no allocation per frame.
    std::string text = std::to_string(
        std::max<long long>((long long)Saved::Coins() - std::max(arriving, 0), (long long)INT_MIN));
    if (label->text != text) label->text = text;
}

void BonusCoins::OnStart() {
    auto* renderer = object()->GetComponent<MeshRenderer>();
    if (!renderer || !renderer->material()) {
        LogLine("collection",
                "no mesh renderer with a material on \"" + object()->name() + "\" to turn red");
        return;
    }
    renderer->material()->SetColor("_Color", Color(1, 0, 0, 1));
}

// Floor rounds down, so negative travel still lands inside: with span 7, v = 8.4 gives 1.4 and v =
// -1 gives 6.
float TopSlime::Wrapped(float t, float speed, float span) {
    float v = t * speed;
    float r = v - std::floor(v / span) * span;
    // Rounding can land a tiny negative value exactly on the span.
    return r >= span ? 0.0f : r;
}

void TopSlime::OnUpdate() {
    Transform& t = transform();
    // Computed from the clock, not the last frame, so the starting value on the moving axis is
    // overwritten.
    Vec3 p = t.localPosition;
    if (horizontal)
        p.x = Wrapped(Time::Now(), speed, kHorizontalSpan);
    else
        p.y = Wrapped(Time::Now(), speed, kVerticalSpan);
    t.localPosition = p;
}

void RotateFlareHolder::OnUpdate() {
    float d = Time::Delta();
    Transform& t = transform();
    // Multiplying on the right turns about the object's own axes, so reordering the three turns
    // changes the tumble.
    Quat q = t.localRotation * Quat::AngleAxis(60 * d, {0, -1, 0});
    q = q * Quat::AngleAxis(30 * d, {-1, 0, 0});
    q = q * Quat::AngleAxis(12 * d, {0, 0, -1});
    // Renormalised, or hours of small products drift off a rotation.
    float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n > 0) q = {q.x / n, q.y / n, q.z / n, q.w / n};
    t.localRotation = q;
}

SceneObject* MakeSpinningFlare(SceneObject* parent, const ui::Place& place) {
    SceneObject* holder = ui::MakeNode(parent, "FlareHolder", place);
    holder->AddComponent<RotateFlareHolder>();
    const Quat planes[] = {Quat::Identity(), Quat::AngleAxis(90, {0, 1, 0}),
                           Quat::AngleAxis(90, {1, 0, 0})};
    // Each plane three times: one flare alone is too faint on a light background.
    for (int i = 0; i < 9; ++i) {
        ui::Image* f = ui::MakeImage(holder, "Flare", ui::Stretch(), "Sprites/ui/flare",
                                     Color(1.0f, 0.76f, 0.28f, 1));
        f->raycastTarget = false;
        // Flares 0-2 take the first plane, 3-5 the second, 6-8 the third.
        f->object()->transform().localRotation = planes[i / 3];
    }
    return holder;
}
