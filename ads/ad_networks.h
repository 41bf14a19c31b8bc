// The game's glue to its two ad networks, one controller each, over the
// platform's ad interface (platform/ads.h). Their ids are settings the app
// copies in from ads.json before the objects are created.
//
//   AdNetworkAController::instance->ShowBannerWhenReady();   // retries once a second
//   AdNetworkBController::instance->ShowBanner();            // requests one if there is none
//
// Network A is initialised when its object is created; network B requests
// its banner when its object first runs, and that network shows the banner
// once it has loaded.
#pragma once

#include <memory>
#include <string>

#include "platform/ads.h"
#include "platform/scene.h"

class AdNetworkAController : public Component, private Ads::PlacementListener {
public:
    static inline AdNetworkAController* instance = nullptr;  // set at creation

    std::string PlayStoreID;  // the network's game id for this app
    bool isTestAd = false;
    std::string BannerIdAndroid;  // the banner placement

    void InitialiseAdvertisment();
    void ShowBannerWhenReady();
    void HideBanner();

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnRemove() override;

private:
    Sequence RepeatShowBanner();
    void OnPlacementReady(std::string_view placementId) override;
    void OnPlacementError(std::string_view message) override;
    void OnPlacementShowStarted(std::string_view placementId) override;
};

class AdNetworkBController : public Component {
public:
    static inline AdNetworkBController* instance = nullptr;  // set at creation

    std::unique_ptr<Ads::BannerView> bannerView;
    std::string androidBanner;  // the banner ad unit; blanks around it are trimmed
    std::string testDeviceId;   // the second test device, 32 hexadecimal digits

    void RequestBanner();
    Ads::AdRequest CreateAdRequest() const;
    void ShowBanner();
    void HideBanner();

    void HandleAdLoaded();
    void HandleAdFailedToLoad(std::string_view message);
    void HandleAdOpened();
    void HandleAdClosed();
    void HandleAdLeftApplication();

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRemove() override;
};
