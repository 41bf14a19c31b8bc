// The ads' settings: every network id and the promoted apps, read at start
// from ads.json in the asset folder (nothing of them is built into the code).
//
//   AdsSettings s = ReadAdsSettings(Resources::Root() + "/ads.json");
//
// What is missing or unusable is logged ("ads: ...", naming the file and the
// key) and left empty: the networks are then asked with empty ids, and an app
// without a name or a web address is left out of the promotions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

struct PromotedApp {
    std::string name;                 // display name; what an entry's button opens by
    std::string address;              // the app's store page (http or https)
    std::string picture;              // a sprite path; none leaves the icon plain
    Color color{0.75f, 0.88f, 1, 1};  // the icon's tile
};

struct AdsSettings {
    std::string networkAGameId;
    std::string networkABannerPlacement;
    bool networkATestMode = false;
    std::string networkBBannerUnit;
    std::string networkBTestDevice;  // 32 hexadecimal digits
    float standInLoadDelay = 1.0f;
    std::vector<std::string> standInFailingIds;
    std::vector<PromotedApp> promotedApps;
};

AdsSettings ParseAdsSettings(std::string_view text, std::string_view source);
AdsSettings ReadAdsSettings(const std::string& path);
