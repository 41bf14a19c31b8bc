/*
 * Runs the collection screen, where premium colours and decorations are bought with coins. Showing
 * the panel refreshes its cells from the Saved store and picks a tab; clicking an unowned cell
 * records its index and opens a confirmation, and "Yes" leads to Purchase, which buys, reports the
 * missing coins, or finds the item already owned. Cells, popups and the Saved store share one
 * zero-based premium index, so the parallel lists filled while the panel is built must stay in the
 * same order. After a purchase attempt the cells are refreshed again, along with the level or
 * create screen if it is showing. The builder at the end makes the whole panel hidden.
 */
#include "collection/ui_collection.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "collection/daily_gift.h"
#include "collection/reward_popup.h"
#include "collection/widgets.h"
#include "data/global.h"
#include "platform/log.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/game_screen.h"
#include "shell/premium.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

namespace {
// A null object, or one without a button, is passed over, so callers can hand in the result of a
// Ref's get() unchecked.
void SetInteractable(SceneObject* o, bool on) {
    if (!o) return;
    if (auto* b = o->GetComponent<ui::Button>()) b->interactable = on;
}

// The marks are found by child name, so the names given here must match those used by LockMark and
// OwnedMark.
void ShowChild(SceneObject* o, const char* name, bool on) {
    if (SceneObject* c = o ? o->FindChild(name) : nullptr) c->SetActive(on);
}
}  // namespace

// ---- what the player does ----

void UICollection::OnShow() {
    // Cells are built looking unowned and the balance may have moved since the last showing, so
    // both are read again before a tab appears.
    RefreshOwnButtons();
    DDOL* root = DDOL::instance;
    // The request to open on the decorations is used up as it is read: exchange leaves false
    // behind, so the next showing opens on the colours unless the flag is set again. Without a
    // DDOL the colours open too.
    const bool decorations = root && std::exchange(root->collectionOnDecorations, false);
    ShowTab(!decorations);
}

void UICollection::ColorBtnClick() {
    PlayClick();
    ShowTab(true);
}

void UICollection::EffectBtnClick() {
    PlayClick();
    ShowTab(false);
}

void UICollection::ColorUnlock(int ind_color) {
    PlayClick();
    // The cell list decides which indices exist. A rejected index leaves colorIndex and the popup
    // as they were, so an earlier choice is not replaced by a bad one.
    if (ind_color < 0 || ind_color >= int(ColorButtons.size())) {
        LogLine("collection", "no premium colour " + std::to_string(ind_color) + " to offer");
        return;
    }
    // Kept until "Yes" is clicked: ColorPopupYesClick has no other way to know which colour the
    // popup was offering.
    colorIndex = ind_color;
    if (SceneObject* b = colorBottle.get())
        if (auto* img = b->GetComponent<ui::Image>())
            if (ind_color < int(BottleColor.size())) img->color = BottleColor[size_t(ind_color)];
    // The name list is checked separately from the cell list, so a missing name leaves the label
    // blank instead of showing the previous item's name.
    if (ui::Text* t = m_colorName.get())
        t->text = ind_color < int(m_colorNames.size()) ? m_colorNames[size_t(ind_color)] : "";
    ui::OpenPopup(ColorunlockPopup.get());
}

void UICollection::EffectUnlock(int ind_effect) {
    PlayClick();
    if (ind_effect < 0 || ind_effect >= int(EffectButtons.size())) {
        LogLine("collection", "no premium decoration " + std::to_string(ind_effect) + " to offer");
        return;
    }
    // The decoration counterpart of colorIndex. The two are separate, so opening one kind of offer
    // does not change the remembered choice of the other.
    effectIndex = ind_effect;
    if (SceneObject* o = effectImg.get())
        if (auto* img = o->GetComponent<ui::Image>())
            img->SetSpriteLater(ind_effect < int(effectPicture.size())
                                    ? effectPicture[size_t(ind_effect)]
                                    : std::string());
    if (ui::Text* t = m_effectName.get())
        t->text = ind_effect < int(m_effectNames.size()) ? m_effectNames[size_t(ind_effect)] : "";
    ui::OpenPopup(EffectunlockPopup.get());
}

