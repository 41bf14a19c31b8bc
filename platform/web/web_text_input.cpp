// The browser's side of platform/text_input.h: while a field takes text, a
// keydown listener on the document hands printable keys and the editing keys
// to the game, and keeps them from the page (a space would scroll it); every
// other key, and any key with Ctrl or Meta (the browser's shortcuts, a
// paste), goes to the browser as before. Gone again when the editing ends.
#include <emscripten/html5.h>

#include <string_view>

#include "platform/text_input.h"
#include "platform/utf8.h"

namespace {
EM_BOOL KeyDown(int, const EmscriptenKeyboardEvent* e, void*) {
    using TextInput::Key;
    const std::string_view key = e->key;
    if (key == "Backspace") {
        TextInput::QueueKey(Key::Backspace);
        return EM_TRUE;
    }
    if (key == "Enter" || key == "Escape") {
        if (!e->repeat) TextInput::QueueKey(key == "Enter" ? Key::Enter : Key::Escape);
        return EM_TRUE;
    }
    // AltGr comes as Ctrl and Alt together on some systems: its characters
    // are typed text, Ctrl alone is a shortcut.
    if (e->metaKey || (e->ctrlKey && !e->altKey)) return EM_FALSE;
    // A printable key names its character; named keys ("Shift", "F5") are longer.
    if (key.empty() || utf8::CodePoints(key) != 1 || uint8_t(key[0]) < 0x20) return EM_FALSE;
    TextInput::QueueText(key);
    return EM_TRUE;
}
}  // namespace

namespace TextInput::detail {
void WebListen(bool on) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE,
                                    on ? KeyDown : nullptr);
}
}  // namespace TextInput::detail
