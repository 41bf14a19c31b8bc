// The ad networks' controllers over the local stand-in, the promoted apps'
// table and panels, the settings file, and the band the banner takes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/ad_networks.h"
#include "ads/ads_settings.h"
#include "ads/cross_promotion.h"
#include "ads/house_banner.h"
#include "platform/ads.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "screen_fixture.h"
#include "shell/ddol.h"
#include "shell/promotions.h"

namespace {
// Order matters here: ShowOnePromotion's result is used below as an index into this table, and the
// banner test expects creative 0 to open the first entry's address.
const std::vector<PromotedApp> kApps = {
    {"Cloud Dough Pals", "https://apps.example/cloud-dough-pals", "", {}},
    {"Candy Swirl Studio", "https://apps.example/candy-swirl-studio", "", {}}};

// rfind with position 0 can match only at the very start, so this is a prefix test. Lines starting
// "promotions:" or "ddol:" drop out, and a controller message with a new opening would be ignored
// until its prefix is added here.
bool IsAdLine(const std::string& l) {
    for (const char* start : {"Handle", "Ads are", "ERROR : ", "Video Ads"})
        if (l.rfind(start, 0) == 0) return true;
    return false;
}

class AdsTest : public screen_fixture::ScreenTest {
protected:
    // Tests also call this by hand to begin a second case. They then expect request counts and
    // logged ad lines from zero, so the base SetUp has to clear both before the failing id is put
    // in.
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Log::SetEcho(false);
        Ads::StandIn().failingIds = {"fail-me"};
    }
    // The scene goes first, so its objects are destroyed while the base fixture's state is still
    // standing.
    void TearDown() override {
        scene.reset();
        screen_fixture::ScreenTest::TearDown();
    }
    // Steps whole frames of 1/60 s. Adding 0.5 rounds to the nearest frame instead of cutting
    // down: 1.2 s gives 72.5, so 72 frames, even if the float product lands just under 72. Time
    // adds up over successive calls within a test.
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) scene->Frame(1.0f / 60);
    }
    // The ad lines logged so far, oldest first.
    static std::vector<std::string> AdLines() {
        std::vector<std::string> out;
        for (const std::string& l : Log::Lines())
            if (IsAdLine(l)) out.push_back(l);
        return out;
    }
    // The batch holds back the new component's first run until this function returns, so the
    // controller already sees the unit and device id set after AddComponent.
    AdNetworkBController* MakeB(const std::string& unit) {
        Scene::Batch batch(*scene);
        auto* b = scene->CreateObject("AdNetworkB")->AddComponent<AdNetworkBController>();
        b->androidBanner = unit;
        // NetworkBAsksWithTheGamesRequest expects this same string in the request's test devices;
        // change both together. It has 32 hexadecimal digits, the form the settings parser insists
        // on.
        b->testDeviceId = "5D800D449A3DAC6B33974C2D26FBEC71";
        return b;
    }
    // The batch matters even more here than in MakeB: this controller initialises its network at
    // creation, and without the batch it would do so before PlayStoreID is set.
    AdNetworkAController* MakeA(const std::string& gameId, const std::string& placement) {
        Scene::Batch batch(*scene);
        auto* a = scene->CreateObject("AdNetworkA")->AddComponent<AdNetworkAController>();
        a->PlayStoreID = gameId;
        a->BannerIdAndroid = placement;
        return a;
    }
    // Built with the fixture object, so it already exists when a derived SetUp fills it.
    // AdsTest::SetUp does not renew it; a test that calls SetUp again replaces the scene itself.
    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
};

