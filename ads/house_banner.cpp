#include "ads/house_banner.h"

#include "ads/ad_networks.h"
#include "grid/vector_grid.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "shell/audio_manager.h"
#include "shell/camera_rig.h"
#include "shell/ddol.h"

// Connects the cards' buttons from the list as it stands now, so the cards must be in `creatives`
// before this runs.
void HouseBanner::OnCreate() {
    Ref<HouseBanner> self(this);
    Ads::StandIn().onHouseAdClick = [self] {
        HouseBanner* b = self.get();
        // With no card on screen the index is -1, which must be caught before the cast to size_t
        // makes it a huge number.
        if (!b || b->shown_ < 0 || size_t(b->shown_) >= b->names.size()) return false;
        // Looked up at the moment of the click, so the promotions may be set after this component
        // is created.
        Promotions* p = DDOL::instance ? DDOL::instance->promotions.get() : nullptr;
        return p && p->Open(b->names[size_t(b->shown_)]);
    };
    for (size_t i = 0; i < creatives.size(); ++i)
        if (SceneObject* card = creatives[i].get())
            if (auto* button = card->GetComponent<ui::Button>())
                button->onClick = [self] {
                    if (HouseBanner* b = self.get()) b->Tapped();
                };
}

void HouseBanner::OnRemove() {
    Ads::StandIn().onHouseAdClick = nullptr;
}

void HouseBanner::Tapped() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
    Ads::StandIn().ClickBanner();
}

void HouseBanner::OnUpdate() {
    Ads::LocalNetworks& net = Ads::StandIn();
    // Advanced before it is asked anything, so the card, the band and the insets below all follow
    // this frame's state.
    net.Update();
    const bool shown = net.BannerShown() && !creatives.empty();
    // The card stays the same while the banner stays shown; `loads_` advances only when a new
    // showing begins. With three apps the showings take cards 0, 1, 2, 0. An empty list makes
    // `shown` false, which also keeps the remainder from dividing by zero.
    const int want = shown ? (shown_ >= 0 ? shown_ : loads_++ % int(creatives.size())) : -1;
    if (want != shown_) {
        for (size_t i = 0; i < creatives.size(); ++i)
            if (SceneObject* c = creatives[i].get()) c->SetActive(int(i) == want);
        shown_ = want;
    }
    // Follows the expected banner, not the shown one, so the space is already there when the card
    // appears. Without cards no space is taken.
    const bool reserve = net.BannerExpected() && !creatives.empty();
    if (SceneObject* b = band.get())
        if (b->activeSelf() != reserve) b->SetActive(reserve);
    ui::Canvas* main = mainCanvas.get();
    // Without a main canvas there is no scale to convert with, so the camera's inset is left as it
    // is too.
    if (!main) return;
    main->bottomInset = reserve ? kBandHeight : 0;
    // The banner's canvas measures in the main canvas's units.
    auto* mine = object()->GetComponent<ui::CanvasScaler>();
    auto* theirs = main->object()->GetComponent<ui::CanvasScaler>();
    if (mine && theirs) mine->referenceResolution = theirs->referenceResolution;
    // Converts the band from canvas units by the canvas's scale: 120 units at a factor of 0.5 give
    // the camera 60.
    if (CameraRig* r = rig.get()) r->bottomInset = main->bottomInset * main->ScaleFactor();
}

namespace {
// The whole card is one button. At 104 high it leaves 8 above and below in the band of 120. Across
// its 660 the icon ends at 96, the texts run from 112 to 472 and "Open" from 496 to 646, so a
// longer text needs the shrinking set below.
SceneObject* BuildCreative(SceneObject* band, const PromotedApp& app) {
    SceneObject* card = ui::MakePanel(band, "HouseBannerBtn", ui::At({0.5f, 0.5f}, {}, {660, 104}),
                                      "Sprites/ui/panel", Color::White());
    auto* button = card->AddComponent<ui::Button>();
    button->targetGraphic = card->GetComponent<ui::Image>();
    MakePromotedAppIcon(card, app, {12, 0}, 84);
    ui::Text* name = ui::MakeText(card, "Name", ui::At({0, 0.5f}, {112, 16}, {360, 48}), app.name,
                                  36, ui::kInk, ui::TextAlign::MiddleLeft);
    name->shrinkToFit = true;
    ui::Text* tagline = ui::MakeText(card, "Tagline", ui::At({0, 0.5f}, {112, -24}, {360, 36}),
                                     "Free. Tap to have a look", 28, Color(0.45f, 0.40f, 0.55f, 1),
                                     ui::TextAlign::MiddleLeft);
    tagline->wrap = false;
    tagline->shrinkToFit = true;
    ui::Image* open = ui::MakeImage(card, "Open", ui::At({1, 0.5f}, {-14, 0}, {150, 68}),
                                    "Sprites/ui/button", ui::kMint);
    open->type = ui::Image::Type::Sliced;
    // "Open" is only a picture of a button; it lets the tap through to the card behind it.
    open->raycastTarget = false;
    ui::MakeText(open->object(), "Text", ui::At({0.5f, 0.5f}, {}, {150, 68}), "Open", 32,
                 Color::White());
    // House ads say they are ads, too.
    ui::Image* badge = ui::MakeImage(card, "AdBadge", ui::At({0, 1}, {4, -4}, {64, 40}),
                                     "Sprites/ui/button", ui::kSun);
    badge->type = ui::Image::Type::Sliced;
    badge->raycastTarget = false;
    ui::MakeText(badge->object(), "Text", ui::Stretch(), "Ad", 26, Color::White());
    // Must start hidden: OnUpdate touches the cards only when the index changes, and it starts at
    // -1, so a visible card would stay on screen before the first banner.
    card->SetActive(false);
    return card;
}
}  // namespace

