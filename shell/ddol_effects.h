// The persistent root's list of decorations that popped up during free play.
// DDOL forwards its EffectList to this one list.
#pragma once

#include <vector>

#include "platform/scene.h"

namespace DDOLLists {
inline std::vector<Ref<SceneObject>>& EffectList() {
    static std::vector<Ref<SceneObject>> list;
    return list;
}
}  // namespace DDOLLists
