// A slime's marbled colours: up to two more colours rubbed into its own, kept
// as how much of each lies where on a fixed lattice over the slime, so the
// swirl reads the same on any screen, whatever grid the slime is built with.
//
//   if (auto mix = SlimeMix::Of(rec)) grid->PaintWith([&](float u, float v) { return mix->At(u, v); });
//   rec.m_strMix = SlimeMix::Fit(base, extra, [&](float u, float v) { return grid->ColorAt(u, v); });
//
// (u, v) runs over the slime from 0 to 1, from its bottom-left corner. The
// lattice has kColumns x kRows nodes, node (i, j) at u = i / (kColumns - 1),
// v = j / (kRows - 1); in between the shares are interpolated. Each node is
// one character of the link alphabet, node (i, j) at i * kRows + j, whose
// value 8 a + b says a / 7 of the first extra colour and b / 7 of the second
// lie there over the slime's own. The record holds them packed: a run of
// four or more alike as the character, '~', the run's length in decimal and
// '.' ("A~1800." for 1800 nodes of A), all URL-safe.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/slime_info.h"
#include "platform/math.h"

struct SlimeMix {
    static constexpr int kColumns = 36, kRows = 64;
    static constexpr size_t kNodes = size_t(kColumns) * size_t(kRows);
    static constexpr int kMaxExtra = 2;  // colours swirled in at most
    static constexpr int kSteps = 7;     // a share is 0/7 .. 7/7
    // URL-safe base64's 64 characters, in value order.
    static constexpr std::string_view kAlphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    static int ValueOf(char c);  // -1 for a character outside kAlphabet

    Color base;
    std::vector<Color> extra;  // 1 or 2
    std::string nodes;         // kNodes characters, unpacked

    // The record's mix when it has one that can be shown: a colour of its own
    // (not see-through), one or two "#RRGGBBAA" extras and a whole lattice.
    // Otherwise nothing, and `why` (when given) says what was wrong; a
    // record without extras and lattice has no mix and nothing is wrong.
    static std::optional<SlimeMix> Of(const SlimeInfo& rec, std::string* why = nullptr);
    // The colour at (u, v), clamped to the slime.
    Color At(float u, float v) const;
    static std::string Pack(std::string_view nodes);
    // The nodes of a packed text; nothing unless it gives exactly kNodes of
    // the alphabet's characters.
    static std::optional<std::string> Unpack(std::string_view text);
    // The lattice, packed, that best gives the colours `sample` reads at its nodes,
    // each taken as the slime's own with shares of the extras (the paint of
    // a rub moves a colour straight toward the one rubbed in).
    static std::string Fit(Color base, const std::vector<Color>& extra,
                           const std::function<Color(float u, float v)>& sample);
};
