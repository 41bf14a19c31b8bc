// The collection, the reward popup and the daily gift played through the
// real binary: taps only, with the game's calendar pinned by --date, read
// back through the dumps.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "session_fixture.h"

namespace {

class CollectionSession : public Session {
protected:
    // The settings the next run starts from.
    void Settings(const Json& values) { std::ofstream(dir / "settings.json") << values.dump(); }

    // Session::Play with the game's today pinned to `date` (YYYY-MM-DD).
    int PlayOn(const std::string& date, const std::string& script,
               const std::string& screen = "1080x1920") {
        std::string text = script;
        for (size_t at; (at = text.find("@/")) != std::string::npos;)
            text.replace(at, 2, dir.string() + "/");
        std::ofstream(dir / "script.txt") << text;
        std::string cmd = "XDG_STATE_HOME=" + dir.string() + " " + std::string(SLIME_BINARY) +
                          " --headless --verbose --seed 7 --screen " + screen + " --date " + date +
                          " --settings " + (dir / "settings.json").string() + " --script " +
                          (dir / "script.txt").string() + " >> " + (dir / "log.txt").string() +
                          " 2>&1";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static bool Shown(const Json& dump, const std::string& pathEnd) {
        return Object(dump, pathEnd) != nullptr;
    }
    static bool Interactable(const Json& dump, const std::string& pathEnd) {
        const Json* o = Object(dump, pathEnd);
        // False covers both a disabled object and one absent from the dump; Shown tells the two
        // apart.
        return o && o->value("interactable", false);
    }
};

// The home screen's buttons have popped in by then, the daily gift too.
constexpr const char* kOpenCollection = "wait 1.6\ntap CollectionBtn\nwait 0.7\n";
constexpr const char* kToday = "2030-01-10";

TEST_F(CollectionSession, APurchaseNeedsTheWholePriceAndStoresTheItemAndTheBalance) {
    struct Case {
        const char* what;
        int balance;
        const char* tab;  // the tab tap, if any
        const char* item;
        const char* yes;
        const char* key;
        bool bought;
    } cases[] = {
        {"colour at 100", 100, "", "PremiumColor2", "ColorYesBtn", "color2", true},
        {"colour at 99", 99, "", "PremiumColor2", "ColorYesBtn", "color2", false},
        {"decoration at 250", 250, "tap EffectTabBtn\nwait 0.1\n", "PremiumEffect3", "EffectYesBtn",
         "effect3", true},
        {"decoration at 249", 249, "tap EffectTabBtn\nwait 0.1\n", "PremiumEffect3", "EffectYesBtn",
         "effect3", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings({{"coin", c.balance}});
        ASSERT_EQ(
            PlayOn(kToday, std::string(kOpenCollection) + c.tab + "tap " + c.item +
                               "\nwait 0.1\ntap " + c.yes + "\nwait 0.3\ndump @/after.json\n"),
            0);
        Json d = Dump("after");
        const Json& stored = d["settings"];
        const std::string cell = std::string("/") + c.item;
        if (c.bought) {
            EXPECT_EQ(stored["coin"], 0);
            EXPECT_EQ(stored.value(c.key, 0), 1);
            EXPECT_FALSE(Shown(d, cell + "/lock")) << "an owned item shows no lock";
            EXPECT_FALSE(Interactable(d, cell)) << "nor can it be bought again";
            EXPECT_EQ(Label(d, "Collection/Card/CoinPill/CoinText"), "0");
            EXPECT_FALSE(Shown(d, "NotEnoughCoinPopup"));
            EXPECT_FALSE(Shown(d, "ColorUnlockPopup") || Shown(d, "EffectUnlockPopup"))
                << "a purchase closes its confirmation";
        } else {
            EXPECT_EQ(stored["coin"], c.balance) << "nothing is taken";
            EXPECT_FALSE(stored.contains(c.key)) << "nothing is stored";
            EXPECT_TRUE(Shown(d, "NotEnoughCoinPopup"));
            EXPECT_EQ(Label(d, "NotEnoughCoinPopup/Card/Need").rfind("You need 1 more coin.", 0),
                      0u)
                << Label(d, "NotEnoughCoinPopup/Card/Need");
            EXPECT_TRUE(Shown(d, cell + "/lock"));
            EXPECT_TRUE(Interactable(d, cell));
        }
        // Colour or decoration, the Owned mark once bought and only then.
        EXPECT_EQ(Shown(d, cell + "/Text"), c.bought);
    }
}

// The first tap buys and closes the offer; the next two reach neither the
// closing offer's Yes nor the colour card beneath it, which would offer its
// colour with Yes under the finger.
TEST_F(CollectionSession, ATripleTapOnYesBuysOneColour) {
    const std::string offer = std::string(kOpenCollection) + "tap PremiumColor0\nwait 0.1\n";
    Settings({{"coin", 200}});
    ASSERT_EQ(PlayOn(kToday, offer + "dump @/offer.json\n"), 0);
    const Json offered = Dump("offer");
    const Json* yes = Object(offered, "ColorUnlockPopup/Card/ColorYesBtn");
    ASSERT_TRUE(yes);
    const Json& r = (*yes)["rect"];
    const std::string tap = "tap " + std::to_string(r[0].get<double>() + r[2].get<double>() / 2) +
                            " " + std::to_string(r[1].get<double>() + r[3].get<double>() / 2) +
                            "\n";

    Settings({{"coin", 200}});
    ASSERT_EQ(PlayOn(kToday, offer + tap + "wait 0.1\n" + tap + "wait 0.1\n" + tap +
                                 "wait 0.3\ndump @/after.json\n"),
              0);
    Json d = Dump("after");
    EXPECT_EQ(d["settings"]["coin"], 100);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d["settings"].contains("color" + std::to_string(i)), i == 0) << "colour " << i;
    EXPECT_FALSE(Shown(d, "ColorUnlockPopup")) << "no other offer open";
}

TEST_F(CollectionSession, OwnedItemsAreMarkedWhenTheScreenOpensAndItReopensOnColours) {
    Settings({{"coin", 500}, {"color0", 1}, {"effect5", 1}, {"color9", 1}});
    ASSERT_EQ(PlayOn(kToday, std::string(kOpenCollection) +
                                 "dump @/colours.json\ntap EffectTabBtn\nwait 0.1\n"
                                 "dump @/effects.json\ntap CollectionBackBtn\nwait 0.2\n"
                                 "dump @/closed.json\ntap CollectionBtn\nwait 0.7\n"
                                 "dump @/reopened.json\n"),
              0);
    Json colours = Dump("colours"), effects = Dump("effects"), closed = Dump("closed"),
         reopened = Dump("reopened");
    EXPECT_EQ(Label(colours, "Collection/Card/CoinPill/CoinText"), "500");
    for (int i = 0; i < 5; ++i) {
        std::string cell = "Color_Scroll/PremiumColor" + std::to_string(i);
        EXPECT_EQ(Shown(colours, cell + "/lock"), i != 0) << cell;
        EXPECT_EQ(Label(colours, cell + "/Text"), i == 0 ? "Owned" : "<none>") << cell;
        EXPECT_EQ(Interactable(colours, cell), i != 0) << cell;
    }
    EXPECT_FALSE(Shown(colours, "Effect_Scroll"));
    EXPECT_FALSE(Interactable(colours, "ColorTabBtn"));
    EXPECT_TRUE(Interactable(colours, "EffectTabBtn"));
    for (int i = 0; i < 6; ++i) {
        std::string cell = "Effect_Scroll/PremiumEffect" + std::to_string(i);
        EXPECT_EQ(Shown(effects, cell + "/lock"), i != 5) << cell;
        EXPECT_EQ(Label(effects, cell + "/Text"), i == 5 ? "Owned" : "<none>") << cell;
    }
    EXPECT_FALSE(Shown(effects, "Color_Scroll"));
    EXPECT_TRUE(Interactable(effects, "ColorTabBtn"));
    EXPECT_FALSE(Interactable(effects, "EffectTabBtn"));

    EXPECT_FALSE(Shown(closed, "Canvas/Collection"));
    EXPECT_EQ(closed["game"]["state"], "SPLASH") << "back where the collection was opened";
    EXPECT_TRUE(Shown(closed, "Home/SlimeBtn"));

    EXPECT_TRUE(Shown(reopened, "Color_Scroll"));
    EXPECT_FALSE(Shown(reopened, "Effect_Scroll"));
    EXPECT_FALSE(Interactable(reopened, "ColorTabBtn"));
}

TEST_F(CollectionSession, TheDailyGiftStoresTwentyCoinsAtTheClaimAndCountsThemInOncePerDay) {
    Settings({{"coin", 30}});
    // The steps land every 0.1 s from 0.1 s after the claim; each dump looks
    // a few frames after one of them.
    std::string claim =
        "wait 1.8\ndump @/home.json\ntap GiftBtn\nwait 0.7\ntap ClaimBtn\nwait 0.133\n";
    for (int k = 0; k < 10; ++k)
        claim +=
            (k ? "wait 0.083\n" : "") + std::string("dump @/step") + std::to_string(k) + ".json\n";
    claim += "wait 1\ndump @/done.json\n";
    ASSERT_EQ(PlayOn("2030-01-10", claim), 0);
    Json home = Dump("home");
    EXPECT_TRUE(Shown(home, "Home/DailyGift/GiftBtn"));
    EXPECT_EQ(home["collection"]["giftDue"], true);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE("step " + std::to_string(k));
        Json d = Dump("step" + std::to_string(k));
        const int shown = 30 + 2 * (k + 1);
        EXPECT_EQ(d["settings"]["coin"], 50) << "stored whole at the claim";
        EXPECT_EQ(d["settings"]["giftDay"], d["collection"]["today"]);
        EXPECT_EQ(Label(d, "RewardPopup/Card/CoinPill/CoinText"), std::to_string(shown));
        EXPECT_EQ(Label(d, "Home/CoinPill/CoinText"), std::to_string(shown));
        EXPECT_EQ(d["collection"]["reward"]["flying"], k + 1);
        EXPECT_FALSE(Interactable(d, "RewardPopup/Card/ClaimBtn"));
    }
    Json done = Dump("done");
    EXPECT_EQ(done["settings"]["coin"], 50);
    EXPECT_FALSE(Shown(done, "Canvas/RewardPopup")) << "the popup closes itself";
    EXPECT_EQ(done["collection"]["reward"]["flying"], 0);
    EXPECT_FALSE(Shown(done, "Home/DailyGift")) << "today's gift is taken";
    const int day = done["collection"]["today"].get<int>();
    EXPECT_EQ(done["settings"]["giftDay"], day);

