/*
 * Fills the sideways list of saved slimes and puts the picked one on the shared slime. When the
 * menu shows, loadCell spawns the cells or keeps those that still match the records, and OnUpdate
 * switches them on and off as the content scrolls. A tap goes from the cell to onClickFood, which
 * sets Global::m_nPlaying and calls DressSlime. The ring and the share link both follow that
 * position in Global::m_slimeData.m_slimeList, so they move with it and not with a record. Cells
 * too know their slime by position, which is why a changed list needs new cells.
 */
#include "modes/ui_simulator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/global.h"
#include "data/share_link.h"
#include "data/slime_mix.h"
#include "grid/vector_grid.h"
#include "platform/color.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/promotions.h"
#include "shell/res_mgr.h"
#include "shell/slime_dress.h"
#include "shell/ui_main.h"

namespace {
// The fade starts from the alpha the target has at the call, so one begun halfway through another
// goes on without a jump. A caller that wants the full fade in sets the alpha to 0 first. DDOL
// runs the sequence, not the object being faded.
void StartDdolFade(SceneObject* target, float end, bool active) {
    if (!target || !DDOL::instance) return;
    DDOL::instance->StartSequence(
        DDOL::instance->FadeCanvasGroup(target, ui::GetAlpha(target), end, active, 0.5f));
}
}  // namespace

// ---- Cell ----

void Cell::SetInfo(const SlimeInfo& info, UISimulator* parent, int nIndex) {
    m_info = info;
    m_parent = parent;
    m_nIndex = nIndex;
    ui::Image* thumb = m_thumb.get();
    // A record whose thumbnail is unknown is drawn from its texture's picture.
    std::string picture = info.m_strThumb;
    // If the texture has no name either, the unknown name is kept and looked up as it is.
    if (!Catalogue::IsKnownThumb(picture))
        if (std::string tex = Catalogue::TextureName(info.m_nTexture); !tex.empty())
            picture = "food" + tex;
    if (thumb) thumb->sprite = ResMgr::GetSprite(picture);
    if (ui::Text* name = m_name.get()) name->text = Catalogue::NameOf(info);
    // The number is checked against this cell's own sprites: a negative or too large one hides the
    // marks instead of reading past the end.
    bool hasEffect = info.m_nEffect >= 0 && size_t(info.m_nEffect) < EffectSprite.size();
    for (auto& r : ThumbEffect) {
        ui::Image* img = r.get();
        if (!img) continue;
        if (hasEffect) img->sprite = EffectSprite[size_t(info.m_nEffect)];
        img->object()->SetActive(hasEffect);
    }
    // Transparent black stands for a colour that can't be parsed. Such a record, like one whose
    // own alpha is 0, leaves the thumbnail's tint alone, as it would otherwise vanish.
    Color c = Catalogue::ParseColorOr(info.m_strColor, Color(0, 0, 0, 0));
    if (thumb && c.a != 0) thumb->color = c;
    const std::optional<SlimeMix> mix = SlimeMix::Of(info);
    // With two colours swirled in, dots 0 and 1 take them and the rest are hidden; without a mix
    // all are hidden. Colours beyond the number of dots are not shown.
    for (size_t i = 0; i < SwirlDots.size(); ++i)
        if (ui::Image* dot = SwirlDots[i].get()) {
            const bool shown = mix && i < mix->extra.size();
            if (shown) dot->color = mix->extra[i];
            dot->object()->SetActive(shown);
        }
}

// Passes the position, not the copied record, so the pick is right only while the cells match the
// saved list.
void Cell::onClick() {
    PlayClick();
    if (UISimulator* p = m_parent.get()) p->onClickFood(m_nIndex);
}

// ---- UISimulator ----

void UISimulator::OnShow() {
    if (ui::Text* t = Coin_text.get()) t->text = std::to_string(Saved::Coins());
    // Play on the home screen opens the list, whatever was shown when the
    // player last left.
    UIMain* main = m_main.get();
    SceneObject* menu = SlimeMenu.get();
    if (main && menu && main->shownBefore() == UI_STATE::SPLASH && !menu->activeSelf()) {
        ui::SetAlpha(menu, 0);
        StartDdolFade(menu, 1, true);
    }
}

