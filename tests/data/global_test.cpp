/*
 * Takes the slime list through start-up and saving against the in-memory store. Global::loadData
 * reads "slime_list" and keeps it, fills it from the catalogue or sets aside a backup, and the
 * tests then look at Global::m_slimeData, the stored text and the log together. Restart() plays
 * the next launch, so a test puts its text in the store before calling it. Claims about flushing
 * compare store->flushCount before and after, or ask store->dirty() whether anything is still
 * waiting.
 */
#include <climits>

#include "data_fixture.h"

namespace {

TEST(DataTables, FirstRunCatalogueFollowsTheKindTable) {
    std::vector<SlimeInfo> list = Global::FirstRunCatalogue();
    ASSERT_EQ(list.size(), 23u);
    // An index in neither array is kind 1. So 9 expects 0.95, 0.8 and 10, 5 expects 0.55, 0.1 and
    // 0, and 0 expects 0.95, 0.05 and 10.
    const int kind0[] = {4, 9, 11};
    const int kind2[] = {5, 6, 12, 17, 18, 22};
    for (int i = 0; i < 23; ++i) {
        SCOPED_TRACE(i);
        int kind = 1;
        for (int k : kind0) kind = k == i ? 0 : kind;
        for (int k : kind2) kind = k == i ? 2 : kind;
        const float rest[] = {0.95f, 0.95f, 0.55f}, damping[] = {0.8f, 0.05f, 0.1f},
                    delay[] = {10, 10, 0};
        const SlimeInfo& s = list[size_t(i)];
        EXPECT_EQ(s.m_nTexture, i);
        EXPECT_EQ(s.m_fRestDistanceScalar, rest[kind]);
        EXPECT_EQ(s.m_fVelocityDamping, damping[kind]);
        EXPECT_EQ(s.m_fDelay, delay[kind]);
        EXPECT_EQ(s.m_strMaterial, "food");
        EXPECT_EQ(s.m_strColor, "#FFFFFF00");
        EXPECT_EQ(s.m_nEffect, -1);
        EXPECT_EQ(s.m_strSound, "slime");
        EXPECT_EQ(s.m_strThumb, "food" + std::to_string(i));
        // Everything the catalogue names is something the lookups know.
        EXPECT_EQ(Catalogue::TextureName(s.m_nTexture), std::to_string(i));
        EXPECT_TRUE(Catalogue::IsKnownThumb(s.m_strThumb));
        EXPECT_TRUE(Catalogue::IsKnownSound(s.m_strSound));
        // The fallback colour has alpha 1 and the text ends in 00, so an alpha of 0 can only come
        // from a successful parse.
        EXPECT_EQ(Catalogue::ParseColorOr(s.m_strColor, Color(0, 0, 0, 1)).a, 0.0f);
    }
}

TEST_F(DataTest, FirstRunBuildsAndSavesTheCatalogue) {
    Global::loadData();
    // Loading also counts the start: an absent count is taken as 0 and becomes 1.
    EXPECT_EQ(Prefs::GetInt("rateCount"), 1);
    const auto& list = Global::m_slimeData.m_slimeList;
    ASSERT_EQ(list.size(), 23u);
    EXPECT_EQ(list[5].m_nTexture, 5);
    EXPECT_EQ(list[5].m_fRestDistanceScalar, 0.55f);
    EXPECT_EQ(list[5].m_fVelocityDamping, 0.1f);
    EXPECT_EQ(list[5].m_fDelay, 0.0f);
    EXPECT_EQ(list[5].m_strThumb, "food5");

    // The text is read back through the real reader, so this also shows that the next start will
    // accept it.
    SlimeListRead stored = ReadSlimeList(Prefs::GetString("slime_list"));
    EXPECT_TRUE(stored.complete);
    EXPECT_EQ(stored.data, Global::m_slimeData);
    // Both the count and the list reached the disk.
    EXPECT_FALSE(store->dirty());
    EXPECT_NE(store->lastWritten.find("slime_list"), std::string::npos);
    // An absent list is a first run, not a damaged one, so no backup is made.
    EXPECT_FALSE(Prefs::HasKey("slime_list.bad"));
}

TEST_F(DataTest, SecondRunReadsTheListBackUnchanged) {
    Global::loadData();
    std::string first = Prefs::GetString("slime_list");
    SlimeInfoList before = Global::m_slimeData;
    // Taken after the first run, whose own flushes must not be counted below.
    int flushes = store->flushCount;

    Restart();
    EXPECT_EQ(Prefs::GetInt("rateCount"), 2);
    EXPECT_EQ(Prefs::GetString("slime_list"), first);
    EXPECT_EQ(Global::m_slimeData, before);
    // The one extra flush is the start count's. A load that saved an unchanged list again would
    // add another.
    EXPECT_EQ(store->flushCount, flushes + 1) << "only the start count is flushed";
}

TEST_F(DataTest, ASlimeInsertedAtTheFrontIsFirstAfterRestart) {
    Global::loadData();
    SlimeInfo made;
    made.m_nTexture = 0;
    made.m_fRestDistanceScalar = 0.55f;
    made.m_fVelocityDamping = 0.1f;
    made.m_fDelay = 0.0f;
    made.m_strMaterial = "food";
    made.m_strColor = "#0FA013FF";
    made.m_nEffect = 4;
    made.m_strSound = "fire";
    made.m_strThumb = "food0";
    // The slime being played keeps its mark as the list moves on; none stays none.
    Global::m_nPlaying = 2;
    // Inserting at the front moves each older slime up by one, so the playing index goes from 2 to
    // 3. An index of -1 must be left out of that shift, or it would become 0 and mark the new
    // slime as playing.
    Global::AddSlimeFirst(made);
    EXPECT_EQ(Global::m_nPlaying, 3);
    Global::m_nPlaying = -1;
    Global::AddSlimeFirst(made);
    EXPECT_EQ(Global::m_nPlaying, -1);
    // Two inserts made 25 records; removing one leaves 23 + 1 = 24 for the restart. The erase
    // changes only the list in memory, so saveData has to follow it.
    Global::m_slimeData.m_slimeList.erase(Global::m_slimeData.m_slimeList.begin());
    Global::saveData();
    EXPECT_FALSE(store->dirty());

    Restart();
    ASSERT_EQ(Global::m_slimeData.m_slimeList.size(), 24u);
    EXPECT_EQ(Global::m_slimeData.m_slimeList[0], made);
    EXPECT_EQ(Global::m_slimeData.m_slimeList[1].m_strThumb, "food0");
    // The catalogue's last slime sat at index 22 and has moved up by one.
    EXPECT_EQ(Global::m_slimeData.m_slimeList[23].m_strThumb, "food22");
}

TEST_F(DataTest, AnEmptyStoredListIsReplacedByTheCatalogue) {
    // These texts are well formed and simply hold no slimes, so the catalogue comes back without a
    // backup or a log line, unlike the unreadable texts further down.
    for (const char* text : {"{}", "{\"m_slimeList\":[]}", "{\"m_slimeList\":null}"}) {
        SCOPED_TRACE(text);
        Prefs::SetString("slime_list", text);
        Restart();
        EXPECT_EQ(Global::m_slimeData.m_slimeList, Global::FirstRunCatalogue());
        EXPECT_EQ(ReadSlimeList(Prefs::GetString("slime_list")).data, Global::m_slimeData);
        EXPECT_FALSE(Prefs::HasKey("slime_list.bad"));
        EXPECT_FALSE(Log::Contains("slime_list"));
    }
}

TEST_F(DataTest, SavedRecordsAreTakenWithoutChecks) {
    // Out-of-range values are the readers' business (see Catalogue), not the loader's.
    const char* text =
        "{\"m_slimeList\":[{\"m_nTexture\":99,\"m_nEffect\":-7,\"m_strColor\":\"#12\",\"m_"
        "strThumb\":\"x\"}]}";
    Prefs::SetString("slime_list", text);
    Global::loadData();
    ASSERT_EQ(Global::m_slimeData.m_slimeList.size(), 1u);
    EXPECT_EQ(Global::m_slimeData.m_slimeList[0].m_nTexture, 99);
    EXPECT_EQ(Global::m_slimeData.m_slimeList[0].m_nEffect, -7);
    // The text has four of the members the writer puts out, so saving the list again would have
    // changed it.
    EXPECT_EQ(Prefs::GetString("slime_list"), text) << "nothing is written";
}

TEST_F(DataTest, AnUnreadableListIsBackedUpLoggedAndReplaced) {
    // Some of these fail to parse; the last two are valid JSON of the wrong shape. Both sorts end
    // the same way.
    for (const char* text : {"not json at all", "", "{\"m_slimeList\":[{\"m_nTexture\":1}",
                             "[1,2,3]", "{\"m_slimeList\":\"food\"}"}) {
        SCOPED_TRACE(text);
        // Cleared each round, or the message from the previous text would satisfy the check below.
        Log::Clear();
        Prefs::SetString("slime_list", text);
        Restart();
        EXPECT_EQ(Prefs::GetString("slime_list.bad"), text);
        EXPECT_TRUE(Log::Contains("\"slime_list.bad\""));
        EXPECT_EQ(Global::m_slimeData.m_slimeList, Global::FirstRunCatalogue());
        EXPECT_EQ(ReadSlimeList(Prefs::GetString("slime_list")).data, Global::m_slimeData);
        // The backup went to disk with the new list.
        EXPECT_FALSE(store->dirty());
    }
}

TEST_F(DataTest, APartlyReadableListKeepsWhatCouldBeRead) {
    // Of the four entries, the bare 12 is no record and is dropped. The one with "seven" stays,
    // but its texture keeps the default 0. That leaves three, in their old order.
    const char* text =
        "{\"m_slimeList\":[{\"m_nTexture\":3,\"m_strThumb\":\"food3\"},"
        "{\"m_nTexture\":\"seven\",\"m_strThumb\":\"food7\"},12,"
        "{\"m_nTexture\":8,\"m_strThumb\":\"food8\"}]}";
    Prefs::SetString("slime_list", text);
    Global::loadData();
    const auto& list = Global::m_slimeData.m_slimeList;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].m_strThumb, "food3");
    EXPECT_EQ(list[1].m_strThumb, "food7");
    EXPECT_EQ(list[1].m_nTexture, 0);
    EXPECT_EQ(list[2].m_strThumb, "food8");
    EXPECT_EQ(Prefs::GetString("slime_list.bad"), text);

    // What was readable is stored in a form that reads cleanly from now on.
    SlimeListRead stored = ReadSlimeList(Prefs::GetString("slime_list"));
    EXPECT_TRUE(stored.complete);
    EXPECT_EQ(stored.data, Global::m_slimeData);
    Log::Clear();
    // This start reads the repaired text, so it must neither log nor overwrite the backup with the
    // good list.
    Restart();
    EXPECT_FALSE(Log::Contains("slime_list"));
    EXPECT_EQ(Prefs::GetString("slime_list.bad"), text) << "a clean load leaves the backup alone";
}