TEST_F(AdsTest, NetworkBRequestsItsBannerOnceWithTheTrimmedIdAndLogsTheOutcome) {
    // One run of the controller: the id as configured, the id the network must receive, and the
    // single outcome line expected.
    struct Case {
        const char* setting;
        const char* unit;  // what the network is asked for
        bool loads;
        const char* line;
    };
    const Case cases[] = {
        {"house/bottom", "house/bottom", true, "HandleAdLoaded event received."},
        {" \thouse/bottom \n", "house/bottom", true, "HandleAdLoaded event received."},
        // Empty is still asked for; the network turns it down.
        {"", "", false,
         "HandleFailedToReceiveAd event received with message: invalid request: no ad unit id"},
        {"fail-me", "fail-me", false,
         "HandleFailedToReceiveAd event received with message: no fill for ad unit 'fail-me'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        // Every case needs its own zeroed counters and empty log, so the fixture's set-up is
        // repeated, the first time right after gtest's own call.
        SetUp();
        // The new scene is constructed before the old one is destroyed. The controller is made
        // only after both steps, so the instance check below sees the new one and not a leftover.
        scene = std::make_unique<Scene>();
        AdNetworkBController* b = MakeB(c.setting);
        EXPECT_EQ(AdNetworkBController::instance, b);
        EXPECT_EQ(Ads::StandIn().bannerRequests(), 0) << "requested when it first runs";
        // The clock reads 0.5 s here, 1.5 s after the next run and 4.5 s after the last: request
        // made, outcome reported, then a stretch in which a retry would show up in the count.
        Run(0.5f);
        EXPECT_EQ(Ads::StandIn().bannerRequests(), 1);
        EXPECT_EQ(Ads::StandIn().lastRequestUnit(), c.unit);
        ASSERT_TRUE(b->bannerView);
        EXPECT_TRUE(AdLines().empty()) << "nothing before the delay";
        Run(1.0f);
        // Comparing the whole list, not searching it, also rules out a second or stray ad line.
        EXPECT_EQ(AdLines(), std::vector<std::string>{c.line});
        EXPECT_EQ(Ads::StandIn().BannerShown(), c.loads) << "the network shows what loaded";
        Run(3.0f);
        EXPECT_EQ(Ads::StandIn().bannerRequests(), 1) << "no retry of a failed load";
    }
}

TEST_F(AdsTest, NetworkBAsksWithTheGamesRequest) {
    MakeB("house/bottom");
    // Six frames are enough for the request to go out; its outcome does not matter here.
    Run(0.1f);
    const Ads::AdRequest& r = Ads::StandIn().lastRequest();
    // The order counts in this comparison: the simulator entry comes first, then the id that MakeB
    // set.
    EXPECT_EQ(r.testDevices,
              (std::vector<std::string>{"SIMULATOR", "5D800D449A3DAC6B33974C2D26FBEC71"}));
    EXPECT_EQ(r.keywords, std::vector<std::string>{"game"});
    EXPECT_EQ(r.Extra("max_ad_content_rating"), "T");
    EXPECT_EQ(r.Extra("color_bg"), "9B30FF");
    EXPECT_FALSE(r.childDirected);
}

TEST_F(AdsTest, NetworkBShowAndHideWithAndWithoutABanner) {
    // No frame has run yet, so the controller has not made its own delayed request and the first
    // Hide and Show act on nothing.
    AdNetworkBController* b = MakeB("house/bottom");
    b->HideBanner();  // before any banner: nothing to hide, nothing requested
    EXPECT_FALSE(b->bannerView);
    EXPECT_EQ(Ads::StandIn().bannerRequests(), 0);
    b->ShowBanner();  // before any banner: one is made and loaded
    ASSERT_TRUE(b->bannerView);
    EXPECT_EQ(Ads::StandIn().bannerRequests(), 1);
    Run(1.5f);
    EXPECT_TRUE(Ads::StandIn().BannerShown());
    b->HideBanner();
    EXPECT_FALSE(Ads::StandIn().BannerShown());
    EXPECT_FALSE(Ads::StandIn().BannerExpected()) << "a hidden banner gives its band back";
    // Taken as a baseline after the load, so the last check counts only what the second ShowBanner
    // adds.
    const int requests = Ads::StandIn().bannerRequests();
    b->ShowBanner();
    EXPECT_TRUE(Ads::StandIn().BannerShown());
    EXPECT_EQ(Ads::StandIn().bannerRequests(), requests) << "the banner there is shown again";
}

TEST_F(AdsTest, NetworkARetriesEverySecondUntilItsPlacementIsReady) {
    // Has to be set before MakeA, because the controller initialises the network as soon as it is
    // created.
    Ads::StandIn().loadDelay = 2.5f;
    AdNetworkAController* a = MakeA("house-a", "bottom-banner");
    EXPECT_EQ(Ads::StandIn().gameId(), "house-a") << "initialised at creation";
    a->ShowBannerWhenReady();
    Run(2.0f);
    EXPECT_EQ(Ads::StandIn().readyQueries(), 3) << "asked at 0, 1 and 2 s";
    EXPECT_FALSE(Ads::StandIn().BannerShown());
    // The clock reaches 3.2 s. The query at 3 s is the first after the 2.5 s load delay, so it is
    // the fourth and the one that succeeds.
    Run(1.2f);
    EXPECT_TRUE(Ads::StandIn().BannerShown());
    EXPECT_EQ(AdLines(), (std::vector<std::string>{"Ads are ready.", "Video Ads started."}));
    Run(4.0f);
    EXPECT_EQ(Ads::StandIn().readyQueries(), 4) << "success ends the retries";
    a->HideBanner();
    EXPECT_FALSE(Ads::StandIn().BannerShown());
}

TEST_F(AdsTest, NetworkAErrorsAreLoggedAndTheRetriesGoOn) {
    // The queries fall at 0, 1, 2, 3, 4 and 5 s within the 5.5 s run, which makes six. Only one
    // error line is expected, so the repeated queries must not log it again.
    AdNetworkAController* a = MakeA("house-a", "fail-me");
    a->ShowBannerWhenReady();
    Run(5.5f);
    EXPECT_EQ(AdLines(), std::vector<std::string>{"ERROR : placement 'fail-me' has no ad to show"});
    EXPECT_EQ(Ads::StandIn().readyQueries(), 6) << "once a second, on and on";
    EXPECT_FALSE(Ads::StandIn().BannerShown());

    // Second half: the game id fails instead of the placement. The set-up and the scene are
    // renewed so that the count starts over, and 3.5 s then gives queries at 0, 1, 2 and 3 s.
    SetUp();
    scene = std::make_unique<Scene>();
    MakeA("fail-me", "bottom-banner")->ShowBannerWhenReady();
    Run(3.5f);
    EXPECT_EQ(AdLines(),
              std::vector<std::string>{"ERROR : initialisation failed: the game id 'fail-me' is "
                                       "not known to this network"});
    EXPECT_EQ(Ads::StandIn().readyQueries(), 4);
}

// Adds what the promotion functions work on: a canvas, a DDOL holding the app table, and two
// hidden panels standing for two different hosts.
class PromotionsTest : public AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        // Keeps DDOL from running until its Canvas and promotions are filled in below.
        Scene::Batch batch(*scene);
        canvas = ui::MakeCanvas(*scene, "Canvas");
        ddol = scene->CreateObject("DDOL")->AddComponent<DDOL>();
        ddol->Canvas = canvas;
        promos = std::make_shared<CrossPromotion>(kApps);
        // Records addresses instead of opening them and reports success. It copies the view into a
        // string because the view's storage may not last. It captures the fixture, which stays
        // valid since TearDown drops the scene, and DDOL with it, before the fixture goes.
        promos->opener = [this](std::string_view a) {
            opened.emplace_back(a);
            return true;
        };
        ddol->promotions = promos;
        menuPanel = ui::MakeNode(canvas, "CustomAds", ui::At({0.5f, 0.5f}, {}, {620, 320}));
        introPanel = ui::MakeNode(canvas, "CustomAdObj", ui::At({0.5f, 0.5f}, {}, {620, 320}));
        menuPanel->SetActive(false);
        introPanel->SetActive(false);
    }
    // Reads each child's own flag, not whether it is visible, so entries can be counted inside a
    // hidden panel. HidePromotion is expected to bring this to 0 as well as hide the panel.
    static int ActiveEntries(SceneObject* panel) {
        int n = 0;
        for (SceneObject* c : panel->children()) n += c->activeSelf();
        return n;
    }
    static ui::Button* ButtonIn(SceneObject* entry, const char* name) {
        SceneObject* o = entry->FindChild(name);
        return o ? o->GetComponent<ui::Button>() : nullptr;
    }
    // These pointers refer to objects in the scene and are good only until TearDown resets it.
    SceneObject* canvas = nullptr;
    SceneObject* menuPanel = nullptr;
    SceneObject* introPanel = nullptr;
    DDOL* ddol = nullptr;
    // The fixture's own share of the table, so resetting DDOL's pointer in a test does not destroy
    // it.
    std::shared_ptr<CrossPromotion> promos;
    std::vector<std::string> opened;
};

