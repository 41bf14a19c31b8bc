// What the slime sounds like under the finger. Its type (the way its springs
// are set) and its texture pick a material — wet, fluffy, putty, or beads for
// a slime full of bits — and the player's chosen sound ("slime", "slime1",
// "slime2") gives that material's voice its character:
//
//   clip = MaterialVoice(clip, SquishMaterial(grid));  // "slime" -> "slime-putty"
//
// A sound with no material voices (an ambience chosen as the slime's sound)
// stays as it is.
#pragma once

#include <string_view>

#include "platform/resources.h"

class VectorGrid;

std::string_view SquishMaterial(const VectorGrid& grid);
// The streamed voice of `sound` (or of the sound a voice was made from) for
// `material`; `sound` itself when it has none.
AudioClipPtr MaterialVoice(const AudioClipPtr& sound, std::string_view material);
