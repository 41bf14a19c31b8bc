/*
 * Drives the saved progress through Saved and Global and looks at what lands in the settings
 * underneath. Most tests write on one side and read on the other: a key put in with Prefs is read
 * back through Saved, or a Saved call is checked against the raw key. The store behind Prefs also
 * counts its entries and flushes, which shows when a call writes too much or flushes at the wrong
 * time. The exact sizes expected of it rely on each test starting with an empty store.
 */
#include <climits>
#include <functional>

#include "data_fixture.h"

namespace {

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
    // Only color3 is set, and it opens colour 13, so premium number n stands at index n + 10.
    // Colours 0 and 9 need no key. Index 15 would be premium 5, which does not exist. INT_MIN is
    // listed because taking 10 from it before a range check would overflow.
    const Case colours[] = {{0, true},    {9, true},        {10, false},     {12, false},
                            {13, true},   {14, false},      {15, false},     {-1, false},
                            {-10, false}, {INT_MIN, false}, {INT_MAX, false}};
    for (const Case& c : colours)
        EXPECT_EQ(Saved::IsColorUnlocked(c.index), c.unlocked) << "colour " << c.index;
    // Decorations are offset by 9: effect0 opens index 9, while 10 would need effect1. Index 31 is
    // the last premium one, number 22, and 32 lies past the end.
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
    // 4 + 10 is 14, and 22 + 9 is 31 below.
    EXPECT_TRUE(Saved::IsColorUnlocked(14));
    EXPECT_TRUE(Saved::IsEffectUnlocked(31));
    EXPECT_EQ(store->values().size(), 2u);
    EXPECT_EQ(store->flushCount, 0) << "left to the store's own flushing";
}

TEST_F(DataTest, PremiumNumbersWithNoItemAreNeverWrittenOrOwned) {
    // 5 and 23 are the first numbers past the last premium colour (4) and decoration (22).
    for (int n : {-1, 5, INT_MIN}) Saved::UnlockColor(n);
    for (int n : {-1, 23, INT_MAX}) Saved::UnlockEffect(n);
    EXPECT_TRUE(store->values().empty());
    EXPECT_TRUE(Log::Contains("no premium colour 5"));
    EXPECT_TRUE(Log::Contains("no premium decoration 23"));
    // A key under a bad number must not count as ownership, so reading needs the range check as
    // much as writing does.
    Prefs::SetInt("color5", 1);
    Prefs::SetInt("effect-1", 1);
    EXPECT_FALSE(Saved::HasColor(5));
    EXPECT_FALSE(Saved::HasEffect(-1));
}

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
    // The sum has to be bounded without overflowing an int. INT_MIN + 2 with -5 would land three
    // below INT_MIN and stops there, while INT_MIN + INT_MAX is simply -1 and must not be clamped.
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

TEST_F(DataTest, LevelStartsAtOneAndSaturates) {
    EXPECT_EQ(Saved::Level(), 0) << "absent reads as 0";
    // EnsureLevel writes only when no level is stored: here it stores 1, and the second call
    // further down leaves the 2 alone.
    Saved::EnsureLevel();
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
    EXPECT_EQ(Saved::IncreaseLevel(), 2);
    Saved::EnsureLevel();
    EXPECT_EQ(Saved::Level(), 2) << "an existing level is kept";
    Prefs::SetInt("Level", INT_MAX);
    EXPECT_EQ(Saved::IncreaseLevel(), INT_MAX);
}

TEST_F(DataTest, OnlyTheListTheCountAndTheSplashFlagAreFlushed) {
    struct Case {
        const char* what;
        std::function<void()> write;
        bool flushes;
    };
    const Case cases[] = {
        {"coin", [] { Saved::AddCoins(1); }, false},
        {"Level", [] { Saved::IncreaseLevel(); }, false},
        {"color", [] { Saved::UnlockColor(0); }, false},
        {"effect", [] { Saved::UnlockEffect(0); }, false},
        {"slime_list", [] { Global::saveData(); }, true},
        {"rateCount", [] { Global::increaseRate(); }, true},
        {"splash", [] { Saved::SetSplashSeen(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so only this write's own flush is counted.
        int flushes = store->flushCount;
        c.write();
        EXPECT_EQ(store->flushCount, flushes + (c.flushes ? 1 : 0));
        // The unlock cases store color0 and effect0, hence the second form of the key.
        EXPECT_TRUE(Prefs::HasKey(c.what) || Prefs::HasKey(std::string(c.what) + "0"));
    }
}

TEST_F(DataTest, SplashAndListTextDefaults) {
    EXPECT_FALSE(Saved::SplashSeen());
    // This default is a text that ReadSlimeList takes as an empty, complete list.
    EXPECT_EQ(Saved::SlimeListText(), "{}");
    EXPECT_EQ(Saved::RateCount(), 0);
    Saved::SetSplashSeen();
    EXPECT_TRUE(Saved::SplashSeen());
    EXPECT_EQ(Prefs::GetInt("splash"), 1);
    Saved::SetSlimeListText("{\"m_slimeList\":[]}");
    EXPECT_EQ(Saved::SlimeListText(), "{\"m_slimeList\":[]}");
}

}  // namespace