// Passes its own popup along because Purchase closes the confirmation when the item is bought or
// already owned, but leaves it open under the not-enough popup when coins are short.
void UICollection::ColorPopupYesClick() {
    PlayClick();
    Purchase(Kind::Color, kColorPrice, colorIndex, ColorunlockPopup.get());
}

void UICollection::EffectPopupYesClick() {
    PlayClick();
    Purchase(Kind::Effect, kEffectPrice, effectIndex, EffectunlockPopup.get());
}

void UICollection::ColorPopupNoClick() {
    PlayClick();
    ui::ClosePopup(ColorunlockPopup.get());
}

void UICollection::EffectPopupNoClick() {
    PlayClick();
    ui::ClosePopup(EffectunlockPopup.get());
}

void UICollection::NotEnoughCoinClose() {
    PlayClick();
    ui::ClosePopup(NotEnoughCoinpopup.get());
    // The offer it answered goes with it: it could not be taken anyway.
    for (SceneObject* offer : {ColorunlockPopup.get(), EffectunlockPopup.get()})
        if (offer && offer->activeSelf()) ui::ClosePopup(offer);
}

void UICollection::BackClick() {
    PlayClick();
    // Returns the panel to the state BuildCollectionPanel left it in, transparent and inactive, so
    // that a later opening starts from the same point as the first.
    ui::SetAlpha(object(), 0);
    object()->SetActive(false);
}

// ---- the purchase and the refreshes ----

void UICollection::Purchase(Kind kind, int price, int index, SceneObject* confirmation) {
    const bool isColor = kind == Kind::Color;
    const int count = int(isColor ? ColorButtons.size() : EffectButtons.size());
    // The index is checked again here rather than relying on the popup having been opened by a
    // valid click; a bad one returns before the balance or the store is touched.
    if (index < 0 || index >= count) {
        LogLine("collection", std::string("no premium ") + (isColor ? "colour " : "decoration ") +
                                  std::to_string(index) + " on sale; nothing bought");
        return;
    }
    // The stored balance, not the one read when the screen opened: coins
    // counted in since then must not be written over.
    coin = Saved::Coins();
    // Ownership is looked up before the balance is compared, so an owned item closes the offer
    // even when the player could not afford it now.
    const bool owned = isColor ? Saved::HasColor(index) : Saved::HasEffect(index);
    if (owned) {
        // Never charged twice for one item.
        ui::ClosePopup(confirmation);
    } else if (coin < price) {
        // The comparison is strict, so a balance equal to the price buys. With a price of 100 and
        // 99 coins, missing is 1 and the text uses the singular "coin". Widening to 64 bits before
        // subtracting keeps the difference from overflowing an int.
        if (ui::Text* t = m_notEnoughText.get()) {
            int64_t missing = int64_t(price) - coin;
            t->text = "You need " + std::to_string(missing) +
                      (missing == 1 ? " more coin." : " more coins.") +
                      "\nRub your slimes to find more!";
        }
        ui::OpenPopup(NotEnoughCoinpopup.get());
    } else {
        // The price goes to the store together with the item, and this method does no subtraction
        // of its own; the balance is read back afterwards.
        if (isColor)
            Saved::BuyColor(index, price);
        else
            Saved::BuyEffect(index, price);
        coin = Saved::Coins();
        ui::ClosePopup(confirmation);
    }
    // Reached by all three outcomes, so the marks and the balance label also catch up when the
    // item turned out to be owned already.
    EffectandColorButtonActive();
}

void UICollection::EffectandColorButtonActive() {
    RefreshOwnButtons();
    UI_Level_ColorEffectActive();
    UI_create_ColorEffectActive();
}

