/*
 * Walks the player through making a slime (type, colour, decoration, then a dialog for sound and
 * name) and turns the choices into a SlimeInfo record. m_nStep, 0 to 2, is the open step;
 * onClickContinue and onClickRefresh move it, then onClickTab swaps the panel and the painting to
 * match. Colour and decoration indexes use -1 for none, and the choices show at once on UIMain's
 * VectorGrid, which the rubbing also paints. Extra colours swirled in collect in m_mixIndex, and
 * are accepted only after ColorRubbedIn has run. onClickComplete reads the swirl off the grid
 * before DressSlime changes it, then hands the record to Global. OnShow resets this state for each
 * visit.
 */
#include "modes/ui_create.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "data/global.h"
#include "data/slime_mix.h"
#include "grid/vector_grid.h"
#include "platform/color.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/widgets.h"
#include "platform/utf8.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/res_mgr.h"
#include "shell/slime_dress.h"
#include "shell/step_painting.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

namespace {

// Zero alpha marks "no colour": OnShow loads it as the paint, and ReadSwirl falls back to it so
// that an unreadable base colour fails its alpha test.
constexpr Color kNoColor{1, 1, 1, 0};
constexpr float kSoundPreviewSeconds = 2.5f;
// The rub hint stays until the open step has this many rubs.
constexpr float kHintUntil = 12;
// Units between the keyboard and the naming dialog's card.
constexpr float kAboveKeyboard = 28;
// How wide a swirled colour's line is: squared local units, as the push's radius.
constexpr float kSwirlRadius = 0.05f;

// Null both for an index outside the list and for an empty reference, so callers need one test.
// The sign is checked before the cast, as -1 would turn into a huge size_t.
template <class T>
T* At(const std::vector<Ref<T>>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? list[size_t(i)].get() : nullptr;
}

// The same lookup for fixed tables. Callers lean on the null: -1 stands for no choice, and
// setMusic asks for the neighbours of the first and last sounds.
template <class T, size_t N>
const T* At(const std::array<T, N>& table, int i) {
    return i >= 0 && size_t(i) < N ? &table[size_t(i)] : nullptr;
}

ui::Image* ImageOf(const Ref<SceneObject>& o) {
    SceneObject* obj = o.get();
    return obj ? obj->GetComponent<ui::Image>() : nullptr;
}

}  // namespace

// Takes the per-type tuning tables from Global and turns the palette into strings. The loop runs
// over m_color's size, so kPalette must have at least that many entries.
UICreate::UICreate()
    : m_RestDistanceScalar(Global::m_RestDistanceScalar),
      m_VelocityDamping(Global::m_VelocityDamping),
      m_fDelays(Global::m_fDelays) {
    for (size_t i = 0; i < m_color.size(); ++i) m_color[i] = std::string(Catalogue::kPalette[i]);
}

// The entry reset, in its fixed order.
void UICreate::OnShow() {
    if (SceneObject* ui = CreateUI.get()) {
        ui::SetAlpha(ui, 0);
        if (DDOL::instance) StartSequence(DDOL::instance->FadeCanvasGroup(ui, 0, 1, true, 0.5f));
    }
    SetActive(SimulationUI, false);
    SetActive(m_dlgQuit, false);
    SetActive(m_dlgComplete, false);
    m_nStep = 0;
    UIMain* main = m_main.get();
    // The paint is emptied and the swirl line switched off, so a colour from the last visit cannot
    // be rubbed on. The delay of 10 holds only until onClickMat(0) below puts in the first type's
    // own.
    if (main) {
        main->m_color = kNoColor;
        main->m_bPaint = true;
        main->m_fSwirlRadius = 0;
        main->m_fReadyDelay = 10;
    }
    SetActive(CoverObj, false);
    Global::m_nPlaying = -1;  // the slime is the one being made
    RefillBottles();
    ResetBars();
    BeginSteps();
    // A step left open on the last visit must not catch the finger on this one.
    PaintedSteps& open = steps();
    open.ColorSelect = false;
    open.EffectSelect = false;
    open.generatedEffects.clear();
    // m_nStep is already 0 here, which the header needs. Passing -1 to onClickColor skips the
    // mixing branch even if mixOpen_ is still set from the last visit; the swirl list is then
    // cleared outright, because onClickColor clears it only when PickColor accepts the index.
    onClickTab(0);
    onClickMat(0);
    onClickColor(-1);
    m_mixIndex.clear();
    mixOpen_ = false;
    onClickEffect(-1);
    m_nSoundIndex = 0;
    setMusic(0);
    ShowPremiumMarks(m_premium);
    SetActive(BtnContinue, true);
}

