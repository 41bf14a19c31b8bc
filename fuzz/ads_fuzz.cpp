// The ads' settings reader (ads.json): no text makes it throw, abort or
// hang, and what it keeps is usable: every promoted app has a name of its
// own and a web address, the test device is empty or 32 hexadecimal digits,
// the stand-in's delay is within 0..60 s. What it keeps, written back as an
// ads.json, reads back as the very same settings.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "ads/ads_settings.h"
#include "fuzz_check.h"
#include "platform/color.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/system.h"

namespace {
Json Write(const AdsSettings& s) {
    Json apps = Json::array();
    for (const PromotedApp& a : s.promotedApps)
        apps.push_back({{"name", a.name},
                        {"address", a.address},
                        {"picture", a.picture},
                        {"color", ToHtmlColor(a.color)}});
    return {{"networkA",
             {{"gameId", s.networkAGameId},
              {"bannerPlacement", s.networkABannerPlacement},
              {"testMode", s.networkATestMode}}},
            {"networkB",
             {{"bannerUnit", s.networkBBannerUnit}, {"testDeviceId", s.networkBTestDevice}}},
            {"standIn", {{"loadDelay", s.standInLoadDelay}, {"failingIds", s.standInFailingIds}}},
            {"promotedApps", apps}};
}

bool Same(const AdsSettings& a, const AdsSettings& b) {
    if (a.promotedApps.size() != b.promotedApps.size()) return false;
    for (size_t i = 0; i < a.promotedApps.size(); ++i) {
        const PromotedApp &x = a.promotedApps[i], &y = b.promotedApps[i];
        if (x.name != y.name || x.address != y.address || x.picture != y.picture ||
            ToHtmlColor(x.color) != ToHtmlColor(y.color))
            return false;
    }
    return a.networkAGameId == b.networkAGameId &&
           a.networkABannerPlacement == b.networkABannerPlacement &&
           a.networkATestMode == b.networkATestMode &&
           a.networkBBannerUnit == b.networkBBannerUnit &&
           a.networkBTestDevice == b.networkBTestDevice &&
           a.standInLoadDelay == b.standInLoadDelay && a.standInFailingIds == b.standInFailingIds;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const AdsSettings s = ParseAdsSettings(text, "ads.json");
    for (size_t i = 0; i < s.promotedApps.size(); ++i) {
        const PromotedApp& a = s.promotedApps[i];
        FUZZ_CHECK(!a.name.empty());
        FUZZ_CHECK(System::IsWebAddress(a.address));
        for (size_t k = 0; k < i; ++k) FUZZ_CHECK(s.promotedApps[k].name != a.name);
    }
    FUZZ_CHECK(s.networkBTestDevice.empty() || s.networkBTestDevice.size() == 32);
    for (char c : s.networkBTestDevice) FUZZ_CHECK(std::isxdigit(static_cast<unsigned char>(c)));
    FUZZ_CHECK(std::isfinite(s.standInLoadDelay));
    FUZZ_CHECK(s.standInLoadDelay >= 0 && s.standInLoadDelay <= 60);

    // The dump writes the names out: they must be text it can write.
    const std::string written = Write(s).dump();
    const AdsSettings again = ParseAdsSettings(written, "written.json");
    FUZZ_CHECK(Same(s, again));
    // Lines kept from one input to the next look like a leak to libFuzzer.
    Log::Clear();
    return 0;
}
