// What the scripted sessions do not reach: the lock marks of the level
// screen and the creator (fakes stand in for them), the reward popup shown
// again after coins moved, the purchase against a balance changed behind the
// screen's back, the sliding slime's wrap, the daily gift's calendar rule.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "collection/daily_gift.h"
#include "collection/reward_popup.h"
#include "collection/ui_collection.h"
#include "collection/widgets.h"
#include "data/global.h"
#include "platform/app.h"
#include "platform/calendar.h"
#include "platform/input.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/widgets.h"
#include "screen_fixture.h"
#include "shell/ddol.h"
#include "shell/game_screen.h"
#include "shell/premium.h"
#include "shell/ui_main.h"

namespace {

// A level screen or creator as the collection sees it: premium buttons with
// a "lock" child each.
class FakePremiumScreen : public PanelScreen {
public:
    PremiumButtons buttons;
    // Set to false, it makes the screen answer with a null button list, so the collection has to
    // cope with a shown screen that offers nothing to unlock.
    bool hasButtons = true;
    const PremiumButtons* premiumButtons() const override {
        return hasButtons ? &buttons : nullptr;
    }
};

// Builds one scene with a canvas, a UIMain, two fake screens registered for LEVEL and CREATE, and
// the real collection panel. The tests call the panel's click handlers directly instead of sending
// taps, then step frames by hand wherever a fade or a flight has to pass.
class CollectionTest : public screen_fixture::ScreenTest {
protected:
    void SetUp() override {
        screen_fixture::ScreenTest::SetUp();
        Log::SetEcho(false);
        // The canvas and main must exist before FakeScreen runs: it hangs each panel in the one
        // and registers it with the other.
        canvas = ui::MakeCanvas(scene, "Canvas");
        main = scene.CreateObject("UIMain")->AddComponent<UIMain>();
        level = FakeScreen("Level", UI_STATE::LEVEL);
        creator = FakeScreen("Creator", UI_STATE::CREATE);
        shop = BuildCollectionPanel(canvas, main)->GetComponent<UICollection>();
        Frames(1);
    }

    FakePremiumScreen* FakeScreen(const char* name, UI_STATE state) {
        SceneObject* panel = ui::MakePanel(canvas, name, ui::Stretch(), {});
        auto* s = panel->AddComponent<FakePremiumScreen>();
        // Five colours come first, then six decorations, so Premium3 is colour 3 and Premium7 is
        // decoration 2.
        for (int i = 0; i < 5 + 6; ++i) {
            SceneObject* b = ui::MakeNode(panel, "Premium" + std::to_string(i), ui::Stretch());
            ui::MakeNode(b, "lock", ui::Stretch());
            (i < 5 ? s->buttons.Premium_color : s->buttons.Premium_effect).emplace_back(b);
        }
        s->name = name;
        main->RegisterScreen(s, state);
        // Standing open, as if shown, for the collection to refresh.
        panel->SetActive(true);
        ui::SetAlpha(panel, 1);
        return s;
    }
    // Reads the lock's own flag, not whether it is visible, so it answers for a screen that is
    // hidden as well.
    static bool Locked(const Ref<SceneObject>& button) {
        return button->FindChild("lock")->activeSelf();
    }
    // Each frame is 1/60 s and begins the input first, as the scene expects fresh input state.
    // Frame counts in the tests are times: 6 frames are 0.1 s, 31 just over half a second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Input::BeginFrame();
            scene.Frame(1.0f / 60);
        }
    }
    // Showing is what makes a panel read the stored balance again, so tests that reopen one hide
    // it first; the frame lets it settle before anything is checked.
    void Open(SceneObject* o) {
        o->SetActive(true);
        Frames(1);
    }

    // The pointers below lead into this scene's objects and are good only as long as it lives.
    Scene scene;
    SceneObject* canvas = nullptr;
    UIMain* main = nullptr;
    FakePremiumScreen* level = nullptr;
    FakePremiumScreen* creator = nullptr;
    UICollection* shop = nullptr;
};

