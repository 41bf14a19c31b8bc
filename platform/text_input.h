// Typed text as the game sees it, beside the touches of platform/input.h:
// what a physical keyboard (or a paste, or a script's `type`) gives the
// field being edited.
//
//   TextInput::Start();                      // a field takes text (the desktop's text input on)
//   for (const TextInput::Event& e : TextInput::FrameEvents())
//       if (e.isKey && e.key == TextInput::Key::Backspace) ...; else if (!e.isKey) Insert(e.text);
//   TextInput::Stop();                       // editing is over
//
// Backends (and the script player) queue text and keys; Input::BeginFrame
// applies them once per frame, with the touches, so the UI reads the
// frame's events in its update. What arrives while no field takes text is
// dropped, and while one does, Escape ends its editing instead of leaving
// the game (the backends look at Active()).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace TextInput {

enum class Key { Backspace, Enter, Escape };

struct Event {
    bool isKey = false;
    Key key = Key::Enter;  // when isKey
    std::string text;      // UTF-8 as the backend gave it, not cleaned, when !isKey
};

// Whether a field takes text; Start and Stop tell the platform's hook when
// that changes.
void Start();
void Stop();
bool Active();
// The events applied this frame, in order.
const std::vector<Event>& FrameEvents();

// ---- backend side ----
// A frame takes at most this many bytes of text (a paste of a whole file
// is cut at a code point); a field holds far less.
inline constexpr size_t kMaxFrameBytes = 4096;
void QueueText(std::string_view utf8);
void QueueKey(Key key);
// The platform's part of Start and Stop (the desktop's SDL_StartTextInput);
// called with the new state whenever Active() changes.
void SetPlatformHook(std::function<void(bool active)> hook);
void BeginFrame();  // Input::BeginFrame calls it
void Reset();       // Input::Reset calls it: nothing queued, no field, the hook told so

namespace detail {
// The browser's keyboard listener (platform/web/web_text_input.cpp), in the
// web build only: installed while a field takes text.
void WebListen(bool on);
}  // namespace detail

}  // namespace TextInput
