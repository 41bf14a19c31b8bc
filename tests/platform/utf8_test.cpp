// What a one-line label may show of a hostile text: valid UTF-8, nothing
// invisible that reorders or hides what is around it, one line, within its
// bound, and the same again when cleaned twice.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the UTF-8 helpers over tables of byte strings, each row naming what it shows. CleanLine is
// checked for its exact result and for rules that hold on every row; CodePoints and DropLast are
// checked to agree with it on what counts as one character. Malformed input is expected to turn
// into U+FFFD, whose three bytes are spelled out here and repeated by Rep.
constexpr const char* kFFFD = "\xEF\xBF\xBD";

std::string Rep(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += kFFFD;
    return s;
}

TEST(Utf8Test, CleanLineMakesHostileTextsSafe) {
    // Some literals below are split in two because a hex escape takes every hex digit after it:
    // "\x80" followed directly by b would be read as one escape, \x80b.
    struct Case {
        const char* what;
        // A std::string with an explicit length, since one row has a NUL inside: its 11 bytes
        // would end after the first letter if read as a C string.
        std::string in;
        // Counted in code points, not bytes: with a bound of 2, two accented letters stay whole
        // although they take four bytes.
        size_t max;
        // A sequence that is well formed until it breaks off, such as E2 82, becomes one
        // replacement. Bytes that can't belong together get one each: ED may not be followed by
        // A0, so ED A0 80 gives three.
        std::string out;
    } cases[] = {
        {"a plain name stays", "Blue jelly", 24, "Blue jelly"},
        {"accents and emoji stay", "Caf\xC3\xA9 \xF0\x9F\x90\x99", 24,
         "Caf\xC3\xA9 \xF0\x9F\x90\x99"},
        {"a written-out replacement stays", std::string("a") + kFFFD, 24, std::string("a") + kFFFD},
        {"an overlong slash: one replacement a byte",
         "a\xC0\xAF"
         "b",
         24, "a" + Rep(2) + "b"},
        {"an overlong three-byte form", "\xE0\x80\xAF", 24, Rep(3)},
        {"a surrogate", "x\xED\xA0\x80y", 24, "x" + Rep(3) + "y"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", 24, Rep(4)},
        {"a sequence cut at the end: one replacement", "ab\xE2\x82", 24, "ab" + Rep(1)},
        {"a sequence cut by a letter", "a\xE2\x82z", 24, "a" + Rep(1) + "z"},
        {"a stray continuation byte",
         "a\x80"
         "b",
         24, "a" + Rep(1) + "b"},
        {"bytes that never start anything", "\xFE\xFF", 24, Rep(2)},
        {"NUL and escape sequences lose their controls", std::string("a\0b\x1B[31mred", 11), 24,
         "ab[31mred"},
        {"DEL",
         "a\x7F"
         "b",
         24, "ab"},
        {"a C1 control (CSI)",
         "a\xC2\x9B"
         "b",
         24, "ab"},
        {"tabs and line breaks are one space", "one\t\ttwo\r\nthree\nfour", 24,
         "one two three four"},
        {"NEL, line and paragraph separators",
         "a\xC2\x85"
         "b\xE2\x80\xA8"
         "c\xE2\x80\xA9"
         "d",
         24, "a b c d"},
        {"ends trimmed, runs collapsed", "   lots    of  space   ", 24, "lots of space"},
        {"the other spaces (no-break, em, ideographic)",
         "a\xC2\xA0\xE2\x80\x83\xE3\x80\x80"
         "b",
         24, "a b"},
        {"a right-to-left override and its pop",
         "\xE2\x80\xAE"
         "evil\xE2\x80\xAC",
         24, "evil"},
        {"embeddings, isolates and marks",
         "\xE2\x80\xAA"
         "a\xE2\x81\xA6"
         "b\xE2\x81\xA9\xE2\x80\x8F"
         "c",
         24, "abc"},
        {"zero-width space, joiner, word joiner, BOM",
         "a\xE2\x80\x8B"
         "b\xE2\x80\x8D"
         "c\xE2\x81\xA0"
         "d\xEF\xBB\xBF"
         "e",
         24, "abcde"},
        {"a soft hyphen",
         "ab\xC2\xAD"
         "cd",
         24, "abcd"},
        {"tag characters smuggling text", "hi\xF3\xA0\x81\x81\xF3\xA0\x81\x82", 24, "hi"},
        {"variation selectors",
         "a\xEF\xB8\x8F\xF3\xA0\x84\x80"
         "b",
         24, "ab"},
        {"a name of Hangul fillers is empty", "\xE3\x85\xA4\xE3\x85\xA4", 24, ""},
        {"only spaces and controls", " \t\x01\n ", 24, ""},
        {"cut at the bound", std::string(30, 'a'), 24, std::string(24, 'a')},
        {"cut between sequences, not in one", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9"},
        {"a cut that would end in a space drops it", "abc def", 4, "abc"},
        {"nothing at a bound of 0", "abc", 0, ""},
        {"dropped characters do not count",
         "\xE2\x80\x8B\xE2\x80\x8B"
         "abc",
         3, "abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = utf8::CleanLine(c.in, c.max);
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(utf8::IsValid(out));
        EXPECT_LE(utf8::CodePoints(out), c.max);
        // This needs the end trimmed after the cut, not just before. "abc def" cut at 4 is "abc "
        // with its space, and a second cleaning would shorten it to "abc".
        EXPECT_EQ(utf8::CleanLine(out, c.max), out) << "cleaning twice changes nothing";
    }
}

// With the third argument true, a run of blanks at the end shrinks to one space instead of none.
// That space still counts against the bound: "abc " fills a bound of 4 exactly, while "abcd " has
// no room left for it.
TEST(Utf8Test, ATextBeingTypedKeepsOneSpaceAtItsEnd) {
    struct Case {
        const char* what;
        const char* in;
        size_t max;
        const char* out;
    } cases[] = {
        {"the gap before the next word", "Blue ", 24, "Blue "},
        {"one, however many were typed", "Blue  \t ", 24, "Blue "},
        {"never at the start", "   ", 24, ""},
        {"not past the bound", "abcd ", 4, "abcd"},
        {"room for it at the bound", "abc ", 4, "abc "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8::CleanLine(c.in, c.max, true), c.out);
    }
    // Without the third argument the end is trimmed, so the same input loses its space.
    EXPECT_EQ(utf8::CleanLine("Blue ", 24), "Blue") << "the finished line has none";
}

TEST(Utf8Test, CountsAndDropsWholeCodePoints) {
    EXPECT_EQ(utf8::CodePoints(""), 0u);
    // One, two and four bytes: seven bytes, three code points.
    EXPECT_EQ(utf8::CodePoints("a\xC3\xA9\xF0\x9F\x90\x99"), 3u);
    EXPECT_EQ(utf8::CodePoints("\xE2\x82"), 1u) << "a cut sequence shows as one replacement";
    // C0 can't start a sequence and AF can't stand alone, so each counts by itself, matching the
    // two replacements CleanLine gives.
    EXPECT_EQ(utf8::CodePoints("\xC0\xAF"), 2u);

    struct Case {
        const char* what;
        std::string in, out;
    } cases[] = {
        {"an ASCII letter", "ab", "a"},
        {"a two-byte letter", "a\xC3\xA9", "a"},
        {"a four-byte emoji", "a\xF0\x9F\x90\x99", "a"},
        {"a stray byte alone", "a\xC3\xA9\x80", "a\xC3\xA9"},
        {"a cut sequence, shown as one replacement, goes whole", "a\xF0\x9F\x90", "a"},
        {"nothing left", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string s = c.in;
        // Removes what CodePoints would count as the last one, so the units agree. From "a" and F0
        // 9F 90 it takes all three bytes of the cut emoji, but from C3 A9 80 only the stray 80,
        // leaving the letter whole. An empty string stays empty.
        utf8::DropLast(s);
        EXPECT_EQ(s, c.out);
    }
}

}  // namespace
