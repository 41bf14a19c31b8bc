// The rubbing that completes a step on the screens that paint (the creator
// and the level screen). One StepPainting belongs to the controller, which
// hands it each finger's move of every frame while the state is CREATE, in
// paint-circle units (the circle's centre at 0, its radius 1). Only the part
// of a move inside the circle counts, and it counts by time and travel, not
// by frames: a finger moving at least kFullRateSpeed radii a second earns
// kRubsPerSecond rubs a second (one a frame at 60 frames a second), a slower
// one in proportion to its travel, a still one nothing. Only the step a
// screen shows takes the rub: while its colour step is open and shown, the
// rubs fill its colour bar and drain the chosen bottle (the bottle's level
// is always 1 - the bar's progress); while its decoration step is open and
// shown, they fill its decoration bar and every fifth rub reveals one more
// of the hidden decorations. A step left open behind the shown one waits,
// so a bar fills only in sight. The bar reaches its full length only as
// the step completes: then it shows its done mark and the screen's
// Next/Continue button, plays the done sound and closes the step.
//
//   PaintedSteps& steps = painting.StepsOf(creator);  // the creator's, kept here
//   painting.Begin(creator);      // a step or attempt starts: records cleared,
//                                 // every other screen's steps closed
//   steps.ColorSelect = true;     // the colour step is open
//   steps.shown = PaintStep::Color;  // and on screen: it takes the finger
//   painting.Rub(from, to, dt);   // the touch controller, per finger and frame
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
    bool Painting() const { return ColorPainting() || EffectPainting(); }
    // Placed hidden on the slime for the chosen decoration, in placement
    // order, revealed one by one while the player paints.
    std::vector<Ref<SceneObject>> generatedEffects;
};

class StepPainting {
public:
    // How far the open colour step and decoration step are rubbed, in rubs,
    // and how many hidden decorations the decoration step has revealed; one
    // set for all screens, cleared as a step starts.
    float ColorRubbed = 0;
    float EffectRubbed = 0;
    int cnt = 0;
    float lastCounted = -1;  // engine time of the last move that counted (-1: none yet)

    static constexpr float kColorLength = 250;   // rubs that fill the colour bar
    static constexpr float kEffectLength = 230;  // rubs that fill the decoration bar
    static constexpr int kRevealEvery = 5;       // rubs per revealed decoration
    static constexpr int kRevealLimit = 49;      // decorations revealed per step at most
    static constexpr float kRubsPerSecond = 60;  // a steady rub: one a frame at 60 fps
    // Radii a second from which a finger earns the full rate; slower ones
    // earn by their travel, so a finger resting on the slime earns nothing.
    static constexpr float kFullRateSpeed = 0.5f;

    // The screen's steps, kept from its first ask until it is removed;
    // screens are painted in that order.
    PaintedSteps& StepsOf(const PaintingScreen& screen);
    // The same without keeping them: none for a screen that never asked.
    const PaintedSteps* Find(const PaintingScreen& screen) const;
    // `screen` starts a step or an attempt: the records are cleared and
    // every other screen's steps closed, so a step left open there never
    // catches the finger here.
    void Begin(const PaintingScreen& screen);
    // One finger's move over `dt` seconds, from its last frame's point to
    // this frame's, in paint-circle units; a new finger passes the same
    // point twice.
    void Rub(Vec2 from, Vec2 to, float dt);
    void ClearRecords();
    // The screen on show whose shown step is open, the one a rub would fill.
    const PaintingScreen* Rubbing() const;

    // What a move earns, in rubs; and the length of a segment inside the
    // unit circle.
    static float Earned(Vec2 from, Vec2 to, float dt);
    static float LengthInside(Vec2 from, Vec2 to);
    // The fill amounts that show a step's progress (0..1) on its bar and on
    // the bottle it drains: both follow the pictures' visible parts, so the
    // liquid sinks with the bar and the bar's round end fills only as the
    // step completes.
    static float BarFill(float progress);
    static float BottleFill(float progress);

private:
    struct Entry {
        Ref<PaintingScreen> screen;
        const PaintingScreen* raw = nullptr;
        PaintedSteps steps;
    };
    std::vector<std::unique_ptr<Entry>> screens_;  // entries stay put: screens keep a reference
    bool PaintColor(PaintingScreen& screen, PaintedSteps& steps, float rubs);
    bool PaintEffect(PaintingScreen& screen, PaintedSteps& steps, float rubs);
};