void UICollection::UI_Level_ColorEffectActive() {
    RefreshShownScreen(UI_STATE::LEVEL);
}

void UICollection::UI_create_ColorEffectActive() {
    RefreshShownScreen(UI_STATE::CREATE);
}

void UICollection::RefreshShownScreen(UI_STATE state) {
    // The main component may be gone, or have no screen for this state; either way there is
    // nothing to refresh.
    UIMain* main = m_main.get();
    GameScreen* screen = main ? main->screen(state) : nullptr;
    // A hidden screen sets its own marks the next time it is shown.
    if (!screen || !screen->object()->activeInHierarchy()) return;
    // A screen may have no premium buttons, which it reports with a null pointer.
    if (const PremiumButtons* buttons = screen->premiumButtons()) ShowPremiumMarks(*buttons);
}

void UICollection::RefreshOwnButtons() {
    coin = Saved::Coins();
    if (ui::Text* t = CoinText.get()) t->text = std::to_string(coin);
    // The position in the list is also the index the store is asked about, so a cell that no
    // longer exists is skipped, not removed, and the cells after it keep their numbers.
    for (size_t i = 0; i < ColorButtons.size(); ++i) {
        SceneObject* b = ColorButtons[i].get();
        if (!b) continue;
        bool owned = Saved::HasColor(int(i));
        ShowChild(b, "lock", !owned);
        ShowChild(b, "Text", owned);
        // Disabling the button keeps an owned item from being offered again, and its disabled
        // colour gives the cell the mint tint. This loop only switches buttons off; cells start
        // out enabled when built.
        if (owned) SetInteractable(b, false);
    }
    for (size_t i = 0; i < EffectButtons.size(); ++i) {
        SceneObject* b = EffectButtons[i].get();
        if (!b) continue;
        bool owned = Saved::HasEffect(int(i));
        ShowChild(b, "lock", !owned);
        ShowChild(b, "Text", owned);
        if (owned) SetInteractable(b, false);
    }
}

void UICollection::ShowTab(bool colors) {
    // The open tab's own button is disabled and the other one enabled, so a click can only switch
    // tabs. With colors true, the decorations button is live and the colours button is not.
    SetInteractable(Effect_btn.get(), colors);
    SetInteractable(Color_btn.get(), !colors);
    if (SceneObject* s = Effect_Scroll.get()) s->SetActive(!colors);
    if (SceneObject* s = Color_Scroll.get()) s->SetActive(colors);
    // The open tab is the coloured one; the other one waits in white.
    for (auto [tab, open] : {std::pair{Color_btn.get(), colors}, {Effect_btn.get(), !colors}}) {
        if (!tab) continue;
        if (auto* img = tab->GetComponent<ui::Image>())
            img->color = open ? ui::kPink : Color::White();
        if (SceneObject* label = tab->FindChild("Text"))
            if (auto* t = label->GetComponent<ui::Text>())
                t->color = open ? Color::White() : ui::kInk;
    }
}

// ---- the panel ----

