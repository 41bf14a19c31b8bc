// The UI root and what applies to whole subtrees.
//
//   SceneObject* root = scene.CreateObject("Canvas");
//   auto* canvas = root->AddComponent<ui::Canvas>();
//   auto* scaler = root->AddComponent<ui::CanvasScaler>();
//   scaler->referenceResolution = {780, 1080};   // match width: 780 units across
//
// Every UI element under the canvas is an object with a RectTransform (see
// rect.h) and, if it draws, a Graphic (Image, Text). Once per frame, after
// every other component's update, the canvas handles the frame's touches
// (buttons, toggles, scroll views) and refills UiDrawList::Current() in
// painter's order: parents before children, earlier siblings first. Several
// canvases draw by sortingOrder, lower first.
//
// CanvasGroup multiplies its alpha into everything under it (nested groups
// multiply) and can make the subtree non-interactive or transparent to
// touches. RectMask clips what lies under it to its rectangle, for drawing
// and for touches.
//
// The canvas installs the engine's over-UI test (Input::IsOverUI): a point is
// over the UI when any active, enabled graphic with raycastTarget set lies
// under it, inside its masks and not under a group that lets touches through,
// and anywhere while a popup holds the touches (PopupHolds, widgets.h).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/rect.h"
#include "platform/ui_draw.h"

namespace ui {

class CanvasScaler;
class Graphic;
class Popup;
class Selectable;
class ScrollRect;

// Canvases update after everything else so the drawn UI shows this frame's
// changes; scroll views just before them (their inertia).
constexpr int kCanvasOrder = 100000;

class Canvas : public Component {
public:
    int sortingOrder = 0;   // higher canvases draw on top and take touches first
    float scaleFactor = 1;  // pixels per unit when there is no CanvasScaler
    // Units kept free at the bottom of the screen (a banner's band): the
    // canvas's rectangle, and so every layout anchored in it, ends above.
    float bottomInset = 0;

    int StartOrder() const override { return kCanvasOrder; }
    float ScaleFactor();   // pixels per unit
    Vec2 unitsSize();      // the screen in units, less the bottom inset
    Affine2 RootMatrix();  // units -> pixels for the canvas rectangle

protected:
    void OnCreate() override;
    void OnShow() override;
    void OnHide() override;
    void OnRemove() override;
    void OnUpdate() override;

private:
    CanvasScaler* scaler_ = nullptr;
};

// Scales the canvas so a layout in reference units fits any screen.
class CanvasScaler : public Component {
public:
    Vec2 referenceResolution{780, 1080};
    // 0 matches the width (the canvas is always referenceResolution.x units
    // wide), 1 the height; in between blends the two in log space.
    float matchWidthOrHeight = 0;
    float Factor(float screenW, float screenH) const;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;             // multiplies everything below; nested groups multiply
    bool interactable = true;    // false: buttons and toggles below ignore touches
    bool blocksRaycasts = true;  // false: touches pass through the subtree
};

// Clips the drawing and the touches of everything under it to its rectangle
// (axis-aligned on the screen).
class RectMask : public Component {};

// The group alpha of an object (1 without a CanvasGroup), and its setter
// (adds a group when needed).
float GetAlpha(SceneObject* o);
void SetAlpha(SceneObject* o, float alpha);
// The product of every group alpha from the object up to its canvas.
float EffectiveAlpha(SceneObject* o);

// What the frame's drawing hands to each graphic.
struct DrawContext {
    UiDrawList* list = nullptr;
    Affine2 m;               // the element's units -> screen pixels
    Rect rect;               // the element's rectangle in its units
    float alpha = 1;         // group alpha
    Color tint{1, 1, 1, 1};  // a button's state look, on its target graphic only
    float pixelScale = 1;    // the canvas's pixels per unit (text resolution)
    bool clipped = false;
    int clip[4] = {0, 0, 0, 0};  // scissor x, y, w, h in pixels
    // Corners in local units: bottom-left, bottom-right, top-right, top-left.
    void Quad(const TexturePtr& tex, const Vec2 local[4], const Vec2 uv[4], Color c) const;
};

// The topmost raycast target under a screen point (pixels, origin
// bottom-left) across all canvases, or nullptr.
SceneObject* HitTest(Vec2 screen);
bool IsScreenPointOverUI(Vec2 screen);
// The first Selectable (button, toggle) and the first scroll view at or
// above an object, up to its canvas.
Selectable* SelectableAt(SceneObject* o);
ScrollRect* ScrollRectAt(SceneObject* o);

// Whether a popup (ui::Popup) is shown, or touches are still held after
// one closed: every touch is then the UI's, wherever it lands.
bool PopupHolds();

// For Popup.
namespace detail {
void PopupShown(Popup* popup, bool shown);
void HoldPresses(double until);  // engine time (Time::NowPrecise)
}  // namespace detail

// Refills the draw list from the current state; canvases do this by
// themselves every frame, tools may call it after changing the UI.
void RebuildDrawList();
// Screen pixels a finger must travel before a press becomes a drag.
float DragThreshold();

}  // namespace ui
