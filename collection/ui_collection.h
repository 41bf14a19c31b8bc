// The collection: the premium colours and decorations on two tabs, their
// lock marks, the coin balance, and the purchase behind a confirmation.
// Opened over any screen (DDOL::instance->CollectionScreen) and closed by its
// back button.
//
//   SceneObject* screen = BuildCollectionPanel(canvas, main);   // hidden, transparent
//   DDOL::instance->CollectionScreen = screen;
//
// A purchase stores "color" + N or "effect" + N and the lowered balance, then
// refreshes the lock marks here and on a shown level screen or creator
// (GameScreen::premiumButtons), so an item just bought is free everywhere.
#pragma once

#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/json.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/ui_state.h"

class UIMain;

class UICollection : public Component {
public:
    static constexpr int kColorPrice = 100;
    static constexpr int kEffectPrice = 250;

    int coin = 0;  // the balance as read when shown or last refreshed
    // List index = premium number. Each button has a child "lock" and a
    // child "Text" ("Owned"), shown once the item is owned.
    std::vector<Ref<SceneObject>> ColorButtons;
    std::vector<Ref<SceneObject>> EffectButtons;
    Ref<SceneObject> ColorunlockPopup;
    Ref<SceneObject> EffectunlockPopup;
    int colorIndex = 0;
    int effectIndex = 0;
    Ref<SceneObject> colorBottle;  // with a UI image, tinted with the colour offered
    Ref<SceneObject> effectImg;    // with a UI image, the decoration offered
    std::vector<Color> BottleColor;
    std::vector<std::string> effectPicture;  // the resource path of each decoration's picture
    Ref<ui::Text> CoinText;
    Ref<SceneObject> NotEnoughCoinpopup;
    Ref<SceneObject> Color_Scroll;
    Ref<SceneObject> Effect_Scroll;
    Ref<SceneObject> Color_btn;
    Ref<SceneObject> Effect_btn;

    // ---- beyond the lists: how the popups name what they offer ----
    Ref<UIMain> m_main;             // reaches the level screen and the creator
    Ref<ui::Text> m_colorName;      // the colour confirmation's name label
    Ref<ui::Text> m_effectName;     // the decoration confirmation's name label
    Ref<ui::Text> m_notEnoughText;  // how many coins are missing
    std::vector<std::string> m_colorNames;
    std::vector<std::string> m_effectNames;

    void ColorBtnClick();
    void EffectBtnClick();
    void ColorUnlock(int ind_color);
    void EffectUnlock(int ind_effect);
    void ColorPopupYesClick();
    void EffectPopupYesClick();
    void ColorPopupNoClick();
    void EffectPopupNoClick();
    void NotEnoughCoinClose();
    void BackClick();
    // The full refresh: balance, this screen's marks, then those of a shown
    // level screen and a shown creator.
    void EffectandColorButtonActive();
    void UI_Level_ColorEffectActive();
    void UI_create_ColorEffectActive();

protected:
    void OnShow() override;

private:
    enum class Kind { Color, Effect };
    void RefreshOwnButtons();
    void ShowTab(bool colors);
    void Purchase(Kind kind, int price, int index, SceneObject* confirmation);
    void RefreshShownScreen(UI_STATE state);
};

// The collection panel, hidden and transparent, over `canvas`; `main` gives
// it the screens whose lock marks a purchase refreshes.
SceneObject* BuildCollectionPanel(SceneObject* canvas, UIMain* main);

// The script player's "collection" section: the shop, the reward popup
// and the daily gift.
void DumpCollection(Json& collection);
