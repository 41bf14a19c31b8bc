// The rubbing that completes a step on the creator and on the level screen.
// While a screen's colour step is open, every new finger point fills its
// colour bar and drains the chosen bottle; while its decoration step is open,
// every fifth new point fills its decoration bar and reveals one more of the
// hidden decorations. A full bar shows its done mark and the screen's
// Next/Continue button, plays the done sound and closes the step.
//
//   // each screen, when built (the references are to its own fields):
//   StepPainting::Attach(StepScreen::Create, *this,
//                        {ColorProgress, EffectProgress, ColorBottle, BtnContinue});
//   StepPainting::Detach(StepScreen::Create, *this);   // in its OnRemove
//   StepPainting::ClearRecords();                      // when a step or attempt starts
//   StepPainting::Paint(fingerPoint);                  // the touch controller, per finger
//
// Progress bars: child 0 the fill image, child 1 the done mark. Bottle: child
// 1 its fill image. Which steps are open is in shell/step_flags.h.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

enum class StepScreen { Level, Create };  // painted in this order

// What the painting works on, on one screen: references to the screen's own
// fields, read at every point (the bottle changes with each colour choice).
struct StepWidgets {
    Ref<SceneObject>& ColorProgress;
    Ref<SceneObject>& EffectProgress;
    Ref<SceneObject>& ColorBottle;
    Ref<SceneObject>& NextButton;  // the level's Next, the creator's Continue
};

class StepPainting {
public:
    StepPainting() = delete;

    // The distinct finger points of the open colour step and decoration step,
    // and how many hidden decorations the decoration step has revealed. Both
    // screens' steps share them; the screens clear them (ClearRecords).
    static inline std::vector<Vec3> DragPos;
    static inline std::vector<Vec3> EffectsPos;
    static inline int cnt = 0;

    static constexpr int kColorLength = 250;     // points that fill the colour bar
    static constexpr int kEffectLength = 230;    // points that fill the decoration bar
    static constexpr int kEffectBarLimit = 240;  // the decoration bar moves up to here
    static constexpr int kRevealEvery = 5;       // points per revealed decoration
    static constexpr int kRevealLimit = 49;      // decorations revealed per step at most

    // `owner` is the screen whose fields `widgets` refers to; it must detach
    // before those fields go away.
    static void Attach(StepScreen screen, const Component& owner, const StepWidgets& widgets);
    static void Detach(StepScreen screen, const Component& owner);
    static bool Attached(StepScreen screen);

    // A finger point on the slime (world space, on the slime's plane).
    static void Paint(Vec3 p);
    static void ClearRecords();
};
