// The ads' settings: every network id and the promoted apps, read at start
// from ads.json in the asset folder (nothing of them is built into the code).
//
//   AdsSettings s = ReadAdsSettings(Resources::Root() + "/ads.json");
//
// What is missing or unusable is logged ("ads: ...", naming the file and the
// key) and left empty: the networks are then asked with empty ids, and an app
// without a name or a web address is left out of the promotions. A member of
// the wrong type (a number for a name, null for testMode) is logged and read
// as missing; no text stops the reader (it never throws, so the web build,
// without exceptions, never aborts on one). Only a regular file of at most
// kMaxAdsSettingsBytes is read: a folder, a pipe, a device or a larger file
// in its place is logged and the settings are the defaults, as with no file.
#pragma once

#include <cstddef>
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

// 256 KiB: the shipped file is under 1 KiB, and about a thousand apps with
// 170-character addresses still fit, while the largest file allowed parses
// in about 4 ms and a few MB at start-up (an optimised desktop build).
constexpr size_t kMaxAdsSettingsBytes = 256 * 1024;

AdsSettings ParseAdsSettings(std::string_view text, std::string_view source);
AdsSettings ReadAdsSettings(const std::string& path);
