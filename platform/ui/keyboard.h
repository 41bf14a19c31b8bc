// The on-screen keyboard: a phone's page gets no system keyboard for a
// canvas, so the game brings its own. One per canvas, shown by whichever text
// field (text_field.h) is focused on it.
//
//   ui::Keyboard* kb = ui::Keyboard::Of(canvas);   // made (hidden) the first time
//   kb->onKey = [] { AudioManager::instance->PlayButtonClick(); };
//   float lift = kb->coveredHeight();              // units it covers now: keep a dialog above it
//
// It slides up from the bottom of the canvas while a field is focused and
// down after; it is the canvas's last child, so it draws over the rest and
// takes every touch that lands on it (nothing behind, the slime included,
// gets one). Three QWERTY rows, shift (one capital, then lower case; on by
// itself while the field is empty, so a name starts with a capital), a key to
// the digits and symbols and back, space, backspace (repeating while held)
// and Done (submits the field). A pressed letter pops up above the finger.
//
// Keys are named for scripts: `Key_A` … `Key_Z` (whatever the case shown),
// `Key_0` … `Key_9`, the symbols by name (`Key_Minus`, `Key_Period`, … ; see
// KeyNames()), and `Key_Shift`, `Key_Digits`, `Key_Space`, `Key_Backspace`,
// `Key_Done`. Only the keys of the layer shown can be tapped.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui/widgets.h"

namespace ui {

class TextField;

class Keyboard : public Component {
public:
    static constexpr float kSlideSeconds = 0.2f;
    static constexpr float kRepeatDelay = 0.45f, kRepeatEvery = 0.07f;  // backspace held

    std::function<void()> onKey;  // every key pressed (the click sound)

    // The keyboard of the canvas that holds `o`, made hidden the first time;
    // nullptr outside a canvas. Find only finds one.
    static Keyboard* Of(SceneObject* o);
    static Keyboard* Find(SceneObject* o);
    // Every key's object name, letters first.
    static std::vector<std::string> KeyNames();

    void Show(TextField* field);
    // Slides down; a field still focused is left alone.
    void Hide();
    bool shown() const { return up_; }  // showing or sliding up
    TextField* field() const;
    bool shift() const { return shift_; }
    bool digits() const { return digits_; }
    // Units of its canvas it covers now, from its bottom (0 when hidden).
    float coveredHeight() const;

    int StartOrder() const override { return kCanvasOrder - 2; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    enum class Action { Type, Shift, Digits, Space, Backspace, Done };
    struct Key {
        Ref<Button> button;
        Ref<Text> label;
        Action action = Action::Type;
        char ch = 0;            // what a Type key types (lower case for letters)
        int row = 0;            // from the top
        float x = 0, span = 1;  // in key pitches from the left margin
    };
    void Build();
    void Layout(Vec2 canvasUnits);
    void Press(const Key& k);
    void SetShift(bool on);
    void SetDigits(bool on);
    void Place();  // the slide's position and who may press
    void Pop();    // the bubble over the letter being pressed

    Ref<TextField> field_;
    Ref<SceneObject> letters_, symbols_, bubble_;
    Ref<Text> bubbleLabel_;
    std::vector<Key> keys_;
    Vec2 laidFor_{-1, -1};
    float height_ = 0;  // units, keys and margins
    float shown_ = 0;   // 0 down .. 1 up
    bool up_ = false, shift_ = false, digits_ = false, wasEmpty_ = true;
    float held_ = -1;  // seconds backspace has been held (-1: not held)
    float repeatAt_ = 0;
};

}  // namespace ui
