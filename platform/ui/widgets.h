// Things a finger works: buttons, toggles and horizontal scroll views.
//
//   auto* b = obj->AddComponent<ui::Button>();
//   b->onClick = [] { AudioManager::instance->PlayButtonClick(); };
//   b->interactable = false;                    // greyed, ignores touches
//
// A press goes to the topmost raycast target under the finger; the button or
// toggle at or above it takes the press if it is interactable. The click
// fires on release over the same button; a release elsewhere does nothing. A
// press inside a scroll view that travels further than DragThreshold() turns
// into a drag of the view and cancels the press, so swiping through a list
// never clicks the cell the swipe started on.
//
// A popup (a confirmation, a dialog over a screen) holds the finger:
//
//   dim->AddComponent<ui::Popup>();   // on the popup's full-screen backdrop
//   ui::OpenPopup(dim);               // shown at once
//   ui::ClosePopup(dim);              // from its button: fades out, then hidden
#pragma once

#include <functional>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace ui {

class Selectable : public Component {
public:
    bool interactable = true;
    // Tinted by the state; unset means the first graphic on the same object.
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::White();
    Color pressedColor{0.82f, 0.82f, 0.86f, 1};
    Color disabledColor{0.72f, 0.72f, 0.72f, 0.6f};
    float pressedScale = 0.94f;  // a press squashes the element a little

    // Its own flag, enabled, shown, and no group above turned interaction off.
    bool IsInteractable() const;
    bool pressed() const { return pressCount_ > 0; }
    Color StateTint() const;
    float VisualScale() const;
    // What a tap does, without the touch (scripts, keyboard, tests).
    void Click() { OnClick(); }

protected:
    virtual void OnClick() {}

private:
    friend struct FrameAccess;
    int pressCount_ = 0;  // fingers pressing and over it now
};

class Button : public Selectable {
public:
    std::function<void()> onClick;

protected:
    void OnClick() override;
};

// On or off; a click flips it. The look follows the state: an object shown
// when on (a check mark), one shown when off, and/or a sprite swap on
// `swapImage` (unset: the target graphic, if it is an image).
class Toggle : public Selectable {
public:
    std::function<void(bool isOn)> onValueChanged;
    Ref<SceneObject> onObject, offObject;
    Ref<Image> swapImage;
    SpritePtr onSprite, offSprite;

    bool isOn() const { return on_; }
    void SetIsOn(bool on, bool notify = true);

protected:
    void OnShow() override { ApplyLook(); }
    void OnClick() override { SetIsOn(!on_); }

private:
    void ApplyLook();
    bool on_ = false;
};

// A popup over the rest of the UI. While it is shown, every touch is the
// UI's wherever it lands (PopupHolds()), so nothing beneath, the slime
// included, takes one. Closed, it fades out over the given time; from the
// closing tap until it is gone no press goes anywhere and nothing clicks, so
// the quick taps after a closing tap (a double or triple tap) reach neither
// what lay beneath it, nor a screen its button brought up, nor its own
// buttons again. Hidden with its screen meanwhile, it is hidden at once and
// the touches stay held for the rest of the time.
class Popup : public Component {
public:
    static constexpr float kCloseSeconds = 0.3f;

    // Shown at once; a close under way is called off.
    void Open();
    // Fades out and hides; nothing while it is closing already.
    void Close(float seconds = kCloseSeconds);
    bool closing() const { return closing_; }

protected:
    void OnShow() override;
    void OnHide() override;
    void OnRemove() override;
    void OnUpdate() override;

private:
    void EndClose();
    bool closing_ = false;
    float alpha_ = 1;  // its group alpha before the fade, given back once hidden
    double until_ = 0, seconds_ = 0;
};

// Through the panel's Popup when it has one; else shown or hidden at once.
void OpenPopup(SceneObject* panel);
void ClosePopup(SceneObject* panel);

// Scrolls its `content` (a direct child) inside its own rectangle, which it
// also clips. The content stays within bounds: a content narrower than the
// view sits at its left (or top) edge.
class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    bool horizontal = true, vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the velocity left after one second
    Vec2 velocity;                    // units per second

    int StartOrder() const override { return kCanvasOrder - 1; }
    bool dragging() const { return dragging_; }
    // Moves the content back inside the bounds; stops the motion at an edge.
    void Clamp();

    // From the UI frame.
    void BeginDrag();
    void Drag(Vec2 screenDelta);
    void EndDrag();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnHide() override;

private:
    bool dragging_ = false;
    Vec2 dragMoved_;  // units moved by the finger since the last update
};

// Lays the active children of `content` out in one row from the left, top
// aligned, `cellWidth` + `spacing` apart: each gets anchors and pivot at the
// top-left; the content becomes as wide as the row (and `height` high, or
// keeps its height when 0). Cells keep their own sizes.
void LayoutRow(SceneObject* content, float cellWidth, float spacing = 0, float padding = 0,
               float height = 0);

}  // namespace ui
