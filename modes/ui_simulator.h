// The simulator: a list of the saved slimes to pick from, and the play view
// where the picked slime is played with.
//
//   SceneObject* panel = BuildSimulatorPanel(canvas, main);   // UISimulator on it, registered
//   RegisterCellTemplate();                                   // "Prefabs/Cell"
//
// The list is built once per visit from the saved list (newest first) and
// kept while the player moves between the menu and the play view; going home
// removes it, so the next visit shows slimes saved meanwhile, and a list that
// no longer matches the saved one is built again. Only the cells within a
// view's width of what the list shows are active, so a list of thousands
// costs a frame about what a short one does.
#pragma once

#include <vector>

#include "data/slime_info.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "platform/ui/widgets.h"
#include "shell/game_screen.h"

class UIMain;
class UISimulator;

// One thumbnail of the list.
class Cell : public Component {
public:
    Ref<UISimulator> m_parent;
    Ref<ui::Button> m_button;
    Ref<ui::Image> m_thumb;
    Ref<ui::Text> m_name;                     // what the slime is called
    Ref<SceneObject> m_playing;               // the ring round the card of the slime being played
    std::vector<Ref<ui::Image>> ThumbEffect;  // decoration marks over the thumbnail
    std::vector<Ref<ui::Image>> SwirlDots;    // a drop of each colour swirled in
    SlimeInfo m_info;  // the record shown (a copy: the list may grow meanwhile)
    int m_nIndex = 0;
    std::vector<SpritePtr> EffectSprite;  // by decoration number

    void SetInfo(const SlimeInfo& info, UISimulator* parent, int nIndex);
    void onClick();
};

class UISimulator : public GameScreen {
public:
    Ref<UIMain> m_main;
    Ref<ui::Toggle> m_togSound;
    Ref<SceneObject> m_transContent;
    std::vector<Ref<Cell>> m_contentsList;
    Ref<ui::Text> Coin_text;
    Ref<SceneObject> SlimeMenu;
    Ref<ui::Text> m_shareNote;  // "Link copied" and the like, for a moment

    // List position of the slime picked last (Global::m_nPlaying is the one
    // being played, which a slime made or added since has moved on).
    static inline int index = 0;

    static constexpr float kCellWidth = 370;
    static constexpr float kCellHeight = 264;

    void loadCell();
    void onClickFood(int nIndex);
    void onSwitchSound();
    void onClickBack();
    void OnSlimeMenuBackClick();
    // The slime being played as a link: the share sheet, or copied.
    void onClickShare();

    // Random drops wear the decoration numbered like the slime picked last.
    int RandomEffectIndex() const override { return index; }
    std::string_view screenName() const override { return "simulator"; }
    void Dump(Json& game) const override;

protected:
    void OnShow() override;
    void OnUpdate() override;

private:
    Sequence HideShareNote(int shown);
    int shareNotes_ = 0;
    bool CellsShowList() const;  // one cell per saved slime, in order
    void ShowPlaying();          // the cell of the slime being played marked, and only it
    void ActivateCellsNearView();
    void ForgetCells();
    int activeFrom_ = 0, activeTo_ = 0;  // the cells [from, to) are active
};

// The slime menu: the list, its back button and now and then a promotion.
class UISimulator_slimeMenu : public Component {
public:
    Ref<SceneObject> CustomAdsObj;

protected:
    void OnShow() override;

private:
    Sequence Promote(Ref<SceneObject> panel);
};

// The small play panel the creator opens after saving a slime.
class CreateSimulation : public Component {
public:
    Ref<ui::Text> CoinsText;
    Ref<UIMain> m_main;
    Ref<ui::Toggle> m_togSound;

    void Back();
    void onSwitchSound();

protected:
    void OnShow() override;

private:
    bool shownOnce_ = false;
};

void RegisterCellTemplate();
SceneObject* BuildSimulatorPanel(SceneObject* canvas, UIMain* main);
// Built hidden under `parent` (the creator's panel).
SceneObject* BuildCreateSimulationPanel(SceneObject* parent, UIMain* main);
