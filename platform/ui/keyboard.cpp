/*
 * Runs a touch keyboard as a panel on a canvas and feeds the taps to one text field. Of makes the
 * panel and OnCreate builds its keys once into keys_; after that Show and Hide only set the target
 * field and the direction of the slide. OnUpdate moves shown_ between 0 and 1, Place turns it into
 * a position, and the panel is deactivated once it is fully down. Characters travel from a
 * button's onClick through Press to the field, while backspace is polled in OnUpdate so it can
 * repeat. Layout runs again when the canvas's size in units differs from laidFor_.
 */
#include "platform/ui/keyboard.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/text_field.h"

namespace ui {

namespace {
// Both tables have rows of 10, 9 and 7 keys, so they can share kRowStart. The third row covers
// pitches 1.5 to 8.5, just up to backspace; a longer row would run under it.
constexpr const char* kLetterRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
constexpr const char* kSymbolRows[] = {"1234567890", "-_/:;()&@", ".,?!'\"#"};
// Where each row's first key starts, in key pitches: the middle row is set
// in by half a key, the last between shift and backspace.
constexpr float kRowStart[] = {0, 0.5f, 1.5f};

struct Symbol {
    char ch;
    const char* name;
};
// Each character of kSymbolRows that is not a digit needs an entry here, or its key is named
// Key_Unknown and scripts cannot tell it from another such key.
constexpr Symbol kSymbolNames[] = {
    {'-', "Minus"},       {'_', "Underscore"},  {'/', "Slash"},      {':', "Colon"},
    {';', "Semicolon"},   {'(', "LeftParen"},   {')', "RightParen"}, {'&', "Ampersand"},
    {'@', "At"},          {'.', "Period"},      {',', "Comma"},      {'?', "Question"},
    {'!', "Exclamation"}, {'\'', "Apostrophe"}, {'"', "Quote"},      {'#', "Hash"},
};

// Expects the characters as the row tables hold them: 'q' gives Key_Q and '7' gives Key_7, but a
// capital 'Q' would fall through to Key_Unknown.
std::string KeyName(char ch) {
    if (ch >= 'a' && ch <= 'z') return std::string("Key_") + char(ch - 'a' + 'A');
    if (ch >= '0' && ch <= '9') return std::string("Key_") + ch;
    for (const Symbol& s : kSymbolNames)
        if (s.ch == ch) return std::string("Key_") + s.name;
    return "Key_Unknown";
}

// The tray and the keys, in the game's pastels.
constexpr Color kTray{0.90f, 0.87f, 0.97f, 0.98f};
constexpr Color kKey = Color::White();
constexpr Color kKeyUp{0.93f, 0.92f, 0.97f,
                       1};  // a key's tint while not pressed: it lightens when pressed
constexpr Color kFunctionKey{0.80f, 0.84f, 0.98f, 1};
constexpr Color kShiftOn{0.42f, 0.68f, 1.0f, 1};
constexpr Color kDone{1.0f, 0.52f, 0.72f, 1};
constexpr float kBelow = 40;  // units of tray under the canvas's edge: its round corners unseen

// Cubic: quick at first, slow at the end. Halfway through the time, t = 0.5, it has covered 1 -
// 0.125 = 0.875 of the way.
float EaseOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}
}  // namespace

namespace {
// The object holding the canvas that `o` is drawn by; nullptr when `o` is null, has no
// RectTransform or lies outside a canvas.
SceneObject* CanvasRoot(SceneObject* o) {
    RectTransform* rt = o ? o->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas ? canvas->object() : nullptr;
}
}  // namespace

// Looks only at the direct children of the canvas's object, which is where Of puts the panel.
// Moving the panel deeper would make Of build a second one.
Keyboard* Keyboard::Find(SceneObject* o) {
    if (SceneObject* root = CanvasRoot(o))
        for (SceneObject* child : root->children())
            if (auto* kb = child->GetComponent<Keyboard>()) return kb;
    return nullptr;
}

