/*
 * Drives two ad networks from scene components. The first controller registers as a listener and
 * initialises its network on creation, then shows its banner on request, checking once a second
 * until the placement is ready. The second builds a banner view with its callbacks on start, loads
 * it, and afterwards shows or hides that view. Network events end in the debug log, and both
 * controllers publish themselves through a static pointer.
 */
#include "ads/ad_networks.h"

#include "platform/log.h"
#include "platform/time.h"

// ---- network A ----

void AdNetworkAController::OnCreate() {
    instance = this;
    // Listening starts before initialisation, so an event raised during start-up is not missed.
    Ads::NetworkA().AddListener(this);
    InitialiseAdvertisment();
}

void AdNetworkAController::OnUpdate() {
    Ads::StandIn().Update();
}

void AdNetworkAController::OnRemove() {
    Ads::NetworkA().RemoveListener(this);
    // Another controller may have taken the pointer over; only its current owner clears it.
    if (instance == this) instance = nullptr;
}

void AdNetworkAController::InitialiseAdvertisment() {
    // Both values are read when OnCreate runs, so they must be set before that.
    Ads::NetworkA().Initialize(PlayStoreID, isTestAd);
}

void AdNetworkAController::ShowBannerWhenReady() {
    Ads::PlacementNetwork& net = Ads::NetworkA();
    if (net.IsReady(BannerIdAndroid)) {
        net.SetBannerPosition(Ads::BannerPosition::BottomCenter);
        net.ShowBanner(BannerIdAndroid);
    } else {
        // Each failed check starts one sequence, which waits a second and calls back here, so the
        // checks go on until the placement is ready.
        StartSequence(RepeatShowBanner());
    }
}

Sequence AdNetworkAController::RepeatShowBanner() {
    co_await WaitSeconds{1.0f};
    ShowBannerWhenReady();
}

void AdNetworkAController::HideBanner() {
    Ads::NetworkA().HideBanner();
}

void AdNetworkAController::OnPlacementReady(std::string_view) {
    DebugLog("Ads are ready.");
}

void AdNetworkAController::OnPlacementError(std::string_view message) {
    DebugLog("ERROR : " + std::string(message));
}

void AdNetworkAController::OnPlacementShowStarted(std::string_view) {
    DebugLog("Video Ads started.");
}

// ---- network B ----

namespace {
std::string Trimmed(const std::string& s) {
    const char* blanks = " \t\r\n\v\f";
    size_t from = s.find_first_not_of(blanks);
    // A blank string has to stop here, as substr throws when given npos. For " ab " from is 1 and
    // the last non-blank is at 2, so 2 - 1 + 1 = 2 characters are kept.
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(blanks) - from + 1);
}
}  // namespace

void AdNetworkBController::OnCreate() {
    instance = this;
}

void AdNetworkBController::OnStart() {
    RequestBanner();
}

void AdNetworkBController::OnUpdate() {
    Ads::StandIn().Update();
}

void AdNetworkBController::OnRemove() {
    bannerView.reset();
    if (instance == this) instance = nullptr;
}

void AdNetworkBController::RequestBanner() {
    bannerView = Ads::NetworkB().CreateBanner(Trimmed(androidBanner), Ads::AdSize::Banner(),
                                              Ads::BannerPosition::Bottom);
    // The callbacks hold a Ref and test it on each call, so an event that comes after this
    // component is gone does nothing.
    Ref<AdNetworkBController> self(this);
    bannerView->onLoaded = [self] {
        if (AdNetworkBController* c = self.get()) c->HandleAdLoaded();
    };
    bannerView->onFailedToLoad = [self](std::string_view message) {
        if (AdNetworkBController* c = self.get()) c->HandleAdFailedToLoad(message);
    };
    bannerView->onOpened = [self] {
        if (AdNetworkBController* c = self.get()) c->HandleAdOpened();
    };
    bannerView->onClosed = [self] {
        if (AdNetworkBController* c = self.get()) c->HandleAdClosed();
    };
    bannerView->onLeftApplication = [self] {
        if (AdNetworkBController* c = self.get()) c->HandleAdLeftApplication();
    };
    // Loading comes last, once every callback is in place to hear its outcome.
    bannerView->LoadAd(CreateAdRequest());
}

Ads::AdRequest AdNetworkBController::CreateAdRequest() const {
    Ads::AdRequest r;
    r.testDevices.push_back(Ads::kEmulatorTestDevice);
    r.extras.emplace_back("max_ad_content_rating", "T");
    if (!testDeviceId.empty()) r.testDevices.push_back(testDeviceId);
    r.keywords.push_back("game");
    r.childDirected = false;
    r.extras.emplace_back("color_bg", "9B30FF");
    return r;
}

void AdNetworkBController::ShowBanner() {
    if (bannerView)
        bannerView->Show();
    else
        RequestBanner();
}

void AdNetworkBController::HideBanner() {
    // The view is kept, so a later ShowBanner shows it again without a new request.
    if (bannerView) bannerView->Hide();
}

void AdNetworkBController::HandleAdLoaded() {
    DebugLog("HandleAdLoaded event received.");
}

void AdNetworkBController::HandleAdFailedToLoad(std::string_view message) {
    DebugLog("HandleFailedToReceiveAd event received with message: " + std::string(message));
}

void AdNetworkBController::HandleAdOpened() {
    DebugLog("HandleAdOpened event received");
}

void AdNetworkBController::HandleAdClosed() {
    DebugLog("HandleAdClosed event received");
}

void AdNetworkBController::HandleAdLeftApplication() {
    DebugLog("HandleAdLeftApplication event received");
}
