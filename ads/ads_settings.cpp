/*
 * Turns the text of a JSON settings file into an AdsSettings, judging members one by one so that a
 * bad value costs only itself. ReadAdsSettings loads the bytes under the size cap and passes them
 * to ParseAdsSettings with the path, which serves as the name in log lines. Typed lookups there
 * give a pointer into the parsed document or nullptr, and a null group is passed on, so its
 * members read as missing too. Values of the right type but with unusable content are then
 * cleared, clamped or left out. The pointers are good only while the document lives, so results
 * are copied into the settings.
 */
#include "ads/ads_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/color.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/system.h"

namespace {
// Every field is read by its type, never with value() or get<T>() on a value
// of another type: nlohmann throws there, and the web build, compiled without
// exceptions, aborts. A member of the wrong type is logged and read as missing.

// "a number", "null": what a value is, for the log.
std::string Kind(const Json& v) {
    // The three ways the parser stores a number (signed, unsigned, floating) share one wording, as
    // the log reader sees no difference between them in the file.
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "true or false";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number";
        default:
            return "no JSON value";
    }
}

// The member `key` of `obj` (nullptr when `obj` is no object or lacks it).
const Json* Member(const Json* obj, std::string_view key) {
    // A null `obj` is accepted so that lookups chain: when a whole group is missing, its members
    // come back as missing without a check at the call.
    if (!obj || !obj->is_object()) return nullptr;
    auto it = obj->find(std::string(key));
    // The pointer leads into the document itself, so it must not be kept once that document is
    // gone or changed.
    return it == obj->end() ? nullptr : &*it;
}

// `key` of `obj` when it is of the kind `is` tests for; of another kind it is
// logged ("<source>: <where> is a number, not a string; ...") and missing.
const Json* Typed(const Json* obj, std::string_view key, bool (Json::*is)() const noexcept,
                  std::string_view want, std::string_view source, const std::string& where) {
    const Json* v = Member(obj, key);
    // A member that is absent returns nullptr without a log line here; only a wrong type is
    // logged. Callers that need the value report its absence themselves.
    if (!v || (v->*is)()) return v;
    LogLine("ads", std::string(source) + ": " + where + " is " + Kind(*v) + ", not " +
                       std::string(want) + "; read as missing");
    return nullptr;
}

// The key as the log names it: group "networkA" and key "gameId" give "networkA.gameId" in quotes,
// while an empty group gives the bare key with no dot.
std::string Quoted(std::string_view group, std::string_view key) {
    return "\"" + std::string(group) + (group.empty() ? "" : ".") + std::string(key) + "\"";
}

// One of the networks' groups: an object, or (logged when present) none.
const Json* Group(const Json& j, std::string_view group, std::string_view source) {
    return Typed(&j, group, &Json::is_object, "an object", source, Quoted("", group));
}

// For strings that are expected to be there: absence is logged with what follows from it. A member
// of the wrong type therefore gets two lines, one from Typed and one here. An empty string in the
// file counts as present and is returned without a line.
std::string ReadString(const Json* g, std::string_view group, std::string_view key,
                       std::string_view source, std::string_view consequence) {
    if (const Json* v = Typed(g, key, &Json::is_string, "a string", source, Quoted(group, key)))
        return v->get_ref<const std::string&>();
    LogLine("ads", std::string(source) + " has no string " + Quoted(group, key) + "; " +
                       std::string(consequence));
    return {};
}

// The length is tested first, so 31 or 33 digits fail however good they are; upper and lower case
// both pass.
bool IsHex32(std::string_view s) {
    if (s.size() != 32) return false;
    // The cast matters: isxdigit is undefined for negative values, and a plain char holding a byte
    // above 127 can be negative.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The stand-in answers within this many engine seconds at most.
constexpr double kMaxLoadDelay = 60;

// A promoted app's optional string `key`, or "" (logged when of another kind).
std::string AppString(const Json& a, std::string_view key, const std::string& which,
                      std::string_view source) {
    // Unlike ReadString, absence is not logged here; the caller decides whether an empty result
    // matters.
    const Json* v = Typed(&a, key, &Json::is_string, "a string", source,
                          which + "'s \"" + std::string(key) + "\"");
    return v ? v->get_ref<const std::string&>() : std::string();
}
}  // namespace

