// The two ad networks the game talks to, as interfaces, and the one thing
// behind them: a local stand-in. No ad SDK ships with the game and nothing
// leaves the device; the stand-in plays the networks' part by the engine
// clock, and what it "serves" is the game's own house banner, drawn by the
// game (ads/) wherever Ads::StandIn().BannerShown() says.
//
//   Ads::PlacementNetwork& a = Ads::NetworkA();   // placements by id, one listener
//   a.AddListener(this); a.Initialize(gameId, testMode);
//   if (a.IsReady(id)) { a.SetBannerPosition(Ads::BannerPosition::BottomCenter); a.ShowBanner(id); }
//
//   std::unique_ptr<Ads::BannerView> v = Ads::NetworkB().CreateBanner(unit, Ads::AdSize::Banner(),
//                                                                    Ads::BannerPosition::Bottom);
//   v->onLoaded = [] { ... };   v->LoadAd(request);   // shown by the network once loaded
//
// The stand-in advances in Update() (once per engine frame, whoever calls it
// first): a placement asked for becomes ready, and a banner loads, `loadDelay`
// seconds of engine time after the request; an id in `failingIds`, or an empty
// one, fails instead with a message naming it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Ads {

enum class BannerPosition { Bottom, BottomCenter };

// In device-independent points, as the networks measure banners.
struct AdSize {
    int width = 0, height = 0;
    static constexpr AdSize Banner() { return {320, 50}; }
};

// Network A: placements by id, events to listeners.
class PlacementListener {
public:
    virtual ~PlacementListener() = default;
    virtual void OnPlacementReady(std::string_view placementId) = 0;
    virtual void OnPlacementError(std::string_view message) = 0;
    virtual void OnPlacementShowStarted(std::string_view placementId) = 0;
};

class PlacementNetwork {
public:
    virtual ~PlacementNetwork() = default;
    virtual void AddListener(PlacementListener* listener) = 0;
    virtual void RemoveListener(PlacementListener* listener) = 0;
    virtual void Initialize(std::string_view gameId, bool testMode) = 0;
    // Asking starts the placement's load; true once it has loaded.
    virtual bool IsReady(std::string_view placementId) = 0;
    virtual void SetBannerPosition(BannerPosition position) = 0;
    virtual void ShowBanner(std::string_view placementId) = 0;
    virtual void HideBanner() = 0;  // kept, shown again by ShowBanner
};

// Network B: banner views, each loaded with a request.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
    bool childDirected = false;
    std::string Extra(std::string_view key) const;  // "" when absent
};
inline constexpr const char* kEmulatorTestDevice = "SIMULATOR";

class BannerView {
public:
    virtual ~BannerView() = default;
    std::function<void()> onLoaded;
    std::function<void(std::string_view message)> onFailedToLoad;
    std::function<void()> onOpened;
    std::function<void()> onClosed;
    std::function<void()> onLeftApplication;

    virtual const std::string& unitId() const = 0;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

class BannerNetwork {
public:
    virtual ~BannerNetwork() = default;
    virtual std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                                     BannerPosition position) = 0;
};

// The local stand-in behind both interfaces.
class LocalNetworks : public PlacementNetwork, public BannerNetwork {
public:
    float loadDelay = 1.0f;               // engine seconds from request to load
    std::vector<std::string> failingIds;  // ids that fail to load

    // Back to nothing requested, initialised or shown (a new run, tests);
    // the settings above stay.
    void Reset();
    // Fires what is due by the engine clock; once per frame however often called.
    void Update();

    // The game's side of the stand-in: whether a banner is shown at the
    // bottom now, whether one is coming (requested and neither failed nor
    // hidden), and the player's tap on it. A tap reports the banner opened,
    // runs `onHouseAdClick` (the house banner's store page; true when the
    // player left for it), reports leaving the app, then the banner closed.
    bool BannerShown() const;
    bool BannerExpected() const;
    void ClickBanner();
    std::function<bool()> onHouseAdClick;

    // What was asked of it, for tests and the dump.
    bool initialized() const { return init_ == Init::Done; }
    const std::string& gameId() const { return gameId_; }
    bool testMode() const { return testMode_; }
    int bannerRequests() const { return bannerRequests_; }
    int readyQueries() const { return readyQueries_; }
    const AdRequest& lastRequest() const { return lastRequest_; }
    const std::string& lastRequestUnit() const { return lastRequestUnit_; }

    // PlacementNetwork
    void AddListener(PlacementListener* listener) override;
    void RemoveListener(PlacementListener* listener) override;
    void Initialize(std::string_view gameId, bool testMode) override;
    bool IsReady(std::string_view placementId) override;
    void SetBannerPosition(BannerPosition position) override { placementPosition_ = position; }
    void ShowBanner(std::string_view placementId) override;
    void HideBanner() override { placementShown_ = false; }

    // BannerNetwork
    std::unique_ptr<BannerView> CreateBanner(std::string_view unitId, AdSize size,
                                             BannerPosition position) override;

private:
    class View;
    friend class View;
    struct Placement {
        std::string id;
        float due = 0;
        bool ready = false, failed = false;
    };
    bool Fails(std::string_view id) const;

    std::vector<PlacementListener*> listeners_;
    std::vector<Placement> placements_;
    std::vector<View*> views_;
    std::string gameId_;
    enum class Init { None, Pending, Done, Failed } init_ = Init::None;
    bool testMode_ = false;
    BannerPosition placementPosition_ = BannerPosition::BottomCenter;
    bool placementShown_ = false;
    int bannerRequests_ = 0;
    int readyQueries_ = 0;
    AdRequest lastRequest_;
    std::string lastRequestUnit_;
    uint64_t lastFrame_ = ~uint64_t(0);
};

LocalNetworks& StandIn();
PlacementNetwork& NetworkA();
BannerNetwork& NetworkB();

}  // namespace Ads
