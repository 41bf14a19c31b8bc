// What the creator and the level screen share: a screen that makes a slime
// in rubbed steps, with a colour bar and a decoration bar, a row of colour
// bottles and of decoration buttons (premium ones locked behind their unlock
// popups), and the same pick of a colour or a decoration. Its open steps
// live in the controller's StepPainting (shell/step_painting.h).
//
//   class UICreate : public PaintingScreen { ... };
//   if (PickColor(nIndex)) ...   // the colour is chosen, its step open
//   steps().ColorSelect          // read and written through the controller
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/game_screen.h"
#include "shell/premium.h"
#include "shell/step_painting.h"

class UIMain;

class PaintingScreen : public GameScreen {
public:
    // ---- scene ----
    Ref<SceneObject> ColorProgress, EffectProgress;  // child 0 the fill, child 1 the done mark
    Ref<SceneObject> ColorBottle;                    // the colour button chosen last
    Ref<SceneObject> CoverObj;                       // only ever hidden here
    // By palette index; child 0 the selection mark, child 1 the bottle's fill.
    std::vector<Ref<ui::Image>> m_thumbColor;
    std::vector<Ref<ui::Image>> m_thumbEffect;  // by decoration number; child 0 the mark
    std::vector<SpritePtr> Effects;             // decoration pictures by number
    PremiumButtons m_premium;                   // Premium_color, Premium_effect
    Ref<UnlockColorPopup> unlockColorPopup;
    Ref<UnlockEffectPopup> unlockEffectPopup;

    // ---- state ----
    int m_nColorIndex = -1;
    int m_nEffectIndex = -1;

    static constexpr int kColors = 15;
    static constexpr int kEffectButtons = 15;  // decorations 0..14; 9 and up premium
    // Where a chosen colour drops on the slime at once: the middle of the
    // paint circle, where the player is about to rub.
    static constexpr float kPreviewForce = 0.1f;
    static constexpr float kPreviewRadius = 0.3f;

    // The controller this screen paints through, and the button a full bar
    // shows (the creator's Continue, the level's Next).
    virtual UIMain* controller() const = 0;
    virtual SceneObject* nextButton() const = 0;
    // The colour step just completed (its step is closed, the button shown).
    virtual void ColorRubbedIn() {}

    // This screen's open steps and hidden decorations, kept by the
    // controller's step painting (a screen of its own without a controller).
    PaintedSteps& steps();
    const PaintedSteps& steps() const;
    // The step painting's rubs and reveals, or none without a controller.
    const StepPainting* painting() const;

    const PremiumButtons* premiumButtons() const override { return &m_premium; }
    // The steps' part of the screen's dump: which step is open, how far
    // each is rubbed, the hidden decorations and how many of them show.
    Json DumpSteps() const;

protected:
    // The click, then: a locked premium colour is offered in its popup
    // (false: nothing chosen); -1 takes the colour off; any other is chosen,
    // its step opened from an empty bar and the bottles fixed until the next
    // step. True when chosen or cleared.
    bool PickColor(int nIndex);
    // A premium colour not yet bought is offered in its unlock popup: true
    // when it was (nothing may be chosen then).
    bool OfferIfLocked(int nIndex);
    // A chosen colour dropped in the middle of the paint circle at once.
    void PreviewDrop(Color color);
    // The same for a decoration: placed hidden on the slime, its step opened.
    bool PickEffect(int nIndex);
    // A step or an attempt starts here: the rubs cleared, every
    // other screen's steps closed.
    void BeginSteps();
    // The step now on screen takes the finger (none: neither); of the two
    // bars only its own shows, and only while the step is open.
    void ShowStep(PaintStep step);
    // Both steps closed and none shown: the slime is made.
    void CloseSteps();
    // Both bars empty and hidden, their done marks hidden.
    void ResetBars();
    // Every colour bottle full and pickable again.
    void RefillBottles();

private:
    PaintedSteps m_alone;  // without a controller
};

// A bar's fill at child 0 emptied, its done mark at child 1 hidden, the bar hidden.
void ResetBar(const Ref<SceneObject>& bar);

// The row of colour bottles (ColorBtn) under `colorTab` and of decoration
// buttons (EffectBtn, wearing screen->Effects) under `effectTab`, in two rows
// each, premium ones with a lock; a press calls `pickColor(i)` or
// `pickEffect(i)`. Fills the screen's thumbs and premium buttons.
void BuildStepPickers(PaintingScreen* screen, SceneObject* colorTab, SceneObject* effectTab,
                      std::function<void(int)> pickColor, std::function<void(int)> pickEffect);