Keyboard* Keyboard::Of(SceneObject* o) {
    if (Keyboard* kb = Find(o)) return kb;
    SceneObject* root = CanvasRoot(o);
    // A canvas on its way out gets no new panel, so callers must be ready for nullptr here too.
    if (!root || root->removing()) return nullptr;
    SceneObject* panel = MakePanel(root, "Keyboard", {}, "Sprites/ui/panel", kTray);
    auto* kb = panel->AddComponent<Keyboard>();
    panel->SetActive(false);
    return kb;
}

// The five names at the end repeat those that Build gives the function keys; a key added or
// renamed there has to change here as well.
std::vector<std::string> Keyboard::KeyNames() {
    std::vector<std::string> names;
    for (const char* row : kLetterRows)
        for (const char* c = row; *c; ++c) names.push_back(KeyName(*c));
    for (const char* row : kSymbolRows)
        for (const char* c = row; *c; ++c) names.push_back(KeyName(*c));
    for (const char* n : {"Key_Shift", "Key_Digits", "Key_Space", "Key_Backspace", "Key_Done"})
        names.emplace_back(n);
    return names;
}

void Keyboard::OnCreate() {
    Build();
}

void Keyboard::Build() {
    SceneObject* panel = object();
    // Every touch on the tray is the keyboard's, between the keys too.
    if (auto* img = panel->GetComponent<Image>()) img->raycastTarget = true;
    // Two layers over the whole panel, of which SetDigits shows one. Shift sits in the letters
    // layer and vanishes with it; backspace, digits, space and Done hang on the panel itself and
    // stay in both.
    letters_ = MakeNode(panel, "Letters", Stretch());
    symbols_ = MakeNode(panel, "Symbols", Stretch());
    // Makes one key and records it in keys_. The key gets no real place here: row, x and span are
    // kept in key pitches, and Layout turns them into units once the canvas's size is known.
    auto add = [&](SceneObject* parent, std::string name, Action action, char ch, int row, float x,
                   float span, std::string label, Color color) {
        SceneObject* o = MakeNode(parent, std::move(name), {});
        Image* img = AddImage(o, "Sprites/ui/button", color);
        img->type = Image::Type::Sliced;
        img->borderScale = 0.5f;
        auto* b = o->AddComponent<Button>();
        b->normalColor = kKeyUp;
        b->pressedColor = Color::White();
        b->pressedScale = 1.04f;  // a pressed key swells a little, as a finger's pad does
        const bool light = action == Action::Done;
        Text* t = MakeText(o, "Text", Stretch(4, 8, 4, 2), std::move(label), 40,
                           light ? Color::White() : kInk);
        t->wrap = false;
        t->shrinkToFit = true;
        if (light) t->shadowColor = {kInk.r, kInk.g, kInk.b, 0.35f};
        // The handler keeps the index, not a pointer to the Key: keys_ is still growing, and
        // push_back may move its elements.
        const size_t index = keys_.size();
        b->onClick = [this, index] { Press(keys_[index]); };
        keys_.push_back({b, t, action, ch, row, x, span});
    };
    for (int r = 0; r < 3; ++r) {
        int i = 0;
        // x is the row's start plus the place in the row: 'd' is third in the middle row, so 0.5 +
        // 2 = 2.5 pitches.
        for (const char* c = kLetterRows[r]; *c; ++c, ++i)
            add(letters_.get(), KeyName(*c), Action::Type, *c, r, kRowStart[r] + float(i), 1,
                std::string(1, *c), kKey);
        i = 0;
        for (const char* c = kSymbolRows[r]; *c; ++c, ++i)
            add(symbols_.get(), KeyName(*c), Action::Type, *c, r, kRowStart[r] + float(i), 1,
                std::string(1, *c), kKey);
    }
    // Written out, not escaped: the web build's fonts keep the characters
    // the sources show.
    add(letters_.get(), "Key_Shift", Action::Shift, 0, 2, 0, 1.5f, "⇧", kFunctionKey);
    // Every row ends by pitch 10. Here shift takes 0 to 1.5, the letters go to 8.5 and backspace
    // to 10; below, the keys take 2, 6 and 2.
    add(panel, "Key_Backspace", Action::Backspace, 0, 2, 8.5f, 1.5f, "⌫", kFunctionKey);
    add(panel, "Key_Digits", Action::Digits, 0, 3, 0, 2, "123", kFunctionKey);
    add(panel, "Key_Space", Action::Space, 0, 3, 2, 6, "space", kKey);
    add(panel, "Key_Done", Action::Done, 0, 3, 8, 2, "Done", kDone);

    // The bubble over a pressed letter, drawn over the keys.
    Image* bubble = MakeImage(panel, "KeyPop", {}, "Sprites/ui/panel", Color::White());
    bubble->type = Image::Type::Sliced;
    bubble->borderScale = 0.6f;
    // The bubble lies over the keys, so it must not take touches meant for them.
    bubble->raycastTarget = false;
    bubble_ = bubble->object();
    Text* bl = MakeText(bubble_.get(), "Text", {}, "", 60, kInk);
    bl->wrap = false;
    bubbleLabel_ = bl;
    bubble_->SetActive(false);
    // Both calls walk keys_ and the layers, so they come after everything is built; the first also
    // puts the symbols layer away.
    SetDigits(false);
    SetShift(false);
}

