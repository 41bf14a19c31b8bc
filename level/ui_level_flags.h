// The level screen's step flags, the same three values as the creator's.
#pragma once

#include <vector>

#include "platform/scene.h"

struct UILevelFlags {
    static inline bool ColorSelect = false;
    static inline bool EffectSelect = false;
    static inline std::vector<Ref<SceneObject>> generatedEffects;
};
