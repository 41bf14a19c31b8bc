// HTML colour strings: "#RRGGBBAA", "#RRGGBB", "#RGB", "#RGBA" (case-insensitive).
#pragma once

#include <string>
#include <string_view>

#include "math.h"

// On success writes the colour and returns true; anything else returns false
// and leaves `out` as the caller set it.
bool ParseHtmlColor(std::string_view text, Color& out);

// "#RRGGBBAA", each channel clamped to 0..1 and rounded.
std::string ToHtmlColor(Color c);
