// The persistent root's list of decorations that popped up during free play.
// DDOL forwards its EffectList to this one list; it forgets a scene's
// decorations when that scene ends.
#pragma once

#include "platform/scene.h"

namespace DDOLLists {
inline SceneRefList<SceneObject>& EffectList() {
    static SceneRefList<SceneObject> list;
    return list;
}
}  // namespace DDOLLists
