#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/color.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/time.h"

namespace {
// In the short forms each digit is doubled, so A becomes AA, which is 170, and 8 becomes 88, which
// is 136. Without alpha digits the colour is opaque.
TEST(ColorTest, ParsesHtmlFormsAndRejectsTheRest) {
    struct Case {
        const char* text;
        bool ok;
        Color c;
    } cases[] = {
        {"#FF000080", true, {1, 0, 0, 128 / 255.0f}},
        {"#ffFFff00", true, {1, 1, 1, 0}},
        {"#00FF00", true, {0, 1, 0, 1}},
        {"#F0A", true, {1, 0, 170 / 255.0f, 1}},
        {"#F0A8", true, {1, 0, 170 / 255.0f, 136 / 255.0f}},
        {"#9550CFA", false, {}},  // seven digits
        {"FF0000FF", false, {}},
        {"#GG0000FF", false, {}},
        {"#", false, {}},
        {"", false, {}},
        {"#FF0000FF00", false, {}},
    };
    for (auto& k : cases) {
        // The output starts with a value that no case produces, so a parser that writes some
        // channels before it fails is caught.
        Color out{0.5f, 0.5f, 0.5f, 0.5f};
        EXPECT_EQ(ParseHtmlColor(k.text, out), k.ok) << k.text;
        if (k.ok)
            EXPECT_EQ(out, k.c) << k.text;
        else
            EXPECT_EQ(out, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << "unchanged: " << k.text;
    }
}

TEST(HtmlColorTest, WritingClampsEachChannelAndReadsBackTheSameBytes) {
    EXPECT_EQ(ToHtmlColor({1, 0, 170 / 255.0f, 128 / 255.0f}), "#FF00AA80");
    EXPECT_EQ(ToHtmlColor({2, -1, std::nanf(""), 0.5f}), "#FF000080");
    Color back;
    ASSERT_TRUE(ParseHtmlColor(ToHtmlColor({0.2f, 0.4f, 0.6f, 0.8f}), back));
    EXPECT_EQ(ToHtmlColor(back), "#336699CC");
}

TEST(RandomTest, SeededRangesRepeatAndStayInBounds) {
    Random::Seed(7);
    std::vector<int> a;
    for (int i = 0; i < 200; ++i) a.push_back(Random::Range(1, 6));
    Random::Seed(7);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(Random::Range(1, 6), a[size_t(i)]);
    // The upper bound is excluded: Range(1, 6) gives 1 to 5. An empty or reversed range gives its
    // first argument, as the last two checks show.
    for (int v : a) EXPECT_TRUE(v >= 1 && v < 6);
    EXPECT_EQ(Random::Range(3, 3), 3);
    EXPECT_EQ(Random::Range(5, 2), 5);
}

TEST(InputTest, ATapBetweenTwoFramesIsSeenDownThenUp) {
    Input::Reset();
    Input::Queue(Input::EventKind::Down, 0, {10, 20});
    Input::Queue(Input::EventKind::Up, 0, {10, 20});
    // Both events are waiting, but the release is held back to the next frame. Handled together, a
    // quick tap would never be seen as down.
    Input::BeginFrame();
    EXPECT_TRUE(Input::PointerDown());
    EXPECT_TRUE(Input::PointerHeld());
    EXPECT_EQ(Input::TouchCount(), 1);
    Input::BeginFrame();
    EXPECT_TRUE(Input::PointerUp());
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Input::TouchCount(), 0);
    Input::BeginFrame();
    EXPECT_FALSE(Input::PointerUp());
}

TEST(InputTest, TheFirstFingerStaysPrimaryWhileOthersComeAndGo) {
    Input::Reset();
    Input::Queue(Input::EventKind::Down, 3, {1, 1});
    Input::BeginFrame();
    Input::Queue(Input::EventKind::Down, 4, {5, 5});
    Input::Queue(Input::EventKind::Move, 3, {2, 3});
    Input::BeginFrame();
    EXPECT_FALSE(Input::PointerDown());
    EXPECT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::PointerFingerId(), 3);
    // The delta is the move since the previous frame, from (1, 1) to (2, 3).
    EXPECT_EQ(Input::GetTouch(0).delta, (Vec2{1, 2}));
    Input::Queue(Input::EventKind::Up, 4, {5, 5});
    Input::BeginFrame();
    EXPECT_FALSE(Input::PointerUp());
    EXPECT_TRUE(Input::PointerHeld());
    // Finger 3 is at x = 2 and so passes this test, while finger 4 was last at x = 5. The test
    // function is static and is removed again below.
    Input::SetOverUITest([](Vec2 p) { return p.x < 3; });
    EXPECT_TRUE(Input::IsOverUI(3));
    EXPECT_FALSE(Input::IsOverUI(4));
    Input::SetOverUITest(nullptr);
    Input::Reset();
}

TEST(LogTest, LinesCanBeReadBack) {
    Log::Clear();
    DebugLog("Done");
    LogLine("resources", "missing Textures/x");
    EXPECT_EQ(Log::Count("Done"), 1);
    EXPECT_TRUE(Log::Contains("resources: missing"));
}

TEST(LogTest, OutsideNamesAreQuotedPrintableAndShort) {
    struct Case {
        std::string text, quoted;
    } cases[] = {
        {"Textures/1", "'Textures/1'"},
        {"", "''"},
        {"a\nb", "'a\\x0ab'"},
        {std::string("a\0b", 3), "'a\\x00b'"},
        {"\xff", "'\\xff'"},
        {std::string(120, 'a'), "'" + std::string(120, 'a') + "'"},
        {std::string(121, 'a'), "'" + std::string(120, 'a') + "...'"},
    };
    for (auto& c : cases) EXPECT_EQ(LogQuote(c.text), c.quoted) << c.text;
}
}  // namespace
