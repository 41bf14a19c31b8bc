// The rubbing that completes a step on the screens that paint (the creator
// and the level screen). One StepPainting belongs to the controller, which
// hands it every finger point while the state is CREATE and the finger is
// in the paint circle. Only the step a screen shows takes the finger: while
// its colour step is open and shown, every new point fills its colour bar
// and drains the chosen bottle; while its decoration step is open and
// shown, every fifth new point fills its decoration bar and reveals one
// more of the hidden decorations. A step left open behind the shown one
// waits, so a bar fills only in sight. A full bar shows its done mark and
// the screen's Next/Continue button, plays the done sound and closes the
// step.
//
//   PaintedSteps& steps = painting.StepsOf(creator);  // the creator's, kept here
//   painting.Begin(creator);      // a step or attempt starts: records cleared,
//                                 // every other screen's steps closed
//   steps.ColorSelect = true;     // the colour step is open
//   steps.shown = PaintStep::Color;  // and on screen: it takes the finger
//   painting.Paint(fingerPoint);  // the touch controller, per finger
//
// The widgets are the screen's own (shell/painting_screen.h): progress bars
// with the fill image at child 0 and the done mark at child 1, the bottle
// with its fill image at child 1.
#pragma once

#include <memory>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

class PaintingScreen;

// A screen's step on show, if it paints one.
enum class PaintStep { None, Color, Effect };

// Which of one screen's steps is open and which is shown, and its hidden
// decorations.
struct PaintedSteps {
    bool ColorSelect = false;   // the colour step is open for painting
    bool EffectSelect = false;  // the decoration step is open for painting
    PaintStep shown = PaintStep::None;
    // The open step on show, the one the finger paints.
    bool ColorPainting() const { return ColorSelect && shown == PaintStep::Color; }
    bool EffectPainting() const { return EffectSelect && shown == PaintStep::Effect; }
    // Placed hidden on the slime for the chosen decoration, in placement
    // order, revealed one by one while the player paints.
    std::vector<Ref<SceneObject>> generatedEffects;
};

class StepPainting {
public:
    // The distinct finger points of the open colour step and decoration
    // step, and how many hidden decorations the decoration step has
    // revealed; one set for all screens, cleared as a step starts.
    std::vector<Vec3> DragPos;
    std::vector<Vec3> EffectsPos;
    int cnt = 0;

    static constexpr int kColorLength = 250;     // points that fill the colour bar
    static constexpr int kEffectLength = 230;    // points that fill the decoration bar
    static constexpr int kEffectBarLimit = 240;  // the decoration bar moves up to here
    static constexpr int kRevealEvery = 5;       // points per revealed decoration
    static constexpr int kRevealLimit = 49;      // decorations revealed per step at most

    // The screen's steps, kept from its first ask until it is removed;
    // screens are painted in that order.
    PaintedSteps& StepsOf(const PaintingScreen& screen);
    // The same without keeping them: none for a screen that never asked.
    const PaintedSteps* Find(const PaintingScreen& screen) const;
    // `screen` starts a step or an attempt: the records are cleared and
    // every other screen's steps closed, so a step left open there never
    // catches the finger here.
    void Begin(const PaintingScreen& screen);
    // A finger point on the slime (world space, on the slime's plane).
    void Paint(Vec3 p);
    void ClearRecords();

private:
    struct Entry {
        Ref<PaintingScreen> screen;
        const PaintingScreen* raw = nullptr;
        PaintedSteps steps;
    };
    std::vector<std::unique_ptr<Entry>> screens_;  // entries stay put: screens keep a reference
    void PaintColor(PaintingScreen& screen, PaintedSteps& steps, Vec3 p);
    void PaintEffect(PaintingScreen& screen, PaintedSteps& steps, Vec3 p);
};
