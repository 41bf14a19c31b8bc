/*
 * Holds the promoted apps, builds a card for each in a host's panel, and opens an app's address by
 * its name. A card's buttons do not call Open themselves: they play the click sound and pass the
 * app's name or the panel to DDOL. Open looks the name up in the table, records the address and
 * gives it to the opener.
 */
#include "ads/cross_promotion.h"

#include "platform/log.h"
#include "platform/system.h"
#include "platform/ui/build.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/widgets_common.h"

namespace {
void Click() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
}
}  // namespace

CrossPromotion::CrossPromotion(std::vector<PromotedApp> apps)
    : opener([](std::string_view address) { return System::OpenUrl(address); }),
      apps_(std::move(apps)) {}

const PromotedApp* CrossPromotion::Find(std::string_view appName) const {
    // The match is exact, case included. The pointer leads into apps_, so it lasts only as long as
    // this object.
    for (const PromotedApp& a : apps_)
        if (a.name == appName) return &a;
    return nullptr;
}

bool CrossPromotion::Open(std::string_view appName) {
    const PromotedApp* app = Find(appName);
    if (!app) {
        LogLine("promotions", "no promoted app is named " + LogQuote(appName) + "; nothing opened");
        return false;
    }
    // Recorded before the opener runs, so the list also holds addresses whose opening failed or
    // that met an empty opener.
    opened_.push_back(app->address);
    return opener && opener(app->address);
}

void MakePromotedAppIcon(SceneObject* parent, const PromotedApp& app, Vec2 pos, float size) {
    ui::Image* tile = ui::MakeImage(parent, "Icon", ui::At({0, 0.5f}, pos, {size, size}),
                                    "Sprites/ui/button", app.color);
    tile->type = ui::Image::Type::Sliced;
    // Tile and picture ignore raycasts, so a tap on the icon can reach a button underneath, as on
    // the house banner's card.
    tile->raycastTarget = false;
    ui::Image* pic =
        ui::MakeImage(tile->object(), "Picture",
                      ui::At({0.5f, 0.5f}, {}, {size * 0.78f, size * 0.78f}), app.picture);
    pic->preserveAspect = true;
    pic->raycastTarget = false;
}

void CrossPromotion::Fill(SceneObject* panel) {
    // A panel with any child counts as filled, so repeated calls add no second set of cards.
    if (!panel || panel->childCount() > 0) return;
    if (apps_.empty()) {
        LogLine("promotions", "no promoted apps in the settings; the panel " +
                                  LogQuote(panel->name()) + " stays empty");
        return;
    }
    Ref<SceneObject> panelRef(panel);
    for (const PromotedApp& app : apps_) {
        SceneObject* card =
            ui::MakePanel(panel, kEntryName, ui::Stretch(), "Sprites/ui/panel", Color::White());
        ui::MakeText(card, "Caption", ui::At({0, 1}, {36, -22}, {360, 44}), "More from us", 30,
                     ui::kPink, ui::TextAlign::MiddleLeft);
        MakePromotedAppIcon(card, app, {36, -16}, 176);
        ui::Text* name = ui::MakeText(card, "Name", ui::At({0, 0.5f}, {236, 40}, {350, 110}),
                                      app.name, 44, ui::kInk, ui::TextAlign::MiddleLeft);
        name->shrinkToFit = true;
        // The button's callback owns a copy of the name and so does not depend on the table
        // staying alive.
        const std::string appName = app.name;
        ui::MakeButton(
            card, kOpenButton, ui::At({0, 0}, {236, 34}, {240, 100}), "Get it",
            [appName] {
                Click();
                if (DDOL::instance) DDOL::instance->CustomAdsClick(appName);
            },
            ui::kMint);
        ui::Button* close = ui::MakeIconButton(
            card, kCloseButton, ui::At({1, 1}, {-14, -14}, {80, 80}), "Sprites/ui/close",
            [panelRef] {
                Click();
                if (DDOL::instance) DDOL::instance->CustomAdClose(panelRef.get());
            },
            ui::kPink);
        AddTouchPad(close->object(), {96, 96});
        // Every card starts hidden; filling the panel shows nothing by itself.
        card->SetActive(false);
    }
}
