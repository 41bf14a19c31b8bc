/*
 * Turns finger moves into rubs and spends them on whichever step is open and shown. Rub prices a
 * move by its time, speed and share inside the unit circle, then offers it to each kept screen's
 * colour step and after that to each decoration step. The records are shared by all screens, so
 * Begin must clear them before a new step is painted. Completing a step closes it, which stops
 * further rubs from counting.
 */
#include "shell/step_painting.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/graphic.h"
#include "shell/audio_manager.h"
#include "shell/painting_screen.h"

namespace {

// A step this close to its length is complete: sums of frame times are not exact.
constexpr float kSlack = 1e-3f;

// The pictures' visible parts, as fractions of their size. The bar's fill
// (Sprites/ui/progress_fill, 512 wide) is drawn from x = 9 to 503 with
// round ends of radius 23; the bottle's liquid (Sprites/ui/bottle_liquid,
// 192 high, filled from the bottom) from 21 to 134 above the bottom.
constexpr float kBarStart = 9.0f / 512, kBarRoundEnd = 480.0f / 512;
constexpr float kLiquidBottom = 21.0f / 192, kLiquidTop = 134.0f / 192;

// Gives null when the holder, the child or its image is missing, so a screen may lack a widget and
// painting still counts.
ui::Image* ChildImage(const Ref<SceneObject>& holder, int child) {
    SceneObject* o = holder.get();
    SceneObject* c = o ? o->GetChild(child) : nullptr;
    return c ? c->GetComponent<ui::Image>() : nullptr;
}

void ShowChild(const Ref<SceneObject>& holder, int child) {
    SceneObject* o = holder.get();
    if (SceneObject* c = o ? o->GetChild(child) : nullptr) c->SetActive(true);
}

void Show(SceneObject* o) {
    if (o) o->SetActive(true);
}

void PlayDone() {
    if (AudioManager::instance) AudioManager::instance->playDoneSound();
}

// Adds `rubs` to a step's record; true when that completes it.
bool Add(float& rubbed, float rubs, float length) {
    // Snaps to the exact length, so 249.9995 of 250 becomes 250 and progress is exactly 1, the
    // value at which the fill functions show the finished state.
    rubbed = std::min(length, rubbed + rubs);
    if (rubbed < length - kSlack) return false;
    rubbed = length;
    return true;
}

}  // namespace

// Solves |a + t d| = 1 for t and keeps the part between 0 and 1. From (-2, 0) to (2, 0), t runs
// from 0.25 to 0.75 of length 4, giving 2.
float StepPainting::LengthInside(Vec2 a, Vec2 b) {
    const Vec2 d{b.x - a.x, b.y - a.y};
    const float dd = d.x * d.x + d.y * d.y;
    if (dd <= 0) return 0;
    const float len = std::sqrt(dd);
    const float aa = a.x * a.x + a.y * a.y, bb = b.x * b.x + b.y * b.y;
    // A circle is convex, so two ends inside mean the whole segment is.
    if (aa <= 1 && bb <= 1) return len;
    // Where a + t d crosses the circle.
    const float ad = a.x * d.x + a.y * d.y;
    const float disc = ad * ad - dd * (aa - 1);
    // The line misses the circle or only touches it.
    if (disc <= 0) return 0;
    const float root = std::sqrt(disc);
    const float lo = std::max(0.0f, (-ad - root) / dd), hi = std::min(1.0f, (-ad + root) / dd);
    return hi > lo ? (hi - lo) * len : 0;
}

float StepPainting::Earned(Vec2 from, Vec2 to, float dt) {
    // Written this way round so that a NaN time is turned away too.
    if (!(dt > 0)) return 0;
    const float inside = LengthInside(from, to);
    if (inside <= 0) return 0;
    const float travel = Vec2::Distance(from, to);
    // Over 0.02 s, a travel of 0.01 is 0.5 radii a second and earns the full 1.2 rubs; 0.005 earns
    // 0.6.
    const float rate = kRubsPerSecond * std::min(1.0f, travel / dt / kFullRateSpeed);
    return rate * dt * (inside / travel);
}

// Half progress fills 244.5 / 512, about 0.48. Just short of the end it stays near 480 / 512, then
// jumps to 1.
float StepPainting::BarFill(float progress) {
    if (progress >= 1) return 1;
    return kBarStart + Clamp01(progress) * (kBarRoundEnd - kBarStart);
}

// Runs from 134 / 192 when full down towards 21 / 192, and to 0 once complete.
float StepPainting::BottleFill(float progress) {
    if (progress >= 1) return 0;
    return kLiquidBottom + (1 - Clamp01(progress)) * (kLiquidTop - kLiquidBottom);
}