TEST_F(PromotionsTest, OnlyATableNameExactlyOpensAndOnlyItsAddress) {
    // Near misses: other case, a space at either end, empty, part of a name, and addresses in
    // place of a name. None may be matched loosely or opened directly.
    for (const char* name :
         {"cloud dough pals", "CLOUD DOUGH PALS", "Cloud Dough Pals ", " Cloud Dough Pals", "",
          "Candy Swirl", "https://apps.example/cloud-dough-pals", "javascript:alert(1)"})
        ddol->CustomAdsClick(name);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(Log::Contains("promotions: no promoted app is named 'cloud dough pals'"));
    ddol->CustomAdsClick("Candy Swirl Studio");
    ddol->CustomAdsClick("Cloud Dough Pals");
    // The addresses come in the order of the clicks, the reverse of the table's order.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://apps.example/candy-swirl-studio",
                                                "https://apps.example/cloud-dough-pals"}));
    // With no table at all the click must still be harmless: nothing new is opened and a different
    // message is logged.
    ddol->promotions.reset();
    ddol->CustomAdsClick("Cloud Dough Pals");
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_TRUE(Log::Contains("ddol: no promoted apps to open 'Cloud Dough Pals' from"));
}

TEST_F(PromotionsTest, EachPanelShowsOneFilledEntryAndItsCloseHidesOnlyThatPanel) {
    // Filling the same panel twice is deliberate; the count of 2 below would be 4 if the second
    // call added entries again.
    FillPromotionPanel(menuPanel, "slime menu");
    FillPromotionPanel(menuPanel, "slime menu");
    FillPromotionPanel(introPanel, "level intro");
    ASSERT_EQ(menuPanel->childCount(), 2) << "one entry per app, filled once";
    EXPECT_EQ(ActiveEntries(menuPanel), 0);
    for (SceneObject* panel : {menuPanel, introPanel}) {
        int k = ShowOnePromotion(panel, "host");
        // A panel with nothing to show gives -1, which would turn into a huge index in the size_t
        // cast below, so the test stops here first.
        ASSERT_GE(k, 0);
        EXPECT_TRUE(panel->activeSelf());
        EXPECT_EQ(ActiveEntries(panel), 1);
        // The same k picks the child and the table row, so entries must stand in the panel in
        // table order.
        SceneObject* entry = panel->GetChild(k);
        EXPECT_TRUE(entry->activeSelf());
        ui::Text* name = entry->FindChild("Name")->GetComponent<ui::Text>();
        EXPECT_EQ(name->text, kApps[size_t(k)].name);
    }
    // The shown entry's buttons: open its own app, close its own panel.
    SceneObject* entry = nullptr;
    // The active flag finds the shown entry, so the test does not depend on which app was picked.
    for (SceneObject* c : menuPanel->children())
        if (c->activeSelf()) entry = c;
    ASSERT_TRUE(entry);
    const std::string name = entry->FindChild("Name")->GetComponent<ui::Text>()->text;
    // Calls the handler directly, so no pointer position or layout is involved.
    ButtonIn(entry, CrossPromotion::kOpenButton)->onClick();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], promos->Find(name)->address);
    ButtonIn(entry, CrossPromotion::kCloseButton)->onClick();
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_TRUE(introPanel->activeSelf()) << "the other host's panel is left as it was";
    EXPECT_EQ(ActiveEntries(introPanel), 1);
    HidePromotion(introPanel);
    EXPECT_FALSE(introPanel->activeSelf());
    EXPECT_EQ(ActiveEntries(introPanel), 0);
}