// Fits ten pitches between the margins. A canvas 1000 units wide gives margin 12, gap 11, pitch
// (1000 - 24 + 11) / 10 = 98.7 and keys 87.7 wide; the last key then ends at 12 + 987 - 11 = 988,
// leaving the same margin on the right.
void Keyboard::Layout(Vec2 units) {
    laidFor_ = units;
    const float w = units.x;
    const float margin = std::round(w * 0.012f), gap = std::round(w * 0.011f);
    const float pitch = (w - 2 * margin + gap) / 10;  // a key and the gap after it
    const float keyW = pitch - gap;
    // The second limit keeps the keyboard from filling a wide, low canvas: four rows of keys take
    // about a third of its height at most.
    const float keyH = std::round(std::min(keyW * 1.42f, units.y * 0.08f));
    const float rowGap = std::round(keyH * 0.17f), top = std::round(rowGap * 1.3f);
    height_ = top + 4 * keyH + 3 * rowGap + std::round(rowGap * 1.6f);
    RectTransform* rt = Rt(object());
    // Spans the bottom edge of the canvas. The extra kBelow hangs under that edge, which is why
    // the keys are measured from the panel's top.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 0};
    rt->pivot = {0.5f, 0};
    rt->sizeDelta = {0, height_ + kBelow};
    for (const Key& k : keys_) {
        Button* b = k.button.get();
        if (!b) continue;
        RectTransform* krt = Rt(b->object());
        krt->anchorMin = krt->anchorMax = {0, 1};
        krt->pivot = {0, 1};
        // A span covers the gaps inside it but not the one after it: with pitch 98.7 and gap 11, a
        // key of 1.5 pitches is 137.05 wide.
        krt->sizeDelta = {k.span * pitch - gap, keyH};
        krt->SetAnchoredPosition({margin + k.x * pitch, -(top + float(k.row) * (keyH + rowGap))});
        if (Text* t = k.label.get())
            t->fontSize = keyH * (k.action == Action::Type || k.action == Action::Shift ||
                                          k.action == Action::Backspace
                                      ? 0.42f
                                      : 0.32f);
    }
    if (SceneObject* bo = bubble_.get()) {
        RectTransform* brt = Rt(bo);
        brt->anchorMin = brt->anchorMax = {0, 1};
        // Held by the middle of its lower edge, which is the point Pop moves to the pressed key.
        brt->pivot = {0.5f, 0};
        brt->sizeDelta = {keyW * 1.5f, keyH * 2.2f};
        if (Text* bl = bubbleLabel_.get()) {
            Rt(bl->object())->Apply(At({0.5f, 1}, {0, -keyH * 0.12f}, {keyW * 1.2f, keyH}));
            bl->fontSize = keyH * 0.62f;
        }
    }
}