TEST_F(CollectionTest, APurchaseFreesTheItemOnTheShownScreensAndLeavesHiddenOnesAlone) {
    struct Case {
        // The last flag is about the level only; the creator keeps its buttons in each case.
        bool levelShown, creatorShown, levelHasButtons;
    } cases[] = {{true, false, true},
                 {false, true, true},
                 {true, true, true},
                 {false, false, true},
                 {true, true, false}};  // a shown screen with no premium buttons
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levelShown) + std::to_string(c.creatorShown) +
                     std::to_string(c.levelHasButtons));
        // Items bought in the case before would still be owned, and an owned item is not charged
        // again, so the final balance of 0 would not come out.
        Prefs::Store().DeleteAll();
        Log::Clear();
        level->object()->SetActive(c.levelShown);
        creator->object()->SetActive(c.creatorShown);
        level->hasButtons = c.levelHasButtons;
        for (FakePremiumScreen* s : {level, creator})
            for (auto* list : {&s->buttons.Premium_color, &s->buttons.Premium_effect})
                for (Ref<SceneObject>& b : *list) {
                    b->SetActive(false);  // the scene may keep a button hidden until owned
                    b->FindChild("lock")->SetActive(true);
                }
        // Exactly the price of one colour, 100, and one decoration, 250. The balance of 0 below
        // therefore proves that both were sold and at full price.
        Saved::SetCoins(350);
        Open(shop->object());
        shop->ColorUnlock(3);
        shop->ColorPopupYesClick();
        shop->EffectUnlock(1);
        shop->EffectPopupYesClick();
        ASSERT_EQ(Saved::Coins(), 0);

        for (auto [screen, shown] : {std::pair{level, c.levelShown}, {creator, c.creatorShown}}) {
            // A hidden screen must keep its locks even though the item is now owned.
            bool refreshed = shown && screen->hasButtons;
            const PremiumButtons& b = screen->buttons;
            for (int i = 0; i < 5; ++i) {
                // Only the colour just bought may change. Its button is also switched on, while
                // the other colour buttons stay hidden as they were set up.
                bool freed = refreshed && i == 3;
                EXPECT_EQ(Locked(b.Premium_color[size_t(i)]), !freed) << "colour " << i;
                EXPECT_EQ(b.Premium_color[size_t(i)]->activeSelf(), freed) << "colour " << i;
            }
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ(Locked(b.Premium_effect[size_t(i)]), !(refreshed && i == 1))
                    << "decoration " << i;
        }
        // Both purchases refresh every shown screen; colour 3 is owned from the first on.
        int refreshed = (c.levelShown && c.levelHasButtons) + c.creatorShown;
        // With both screens refreshed, colour 3 is reported by two screens in two refreshes, 4
        // times, and decoration 1 only in the second refresh, 2 times. With the level lacking
        // buttons it is 2 and 1.
        EXPECT_EQ(Log::Count("Has :: 3"), 2 * refreshed);
        EXPECT_EQ(Log::Count("Has :: 1"), refreshed);
        // Hidden again so that the next case's Open is a real showing and reads the new balance.
        shop->object()->SetActive(false);
    }
}

TEST_F(CollectionTest, APurchaseComparesWithTheStoredBalanceAndChargesAnItemOnce) {
    Saved::SetCoins(0);
    Open(shop->object());
    ASSERT_EQ(shop->coin, 0);
    Saved::SetCoins(130);  // coins came in after the screen opened
    // The cast holds only while the fixture's store is a MemorySettings; it gives access to the
    // flush count and the last text written.
    auto& store = static_cast<MemorySettings&>(Prefs::Store());
    // Taken after the balance is set, so that the difference counts the purchase's writes alone.
    const int flushes = store.flushCount;
    shop->ColorUnlock(0);
    shop->ColorPopupYesClick();
    EXPECT_EQ(store.flushCount, flushes + 1) << "the item and its price in one write";
    Json written = Json::parse(store.lastWritten);
    // The screen still remembers 0, which would refuse the sale. Judged by the stored 130, it goes
    // through and leaves 130 - 100 = 30.
    EXPECT_EQ(written["color0"], 1);
    EXPECT_EQ(written["coin"], 30);
    EXPECT_TRUE(Saved::HasColor(0));
    EXPECT_EQ(Saved::Coins(), 30) << "the coins counted in meanwhile are kept";
    EXPECT_EQ(shop->coin, 30);
    EXPECT_EQ(shop->CoinText->text, "30");

    Saved::SetCoins(500);
    // The confirmation still has colour 0 as its subject. Ownership is checked at the purchase
    // itself, so a late second Yes neither takes coins nor writes to the store.
    shop->ColorPopupYesClick();  // the same item again, whatever the button says
    EXPECT_EQ(Saved::Coins(), 500);
    EXPECT_EQ(store.flushCount, flushes + 1);
    Frames(19);  // the confirmation fades out
    EXPECT_FALSE(shop->ColorunlockPopup->activeSelf());
    EXPECT_FALSE(shop->NotEnoughCoinpopup->activeSelf());
}

