// Which painted step is open on the creator and on the level screen, and the
// hidden decorations waiting to be revealed there. Class-wide (one copy for
// the program), so the step painting and both screens reach them whichever
// screen is built; each screen class derives from its flags:
//
//   class UICreate : public GameScreen, public UICreateFlags { ... };
//   UICreate::ColorSelect = true;          // the colour step takes the finger
//   UILevelFlags::ColorSelect = false;     // the creator closes the level's steps
//
// The screens close each other's steps when they open, so a step left open on
// one never catches the finger on the other.
#pragma once

#include "platform/scene.h"

struct UICreateFlags {
    static inline bool ColorSelect = false;   // the colour step is open for painting
    static inline bool EffectSelect = false;  // the decoration step is open for painting
    // Placed hidden on the slime for the chosen decoration, in placement order;
    // forgets a scene's decorations when that scene ends.
    static inline SceneRefList<SceneObject> generatedEffects;
};

struct UILevelFlags {
    static inline bool ColorSelect = false;
    static inline bool EffectSelect = false;
    static inline SceneRefList<SceneObject> generatedEffects;
};