void UISimulator::OnUpdate() {
    ActivateCellsNearView();
}

// The active range is emptied with the cells, since its bounds index m_contentsList and would
// point past the end of a shorter list.
void UISimulator::ForgetCells() {
    for (auto& ref : m_contentsList)
        if (Cell* c = ref.get()) object()->scene().Remove(c->object());
    m_contentsList.clear();
    activeFrom_ = activeTo_ = 0;
}

// The cells lie kCellWidth apart from the content's left edge. A view's width
// of cells on either side stays active, more than a fling moves in a frame,
// so a cell is there before it scrolls in.
void UISimulator::ActivateCellsNearView() {
    SceneObject* content = m_transContent.get();
    SceneObject* view = content ? content->parent() : nullptr;
    const int n = int(m_contentsList.size());
    if (!view || n == 0) return;
    // loadCell pins the content to the view's top left, so its x goes negative as the list scrolls
    // on; negated, it is the distance scrolled.
    const float left = -ui::Rt(content)->anchoredPosition().x;
    const float width = std::max(0.0f, ui::Rt(view)->rect().w);
    // Converting a NaN or an infinity to int is undefined, so such a layout leaves the active
    // range as it was.
    if (!std::isfinite(left) || !std::isfinite(width)) return;
    // For a view 1000 wide scrolled by 740, margin is 3, first is 2 - 3 = -1 and last is 4 + 3 =
    // 7. With at least 8 cells that makes the range [0, 8).
    const float margin = std::ceil(width / kCellWidth);
    const float first = std::floor(left / kCellWidth) - margin;
    const float last = std::floor((left + width) / kCellWidth) + margin;
    const int from = int(std::clamp(first, 0.0f, float(n)));
    // The range is half open, hence last + 1. The lower bound `from` makes the range empty, not
    // reversed, when the content lies wholly outside the view.
    const int to = int(std::clamp(last + 1, float(from), float(n)));
    if (from == activeFrom_ && to == activeTo_) return;
    auto set = [this](int i, bool on) {
        if (Cell* c = m_contentsList[size_t(i)].get()) c->object()->SetActive(on);
    };
    // Only the difference is touched: going from [0, 8) to [1, 9) switches cell 0 off and cell 8
    // on.
    for (int i = activeFrom_; i < activeTo_; ++i)
        if (i < from || i >= to) set(i, false);
    for (int i = from; i < to; ++i)
        if (i < activeFrom_ || i >= activeTo_) set(i, true);
    activeFrom_ = from;
    activeTo_ = to;
}

// Compares each cell's copy with the record now at its position, so a list of the same length with
// other contents also counts as changed. A cell that is gone counts as a mismatch.
bool UISimulator::CellsShowList() const {
    const auto& list = Global::m_slimeData.m_slimeList;
    if (m_contentsList.size() != list.size()) return false;
    for (size_t i = 0; i < list.size(); ++i) {
        const Cell* c = m_contentsList[i].get();
        if (!c || !(c->m_info == list[i])) return false;
    }
    return true;
}

