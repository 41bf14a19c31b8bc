/*
 * Checks the Saved functions, which keep coins, level, premium items and the splash flag under
 * separate keys in Prefs. The tests plant raw values or call Saved, then compare the keys, the log
 * and the flush count. Coins and the gift day wait for a later flush, while the other writes tried
 * here reach the disk at once. The balance test installs stores of its own through Prefs::Use, and
 * from then on the fixture's store pointer is not the store in use.
 */
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "data_fixture.h"
#include "platform/json.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file, or an empty string when it cannot be opened, because the stream then
// ends at once.
std::string ReadFile(const std::string& path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

TEST_F(DataTest, PremiumOwnershipIsThePresenceOfItsKey) {
    Prefs::SetInt("color3", 1);
    Prefs::SetInt("effect0", 7);  // any value counts
    EXPECT_TRUE(Saved::HasColor(3));
    EXPECT_FALSE(Saved::HasColor(2));
    EXPECT_TRUE(Saved::HasEffect(0));
    EXPECT_FALSE(Saved::HasEffect(1));

    struct Case {
        int index;
        bool unlocked;
    };
    // Colours 0 to 9 are free, and from 10 on the premium number is the index less 10: 13 looks
    // for "color3", which is set, and 12 for "color2", which is not. 15 would be number 5, which
    // does not exist. Negative indexes have to be turned away before the subtraction, since
    // INT_MIN - 10 overflows.
    const Case colours[] = {{0, true},    {9, true},        {10, false},     {12, false},
                            {13, true},   {14, false},      {15, false},     {-1, false},
                            {-10, false}, {INT_MIN, false}, {INT_MAX, false}};
    for (const Case& c : colours)
        EXPECT_EQ(Saved::IsColorUnlocked(c.index), c.unlocked) << "colour " << c.index;
    // Here the free ones are 0 to 8, so 9 is premium number 0 and owned through "effect0". 31 is
    // number 22, the last there is, and 32 is past the end.
    const Case effects[] = {{0, true},        {8, true},       {9, true},   {10, false},
                            {31, false},      {32, false},     {-1, false}, {-9, false},
                            {INT_MIN, false}, {INT_MAX, false}};
    for (const Case& c : effects)
        EXPECT_EQ(Saved::IsEffectUnlocked(c.index), c.unlocked) << "decoration " << c.index;
}

TEST_F(DataTest, UnlockingWritesOneKeyWithValueOne) {
    Saved::UnlockColor(4);
    Saved::UnlockEffect(22);
    EXPECT_EQ(Prefs::GetInt("color4", 0), 1);
    EXPECT_EQ(Prefs::GetInt("effect22", 0), 1);
    // The unlock calls take premium numbers and these take list indexes: 14 - 10 = 4 and 31 - 9 =
    // 22.
    EXPECT_TRUE(Saved::IsColorUnlocked(14));
    EXPECT_TRUE(Saved::IsEffectUnlocked(31));
    // Two keys in all: unlocking leaves the coins and everything else alone.
    EXPECT_EQ(store->values().size(), 2u);
}

// A purchase is one write holding both the item and the balance it cost, so
// no crash can keep one without the other.
TEST_F(DataTest, APurchaseStoresTheItemAndItsPriceInOneFlushOrWritesNothing) {
    struct Case {
        const char* what;
        bool color;
        // n is the premium number, not the index in the full list of colours or decorations.
        int n, balance, price;
        const char* owned;  // a key stored before, or ""
        bool bought;
    } cases[] = {{"a colour", true, 2, 130, 100, "", true},
                 {"a decoration", false, 22, 250, 250, "", true},
                 {"short of the price", true, 2, 99, 100, "", false},
                 {"owned already", false, 3, 900, 250, "effect3", false},
                 {"no such colour", true, 5, 900, 100, "", false},
                 {"no such decoration", false, -1, 900, 250, "", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store->DeleteAll();
        // Setting the coins does not flush, so the count taken below starts just before the
        // purchase.
        Saved::SetCoins(c.balance);
        // An empty text means no key was stored before.
        if (*c.owned) Prefs::SetInt(c.owned, 1);
        const int flushes = store->flushCount;
        const bool bought =
            c.color ? Saved::BuyColor(c.n, c.price) : Saved::BuyEffect(c.n, c.price);
        EXPECT_EQ(bought, c.bought);
        const std::string key = c.color ? Saved::ColorKey(c.n) : Saved::EffectKey(c.n);
        if (c.bought) {
            EXPECT_EQ(store->flushCount, flushes + 1);
            // With exactly one flush, lastWritten is that write, so finding both keys in it proves
            // they went out together. A balance of 130 and a price of 100 leave 30; a price equal
            // to the balance is allowed and leaves 0.
            Json written = Json::parse(store->lastWritten);
            EXPECT_EQ(written["coin"], c.balance - c.price);
            EXPECT_EQ(written[key], 1);
        } else {
            EXPECT_EQ(store->flushCount, flushes);
            EXPECT_EQ(Saved::Coins(), c.balance);
            // A refused purchase neither adds the item's key nor removes one that was already
            // there.
            EXPECT_EQ(Prefs::HasKey(key), *c.owned != 0);
        }
    }
}

TEST_F(DataTest, PremiumNumbersWithNoItemAreNeverWrittenOrOwned) {
    // Premium colours run from 0 to 4 and decorations from 0 to 22. Numbers outside that write
    // nothing and leave a log line.
    for (int n : {-1, 5, INT_MIN}) Saved::UnlockColor(n);
    for (int n : {-1, 23, INT_MAX}) Saved::UnlockEffect(n);
    EXPECT_TRUE(store->values().empty());
    EXPECT_TRUE(Log::Contains("no premium colour 5"));
    EXPECT_TRUE(Log::Contains("no premium decoration 23"));
    // The range is checked as well as the key: a number with no item stays unowned even when its
    // key is in the store.
    Prefs::SetInt("color5", 1);
    Prefs::SetInt("effect-1", 1);
    EXPECT_FALSE(Saved::HasColor(5));
    EXPECT_FALSE(Saved::HasEffect(-1));
}

// These words are the stored format. If they changed, items bought earlier would no longer be
// found.
TEST(DataKeys, PremiumKeysAreTheWordAndThePlainNumber) {
    EXPECT_EQ(Saved::ColorKey(0), "color0");
    EXPECT_EQ(Saved::ColorKey(4), "color4");
    EXPECT_EQ(Saved::EffectKey(10), "effect10");
}

TEST_F(DataTest, CoinsSaturateAtTheIntRange) {
    EXPECT_EQ(Saved::Coins(), 0) << "absent reads as 0";
    struct Case {
        int start, delta, want;
    };
    // The sum is held to the range, not its parts: INT_MIN + INT_MAX fits and must come out as
    // exactly -1, while INT_MAX + INT_MAX has to stop at INT_MAX without overflowing on the way.
    const Case cases[] = {{0, 1, 1},
                          {250, -250, 0},
                          {99, 2, 101},
                          {INT_MAX - 1, 1, INT_MAX},
                          {INT_MAX - 1, 5, INT_MAX},
                          {INT_MAX, 1, INT_MAX},
                          {INT_MAX, INT_MAX, INT_MAX},
                          {INT_MIN + 2, -5, INT_MIN},
                          {INT_MIN, INT_MAX, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        Saved::SetCoins(c.start);
        EXPECT_EQ(Saved::AddCoins(c.delta), c.want);
        EXPECT_EQ(Prefs::GetInt("coin"), c.want);
    }
}

// Whatever a file holds under "coin", the key stays and the balance is an int
// near what was meant: held to the range (a debt past it forgiven), rounded
// down. Read once from the memory store and once from the desktop's file.
TEST_F(DataTest, ABalanceThatIsNotAnIntIsHeldToTheRangeAndRoundedDown) {
    struct Case {
        // Raw JSON text, pasted in without quotes, so the store's own parser meets the number just
        // as a file would hold it.
        const char* stored;
        // Rounding goes down, not towards zero: 150.7 gives 150 and -2.5 gives -3. Above the range
        // the balance stops at INT_MAX, but far below it becomes 0 instead of INT_MIN.
        int balance;
    } cases[] = {
        {"9999999999", INT_MAX}, {"1e30", INT_MAX}, {"150.7", 150}, {"0.5", 0}, {"-2.5", -3},
        {"-9999999999", 0},      {"-1e30", 0}};
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("slime-coins-" + std::to_string(::getpid()));
    const std::string file = (dir / "settings.json").string();
    for (const Case& c : cases)
        for (bool onFile : {false, true}) {
            SCOPED_TRACE(std::string(c.stored) + (onFile ? " in a file" : " in memory"));
            const std::string text = std::string("{\"coin\": ") + c.stored + ", \"Level\": 4}";
            Log::Clear();
            if (onFile) {
                fs::remove_all(dir);
                fs::create_directories(dir);
                // The unnamed stream closes at the end of this statement, so the text is in the
                // file before FileSettings opens it.
                std::ofstream(file) << text;
                Prefs::Use(std::make_unique<FileSettings>(file));
            } else {
                Prefs::Use(std::make_unique<MemorySettings>());
                ASSERT_TRUE(Prefs::Store().Deserialize(text));
            }
            EXPECT_EQ(Saved::Coins(), c.balance);
            EXPECT_TRUE(Log::Contains("data: the stored \"coin\""));
            // The second read has to give the same balance without reporting it again; the count
            // below covers both reads.
            EXPECT_EQ(Saved::Coins(), c.balance);
            EXPECT_EQ(Log::Count(Log::Lines().back()), 1) << "said once";
            EXPECT_EQ(Saved::AddCoins(-1), c.balance == INT_MIN ? INT_MIN : c.balance - 1);
            ASSERT_TRUE(Prefs::Flush());
            // What is written is the balance after the coin taken above, so 150.7 is read as 150
            // and stored as 149. The level beside it must come through untouched.
            Json written = Json::parse(
                onFile ? ReadFile(file) : static_cast<MemorySettings&>(Prefs::Store()).lastWritten);
            EXPECT_EQ(written["coin"], c.balance - 1) << "never dropped";
            EXPECT_EQ(written["Level"], 4);
        }
    // The file store is let go before its directory is deleted.
    Prefs::Use(nullptr);
    fs::remove_all(dir);
}

// A level that is not a whole number of at least 1 starts again at 1, and
// what was stored is kept for a person to look at.
TEST_F(DataTest, AStoredLevelThatIsNoLevelReadsAsOneAndIsKeptAside) {
    struct Case {
        // Held as Json so that the type survives: the text "12", the fraction 12.0 and a plain 12
        // are different inputs. Plain digits in a text are accepted, but "012" with its leading
        // zero is not, and 1e30 is held to INT_MAX.
        Json stored;
        int level;
        const char* keptAside;  // nullptr: nothing kept aside
    } cases[] = {
        {3, 3, nullptr},   {"12", 12, nullptr}, {12.0, 12, nullptr}, {1e30, INT_MAX, nullptr},
        {"abc", 1, "abc"}, {"", 1, ""},         {"012", 1, "012"},   {"-5", 1, "-5"},
        {-5, 1, "-5"},     {0, 1, "0"},         {150.7, 1, "150.7"}, {-1e30, 1, "-1e+30"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.dump());
        ASSERT_TRUE(store->Deserialize(Json{{"Level", c.stored}}.dump()));
        Log::Clear();
        EXPECT_EQ(Saved::Level(), c.level);
        EXPECT_EQ(Saved::Level(), c.level);
        EXPECT_EQ(Prefs::GetInt("Level"), c.level) << "stored as an int";
        // Compares the stored value with its type, which GetInt would hide if it converted on
        // reading.
        EXPECT_EQ(store->values().at("Level"), SettingsStore::Value(c.level));
        // Among these cases only 3 is plain. 12.0 is a whole number but not an integer in JSON, so
        // it is rewritten and logged once.
        const bool plain = c.stored.is_number_integer() && c.stored == c.level;
        EXPECT_EQ(Log::Lines().size(), plain ? 0u : 1u) << "said once, unless a plain level";
        if (c.keptAside) {
            // The fallback "none" tells a kept empty text from a key that is not there.
            EXPECT_EQ(Prefs::GetString("Level.bad", "none"), c.keptAside);
            EXPECT_TRUE(Log::Contains("\"Level.bad\""));
        } else {
            EXPECT_FALSE(Prefs::HasKey("Level.bad"));
        }
        EXPECT_EQ(Saved::IncreaseLevel(), c.level == INT_MAX ? INT_MAX : c.level + 1);
    }
}

TEST_F(DataTest, LevelStartsAtOneAndSaturates) {
    // Absent gives 0, unlike a damaged level, which gives 1. EnsureLevel is what turns absent into
    // a stored 1.
    EXPECT_EQ(Saved::Level(), 0) << "absent reads as 0";
    Saved::EnsureLevel();
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
    EXPECT_EQ(Saved::IncreaseLevel(), 2);
    Saved::EnsureLevel();
    EXPECT_EQ(Saved::Level(), 2) << "an existing level is kept";
    Prefs::SetInt("Level", INT_MAX);
    EXPECT_EQ(Saved::IncreaseLevel(), INT_MAX);
}

TEST_F(DataTest, WhatAPlayerGainsOrBuysIsFlushedAtOnce) {
    struct Case {
        // The key that is written, or its stem for premium items, whose key ends in the number 0.
        const char* what;
        std::function<void()> write;
        bool flushes;
    };
    // Coins and the gift day are left waiting in the store, so a caller that needs them kept has
    // to flush.
    const Case cases[] = {
        {"coin", [] { Saved::AddCoins(1); }, false},
        {"giftDay", [] { Saved::SetGiftDay(3); }, false},
        {"Level", [] { Saved::IncreaseLevel(); }, true},
        {"color", [] { Saved::UnlockColor(0); }, true},
        {"effect", [] { Saved::UnlockEffect(0); }, true},
        {"slime_list", [] { Global::saveData(); }, true},
        {"rateCount", [] { Global::increaseRate(); }, true},
        {"splash", [] { Saved::SetSplashSeen(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int flushes = store->flushCount;
        c.write();
        EXPECT_EQ(store->flushCount, flushes + (c.flushes ? 1 : 0));
        EXPECT_TRUE(Prefs::HasKey(c.what) || Prefs::HasKey(std::string(c.what) + "0"));
    }
}

TEST_F(DataTest, SplashAndListTextDefaults) {
    EXPECT_FALSE(Saved::SplashSeen());
    // "{}" reads as a complete list with no slimes, so a first start is not mistaken for a damaged
    // one. An empty text would be.
    EXPECT_EQ(Saved::SlimeListText(), "{}");
    EXPECT_EQ(Saved::RateCount(), 0);
    Saved::SetSplashSeen();
    EXPECT_TRUE(Saved::SplashSeen());
    EXPECT_EQ(Prefs::GetInt("splash"), 1);
    Saved::SetSlimeListText("{\"m_slimeList\":[]}");
    EXPECT_EQ(Saved::SlimeListText(), "{\"m_slimeList\":[]}");
}

}  // namespace
