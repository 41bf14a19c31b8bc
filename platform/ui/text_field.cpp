#include "platform/ui/text_field.h"

#include <algorithm>
#include <cmath>

#include "platform/input.h"
#include "platform/text_input.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/font.h"
#include "platform/ui/keyboard.h"
#include "platform/utf8.h"

namespace ui {

namespace {
Ref<TextField> g_focused;

constexpr float kBlinkSeconds = 0.53f;  // on, then off as long
constexpr float kCaretWidth = 5;        // units

bool Under(SceneObject* o, const SceneObject* root) {
    for (; o; o = o->parent())
        if (o == root) return true;
    return false;
}
}  // namespace

TextField* TextField::Focused() {
    return g_focused.get();
}

bool TextField::focused() const {
    return g_focused.get() == this;
}

void TextField::SetText(std::string_view text, bool notify) {
    std::string before = text_;
    text_ = utf8::CleanLine(text, maxCodePoints, focused());
    if (notify)
        Changed(std::move(before));
    else
        Refresh();
}

void TextField::Changed(std::string before) {
    caretSince_ = Time::Now();
    Refresh();
    if (text_ != before && onChange) onChange(text_);
}

void TextField::Insert(std::string_view utf8) {
    if (!focused()) return;
    std::string joined = text_;
    joined.append(utf8);
    std::string before = text_;
    text_ = utf8::CleanLine(joined, maxCodePoints, true);
    Changed(std::move(before));
}

void TextField::Backspace() {
    if (!focused() || text_.empty()) return;
    std::string before = text_;
    utf8::DropLast(text_);
    // "a b" less its "b" ends in the gap, which may stay; a lone space may not.
    text_ = utf8::CleanLine(text_, maxCodePoints, true);
    Changed(std::move(before));
}

void TextField::Submit() {
    if (!focused()) return;
    Blur();
    if (onSubmit) onSubmit(text_);
}

void TextField::Focus() {
    if (focused() || !IsInteractable()) return;
    if (TextField* other = g_focused.get()) other->Blur();
    g_focused = this;
    caretSince_ = Time::Now();
    TextInput::Start();
    if (Keyboard* kb = Keyboard::Of(object())) kb->Show(this);
    Refresh();
}

void TextField::Blur() {
    if (!focused()) return;
    g_focused.reset();
    TextInput::Stop();
    if (Keyboard* kb = Keyboard::Find(object()); kb && kb->field() == this) kb->Hide();
    std::string before = text_;
    text_ = utf8::CleanLine(text_, maxCodePoints);  // the gap kept for a next word goes
    Refresh();
    if (text_ != before && onChange) onChange(text_);
}

void TextField::OnUpdate() {
    if (!focused()) return;
    for (const TextInput::Event& e : TextInput::FrameEvents()) {
        if (!focused()) break;  // Enter or Escape ended it: the rest is not ours
        if (!e.isKey)
            Insert(e.text);
        else if (e.key == TextInput::Key::Backspace)
            Backspace();
        else if (e.key == TextInput::Key::Enter)
            Submit();
        else
            Blur();
    }
    // A press anywhere but on the field or the keyboard ends the editing
    // (and goes on to whatever it pressed).
    Keyboard* kb = Keyboard::Find(object());
    for (const Input::Event& e : Input::FrameEvents()) {
        if (!focused() || e.kind != Input::EventKind::Down) continue;
        SceneObject* hit = HitTest(e.position);
        if (Under(hit, object()) || (kb && Under(hit, kb->object()))) continue;
        // Another field's tap moves the focus itself, keyboard and all.
        if (dynamic_cast<TextField*>(SelectableAt(hit))) continue;
        Blur();
    }
    Refresh();
}

void TextField::Refresh() {
    Text* t = label.get();
    if (!t) return;
    const bool editing = focused();
    const bool empty = text_.empty();
    t->text = empty ? placeholder : text_;
    t->color = empty ? placeholderColor : textColor;
    t->wrap = false;
    if (Image* b = box.get()) b->color = editing ? focusedBoxColor : boxColor;
    RectTransform* rt = Rt(t->object());
    RectTransform* view = rt->parentRect();
    if (!editing) {
        t->shrinkToFit = true;
        t->alignment = TextAlign::MiddleLeft;
        rt->Apply(Stretch());
        if (Image* c = caret.get()) c->object()->SetActive(false);
        return;
    }
    // Editing: full size, and when the text is wider than the box its end
    // stays in view beside the caret. Unwrapped and unshrunk, its width
    // depends on neither its alignment nor its rectangle, so it is measured
    // as it stands and laid out again only when those change.
    t->shrinkToFit = false;
    float endX = 0;
    const float viewW = view ? view->size().x : rt->size().x;
    if (!empty) {
        t->Prepare();
        endX = t->textWidth();
        if (text_.back() == ' ')
            if (Font* f = Font::Get(t->font)) endX += f->Advance(' ') * t->laidSize();
    }
    const float room = kCaretWidth * 2;
    if (endX + room > viewW) {
        // Right-aligned in a rectangle that ends where the caret starts.
        const float gap = endX - t->textWidth();  // the trailing space
        t->alignment = TextAlign::MiddleRight;
        rt->Apply(Stretch(0, 0, room + gap, 0));
        endX = viewW - room;
    } else {
        t->alignment = TextAlign::MiddleLeft;
        rt->Apply(Stretch());
    }
    if (Image* c = caret.get()) {
        const float since = Time::Now() - float(caretSince_);
        const bool on = std::fmod(std::max(0.0f, since), 2 * kBlinkSeconds) < kBlinkSeconds;
        c->object()->SetActive(on && IsInteractable());
        RectTransform* crt = Rt(c->object());
        crt->anchorMin = crt->anchorMax = {0, 0.5f};
        crt->pivot = {0, 0.5f};
        crt->SetAnchoredPosition({endX + 1, 0});
        crt->sizeDelta = {kCaretWidth, t->fontSize * 1.05f};
    }
}

TextField* MakeTextField(SceneObject* parent, std::string name, const Place& place,
                         std::string placeholder, float fontSize) {
    SceneObject* o = MakeNode(parent, std::move(name), place);
    if (!o) return nullptr;
    Image* box = AddImage(o, "Sprites/ui/button", Color::White());
    box->type = Image::Type::Sliced;
    auto* f = o->AddComponent<TextField>();
    f->box = box;
    f->pressedScale = 1;  // a box, not a button: it does not squash
    f->pressedColor = Color::White();
    f->placeholder = std::move(placeholder);
    // The text sits a little above the middle: the sprite's lip is at the bottom.
    const float pad = std::max(16.0f, fontSize * 0.5f);
    SceneObject* view = MakeNode(o, "View", Stretch(pad, 10, pad, 4));
    view->AddComponent<RectMask>();
    Text* t = MakeText(view, "Text", Stretch(), "", fontSize, f->textColor, TextAlign::MiddleLeft);
    f->label = t;
    Image* caret = MakeImage(view, "Caret", At({0, 0.5f}, {}, {kCaretWidth, fontSize}),
                             "Sprites/ui/square", Color{1.0f, 0.42f, 0.66f, 1});
    caret->raycastTarget = false;
    f->caret = caret;
    f->SetText("");
    return f;
}

}  // namespace ui