// Runs every frame to follow the keyboard as it slides. Any covered height counts as naming: the
// card shrinks and the parts listed in m_dialogBelowName are hidden; at zero both are undone and
// the card returns to the centre.
void UICreate::FitDialogToKeyboard() {
    SceneObject* card = m_completeCard.get();
    if (!card || !card->activeInHierarchy()) return;
    ui::Keyboard* keys = ui::Keyboard::Find(card);
    const float covered = keys ? keys->coveredHeight() : 0;
    const bool naming = covered > 0;
    for (const Ref<SceneObject>& o : m_dialogBelowName)
        if (SceneObject* p = o.get(); p && p->activeSelf() == naming) p->SetActive(!naming);
    ui::RectTransform* rt = ui::Rt(card);
    const float h = naming ? kNamingDialogHeight : kDialogHeight;
    rt->sizeDelta = {rt->sizeDelta.x, h};
    // Its bottom rides a little above the keyboard as it slides.
    float lift = 0;
    if (naming && card->parent()) {
        // For a centred card, the lift that puts its bottom kAboveKeyboard over the keys. With
        // room 1920, keys covering 800 and h 600, it is 800 + 28 + 300 - 960 = 168, so the bottom
        // sits at 960 - 300 + 168 = 828. A low keyboard gives a negative result, which the max
        // turns into no lift.
        const float room = ui::Rt(card->parent())->rect().h;
        lift = std::max(0.0f, covered + kAboveKeyboard + h / 2 - room / 2);
    }
    rt->SetAnchoredPosition({0, lift});
}

void UICreate::OnUpdate() {
    // Comes before the early return below, so the dialog still follows the keyboard when there is
    // no hint object.
    FitDialogToKeyboard();
    SceneObject* hint = RubHint.get();
    if (!hint) return;
    UIMain* main = m_main.get();
    bool creating = main && main->m_state == UI_STATE::CREATE;
    const PaintedSteps& open = steps();
    const StepPainting* painted = painting();
    // Needs the CREATE state, so the hint goes away while a dialog is open, and a step still being
    // painted with fewer than kHintUntil rubs.
    bool show = creating && painted &&
                ((open.ColorPainting() && painted->ColorRubbed < kHintUntil) ||
                 (open.EffectPainting() && painted->EffectRubbed < kHintUntil));
    if (hint->activeSelf() != show) hint->SetActive(show);
    // The disc lies on the circle where rubbing counts, wherever the screen's
    // shape and the banner put it.
    if (show && hint->parent()) {
        const UIMain::ScreenCircle c = main->PaintCircle();
        const ui::Rect p = ui::Rt(hint->parent())->ScreenRect();
        // Anchors are fractions of the parent, so screen positions are made relative to its
        // rectangle, whose size must not be zero. A circle centred at x 540 with radius 270, in a
        // parent 1080 wide starting at 0, gets anchors 0.25 and 0.75.
        if (p.w > 0 && p.h > 0 && c.radius > 0) {
            ui::RectTransform* rt = ui::Rt(hint);
            rt->anchorMin = {(c.centre.x - c.radius - p.x) / p.w,
                             (c.centre.y - c.radius - p.y) / p.h};
            rt->anchorMax = {(c.centre.x + c.radius - p.x) / p.w,
                             (c.centre.y + c.radius - p.y) / p.h};
            // With no extra size the disc fills exactly the space between its anchors.
            rt->sizeDelta = {0, 0};
        }
    }
    // The hand rubs to and fro.
    if (show)
        if (SceneObject* hand = hint->FindChild("Hand"))
            ui::Rt(hand)->SetAnchoredPosition({60.0f * std::sin(Time::Now() * 5.0f),
                                               40.0f + 14.0f * std::cos(Time::Now() * 10.0f)});
}

// The colour step has two headings, chosen by CanMix, so ShowBottles calls this again whenever
// mixing may have opened or closed.
void UICreate::ShowHeader(int step) {
    static const char* const kHeadings[] = {"Choose Slime Type", "Add Color", "Choose Decoration",
                                            "Choose Sound"};
    if (step < 0 || step > 3) return;
    if (ui::Text* h = Heading.get())
        h->text = step == 1 && CanMix() ? "Swirl In a Color" : kHeadings[step];
    if (ui::Text* s = StepText.get()) s->text = StepCount(step);
}