namespace {
constexpr Color kDim{0.2f, 0.1f, 0.3f, 0.45f};
// Popups lie over the collection's own backdrop, so the two opacities combine: 1 - 0.55 x 0.75 is
// about 0.59 where both sprites are opaque.
constexpr Color kPopupDim{0.2f, 0.1f, 0.3f, 0.25f};
constexpr Vec2 kPopupSize{600, 740};                // every popup the same, so one covers another
constexpr Color kOwnedTint{0.86f, 1.0f, 0.93f, 1};  // an owned cell: a hint of mint
constexpr Color kOwnedText{0.16f, 0.62f, 0.46f, 1};
// Three columns take 3 x 200 + 2 x 20 = 640 units, which fits the 660-unit grid. Changing a size
// here means checking the grid's place in BuildCollectionPanel as well.
constexpr float kCellW = 200, kCellH = 290, kCellGapX = 20, kCellGapY = 24;

// A pill with the coin picture and a price.
SceneObject* PriceTag(SceneObject* parent, const ui::Place& place, int price) {
    SceneObject* pill =
        ui::MakePanel(parent, "Price", place, "Sprites/ui/button", Color(1.0f, 0.95f, 0.80f, 1));
    // The coin and the text are both sized from the pill's height. At 54 the coin is 44 wide and
    // ends 50 units from the left, and the text starts at 54, so they do not overlap.
    float h = place.size.y;
    ui::MakeImage(pill, "Coin", ui::At({0, 0.5f}, {6, 0}, {h - 10, h - 10}), "Sprites/ui/coin")
        ->raycastTarget = false;
    ui::Text* t =
        ui::MakeText(pill, "Amount", ui::Stretch(h, 4, 12, 4), std::to_string(price), h * 0.55f);
    t->wrap = false;
    t->shrinkToFit = true;
    return pill;
}

// The tinted liquid under its glass; returns the liquid, the part to tint.
ui::Image* Bottle(SceneObject* parent, const ui::Place& place, Color color) {
    SceneObject* bottle = ui::MakeNode(parent, "Bottle", place);
    ui::Image* liquid =
        ui::MakeImage(bottle, "Liquid", ui::Stretch(), "Sprites/ui/bottle_liquid", color);
    liquid->preserveAspect = true;
    // Made after the liquid so that the glass is drawn on top of it.
    ui::MakeImage(bottle, "Glass", ui::Stretch(), "Sprites/ui/bottle_glass")->preserveAspect = true;
    return liquid;
}

// Where cell i of n sits in a grid of three columns; a short last row is centred.
Vec2 CellPosition(int i, int n) {
    int row = i / 3, col = i % 3;
    // Needs 0 <= i < n. With n = 5, item 4 is in row 1, column 1, and that row holds 2 items, so x
    // = (1 - 0.5) x 220 = 110 and y = -314; item 3 lands at x = -110. In a full row the columns
    // fall at -220, 0 and 220.
    int inRow = std::min(3, n - row * 3);
    float x = (float(col) - float(inRow - 1) * 0.5f) * (kCellW + kCellGapX);
    float y = -float(row) * (kCellH + kCellGapY);
    return {x, y};
}

// A sellable item: a card that is a button.
SceneObject* ItemCell(SceneObject* grid, std::string name, int i, int n,
                      std::function<void()> onClick) {
    SceneObject* cell = ui::MakeNode(grid, std::move(name),
                                     ui::At({0.5f, 1}, CellPosition(i, n), {kCellW, kCellH}));
    ui::AddImage(cell, "Sprites/ui/panel")->type = ui::Image::Type::Sliced;
    auto* button = cell->AddComponent<ui::Button>();
    button->disabledColor = kOwnedTint;  // owned, not greyed out
    button->onClick = std::move(onClick);
    return cell;
}

// The lock mark: the padlock and the price, over the rest of the cell.
void LockMark(SceneObject* cell, int price) {
    // One node holds both the padlock and the price, so hiding "lock" on purchase removes them
    // together. It must be a direct child of the cell under this name for RefreshOwnButtons to
    // find it.
    SceneObject* lock = ui::MakeNode(cell, "lock", ui::Stretch());
    PriceTag(lock, ui::At({0.5f, 0}, {0, 14}, {150, 54}), price);
    ui::Image* padlock =
        ui::MakeImage(lock, "Padlock", ui::At({1, 1}, {-6, -6}, {62, 62}), "Sprites/ui/lock");
    padlock->preserveAspect = true;
    padlock->raycastTarget = false;
}

// "Owned", in place of the lock mark's price, shown once the item is bought.
void OwnedMark(SceneObject* cell) {
    ui::Text* owned =
        ui::MakeText(cell, "Text", ui::At({0.5f, 0}, {0, 14}, {180, 54}), "Owned", 36, kOwnedText);
    owned->wrap = false;
    // Starts hidden to match the visible lock mark; RefreshOwnButtons then shows whichever of the
    // two fits the stored ownership.
    owned->object()->SetActive(false);
}

ui::Text* ItemName(SceneObject* cell, std::string_view name) {
    ui::Text* t =
        ui::MakeText(cell, "Name", ui::At({0.5f, 1}, {0, -166}, {144, 44}), std::string(name), 32);
    t->wrap = false;
    t->shrinkToFit = true;
    return t;
}

// A backdrop over the collection, lighter than the collection's own, with a
// card; the card is returned.
SceneObject* Popup(SceneObject* parent, const char* name, Vec2 size, const char* title,
                   SceneObject*& dim) {
    // The backdrop goes back through the reference and is what gets opened and closed, while the
    // returned card is where the contents go. BuildCollectionPanel reuses one variable for three
    // popups, so it must store the backdrop before the next call overwrites it.
    dim = ui::MakePanel(parent, name, ui::Stretch(), "Sprites/ui/square", kPopupDim);
    dim->AddComponent<ui::Popup>();
    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, size), "Sprites/ui/panel");
    ui::Text* t =
        ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -36}, {size.x - 60, 80}), title, 48);
    t->wrap = false;
    t->shrinkToFit = true;
    dim->SetActive(false);
    return card;
}