// There is a single backup key, so it holds the latest unreadable text and the earlier one is
// gone.
TEST_F(DataTest, ANewerUnreadableTextReplacesTheOlderBackup) {
    Prefs::SetString("slime_list", "first broken");
    Global::loadData();
    Prefs::SetString("slime_list", "second broken");
    Restart();
    EXPECT_EQ(Prefs::GetString("slime_list.bad"), "second broken");
}

TEST_F(DataTest, AStoredListThatIsNotAStringReadsAsMissing) {
    Prefs::SetInt("slime_list", 5);
    Global::loadData();
    EXPECT_EQ(Global::m_slimeData.m_slimeList.size(), 23u);
    // An empty text would not count as complete, so this also shows that a list can be read from
    // the key that held the int.
    EXPECT_TRUE(ReadSlimeList(Prefs::GetString("slime_list")).complete);
}

TEST_F(DataTest, IncreaseRateCountsAndFlushes) {
    struct Case {
        bool present;
        int before, after;
    };
    // An absent count starts from 0, a negative one is simply raised by one (-3 to -2), and
    // INT_MAX stays put because adding to it would overflow.
    const Case cases[] = {{false, 0, 1}, {true, 41, 42}, {true, -3, -2}, {true, INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Prefs::DeleteKey("rateCount");
        if (c.present) Prefs::SetInt("rateCount", c.before);
        int flushes = store->flushCount;
        Global::increaseRate();
        EXPECT_EQ(Prefs::GetInt("rateCount"), c.after);
        // The flush happens even at INT_MAX, where the count itself does not change.
        EXPECT_EQ(store->flushCount, flushes + 1);
    }
}

}  // namespace
