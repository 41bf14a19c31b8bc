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

// The seven states with a panel of their own (all but DIALOG).
constexpr bool HasPanel(UI_STATE s) {
    return s >= UI_STATE::SPLASH && s <= UI_STATE::LEVEL && s != UI_STATE::DIALOG;
}

// "SPLASH" ... "LEVEL"; nullptr for any other value.
constexpr const char* StateName(UI_STATE s) {
    constexpr const char* kNames[] = {"SPLASH", "MAIN",  "SIMULATOR", "CREATE",
                                      "ASMR",   "SOUND", "DIALOG",    "LEVEL"};
    const int i = int(s);
    return i >= 0 && i < int(sizeof kNames / sizeof *kNames) ? kNames[i] : nullptr;
}
