/*
 * Plays two ad networks in memory: requests only note a due time, and Update later marks them
 * ready, loaded or failed and reports that to listeners or view callbacks. NetworkA, NetworkB and
 * StandIn return the same object, so placements and banner views share one clock, one list of
 * failing ids and one Reset. A View enters itself in views_ when made and leaves when destroyed,
 * while the caller owns it. Callbacks may call back in and change the lists, so the loops that
 * make them copy or index instead of holding iterators.
 */
#include "ads.h"

#include <algorithm>

#include "log.h"
#include "time.h"

namespace Ads {

std::string AdRequest::Extra(std::string_view key) const {
    // The first match wins when a key occurs twice. An absent key and one stored with an empty
    // value look the same to the caller.
    for (const auto& [k, v] : extras)
        if (k == key) return v;
    return {};
}

// Holds a plain reference to its network and unregisters through it in the destructor, so the
// network has to outlive its views.
class LocalNetworks::View : public BannerView {
public:
    View(LocalNetworks& owner, std::string unit) : owner_(owner), unit_(std::move(unit)) {
        owner_.views_.push_back(this);
    }
    ~View() override {
        auto& v = owner_.views_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    const std::string& unitId() const override { return unit_; }
    void LoadAd(const AdRequest& request) override {
        ++owner_.bannerRequests_;
        owner_.lastRequest_ = request;
        owner_.lastRequestUnit_ = unit_;
        // A new request drops the former result, so a loaded banner stops counting as shown until
        // the load is done. A request at 5.0 s with a delay of 1 falls due at 6.0 s. The hidden
        // flag is kept, so a hidden view also loads hidden.
        loading = true;
        loaded = failed = false;
        due = Time::Now() + owner_.loadDelay;
    }
    void Show() override { hidden = false; }
    void Hide() override { hidden = true; }

    bool loading = false, loaded = false, failed = false, hidden = false;
    float due = 0;

private:
    LocalNetworks& owner_;
    std::string unit_;
};

void LocalNetworks::Reset() {
    listeners_.clear();
    placements_.clear();
    // Views belong to their controllers: they stay, with nothing loaded.
    for (View* v : views_) v->loading = v->loaded = v->failed = v->hidden = false;
    gameId_.clear();
    init_ = Init::None;
    testMode_ = false;
    placementShown_ = false;
    bannerRequests_ = readyQueries_ = 0;
    lastRequest_ = {};
    lastRequestUnit_.clear();
    // The largest value matches no real frame count, so Update can run again even in the frame of
    // the reset.
    lastFrame_ = ~uint64_t(0);
}

// Serves game ids, placement ids and ad unit ids alike; an empty id fails without being listed.
bool LocalNetworks::Fails(std::string_view id) const {
    return id.empty() || std::find(failingIds.begin(), failingIds.end(), id) != failingIds.end();
}

// Null and repeated listeners are ignored, so a listener added twice still hears each event once.
void LocalNetworks::AddListener(PlacementListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void LocalNetworks::RemoveListener(PlacementListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void LocalNetworks::Initialize(std::string_view gameId, bool testMode) {
    gameId_ = std::string(gameId);
    testMode_ = testMode;
    init_ = Init::Pending;
}

// The first query for an id notes it with its due time and returns false; later ones only report.
// A failed placement keeps its entry, so asking again doesn't retry it. Ids asked for before
// Initialize are noted too, but Update leaves them waiting until initialisation is done. After a
// failed one, new ids are not noted.
bool LocalNetworks::IsReady(std::string_view placementId) {
    ++readyQueries_;
    for (const Placement& p : placements_)
        if (p.id == placementId) return p.ready;
    if (init_ != Init::Failed)
        placements_.push_back({std::string(placementId), Time::Now() + loadDelay, false, false});
    return false;
}

void LocalNetworks::ShowBanner(std::string_view placementId) {
    for (const Placement& p : placements_)
        if (p.id == placementId && p.ready) {
            // Set before the listeners are told, so BannerShown is already true inside their
            // callbacks.
            placementShown_ = true;
            // A copy: a listener may add or remove listeners.
            for (PlacementListener* l : std::vector<PlacementListener*>(listeners_))
                l->OnPlacementShowStarted(placementId);
            // Leaving here also matters because a listener may call IsReady, which can grow
            // placements_ and invalidate the loop's iterator.
            return;
        }
}

void LocalNetworks::Update() {
    if (lastFrame_ == Time::FrameCount()) return;
    lastFrame_ = Time::FrameCount();
    const float now = Time::Now();
    auto tell = [this](auto&& event) {
        for (PlacementListener* l : std::vector<PlacementListener*>(listeners_)) event(l);
    };
    // Initialisation answers on the first frame after it was asked for.
    if (init_ == Init::Pending) {
        if (Fails(gameId_)) {
            init_ = Init::Failed;
            // Waiting placements are dropped without an error of their own; the listeners get the
            // one message about the game id.
            placements_.clear();
            std::string why = "initialisation failed: the game id " + LogQuote(gameId_) +
                              " is not known to this network";
            tell([&](PlacementListener* l) { l->OnPlacementError(why); });
        } else {
            init_ = Init::Done;
        }
    }
    // This can run in the same frame that initialisation finished, so a placement whose delay has
    // already passed becomes ready at once.
    if (init_ == Init::Done)
        for (size_t i = 0; i < placements_.size(); ++i) {
            Placement& p = placements_[i];
            if (p.ready || p.failed || now < p.due) continue;
            // A listener may call IsReady and make placements_ reallocate. The id is therefore
            // copied, and p is not touched after tell.
            const std::string id = p.id;
            if (Fails(id)) {
                p.failed = true;
                std::string why = "placement " + LogQuote(id) + " has no ad to show";
                tell([&](PlacementListener* l) { l->OnPlacementError(why); });
            } else {
                p.ready = true;
                tell([&](PlacementListener* l) { l->OnPlacementReady(id); });
            }
        }
    for (size_t i = 0; i < views_.size(); ++i) {
        View* v = views_[i];
        if (!v->loading || now < v->due) continue;
        // The flags are settled before the callback, so a LoadAd made inside it isn't undone
        // afterwards.
        v->loading = false;
        if (Fails(v->unitId())) {
            v->failed = true;
            std::string why = v->unitId().empty() ? std::string("invalid request: no ad unit id")
                                                  : "no fill for ad unit " + LogQuote(v->unitId());
            if (v->onFailedToLoad) v->onFailedToLoad(why);
        } else {
            v->loaded = true;
            if (v->onLoaded) v->onLoaded();
        }
    }
}

bool LocalNetworks::BannerShown() const {
    if (placementShown_) return true;
    for (const View* v : views_)
        if (v->loaded && !v->hidden) return true;
    return false;
}

// A view that is reloading counts here but not in BannerShown. A placement counts only once it is
// shown, not while it loads.
bool LocalNetworks::BannerExpected() const {
    if (placementShown_) return true;
    for (const View* v : views_)
        if ((v->loading || v->loaded) && !v->hidden) return true;
    return false;
}

void LocalNetworks::ClickBanner() {
    View* shown = nullptr;
    // With several visible views, the one created first takes the tap.
    for (View* v : views_)
        if (v->loaded && !v->hidden) {
            shown = v;
            break;
        }
    if (!shown && !placementShown_) return;
    // The callbacks may remove the view: copy them first.
    std::function<void()> opened = shown ? shown->onOpened : nullptr;
    std::function<void()> left = shown ? shown->onLeftApplication : nullptr;
    std::function<void()> closed = shown ? shown->onClosed : nullptr;
    if (opened) opened();
    // For a placement banner the three view callbacks are empty and only this hook runs. Without a
    // hook, leftApp is false and a view reports just opened and closed.
    bool leftApp = onHouseAdClick && onHouseAdClick();
    if (leftApp && left) left();
    if (closed) closed();
}

std::unique_ptr<BannerView> LocalNetworks::CreateBanner(std::string_view unitId, AdSize,
                                                        BannerPosition) {
    // One slot at the bottom, whatever the size and position asked for.
    return std::make_unique<View>(*this, std::string(unitId));
}

LocalNetworks& StandIn() {
    // Created on the first call and kept until the program ends, so state lasts between screens
    // unless Reset is called.
    static LocalNetworks networks;
    return networks;
}
PlacementNetwork& NetworkA() {
    return StandIn();
}
BannerNetwork& NetworkB() {
    return StandIn();
}

}  // namespace Ads