// Shows one step's panel and painting but leaves m_nStep alone. Callers set m_nStep first, because
// the header depends on CanMix, which reads it.
void UICreate::onClickTab(int nIndex) {
    if (nIndex < 0 || nIndex > 3) return;
    const Ref<SceneObject>* panels[] = {&m_scrollMaterial, &m_scrollColor, &m_scrollEffect,
                                        &m_scrollSound};
    for (int i = 0; i < 4; ++i) SetActive(*panels[i], i == nIndex);
    // Only the colour step paints: rubbing a decoration in must not smear
    // the last colour over a swirl.
    if (UIMain* main = m_main.get()) main->m_bPaint = nIndex == 1;
    ShowStep(nIndex == 1 ? PaintStep::Color : nIndex == 2 ? PaintStep::Effect : PaintStep::None);
    ShowHeader(nIndex);
}

// Steps count from 0 inside and from 1 on screen: step 0 reads "Step 1 of" the total.
std::string UICreate::StepCount(int step) {
    return "Step " + std::to_string(step + 1) + " of " + std::to_string(kWalkedSteps);
}

void UICreate::onClickMat(int nIndex) {
    PlayClick();
    if (nIndex < 0 || nIndex >= kTypes) return;
    // Puts the type's tuning into the live grid, then resets it to plain white, which wipes
    // whatever had been painted.
    if (UIMain* main = m_main.get()) {
        main->m_fReadyDelay = m_fDelays[size_t(nIndex)];
        if (VectorGrid* grid = main->m_VectorGrid.get()) {
            grid->m_RestDistanceScalar = m_RestDistanceScalar[size_t(nIndex)];
            grid->m_VelocityDamping = m_VelocityDamping[size_t(nIndex)];
            grid->ChangeTexture("0");
            grid->Reset({1, 1, 1, 1});
        }
    }
    // The slime starts white again: nothing is swirled into it any more.
    m_mixIndex.clear();
    for (size_t i = 0; i < m_thumbMaterial.size(); ++i)
        if (ui::Image* t = m_thumbMaterial[i].get()) {
            // The chosen thumbnail is drawn at 1.2 times its size and the others go back to 1, so
            // no earlier choice has to be remembered.
            float s = int(i) == nIndex ? 1.2f : 1.0f;
            t->object()->transform().localScale = {s, s, s};
        }
    m_nMatIndex = nIndex;
}

// The same bottles serve two purposes: while CanMix holds, a tap adds a swirl colour; otherwise it
// picks the slime's base colour.
void UICreate::onClickColor(int nIndex) {
    if (nIndex >= 0 && CanMix()) {
        MixColor(nIndex);
        return;
    }
    // A colour picked anew is the slime's own: what was swirled into the old one goes.
    if (PickColor(nIndex)) {
        m_mixIndex.clear();
        if (UIMain* main = m_main.get()) main->m_fSwirlRadius = 0;
    }
}

// Opens mixing once the base colour has been rubbed in. Continue, stepping back and a new visit
// close it again.
void UICreate::ColorRubbedIn() {
    mixOpen_ = true;
    ShowBottles();
}

// Mixing needs a finished base colour on the open colour step and room for another: with kMaxExtra
// colours already in m_mixIndex it ends, and ShowBottles then disables the buttons.
bool UICreate::CanMix() const {
    return mixOpen_ && m_nStep == 1 && m_nColorIndex >= 0 && !steps().ColorSelect &&
           m_mixIndex.size() < size_t(SlimeMix::kMaxExtra);
}

void UICreate::MixColor(int nIndex) {
    PlayClick();
    const std::optional<Color> paint = Catalogue::PaletteColor(nIndex);
    // An index outside the palette, the base colour itself or a colour already swirled in changes
    // nothing. The lock is tested after this and before any change, so a locked colour leaves the
    // slime as it was.
    if (!paint || nIndex == m_nColorIndex ||
        std::find(m_mixIndex.begin(), m_mixIndex.end(), nIndex) != m_mixIndex.end())
        return;
    if (OfferIfLocked(nIndex)) return;
    UIMain* main = m_main.get();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    // The swirl goes into the colour as it will be saved: the whole slime,
    // not the patches the first rub happened to reach.
    if (m_mixIndex.empty() && grid)
        if (std::optional<Color> base = Catalogue::PaletteColor(m_nColorIndex))
            grid->PaintWith([c = *base](float, float) { return c; });
    m_mixIndex.push_back(nIndex);
    // Nothing is swirled by the tap itself: this loads the finger, and rubbing then draws the
    // line.
    if (main) main->m_color = *paint, main->m_bPaint = true, main->m_fSwirlRadius = kSwirlRadius;
    ShowBottles();
}

