/*
 * Holds typed text and keys in a queue until BeginFrame moves them, in arrival order, to the list
 * that FrameEvents returns for that frame.
 */
#include "platform/text_input.h"

#include <cstdint>

namespace TextInput {

namespace {
std::vector<Event> g_queue, g_applied;
size_t g_queuedBytes = 0;
bool g_active = false;
std::function<void(bool)> g_hook;

void Tell(bool active) {
    if (g_hook) g_hook(active);
#ifdef __EMSCRIPTEN__
    detail::WebListen(active);
#endif
}
}  // namespace

void Start() {
    if (g_active) return;
    // Set before Tell, so a hook that asks Active() sees the new state.
    g_active = true;
    Tell(true);
}

void Stop() {
    if (!g_active) return;
    g_active = false;
    Tell(false);
}

bool Active() {
    return g_active;
}

const std::vector<Event>& FrameEvents() {
    return g_applied;
}

void QueueText(std::string_view utf8) {
    if (utf8.empty() || g_queuedBytes >= kMaxFrameBytes) return;
    if (utf8.size() > kMaxFrameBytes - g_queuedBytes) {
        // Cut before a code point: back over continuation bytes to a lead.
        size_t cut = kMaxFrameBytes - g_queuedBytes;
        while (cut > 0 && (uint8_t(utf8[cut]) & 0xC0) == 0x80) --cut;
        // With 4095 bytes queued and a two-byte character arriving, cut goes from 1 to 0 and
        // nothing is added.
        utf8 = utf8.substr(0, cut);
        if (utf8.empty()) return;
    }
    g_queuedBytes += utf8.size();
    Event e;
    e.text.assign(utf8);
    g_queue.push_back(std::move(e));
}

void QueueKey(Key key) {
    Event e;
    e.isKey = true;
    e.key = key;
    // Keys don't count towards kMaxFrameBytes, so Backspace still gets in after a huge paste.
    g_queue.push_back(std::move(e));
}

void SetPlatformHook(std::function<void(bool)> hook) {
    g_hook = std::move(hook);
    // A hook set while a field is already being edited would otherwise miss that Start.
    if (g_hook && g_active) g_hook(true);
}

void BeginFrame() {
    g_applied.clear();
    // Activity is judged here, not on queueing: text queued just before Start in the same frame
    // still arrives.
    if (g_active) g_applied.swap(g_queue);
    g_queue.clear();
    g_queuedBytes = 0;
}

void Reset() {
    g_queue.clear();
    g_applied.clear();
    g_queuedBytes = 0;
    Stop();
}

}  // namespace TextInput
