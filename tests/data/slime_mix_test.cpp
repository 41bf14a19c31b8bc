/*
 * Checks that a swirl of one or two extra colours over a base colour survives being packed into
 * text and read back, and that unusable records are refused. A painted function goes through Fit
 * to a node string, that string goes into a SlimeInfo with its hex colours, and Of turns the
 * record into a mix whose At is compared with the paint. Pack and Unpack are also tried alone on a
 * hand-made lattice. The float colours and the hex strings describe the same shades, so a change
 * to one needs the same change to the other.
 */
#include "data/slime_mix.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/color.h"

namespace {

constexpr Color kPink{1, 0.078f, 0.576f, 1}, kBlue{0.086f, 0.243f, 0.8f, 1},
    kYellow{1, 0.827f, 0, 1};

// Adds up the four channel differences, so a limit such as 0.25 bounds their total, not each one.
float Distance(Color a, Color b) {
    return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) +
           std::fabs(a.a - b.a);
}

SlimeInfo Swirled(std::vector<std::string> extra, std::string nodes) {
    SlimeInfo s;
    s.m_strColor = "#FF1493FF";
    s.m_mixColors = std::move(extra);
    s.m_strMix = std::move(nodes);
    return s;
}

// A swirl as a rub leaves it: blue in a band across the middle, yellow in the
// top corner, fading into each other and into the pink.
Color Painted(float u, float v) {
    // Peaks at 0.8 where v is 0.5 and reaches zero at v 0.25 and 0.75; v 0.4 gives (1 - 0.4) * 0.8
    // = 0.48.
    const float blue = std::clamp(1 - std::fabs(v - 0.5f) * 4, 0.0f, 1.0f) * 0.8f;
    const float yellow = std::clamp((u + v - 1.2f) * 2, 0.0f, 1.0f);
    auto toward = [](Color from, Color to, float t) {
        return Color{from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                     from.b + (to.b - from.b) * t, 1};
    };
    // Yellow goes on last, so where u + v reaches 1.7 it hides the blue entirely.
    return toward(toward(kPink, kBlue, blue), kYellow, yellow);
}

TEST(SlimeMixTest, ASwirlReadsBackAsItWasPainted) {
    const std::string nodes = SlimeMix::Fit(kPink, {kBlue, kYellow}, Painted);
    ASSERT_EQ(SlimeMix::Unpack(nodes).value_or("").size(), SlimeMix::kNodes);
    EXPECT_LT(nodes.size(), SlimeMix::kNodes * 2 / 3) << "the plain parts packed";
    std::string why;
    const auto mix = SlimeMix::Of(Swirled({"#163ECCFF", "#FFD300FF"}, nodes), &why);
    ASSERT_TRUE(mix) << why;
    float worst = 0;
    for (int i = 0; i < SlimeMix::kColumns; ++i)
        for (int j = 0; j < SlimeMix::kRows; ++j) {
            // Dividing by one less than the count puts the last column and row exactly on 1.
            const float u = float(i) / (SlimeMix::kColumns - 1),
                        v = float(j) / (SlimeMix::kRows - 1);
            worst = std::max(worst, Distance(mix->At(u, v), Painted(u, v)));
        }
    // A share is kept in sevenths: off by at most half a step of the widest gap.
    EXPECT_LT(worst, 0.25f);
    EXPECT_LT(Distance(mix->At(0, 0), kPink), 0.01f) << "the corner stayed pink";
    EXPECT_LT(Distance(mix->At(0.2f, 0.5f), Painted(0.2f, 0.5f)), 0.15f);
    // Out of the slime and not a number: the edge, never a stray read.
    EXPECT_LT(Distance(mix->At(-5, NAN), mix->At(0, 0)), 1e-6f);
    // The fit of a swirl read back is the same swirl.
    EXPECT_EQ(
        SlimeMix::Fit(kPink, {kBlue, kYellow}, [&](float u, float v) { return mix->At(u, v); }),
        nodes);
}

TEST(SlimeMixTest, ALatticeIsPackedIntoRunsAndBackWhole) {
    std::string nodes(SlimeMix::kNodes, 'A');
    nodes.replace(100, 3, "QQQ");
    nodes.replace(500, 6, "_____B");
    const std::string packed = SlimeMix::Pack(nodes);
    // After 100 A's and the three Q's, 397 A's reach position 500; three alike stay written out
    // while five become a run.
    EXPECT_EQ(packed, "A~100.QQQA~397._~5.BA~1798.");
    EXPECT_EQ(SlimeMix::Unpack(packed), nodes);
    EXPECT_EQ(SlimeMix::Unpack(nodes), nodes) << "runs left unpacked read the same";
}

TEST(SlimeMixTest, OnlyAWholeSwirlOverAColourIsShown) {
    const std::string whole(SlimeMix::kNodes, 'Q');
    EXPECT_TRUE(SlimeMix::Of(Swirled({"#163ECCFF"}, whole)));
    std::string why;
    EXPECT_FALSE(SlimeMix::Of(Swirled({}, ""), &why));
    EXPECT_EQ(why, "") << "one colour is no fault";
    const struct {
        const char* what;
        SlimeInfo rec;
    } bad[] = {
        {"no extra colour", Swirled({}, whole)},
        {"three extras", Swirled({"#163ECCFF", "#163ECCFF", "#163ECCFF"}, whole)},
        {"a colour name", Swirled({"blue"}, whole)},
        {"a short lattice", Swirled({"#163ECCFF"}, std::string(100, 'Q'))},
        {"no lattice", Swirled({"#163ECCFF"}, "")},
        {"a character outside",
         Swirled({"#163ECCFF"}, std::string(SlimeMix::kNodes - 1, 'Q') + "/")},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        // A reason left from the previous case would let a silent refusal pass.
        why.clear();
        EXPECT_FALSE(SlimeMix::Of(c.rec, &why));
        EXPECT_FALSE(why.empty());
    }
    SlimeInfo clear = Swirled({"#163ECCFF"}, whole);
    clear.m_strColor = "#FFFFFF00";
    EXPECT_FALSE(SlimeMix::Of(clear)) << "nothing to swirl into";
}

}  // namespace
