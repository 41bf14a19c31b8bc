// The screen state, which doubles as the slime's interaction mode.
#pragma once

#include <cstdint>

enum class UI_STATE : int32_t {
    SPLASH = 0,
    MAIN = 1,
    SIMULATOR = 2,
    CREATE = 3,
    ASMR = 4,
    SOUND = 5,
    DIALOG = 6,
    LEVEL = 7,
};
