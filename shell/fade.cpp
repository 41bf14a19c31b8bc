/*
 * Sets a panel's alpha from elapsed time, not a frame count, so a slow frame takes a bigger step
 * and the duration holds.
 */
#include "shell/fade.h"

#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"

Sequence FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active, float lerpTime,
                         bool logDone) {
    const double t0 = Time::NowPrecise();
    if (SceneObject* o = cg.get()) o->SetActive(active);
    for (;;) {
        // Looked up again after each wait, since the panel may be gone by then.
        SceneObject* o = cg.get();
        if (!o) co_return;
        float t = lerpTime > 0 ? float((Time::NowPrecise() - t0) / double(lerpTime)) : 1.0f;
        if (auto* group = o->GetComponent<ui::CanvasGroup>())
            group->alpha = start + (end - start) * Clamp01(t);
        if (t >= 1) break;
        co_await WaitEndOfFrame{};
    }
    if (logDone) DebugLog("Done");
}
