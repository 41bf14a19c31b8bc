/*
 * Gives controls their pressed and disabled looks, fades popups out, switches toggles, scrolls
 * content and lays out rows. A popup closes over several frames: Close starts the fade, OnUpdate
 * advances it, and EndClose hides the object with its alpha restored. Scrolling runs from
 * BeginDrag through Drag to EndDrag, while OnUpdate turns the dragged distance into a velocity
 * that later carries the content on. Drags and inertia both end in Clamp, which keeps the content
 * against the view's edges.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace ui {

// ---- Selectable ----

bool Selectable::IsInteractable() const {
    if (!interactable || !enabled() || !object()->activeInHierarchy()) return false;
    for (SceneObject* o = object(); o; o = o->parent()) {
        if (auto* g = o->GetComponent<CanvasGroup>(); g && !g->interactable) return false;
        // The nearest canvas ends the climb, but a group on the canvas object itself has already
        // counted.
        if (o->GetComponent<Canvas>()) break;
    }
    return true;
}

Color Selectable::StateTint() const {
    if (!IsInteractable()) return disabledColor;
    return pressed() ? pressedColor : normalColor;
}

float Selectable::VisualScale() const {
    return pressed() && interactable ? pressedScale : 1.0f;
}

void Button::OnClick() {
    if (onClick) onClick();
}

// ---- Popup ----

void Popup::Open() {
    // Reopening during a fade cancels it; otherwise OnUpdate would go on to hide the popup.
    if (closing_) {
        closing_ = false;
        SetAlpha(object(), alpha_);
    }
    object()->SetActive(true);
}

void Popup::Close(float seconds) {
    if (closing_) return;
    // Under an inactive parent there is nothing to fade, but clearing its own flag keeps the popup
    // from appearing when the parent does.
    if (!object()->activeInHierarchy()) {
        object()->SetActive(false);
        return;
    }
    closing_ = true;
    alpha_ = GetAlpha(object());
    seconds_ = std::max(0.0f, seconds);
    until_ = Time::NowPrecise() + seconds_;
    detail::HoldPresses(until_);
    if (seconds_ <= 0) EndClose();
}

void Popup::OnUpdate() {
    if (!closing_) return;
    const double left = until_ - Time::NowPrecise();
    if (left <= 0) {
        EndClose();
        return;
    }
    // Starting at alpha 0.8 with a quarter of the time left, this sets 0.2.
    SetAlpha(object(), alpha_ * float(left / seconds_));
}

void Popup::EndClose() {
    // Cleared first, so that an OnHide brought on by SetActive below does not enter EndClose
    // again.
    closing_ = false;
    SetAlpha(object(), alpha_);
    // Safe from OnHide: the object is leaving the hierarchy already.
    object()->SetActive(false);
}

void Popup::OnShow() {
    detail::PopupShown(this, true);
}

void Popup::OnHide() {
    detail::PopupShown(this, false);
    // A parent hidden in mid-fade ends the close here, so the popup does not come back half
    // transparent.
    if (closing_) EndClose();
}

void Popup::OnRemove() {
    detail::PopupShown(this, false);
}

void OpenPopup(SceneObject* panel) {
    if (!panel) return;
    if (auto* p = panel->GetComponent<Popup>())
        p->Open();
    else
        panel->SetActive(true);
}

void ClosePopup(SceneObject* panel) {
    if (!panel) return;
    if (auto* p = panel->GetComponent<Popup>())
        p->Close();
    else
        panel->SetActive(false);
}

// ---- Toggle ----

void Toggle::SetIsOn(bool on, bool notify) {
    // Compared before the assignment; the handler then runs last and sees the new state and look.
    bool changed = on != on_;
    on_ = on;
    ApplyLook();
    if (changed && notify && onValueChanged) onValueChanged(on_);
}

void Toggle::ApplyLook() {
    if (SceneObject* o = onObject.get()) o->SetActive(on_);
    if (SceneObject* o = offObject.get()) o->SetActive(!on_);
    if (onSprite || offSprite) {
        Image* img = swapImage.get();
        if (!img)
            img = dynamic_cast<Image*>(targetGraphic ? targetGraphic.get()
                                                     : object()->GetComponent<Graphic>());
        if (img) img->sprite = on_ ? onSprite : offSprite;
    }
}

// ---- ScrollRect ----

void ScrollRect::OnCreate() {
    Rt(object());
}

void ScrollRect::OnHide() {
    dragging_ = false;
    velocity = {};
    dragMoved_ = {};
}

void ScrollRect::BeginDrag() {
    dragging_ = true;
    velocity = {};
    dragMoved_ = {};
}

void ScrollRect::Drag(Vec2 screenDelta) {
    RectTransform* c = content.get();
    RectTransform* view = object()->GetComponent<RectTransform>();
    if (!c || !view) return;
    // Pixels into the view's units (the content's parent space).
    Affine2 inv;
    // A view scaled to nothing has no inverse, so the drag is ignored.
    if (!view->LocalToScreen().Invert(inv)) return;
    Vec2 d = inv.ApplyVector(screenDelta);
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    c->SetAnchoredPosition(c->anchoredPosition() + d);
    dragMoved_ = dragMoved_ + d;
    Clamp();
}

void ScrollRect::EndDrag() {
    dragging_ = false;
}

void ScrollRect::Clamp() {
    RectTransform* c = content.get();
    RectTransform* view = object()->GetComponent<RectTransform>();
    if (!c || !view) return;
    Rect v = view->rect();
    Affine2 m = c->LocalMatrix();
    Rect cr = c->rect();
    Vec2 lo = m.Apply({cr.x, cr.y}), hi = m.Apply({cr.xMax(), cr.yMax()});
    float left = std::min(lo.x, hi.x), right = std::max(lo.x, hi.x);
    float bottom = std::min(lo.y, hi.y), top = std::max(lo.y, hi.y);
    Vec2 shift{};
    if (horizontal) {
        // With a view from 0 to 400 and content from -700 to 300, the right edge falls short and
        // the shift is 100.
        if (right - left <= v.w || left > v.x)
            shift.x = v.x - left;  // narrow content sits at the left edge
        else if (right < v.xMax())
            shift.x = v.xMax() - right;
    }
    if (vertical) {
        if (top - bottom <= v.h || top < v.yMax())
            shift.y = v.yMax() - top;  // short content sits at the top
        else if (bottom > v.y)
            shift.y = v.y - bottom;
    }
    // Meeting an edge stops the inertia on that axis only.
    if (shift.x != 0) velocity.x = 0;
    if (shift.y != 0) velocity.y = 0;
    if (shift.x != 0 || shift.y != 0) c->SetAnchoredPosition(c->anchoredPosition() + shift);
}

void ScrollRect::OnUpdate() {
    float dt = Time::Delta();
    // Without elapsed time there is no speed to compute, and dragMoved_ waits for the next frame.
    if (dt <= 0) return;
    if (dragging_) {
        // The finger's speed, smoothed over a few frames; it carries on after release.
        Vec2 now = dragMoved_ * (1.0f / dt);
        // A frame of 0.1 s or more takes the new speed whole. A finger resting before release lets
        // the velocity die away.
        float k = std::min(1.0f, dt * 10);
        velocity = velocity + (now - velocity) * k;
        dragMoved_ = {};
        return;
    }
    if (!inertia || (velocity.x == 0 && velocity.y == 0)) return;
    RectTransform* c = content.get();
    if (!c) return;
    c->SetAnchoredPosition(c->anchoredPosition() + velocity * dt);
    // The rate is the share of speed kept per second: at 0.25, half a second keeps 0.5, whatever
    // the frame rate.
    float keep = std::pow(decelerationRate, dt);
    velocity = velocity * keep;
    // Decay alone only approaches zero, so slow movement is cut off.
    if (velocity.Length() < 1) velocity = {};
    Clamp();
}

void LayoutRow(SceneObject* content, float cellWidth, float spacing, float padding, float height) {
    if (!content) return;
    RectTransform* crt = Rt(content);
    float x = padding;
    int n = 0;
    for (SceneObject* cell : content->children()) {
        if (!cell->activeSelf()) continue;
        RectTransform* rt = Rt(cell);
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->SetAnchoredPosition({x, 0});
        x += cellWidth + spacing;
        ++n;
    }
    // Three cells of 100 with spacing 10 and padding 20 leave x at 350, giving 360: the last
    // spacing is swapped for the right padding.
    float width = n ? x - spacing + padding : 2 * padding;
    crt->SetSize({width, height > 0 ? height : crt->size().y});
}

}  // namespace ui
