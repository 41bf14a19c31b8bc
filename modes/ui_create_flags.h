// The creator's step flags: which of its painted steps is open, and the hidden
// decorations waiting to be revealed. Class-wide, so the touch bookkeeping and
// the level screen reach them whichever screen is built.
#pragma once

#include <vector>

#include "platform/scene.h"

struct UICreateFlags {
    static inline bool ColorSelect = false;   // the colour step is open for painting
    static inline bool EffectSelect = false;  // the decoration step is open for painting
    static inline std::vector<Ref<SceneObject>> generatedEffects;  // placement order
};
