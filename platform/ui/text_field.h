// A one-line text field: a box a finger taps to type into, with the
// on-screen keyboard (keyboard.h) or a physical one.
//
//   ui::TextField* name = ui::MakeTextField(card, "NameField", ui::At({0.5f, 0.5f}, {}, {560, 110}),
//                                           "Name your slime", 46);
//   name->SetText("Blue jelly");                 // cleaned: see below
//   name->onSubmit = [](const std::string& t) { Save(t); };   // Enter, or the keyboard's Done
//   name->Focus();                               // editing at once (a tap on it does the same)
//
// Its text is always a clean line (utf8::CleanLine) of at most
// `maxCodePoints` code points: whatever enters (typed, pasted, set) is
// cleaned, and what does not fit is cut off; while editing it may end in one
// space, the gap before the next word, which goes when the editing ends.
// A tap on the field focuses it: the caret blinks at the end of the text,
// TextInput takes the physical keyboard's text and the canvas's keyboard
// slides up. Enter or Done submits (onSubmit, once) and ends the editing;
// Escape or a tap anywhere but the field and the keyboard ends it without
// submitting. One field at a time is focused.
//
// While editing, a text wider than the box shows its end beside the caret
// (the start slides out to the left); at rest the whole text is shown,
// shrunk to fit the box.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"

namespace ui {

class TextField : public Selectable {
public:
    static constexpr size_t kDefaultMaxCodePoints = 24;

    size_t maxCodePoints = kDefaultMaxCodePoints;
    bool capitalizeFirst = true;  // the keyboard's shift is on while the field is empty
    std::function<void(const std::string& text)> onChange;  // after every change
    std::function<void(const std::string& text)> onSubmit;  // Enter or Done

    // Set by MakeTextField: the label (the text, or the placeholder dimmed),
    // the caret, and the box's picture that shows the focus.
    Ref<Text> label;
    Ref<Image> caret, box;
    std::string placeholder;
    Color textColor{0.29f, 0.20f, 0.42f, 1};
    Color placeholderColor{0.29f, 0.20f, 0.42f, 0.42f};
    Color boxColor = Color::White();
    Color focusedBoxColor{0.90f, 0.95f, 1.0f, 1};

    const std::string& text() const { return text_; }
    // Cleaned and cut as typing is; onChange only when `notify`.
    void SetText(std::string_view text, bool notify = false);
    bool focused() const;
    void Focus();
    void Blur();

    // What the keyboards do to the focused field.
    void Insert(std::string_view utf8);
    void Backspace();
    void Submit();

    // The focused field, or nullptr.
    static TextField* Focused();

protected:
    void OnClick() override { Focus(); }
    void OnUpdate() override;
    void OnHide() override { Blur(); }
    void OnRemove() override { Blur(); }

private:
    void Changed(std::string before);
    void Refresh();  // label, caret and box for the text and the focus
    std::string text_;
    double caretSince_ = 0;  // engine time of the last edit: the caret shows at once after one
};

// A field in a white box with its label, caret and placeholder, the text
// `fontSize` units high.
TextField* MakeTextField(SceneObject* parent, std::string name, const Place& place,
                         std::string placeholder, float fontSize = 44);

}  // namespace ui
