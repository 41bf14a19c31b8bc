// The persistent root: one object for the whole run that measures the screen,
// picks the UI's reference resolution, holds the overlays opened over any
// screen (collection, reward), the list of random decorations, the fade
// the screens use, and the handlers of the promotion entries' buttons.
//
//   DDOL::instance->CollectionScreen      // set by the scene
//   StartSequence(DDOL::instance->FadeCanvasGroup(panel, ui::GetAlpha(panel), 1, true, 0.5f));
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "shell/ddol_effects.h"
#include "shell/promotions.h"

class DDOL : public Component {
public:
    static inline DDOL* instance = nullptr;  // set at creation

    Ref<SceneObject> Canvas;  // the main UI canvas; its scaler gets the reference resolution
    Ref<SceneObject> CollectionScreen;  // the collection, opened over any screen
    // The collection opens on its decorations tab the next time it is shown
    // (and on its colours after that): a decoration's unlock popup asks so.
    bool collectionOnDecorations = false;
    Ref<SceneObject> RewardScreen;  // the coin reward popup
    // Opens it for coins already stored, under its heading (a won level's
    // reward); set by the app, which knows the popup.
    std::function<void(int coins, std::string heading)> showStoredReward;
    float screenHeight = 0;  // pixels, measured at creation
    float screenWidth = 0;
    float screenRatio = 0;                   // height / width
    std::shared_ptr<Promotions> promotions;  // the promoted apps; none until the app wires them
    // What is on screen but not the player's (the ads' banner): kept out of
    // the pictures the player saves.
    std::vector<Ref<SceneObject>> notInPictures;

    // The random decorations of free play (one list for the program).
    static SceneRefList<SceneObject>& EffectList() { return DDOLLists::EffectList(); }

    // Reference width of the UI for a screen ratio (height / width); the
    // reference height is always kReferenceHeight.
    static float ReferenceWidth(float ratio);
    static constexpr float kReferenceHeight = 1080;

    // The fade of fade.h; writes "Done" when it ends.
    Sequence FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active,
                             float lerpTime);

    // A promotion entry's buttons: open the named app's store page (only a
    // name of the promoted apps, exactly, opens anything), and hide the
    // entry's own panel.
    void CustomAdsClick(const std::string& AppName);
    void CustomAdClose(SceneObject* customads);

protected:
    void OnCreate() override;
    void OnRemove() override;
};
