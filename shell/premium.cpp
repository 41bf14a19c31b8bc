/*
 * Marks premium buttons as locked or owned from stored preference keys, and builds and runs the
 * popups that lead from a locked button to the collection. A builder makes the popup hidden, a
 * screen calls Offer to fill and show it, and the shared unlock button fades in the collection
 * held by DDOL while the popup closes beneath it. Ownership is read afresh at each marking, so the
 * marks must be shown again after a purchase.
 */
#include "shell/premium.h"

#include "data/global.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"

namespace {
// The key is the prefix plus the list position: entry 3 under "color" reads "color3". An empty
// entry is skipped but still uses up its number, so a list must keep its gaps and order.
void ShowMarks(const std::vector<Ref<SceneObject>>& buttons, const char* keyPrefix) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        SceneObject* b = buttons[i].get();
        if (!b) continue;
        SceneObject* lock = b->FindChild("lock");
        if (Prefs::HasKey(keyPrefix + std::to_string(i))) {
            DebugLog("Has :: " + std::to_string(i));
            b->SetActive(true);
            if (lock) lock->SetActive(false);
        } else if (lock) {
            lock->SetActive(true);
        }
    }
}

// With no root or no screen it only logs, and UnlockClick still goes on to close the popup.
void OpenCollection(bool onDecorations) {
    DDOL* root = DDOL::instance;
    SceneObject* screen = root ? root->CollectionScreen.get() : nullptr;
    if (!screen) {
        LogLine("premium", "no collection screen on the persistent root to open");
        return;
    }
    // Set before the fade starts, so the screen has its tab chosen by the time it appears.
    root->collectionOnDecorations = onDecorations;
    // Starts from the alpha the screen has now, so one already partly visible does not jump back.
    root->StartSequence(root->FadeCanvasGroup(screen, ui::GetAlpha(screen), 1, true, 0.5f));
}

// The card every unlock popup shares, from its top: the title clear of the
// close button in the corner, what is offered, the hint, the Unlock button.
constexpr Vec2 kCardSize{620, 720};
constexpr float kCloseSize = 90, kCloseInset = 14;

// The dimmed backdrop and the card every unlock popup shares.
SceneObject* PopupCard(SceneObject* parent, const char* name, const char* title,
                       SceneObject*& card) {
    // Returns the backdrop, which carries the popup's components; the card comes back through the
    // reference for callers to fill.
    SceneObject* dim = ui::MakePanel(parent, name, ui::Stretch(), "Sprites/ui/square",
                                     Color(0.2f, 0.1f, 0.3f, 0.45f));
    card = ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, kCardSize), "Sprites/ui/panel");
    // A finger's gap between the title and the close button.
    const float titleWidth = kCardSize.x - 2 * (kCloseInset + kCloseSize + 18);
    // The close button's room is taken off both sides because the title is centred: 620 - 2 * (14
    // + 90 + 18) leaves 376.
    ui::Text* heading =
        ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -36}, {titleWidth, 80}), title, 52);
    heading->wrap = false;
    heading->shrinkToFit = true;
    ui::Text* hint = ui::MakeText(card, "Hint", ui::At({0.5f, 0}, {0, 192}, {560, 104}),
                                  "Unlock it with coins in the collection", 34);
    hint->shrinkToFit = true;
    return dim;
}
}  // namespace

// Each list counts from 0 under its own prefix, so "color0" and "effect0" are separate purchases.
void ShowPremiumMarks(const PremiumButtons& buttons) {
    ShowMarks(buttons.Premium_color, "color");
    ShowMarks(buttons.Premium_effect, "effect");
}

// ---- the popups ----

void UnlockPopup::UnlockClick() {
    PlayClick();
    // The virtual call picks the tab, which lets both popups share this one handler.
    OpenCollection(offersDecoration());
    // It stays under the collection's fade, so the screen beneath never shows between.
    if (auto* popup = object()->GetComponent<ui::Popup>())
        popup->Close(kHideAfter);
    else
        object()->SetActive(false);
}

