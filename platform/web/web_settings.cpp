#include "web_settings.h"

#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"

namespace {
WebSettings* g_store = nullptr;  // the one the page's locks and events reach

// Copies kept of items that could not be read: enough for a person to find
// an older one, few enough not to fill the origin's storage.
constexpr int kKeptAsides = 3;

std::string Taken(char* raw) {
    std::string text = raw ? raw : "";
    std::free(raw);
    return text;
}
}  // namespace

// The formatter would split JavaScript's === into "== =": the JavaScript
// below keeps its own layout.
// clang-format off

// 1 written, 0 refused; the browser's reason goes to the console.
EM_JS(int, slime_storage_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        console.warn("localStorage refused the write: " + e.name + ": " + e.message);
        return 0;
    }
});

EM_JS(void, slime_storage_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
        console.warn("localStorage refused to remove an item: " + e.name + ": " + e.message);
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
    return allocateUTF8(text);
});

// Keeps text under "<key>.corrupt-<ms>", a name no earlier copy has, making
// room by dropping the oldest copies if the browser asks for it, and keeps the
// newest `keep`. JSON: {"aside": name or null, "dropped": [names]}.
EM_JS(char*, slime_storage_aside, (const char* keyPtr, const char* textPtr, int keep), {
    var prefix = UTF8ToString(keyPtr) + ".corrupt";
    var text = UTF8ToString(textPtr);
    var out = { aside: null, dropped: [] };
    try {
        var s = window.localStorage;
        var asides = function () {
            var names = [];
            for (var i = 0; i < s.length; ++i) {
                var k = s.key(i);
                if (k !== null && k.indexOf(prefix) === 0) names.push(k);
            }
            // Oldest first: by the time in the name, then by its counter.
            var order = function (k) { return k.slice(prefix.length + 1).split("-").map(Number); };
            return names.sort(function (a, b) {
                var x = order(a), y = order(b);
                return (x[0] || 0) - (y[0] || 0) || (x[1] || 0) - (y[1] || 0);
            });
        };
        var name = prefix + "-" + Date.now();
        for (var n = 2; s.getItem(name) !== null; ++n) name = prefix + "-" + Date.now() + "-" + n;
        for (;;) {
            try {
                s.setItem(name, text);
                out.aside = name;
                break;
            } catch (e) {
                var old = asides();
                if (old.length === 0) {
                    console.warn("localStorage refused the copy: " + e.name + ": " + e.message);
                    break;
                }
                s.removeItem(old[0]);
                out.dropped.push(old[0]);
            }
        }
        var all = asides();
        for (var j = 0; j + keep < all.length; ++j) {
            s.removeItem(all[j]);
            out.dropped.push(all[j]);
        }
    } catch (e) {
        console.warn("localStorage cannot be read: " + e.name + ": " + e.message);
    }
    var json = JSON.stringify(out);
    return allocateUTF8(json);
});

EM_JS(char*, slime_new_tab_id, (), {
    var id = Date.now().toString(36) + "-" + Math.random().toString(36).slice(2, 10);
    return allocateUTF8(id);
});

// Asks for the item's lock and keeps this tab's own lock (its name is the
// tab's item) while the page lives; calls back (function pointers into the
// game) when this tab owns the item (1 after waiting, 0 at once), when it
// must wait, when another tab leaves its changes, and when the page goes.
// 0 when the browser has no Web Locks.
EM_JS(int, slime_settings_start, (const char* keyPtr, const char* tabPtr, int owned, int waiting, int left, int closing), {
    if (!navigator.locks) return 0;
    var key = UTF8ToString(keyPtr);
    var tab = UTF8ToString(tabPtr);
    var call = function (fp, arg) { wasmTable.get(fp)(arg); };
    var forever = function () { return new Promise(function () {}); };
    navigator.locks.request(tab, forever);
    // The changes to take over with: the items of tabs whose own lock is gone.
    var take = function (waited) {
        navigator.locks.query().then(function (state) {
            var live = {};
            state.held.concat(state.pending).forEach(function (l) { live[l.name] = 1; });
            var gone = [];
            try {
                for (var i = 0; i < localStorage.length; ++i) {
                    var k = localStorage.key(i);
                    if (k !== null && k.indexOf(key + ".tab-") === 0 && !live[k]) gone.push(k);
                }
            } catch (e) {}
            Module.slimeTabsGone = gone;
            call(owned, waited);
        });
        return forever();
    };
    navigator.locks.request(key, { ifAvailable: true }, function (lock) {
        if (lock) return take(0);
        call(waiting, 0);
        navigator.locks.request(key, function () { return take(1); });
    });
    window.addEventListener("storage", function (e) {
        if (e.key !== null && e.key.indexOf(key + ".tab-") === 0 && e.newValue !== null &&
            e.newValue.indexOf('"closed":true') >= 0)
            call(left, 0);
    });
    window.addEventListener("pagehide", function () { call(closing, 0); });
    return 1;
});

