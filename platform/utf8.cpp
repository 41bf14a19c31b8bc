#include "platform/utf8.h"

#include <algorithm>

namespace utf8 {

namespace {
bool Continuation(uint8_t b, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
    return b >= lo && b <= hi;
}

enum class Class { Keep, Drop, Space };

// What a line does with a well-formed code point.
Class ClassOf(uint32_t cp) {
    if (cp == '\t' || cp == '\n' || cp == '\r' || cp == 0x0B || cp == 0x0C || cp == 0x85)
        return Class::Space;
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return Class::Drop;
    if (cp == ' ' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 ||
        cp == 0x2029 || cp == 0x202F || cp == 0x205F || cp == 0x3000)
        return Class::Space;
    // Marks that show nothing themselves but reorder, join or hide what is
    // around them (or carry text unseen: tags, variation selectors).
    if (cp == 0xAD || cp == 0x034F || cp == 0x061C || cp == 0x115F || cp == 0x1160 ||
        cp == 0x180E || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x202A && cp <= 0x202E) ||
        (cp >= 0x2060 && cp <= 0x206F) || cp == 0x3164 || (cp >= 0xFE00 && cp <= 0xFE0F) ||
        cp == 0xFEFF || cp == 0xFFA0 || (cp >= 0xFFF9 && cp <= 0xFFFB) ||
        (cp >= 0xE0000 && cp <= 0xE007F) || (cp >= 0xE0100 && cp <= 0xE01EF))
        return Class::Drop;
    return Class::Keep;
}
}  // namespace

uint32_t Next(std::string_view s, size_t& i) {
    const auto at = [&](size_t k) { return i + k < s.size() ? uint8_t(s[i + k]) : uint8_t(0); };
    const uint8_t b = at(0);
    if (b < 0x80) {
        ++i;
        return b;
    }
    // The well-formed sequences (Unicode's table 3-7): the second byte's
    // range depends on the first, which rules out overlong forms, surrogates
    // and code points past U+10FFFF.
    int len = 0;
    uint8_t lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        ++i;
        return kReplacement;
    }
    uint32_t cp = b & (0x7Fu >> len);
    for (int k = 1; k < len; ++k) {
        const uint8_t c = at(size_t(k));
        if (i + size_t(k) >= s.size() || !(k == 1 ? Continuation(c, lo, hi) : Continuation(c))) {
            i += size_t(k);  // the maximal ill-formed part: one replacement for all of it
            return kReplacement;
        }
        cp = cp << 6 | (c & 0x3Fu);
    }
    i += size_t(len);
    return cp;
}

void Append(std::string& out, uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++n) Next(s, i);
    return n;
}

bool IsValid(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const size_t at = i;
        // A replacement written out as such is valid; one Next made is not.
        if (Next(s, i) == kReplacement && s.substr(at, i - at) != "\xEF\xBF\xBD") return false;
    }
    return true;
}

void DropLast(std::string& s) {
    if (s.empty()) return;
    // Back to the start of the last sequence (at most three continuation
    // bytes); when those bytes do not read as one code point, only the last goes.
    size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 && (uint8_t(s[start]) & 0xC0) == 0x80) --start;
    size_t i = start;
    Next(s, i);
    s.resize(i == s.size() ? start : s.size() - 1);
}

std::string CleanLine(std::string_view text, size_t maxCodePoints, bool keepTrailingSpace) {
    std::string out;
    out.reserve(std::min(text.size(), maxCodePoints * 4));
    size_t count = 0;
    bool space = false;  // a space is owed before the next character kept
    for (size_t i = 0; i < text.size() && count < maxCodePoints;) {
        const size_t at = i;
        const uint32_t cp = Next(text, i);
        const bool malformed = cp == kReplacement && text.substr(at, i - at) != "\xEF\xBF\xBD";
        const Class c = malformed ? Class::Keep : ClassOf(cp);
        if (c == Class::Drop) continue;
        if (c == Class::Space) {
            space = count > 0;
            continue;
        }
        if (space) {
            if (count + 2 > maxCodePoints) break;  // the space would end the line
            out += ' ';
            ++count;
            space = false;
        }
        Append(out, cp);
        ++count;
    }
    if (keepTrailingSpace && space && count < maxCodePoints) out += ' ';
    return out;
}

}  // namespace utf8