void UISimulator::loadCell() {
    const auto& list = Global::m_slimeData.m_slimeList;
    if (!m_contentsList.empty()) {
        if (CellsShowList()) return;
        // A slime was saved meanwhile (the creator can be reached without
        // going home): cells of the old list would pick the wrong records.
        ForgetCells();
    }
    const Template* tmpl = ResMgr::GetCell("Cell");
    if (!tmpl) LogLine("simulator", "no template \"Prefabs/Cell\"; the slime list stays empty");
    SceneObject* content = m_transContent.get();
    Scene& scene = object()->scene();
    if (tmpl) {
        for (size_t i = 0; i < list.size(); ++i) {
            SceneObject* o = scene.Spawn(*tmpl, nullptr);
            Cell* cell = o ? o->GetComponent<Cell>() : nullptr;
            if (!cell) {
                // An object spawned without a Cell is of no use to the list and is taken out of
                // the scene again.
                if (o) scene.Remove(o);
                continue;
            }
            cell->SetInfo(list[i], this, int(i));
            m_contentsList.emplace_back(cell);
        }
    }
    if (!content) return;
    ui::RectTransform* rt = ui::Rt(content);
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    // Ten slimes make the content 3700 wide, which is how far the list can be laid out; the loop
    // below places one cell every 370.
    rt->sizeDelta = {float(list.size()) * kCellWidth, kCellHeight};
    float x = 0;
    for (auto& ref : m_contentsList) {
        Cell* cell = ref.get();
        if (!cell) continue;
        cell->object()->SetParent(content, true);
        // Anchors, position and scale are written after SetParent, so whatever the move to a new
        // parent does to them is overwritten.
        ui::RectTransform* c = ui::Rt(cell->object());
        c->anchorMin = c->anchorMax = c->pivot = {0, 1};
        c->SetAnchoredPosition({x, 0});
        cell->object()->transform().localScale = {1, 1, 1};
        x += kCellWidth;
    }
    // The range has to cover all the cells before ActivateCellsNearView runs, because that
    // switches off only cells inside the old range. Starting from an empty one would leave the far
    // cells active.
    activeFrom_ = 0;  // spawned active
    activeTo_ = int(m_contentsList.size());
    ShowPlaying();
    ActivateCellsNearView();
}

void UISimulator::onClickFood(int nIndex) {
    DDOL::EffectList().clear();
    if (SceneObject* menu = SlimeMenu.get()) StartDdolFade(menu, 0, false);
    UIMain::EffectOn = true;
    index = nIndex;
    const auto& list = Global::m_slimeData.m_slimeList;
    // A position outside the list still closes the menu and is kept in `index`, but m_nPlaying and
    // the slime stay as they were.
    if (nIndex < 0 || size_t(nIndex) >= list.size()) return;
    Global::m_nPlaying = nIndex;
    if (UIMain* main = m_main.get())
        DressSlime(*main, list[size_t(nIndex)],
                   "slime " + std::to_string(nIndex) + " of \"slime_list\"");
    ShowPlaying();
}

// Goes through the inactive cells as well, so one that scrolls in later already has the right size
// and ring. When m_nPlaying matches no cell, none is marked.
void UISimulator::ShowPlaying() {
    for (size_t i = 0; i < m_contentsList.size(); ++i) {
        Cell* cell = m_contentsList[i].get();
        if (!cell) continue;
        const bool playing = int(i) == Global::m_nPlaying;
        const float s = playing ? 1.2f : 1.0f;
        if (ui::Image* thumb = cell->m_thumb.get())
            thumb->object()->transform().localScale = {s, s, s};
        if (SceneObject* ring = cell->m_playing.get()) ring->SetActive(playing);
    }
}

void UISimulator::onSwitchSound() {
    PlayClick();
    if (UIMain* main = m_main.get())
        if (ui::Toggle* t = m_togSound.get()) main->m_bSound = t->isOn();
}

void UISimulator::onClickBack() {
    PlayClick();
    SceneObject* menu = SlimeMenu.get();
    if (!menu) return;
    // Forcing the alpha to 0 gives a full fade in even if the fade out begun by onClickFood has
    // not finished.
    ui::SetAlpha(menu, 0);
    StartDdolFade(menu, 1, true);
}

void UISimulator::OnSlimeMenuBackClick() {
    PlayClick();
    ForgetCells();
    if (UIMain* main = m_main.get()) main->showUI(UI_STATE::SPLASH);
}

// ---- UISimulator_slimeMenu ----

void UISimulator_slimeMenu::OnShow() {
    DebugLog("...Enable...");
    SceneObject* ads = CustomAdsObj.get();
    HidePromotion(ads);
    FillPromotionPanel(ads, "slime menu");
    if (UISimulator* sim = object()->scene().FindComponent<UISimulator>()) sim->loadCell();
    // A promotion comes up only when the draw is exactly 3; on other visits the panel stays as
    // HidePromotion and FillPromotionPanel left it.
    if (Random::Range(0, 5) == 3 && ads) StartSequence(Promote(CustomAdsObj));
}

