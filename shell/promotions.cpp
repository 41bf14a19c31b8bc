/*
 * Lets a host panel be filled, shown and hidden without knowing where the entries come from.
 * Filling goes through DDOL's promotions object; showing and hiding work only on the panel and its
 * children.
 */
#include "shell/promotions.h"

#include <string>

#include "platform/log.h"
#include "platform/time.h"
#include "shell/ddol.h"

void FillPromotionPanel(SceneObject* panel, std::string_view host) {
    if (!panel) return;
    Promotions* promotions = DDOL::instance ? DDOL::instance->promotions.get() : nullptr;
    if (!promotions) {
        LogLine("promotions",
                "no promoted apps behind DDOL; the " + std::string(host) + " panel stays empty");
        return;
    }
    promotions->Fill(panel);
}

void HidePromotion(SceneObject* panel) {
    if (!panel) return;
    // Entries are hidden too, so none is still switched on when the panel next appears.
    for (SceneObject* c : panel->children()) c->SetActive(false);
    panel->SetActive(false);
}

int ShowOnePromotion(SceneObject* panel, std::string_view host) {
    if (!panel) return -1;
    for (SceneObject* c : panel->children()) c->SetActive(false);
    if (panel->childCount() == 0) {
        // An empty panel is only a frame: better nothing than a blank card.
        panel->SetActive(false);
        LogLine("promotions", "the " + std::string(host) + " panel has no entries; nothing shown");
        return -1;
    }
    panel->SetActive(true);
    // The panel has at least one entry by here; with three, k is 0, 1 or 2.
    int k = Random::Range(0, panel->childCount());
    DebugLog("<b><color=red>A :: " + std::to_string(k) + "</color></b>");
    if (SceneObject* entry = panel->GetChild(k)) entry->SetActive(true);
    return k;
}
