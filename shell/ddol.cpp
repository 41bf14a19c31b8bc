/*
 * Measures the screen once at creation to size the canvas, and passes fades and promotion clicks
 * on to the free FadeCanvasGroup and the promotions object. DDOL::instance is how other code
 * reaches it.
 */
#include "shell/ddol.h"

#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "shell/fade.h"

float DDOL::ReferenceWidth(float ratio) {
    if (ratio < 1.6f) return 1020;
    if (ratio < 2.0f) return 780;
    return 720;
}

Sequence DDOL::FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active,
                               float lerpTime) {
    return ::FadeCanvasGroup(cg, start, end, active, lerpTime, true);
}

void DDOL::CustomAdsClick(const std::string& AppName) {
    if (!promotions) {
        LogLine("ddol", "no promoted apps to open " + LogQuote(AppName) + " from");
        return;
    }
    promotions->Open(AppName);
}

void DDOL::CustomAdClose(SceneObject* customads) {
    if (customads) customads->SetActive(false);
}

void DDOL::OnCreate() {
    instance = this;
    screenHeight = float(Screen::Height());
    screenWidth = float(Screen::Width());
    // A zero width gives ratio 0, which picks the reference width 1020.
    screenRatio = screenWidth > 0 ? screenHeight / screenWidth : 0;
    if (SceneObject* c = Canvas.get())
        if (auto* scaler = c->GetComponent<ui::CanvasScaler>())
            scaler->referenceResolution = {ReferenceWidth(screenRatio), kReferenceHeight};
}

void DDOL::OnRemove() {
    // A newer DDOL may have taken over instance; removing the older one must not clear it.
    if (instance == this) instance = nullptr;
}