std::shared_ptr<CrossPromotion> BuildAds(Scene& scene, SceneObject* canvas, CameraRig* rig,
                                         const AdsSettings& s) {
    Ads::LocalNetworks& net = Ads::StandIn();
    net.Reset();
    net.loadDelay = s.standInLoadDelay;
    net.failingIds = s.standInFailingIds;

    auto* a = scene.CreateObject("AdNetworkA")->AddComponent<AdNetworkAController>();
    a->PlayStoreID = s.networkAGameId;
    a->isTestAd = s.networkATestMode;
    a->BannerIdAndroid = s.networkABannerPlacement;
    auto* b = scene.CreateObject("AdNetworkB")->AddComponent<AdNetworkBController>();
    b->androidBanner = s.networkBBannerUnit;
    b->testDeviceId = s.networkBTestDevice;

    // Above every screen and overlay: the band is the banner's alone.
    SceneObject* bannerCanvas = ui::MakeCanvas(scene, "BannerCanvas");
    bannerCanvas->GetComponent<ui::Canvas>()->sortingOrder = 50;
    SceneObject* band = ui::MakePanel(bannerCanvas, "BannerBand", {}, "Sprites/ui/square",
                                      Color(1, 0.97f, 0.99f, 0.96f));
    // Anchored to both bottom corners with no extra width, so the band spans the canvas and rises
    // 120 units from its lower edge.
    ui::Rt(band)->Apply({{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, HouseBanner::kBandHeight}});
    band->SetActive(false);
    auto* banner = bannerCanvas->AddComponent<HouseBanner>();
    banner->mainCanvas = canvas ? canvas->GetComponent<ui::Canvas>() : nullptr;
    banner->rig = rig;
    banner->band = band;
    // Cards and names are added in pairs: the index of the shown card is used to look up its app's
    // name, so the two lists must keep the same order and length.
    for (const PromotedApp& app : s.promotedApps) {
        banner->creatives.emplace_back(BuildCreative(band, app));
        banner->names.push_back(app.name);
    }
    if (s.promotedApps.empty())
        LogLine("ads", "no promoted apps for the house banner; a loaded banner shows nothing");
    return std::make_shared<CrossPromotion>(s.promotedApps);
}

void DumpAds(Json& j) {
    const Ads::LocalNetworks& net = Ads::StandIn();
    j["bannerShown"] = net.BannerShown();
    j["bannerExpected"] = net.BannerExpected();
    j["bannerRequests"] = net.bannerRequests();
    j["bannerUnit"] = net.lastRequestUnit();
    j["networkAInitialized"] = net.initialized();
    Scene* scene = Scene::Current();
    // Without a scene the report ends here, with the network's values only; the lists of apps and
    // opened addresses are left out as well.
    if (!scene) return;
    if (auto* banner = scene->FindComponent<HouseBanner>(true))
        j["houseBanner"] = banner->shownCreative();
    if (SceneObject* c = scene->Find("Canvas"))
        if (auto* canvas = c->GetComponent<ui::Canvas>())
            j["canvasBottomInset"] = canvas->bottomInset;
    if (auto* cam = scene->FindComponent<CameraRig>(true)) j["slimeBottomInset"] = cam->bottomInset;
    // Where the slime is drawn ([x, y, w, h], pixels, origin top-left), to
    // check the banner against.
    Camera* camera = Camera::main();
    SceneObject* slime = scene->Find("VectorGrid");
    VectorGrid* grid = slime ? slime->GetComponent<VectorGrid>() : nullptr;
    // The test for vertices matters: with none, the reversed starting bounds below would be
    // reported as a rectangle.
    if (camera && grid && !grid->Vertices().empty()) {
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const Vec3& v : grid->Vertices()) {
            Vec3 p = camera->WorldToScreenPoint(slime->transform().TransformPoint(v));
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        float h = float(Screen::Height());
        // Screen points count y from the bottom, so the top edge is the height minus the largest
        // y: on a screen 800 high, a slime from 200 to 500 gives y 300 and height 300.
        j["slimeRect"] = {x0, h - y1, x1 - x0, y1 - y0};
    }
    // DDOL holds the general interface; promotions of another kind give nullptr here, and both
    // lists are then written empty.
    auto* promos =
        DDOL::instance ? dynamic_cast<CrossPromotion*>(DDOL::instance->promotions.get()) : nullptr;
    Json apps = Json::array(), opened = Json::array();
    if (promos) {
        for (const PromotedApp& a : promos->apps()) apps.push_back(a.name);
        for (const std::string& a : promos->opened()) opened.push_back(a);
    }
    j["promotedApps"] = apps;
    j["opened"] = opened;
}