void UnlockPopup::ClosePopup() {
    PlayClick();
    // The namespace is needed: the plain name would find this member function instead.
    ui::ClosePopup(object());
}

// Fills the widgets before opening, so the previous offer is never seen. A missing widget is
// skipped and the popup still opens.
void UnlockColorPopup::Offer(Color color, const std::string& name) {
    if (SceneObject* o = SlimeColorImg.get())
        if (auto* img = o->GetComponent<ui::Image>()) img->color = color;
    if (ui::Text* t = ColorName.get()) {
        t->text = name;
        t->color = color;
    }
    ui::OpenPopup(object());
}

void UnlockEffectPopup::Offer(const SpritePtr& picture) {
    if (SceneObject* o = EffectImg.get())
        if (auto* img = o->GetComponent<ui::Image>()) img->sprite = picture;
    ui::OpenPopup(object());
}

// ---- builders ----

namespace {
// The popup's component on a dimmed backdrop with a card, its unlock and close
// buttons wired; the caller adds what the popup offers to the card.
template <class Popup>
Popup* BuildPopup(SceneObject* parent, const char* name, const char* title, SceneObject*& card) {
    SceneObject* dim = PopupCard(parent, name, title, card);
    // UnlockClick looks this component up to close with a delay; without it the popup would vanish
    // at once.
    dim->AddComponent<ui::Popup>();
    auto* popup = dim->AddComponent<Popup>();
    // The button handlers hold a Ref and test it at each press, so a press after the popup is gone
    // does nothing.
    Ref<UnlockPopup> self(popup);
    ui::MakeButton(
        card, "UnlockBtn", ui::At({0.5f, 0}, {0, 60}, {360, 120}), "Unlock",
        [self] {
            if (UnlockPopup* p = self.get()) p->UnlockClick();
        },
        ui::kSun);
    ui::MakeIconButton(card, "CloseBtn",
                       ui::At({1, 1}, {-kCloseInset, -kCloseInset}, {kCloseSize, kCloseSize}),
                       "Sprites/ui/close", [self] {
                           if (UnlockPopup* p = self.get()) p->ClosePopup();
                       });
    // Hidden while the caller is still adding to the card; Offer shows it.
    dim->SetActive(false);
    return popup;
}
}  // namespace

UnlockColorPopup* BuildUnlockColorPopup(SceneObject* parent) {
    SceneObject* card = nullptr;
    auto* popup = BuildPopup<UnlockColorPopup>(parent, "UnlockColorPopup", "A premium color", card);
    popup->Premium_color.assign(Catalogue::kPremiumColorNames.begin(),
                                Catalogue::kPremiumColorNames.end());
    ui::Image* bottle =
        ui::MakeImage(card, "SlimeColorImg", ui::At({0.5f, 0.5f}, {0, 139}, {190, 190}),
                      "Sprites/ui/bottle_liquid");
    bottle->preserveAspect = true;
    // Keeps the object, not the image; Offer finds the image on it again.
    popup->SlimeColorImg = bottle->object();
    ui::Text* name =
        ui::MakeText(card, "ColorName", ui::At({0.5f, 0}, {0, 330}, {560, 64}), "", 46);
    name->wrap = false;
    name->shrinkToFit = true;
    popup->ColorName = name;
    return popup;
}

UnlockEffectPopup* BuildUnlockEffectPopup(SceneObject* parent) {
    SceneObject* card = nullptr;
    auto* popup =
        BuildPopup<UnlockEffectPopup>(parent, "UnlockEffectPopup", "A premium decoration", card);
    ui::Image* picture =
        ui::MakeImage(card, "EffectImg", ui::At({0.5f, 0.5f}, {0, 102}, {250, 250}), "");
    // Pictures of other proportions fit the 250 by 250 square without being stretched.
    picture->preserveAspect = true;
    popup->EffectImg = picture->object();
    return popup;
}
