/*
 * Keeps the table of promoted apps, builds their cards in a host's panel and opens an app's
 * address by name. Fill derives a layout from the panel's size and adds one inactive card per app;
 * the host's side decides which one is shown. The buttons on a card report to DDOL with the app's
 * name or the panel rather than opening anything themselves. Open looks the name up through Find,
 * records the address and hands it to the opener. Names tie these steps together, so they must be
 * unique in the table.
 */
#include "ads/cross_promotion.h"

#include <algorithm>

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

// The pointer leads into the table and is valid as long as this object lives. The match is exact,
// including case.
const PromotedApp* CrossPromotion::Find(std::string_view appName) const {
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
    // Recorded before the opener runs, so the list also holds addresses whose opening failed.
    opened_.push_back(app->address);
    // The test comes first because calling an empty std::function throws; without an opener the
    // result is false.
    return opener && opener(app->address);
}

// The picture takes 78% of the tile, centred, so a tile of 100 has a margin of 11 on each side.
// Neither image is a raycast target, so a tap on the icon goes to what lies behind it, such as a
// card that is itself a button.
void MakePromotedAppIcon(SceneObject* parent, const PromotedApp& app, Vec2 pos, float size) {
    ui::Image* tile = ui::MakeImage(parent, "Icon", ui::At({0, 0.5f}, pos, {size, size}),
                                    "Sprites/ui/button", app.color);
    tile->type = ui::Image::Type::Sliced;
    tile->raycastTarget = false;
    ui::Image* pic =
        ui::MakeImage(tile->object(), "Picture",
                      ui::At({0.5f, 0.5f}, {}, {size * 0.78f, size * 0.78f}), app.picture);
    pic->preserveAspect = true;
    pic->raycastTarget = false;
}

void CrossPromotion::Fill(SceneObject* panel) {
    // A panel that has children is left alone, so calling this again does not double the cards.
    if (!panel || panel->childCount() > 0) return;
    if (apps_.empty()) {
        LogLine("promotions", "no promoted apps in the settings; the panel " +
                                  LogQuote(panel->name()) + " stays empty");
        return;
    }
    Ref<SceneObject> panelRef(panel);
    // Hosts give panels from a strip to a card, so the entry is laid out from
    // the panel's own size: icon left, caption over name, "Get it" right.
    const Vec2 size = ui::Rt(panel)->size();
    // For a 900 by 200 strip: pad 20, icon 160, close button 80. Stacking would need 80 + 100 + 60
    // = 240, so the close button gets its own column. "Get it" is 216 by 100 and sits 108 from the
    // right edge; the text starts at 196 and has 364 left. The caption takes 44 and the name 110.
    const float pad = std::min(24.0f, size.y * 0.1f);
    const float gap = 16;
    const float icon = std::min(176.0f, size.y - 2 * pad);
    const float closeSize = std::min(80.0f, size.y * 0.45f);
    // A tall card has room for the close button above "Get it"; a strip
    // puts it in a column of its own at the right and narrows the button,
    // leaving the name what width it can.
    const bool stacked = size.y >= closeSize + 100 + 3 * pad;
    const Vec2 getIt{std::min(240.0f, size.x * (stacked ? 0.28f : 0.24f)),
                     std::min(100.0f, size.y - 2 * pad)};
    const float getItRight = stacked ? pad : pad + closeSize + gap / 2;
    const float textLeft = pad + icon + gap;
    // On a narrow panel the fixed parts can use up more than the width, so the rest is held at
    // zero instead of going negative.
    const float textWidth = std::max(0.0f, size.x - getItRight - getIt.x - gap - textLeft);
    const float inner = size.y - 2 * pad;
    const float captionHeight = std::min(44.0f, inner * 0.35f);
    const float nameHeight = std::min(110.0f, inner - captionHeight);
    // Half the height of caption and name together, which centres the pair on the panel's middle.
    // With 44 and 110 the caption's top is 77 above the middle and the name's top 33 above it.
    const float textTop = (captionHeight + nameHeight) * 0.5f;
    for (const PromotedApp& app : apps_) {
        SceneObject* card =
            ui::MakePanel(panel, kEntryName, ui::Stretch(), "Sprites/ui/panel", Color::White());
        ui::Text* caption = ui::MakeText(
            card, "Caption",
            ui::Place{
                {0, 0.5f}, {0, 0.5f}, {0, 1}, {textLeft, textTop}, {textWidth, captionHeight}},
            "More from us", std::min(30.0f, captionHeight * 0.8f), ui::kPink,
            ui::TextAlign::MiddleLeft);
        caption->shrinkToFit = true;
        MakePromotedAppIcon(card, app, {pad, 0}, icon);
        ui::Text* name = ui::MakeText(card, "Name",
                                      ui::Place{{0, 0.5f},
                                                {0, 0.5f},
                                                {0, 1},
                                                {textLeft, textTop - captionHeight},
                                                {textWidth, nameHeight}},
                                      app.name, std::min(44.0f, nameHeight * 0.42f), ui::kInk,
                                      ui::TextAlign::MiddleLeft);
        // A long name takes two lines before it shrinks.
        name->shrinkToFit = true;
        // The handler keeps its own copy of the name, so it does not depend on the loop's
        // reference when it runs later.
        const std::string appName = app.name;
        ui::MakeButton(
            card, kOpenButton,
            ui::Place{{1, stacked ? 0.0f : 0.5f},
                      {1, stacked ? 0.0f : 0.5f},
                      {1, stacked ? 0.0f : 0.5f},
                      {-getItRight, stacked ? pad : 0},
                      getIt},
            "Get it",
            [appName] {
                Click();
                if (DDOL::instance) DDOL::instance->CustomAdsClick(appName);
            },
            ui::kMint);
        const float closeInset = std::min(14.0f, pad);
        ui::Button* close = ui::MakeIconButton(
            card, kCloseButton, ui::At({1, 1}, {-closeInset, -closeInset}, {closeSize, closeSize}),
            "Sprites/ui/close",
            [panelRef] {
                Click();
                if (DDOL::instance) DDOL::instance->CustomAdClose(panelRef.get());
            },
            ui::kPink);
        AddTouchPad(close->object(), {96, 96});
        // The cards all stretch over the same panel, so they start hidden; otherwise the last one
        // would cover the rest.
        card->SetActive(false);
    }
}
