#include "ads/ads_settings.h"

#include <algorithm>
#include <cctype>

#include "platform/color.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/system.h"

namespace {
std::string Where(std::string_view source, std::string_view key) {
    return std::string(source) + " has no string \"" + std::string(key) + "\"";
}

std::string ReadString(const Json& j, std::string_view group, std::string_view key,
                       std::string_view source, std::string_view consequence) {
    // A missing group, a missing key and a value of another type all end in the same log line and
    // an empty result. For "networkA" and "gameId" the line names the key as "networkA.gameId" and
    // ends with the consequence.
    const Json* g = j.is_object() && j.contains(group) ? &j[std::string(group)] : nullptr;
    if (g && g->is_object() && g->contains(key) && (*g)[std::string(key)].is_string())
        return (*g)[std::string(key)].get<std::string>();
    LogLine("ads", Where(source, std::string(group) + "." + std::string(key)) + "; " +
                       std::string(consequence));
    return {};
}

bool IsHex32(std::string_view s) {
    if (s.size() != 32) return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}
}  // namespace

AdsSettings ParseAdsSettings(std::string_view text, std::string_view source) {
    AdsSettings s;
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test catches together with valid JSON that is not an object.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        LogLine("ads",
                std::string(source) + " is not a JSON object; no network ids and no promoted apps");
        return s;
    }
    s.networkAGameId = ReadString(j, "networkA", "gameId", source, "network A starts without one");
    s.networkABannerPlacement =
        ReadString(j, "networkA", "bannerPlacement", source, "network A's banner has no placement");
    if (j.contains("networkA") && j["networkA"].is_object())
        s.networkATestMode = j["networkA"].value("testMode", false);
    s.networkBBannerUnit =
        ReadString(j, "networkB", "bannerUnit", source, "the banner is requested with an empty id");
    s.networkBTestDevice =
        ReadString(j, "networkB", "testDeviceId", source, "banner requests name the emulator only");
    // An empty id was already logged by ReadString, so only a malformed one is reported here.
    // Clearing it keeps CreateAdRequest from adding a second test device.
    if (!s.networkBTestDevice.empty() && !IsHex32(s.networkBTestDevice)) {
        LogLine("ads", "the test device id in " + std::string(source) + " (" +
                           LogQuote(s.networkBTestDevice) +
                           ") is not 32 hexadecimal digits; banner requests name the emulator "
                           "only");
        s.networkBTestDevice.clear();
    }
    if (j.contains("standIn") && j["standIn"].is_object()) {
        const Json& stand = j["standIn"];
        // A negative delay becomes 0, so -2 gives 0; a missing or non-numeric one keeps the
        // default of 1.
        if (stand.contains("loadDelay") && stand["loadDelay"].is_number())
            s.standInLoadDelay = std::max(0.0f, stand["loadDelay"].get<float>());
        if (stand.contains("failingIds") && stand["failingIds"].is_array())
            for (const Json& id : stand["failingIds"])
                if (id.is_string()) s.standInFailingIds.push_back(id.get<std::string>());
    }
    if (!j.contains("promotedApps") || !j["promotedApps"].is_array()) {
        LogLine("ads", std::string(source) + " has no list \"promotedApps\"; nothing is promoted");
        return s;
    }
    int n = 0;
    for (const Json& a : j["promotedApps"]) {
        // Counts every entry, dropped ones too, so the number in a log line is the entry's
        // position in the file, starting at 1.
        ++n;
        PromotedApp app;
        // An entry that is not an object keeps an empty name and is dropped by the name check
        // below.
        if (a.is_object()) {
            app.name = a.value("name", "");
            app.address = a.value("address", "");
            app.picture = a.value("picture", "");
            ParseHtmlColor(a.value("color", ""), app.color);
        }
        std::string which = "promoted app " + std::to_string(n) + " in " + std::string(source);
        if (app.name.empty()) {
            LogLine("ads", which + " has no name; left out");
            continue;
        }
        if (!System::IsWebAddress(app.address)) {
            LogLine("ads",
                    which + " (" + LogQuote(app.name) + ") has no http or https address; left out");
            continue;
        }
        // Compares with the accepted apps only, so the first usable entry wins, and one dropped
        // for its address does not block a later entry of the same name.
        bool twice = false;
        for (const PromotedApp& seen : s.promotedApps) twice |= seen.name == app.name;
        if (twice) {
            LogLine("ads", which + " repeats the name " + LogQuote(app.name) + "; left out");
            continue;
        }
        s.promotedApps.push_back(std::move(app));
    }
    return s;
}

AdsSettings ReadAdsSettings(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!Resources::ReadFile(path, bytes)) {
        LogLine("ads", "no settings file " + path +
                           "; the networks get empty ids and nothing is promoted");
        return {};
    }
    // The bytes have no terminator, so the view carries their length; they outlive the parse,
    // which copies out what it keeps.
    return ParseAdsSettings(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}