// The items of other tabs to merge: those of tabs found gone when this one
// took over, and those whose tab said it closed. JSON: {name: text}.
EM_JS(char*, slime_settings_left, (const char* keyPtr), {
    var prefix = UTF8ToString(keyPtr) + ".tab-";
    var gone = Module.slimeTabsGone || [];
    Module.slimeTabsGone = [];
    var out = {};
    try {
        for (var i = 0; i < localStorage.length; ++i) {
            var k = localStorage.key(i);
            if (k === null || k.indexOf(prefix) !== 0) continue;
            var text = localStorage.getItem(k);
            if (text !== null && (gone.indexOf(k) >= 0 || text.indexOf('"closed":true') >= 0))
                out[k] = text;
        }
    } catch (e) {
        console.warn("localStorage cannot be read: " + e.name + ": " + e.message);
    }
    var json = JSON.stringify(out);
    return allocateUTF8(json);
});

// A line over the game, in the page's own look, just above the banner at
// the bottom, clear of the coins and buttons at the top; touches go through it.
EM_JS(void, slime_settings_notice, (int shown, const char* textPtr), {
    var id = "settings-notice";
    var el = document.getElementById(id);
    if (!shown) {
        if (el) el.remove();
        return;
    }
    if (!el) {
        el = document.createElement("div");
        el.id = id;
        el.setAttribute("role", "status");
        el.style.cssText =
            "position:fixed;left:50%;bottom:calc(env(safe-area-inset-bottom, 0px) + 10.5vh);" +
            "transform:translateX(-50%);width:max-content;max-width:min(86vw, 420px);" +
            "box-sizing:border-box;padding:8px 16px;border-radius:18px;text-align:center;" +
            "font:600 14px/1.35 'Quicksand', 'Trebuchet MS', system-ui, sans-serif;" +
            "color:#7a4a6c;background:rgba(255, 246, 251, 0.94);" +
            "box-shadow:0 2px 10px rgba(122, 74, 108, 0.2);pointer-events:none;z-index:5;";
        document.body.appendChild(el);
    }
    el.textContent = UTF8ToString(textPtr);
});
// clang-format on

namespace {
void OwnedCb(int waited) {
    if (g_store) g_store->Owned(waited != 0);
}
void WaitingCb(int) {
    if (g_store) g_store->Waiting();
}
void LeftCb(int) {
    if (g_store) g_store->OthersClosed();
}
void ClosingCb(int) {
    if (g_store) g_store->Closing();
}

SettingsStore::Values ValuesOf(const Json& j) {
    MemorySettings s;
    if (j.is_object()) s.Deserialize(j.dump(-1, ' ', false, Json::error_handler_t::replace));
    return s.values();
}

Json JsonOf(const SettingsStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return *i;
    return std::get<std::string>(v);
}
}  // namespace

WebSettings::WebSettings(std::string key) : key_(std::move(key)) {
    g_store = this;
    ReadStored();
    base_ = values_;
    tabKey_ = key_ + ".tab-" + Taken(slime_new_tab_id());
    // Function pointers are table indices in wasm32: JavaScript calls them so.
    auto index = [](void (*f)(int)) { return int(reinterpret_cast<intptr_t>(f)); };
    // Without locks there is no telling tabs apart: this one owns the item,
    // as every tab did before browsers had them.
    owner_ = !slime_settings_start(key_.c_str(), tabKey_.c_str(), index(OwnedCb), index(WaitingCb),
                                   index(LeftCb), index(ClosingCb));
    // The keys salvaged from an unreadable item, saved at once, so they are
    // not lost to a first visit if the tab closes early (by an owner: the
    // lock's answer comes later).
    if (replaceItem_ && owner_) Flush();
}

WebSettings::~WebSettings() {
    if (g_store == this) g_store = nullptr;
}

bool WebSettings::ReadStored() {
    int state = slime_storage_state(key_.c_str());
    if (state == 0) {  // first visit
        DeleteAll();
        dirty_ = false;
        return true;
    }
    char* raw = state > 0 ? slime_storage_get(key_.c_str()) : nullptr;
    if (!raw) {
        // The item may hold the player's coins and slimes: never replace it
        // with a first visit.
        KeepInMemory("the browser would not let localStorage item " + key_ + " be read");
        LogLine("settings", "cannot read localStorage item " + key_ +
                                " (the browser's reason is in the console); playing on in "
                                "memory, the item is left as it is");
        return false;
    }
    const std::string text = Taken(raw);
    readText_ = text;
    if (!LoadText(text, "localStorage item " + key_)) KeepAside(text);
    return true;
}

std::string WebSettings::StoredText() const {
    return Taken(slime_storage_get(key_.c_str()));
}

