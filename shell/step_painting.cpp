#include "shell/step_painting.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/ui/graphic.h"
#include "shell/audio_manager.h"
#include "shell/painting_screen.h"

namespace {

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

bool Recorded(const std::vector<Vec3>& points, Vec3 p) {
    return std::any_of(points.begin(), points.end(),
                       [&](const Vec3& q) { return q.x == p.x && q.y == p.y && q.z == p.z; });
}

}  // namespace

const PaintedSteps* StepPainting::Find(const PaintingScreen& screen) const {
    for (const auto& e : screens_)
        if (e->raw == &screen && e->screen.get() == &screen) return &e->steps;
    return nullptr;
}

PaintedSteps& StepPainting::StepsOf(const PaintingScreen& screen) {
    if (const PaintedSteps* kept = Find(screen)) return const_cast<PaintedSteps&>(*kept);
    // A screen gone leaves its place to the next.
    std::erase_if(screens_, [](const std::unique_ptr<Entry>& e) { return !e->screen; });
    auto e = std::make_unique<Entry>();
    e->screen = const_cast<PaintingScreen*>(&screen);
    e->raw = &screen;
    screens_.push_back(std::move(e));
    return screens_.back()->steps;
}

void StepPainting::Begin(const PaintingScreen& screen) {
    ClearRecords();
    for (auto& e : screens_)
        if (e->raw != &screen) e->steps.ColorSelect = e->steps.EffectSelect = false;
}

void StepPainting::PaintColor(PaintingScreen& w, PaintedSteps& steps, Vec3 p) {
    if (!steps.ColorPainting()) return;
    DragPos.push_back(p);
    const float n = float(DragPos.size());
    const float fill = Clamp01(n / float(kColorLength));
    if (ui::Image* bar = ChildImage(w.ColorProgress, 0)) bar->SetFillAmount(fill);
    if (ui::Image* bottle = ChildImage(w.ColorBottle, 1)) bottle->SetFillAmount(1 - fill);
    if (fill != 1) return;
    PlayDone();
    ShowChild(w.ColorProgress, 1);
    DebugLog("Done");
    Show(w.nextButton());
    steps.ColorSelect = false;
}

void StepPainting::PaintEffect(PaintingScreen& w, PaintedSteps& steps, Vec3 p) {
    if (!steps.EffectPainting()) return;
    EffectsPos.push_back(p);
    const int n = int(EffectsPos.size());
    if (n % kRevealEvery != 0) return;
    const int k = ++cnt;
    const auto& hidden = steps.generatedEffects;
    if (k <= kRevealLimit && size_t(k) < hidden.size())
        if (SceneObject* deco = hidden[size_t(k)].get()) deco->SetActive(true);
    const float fill = Clamp01(float(n) / float(kEffectLength));
    if (n <= kEffectBarLimit)
        if (ui::Image* bar = ChildImage(w.EffectProgress, 0)) bar->SetFillAmount(fill);
    if (fill != 1) return;
    PlayDone();
    ShowChild(w.EffectProgress, 1);
    Show(w.nextButton());
    steps.EffectSelect = false;
}

void StepPainting::Paint(Vec3 p) {
    if (!Recorded(DragPos, p))
        for (auto& e : screens_)
            if (PaintingScreen* s = e->screen.get()) PaintColor(*s, e->steps, p);
    if (!Recorded(EffectsPos, p))
        for (auto& e : screens_)
            if (PaintingScreen* s = e->screen.get()) PaintEffect(*s, e->steps, p);
}

void StepPainting::ClearRecords() {
    DragPos.clear();
    EffectsPos.clear();
    cnt = 0;
}