TEST_F(CollectionTest, ANumberWithNoItemIsNeitherOfferedNorSold) {
    Saved::SetCoins(1000);
    Open(shop->object());
    // Colours run from 0 to 4 and decorations from 0 to 5. The values are the nearest ones outside
    // each range and an extreme of int.
    for (int n : {-1, 5, INT_MAX}) shop->ColorUnlock(n);
    for (int n : {-1, 6, INT_MIN}) shop->EffectUnlock(n);
    EXPECT_FALSE(shop->ColorunlockPopup->activeSelf());
    EXPECT_FALSE(shop->EffectunlockPopup->activeSelf());
    EXPECT_TRUE(Log::Contains("collection: no premium colour 5 to offer"));
    // Sets the number behind the offer's back, so the purchase has to refuse it on its own. With
    // 1000 coins the price cannot be the reason for the refusal.
    shop->effectIndex = 6;
    shop->EffectPopupYesClick();
    EXPECT_EQ(Saved::Coins(), 1000);
    EXPECT_FALSE(Prefs::HasKey("effect6"));
}

TEST_F(CollectionTest, TheDecorationConfirmationShowsThePictureOfTheDecorationOffered) {
    Open(shop->object());
    auto* picture = shop->effectImg->GetComponent<ui::Image>();
    // Out of order on purpose: a picture left over from the offer before, or one that merely
    // advances, would not match.
    for (int i : {0, 4, 2}) {
        SCOPED_TRACE(i);
        shop->EffectUnlock(i);
        // The catalogue counts the basic decorations first, so the shop's decoration i has picture
        // kBasicEffectCount + i, while the shop's own names are indexed by i alone.
        EXPECT_EQ(picture->spriteName(),
                  "Textures/" + Catalogue::EffectPictureName(Catalogue::kBasicEffectCount + i));
        EXPECT_EQ(shop->m_effectName->text, Catalogue::kShopEffectNames[size_t(i)]);
        shop->EffectPopupNoClick();
    }
}

TEST_F(CollectionTest, TheNotEnoughPopupSaysHowManyCoinsAreMissingWithoutOverflowing) {
    // A decoration costs 250. At INT_MIN the gap is 250 + 2147483648 = 2147483898, more than an
    // int can hold, so the subtraction has to be done in a wider type. At 249 the gap is 1 and the
    // noun turns singular.
    struct Case {
        int balance;
        const char* starts;
    } cases[] = {{249, "You need 1 more coin."},
                 {0, "You need 250 more coins."},
                 {INT_MIN, "You need 2147483898 more coins."}};
    for (const Case& c : cases) {
        Saved::SetCoins(c.balance);
        Open(shop->object());
        shop->EffectUnlock(2);
        shop->EffectPopupYesClick();
        EXPECT_TRUE(shop->NotEnoughCoinpopup->activeSelf());
        // A search from the back limited to position 0 finds the text only at the very start, so
        // this asks whether the message begins with it; whatever follows is left free.
        EXPECT_EQ(shop->m_notEnoughText->text.rfind(c.starts, 0), 0u)
            << shop->m_notEnoughText->text;
        EXPECT_EQ(Saved::Coins(), c.balance);
        EXPECT_TRUE(shop->EffectunlockPopup->activeSelf()) << "the offer stays open";
        shop->NotEnoughCoinClose();
        // Both popups are closed before the panel is hidden, so the next case starts from a plain
        // collection.
        shop->EffectPopupNoClick();
        shop->object()->SetActive(false);
    }
}