// Also serves to switch fields while the keyboard is up: shown_ is left alone, so the slide does
// not start over. Layout has to precede Place, which needs height_.
void Keyboard::Show(TextField* f) {
    field_ = f;
    up_ = true;
    object()->SetActive(true);
    SetDigits(false);
    wasEmpty_ = !f || f->text().empty();
    SetShift(f && f->capitalizeFirst && wasEmpty_);
    // Forgets a backspace hold counted for the field before.
    held_ = -1;
    if (Canvas* c = Rt(object())->canvas()) {
        const Vec2 units = c->unitsSize();
        if (units.x != laidFor_.x || units.y != laidFor_.y) Layout(units);
    }
    Place();
}

// Only turns the slide round; OnUpdate carries it out and deactivates the panel at the end. With
// field_ let go, keys touched on the way down type nothing.
void Keyboard::Hide() {
    up_ = false;
    field_.reset();
    Place();
}

TextField* Keyboard::field() const {
    return field_.get();
}

float Keyboard::coveredHeight() const {
    if (!object()->activeInHierarchy()) return 0;
    // Eased as in Place, and without the kBelow units under the edge, so a dialog lifted by this
    // moves along with the tray.
    return height_ * EaseOut(shown_);
}

// Changes only what the keys show. Key::ch stays lower case, and Press picks the case from shift_
// as it types.
void Keyboard::SetShift(bool on) {
    shift_ = on;
    for (const Key& k : keys_) {
        Text* t = k.label.get();
        if (!t) continue;
        if (k.action == Action::Type && k.ch >= 'a' && k.ch <= 'z')
            t->text = std::string(1, on ? char(k.ch - 'a' + 'A') : k.ch);
        if (k.action == Action::Shift) {
            if (Button* b = k.button.get())
                if (auto* img = b->object()->GetComponent<Image>())
                    img->color = on ? kShiftOn : kFunctionKey;
            t->color = on ? Color::White() : kInk;
        }
    }
}

// Leaves shift_ as it is, so a trip to the symbols and back keeps a pending capital.
void Keyboard::SetDigits(bool on) {
    digits_ = on;
    if (SceneObject* l = letters_.get()) l->SetActive(!on);
    if (SceneObject* s = symbols_.get()) s->SetActive(on);
    for (const Key& k : keys_)
        if (k.action == Action::Digits)
            if (Text* t = k.label.get()) t->text = on ? "ABC" : "123";
}

void Keyboard::Press(const Key& k) {
    TextField* f = field_.get();
    if (!up_ || !f) return;
    if (k.action != Action::Backspace && onKey) onKey();  // backspace clicks as it deletes
    switch (k.action) {
        case Action::Type: {
            const bool letter = k.ch >= 'a' && k.ch <= 'z';
            f->Insert(std::string(1, letter && shift_ ? char(k.ch - 'a' + 'A') : k.ch));
            // Shift lasts for one letter. A symbol does not use it up here, though OnUpdate drops
            // it when that symbol is the first thing in the field.
            if (letter && shift_) SetShift(false);
            break;
        }
        case Action::Shift:
            SetShift(!shift_);
            break;
        case Action::Digits:
            SetDigits(!digits_);
            break;
        case Action::Space:
            f->Insert(" ");
            break;
        case Action::Backspace:
            break;  // on the press, in OnUpdate
        case Action::Done:
            f->Submit();
            break;
    }
}

// With height_ 624 the panel is 664 tall. Down, it sits at -40 - 684 = -724, its top 60 units
// below the canvas; up, at -40, so exactly height_ shows.
void Keyboard::Place() {
    RectTransform* rt = Rt(object());
    // Keys pressed while it slides down do nothing (Press), but keep their
    // look: a group turned non-interactable would grey them.
    rt->SetAnchoredPosition({0, -kBelow - (1 - EaseOut(shown_)) * (height_ + kBelow + 20)});
}