    // The same day again, then the clock set back: no gift. Forward five
    // days: one gift, then none that day.
    struct Run {
        const char* date;
        bool gift;
        int coinsAfter;
    } runs[] = {{"2030-01-10", false, 50},
                {"2030-01-09", false, 50},
                {"2030-01-15", true, 70},
                {"2030-01-15", false, 70}};
    for (const Run& r : runs) {
        SCOPED_TRACE(r.date);
        ASSERT_EQ(PlayOn(r.date, "wait 1.8\ndump @/day.json\n" +
                                     std::string(r.gift ? "tap GiftBtn\nwait 0.7\ntap ClaimBtn\n"
                                                          "wait 1.6\n"
                                                        : "") +
                                     "dump @/later.json\n"),
                  0);
        Json before = Dump("day"), after = Dump("later");
        EXPECT_EQ(Shown(before, "Home/DailyGift/GiftBtn"), r.gift);
        EXPECT_EQ(after["settings"]["coin"], r.coinsAfter);
        EXPECT_FALSE(Shown(after, "Home/DailyGift/GiftBtn"));
    }
}

// The gift is stored whole when it is claimed: a quit while its coins still
// fly loses none of it, and gives no second gift that day.
TEST_F(CollectionSession, AQuitWhileTheGiftsCoinsFlyKeepsTheWholeGift) {
    Settings({{"coin", 0}});
    ASSERT_EQ(PlayOn(kToday,
                     "wait 1.8\ntap GiftBtn\nwait 0.7\ntap ClaimBtn\nwait 0.35\n"
                     "dump @/quit.json\n"),
              0);
    Json quit = Dump("quit");
    EXPECT_EQ(quit["collection"]["reward"]["claiming"], true) << "quit in the middle of the flight";
    EXPECT_EQ(quit["collection"]["reward"]["flying"], 3);
    EXPECT_EQ(Label(quit, "RewardPopup/Card/CoinPill/CoinText"), "6");
    ASSERT_EQ(PlayOn(kToday, "wait 1.8\ndump @/again.json\n"), 0);
    Json again = Dump("again");
    EXPECT_EQ(again["settings"]["coin"], 20);
    EXPECT_EQ(Label(again, "Home/CoinPill/CoinText"), "20");
    EXPECT_EQ(again["settings"]["giftDay"], again["collection"]["today"]);
    EXPECT_FALSE(Shown(again, "Home/DailyGift/GiftBtn")) << "no second gift that day";
}

// A stored day far ahead (a clock once set years forward, a hand-edited
// file) would hold the gift back until then: it gives one gift, and the
// claim's day replaces it.
TEST_F(CollectionSession, AGiftDayFarAheadGivesOneGiftAndTheClaimsDayReplacesIt) {
    Settings({{"coin", 0}, {"giftDay", 2147483647}});
    ASSERT_EQ(PlayOn(kToday,
                     "wait 1.8\ndump @/home.json\ntap GiftBtn\nwait 0.7\ntap ClaimBtn\n"
                     "wait 1.6\ndump @/claimed.json\n"),
              0);
    EXPECT_TRUE(Shown(Dump("home"), "Home/DailyGift/GiftBtn"));
    Json claimed = Dump("claimed");
    EXPECT_EQ(claimed["settings"]["coin"], 20);
    EXPECT_EQ(claimed["settings"]["giftDay"], claimed["collection"]["today"]);
    EXPECT_NE(Log().find("collection: the stored gift day 2147483647"), std::string::npos) << Log();
    ASSERT_EQ(PlayOn(kToday, "wait 1.8\ndump @/again.json\n"), 0);
    Json again = Dump("again");
    EXPECT_FALSE(Shown(again, "Home/DailyGift/GiftBtn"));
    EXPECT_EQ(again["settings"]["coin"], 20);
}

TEST_F(CollectionSession, UntrustedBalancesNeitherCrashNorWrap) {
    constexpr int kMax = 2147483647, kMin = -2147483647 - 1;
    struct Case {
        Json balance;
        int reads;       // the balance the game reads from it
        bool tryColour;  // try to buy a colour first
        bool buys;
        int afterGift;  // the stored balance once the day's gift is claimed
    } cases[] = {
        {-40, -40, true, false, -20},
        {kMin, kMin, true, false, kMin + 20},
        {"lots", 0, true, false, 20},  // not a number: read as 0
        {kMax, kMax, true, true, kMax - 100 + 20},
        {kMax - 5, kMax - 5, false, false, kMax},  // the gift stops at the largest int
        // Numbers that are not ints: held to the range, rounded down.
        {9999999999, kMax, true, true, kMax - 100 + 20},
        {-1e30, 0, true, false, 20},
        {150.7, 150, true, true, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance.dump());
        // Keys of premium items that do not exist are left alone.
        Settings({{"coin", c.balance}, {"color7", 1}, {"effect-2", 1}});
        if (c.tryColour) {
            ASSERT_EQ(PlayOn(kToday, std::string(kOpenCollection) +
                                         "tap PremiumColor4\nwait 0.1\ntap ColorYesBtn\nwait 0.1\n"
                                         "dump @/bought.json\n"),
                      0);
            Json bought = Dump("bought");
            EXPECT_EQ(bought["settings"].contains("color4"), c.buys);
            EXPECT_EQ(Shown(bought, "NotEnoughCoinPopup"), !c.buys);
            if (c.buys) {
                EXPECT_EQ(bought["settings"]["coin"], c.reads - 100);
            } else {
                EXPECT_EQ(Label(bought, "Collection/Card/CoinPill/CoinText"),
                          std::to_string(c.reads))
                    << "nothing is taken";
            }
        }
        ASSERT_EQ(PlayOn(kToday,
                         "wait 1.8\ntap GiftBtn\nwait 0.7\ntap ClaimBtn\nwait 1.6\n"
                         "dump @/gift.json\n"),
                  0);
        Json gift = Dump("gift");
        EXPECT_EQ(gift["settings"]["coin"], c.afterGift);
        EXPECT_EQ(Label(gift, "Home/CoinPill/CoinText"), std::to_string(c.afterGift));
        fs::remove(dir / "settings.json");
    }
}

// The unlock popups of the level picker and the collection they open, at a
// phone's, a tall phone's and a tablet's size: no text under the close button
// or over another text, the balance off the level's header, and a
// decoration's Unlock opening the decorations.
TEST_F(CollectionSession, TheUnlockPopupsLayNothingOverTheirTextsAndOpenTheirOwnTab) {
    struct Rect {
        double x, y, w, h;
    };
    auto rectOf = [](const Json& o) {
        const Json& r = o["rect"];
        return Rect{r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
    };
    auto overlap = [](Rect a, Rect b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    // The texts of the card under `card` (a path's end), each against the
    // others and against the close button.
    auto checkCard = [&](const Json& d, const std::string& card) {
        std::vector<std::pair<std::string, Rect>> texts;
        const Json* close = Object(d, card + "/CloseBtn");
        ASSERT_TRUE(close) << card;
        for (const Json& o : d["objects"]) {
            const std::string path = o.value("path", "");
            if (path.find(card + "/") == std::string::npos || !o.contains("text")) continue;
            if (o["text"].get<std::string>().empty()) continue;
            texts.emplace_back(path, rectOf(o));
        }
        ASSERT_GE(texts.size(), 3u) << card << ": title, offer's name or hint, Unlock";
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_FALSE(overlap(texts[i].second, rectOf(*close))) << texts[i].first;
            for (size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(overlap(texts[i].second, texts[j].second))
                    << texts[i].first << " and " << texts[j].first;
        }
    };
    for (auto [w, h] : {std::pair{1080, 1920}, {1080, 2340}, {1536, 2048}}) {
        const std::string screen = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(screen);
        fs::remove(dir / "settings.json");  // each size from a first run
        // Rubbing inside the paint circle, which scales with the screen.
        auto at = [&](int x, int y) {
            return std::to_string(x * w / 1080) + " " + std::to_string(y * h / 1920);
        };
        const std::string rub = "drag " + at(340, 760) + " " + at(740, 1160) + " 2\ndrag " +
                                at(740, 760) + " " + at(340, 1160) + " 2\ndrag " + at(300, 960) +
                                " " + at(780, 960) + " 2\nwait 0.3\n";
        ASSERT_EQ(
            Play("wait 1.5\ntap LevelBtn\nwait 3.2\ntap GoBtn\nwait 0.8\n"
                 "tap ColorBtn 11\nwait 0.6\ndump @/colour.json\ntap CloseBtn\nwait 0.6\n"
                 "tap ColorBtn 1\nwait 0.3\n" +
                     rub +
                     "tap NextBtn\nwait 0.3\ntap EffectBtn 10\nwait 0.6\n"
                     "dump @/decoration.json\ntap UnlockBtn\nwait 1\ndump @/collection.json\n",
                 screen),
            0)
            << Log();
        checkCard(Dump("colour"), "UnlockColorPopup/Card");
        checkCard(Dump("decoration"), "UnlockEffectPopup/Card");
        const Json shop = Dump("collection");
        EXPECT_TRUE(Shown(shop, "Collection/Card/Effect_Scroll")) << "the decorations tab";
        EXPECT_FALSE(Shown(shop, "Collection/Card/Color_Scroll"));
        const Json* pill = Object(shop, "Collection/Card/CoinPill");
        const Json* header = Object(shop, "Level/Making/Top/TitleCard");
        ASSERT_TRUE(pill && header);
        EXPECT_FALSE(overlap(rectOf(*pill), rectOf(*header))) << "the balance over the header";
    }
}

}  // namespace
