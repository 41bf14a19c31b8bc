/*
 * Converts between hex colour strings and float channels by way of 8-bit values, so a colour
 * written out and parsed again comes back rounded to the nearest 1/255.
 */
#include "color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseHtmlColor(std::string_view s, Color& out) {
    if (s.size() < 2 || s[0] != '#') return false;
    s.remove_prefix(1);
    int d[8];
    for (size_t i = 0; i < s.size() && i < 8; ++i)
        if ((d[i] = Hex(s[i])) < 0) return false;
    // Alpha keeps this 1 when the string names three channels.
    float v[4] = {1, 1, 1, 1};
    switch (s.size()) {
        case 3:
        case 4:
            // A single digit stands for itself doubled: 8 gives 8 * 17 = 136, the same as 0x88.
            for (size_t i = 0; i < s.size(); ++i) v[i] = float(d[i] * 17) / 255.0f;
            break;
        case 6:
        case 8:
            for (size_t i = 0; i < s.size() / 2; ++i)
                v[i] = float(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
            break;
        default:
            return false;
    }
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string ToHtmlColor(Color c) {
    auto byte = [](float v) {
        // NaN is replaced first because clamp would let it through to lround.
        return unsigned(std::lround(std::clamp(std::isnan(v) ? 0.0f : v, 0.0f, 1.0f) * 255));
    };
    char out[10];
    std::snprintf(out, sizeof out, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return out;
}