void Keyboard::Pop() {
    SceneObject* bo = bubble_.get();
    if (!bo) return;
    const Key* pressed = nullptr;
    // Keys of the hidden layer are passed over. With several fingers down, the last pressed key in
    // keys_ order gets the bubble.
    for (const Key& k : keys_)
        if (k.action == Action::Type)
            if (Button* b = k.button.get(); b && b->pressed() && b->object()->activeInHierarchy())
                pressed = &k;
    if (!pressed || !up_) {
        bo->SetActive(false);
        return;
    }
    RectTransform* krt = Rt(pressed->button->object());
    const Vec2 size = krt->size();
    const float panelW = Rt(object())->size().x, bw = Rt(bo)->size().x;
    float cx = krt->anchoredPosition().x + size.x * 0.5f;
    // Keeps the bubble inside the panel by 2 units. On the 1000 unit canvas it is 131.55 wide, so
    // over Q its centre moves from 55.85 to about 67.8.
    cx = std::clamp(cx, bw * 0.5f + 2, panelW - bw * 0.5f - 2);
    // The key hangs from its top edge, so taking off its height gives its lower edge. The bubble
    // stands there and, at 2.2 keys high, rises over the finger.
    Rt(bo)->SetAnchoredPosition({cx, krt->anchoredPosition().y - size.y});
    if (Text* t = bubbleLabel_.get()) t->text = pressed->label ? pressed->label->text : "";
    bo->SetActive(true);
}

void Keyboard::OnUpdate() {
    RectTransform* rt = Rt(object());
    if (Canvas* c = rt->canvas()) {
        const Vec2 units = c->unitsSize();
        if (units.x != laidFor_.x || units.y != laidFor_.y) Layout(units);
    }
    const float dt = Time::Delta();
    const float before = shown_;
    // Steps from where it is, so a Show during the way down turns the tray round without a jump.
    // Time is linear here; the easing is applied when placing.
    shown_ = std::clamp(shown_ + (up_ ? dt : -dt) / kSlideSeconds, 0.0f, 1.0f);
    if (shown_ != before) Place();
    if (!up_ && shown_ <= 0) {
        bubble_->SetActive(false);
        object()->SetActive(false);
        return;
    }

    TextField* f = field_.get();
    if (f) {
        // Shift comes on by itself when the field empties (a new name's
        // capital) and goes once something is typed, on either keyboard.
        const bool empty = f->text().empty();
        // Acts only on a change, so a player who turns shift off in an empty field is not
        // overruled a frame later.
        if (empty != wasEmpty_) SetShift(empty && f->capitalizeFirst);
        wasEmpty_ = empty;
    }
    // Backspace works on the press and repeats while held.
    for (const Key& k : keys_) {
        if (k.action != Action::Backspace) continue;
        Button* b = k.button.get();
        // Letting go, hiding or losing the field ends the hold, and the next press deletes at once
        // again.
        if (!b || !b->pressed() || !up_ || !f) {
            held_ = -1;
            break;
        }
        if (held_ < 0) {
            held_ = 0;
            repeatAt_ = kRepeatDelay;
            if (onKey) onKey();
            f->Backspace();
        } else {
            held_ += dt;
            // Catches up after a long frame: going from 0.40 to 0.60 seconds deletes at 0.45, 0.52
            // and 0.59. field_ is tested each round because a deletion or onKey may lead to Hide,
            // which lets the field go.
            for (; held_ >= repeatAt_ && field_; repeatAt_ += kRepeatEvery) {
                if (onKey) onKey();
                f->Backspace();
            }
        }
        break;
    }
    // Comes last so that the bubble copies a label already in this frame's case.
    Pop();
}

}  // namespace ui
