// Touch input as the game sees it: fingers with ids and screen positions in
// pixels, origin bottom-left, y up. The mouse is finger 0 on the desktop.
//
// Backends (and the script player) queue raw events; Input::BeginFrame applies
// them once per frame, so a finger that goes down and up between two frames
// is still seen down for one frame and up in the next. It applies the typed
// text of platform/text_input.h too, and Reset resets that as well.
#pragma once

#include <functional>
#include <vector>

#include "math.h"

struct Touch {
    int fingerId = 0;
    Vec2 position;  // pixels, origin bottom-left
    Vec2 delta;     // since the previous frame
};

namespace Input {
int TouchCount();
const Touch& GetTouch(int i);  // i in [0, TouchCount())
const std::vector<Touch>& Touches();
// The primary pointer: the first finger down while no other was; it stays
// primary until it is lifted.
bool PointerDown();      // went down this frame
bool PointerUp();        // went up this frame
bool PointerHeld();      // down now (true on the frame it went down)
Vec2 PointerPosition();  // last known position of the primary pointer
int PointerFingerId();   // -1 when none is down

// Whether a finger is over a UI element that takes touches. The UI installs
// the test; without one nothing is over UI.
bool IsOverUI(int fingerId);
void SetOverUITest(std::function<bool(Vec2 screenPos)> test);
// Finger ids whose press a UI element consumed this frame (read by the UI).
enum class EventKind { Down, Move, Up };
struct Event {
    EventKind kind;
    int fingerId;
    Vec2 position;  // pixels, origin bottom-left
};

// ---- backend side ----
void Queue(EventKind kind, int fingerId, Vec2 position);
void BeginFrame();  // applies queued events (typed text too); call once before the frame's Step
void Reset();       // no fingers, nothing queued, no field taking text
const std::vector<Event>& FrameEvents();  // the events applied this frame, in order
}  // namespace Input