TEST_F(CollectionTest, OkOnNotEnoughCoinsClosesTheOfferItAnswered) {
    struct Case {
        const char* kind;
        // The lambdas capture nothing, so they convert to plain function pointers and get the
        // collection as an argument.
        void (*offerAndSayYes)(UICollection&);
    } cases[] = {{"colour",
                  [](UICollection& s) {
                      s.ColorUnlock(1);
                      s.ColorPopupYesClick();
                  }},
                 {"decoration", [](UICollection& s) {
                      s.EffectUnlock(1);
                      s.EffectPopupYesClick();
                  }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Below both prices, 100 and 250, so the same balance is refused for either kind.
        Saved::SetCoins(10);
        Open(shop->object());
        c.offerAndSayYes(*shop);
        ASSERT_TRUE(shop->NotEnoughCoinpopup->activeSelf());
        // Only the refusal is answered here; the offer beneath it gets no click of its own and
        // must still go away with it.
        shop->NotEnoughCoinClose();
        Frames(19);  // the popups fade out
        EXPECT_FALSE(shop->NotEnoughCoinpopup->activeSelf());
        EXPECT_FALSE(shop->ColorunlockPopup->activeSelf());
        EXPECT_FALSE(shop->EffectunlockPopup->activeSelf());
        EXPECT_TRUE(shop->object()->activeSelf()) << "the collection stays";
        shop->object()->SetActive(false);
    }
}

TEST_F(CollectionTest, AnUnlockPopupOpensTheCollectionOnItsColourTabAndClosesBehindIt) {
    auto* root = scene.CreateObject("DDOL")->AddComponent<DDOL>();
    // The popup is built from the level alone, so the collection that its Unlock opens is handed
    // over here.
    root->CollectionScreen = shop->object();
    UnlockColorPopup* popup = BuildUnlockColorPopup(level->object());
    ASSERT_EQ(popup->Premium_color.size(), 5u);
    EXPECT_EQ(popup->Premium_color[2], "Aqua");
    const Color aqua = *Catalogue::PaletteColor(12);
    // The popup shows the colour and the name it is given, so the two must be passed as a pair.
    popup->Offer(aqua, popup->Premium_color[2]);
    EXPECT_TRUE(popup->object()->activeSelf());
    EXPECT_EQ(popup->SlimeColorImg->GetComponent<ui::Image>()->color, aqua);
    EXPECT_EQ(popup->ColorName->text, "Aqua");

    shop->EffectBtnClick();  // left on the decorations last time
    popup->UnlockClick();
    // 31 frames are 0.517 s, one frame past the half second, so the fade in has reached its full
    // alpha.
    Frames(31);  // 0.5 s: the collection is in, on its colour tab
    EXPECT_TRUE(shop->object()->activeSelf());
    EXPECT_FLOAT_EQ(ui::GetAlpha(shop->object()), 1);
    EXPECT_TRUE(shop->Color_Scroll->activeSelf());
    EXPECT_FALSE(shop->Effect_Scroll->activeSelf());
    EXPECT_TRUE(popup->object()->activeSelf()) << "the popup waits under the fade";
    // 43 frames since the click, 0.717 s. The popup may go only after the collection covers it, or
    // the level would show through in between.
    Frames(12);  // 0.7 s
    EXPECT_FALSE(popup->object()->activeSelf());
    EXPECT_TRUE(level->object()->activeSelf()) << "the screen that opened it stays beneath";

    // No frame runs after this call: the panel is hidden and its alpha back at 0 at once.
    shop->BackClick();
    EXPECT_FALSE(shop->object()->activeSelf());
    EXPECT_FLOAT_EQ(ui::GetAlpha(shop->object()), 0);
}

// ---- the reward popup ----

class RewardTest : public CollectionTest {
protected:
    void SetUp() override {
        CollectionTest::SetUp();
        // Built after the collection, on the same canvas and main, so the tests can spend in one
        // and claim in the other.
        reward = BuildRewardPopup(canvas, main)->GetComponent<RewardPopup>();
        Frames(1);
    }
    // Shows the popup, claims and plays the claim out.
    void ClaimAll() {
        reward->ClaimReward();
        // The popup must be open before the call. 1.3 s are 78 frames, and 2 more make 80, about
        // 1.33 s: the tenth coin comes at 1.0 s and the popup then has time to close itself.
        Frames(int(std::ceil(1.3f * 60)) + 2);
    }
    RewardPopup* reward = nullptr;
};

TEST_F(RewardTest, ShowingReadsTheBalanceAnewAndAClaimAddsTwentyToIt) {
    Saved::SetCoins(50);
    Open(reward->object());
    EXPECT_EQ(reward->c, 50);
    EXPECT_EQ(reward->CoinText->text, "50");
    int reasons = 0;
    reward->onClaim = [&] { ++reasons; };
    reward->ClaimReward();
    // 33 frames are 0.55 s: coins came at 0.1, 0.2, 0.3, 0.4 and 0.5 s, and the sixth is not due
    // until 0.6 s. The 3 extra frames keep the check away from either edge.
    Frames(6 * 5 + 3);  // half the coins have flown, one every 0.1 s after 0.1 s
    EXPECT_TRUE(reward->claiming());
    EXPECT_EQ(reward->genCoins.size(), 5u);
    EXPECT_FALSE(reward->ClaimBtn->GetComponent<ui::Button>()->interactable);
    // Were it accepted, another twenty would be granted and the balance below would be 90, not 70.
    reward->ClaimReward();  // a second claim meanwhile is ignored
    Frames(80);
    EXPECT_EQ(Saved::Coins(), 70);
    EXPECT_FALSE(reward->object()->activeSelf());
    EXPECT_EQ(reasons, 1);
    // A Ref reads false once its object is gone, so entries still in the list are fine as long as
    // none names a living coin.
    for (const Ref<SceneObject>& c : reward->genCoins) EXPECT_FALSE(c) << "no coin stays behind";

    Saved::SetCoins(7);  // spent in the collection since
    Open(reward->object());
    EXPECT_EQ(reward->c, 7);
    EXPECT_EQ(reward->CoinText->text, "7");
    EXPECT_TRUE(reward->ClaimBtn->GetComponent<ui::Button>()->interactable);
    // onClaim is not set again before this claim, so a count that grew to 2 would mean the
    // callback had been kept.
    ClaimAll();
    EXPECT_EQ(Saved::Coins(), 27) << "counted from the new balance, not from 70";
    EXPECT_EQ(reasons, 1) << "a reason is used once";
}

TEST_F(RewardTest, AClaimStopsAtTheLargestInt) {
    // Only 3 of the 20 coins fit. Plain addition would overflow, so the sum has to be held at
    // INT_MAX, in the popup's own count as well as in the store.
    Saved::SetCoins(INT_MAX - 3);
    Open(reward->object());
    ClaimAll();
    EXPECT_EQ(Saved::Coins(), INT_MAX);
    EXPECT_EQ(reward->c, INT_MAX);
}

// The claim grants the coins whole, in the same write as the opener's record;
// the flight only counts them into every label.
TEST_F(RewardTest, AClaimStoresItsCoinsInOneWriteAndTheLabelsCatchUpWithThem) {
    auto& store = static_cast<MemorySettings&>(Prefs::Store());
    ui::Text* pill = ui::MakeText(canvas, "CoinText", ui::Stretch(), "?");
    pill->object()->AddComponent<counter>();
    Saved::SetCoins(30);
    Open(reward->object());
    // Runs inside the claim, before its write, which is how the day and the coins end up in the
    // same flush. Stored separately, a quit between the two could keep one without the other.
    reward->onClaim = [] { Saved::SetGiftDay(77); };
    const int flushes = store.flushCount;
    reward->ClaimReward();
    EXPECT_EQ(store.flushCount, flushes + 1) << "before a coin flies";
    Json written = Json::parse(store.lastWritten);
    EXPECT_EQ(written["coin"], 50);
    EXPECT_EQ(written["giftDay"], 77);
    // 0.05 s in, the store already holds 50 but no coin has flown, so the label must hold back the
    // twenty and show 30.
    Frames(3);
    EXPECT_EQ(pill->text, "30");
    for (int k = 1; k <= RewardPopup::kFlyingCoins; ++k) {
        SCOPED_TRACE(k);
        // The check for coin k comes at frame 3 + 6k. For k = 3 that is frame 21, 0.35 s, between
        // the third coin and the fourth, and both labels read 36.
        Frames(6);  // halfway between two coins
        EXPECT_EQ(reward->CoinText->text, std::to_string(30 + 2 * k));
        EXPECT_EQ(pill->text, reward->CoinText->text);
    }
    Frames(30);
    EXPECT_FALSE(reward->object()->activeSelf());
    EXPECT_EQ(pill->text, "50");
    EXPECT_EQ(store.flushCount, flushes + 1) << "the flight writes nothing";
    EXPECT_EQ(Saved::Coins(), 50);

    // A balance that moved during the flight: the last coin shows it.
    Open(reward->object());
    reward->ClaimReward();
    Frames(20);
    // The claim took the balance from 50 to 70 and three coins have landed. Counting on in steps
    // of 2 would end at 70, so the last coin has to read the store instead.
    Saved::SetCoins(1000);
    Frames(80);
    EXPECT_EQ(reward->c, 1000);
    EXPECT_EQ(reward->CoinText->text, "1000");
    EXPECT_EQ(pill->text, "1000");
}

TEST_F(RewardTest, HiddenMidClaimItLeavesNoCoinAndCanBeClaimedAgain) {
    ui::Text* pill = ui::MakeText(canvas, "CoinText", ui::Stretch(), "?");
    pill->object()->AddComponent<counter>();
    Saved::SetCoins(0);
    Open(reward->object());
    reward->ClaimReward();
    // 0.33 s: three of the ten coins have landed, so the hiding interrupts a claim that is well
    // under way.
    Frames(20);
    reward->object()->SetActive(false);
    // The counter redraws once per frame, so it needs this one to show the full balance.
    Frames(1);
    for (const Ref<SceneObject>& c : reward->genCoins) EXPECT_FALSE(c);
    EXPECT_FALSE(reward->claiming());
    EXPECT_EQ(Saved::Coins(), 20) << "granted whole at the claim";
    EXPECT_EQ(pill->text, "20") << "the labels catch up at once";
    EXPECT_EQ(reward->CoinText->text, "20");
    // Opening again must find no claim in progress and a working button. The second twenty on top
    // of the first gives 40.
    Open(reward->object());
    ClaimAll();
    EXPECT_EQ(Saved::Coins(), 40);
}

// ---- the daily gift ----

TEST_F(RewardTest, TheGiftWaitsOncePerCalendarDay) {
    // The pin holds for the whole process, not for this test alone, which is why it is lifted at
    // the end.
    Calendar::Pin(Calendar::Date{2030, 1, 10});
    const int today = DailyGift::Today();
    EXPECT_EQ(today, Calendar::DayNumber({2030, 1, 10}));
    // The gift is due when the stored day lies before today or more than one day after it. With
    // today at 21924, a stored 21923 or 21926 gives a gift, while 21924 and 21925 do not.
    struct Case {
        const char* what;
        int offset;  // the stored day minus today; INT_MIN: no key
        bool due;
    } cases[] = {{"never claimed", INT_MIN, true},
                 {"claimed today", 0, false},
                 {"claimed yesterday", -1, true},
                 {"claimed a year ago", -365, true},
                 {"claimed on a day still to come (a clock set back)", 1, false},
                 {"a day further ahead than a clock set back leaves", 2, true},
                 {"the largest int", INT_MAX - today, true}};
    for (const Case& c : cases) {
        Prefs::Store().DeleteAll();
        // The largest offset is INT_MAX - today, so this sum lands on INT_MAX exactly and does not
        // overflow.
        if (c.offset != INT_MIN) Saved::SetGiftDay(today + c.offset);
        EXPECT_EQ(DailyGift::Due(today), c.due) << c.what;
    }
    Prefs::SetString("giftDay", "soon");
    EXPECT_TRUE(DailyGift::Due(today)) << "a stored day that is not a number counts as none";

    // The button: a claim takes the day, and the gift is gone until tomorrow.
    Prefs::Store().DeleteAll();
    SceneObject* home = ui::MakePanel(canvas, "Home", ui::Stretch(), {});
    DailyGift* gift = BuildDailyGift(home, reward);
    // The button is not there from the first frame; 70 frames, about 1.17 s, let it appear.
    Frames(70);
    ASSERT_TRUE(gift->m_giftButton->activeSelf());
    gift->OpenGift();
    Frames(31);
    ASSERT_TRUE(reward->object()->activeSelf());
    ClaimAll();
    // The test sets no onClaim here: the gift supplies the one that records the day.
    EXPECT_EQ(Saved::GiftDay(), today);
    EXPECT_EQ(Saved::Coins(), 20);
    EXPECT_FALSE(gift->m_giftButton->activeSelf());
    // The day is stored by now, so the gift is no longer due, and the press must not bring the
    // popup back even though the button's handler runs.
    gift->OpenGift();  // pressed again somehow
    Frames(31);
    EXPECT_FALSE(reward->object()->activeSelf());

    Calendar::Pin(Calendar::Date{2030, 1, 11});  // midnight passes on the home screen
    // 31 seconds of frames without reopening the home screen: the gift has to look at the date
    // again by itself while it is shown.
    Frames(31 * 60);
    EXPECT_TRUE(gift->m_giftButton->activeSelf());
    Calendar::Pin(std::nullopt);
}

TEST_F(RewardTest, AClaimStoresItsOwnDayAndReplacesADayFarAhead) {
    SceneObject* home = ui::MakePanel(canvas, "Home", ui::Stretch(), {});
    DailyGift* gift = BuildDailyGift(home, reward);
    const int day = Calendar::DayNumber({2030, 1, 10});
    struct Case {
        const char* what;
        std::optional<int> stored;
        // In the first case the gift is opened on day 21924 and claimed on 21925. Storing the
        // opening day would make it due a second time on the 21925 it was claimed.
        Calendar::Date opened, claimed;
        // Expected only where the stored day is too far ahead to be believed; two days is the
        // nearest such day. An ordinary past day is replaced without a word.
        bool logged;
    } cases[] = {
        {"opened before midnight, claimed after", day - 1, {2030, 1, 10}, {2030, 1, 11}, false},
        {"a day far ahead", INT_MAX, {2030, 1, 10}, {2030, 1, 10}, true},
        {"two days ahead", day + 2, {2030, 1, 10}, {2030, 1, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prefs::Store().DeleteAll();
        // Without this, a line logged for an earlier case could satisfy or spoil this case's
        // check.
        Log::Clear();
        if (c.stored) Saved::SetGiftDay(*c.stored);
        Calendar::Pin(c.opened);
        // The claim before has taken the button away. Hiding and showing the home screen makes the
        // gift judge the new stored day afresh.
        home->SetActive(false);
        Open(home);
        Frames(70);
        ASSERT_TRUE(gift->m_giftButton->activeSelf());
        gift->OpenGift();
        Frames(31);
        // The date changes while the popup is already open, so the claim has to ask for the day
        // itself and not reuse the one from the opening.
        Calendar::Pin(c.claimed);
        ClaimAll();
        const int claimedOn = Calendar::DayNumber(c.claimed);
        EXPECT_EQ(Saved::GiftDay(), claimedOn);
        EXPECT_EQ(Saved::Coins(), 20);
        EXPECT_FALSE(DailyGift::Due(claimedOn));
        EXPECT_FALSE(gift->m_giftButton->activeSelf());
        EXPECT_EQ(Log::Contains("collection: the stored gift day " + std::to_string(*c.stored)),
                  c.logged);
    }
    Calendar::Pin(std::nullopt);
}

TEST(CalendarTest, DatesParseOnlyWhenTheyNameARealDay) {
    // The rows cover two kinds of failure. Some have the right form but name no day: 1900 is no
    // leap year, being divisible by 100 but not by 400, while 2000 is one. Others break the form
    // of four, two and two digits joined by dashes, such as +030, which a lenient number reader
    // would take for 30.
    struct Case {
        const char* text;
        bool ok;
        Calendar::Date date;
    } cases[] = {{"2030-01-10", true, {2030, 1, 10}},
                 {"2024-02-29", true, {2024, 2, 29}},
                 {"2000-02-29", true, {2000, 2, 29}},
                 {"1900-02-29", false, {}},
                 {"2023-02-29", false, {}},
                 {"2030-13-01", false, {}},
                 {"2030-04-31", false, {}},
                 {"2030-00-10", false, {}},
                 {"0000-01-01", false, {}},
                 {"2030-1-10", false, {}},
                 {"2030/01/10", false, {}},
                 {"2030-01-10x", false, {}},
                 {"", false, {}},
                 {"+030-01-10", false, {}}};
    for (const Case& c : cases) {
        Calendar::Date d;
        EXPECT_EQ(Calendar::Parse(c.text, d), c.ok) << c.text;
        // The date is compared only after a success; the empty one in the failing rows is a
        // filler.
        if (c.ok) {
            EXPECT_EQ(d, c.date) << c.text;
        }
    }
}

TEST(CalendarTest, DayNumbersCountDaysAcrossMonthsYearsAndLeapDays) {
    using Calendar::DayNumber;
    // Day 0 is the first of January 1970, and days before it are negative, not an error.
    EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(DayNumber({1969, 12, 31}), -1);
    // 30 years of 365 days are 10950, the 7 leap days from 1972 to 1996 make 10957, and January
    // and the leap February of 2000 add 31 + 29.
    EXPECT_EQ(DayNumber({2000, 3, 1}), 11017);
    // The 29th lies between the two dates in 2024, hence 2 here and 1 for the same dates in 2023.
    EXPECT_EQ(DayNumber({2024, 3, 1}) - DayNumber({2024, 2, 28}), 2);
    EXPECT_EQ(DayNumber({2023, 3, 1}) - DayNumber({2023, 2, 28}), 1);
    EXPECT_EQ(DayNumber({2031, 1, 1}) - DayNumber({2030, 12, 31}), 1);
    // The day that the gift tests pin as today.
    EXPECT_EQ(DayNumber({2030, 1, 10}), 21924);
}

TEST(CalendarTest, TheRunnerPinsTheDateItIsGiven) {
    const char* good[] = {"slime", "--date", "2031-07-04"};
    AppOptions opt;
    std::string err;
    // The count of 3 includes the program's name.
    ASSERT_TRUE(ParseAppOptions(3, const_cast<char**>(good), opt, err)) << err;
    ASSERT_TRUE(opt.date);
    EXPECT_EQ(*opt.date, (Calendar::Date{2031, 7, 4}));
    // Well formed, but February has no 30th: the option must fail with the offending text in the
    // message instead of rolling over into March.
    const char* bad[] = {"slime", "--date", "2031-02-30"};
    AppOptions other;
    EXPECT_FALSE(ParseAppOptions(3, const_cast<char**>(bad), other, err));
    EXPECT_NE(err.find("bad --date: 2031-02-30"), std::string::npos);

    Calendar::Pin(*opt.date);
    EXPECT_EQ(Calendar::Today(), (Calendar::Date{2031, 7, 4}));
    Calendar::Pin(std::nullopt);
    EXPECT_NE(Calendar::Today(), (Calendar::Date{2031, 7, 4})) << "the machine's clock again";
}

// ---- the widgets ----

TEST(TopSlimeTest, ThePositionWrapsIntoTheSpanForAnySpeed) {
    // The result is the remainder of t * speed that is never negative: 1 s at -1 within 7 is -1,
    // which becomes 6, and 50 s at 1.5 within 20 is 75, which becomes 15. A plain fmod keeps the
    // minus sign. An exact multiple such as -7 within 7 gives 0, not 7.
    struct Case {
        float t, speed, span, expected;
    } cases[] = {
        {5, 0, 7, 0},       {0, 3, 7, 0},       {1, 3, 7, 3},    {3, 3, 7, 2},
        {7, 1, 7, 0},       {1, -1, 7, 6},      {10, -1, 7, 4},  {1, -7, 7, 0},
        {2, -0.5f, 20, 19}, {50, 1.5f, 20, 15}, {-3, 2, 20, 14},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TopSlime::Wrapped(c.t, c.speed, c.span), c.expected, 1e-4f)
            << c.t << " s at " << c.speed << " within " << c.span;
    // The upper bound is strict because the span itself is the same place as 0. The slow -0.01 is
    // the delicate one, as its small negative distances end up just below the span.
    for (float speed : {-3.7f, -0.01f, 0.0f, 0.9f, 11.0f})
        for (float t = 0; t < 60; t += 0.37f)
            for (float span : {TopSlime::kHorizontalSpan, TopSlime::kVerticalSpan}) {
                float r = TopSlime::Wrapped(t, speed, span);
                ASSERT_GE(r, 0.0f) << t << " " << speed;
                ASSERT_LT(r, span) << t << " " << speed;
            }
}

TEST(TopSlimeTest, ItMovesAlongItsOwnAxisOnly) {
    // The position is worked out from the time elapsed, not added up from where the object stands,
    // so the clock has to start at 0 for the values below.
    Time::Reset();
    Scene scene;
    auto* across = scene.CreateObject("Across")->AddComponent<TopSlime>();
    across->horizontal = true;
    across->speed = -2;
    across->transform().localPosition = {1, 2, 3};
    // Its horizontal flag is left at the default, which moves it along y.
    auto* up = scene.CreateObject("Up")->AddComponent<TopSlime>();
    up->speed = 9;
    up->transform().localPosition = {1, 2, 3};
    for (int i = 0; i < 60; ++i) scene.Frame(1.0f / 60);  // one second
    // After one second at -2 the distance wraps within a span of 7 to 5. The starting x of 1 is
    // replaced, not added to; otherwise this would be 6.
    EXPECT_NEAR(across->transform().localPosition.x, 5, 1e-3f);
    EXPECT_EQ(across->transform().localPosition.y, 2);
    EXPECT_EQ(across->transform().localPosition.z, 3);
    EXPECT_EQ(up->transform().localPosition.x, 1);
    // Likewise 9 and not 2 + 9. The axis that moves is compared with a tolerance, the others
    // exactly, since nothing may write to them.
    EXPECT_NEAR(up->transform().localPosition.y, 9, 1e-3f);
    EXPECT_EQ(up->transform().localPosition.z, 3);
}

TEST(WidgetTest, ACounterShowsTheStoredBalanceOnTheNextFrame) {
    Time::Reset();
    // These tests have no fixture, so this one brings its own store and takes it out again at the
    // end, leaving no balance behind for others.
    Prefs::Use(std::make_unique<MemorySettings>());
    Scene scene;
    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");
    ui::Text* label = ui::MakeText(canvas, "CoinText", ui::Stretch(), "?");
    label->object()->AddComponent<counter>();
    Saved::SetCoins(120);
    scene.Frame(1.0f / 60);
    EXPECT_EQ(label->text, "120");
    // The counter is not told about the change; it reads 120 - 100 = 20 from the store on its next
    // frame.
    Saved::AddCoins(-100);  // a purchase
    scene.Frame(1.0f / 60);
    EXPECT_EQ(label->text, "20");
    Prefs::Use(nullptr);
}

TEST(WidgetTest, BonusCoinsTurnTheirOwnMaterialRedOnce) {
    Scene scene;
    SceneObject* coin = scene.CreateObject("coin");
    auto* renderer = coin->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>();
    shared->SetColor("_Color", {1, 0.8f, 0.2f, 1});
    // Materials can be shared by several renderers, so tinting this one in place would colour the
    // others too. The test keeps its own pointer to look at the original afterwards.
    renderer->SetMaterial(shared);
    coin->AddComponent<BonusCoins>();
    scene.Frame(1.0f / 60);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(shared->GetColor("_Color"), (Color{1, 0.8f, 0.2f, 1})) << "its own copy only";
    // Blue stands for a colour set later by someone else. If the red were applied in every frame,
    // the next one would overwrite it.
    renderer->material()->SetColor("_Color", {0, 0, 1, 1});
    scene.Frame(1.0f / 60);
    EXPECT_EQ(renderer->material()->GetColor("_Color"), (Color{0, 0, 1, 1})) << "once";
}

}  // namespace
