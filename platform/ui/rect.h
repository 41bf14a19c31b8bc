// UI rectangles: where an element sits inside its parent.
//
//   auto* rt = obj->AddComponent<ui::RectTransform>();
//   rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};   // top-left corner
//   rt->SetAnchoredPosition({40, -40});                    // reference units
//   rt->sizeDelta = {300, 120};
//
// Units are the canvas's reference units (the canvas scaler turns them into
// pixels). An element's anchors pick a point or a box of the parent's
// rectangle (0..1 on each axis); its size is the anchor box plus `sizeDelta`;
// its pivot (0..1 of its own size) sits at the anchor reference point plus the
// anchored position. Scale and rotation come from the object's Transform, so
// the engine's scale tweens work on UI elements, and the Transform's local
// position holds the pivot in the parent's local units: a move tween or
// SetParent(..., keepWorldPlacement) moves the element like any object. Under
// a canvas that is a root object (or sits under unplaced objects) the world
// position of an element is its pivot in screen pixels.
#pragma once

#include "platform/math.h"
#include "platform/scene.h"

namespace ui {

class Canvas;

// An axis-aligned rectangle: x, y is the lower-left corner.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    bool operator==(const Rect&) const = default;
};

// A 2D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2 operator*(const Affine2& o) const;
    // False when the map squashes everything onto a line or a point.
    bool Invert(Affine2& out) const;
    static Affine2 Translate(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Translation, rotation (projected onto the screen plane) and scale.
    static Affine2 TRS(Vec3 t, Quat r, Vec3 s);
};

// The axis-aligned bounds of a rectangle carried through a map.
Rect Bounds(const Affine2& m, const Rect& r);

// Where to put an element, as the builders take it.
struct Place {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 pos{};           // anchored position
    Vec2 size{100, 100};  // sizeDelta: the full size for point anchors, the
                          // growth beyond the anchor box for stretched ones
};
// Anchored at one point of the parent (0..1 each axis), pivot at the same
// point of the element: At({0.5f, 1}, {0, -80}, {400, 120}) is centred, 80
// units below the parent's top edge.
Place At(Vec2 anchor, Vec2 pos, Vec2 size);
// Stretched over the parent with insets on each side.
Place Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};    // 0..1 of the element's own size
    Vec2 sizeDelta{100, 100};  // units

    Vec2 anchoredPosition();
    void SetAnchoredPosition(Vec2 p);
    void Apply(const Place& p);
    // The element's size in units, and its rectangle in its own local units
    // (the pivot is the origin).
    Vec2 size() const;
    Rect rect() const;
    // Sets sizeDelta so the element has this size under its current anchors.
    void SetSize(Vec2 s);

    // The map from local units to screen pixels (origin bottom-left),
    // through every parent up to the canvas.
    Affine2 LocalToScreen();
    // Bounds of the rectangle on the screen, in pixels.
    Rect ScreenRect();
    // The canvas this element is drawn by; nullptr outside any canvas.
    Canvas* canvas();
    RectTransform* parentRect() const;
    bool isCanvasRoot() const { return rootOf_ != nullptr; }

    // The map from this element's units to its parent's, with the pivot
    // moved along when the parent's rectangle changed since the last call.
    Affine2 LocalMatrix();

protected:
    // Placements made before the hooks ran (inside a creation batch) stand.
    void OnCreate() override { Reanchor(); }

private:
    friend class Canvas;
    void Rebind();                 // follows a new parent, keeping the current placement
    void Reanchor();               // keeps the anchored position when the parent's rect moved
    Vec2 AnchorReference() const;  // in the parent's local units

    Canvas* rootOf_ = nullptr;  // set on the canvas's own rectangle
    Vec2 ref_{};                // the anchor reference the local position was set against
    Handle parent_{};
    bool bound_ = false;
};

// The element's rectangle, added on first use.
RectTransform* Rt(SceneObject* o);

}  // namespace ui
