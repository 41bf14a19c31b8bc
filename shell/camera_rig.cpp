#include "shell/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/rect.h"
#include "shell/ui_main.h"

void CameraRig::OnUpdate() {
    if (Screen::Width() != w_ || Screen::Height() != h_ || bottomInset != inset_) Frame();
}

void CameraRig::Frame() {
    w_ = Screen::Width();
    h_ = Screen::Height();
    inset_ = bottomInset;
    Camera* cam = object()->GetComponent<Camera>();
    if (!cam || w_ <= 0 || h_ <= 0) return;
    float aspect = float(w_) / float(h_);
    float tanHalf = std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);

    // The same column count the grid computes from the screen; half a cell
    // of margin on each side keeps coins on the border columns in view.
    int columns = std::max(2, w_ * gridRows / h_);
    float halfWidth = 0.5f * float(columns) * kGridScale;
    float distance = halfWidth / (tanHalf * aspect);
    // Backing off by the screen's share above the band fits the slime into it.
    float inset = std::clamp(bottomInset, 0.0f, 0.5f * float(h_));
    distance *= float(h_) / (float(h_) - inset);

    // Where the landing point must appear, in -1..1 screen units.
    Vec2 target{-0.72f, 0.86f};
    if (SceneObject* c = coinCounter.get()) {
        Vec2 px = ui::Rt(c)->ScreenRect().center();
        if (px.x > 0 && px.y > 0) target = {px.x / float(w_) * 2 - 1, px.y / float(h_) * 2 - 1};
    }
    const Vec3 land = UIMain::kCoinTarget;
    float depth = land.z + distance;  // the camera sits at z = -distance
    Vec3 camPos{land.x - target.x * depth * tanHalf * aspect, land.y - target.y * depth * tanHalf,
                -distance};
    cam->transform().SetPosition(camPos);
    cam->transform().SetRotation(Quat::Identity());
    cam->fieldOfView = kFieldOfView;
    cam->nearClip = std::max(0.05f, distance * 0.1f);
    cam->farClip = distance * 10;

    SceneObject* s = slime.get();
    if (!s) return;
    // The grid hangs half a cell left of and below its object's origin.
    Vec3 was = s->transform().position();
    // Centred in the screen above the band: half the band higher.
    float lift = inset * distance * tanHalf / float(h_);
    Vec3 now{camPos.x + 0.5f * kGridScale, camPos.y + 0.5f * kGridScale + lift, 0};
    s->transform().SetPosition(now);
    // Decorations and coins hang from holders placed at the slime: move them along.
    Vec3 delta = now - was;
    if (delta.SqrMagnitude() > 0) {
        for (const char* name : {"Effect", "Effect1", "Coins"})
            if (SceneObject* h = object()->scene().Find(name))
                h->transform().SetPosition(h->transform().position() + delta);
    }
}