// Turns a UICollection method into a click handler. The button holds a Ref instead of a raw
// pointer, so a click after the component is gone does nothing.
template <class F>
ui::Button* Action(SceneObject* parent, const char* name, const ui::Place& place, const char* label,
                   Ref<UICollection> self, F handler, Color color) {
    return ui::MakeButton(
        parent, name, place, label,
        [self, handler] {
            if (UICollection* c = self.get()) (c->*handler)();
        },
        color);
}
}  // namespace

SceneObject* BuildCollectionPanel(SceneObject* canvas, UIMain* main) {
    SceneObject* panel =
        ui::MakePanel(canvas, "Collection", ui::Stretch(), "Sprites/ui/square", kDim);
    auto* col = panel->AddComponent<UICollection>();
    col->m_main = main;
    Ref<UICollection> self(col);

    SceneObject* card = ui::MakePanel(panel, "Card", ui::At({0.5f, 0.5f}, {0, -40}, {680, 1040}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.97f));
    ui::MakeIconButton(card, "CollectionBackBtn", ui::At({0, 1}, {20, -20}, {110, 110}),
                       "Sprites/ui/back", [self] {
                           if (UICollection* c = self.get()) c->BackClick();
                       });
    // The balance rides on the card's header: above the card it would cover
    // the header of the screen the collection opened over.
    ui::Text* title =
        ui::MakeText(card, "Title", ui::At({0, 1}, {150, -30}, {270, 90}), "Collection", 60);
    // The title has 270 units from x = 150 to 420, and the coin pill begins at 680 - 24 - 220 =
    // 436, so longer text has to shrink on one line instead of growing into the balance.
    title->wrap = false;
    title->shrinkToFit = true;
    col->CoinText = MakeCoinCounter(card, "CoinPill", ui::At({1, 1}, {-24, -32}, {220, 86}));
    col->CoinText->object()->AddComponent<counter>();

    col->Color_btn = Action(card, "ColorTabBtn", ui::At({0.5f, 1}, {-152, -160}, {290, 104}),
                            "Colors", self, &UICollection::ColorBtnClick, ui::kPink)
                         ->object();
    col->Effect_btn = Action(card, "EffectTabBtn", ui::At({0.5f, 1}, {152, -160}, {290, 104}),
                             "Decorations", self, &UICollection::EffectBtnClick, ui::kPink)
                          ->object();
    // ShowTab disables the open tab's button, and a white disabled colour keeps that tab from
    // looking greyed out.
    for (const Ref<SceneObject>& tab : {col->Color_btn, col->Effect_btn})
        if (auto* b = tab->GetComponent<ui::Button>()) b->disabledColor = Color::White();

    // Both tabs share one place, since only one is shown at a time. Its height is 2 x 290 + 24 =
    // 604, two rows or six items. A third row would end 300 + 918 = 1218 units below the top of a
    // card that is 1040 high.
    const ui::Place gridPlace = ui::At({0.5f, 1}, {0, -300}, {660, 2 * kCellH + kCellGapY});
    SceneObject* colors = ui::MakeNode(card, "Color_Scroll", gridPlace);
    SceneObject* effects = ui::MakeNode(card, "Effect_Scroll", gridPlace);
    col->Color_Scroll = colors;
    col->Effect_Scroll = effects;

    const int nColors = Catalogue::kPremiumColorCount;
    for (int i = 0; i < nColors; ++i) {
        // The catalogue counts basic colours first, so premium colour i sits at kBasicColorCount +
        // i there, while the cells and the store use plain i. A position with no palette entry
        // falls back to white.
        Color c = Catalogue::PaletteColor(Catalogue::kBasicColorCount + i).value_or(Color::White());
        SceneObject* cell =
            ItemCell(colors, "PremiumColor" + std::to_string(i), i, nColors, [self, i] {
                if (UICollection* u = self.get()) u->ColorUnlock(i);
            });
        Bottle(cell, ui::At({0.5f, 1}, {0, -12}, {105, 150}), c);
        ItemName(cell, Catalogue::kPremiumColorNames[size_t(i)]);
        OwnedMark(cell);
        LockMark(cell, UICollection::kColorPrice);
        // The three lists grow together, once per colour, which is what lets ColorUnlock use one
        // index for the cell, the tint and the name.
        col->ColorButtons.emplace_back(cell);
        col->BottleColor.push_back(c);
        col->m_colorNames.emplace_back(Catalogue::kPremiumColorNames[size_t(i)]);
    }
    const int nEffects = Catalogue::kShopEffectCount;
    for (int i = 0; i < nEffects; ++i) {
        SceneObject* cell =
            ItemCell(effects, "PremiumEffect" + std::to_string(i), i, nEffects, [self, i] {
                if (UICollection* u = self.get()) u->EffectUnlock(i);
            });
        // The same offset as for the colours: the picture is looked up past the basic decorations,
        // but the click handler and the lists use plain i.
        std::string picture =
            "Textures/" + Catalogue::EffectPictureName(Catalogue::kBasicEffectCount + i);
        ui::Image* img =
            ui::MakeImage(cell, "Picture", ui::At({0.5f, 1}, {0, -16}, {140, 140}), picture);
        img->preserveAspect = true;
        ItemName(cell, Catalogue::kShopEffectNames[size_t(i)]);
        OwnedMark(cell);
        LockMark(cell, UICollection::kEffectPrice);
        col->EffectButtons.emplace_back(cell);
        col->effectPicture.push_back(picture);
        col->m_effectNames.emplace_back(Catalogue::kShopEffectNames[size_t(i)]);
    }
    ui::Text* hint = ui::MakeText(card, "Hint", ui::At({0.5f, 0}, {0, 30}, {600, 70}),
                                  "Coins pop up while you play with your slimes", 30);
    hint->color = Color(ui::kInk.r, ui::kInk.g, ui::kInk.b, 0.7f);

    // The confirmations and the not-enough popup open over the card.
    SceneObject* dim = nullptr;
    SceneObject* colorCard =
        Popup(panel, "ColorUnlockPopup", kPopupSize, "Unlock this color?", dim);
    col->ColorunlockPopup = dim;
    // The liquid is stored, not the bottle around it, because ColorUnlock tints this object's
    // image. White is just the colour until the first offer.
    col->colorBottle =
        Bottle(colorCard, ui::At({0.5f, 1}, {0, -130}, {150, 225}), Color::White())->object();
    col->m_colorName =
        ui::MakeText(colorCard, "ColorName", ui::At({0.5f, 1}, {0, -372}, {500, 70}), "", 50);
    // The popup's parts are stacked by hand: the name ends at 442 below the card's top, the price
    // runs from 456 to 526, and the buttons start at 740 - 160 = 580.
    PriceTag(colorCard, ui::At({0.5f, 1}, {0, -456}, {200, 70}), UICollection::kColorPrice);
    Action(colorCard, "ColorYesBtn", ui::At({0.5f, 0}, {-135, 40}, {240, 120}), "Yes", self,
           &UICollection::ColorPopupYesClick, ui::kMint);
    Action(colorCard, "ColorNoBtn", ui::At({0.5f, 0}, {135, 40}, {240, 120}), "No", self,
           &UICollection::ColorPopupNoClick, ui::kSky);

    SceneObject* effectCard =
        Popup(panel, "EffectUnlockPopup", kPopupSize, "Unlock this decoration?", dim);
    col->EffectunlockPopup = dim;
    ui::Image* offered =
        ui::MakeImage(effectCard, "EffectImg", ui::At({0.5f, 1}, {0, -135}, {220, 220}), "");
    offered->preserveAspect = true;
    // Kept so that EffectUnlock can put the picture of the chosen decoration here.
    col->effectImg = offered->object();
    col->m_effectName =
        ui::MakeText(effectCard, "EffectName", ui::At({0.5f, 1}, {0, -372}, {500, 70}), "", 50);
    PriceTag(effectCard, ui::At({0.5f, 1}, {0, -456}, {200, 70}), UICollection::kEffectPrice);
    Action(effectCard, "EffectYesBtn", ui::At({0.5f, 0}, {-135, 40}, {240, 120}), "Yes", self,
           &UICollection::EffectPopupYesClick, ui::kMint);
    Action(effectCard, "EffectNoBtn", ui::At({0.5f, 0}, {135, 40}, {240, 120}), "No", self,
           &UICollection::EffectPopupNoClick, ui::kSky);

    // Built after both confirmations so that it is drawn over the one still open beneath it; the
    // equal card sizes then hide that offer completely.
    SceneObject* poorCard = Popup(panel, "NotEnoughCoinPopup", kPopupSize, "Not enough coins", dim);
    col->NotEnoughCoinpopup = dim;
    ui::MakeImage(poorCard, "Slime", ui::At({0.5f, 1}, {0, -140}, {210, 210}), "Sprites/ui/slime")
        ->preserveAspect = true;
    col->m_notEnoughText =
        ui::MakeText(poorCard, "Need", ui::At({0.5f, 1}, {0, -380}, {520, 130}), "", 36);
    Action(poorCard, "NotEnoughOkBtn", ui::At({0.5f, 0}, {0, 40}, {280, 120}), "OK", self,
           &UICollection::NotEnoughCoinClose, ui::kPink);

    ui::SetAlpha(panel, 0);
    panel->SetActive(false);
    return panel;
}

// Writes the shop and reward state for inspection, leaving out the part whose component is not
// found. Without a current scene it adds nothing, not even the gift's day.
void DumpCollection(Json& j) {
    Scene* scene = Scene::Current();
    if (!scene) return;
    if (auto* col = scene->FindComponent<UICollection>(true))
        j["shop"] = {{"coin", col->coin},
                     {"colorIndex", col->colorIndex},
                     {"effectIndex", col->effectIndex}};
    if (auto* reward = scene->FindComponent<RewardPopup>(true)) {
        int flying = 0;
        // Counts the references that still lead to an object, so a coin removed from the scene but
        // still listed is not reported as flying.
        for (const Ref<SceneObject>& c : reward->genCoins) flying += c ? 1 : 0;
        j["reward"] = {{"c", reward->c}, {"flying", flying}, {"claiming", reward->claiming()}};
    }
    j["today"] = DailyGift::Today();
    j["giftDue"] = DailyGift::Due(DailyGift::Today());
}