// Marks the base and swirled colours through each bottle's first child, and lets only unused
// bottles be tapped, and only while mixing is open.
void UICreate::ShowBottles() {
    const bool open = CanMix();
    for (size_t i = 0; i < m_thumbColor.size(); ++i) {
        ui::Image* b = m_thumbColor[i].get();
        if (!b) continue;
        const bool used = int(i) == m_nColorIndex || std::find(m_mixIndex.begin(), m_mixIndex.end(),
                                                               int(i)) != m_mixIndex.end();
        if (SceneObject* mark = b->object()->GetChild(0)) mark->SetActive(used);
        if (auto* button = b->object()->GetComponent<ui::Button>())
            button->interactable = open && !used;
    }
    if (m_nStep == 1) ShowHeader(1);
}

void UICreate::onClickEffect(int nIndex) {
    if (PickEffect(nIndex))
        DebugLog("generated obj :: " + std::to_string(steps().generatedEffects.size()));
}

// Loads a sound and names it between its neighbours, whose labels are blank at either end of the
// list. m_strSound must be at least as long as m_audios, since the current name is read without a
// range check. Playing is left to PreviewSound.
void UICreate::setMusic(int nIndex) {
    const std::string* clip = At(m_audios, nIndex);
    if (!clip) return;
    if (UIMain* main = m_main.get()) main->setAudio(ResMgr::GetAudio(*clip));
    const std::string* pre = At(m_strSound, nIndex - 1);
    const std::string* next = At(m_strSound, nIndex + 1);
    if (ui::Text* t = m_preText.get()) t->text = pre ? *pre : "";
    if (ui::Text* t = m_nextText.get()) t->text = next ? *next : "";
    if (ui::Text* t = m_curText.get()) t->text = m_strSound[size_t(nIndex)];
}

// At the first sound the index stays put, but the preview still starts over.
void UICreate::onClickPre() {
    if (m_nSoundIndex >= 1) --m_nSoundIndex;
    setMusic(m_nSoundIndex);
    PreviewSound();
}

void UICreate::onClickNext() {
    if (m_nSoundIndex < int(m_audios.size()) - 1) ++m_nSoundIndex;
    setMusic(m_nSoundIndex);
    PreviewSound();
}

// A taste of the chosen sound: the dialog covers the slime, so the player
// would not hear it otherwise before saving.
void UICreate::PreviewSound() {
    UIMain* main = m_main.get();
    AudioSource* audio = main ? main->m_audio.get() : nullptr;
    if (!audio || !audio->clip) return;
    audio->Play();
    // Each preview takes a new number, which tells the waits started earlier that they are out of
    // date.
    StartSequence(EndPreview(++preview_));
}

// Two taps a second apart start previews 1 and 2. The first wakes after 2.5 seconds, sees that
// preview_ is 2 and leaves; the second pauses the sound 3.5 seconds after the first tap. The audio
// source is looked up after the wait, not carried across it.
Sequence UICreate::EndPreview(int preview) {
    co_await WaitSeconds{kSoundPreviewSeconds};
    if (preview != preview_) co_return;  // a newer preview runs on
    UIMain* main = m_main.get();
    if (AudioSource* audio = main ? main->m_audio.get() : nullptr; audio && audio->isPlaying())
        audio->Pause();
}

// The type step is always done, as a type is preselected. The other two need a choice whose
// rubbing is no longer open.
bool UICreate::StepDone() const {
    switch (m_nStep) {
        case 0:
            return true;
        case 1:
            return m_nColorIndex >= 0 && !steps().ColorSelect;
        default:
            return m_nEffectIndex >= 0 && !steps().EffectSelect;
    }
}

// A step reached again by stepping back or on keeps its finished choice, so
// the way on stays open.
void UICreate::ShowContinueIfDone() {
    if (StepDone()) SetActive(BtnContinue, true);
}