TEST_F(PromotionsTest, APanelWithoutEntriesShowsNothing) {
    // An empty table and a missing one are different cases with different messages: here DDOL has
    // a table without rows, further down it has none.
    ddol->promotions = std::make_shared<CrossPromotion>(std::vector<PromotedApp>{});
    FillPromotionPanel(menuPanel, "slime menu");
    EXPECT_EQ(ShowOnePromotion(menuPanel, "slime menu"), -1);
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_TRUE(Log::Contains("promotions: the slime menu panel has no entries; nothing shown"));
    ddol->promotions.reset();
    FillPromotionPanel(introPanel, "level intro");
    EXPECT_TRUE(Log::Contains("promotions: no promoted apps behind DDOL; the level intro panel"));
}

TEST_F(PromotionsTest, ATapOnTheHouseBannerOpensItsAppAndIsReportedInOrder) {
    AdsSettings s;
    s.networkAGameId = "house-a";
    s.networkBBannerUnit = "house/bottom";
    s.promotedApps = kApps;
    {
        Scene::Batch batch(*scene);
        BuildAds(*scene, canvas, nullptr, s);  // the stand-in's settings come from s
    }
    // Long enough for the request and the load, so the banner is up and its band is reserved
    // before the tap.
    Run(1.5f);
    ASSERT_TRUE(Ads::StandIn().BannerShown());
    auto* banner = scene->FindComponent<HouseBanner>();
    ASSERT_EQ(banner->shownCreative(), 0);
    EXPECT_EQ(canvas->GetComponent<ui::Canvas>()->bottomInset, HouseBanner::kBandHeight);
    SceneObject* card = banner->creatives[0].get();
    card->GetComponent<ui::Button>()->onClick();
    EXPECT_EQ(opened, std::vector<std::string>{kApps[0].address});
    // No frame runs between the tap and this check, so opened, left and closed must all be
    // reported within the click itself, after the earlier load line.
    EXPECT_EQ(AdLines(),
              (std::vector<std::string>{
                  "HandleAdLoaded event received.", "HandleAdOpened event received",
                  "HandleAdLeftApplication event received", "HandleAdClosed event received"}));
    AdNetworkBController::instance->HideBanner();
    // The inset and the card follow the banner's state as frames run, so a few frames must pass
    // after hiding.
    Run(0.1f);
    EXPECT_EQ(canvas->GetComponent<ui::Canvas>()->bottomInset, 0) << "no banner, no band";
    EXPECT_FALSE(card->activeSelf());
}