// Both tests matter: a new screen may get the address of one that is gone, whose Ref no longer
// matches.
const PaintedSteps* StepPainting::Find(const PaintingScreen& screen) const {
    for (const auto& e : screens_)
        if (e->raw == &screen && e->screen.get() == &screen) return &e->steps;
    return nullptr;
}

PaintedSteps& StepPainting::StepsOf(const PaintingScreen& screen) {
    if (const PaintedSteps* kept = Find(screen)) return const_cast<PaintedSteps&>(*kept);
    // A screen gone leaves its place to the next.
    std::erase_if(screens_, [](const std::unique_ptr<Entry>& e) { return !e->screen; });
    // Held by pointer so the returned reference survives growth of the vector.
    auto e = std::make_unique<Entry>();
    e->screen = const_cast<PaintingScreen*>(&screen);
    e->raw = &screen;
    screens_.push_back(std::move(e));
    return screens_.back()->steps;
}

// The screen's own flags are left alone; the caller opens its step afterwards.
void StepPainting::Begin(const PaintingScreen& screen) {
    ClearRecords();
    for (auto& e : screens_)
        if (e->raw != &screen) e->steps.ColorSelect = e->steps.EffectSelect = false;
}

const PaintingScreen* StepPainting::Rubbing() const {
    for (const auto& e : screens_)
        if (const PaintingScreen* s = e->screen.get();
            s && e->steps.Painting() && s->object()->activeInHierarchy())
            return s;
    return nullptr;
}

// Returns whether the rub was taken, not whether the step is finished.
bool StepPainting::PaintColor(PaintingScreen& w, PaintedSteps& steps, float rubs) {
    if (!steps.ColorPainting()) return false;
    const bool done = Add(ColorRubbed, rubs, kColorLength);
    const float progress = ColorRubbed / kColorLength;
    if (ui::Image* bar = ChildImage(w.ColorProgress, 0)) bar->SetFillAmount(BarFill(progress));
    if (ui::Image* bottle = ChildImage(w.ColorBottle, 1))
        bottle->SetFillAmount(BottleFill(progress));
    if (!done) return true;
    PlayDone();
    ShowChild(w.ColorProgress, 1);
    DebugLog("Done");
    Show(w.nextButton());
    // Closed before ColorRubbedIn runs, so that call finds the step already over.
    steps.ColorSelect = false;
    w.ColorRubbedIn();
    return true;
}

bool StepPainting::PaintEffect(PaintingScreen& w, PaintedSteps& steps, float rubs) {
    if (!steps.EffectPainting()) return false;
    const bool done = Add(EffectRubbed, rubs, kEffectLength);
    // Entry 0 is never revealed: the first reveal is entry 1.
    const auto& hidden = steps.generatedEffects;
    // 12 rubs make 2 reveals and the full 230 make 46; the slack lets 4.9995 count as 5.
    const int reveals = int((EffectRubbed + kSlack) / float(kRevealEvery));
    // One long move can cross several marks, so this catches up. The count rises even when no such
    // decoration exists, which ends the loop.
    while (cnt < reveals) {
        const int k = ++cnt;
        if (k <= kRevealLimit && size_t(k) < hidden.size())
            if (SceneObject* deco = hidden[size_t(k)].get()) deco->SetActive(true);
    }
    if (ui::Image* bar = ChildImage(w.EffectProgress, 0))
        bar->SetFillAmount(BarFill(EffectRubbed / kEffectLength));
    if (!done) return true;
    PlayDone();
    ShowChild(w.EffectProgress, 1);
    Show(w.nextButton());
    steps.EffectSelect = false;
    return true;
}

void StepPainting::Rub(Vec2 from, Vec2 to, float dt) {
    const float rubs = Earned(from, to, dt);
    if (rubs <= 0) return;
    bool counted = false;
    // ColorRubbedIn can run inside this loop, so it must not add a screen through StepsOf while
    // the list is being walked.
    for (auto& e : screens_)
        if (PaintingScreen* s = e->screen.get()) counted |= PaintColor(*s, e->steps, rubs);
    for (auto& e : screens_)
        if (PaintingScreen* s = e->screen.get()) counted |= PaintEffect(*s, e->steps, rubs);
    // Stays unchanged when no open step took the move.
    if (counted) lastCounted = Time::Now();
}

// Leaves lastCounted and the widgets as they are.
void StepPainting::ClearRecords() {
    ColorRubbed = EffectRubbed = 0;
    cnt = 0;
}
