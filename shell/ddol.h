// The persistent root: one object for the whole run that measures the screen,
// picks the UI's reference resolution, holds the overlays opened over any
// screen (collection, reward), the list of random decorations, and the fade
// the screens use.
//
//   DDOL::instance->CollectionScreen      // set by the scene
//   StartSequence(DDOL::instance->FadeCanvasGroup(panel, ui::GetAlpha(panel), 1, true, 0.5f));
#pragma once

#include <vector>

#include "platform/scene.h"
#include "shell/ddol_effects.h"

class DDOL : public Component {
public:
    static inline DDOL* instance = nullptr;  // set at creation

    Ref<SceneObject> Canvas;  // the main UI canvas; its scaler gets the reference resolution
    Ref<SceneObject> CollectionScreen;  // the collection, opened over any screen
    Ref<SceneObject> RewardScreen;      // the coin reward popup
    float screenHeight = 0;             // pixels, measured at creation
    float screenWidth = 0;
    float screenRatio = 0;  // height / width

    // The random decorations of free play (one list for the program).
    static SceneRefList<SceneObject>& EffectList() { return DDOLLists::EffectList(); }

    // Reference width of the UI for a screen ratio (height / width); the
    // reference height is always kReferenceHeight.
    static float ReferenceWidth(float ratio);
    static constexpr float kReferenceHeight = 1080;

    // The fade of fade.h; writes "Done" when it ends.
    Sequence FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active,
                             float lerpTime);

protected:
    void OnCreate() override;
    void OnRemove() override;
};