// Starts from the struct's defaults and overwrites only what proves usable, so an early return
// still gives complete settings.
AdsSettings ParseAdsSettings(std::string_view text, std::string_view source) {
    AdsSettings s;
    // The last argument turns exceptions off: malformed text gives a discarded value, which the
    // next line tests for.
    const Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogLine("ads",
                std::string(source) + " is not a JSON object; no network ids and no promoted apps");
        return s;
    }
    const Json* a = Group(j, "networkA", source);
    s.networkAGameId = ReadString(a, "networkA", "gameId", source, "network A starts without one");
    s.networkABannerPlacement =
        ReadString(a, "networkA", "bannerPlacement", source, "network A's banner has no placement");
    // Test mode is optional: when it is absent nothing is logged and the default, false, stays.
    if (const Json* t = Typed(a, "testMode", &Json::is_boolean, "true or false", source,
                              Quoted("networkA", "testMode")))
        s.networkATestMode = t->get<bool>();
    const Json* b = Group(j, "networkB", source);
    s.networkBBannerUnit =
        ReadString(b, "networkB", "bannerUnit", source, "the banner is requested with an empty id");
    s.networkBTestDevice =
        ReadString(b, "networkB", "testDeviceId", source, "banner requests name the emulator only");
    // An empty id means no second test device and is skipped here. One of 31 digits, or with a
    // letter past f, is logged and cleared, so later code sees either 32 digits or nothing.
    if (!s.networkBTestDevice.empty() && !IsHex32(s.networkBTestDevice)) {
        LogLine("ads", "the test device id in " + std::string(source) + " (" +
                           LogQuote(s.networkBTestDevice) +
                           ") is not 32 hexadecimal digits; banner requests name the emulator "
                           "only");
        s.networkBTestDevice.clear();
    }
    if (const Json* stand = Group(j, "standIn", source)) {
        if (const Json* d = Typed(stand, "loadDelay", &Json::is_number, "a number", source,
                                  Quoted("standIn", "loadDelay"))) {
            const double v = d->get<double>();  // any JSON number converts to double
            // Within range the value is kept as it is: 2.5 stays 2.5, 90 becomes 60 and -2 becomes
            // 0. A value that is not finite falls back to 1, since clamp gives no useful answer
            // for NaN. The log line is written only when the value changed, so it prints 0, 60 or
            // 1 and the cast to int loses nothing.
            const double kept = std::isfinite(v) ? std::clamp(v, 0.0, kMaxLoadDelay) : 1.0;
            if (kept != v)
                LogLine("ads", std::string(source) + ": " + Quoted("standIn", "loadDelay") +
                                   " is outside 0 to 60 seconds; kept to " +
                                   std::to_string(int(kept)));
            s.standInLoadDelay = float(kept);
        }
        if (const Json* ids = Typed(stand, "failingIds", &Json::is_array, "an array", source,
                                    Quoted("standIn", "failingIds"))) {
            // Counts from 1 and includes the items left out, so the number in the log is the
            // item's place in the file.
            int n = 0;
            for (const Json& id : *ids) {
                ++n;
                if (id.is_string()) {
                    s.standInFailingIds.push_back(id.get_ref<const std::string&>());
                    continue;
                }
                LogLine("ads", std::string(source) + ": item " + std::to_string(n) + " of " +
                                   Quoted("standIn", "failingIds") + " is " + Kind(id) +
                                   ", not a string; left out");
            }
        }
    }
    const Json* list =
        Typed(&j, "promotedApps", &Json::is_array, "an array", source, Quoted("", "promotedApps"));
    // Only a missing or wrongly typed list is reported; an empty one is accepted and passes
    // through the loop below without a line.
    if (!list) {
        LogLine("ads", std::string(source) + " has no list \"promotedApps\"; nothing is promoted");
        return s;
    }
    int n = 0;
    for (const Json& entry : *list) {
        ++n;
        const std::string which = "promoted app " + std::to_string(n);
        const std::string whichIn = which + " in " + std::string(source);
        if (!entry.is_object()) {
            LogLine("ads", whichIn + " is " + Kind(entry) + ", not an object; left out");
            continue;
        }
        PromotedApp app;
        app.name = AppString(entry, "name", which, source);
        app.address = AppString(entry, "address", which, source);
        app.picture = AppString(entry, "picture", which, source);
        const std::string color = AppString(entry, "color", which, source);
        // A bad colour is logged but does not cost the app its entry. This runs before the checks
        // below, so an entry that is then left out may have a colour line as well.
        if (!color.empty() && !ParseHtmlColor(color, app.color))
            LogLine("ads", std::string(source) + ": " + which + "'s \"color\" " + LogQuote(color) +
                               " is not #RGB, #RGBA, #RRGGBB or #RRGGBBAA; "
                               "the tile keeps its default");
        // The name is checked before the address because the later log lines quote it.
        if (app.name.empty()) {
            LogLine("ads", whichIn + " has no name; left out");
            continue;
        }
        if (!System::IsWebAddress(app.address)) {
            LogLine("ads", whichIn + " (" + LogQuote(app.name) +
                               ") has no http or https address; left out");
            continue;
        }
        // Names must be unique because an app is opened by name and the first match wins: a second
        // entry of the same name would open the first one's address. Only apps already kept are
        // compared, so an entry dropped for its address does not reserve its name.
        bool twice = false;
        for (const PromotedApp& seen : s.promotedApps) twice |= seen.name == app.name;
        if (twice) {
            LogLine("ads", whichIn + " repeats the name " + LogQuote(app.name) + "; left out");
            continue;
        }
        s.promotedApps.push_back(std::move(app));
    }
    return s;
}

AdsSettings ReadAdsSettings(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string why;
    // An empty `why` after a failure is reported as a missing file, a filled one as a file that
    // was refused. Both end in default settings.
    if (!Resources::ReadFile(path, bytes, kMaxAdsSettingsBytes, &why)) {
        LogLine("ads", (why.empty() ? "no settings file " + path
                                    : "the settings file " + path + " is not read: " + why) +
                           "; the networks get empty ids and nothing is promoted");
        return {};
    }
    // The view carries its length, so the bytes need no terminating zero. `bytes` has to live
    // through the parse only, since the settings own copies of their strings.
    return ParseAdsSettings(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}