TEST_F(AdsTest, TheCanvasEndsAboveItsBottomInset) {
    SceneObject* canvas = ui::MakeCanvas(*scene, "Canvas", {780, 1080});
    SceneObject* low = ui::MakeNode(canvas, "Low", ui::At({0.5f, 0}, {0, 10}, {100, 100}));
    SceneObject* high = ui::MakeNode(canvas, "High", ui::At({0.5f, 1}, {0, -10}, {100, 100}));
    auto* c = canvas->GetComponent<ui::Canvas>();
    // Screen pixels per canvas unit, from a 1080 pixel wide screen over the 780 unit reference
    // width. An inset of 120 units is about 166.2 pixels, which leaves about 1753.8 of the 1920
    // pixel height.
    const float s = 1080.0f / 780;
    // Both rectangles must be read before the inset changes, as they are the reference for the
    // checks. Screen y grows upwards, so the low node's y increases.
    const ui::Rect lowBefore = ui::Rt(low)->ScreenRect(), highBefore = ui::Rt(high)->ScreenRect();
    c->bottomInset = 120;
    EXPECT_NEAR(ui::Rt(low)->ScreenRect().y, lowBefore.y + 120 * s, 0.01f);
    EXPECT_NEAR(ui::Rt(high)->ScreenRect().y, highBefore.y, 0.01f) << "the top stays put";
    EXPECT_NEAR(ui::Rt(canvas)->ScreenRect().h, 1920 - 120 * s, 0.01f);
}

TEST(AdsSettingsTest, UnusableEntriesAreLeftOutAndSaySo) {
    // This test does not use the fixture, so it silences and empties the log itself.
    Log::SetEcho(false);
    Log::Clear();
    AdsSettings s = ParseAdsSettings(R"({
        "networkA": {"gameId": "a1", "testMode": true},
        "networkB": {"bannerUnit": "b1", "testDeviceId": "not-hex"},
        "standIn": {"loadDelay": 2, "failingIds": ["x"]},
        "promotedApps": [
            {"name": "Good", "address": "https://apps.example/good"},
            {"name": "Shell", "address": "https://apps.example/a b; rm -rf ~"},
            {"name": "Store", "address": "market://details?id=x"},
            {"address": "https://apps.example/nameless"},
            {"name": "Good", "address": "https://apps.example/again"}]})",
                                     "test.json");
    EXPECT_EQ(s.networkAGameId, "a1");
    EXPECT_TRUE(s.networkATestMode);
    EXPECT_EQ(s.networkABannerPlacement, "");
    EXPECT_EQ(s.networkBBannerUnit, "b1");
    EXPECT_EQ(s.networkBTestDevice, "");
    EXPECT_EQ(s.standInLoadDelay, 2.0f);
    EXPECT_EQ(s.standInFailingIds, std::vector<std::string>{"x"});
    // Only the first entry survives. Messages number the entries from 1 as they stand in the file,
    // dropped ones included, which is why the repeated name is reported as app 5. For a repeated
    // name the first one is kept.
    ASSERT_EQ(s.promotedApps.size(), 1u);
    EXPECT_EQ(s.promotedApps[0].address, "https://apps.example/good");
    for (const char* line :
         {"ads: test.json has no string \"networkA.bannerPlacement\"",
          "ads: the test device id in test.json ('not-hex') is not 32 hexadecimal digits",
          "ads: promoted app 2 in test.json ('Shell') has no http or https address; left out",
          "ads: promoted app 3 in test.json ('Store') has no http or https address; left out",
          "ads: promoted app 4 in test.json has no name; left out",
          "ads: promoted app 5 in test.json repeats the name 'Good'; left out"})
        EXPECT_TRUE(Log::Contains(line)) << line;

    // A missing file is not fatal: the result is a settings object without promoted apps, plus a
    // log line.
    AdsSettings none = ReadAdsSettings("/nonexistent/ads.json");
    EXPECT_TRUE(none.promotedApps.empty());
    EXPECT_TRUE(Log::Contains("ads: no settings file /nonexistent/ads.json"));
}
}  // namespace