// Takes a Ref, not a pointer, because the panel may be removed during the wait; it is looked up
// again afterwards. The children are switched off first, so none shows during that half second.
Sequence UISimulator_slimeMenu::Promote(Ref<SceneObject> panel) {
    if (SceneObject* p = panel.get())
        for (SceneObject* c : p->children()) c->SetActive(false);
    co_await WaitSeconds{0.5f};
    ShowOnePromotion(panel.get(), "slime menu");
}

// ---- CreateSimulation ----

void CreateSimulation::OnShow() {
    // The coins are written on the first show only; later shows leave the text as it is.
    if (shownOnce_) return;
    shownOnce_ = true;
    if (ui::Text* t = CoinsText.get()) t->text = std::to_string(Saved::Coins());
}

void CreateSimulation::Back() {
    PlayClick();
    if (UIMain* main = object()->scene().FindComponent<UIMain>()) main->showUI(UI_STATE::SPLASH);
}

void CreateSimulation::onSwitchSound() {
    PlayClick();
    if (UIMain* main = m_main.get())
        if (ui::Toggle* t = m_togSound.get()) main->m_bSound = t->isOn();
}

void UISimulator::onClickShare() {
    PlayClick();
    const auto& list = Global::m_slimeData.m_slimeList;
    const int playing = Global::m_nPlaying;
    // m_nPlaying is shared with other screens and the list may be empty, so the position is
    // checked before it is used.
    if (playing < 0 || size_t(playing) >= list.size()) return;
    const System::Shared r =
        System::ShareLink(ShareLink::Make(list[size_t(playing)], ShareLink::Page()));
    ui::Text* note = m_shareNote.get();
    if (!note) return;
    note->text = r == System::Shared::Copied  ? "Link copied: send it to a friend"
                 : r == System::Shared::Sheet ? "Pick who gets your slime"
                                              : "The link could not be shared here";
    if (SceneObject* card = note->object()->parent()) card->SetActive(true);
    // Each note carries its own number. After two shares a second apart, the first wait wakes with
    // 1, finds 2 and leaves the card alone; the second hides it 2.5 seconds after its own start.
    StartSequence(HideShareNote(++shareNotes_));
}

Sequence UISimulator::HideShareNote(int shown) {
    co_await WaitSeconds{2.5f};
    if (shown != shareNotes_) co_return;  // a newer note stays its full time
    if (ui::Text* note = m_shareNote.get())
        if (SceneObject* card = note->object()->parent()) card->SetActive(false);
}

void UISimulator::Dump(Json& j) const {
    Json cells = Json::array();
    for (auto& c : m_contentsList) {
        ui::Image* t = c ? c->m_thumb.get() : nullptr;
        // A cell without a thumbnail is written as 0, which keeps the scales in step with the cell
        // positions.
        cells.push_back(t ? t->object()->transform().localScale.x : 0.0f);
    }
    j["cellScales"] = cells;
    j["picked"] = index;
    j["playing"] = Global::m_nPlaying;
    // The link a friend would open: the slime being played.
    const auto& list = Global::m_slimeData.m_slimeList;
    const int playing = Global::m_nPlaying;
    j["shareLink"] = playing >= 0 && size_t(playing) < list.size()
                         ? ShareLink::Make(list[size_t(playing)], ShareLink::Page())
                         : "";
    j["effectOn"] = UIMain::EffectOn;
    // With no cells there is no "firstCell" entry at all, and of the decoration marks only the
    // active ones are listed.
    if (Cell* c = m_contentsList.empty() ? nullptr : m_contentsList.front().get()) {
        ui::Image* t = c->m_thumb.get();
        Json marks = Json::array();
        for (auto& m : c->ThumbEffect)
            if (ui::Image* img = m.get(); img && img->object()->activeSelf())
                marks.push_back(img->spriteName());
        ui::Text* name = c->m_name.get();
        j["firstCell"] = {{"thumb", t ? t->spriteName() : ""},
                          {"name", name ? name->text : ""},
                          {"tint", t ? ToHtmlColor(t->color) : ""},
                          {"marks", marks}};
    }
}
