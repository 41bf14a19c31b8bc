// The game's own cross-promotion as its hosts see it. A host (the simulator's
// slime menu, the level intro) owns an empty panel; the promotions behind
// DDOL::instance->promotions (the ads module, wired by the app) give it one
// hidden entry per promoted app, each with a button that opens that app's
// store page through DDOL::CustomAdsClick and a close button that hides the
// panel through DDOL::CustomAdClose.
//
//   FillPromotionPanel(panel);                  // once the panel exists; again is harmless
//   ShowOnePromotion(panel);                    // the panel with one random entry, or nothing
//   HidePromotion(panel);                       // panel and entries hidden
#pragma once

#include <string_view>

#include "platform/scene.h"

class Promotions {
public:
    virtual ~Promotions() = default;
    // Gives `panel` one hidden entry per promoted app; a panel that has
    // entries already is left as it is.
    virtual void Fill(SceneObject* panel) = 0;
    // Opens the store page of the app whose display name is exactly
    // `appName`; false, with nothing opened, for any other name.
    virtual bool Open(std::string_view appName) = 0;
};

// Through DDOL::instance->promotions; logs (naming `host`) when there are none.
void FillPromotionPanel(SceneObject* panel, std::string_view host);
// Hides every entry, then shows the panel with entry k drawn uniformly
// (logging "A :: k" as the game's own line) and returns k; a panel without
// entries stays hidden and gives -1.
int ShowOnePromotion(SceneObject* panel, std::string_view host);
void HidePromotion(SceneObject* panel);
