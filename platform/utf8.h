// UTF-8 as a one-line label may show it: what a player types or pastes, or a
// name read back from saved data, made safe before it is stored or drawn.
//
//   std::string name = utf8::CleanLine(pasted, 24);   // valid, visible, one line, <= 24 code points
//   size_t n = utf8::CodePoints(name);
//   utf8::DropLast(name);                              // a backspace: one whole code point
//
// CleanLine turns malformed bytes (overlong forms, surrogates, stray or cut
// sequences) into U+FFFD, one for each maximal ill-formed part; drops C0 and
// C1 controls, DEL, the bidirectional marks, embeddings, overrides and
// isolates, and the invisible format characters that could hide or smuggle
// text (zero-width spaces and joiners, the word joiner, BOMs, the soft
// hyphen, variation selectors, tag characters, the Hangul fillers); turns
// tabs, line breaks, the line and paragraph separators and the other Unicode
// spaces into one ASCII space; trims the ends, collapses runs of spaces, and
// cuts to at most `maxCodePoints` code points, never inside a sequence. Its
// result is valid UTF-8 and cleaning it again changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace utf8 {

inline constexpr uint32_t kReplacement = 0xFFFD;

// The code point starting at s[i], with i moved past it; a malformed part
// reads as kReplacement and moves i past that part (at least one byte).
// Call only with i < s.size().
uint32_t Next(std::string_view s, size_t& i);
// Appends a code point's bytes (kReplacement for one outside Unicode or a surrogate).
void Append(std::string& out, uint32_t cp);

// Code points as Next reads them: a malformed part counts as one.
size_t CodePoints(std::string_view s);
bool IsValid(std::string_view s);
// Removes the last code point (the whole sequence; a stray last byte alone).
void DropLast(std::string& s);

// `keepTrailingSpace` keeps one space at the end (a field being typed into,
// whose next word follows it); the finished line is cleaned without it.
std::string CleanLine(std::string_view text, size_t maxCodePoints, bool keepTrailingSpace = false);

}  // namespace utf8