void UICreate::onClickContinue() {
    PlayClick();
    mixOpen_ = false;
    // Taken before m_nStep moves: from steps 0 and 1 the button goes on, from step 2 it opens the
    // dialog. m_nStep stays 2 while the dialog is up.
    const bool toDialog = m_nStep > 1;
    SetActive(ColorProgress, false);
    SetActive(EffectProgress, false);
    // Hidden first, then shown again by ShowContinueIfDone only if the step reached already has a
    // finished choice.
    SetActive(BtnContinue, false);
    SetActive(CoverObj, false);
    RefillBottles();
    if (!toDialog) {
        ++m_nStep;
        // A step left open there shows its bar again.
        onClickTab(m_nStep);
        ShowContinueIfDone();
    } else {
        // Dresses the dialog's small picture in the choices made. Without a colour the image keeps
        // the one it has, and without a decoration its pictures are hidden.
        if (const std::string* text = At(m_color, m_nColorIndex))
            if (ui::Image* img = ImageOf(SlimeImg))
                img->color = Catalogue::ParseColorOr(*text, Color::White());
        if (m_nEffectIndex >= 0 && size_t(m_nEffectIndex) < Effects.size())
            for (auto& ref : EffectImg)
                if (ui::Image* img = ImageOf(ref)) img->sprite = Effects[size_t(m_nEffectIndex)];
        for (auto& ref : EffectImg) SetActive(ref, m_nEffectIndex >= 0);
        // The dialog is the last step, the sound; the tabs stay as they are.
        ShowHeader(kWalkedSteps - 1);
        if (ui::TextField* name = m_nameField.get()) name->SetText(DefaultName());
        if (UIMain* main = m_main.get()) main->m_state = UI_STATE::DIALOG;
        if (SceneObject* dlg = m_dlgComplete.get()) {
            ui::SetAlpha(dlg, 0);
            if (DDOL::instance)
                StartSequence(DDOL::instance->FadeCanvasGroup(dlg, 0, 1, true, 0.5f));
        }
    }
}

// Builds just enough of a record (tuning, base colour, swirled colours) for the catalogue to name
// it. Nothing is stored, and a type out of range counts as type 0.
std::string UICreate::DefaultName() const {
    const int m = m_nMatIndex >= 0 && m_nMatIndex < kTypes ? m_nMatIndex : 0;
    SlimeInfo s;
    s.m_fRestDistanceScalar = m_RestDistanceScalar[size_t(m)];
    s.m_fVelocityDamping = m_VelocityDamping[size_t(m)];
    if (const std::string* color = At(m_color, m_nColorIndex)) s.m_strColor = *color;
    for (int i : m_mixIndex) s.m_mixColors.emplace_back(Catalogue::PaletteText(i));
    return Catalogue::DefaultName(s);
}

// Goes back one step and does nothing on the first. m_mixIndex is kept, so colours already swirled
// in survive a look back.
void UICreate::onClickRefresh() {
    if (m_nStep < 1) return;
    mixOpen_ = false;
    --m_nStep;
    onClickTab(m_nStep);
    ShowContinueIfDone();
}

void UICreate::onClickClose() {
    PlayClick();
    // Leaving the CREATE state also takes the rub hint away; onClickDlgCancel restores the state,
    // and the hint can return.
    if (UIMain* main = m_main.get()) main->m_state = UI_STATE::DIALOG;
    ui::OpenPopup(m_dlgQuit.get());
}

void UICreate::onClickDlgCancel() {
    PlayClick();
    if (UIMain* main = m_main.get()) main->m_state = UI_STATE::CREATE;
    ui::ClosePopup(m_dlgQuit.get());
}

void UICreate::onClickDlgQuit() {
    PlayClick();
    ui::ClosePopup(m_dlgQuit.get());
    if (UIMain* main = m_main.get()) main->showUI(UI_STATE::SIMULATOR);
}

