#include "shell/camera_rig.h"

#include <algorithm>
#include <cmath>

#include "grid/vector_grid.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect.h"
#include "shell/ui_main.h"

namespace {
// Screen rectangles of what takes touches under o, as the UI's hit test sees
// it: active objects with an enabled raycast graphic, outside groups that let
// touches through. Masks are not applied: a clipped control counts whole.
void CollectControls(SceneObject* o, std::vector<ui::Rect>& out) {
    if (!o->activeSelf()) return;
    if (auto* g = o->GetComponent<ui::CanvasGroup>(); g && !g->blocksRaycasts) return;
    if (auto* rt = o->GetComponent<ui::RectTransform>())
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<ui::Graphic*>(c.get());
                g && g->enabled() && g->raycastTarget) {
                out.push_back(rt->ScreenRect());
                break;
            }
    for (SceneObject* child : o->children()) CollectControls(child, out);
}
}  // namespace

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

    // The same column count the grid computes from the screen, with half a
    // cell of margin on each side (riders go only where they show whole).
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
    // Centred in the screen above the band: half the band higher.
    float lift = inset * distance * tanHalf / float(h_);
    Vec3 now{camPos.x + 0.5f * kGridScale, camPos.y + 0.5f * kGridScale + lift, 0};
    // Decorations and coins hang from holders placed at the slime: they move along.
    if (auto* grid = s->GetComponent<VectorGrid>())
        grid->MoveTo(now);
    else
        s->transform().SetPosition(now);
}

void CameraRig::JudgeRiderSpots(std::span<const Vec3> spots, float size, std::span<uint8_t> fits) {
    Camera* cam = object()->GetComponent<Camera>();
    const float w = float(Screen::Width()), h = float(Screen::Height());
    if (!cam || w <= 0 || h <= 0) return;
    controls_.clear();
    for (SceneObject* root : object()->scene().roots())
        if (auto* canvas = root->GetComponent<ui::Canvas>(); canvas && canvas->enabled())
            CollectControls(root, controls_);
    const float half = size * 0.5f;
    for (size_t i = 0; i < spots.size() && i < fits.size(); ++i) {
        // The picture's bounds on the screen, from its four corners (a
        // corner behind the camera projects off the screen).
        float x0 = w, y0 = h, x1 = 0, y1 = 0;
        for (Vec3 corner : {Vec3{-half, -half, 0}, Vec3{half, -half, 0}, Vec3{half, half, 0},
                            Vec3{-half, half, 0}}) {
            const Vec3 s = cam->WorldToScreenPoint(spots[i] + corner);
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x), y1 = std::max(y1, s.y);
        }
        bool clear = x0 >= 0 && y0 >= 0 && x1 <= w && y1 <= h;
        for (const ui::Rect& r : controls_)
            clear = clear && !(x0 < r.xMax() && x1 > r.x && y0 < r.yMax() && y1 > r.y);
        if (!clear) fits[i] = 0;
    }
}