void WebSettings::KeepAside(const std::string& text) {
    static std::string keptAside;  // read again at a takeover: one copy is enough
    dirty_ = replaceItem_ = true;  // by the keys read, at the owner's first flush
    if (text == keptAside) return;
    keptAside = text;
    Json result = Json::parse(Taken(slime_storage_aside(key_.c_str(), text.c_str(), kKeptAsides)),
                              nullptr, false);
    const std::string aside = result.value("aside", Json()).is_string()
                                  ? result["aside"].get<std::string>()
                                  : std::string();
    if (result.contains("dropped"))
        for (const Json& name : result["dropped"])
            if (name.is_string())
                LogLine("settings", "dropped the old copy " + name.get<std::string>() +
                                        " of an unreadable localStorage item");
    const std::string kept =
        values_.empty() ? "started with empty settings"
                        : "kept the " + std::to_string(values_.size()) + " keys it could read";
    if (aside.empty())
        // Left as it was, the item would stop every save from now on.
        LogLine("settings", "could not read localStorage item " + key_ +
                                " and the browser would not keep a copy of it (too large for "
                                "its storage); replacing it, " +
                                kept);
    else
        LogLine("settings", "could not read localStorage item " + key_ + "; kept it as " + aside +
                                " and " + kept);
}

std::string WebSettings::ChangesText(bool closed) const {
    Json base = Json::object(), mine = Json::object();
    auto note = [&](const std::string& k) {
        auto was = base_.find(k);
        auto now = values_.find(k);
        if (was != base_.end() && now != values_.end() && was->second == now->second) return;
        if (was != base_.end()) base[k] = JsonOf(was->second);
        if (now != values_.end()) mine[k] = JsonOf(now->second);
    };
    for (const auto& [k, v] : base_) note(k);
    for (const auto& [k, v] : values_)
        if (base_.find(k) == base_.end()) note(k);
    if (base.empty() && mine.empty()) return "";
    Json j = {{"closed", closed}, {"base", base}, {"mine", mine}};
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool WebSettings::Write(const std::string& text) {
    if (!owner_) {
        // Only what this tab changed, for whichever tab owns the item next.
        const std::string changes = ChangesText(closing_);
        if (changes.empty()) {
            slime_storage_remove(tabKey_.c_str());
            return true;
        }
        if (slime_storage_set(tabKey_.c_str(), changes.c_str())) return true;
        LogLine("settings", "the browser refused to store this tab's changes in " + tabKey_ +
                                "; they are kept for this visit only");
        return false;
    }
    if (slime_storage_set(key_.c_str(), text.c_str())) {
        base_ = values_;
        readText_ = text;
        replaceItem_ = false;
        return true;
    }
    LogLine("settings", "the browser refused to store the settings (" +
                            std::to_string(text.size()) +
                            " bytes); they are kept for this visit only");
    return false;
}

void WebSettings::Owned(bool waited) {
    const Values mine = values_;
    const Values base = base_;
    const bool changed = mine != base;
    // As the last owner left it (unreadable now, this tab's values stand);
    // unchanged since this tab read it, what it holds is this tab's base.
    if (StoredText() != readText_ && ReadStored())
        for (const std::string& k : Merge(base, mine, true))
            LogLine("settings", "\"" + k + "\" changed in this tab and in the one before it; " +
                                    "kept this tab's");
    owner_ = true;
    slime_settings_notice(0, "");
    if (waited)
        LogLine("settings", "the tab that owned localStorage item " + key_ +
                                " has closed; this one owns it now" +
                                (changed ? ", with its own changes put onto it" : ""));
    MergeLeftChanges();
    if (changed || dirty_ || replaceItem_) {
        dirty_ = true;
        if (Flush()) slime_storage_remove(tabKey_.c_str());
    } else {
        slime_storage_remove(tabKey_.c_str());
    }
}

void WebSettings::Waiting() {
    if (owner_) return;
    slime_settings_notice(1,
                          "Also open in another tab: progress here is saved once that tab closes.");
    LogLine("settings", "another tab owns localStorage item " + key_ +
                            "; this one plays on and keeps its changes in " + tabKey_);
}

void WebSettings::OthersClosed() {
    if (owner_) MergeLeftChanges();
}

void WebSettings::MergeLeftChanges() {
    const Json items = Json::parse(Taken(slime_settings_left(key_.c_str())), nullptr, false);
    if (!items.is_object() || items.empty()) return;
    const Values before = values_;
    std::vector<std::string> merged;
    for (const auto& [name, text] : items.items()) {
        if (name == tabKey_ || !text.is_string()) continue;
        const Json item = Json::parse(text.get<std::string>(), nullptr, false);
        if (item.is_object())
            Merge(ValuesOf(item.value("base", Json())), ValuesOf(item.value("mine", Json())),
                  false);
        merged.push_back(name);
    }
    if (merged.empty()) return;
    // Written before the items go: a failed write keeps them for the next try,
    // and these values as they were, so nothing is counted twice.
    dirty_ = true;
    if (!Flush()) {
        values_ = before;
        return;
    }
    for (const std::string& name : merged) {
        slime_storage_remove(name.c_str());
        LogLine("settings", "put the changes another tab left in " + name + " onto " + key_);
    }
}

void WebSettings::Closing() {
    closing_ = true;
    if (owner_ ? dirty_ : true) {
        dirty_ = true;
        Flush();
    }
}