// Finishes the slime. The order matters: loose decorations go, painting closes, the controls make
// way, the swirl is read, the slime is dressed, and the record is stored last.
void UICreate::onClickComplete() {
    PlayClick();
    Scene& scene = object()->scene();
    if (UIMain* m = m_main.get())
        if (VectorGrid* grid = m->m_VectorGrid.get())
            grid->RemoveRiders(VectorGrid::Riders::AllDecorations);
    UIMain::EffectOn = false;
    // The slime is made: no step of it stays open to catch a finger.
    CloseSteps();
    // The dialog and the pickers go before the slime is dressed: decorations
    // are placed only where no control covers them.
    SetActive(SimulationUI, true);
    SetActive(m_dlgComplete, false);
    // Fades from the present alpha, so a fade-in still under way does not jump to full first.
    if (SceneObject* ui = CreateUI.get(); ui && DDOL::instance)
        StartSequence(DDOL::instance->FadeCanvasGroup(ui, ui::GetAlpha(ui), 0, false, 0.5f));
    const std::string* colorText = At(m_color, m_nColorIndex);
    const int m = m_nMatIndex >= 0 && m_nMatIndex < kTypes ? m_nMatIndex : 0;
    const std::string* sound = At(m_audios, m_nSoundIndex);
    // Every gap has a fallback: type 0, the first sound, and a fully transparent white for no
    // colour, which makes ReadSwirl return at once. A decoration index of -1 is stored as it is.
    SlimeInfo made{0,
                   m_RestDistanceScalar[size_t(m)],
                   m_VelocityDamping[size_t(m)],
                   m_fDelays[size_t(m)],
                   "food",
                   colorText ? *colorText : "#FFFFFF00",
                   m_nEffectIndex,
                   sound ? *sound : m_audios[0],
                   "food0",
                   m_nameField ? utf8::CleanLine(m_nameField->text(), Catalogue::kMaxNameLength)
                               : std::string(),
                   {},
                   ""};
    // Read before the slime is dressed afresh as the record.
    ReadSwirl(made);
    UIMain* main = m_main.get();
    if (main) {
        DressSlime(*main, made, "the slime just made");
        main->setAudio(ResMgr::GetAudio("slime"));
    }
    Global::AddSlimeFirst(made);
    Global::m_nPlaying = 0;  // the new slime is the one being played
    if (UIMain* controller = scene.FindComponent<UIMain>())
        controller->m_state = UI_STATE::SIMULATOR;
    else if (main)
        main->m_state = UI_STATE::SIMULATOR;
}

// Adds the swirl to the record by fitting the painted grid to the base and the extra colours. The
// record is left untouched, a slime of one colour, when there is no grid, no visible base or no
// extra colour.
void UICreate::ReadSwirl(SlimeInfo& made) const {
    UIMain* main = m_main.get();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    const Color base = Catalogue::ParseColorOr(made.m_strColor, kNoColor);
    if (!grid || base.a <= 0) return;
    std::vector<Color> extra;
    std::vector<std::string> texts;
    // Both lists grow in the same pass, so a colour and its text share an index.
    for (int i : m_mixIndex)
        if (std::optional<Color> k = Catalogue::PaletteColor(i)) {
            extra.push_back(*k);
            texts.emplace_back(Catalogue::PaletteText(i));
        }
    if (extra.empty()) return;
    // The fit samples the colour the grid is settling to at each place asked for. A result equal
    // to the packed string of nothing but the alphabet's first symbol means every node came out as
    // the base.
    std::string nodes = SlimeMix::Fit(
        base, extra, [grid](float u, float v) { return grid->SettlingColorAt(u, v); });
    // Swirled colours never rubbed in leave the slime of one colour.
    if (nodes == SlimeMix::Pack(std::string(SlimeMix::kNodes, SlimeMix::kAlphabet[0]))) return;
    made.m_mixColors = std::move(texts);
    made.m_strMix = std::move(nodes);
}

// Reports the choices and the live paint colour as JSON under "creator", together with the
// painting steps' own fields. "middle" is left out when there is no grid or no point there.
void UICreate::Dump(Json& j) const {
    UIMain* main = m_main.get();
    Json creator = {
        {"step", m_nStep},        {"type", m_nMatIndex},
        {"color", m_nColorIndex}, {"effect", m_nEffectIndex},
        {"sound", m_nSoundIndex}, {"paint", ToHtmlColor(main ? main->m_color : kNoColor)},
        {"mix", m_mixIndex}};
    creator.update(DumpSteps());
    // The slime's colour in the middle of the paint circle.
    if (VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr)
        if (auto p = grid->Point(grid->PointsWidth() / 2, grid->PointsHeight() / 2)) {
            Color k = p->m_Color;
            creator["middle"] = {k.r, k.g, k.b, k.a};
        }
    j["creator"] = creator;
}
