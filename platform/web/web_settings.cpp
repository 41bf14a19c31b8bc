#include "web_settings.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"

// The formatter would split JavaScript's === into "== =": the JavaScript
// below keeps its own layout.
// clang-format off

// 1 written, 0 refused; the browser's reason goes to the console.
// clang-format off
EM_JS(int, slime_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        console.warn("localStorage refused the write: " + e.name + ": " + e.message);
        return 0;
    }
});

// 1 when the item is there, 0 when it is not, -1 when storage cannot be read
// (the browser's reason goes to the console).
EM_JS(int, slime_storage_state, (const char* key), {
    try {
        return window.localStorage.getItem(UTF8ToString(key)) === null ? 0 : 1;
    } catch (e) {
        console.warn("localStorage cannot be read: " + e.name + ": " + e.message);
        return -1;
    }
});

// A malloc'd copy of the item, or 0 when absent or unreadable.
EM_JS(char*, slime_storage_get, (const char* key), {
    var text = null;
    try {
        text = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        console.warn("localStorage cannot be read: " + e.name + ": " + e.message);
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var p = _malloc(size);
    stringToUTF8(text, p, size);
    return p;
});
// clang-format on

WebSettings::WebSettings(std::string key) : key_(std::move(key)) {
    int state = slime_storage_state(key_.c_str());
    if (state == 0) return;  // first visit
    char* raw = state > 0 ? slime_storage_get(key_.c_str()) : nullptr;
    if (!raw) {
        // The item may hold the player's coins and slimes: never replace it
        // with a first visit.
        KeepInMemory("the browser would not let localStorage item " + key_ + " be read");
        LogLine("settings", "cannot read localStorage item " + key_ +
                                " (the browser's reason is in the console); playing on in "
                                "memory, the item is left as it is");
        return;
    }
    std::string text(raw);
    std::free(raw);
    if (LoadText(text, "localStorage item " + key_)) return;
    std::string aside = key_ + ".corrupt";
    if (!slime_storage_set(aside.c_str(), text.c_str())) {
        KeepInMemory("localStorage item " + key_ + " could not be kept aside");
        LogLine("settings", "could not read localStorage item " + key_ +
                                " and the browser refused to keep it as " + aside +
                                "; playing on in memory, the item is left as it is");
        return;
    }
    if (values_.empty()) {
        LogLine("settings", "could not read localStorage item " + key_ + "; kept it as " + aside +
                                " and started with empty settings");
        return;
    }
    LogLine("settings", "kept localStorage item " + key_ + " as " + aside + "; kept the " +
                            std::to_string(values_.size()) + " keys it could read");
    // Saved at once, so they are not lost to a first visit if the tab closes early.
    dirty_ = true;
    Flush();
}

bool WebSettings::Write(const std::string& text) {
    if (slime_storage_set(key_.c_str(), text.c_str())) return true;
    LogLine("settings", "the browser refused to store the settings (" +
                            std::to_string(text.size()) +
                            " bytes); they are kept for this visit only");
    return false;
}
