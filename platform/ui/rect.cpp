/*
 * Resolves a UI element's place from its anchors, pivot and sizeDelta into a rectangle in its own
 * units and a map to screen pixels. Sizes and maps are worked out on demand by recursion through
 * the parents, ending at the canvas's own rectangle, which takes its size and matrix from the
 * Canvas. The Transform's local position is the stored truth, while ref_ remembers the anchor
 * point it was set against. Reanchor compares the two before a position is read, written or turned
 * into a matrix, so a change in the parent's rectangle shifts the element along with it.
 */
#include "platform/ui/rect.h"

#include <algorithm>

#include "platform/ui/canvas.h"

namespace ui {

// The product applies o first and this map second, so a parent's map goes on the left.
Affine2 Affine2::operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

// On failure out stays untouched. It must not be this same map, because its fields are written
// while a to d are still being read.
bool Affine2::Invert(Affine2& out) const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return false;
    float id = 1.0f / det;
    out.a = d * id;
    out.b = -b * id;
    out.c = -c * id;
    out.d = a * id;
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

Affine2 Affine2::TRS(Vec3 t, Quat r, Vec3 s) {
    Vec3 ex = r.Rotate({s.x, 0, 0}), ey = r.Rotate({0, s.y, 0});
    return {ex.x, ex.y, ey.x, ey.y, t.x, t.y};
}

Place At(Vec2 anchor, Vec2 pos, Vec2 size) {
    return {anchor, anchor, anchor, pos, size};
}

// Stretch(10, 20, 30, 40) gives position (-10, -10) and size (-40, -60). In a 200 by 100 parent
// that is 160 by 40, with its left edge at 90 - 80 = 10.
Place Stretch(float left, float bottom, float right, float top) {
    return {{0, 0},
            {1, 1},
            {0.5f, 0.5f},
            {(left - right) * 0.5f, (bottom - top) * 0.5f},
            {-(left + right), -(bottom + top)}};
}

RectTransform* Rt(SceneObject* o) {
    if (!o) return nullptr;
    if (auto* rt = o->GetComponent<RectTransform>()) return rt;
    return o->AddComponent<RectTransform>();
}

RectTransform* RectTransform::parentRect() const {
    SceneObject* p = object()->parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() {
    for (SceneObject* o = object(); o; o = o->parent())
        if (auto* rt = o->GetComponent<RectTransform>(); rt && rt->rootOf_) return rt->rootOf_;
    return nullptr;
}

Vec2 RectTransform::size() const {
    if (rootOf_) return rootOf_->unitsSize();
    Vec2 stretch = anchorMax - anchorMin;
    // Most elements do not stretch with their parent: no walk up the tree.
    if (stretch.x == 0 && stretch.y == 0) return sizeDelta;
    // Without a parent rectangle the anchor box counts as zero, which leaves just sizeDelta.
    RectTransform* p = parentRect();
    Vec2 ps = p ? p->size() : Vec2{};
    return {ps.x * stretch.x + sizeDelta.x, ps.y * stretch.y + sizeDelta.y};
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

void RectTransform::SetSize(Vec2 s) {
    RectTransform* p = parentRect();
    Vec2 ps = p ? p->size() : Vec2{};
    sizeDelta = {s.x - ps.x * (anchorMax.x - anchorMin.x),
                 s.y - ps.y * (anchorMax.y - anchorMin.y)};
}

Vec2 RectTransform::AnchorReference() const {
    RectTransform* p = parentRect();
    if (!p || rootOf_) return {};
    Rect pr = p->rect();
    // Between spread anchors the reference lies at the pivot's share of the anchor box: anchors
    // 0.2 and 0.6 with pivot 0.5 give 0.4.
    float ax = anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x;
    float ay = anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y;
    return {pr.x + pr.w * ax, pr.y + pr.h * ay};
}

void RectTransform::Rebind() {
    Vec3& lp = object()->transform().localPosition;
    SceneObject* p = object()->parent();
    Vec2 ref = AnchorReference();
    if (!bound_) {
        // A new element: whatever local position it was given is its anchored position.
        lp.x += ref.x;
        lp.y += ref.y;
        bound_ = true;
    }
    // After a change of parent only the reference is renewed. The local position stands, so the
    // anchored position comes out different.
    ref_ = ref;
    parent_ = p ? p->handle() : Handle{};
}

void RectTransform::Reanchor() {
    SceneObject* p = object()->parent();
    if (!bound_ || parent_ != (p ? p->handle() : Handle{})) {
        Rebind();
        return;
    }
    Vec2 ref = AnchorReference();
    if (ref == ref_) return;
    Vec3& lp = object()->transform().localPosition;
    lp.x += ref.x - ref_.x;
    lp.y += ref.y - ref_.y;
    ref_ = ref;
}

Vec2 RectTransform::anchoredPosition() {
    Reanchor();
    const Vec3& lp = object()->transform().localPosition;
    return {lp.x - ref_.x, lp.y - ref_.y};
}

void RectTransform::SetAnchoredPosition(Vec2 pos) {
    // Brings ref_ up to date first, or the new position would be measured from an old anchor
    // point.
    Reanchor();
    Vec3& lp = object()->transform().localPosition;
    lp.x = ref_.x + pos.x;
    lp.y = ref_.y + pos.y;
}

void RectTransform::Apply(const Place& p) {
    anchorMin = p.anchorMin;
    anchorMax = p.anchorMax;
    pivot = p.pivot;
    sizeDelta = p.size;
    // Comes last because the anchor reference depends on the anchors and pivot set above.
    SetAnchoredPosition(p.pos);
}

Affine2 RectTransform::LocalMatrix() {
    if (rootOf_) return rootOf_->RootMatrix();
    Reanchor();
    const Transform& t = object()->transform();
    return Affine2::TRS(t.localPosition, t.localRotation, t.localScale);
}

Affine2 RectTransform::LocalToScreen() {
    if (rootOf_) return rootOf_->RootMatrix();
    RectTransform* p = parentRect();
    Affine2 local = LocalMatrix();
    return p ? p->LocalToScreen() * local : local;
}

Rect RectTransform::ScreenRect() {
    return Bounds(LocalToScreen(), rect());
}

Rect Bounds(const Affine2& m, const Rect& r) {
    // All four corners are needed, since under rotation any of them can be the outermost.
    Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.xMax(), r.yMax()}),
                 m.Apply({r.x, r.yMax()})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vec2& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace ui
