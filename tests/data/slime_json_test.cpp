/*
 * Covers the JSON form of the slime list: SlimeListToJson writes it, ReadSlimeList reads it, and
 * JoinSlimeLists merges two texts that grew from one. A read hands back what it could understand,
 * and its complete flag turns false when a value had to be dropped or left at its default because
 * it was unreadable. Most tests write, read and compare, or feed the reader a text by hand. Round
 * trips compare floats by their bits, because the text must lose nothing.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "data/slime_info.h"

namespace {

// Gives the float's exact bit pattern. Comparing these tells -0.0 from 0.0, which == calls equal.
// memcpy is used because reading the float through an integer pointer is undefined behaviour.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The reverse of Bits. Some patterns give infinity or NaN, so a caller that wants ordinary numbers
// has to filter the result.
float FromBits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Takes the numbers and fills in fixed texts. The name and the swirl members stay at their
// defaults.
SlimeInfo Record(int texture, float rest, float damping, float delay, int effect) {
    SlimeInfo s;
    s.m_nTexture = texture;
    s.m_fRestDistanceScalar = rest;
    s.m_fVelocityDamping = damping;
    s.m_fDelay = delay;
    s.m_strMaterial = "food";
    s.m_strColor = "#0FA013FF";
    s.m_nEffect = effect;
    s.m_strSound = "rain";
    s.m_strThumb = "food0";
    return s;
}

// Looks only at the nine older members, so tests of the name and the swirl compare whole lists
// instead. These are EXPECT checks, so one run reports each member that differs.
void ExpectSameRecord(const SlimeInfo& got, const SlimeInfo& want) {
    EXPECT_EQ(got.m_nTexture, want.m_nTexture);
    EXPECT_EQ(Bits(got.m_fRestDistanceScalar), Bits(want.m_fRestDistanceScalar))
        << want.m_fRestDistanceScalar;
    EXPECT_EQ(Bits(got.m_fVelocityDamping), Bits(want.m_fVelocityDamping))
        << want.m_fVelocityDamping;
    EXPECT_EQ(Bits(got.m_fDelay), Bits(want.m_fDelay)) << want.m_fDelay;
    EXPECT_EQ(got.m_strMaterial, want.m_strMaterial);
    EXPECT_EQ(got.m_strColor, want.m_strColor);
    EXPECT_EQ(got.m_nEffect, want.m_nEffect);
    EXPECT_EQ(got.m_strSound, want.m_strSound);
    EXPECT_EQ(got.m_strThumb, want.m_strThumb);
}

TEST(DataJson, WritesTheNineMembersInOrderWithShortFloats) {
    SlimeInfoList list;
    SlimeInfo s = Record(5, 0.55f, 0.1f, 0.0f, -1);
    s.m_strColor = "#FFFFFF00";
    s.m_strSound = "slime";
    s.m_strThumb = "food5";
    list.m_slimeList.push_back(s);
    // Floats are written with the fewest digits that read back the same, so 0.55f is 0.55 and not
    // the longer value it has as a double. A zero is written as 0.0.
    EXPECT_EQ(SlimeListToJson(list),
              "{\"m_slimeList\":[{\"m_nTexture\":5,\"m_fRestDistanceScalar\":0.55,"
              "\"m_fVelocityDamping\":0.1,\"m_fDelay\":0.0,\"m_strMaterial\":\"food\","
              "\"m_strColor\":\"#FFFFFF00\",\"m_nEffect\":-1,\"m_strSound\":\"slime\","
              "\"m_strThumb\":\"food5\"}]}");
    EXPECT_EQ(SlimeListToJson(SlimeInfoList{}), "{\"m_slimeList\":[]}");
}

// A name and swirled colours are written after the nine and only when there
// are any: a list of plain slimes reads and writes back as the very same text.
TEST(DataJson, TheNewerMembersFollowTheNineAndOnlyWhenSet) {
    const std::string plain =
        "{\"m_slimeList\":[{\"m_nTexture\":0,\"m_fRestDistanceScalar\":0.55,"
        "\"m_fVelocityDamping\":0.1,\"m_fDelay\":0.0,\"m_strMaterial\":\"food\","
        "\"m_strColor\":\"#FF1493FF\",\"m_nEffect\":-1,\"m_strSound\":\"slime\","
        "\"m_strThumb\":\"food0\"}]}";
    SlimeListRead r = ReadSlimeList(plain);
    ASSERT_TRUE(r.complete);
    // Lists saved without the newer members must not change just by being loaded and saved again.
    EXPECT_EQ(SlimeListToJson(r.data), plain);

    SlimeInfo& s = r.data.m_slimeList[0];
    // The quotes need escaping and the last character takes four bytes in UTF-8, so a mistake in
    // either shows in the comparison at the end.
    s.m_strName = "Bob \"the\" slime \xF0\x9F\x98\x80";
    s.m_mixColors = {"#163ECCFF", "#FFD300FF"};
    s.m_strMix = std::string(576, 'J');
    const std::string text = SlimeListToJson(r.data);
    EXPECT_NE(text.find("\"m_strThumb\":\"food0\",\"m_strName\":"), std::string::npos) << text;
    EXPECT_NE(text.find("\"m_mixColors\":[\"#163ECCFF\",\"#FFD300FF\"],\"m_strMix\":\"JJJ"),
              std::string::npos);
    SlimeListRead back = ReadSlimeList(text);
    EXPECT_TRUE(back.complete);
    EXPECT_EQ(back.data, r.data);
}

TEST(DataJson, EveryFieldSurvivesARoundTrip) {
    // Values that are easy to lose in decimal: thirds, the largest and smallest floats, the
    // smallest subnormal, negative zero, and 16777216, which is 2^24 and the point from which
    // floats can no longer hold each whole number.
    const float kOdd[] = {0.1f,        1e-7f,        0.55f, 0.95f,     1.0f / 3.0f,
                          123456.789f, 16777216.0f,  3e30f, FLT_MAX,   -FLT_MAX,
                          FLT_MIN,     FLT_TRUE_MIN, -0.0f, -2.5e-20f, 10.0f};
    SlimeInfoList list;
    int i = 0;
    for (float f : kOdd) {
        // Texture and effect differ from record to record (the fourth has 3 and -4), so records
        // that changed places would be noticed. Halving FLT_TRUE_MIN gives 0, but that happens
        // before writing, so the expected value is already 0.
        SlimeInfo s = Record(i, f, -f, f * 0.5f, -1 - i);
        // Holds a quote, a backslash, a tab, and characters of two and four bytes.
        s.m_strColor = "\"quoted\" \\ back\tslash \xC3\xA9 \xF0\x9F\x98\x80";
        s.m_strMaterial = i % 2 ? "" : "food";
        list.m_slimeList.push_back(s);
        ++i;
    }
    // Both ends of the int range must fit, in either whole-number member.
    list.m_slimeList.push_back(Record(INT32_MAX, 0, 0, 0, INT32_MIN));
    list.m_slimeList.push_back(Record(INT32_MIN, 0, 0, 0, -2));

    SlimeListRead back = ReadSlimeList(SlimeListToJson(list));
    EXPECT_TRUE(back.complete);
    ASSERT_EQ(back.data.m_slimeList.size(), list.m_slimeList.size());
    for (size_t k = 0; k < list.m_slimeList.size(); ++k) {
        SCOPED_TRACE(k);
        ExpectSameRecord(back.data.m_slimeList[k], list.m_slimeList[k]);
    }
}

TEST(DataJson, FloatsAcrossTheWholeRangeReadBackBitForBit) {
    SlimeInfoList list;
    // The counter has 64 bits because a 32-bit one would wrap round before passing the limit and
    // never stop. The step is odd, so the low bits of the fraction vary too; a step of 0x80000
    // would leave the lowest 19 at zero in each sample.
    for (uint64_t u = 0; u <= 0xFFFFFFFFu; u += 0x7FFFF) {  // about 8000 samples, both signs
        float f = FromBits(uint32_t(u));
        // Infinity and NaN are written as zero, so they could not come back bit for bit.
        if (!std::isfinite(f)) continue;
        SlimeInfo s;
        s.m_fRestDistanceScalar = f;
        list.m_slimeList.push_back(s);
    }
    SlimeListRead back = ReadSlimeList(SlimeListToJson(list));
    ASSERT_EQ(back.data.m_slimeList.size(), list.m_slimeList.size());
    // Differences are counted and checked once, so a broken writer gives one failure instead of
    // thousands.
    int wrong = 0;
    for (size_t k = 0; k < list.m_slimeList.size(); ++k)
        wrong += Bits(back.data.m_slimeList[k].m_fRestDistanceScalar) !=
                 Bits(list.m_slimeList[k].m_fRestDistanceScalar);
    EXPECT_EQ(wrong, 0);
}

TEST(DataJson, InfinityAndNaNAreWrittenAsZero) {
    // JSON has no form for them; a number keeps the text readable.
    SlimeInfoList list;
    list.m_slimeList.push_back(Record(0, std::numeric_limits<float>::infinity(),
                                      std::numeric_limits<float>::quiet_NaN(),
                                      -std::numeric_limits<float>::infinity(), 0));
    SlimeListRead back = ReadSlimeList(SlimeListToJson(list));
    // Bare inf or nan in the text would fail to parse, and a single such float would then cost the
    // player the whole list.
    EXPECT_TRUE(back.complete);
    ASSERT_EQ(back.data.m_slimeList.size(), 1u);
    EXPECT_EQ(back.data.m_slimeList[0].m_fRestDistanceScalar, 0.0f);
    EXPECT_EQ(back.data.m_slimeList[0].m_fVelocityDamping, 0.0f);
    EXPECT_EQ(back.data.m_slimeList[0].m_fDelay, 0.0f);
}

TEST(DataJson, BrokenUtf8InAStringStillGivesReadableText) {
    SlimeInfoList list;
    SlimeInfo s = Record(3, 1, 1, 1, 2);
    // The bytes FF and FE never occur in UTF-8.
    s.m_strThumb = "food\xFF\xFE";
    list.m_slimeList.push_back(s);
    SlimeListRead back = ReadSlimeList(SlimeListToJson(list));
    EXPECT_TRUE(back.complete);
    ASSERT_EQ(back.data.m_slimeList.size(), 1u);
    EXPECT_EQ(back.data.m_slimeList[0].m_nTexture, 3);
    // Only the sound part of the text is pinned down; what stands in for the broken bytes is left
    // open.
    EXPECT_EQ(back.data.m_slimeList[0].m_strThumb.substr(0, 4), "food");
}

TEST(DataJson, MembersInAnyOrderAndMissingMembersKeepDefaults) {
    struct Case {
        const char* text;
        SlimeInfo want;
    };
    SlimeInfo reordered = Record(7, 0.95f, 0.05f, 10.0f, 12);
    SlimeInfo onlyTwo;
    onlyTwo.m_nEffect = -1;
    onlyTwo.m_strThumb = "food3";
    // Stands for two cases: a null member counts as one that was not given, and 4.0 is accepted
    // for an int because it has no fraction. Members the reader does not know are passed over.
    SlimeInfo nulls;
    nulls.m_nTexture = 4;
    const Case cases[] = {
        {"{\"m_slimeList\":[{\"m_strThumb\":\"food0\",\"m_nEffect\":12,\"m_strSound\":\"rain\","
         "\"m_fDelay\":10,\"m_strColor\":\"#0FA013FF\",\"m_strMaterial\":\"food\","
         "\"m_fVelocityDamping\":0.05,\"m_fRestDistanceScalar\":0.95,\"m_nTexture\":7}]}",
         reordered},
        {" { \"m_slimeList\" : [ { \"m_strThumb\" : \"food3\" , \"m_nEffect\" : -1 } ] } ",
         onlyTwo},
        {"{\"m_slimeList\":[{}]}", SlimeInfo{}},
        {"{\"m_slimeList\":[{\"m_nTexture\":4,\"m_strColor\":null,\"m_fDelay\":null,\"extra\":[1]}]"
         ",\"other\":1}",
         nulls},
        {"{\"m_slimeList\":[{\"m_nTexture\":4.0}]}", nulls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SlimeListRead r = ReadSlimeList(c.text);
        // A member that is absent, null or unknown is not damage, so the flag stays true. The
        // loader makes a backup when it is false.
        EXPECT_TRUE(r.complete);
        ASSERT_EQ(r.data.m_slimeList.size(), 1u);
        ExpectSameRecord(r.data.m_slimeList[0], c.want);
    }
}

TEST(DataJson, TextsWithNoListAreEmptyAndComplete) {
    // A null entry is skipped quietly and adds no record, whereas a number or a text in its place
    // makes the read incomplete.
    for (const char* text :
         {"{}", "{\"m_slimeList\":[]}", "{\"m_slimeList\":null}", "{\"m_slimeList\":[null]}"}) {
        SCOPED_TRACE(text);
        SlimeListRead r = ReadSlimeList(text);
        EXPECT_TRUE(r.complete);
        EXPECT_TRUE(r.data.m_slimeList.empty());
    }
}

TEST(DataJson, UnreadableValuesAreReportedAndTheRestIsKept) {
    struct Case {
        const char* text;
        size_t records;    // what could still be read
        int firstTexture;  // of the first record read, when there is one
    };
    // A text that fails to parse gives nothing, even if a record came before the break. In a
    // parsed text only the bad value is lost: 3000000000 is over the int limit of 2147483647, so
    // the texture stays 0, while 1e39 is too large for a float but leaves the texture 6 beside it
    // intact.
    const Case cases[] = {
        {"", 0, 0},
        {"not json", 0, 0},
        {"{\"m_slimeList\":[{\"m_nTexture\":1}", 0, 0},  // cut short
        {"[{\"m_nTexture\":1}]", 0, 0},
        {"42", 0, 0},
        {"{\"m_slimeList\":{\"m_nTexture\":1}}", 0, 0},
        {"{\"m_slimeList\":\"food\"}", 0, 0},
        {"{\"m_slimeList\":[7,{\"m_nTexture\":2},\"x\"]}", 1, 2},
        {"{\"m_slimeList\":[{\"m_nTexture\":\"5\",\"m_nEffect\":3}]}", 1, 0},
        {"{\"m_slimeList\":[{\"m_nTexture\":3000000000}]}", 1, 0},
        {"{\"m_slimeList\":[{\"m_nTexture\":-3000000000}]}", 1, 0},
        {"{\"m_slimeList\":[{\"m_nTexture\":2.5}]}", 1, 0},
        {"{\"m_slimeList\":[{\"m_nTexture\":1e300}]}", 1, 0},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_fDelay\":1e39}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_fDelay\":\"10\"}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_strColor\":16777215}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_strSound\":true}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_strThumb\":[\"food1\"]}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_mixColors\":\"#FF1493FF\"}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_mixColors\":[\"#FF1493FF\",3]}]}", 1, 6},
        {"{\"m_slimeList\":[{\"m_nTexture\":6,\"m_strName\":{}}]}", 1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SlimeListRead r = ReadSlimeList(c.text);
        EXPECT_FALSE(r.complete);
        ASSERT_EQ(r.data.m_slimeList.size(), c.records);
        // The texts that gave no record have nothing to index.
        if (c.records) {
            EXPECT_EQ(r.data.m_slimeList[0].m_nTexture, c.firstTexture);
        }
    }
}

TEST(DataJson, DeeplyNestedTextIsRefusedWithoutCrashing) {
    // The brackets balance, so nesting is the only unusual thing about the text. A reader that
    // called itself for each of the 100000 levels could run out of stack.
    std::string deep(100000, '[');
    deep += std::string(100000, ']');
    EXPECT_FALSE(ReadSlimeList(deep).complete);
    SlimeListRead inList = ReadSlimeList("{\"m_slimeList\":[" + deep + "]}");
    EXPECT_FALSE(inList.complete);
    EXPECT_TRUE(inList.data.m_slimeList.empty());
}

TEST(DataJson, AWrongMemberKeepsItsDefaultAndTheOthersAreRead) {
    // The bad delay stands between good members, so this shows that reading goes on past it.
    SlimeListRead r = ReadSlimeList(
        "{\"m_slimeList\":[{\"m_nTexture\":9,\"m_fDelay\":\"ten\",\"m_nEffect\":-4,\"m_strSound\":"
        "\"fire\"}]}");
    EXPECT_FALSE(r.complete);
    ASSERT_EQ(r.data.m_slimeList.size(), 1u);
    const SlimeInfo& s = r.data.m_slimeList[0];
    EXPECT_EQ(s.m_nTexture, 9);
    EXPECT_EQ(s.m_fDelay, 0.0f);
    EXPECT_EQ(s.m_nEffect, -4);
    EXPECT_EQ(s.m_strSound, "fire");
}

TEST(DataJson, NumbersJustPastTheLargestFloatRoundToIt) {
    // 3.4028235e38 is how the largest float prints; as a double it is a hair above it.
    SlimeListRead r = ReadSlimeList(
        "{\"m_slimeList\":[{\"m_fDelay\":3.4028235e38,\"m_fVelocityDamping\":-3.4028235e38}]}");
    // The limit has to allow for this rounding: without it FLT_MAX, written in its shortest form,
    // would be refused when read back. 1e39 is still too large.
    EXPECT_TRUE(r.complete);
    ASSERT_EQ(r.data.m_slimeList.size(), 1u);
    EXPECT_EQ(r.data.m_slimeList[0].m_fDelay, FLT_MAX);
    EXPECT_EQ(r.data.m_slimeList[0].m_fVelocityDamping, -FLT_MAX);
}

}  // namespace

// Two tabs that each made slimes from the same list: both tabs' slimes stay.
TEST(SlimeJsonTest, TwoListsThatWentOnFromOneKeepEverySlimeAdded) {
    const SlimeInfo a{1, 0.95f, 0.8f, 10, "food", "#FFFFFF00", -1, "slime", "food1", "", {}, ""};
    const SlimeInfo b{0, 0.55f, 0.1f, 0, "food", "#163ECCFF", 3, "rain", "food0", "", {}, ""};
    const SlimeInfo c{0, 0.95f, 0.05f, 10, "food", "#FF1493FF", -1, "waves", "food0", "", {}, ""};
    // Turns records into list text, since JoinSlimeLists takes and returns texts.
    auto text = [](std::vector<SlimeInfo> v) { return SlimeListToJson({std::move(v)}); };
    const struct {
        const char* what;
        // was is the list both sides started from, here is this side's present list, and there is
        // the other side's.
        std::string was, here, there;
        // The other side's new slimes come first, then this side's, then the shared ones. With a
        // shared, b made here and c made there, the result is c, b, a. Equal slimes made on both
        // sides are both kept, because each was a separate addition.
        std::vector<SlimeInfo> joined;
    } cases[] = {
        {"one made on each side", text({a}), text({b, a}), text({c, a}), {c, b, a}},
        {"nothing made there", text({a}), text({b, a}), text({a}), {b, a}},
        {"the same slime made on both sides is two",
         text({a}),
         text({b, a}),
         text({b, a}),
         {b, b, a}},
        {"two made there, in their order", text({}), text({a}), text({c, b}), {c, b, a}},
        {"there's text unreadable: here stays",
         text({a}),
         text({b, a}),
         "{\"m_slimeList\": 3",
         {b, a}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const SlimeListRead r = ReadSlimeList(JoinSlimeLists(k.was, k.here, k.there));
        // Must hold for the unreadable case as well: the join then falls back to this side's list
        // and passes none of the damage on.
        EXPECT_TRUE(r.complete);
        EXPECT_EQ(r.data.m_slimeList, k.joined);
    }
}
