/*
 * Turns raw finger events into a per-frame picture of touches and one primary pointer. Queue only
 * stores events; BeginFrame moves them into the shared file-level state, and the getters read that
 * state until the next BeginFrame. Nothing here locks, so queueing and reading belong on one
 * thread.
 */
#include "input.h"

#include <algorithm>
#include <cassert>

#include "platform/text_input.h"

namespace {
std::vector<Touch> g_touches;
std::vector<Input::Event> g_queue, g_applied;
std::function<bool(Vec2)> g_overUI;
int g_primary = -1;
bool g_down = false, g_up = false;
Vec2 g_pointerPos;

// The pointer goes into g_touches, so a push_back or erase there invalidates it.
Touch* Find(int id) {
    for (auto& t : g_touches)
        if (t.fingerId == id) return &t;
    return nullptr;
}
}  // namespace

namespace Input {
int TouchCount() {
    return int(g_touches.size());
}
const Touch& GetTouch(int i) {
    // Stands in for an index out of range; its fingerId is 0, which is also a valid finger's id.
    static const Touch none{};
    return i >= 0 && i < int(g_touches.size()) ? g_touches[size_t(i)] : none;
}
const std::vector<Touch>& Touches() {
    return g_touches;
}
bool PointerDown() {
    return g_down;
}
bool PointerUp() {
    return g_up;
}
bool PointerHeld() {
    return g_primary >= 0;
}
Vec2 PointerPosition() {
    return g_pointerPos;
}
int PointerFingerId() {
    return g_primary;
}

bool IsOverUI(int fingerId) {
    if (!g_overUI) return false;
    if (Touch* t = Find(fingerId)) return g_overUI(t->position);
    // A lifted finger is no longer in the list, so with no touches left the last pointer position,
    // release or hover, is tested instead.
    if (fingerId == g_primary || g_touches.empty()) return g_overUI(g_pointerPos);
    return false;
}
void SetOverUITest(std::function<bool(Vec2)> test) {
    g_overUI = std::move(test);
}

void Queue(EventKind kind, int fingerId, Vec2 position) {
    g_queue.push_back({kind, fingerId, position});
}

void BeginFrame() {
    TextInput::BeginFrame();
    g_down = g_up = false;
    g_applied.clear();
    for (auto& t : g_touches) t.delta = {};
    static std::vector<int>
        changed;  // fingers that went down or up this frame (kept: no allocation per frame)
    changed.clear();
    size_t used = 0;
    for (; used < g_queue.size(); ++used) {
        const Event& e = g_queue[used];
        bool seen = std::find(changed.begin(), changed.end(), e.fingerId) != changed.end();
        // Stopping here, rather than skipping, keeps the order across all fingers. Down, Move, Up
        // of finger 0 applies the first two now and the Up next frame.
        if (e.kind != EventKind::Move && seen) break;  // the rest waits for the next frame
        Touch* t = Find(e.fingerId);
        switch (e.kind) {
            case EventKind::Down:
                // A repeated Down changes nothing, yet still lands in g_applied.
                if (t) break;
                g_touches.push_back({e.fingerId, e.position, {}});
                changed.push_back(e.fingerId);
                if (g_primary < 0) {
                    g_primary = e.fingerId;
                    g_down = true;
                    g_pointerPos = e.position;
                }
                break;
            case EventKind::Move:
                if (!t) {
                    if (g_primary < 0) g_pointerPos = e.position;  // hover
                    break;
                }
                // Moves add up: x going 10, 13, 18 in one frame gives a delta of 8.
                t->delta = t->delta + (e.position - t->position);
                t->position = e.position;
                if (e.fingerId == g_primary) g_pointerPos = e.position;
                break;
            case EventKind::Up:
                if (!t) break;
                changed.push_back(e.fingerId);
                if (e.fingerId == g_primary) {
                    // Fingers still down are not promoted; the next new Down becomes primary.
                    g_primary = -1;
                    g_up = true;
                    g_pointerPos = e.position;
                }
                g_touches.erase(g_touches.begin() + (t - g_touches.data()));
                break;
        }
        g_applied.push_back(e);
    }
    g_queue.erase(g_queue.begin(), g_queue.begin() + long(used));
    assert((g_primary < 0 || Find(g_primary)) && "the primary finger is one of the touches");
}

// The UI test and the last pointer position survive.
void Reset() {
    TextInput::Reset();
    g_touches.clear();
    g_queue.clear();
    g_applied.clear();
    g_primary = -1;
    g_down = g_up = false;
}

const std::vector<Event>& FrameEvents() {
    return g_applied;
}
}  // namespace Input
