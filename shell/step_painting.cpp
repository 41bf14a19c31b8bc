/*
 * Turns finger points into step progress, with the number of recorded points as the measure. A
 * screen hands in references to its widgets, and a point not yet recorded is offered to the level
 * first and then to the creator, counting only where the screen is alive and its step is open. The
 * point lists and the reveal count are shared and outlast a finished step, so they must be cleared
 * before the next one starts.
 */
#include "shell/step_painting.h"

#include <algorithm>
#include <array>

#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "shell/audio_manager.h"
#include "shell/step_flags.h"

namespace {

struct Attachment {
    Ref<const Component> owner;
    const Component* raw = nullptr;
    Ref<SceneObject>* colorProgress = nullptr;
    Ref<SceneObject>* effectProgress = nullptr;
    Ref<SceneObject>* colorBottle = nullptr;
    Ref<SceneObject>* nextButton = nullptr;
};

std::array<Attachment, 2> g_screens;

Attachment& Slot(StepScreen screen) {
    return g_screens[screen == StepScreen::Level ? 0 : 1];
}

// The screen's widgets while the screen itself is still there.
const Attachment* Live(StepScreen screen) {
    const Attachment& a = Slot(screen);
    // The widget pointers lead into the screen's own fields, so they are handed out only while the
    // owner still resolves to the attached address.
    return a.raw && a.owner.get() == a.raw ? &a : nullptr;
}

ui::Image* ChildImage(const Ref<SceneObject>* holder, int child) {
    SceneObject* o = holder ? holder->get() : nullptr;
    SceneObject* c = o ? o->GetChild(child) : nullptr;
    return c ? c->GetComponent<ui::Image>() : nullptr;
}

void ShowChild(const Ref<SceneObject>* holder, int child) {
    SceneObject* o = holder ? holder->get() : nullptr;
    if (SceneObject* c = o ? o->GetChild(child) : nullptr) c->SetActive(true);
}

void Show(const Ref<SceneObject>* o) {
    if (SceneObject* obj = o ? o->get() : nullptr) obj->SetActive(true);
}

void PlayDone() {
    if (AudioManager::instance) AudioManager::instance->playDoneSound();
}

void PaintColor(StepScreen screen, bool& open, Vec3 p) {
    const Attachment* w = Live(screen);
    if (!w || !open) return;
    StepPainting::DragPos.push_back(p);
    const float n = float(StepPainting::DragPos.size());
    const float fill = Clamp01(n / float(StepPainting::kColorLength));
    if (ui::Image* bar = ChildImage(w->colorProgress, 0)) bar->SetFillAmount(fill);
    if (ui::Image* bottle = ChildImage(w->colorBottle, 1)) bottle->SetFillAmount(1 - fill);
    // Exact comparison works because of the clamp: 125 points give 0.5, and 250 or more give
    // exactly 1.
    if (fill != 1) return;
    PlayDone();
    ShowChild(w->colorProgress, 1);
    DebugLog("Done");
    Show(w->nextButton);
    open = false;
}

void PaintEffect(StepScreen screen, bool& open, const std::vector<Ref<SceneObject>>& hidden,
                 Vec3 p) {
    const Attachment* w = Live(screen);
    if (!w || !open) return;
    StepPainting::EffectsPos.push_back(p);
    const int n = int(StepPainting::EffectsPos.size());
    // Only every fifth point gets past here, so the bar moves in steps and completion is noticed
    // at a multiple of five: point 230 brings reveal 46 and a fill of 1.
    if (n % StepPainting::kRevealEvery != 0) return;
    const int k = ++StepPainting::cnt;
    if (k <= StepPainting::kRevealLimit && size_t(k) < hidden.size())
        if (SceneObject* deco = hidden[size_t(k)].get()) deco->SetActive(true);
    const float fill = Clamp01(float(n) / float(StepPainting::kEffectLength));
    // Raising kEffectLength above this limit would let the step finish with its bar short of full.
    if (n <= StepPainting::kEffectBarLimit)
        if (ui::Image* bar = ChildImage(w->effectProgress, 0)) bar->SetFillAmount(fill);
    if (fill != 1) return;
    PlayDone();
    ShowChild(w->effectProgress, 1);
    Show(w->nextButton);
    open = false;
}

// Coordinates must match exactly, so a finger at rest adds nothing while the smallest movement
// counts.
bool Recorded(const std::vector<Vec3>& points, Vec3 p) {
    return std::any_of(points.begin(), points.end(),
                       [&](const Vec3& q) { return q.x == p.x && q.y == p.y && q.z == p.z; });
}

}  // namespace

void StepPainting::Attach(StepScreen screen, const Component& owner, const StepWidgets& widgets) {
    Attachment& a = Slot(screen);
    a.owner = &owner;
    a.raw = &owner;
    a.colorProgress = &widgets.ColorProgress;
    a.effectProgress = &widgets.EffectProgress;
    a.colorBottle = &widgets.ColorBottle;
    a.nextButton = &widgets.NextButton;
}

void StepPainting::Detach(StepScreen screen, const Component& owner) {
    Attachment& a = Slot(screen);
    // A screen that detaches after another has taken its slot must not clear the newcomer's
    // widgets.
    if (a.raw == &owner) a = {};
}

bool StepPainting::Attached(StepScreen screen) {
    return Live(screen) != nullptr;
}

void StepPainting::Paint(Vec3 p) {
    // Tested once for both screens; a test inside PaintColor would let the level's record hide the
    // point from the creator.
    if (!Recorded(DragPos, p)) {
        PaintColor(StepScreen::Level, UILevelFlags::ColorSelect, p);
        PaintColor(StepScreen::Create, UICreateFlags::ColorSelect, p);
    }
    if (!Recorded(EffectsPos, p)) {
        PaintEffect(StepScreen::Level, UILevelFlags::EffectSelect, UILevelFlags::generatedEffects,
                    p);
        PaintEffect(StepScreen::Create, UICreateFlags::EffectSelect,
                    UICreateFlags::generatedEffects, p);
    }
}

void StepPainting::ClearRecords() {
    DragPos.clear();
    EffectsPos.clear();
    cnt = 0;
}
