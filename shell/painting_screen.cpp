/*
 * Carries a pick through to an open step: a press passes the range and lock checks, then the
 * choice goes to the controller's paint or grid, the matching bar is shown, the next button is
 * hidden and the row of buttons is fixed. The open flags and the placed decorations are reached
 * through steps(), which reads the controller's step painting or, without a controller, the
 * screen's own copy. The pickers' child order and list order are relied on throughout: child 0 of
 * a button is its mark, and a button's place in its list is its colour or decoration number.
 */
#include "shell/painting_screen.h"

#include "data/global.h"
#include "grid/vector_grid.h"
#include "platform/ui/build.h"
#include "platform/ui/widgets.h"
#include "shell/audio_manager.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

namespace {

// Alpha 0 stands for no colour: it is what clearing with -1 paints with, and what a number missing
// from the palette falls back to.
constexpr Color kNoColor{1, 1, 1, 0};

// Null in, null out, as in ImageOf, so the two can be chained and tested once at the end.
SceneObject* Child(ui::Image* img, int i) {
    return img ? img->object()->GetChild(i) : nullptr;
}

ui::Image* ImageOf(SceneObject* o) {
    return o ? o->GetComponent<ui::Image>() : nullptr;
}

void SetButtonInteractable(ui::Image* img, bool on) {
    if (!img) return;
    if (auto* b = img->object()->GetComponent<ui::Button>()) b->interactable = on;
}

// Decoration on a button must not catch the touch meant for the button under it; the image is
// returned so that calls can be chained.
ui::Image* Passive(ui::Image* img) {
    img->raycastTarget = false;
    return img;
}

ui::Image* Picture(SceneObject* parent, const char* name, const ui::Place& place,
                   std::string_view sprite, Color color = Color::White()) {
    ui::Image* img = Passive(ui::MakeImage(parent, name, place, sprite, color));
    img->preserveAspect = true;
    return img;
}

void AddLock(SceneObject* button) {
    Picture(button, "lock", ui::At({1, 1}, {2, 2}, {42, 42}), "Sprites/ui/lock");
}

// Where an item of a two-row grid sits: the first row full, the second
// centred under it.
Vec2 GridPos(int i, int count, int perRow, float cell, float rowGap) {
    // For 15 items, 8 to a row, 84 apart: item 0 is at x = (0 - 3.5) * 84 = -294, and item 8 opens
    // the row of 7 at (0 - 3) * 84 = -252. A row gap of 122 puts the rows at y = 61 and -61. Only
    // two rows are told apart; a third would fall on the second.
    const int row = i / perRow, col = i % perRow;
    const int inRow = row == 0 ? perRow : count - perRow;
    const float x = (float(col) - float(inRow - 1) * 0.5f) * cell;
    return {x, row == 0 ? rowGap * 0.5f : -rowGap * 0.5f};
}

}  // namespace

// Call it once for a screen, with Effects already filled: the pictures are taken from it now, and
// the thumbs are appended, so a second call would shift no old button but add entries beyond the
// valid numbers.
void BuildStepPickers(PaintingScreen* screen, SceneObject* colorTab, SceneObject* effectTab,
                      std::function<void(int)> pickColor, std::function<void(int)> pickEffect) {
    const int colors = PaintingScreen::kColors, effects = PaintingScreen::kEffectButtons;
    for (int i = 0; i < colors; ++i) {
        // The button's own picture is only its see-through hit area.
        ui::Image* hit = ui::MakeImage(
            colorTab, "ColorBtn", ui::At({0.5f, 0.5f}, GridPos(i, colors, 8, 84, 122), {84, 118}),
            "", Color::Clear());
        SceneObject* o = hit->object();
        auto* b = o->AddComponent<ui::Button>();
        // `i` is captured by value, so each button keeps its own number after the loop has moved
        // on.
        b->onClick = [pickColor, i] { pickColor(i); };
        // Child 0: the selection mark behind the bottle's belly.
        Passive(ui::MakeImage(o, "Selected", ui::At({0.5f, 0.5f}, {0, -14}, {88, 88}),
                              "Sprites/ui/circle", Color(ui::kSun.r, ui::kSun.g, ui::kSun.b, 0.9f)))
            ->object()
            ->SetActive(false);
        // Child 1: the liquid, drained while the colour is rubbed in.
        ui::Image* liquid =
            Picture(o, "Liquid", ui::At({0.5f, 0.5f}, {}, {74, 111}), "Sprites/ui/bottle_liquid",
                    Catalogue::PaletteColor(i).value_or(Color::White()));
        // Filled vertically, the picture can be drained through its fill amount; RefillBottles
        // sets it back to 1.
        liquid->type = ui::Image::Type::Filled;
        liquid->fillMethod = ui::Image::FillMethod::Vertical;
        // Disabled bottles fade with their glass.
        b->targetGraphic =
            Picture(o, "Glass", ui::At({0.5f, 0.5f}, {}, {74, 111}), "Sprites/ui/bottle_glass");
        // The lock is added after the mark and the liquid, so it doesn't disturb children 0 and 1.
        if (i >= Catalogue::kBasicColorCount) {
            AddLock(o);
            screen->m_premium.Premium_color.emplace_back(o);
        }
        screen->m_thumbColor.emplace_back(hit);
    }
    for (int i = 0; i < effects; ++i) {
        ui::Image* back = ui::MakeImage(
            effectTab, "EffectBtn", ui::At({0.5f, 0.5f}, GridPos(i, effects, 8, 84, 116), {76, 76}),
            "Sprites/ui/circle", Color(0.94f, 0.91f, 1.0f, 1));
        back->preserveAspect = true;
        SceneObject* o = back->object();
        o->AddComponent<ui::Button>()->onClick = [pickEffect, i] { pickEffect(i); };
        Picture(o, "Selected", ui::At({0.5f, 0.5f}, {}, {88, 88}), "Sprites/ui/circle",
                Color(ui::kSun.r, ui::kSun.g, ui::kSun.b, 0.95f))
            ->object()
            ->SetActive(false);
        ui::Image* pic = Picture(o, "Picture", ui::At({0.5f, 0.5f}, {}, {58, 58}), "");
        // A button beyond the end of Effects keeps an empty picture but is still built, so the
        // numbering holds.
        if (size_t(i) < screen->Effects.size()) pic->sprite = screen->Effects[size_t(i)];
        if (i >= Catalogue::kBasicEffectCount) {
            AddLock(o);
            screen->m_premium.Premium_effect.emplace_back(o);
        }
        AddTouchPad(o, {kTouchMin, kTouchMin});  // the circle is 76 units
        screen->m_thumbEffect.emplace_back(back);
    }
}

void ResetBar(const Ref<SceneObject>& bar) {
    SceneObject* o = bar.get();
    if (!o) return;
    o->SetActive(false);
    if (ui::Image* img = ImageOf(o->GetChild(0))) img->SetFillAmount(0);
    // The mark is switched off by itself as well: hiding only the bar would leave the mark lit for
    // the next time the bar is shown.
    if (SceneObject* done = o->GetChild(1)) done->SetActive(false);
}

// Always gives something to write to, so callers need no check for a controller.
PaintedSteps& PaintingScreen::steps() {
    UIMain* main = controller();
    return main ? main->m_StepPainting.StepsOf(*this) : m_alone;
}

// Find may have nothing for this screen; the screen's own copy is then read instead.
const PaintedSteps& PaintingScreen::steps() const {
    const StepPainting* p = painting();
    const PaintedSteps* kept = p ? p->Find(*this) : nullptr;
    return kept ? *kept : m_alone;
}

const StepPainting* PaintingScreen::painting() const {
    UIMain* main = controller();
    return main ? &main->m_StepPainting : nullptr;
}

// "hidden" is the length of the whole list, shown ones included: with 12 placed and 5 active it
// reads 12 and "revealed" 5. The rubbed amounts come from the controller's step painting and read
// 0 without one.
Json PaintingScreen::DumpSteps() const {
    const PaintedSteps& open = steps();
    const StepPainting* painted = painting();
    int revealed = 0;
    for (auto& e : open.generatedEffects)
        if (SceneObject* o = e.get(); o && o->activeSelf()) ++revealed;
    return {{"colorSelect", open.ColorSelect},
            {"effectSelect", open.EffectSelect},
            {"colorRubbed", painted ? painted->ColorRubbed : 0.0f},
            {"effectRubbed", painted ? painted->EffectRubbed : 0.0f},
            {"cnt", painted ? painted->cnt : 0},
            {"hidden", open.generatedEffects.size()},
            {"revealed", revealed}};
}

void PaintingScreen::BeginSteps() {
    if (UIMain* main = controller()) main->m_StepPainting.Begin(*this);
}

// The step is recorded even when it isn't open yet: ShowStep(Color) before a colour is picked
// hides both bars, and PickColor then shows the colour bar itself.
void PaintingScreen::ShowStep(PaintStep step) {
    PaintedSteps& open = steps();
    open.shown = step;
    SetActive(ColorProgress, step == PaintStep::Color && open.ColorSelect);
    SetActive(EffectProgress, step == PaintStep::Effect && open.EffectSelect);
}

// Leaves the bars alone; ResetBars or ShowStep hides them.
void PaintingScreen::CloseSteps() {
    PaintedSteps& open = steps();
    open.ColorSelect = open.EffectSelect = false;
    open.shown = PaintStep::None;
    open.generatedEffects.clear();
}

void PaintingScreen::ResetBars() {
    ResetBar(ColorProgress);
    ResetBar(EffectProgress);
}

// Undoes the fixing at the end of PickColor. The selection marks and m_nColorIndex stay as they
// were.
void PaintingScreen::RefillBottles() {
    for (auto& ref : m_thumbColor) {
        ui::Image* b = ref.get();
        if (ui::Image* fill = ImageOf(Child(b, 1))) fill->SetFillAmount(1);
        SetButtonInteractable(b, true);
    }
}

void PaintingScreen::PreviewDrop(Color color) {
    UIMain* main = controller();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    if (!grid) return;
    // `main` can't be null here, since the grid was reached through it.
    const Vec3 p = main->PaintCircleCentre();
    grid->AddGridForce(p, p, kPreviewForce, kPreviewRadius, color, true);
}

// Basic colours and -1 fall below the first test and are never locked. Premium ones are counted
// from 0 after the basic ones, so kBasicColorCount + 2 is looked up as 2, both in the saved
// purchases and in the popup's list.
bool PaintingScreen::OfferIfLocked(int nIndex) {
    if (nIndex < Catalogue::kBasicColorCount ||
        Saved::HasColor(nIndex - Catalogue::kBasicColorCount))
        return false;
    if (UnlockColorPopup* popup = unlockColorPopup.get()) {
        const size_t n = size_t(nIndex - Catalogue::kBasicColorCount);
        popup->Offer(Catalogue::PaletteColor(nIndex).value_or(Color::White()),
                     n < popup->Premium_color.size() ? popup->Premium_color[n] : std::string());
    }
    // Also true when there is no popup to show: a locked colour is refused either way.
    return true;
}

// The checks come before any change, so a refused press clicks but leaves the current colour, bar
// and marks untouched.
bool PaintingScreen::PickColor(int nIndex) {
    PlayClick();
    if (nIndex >= kColors) return false;
    if (OfferIfLocked(nIndex)) return false;
    UIMain* main = controller();
    Color paint = kNoColor;
    if (nIndex >= 0) {
        steps().ColorSelect = true;
        paint = Catalogue::PaletteColor(nIndex).value_or(kNoColor);
        // A new colour is rubbed in from an empty bar, however far an
        // earlier colour got.
        if (main) main->m_StepPainting.ColorRubbed = 0;
        // ResetBar also hides the bar, so it has to come before the line that shows it.
        ResetBar(ColorProgress);
        SetActive(ColorProgress, true);
        SetActive(EffectProgress, false);
        // The bar fills in the colour being rubbed in.
        if (SceneObject* bar = ColorProgress.get())
            if (ui::Image* fill = ImageOf(bar->GetChild(0)))
                fill->color = {paint.r, paint.g, paint.b, 1};
        // Hidden while the new colour still has to be rubbed in.
        if (SceneObject* next = nextButton()) next->SetActive(false);
    }
    // Runs for -1 too: painting stays on, with the clear colour.
    if (main) main->m_color = paint, main->m_bPaint = true, main->m_fSwirlRadius = 0;
    PreviewDrop(paint);
    // Goes over all the bottles so that the former choice loses its mark. With -1 none matches:
    // every mark goes out and ColorBottle keeps the last bottle chosen.
    for (size_t i = 0; i < m_thumbColor.size(); ++i) {
        ui::Image* b = m_thumbColor[i].get();
        if (!b) continue;
        const bool chosen = int(i) == nIndex;
        if (SceneObject* mark = Child(b, 0)) mark->SetActive(chosen);
        if (chosen) ColorBottle = b->object();
    }
    m_nColorIndex = nIndex;
    // A chosen colour fixes the whole row until RefillBottles. Clearing with -1 leaves the buttons
    // as they are.
    if (nIndex >= 0)
        for (auto& ref : m_thumbColor) SetButtonInteractable(ref.get(), false);
    return true;
}

// -1 takes a shorter way: it goes through the grid and the hiding like any number, then frees the
// buttons and returns without touching the bars or the open flag.
bool PaintingScreen::PickEffect(int nIndex) {
    PlayClick();
    if (nIndex >= kEffectButtons) return false;
    if (nIndex >= Catalogue::kBasicEffectCount &&
        !Saved::HasEffect(nIndex - Catalogue::kBasicEffectCount)) {
        // The popup gets the decoration's picture, or an empty one when Effects is too short;
        // without a popup the press is still refused.
        if (UnlockEffectPopup* popup = unlockEffectPopup.get())
            popup->Offer(size_t(nIndex) < Effects.size() ? Effects[size_t(nIndex)] : SpritePtr());
        return false;
    }
    PaintedSteps& open = steps();
    UIMain* main = controller();
    // Comes before the loop below, which hides whatever the list holds after this call; the other
    // way round, newly placed decorations would miss the hiding.
    if (VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr)
        grid->SetEffectAndHide(nIndex, open.generatedEffects, false);
    for (auto& ref : open.generatedEffects)
        if (SceneObject* o = ref.get()) o->SetActive(false);
    m_nEffectIndex = nIndex;
    // The only branch here that puts out marks; a real choice just lights its own.
    if (nIndex < 0) {
        for (auto& ref : m_thumbEffect) {
            if (SceneObject* mark = Child(ref.get(), 0)) mark->SetActive(false);
            SetButtonInteractable(ref.get(), true);
        }
        return true;
    }
    SetActive(ColorProgress, false);
    SetActive(EffectProgress, true);
    // The bar wears the chosen decoration.
    if (SceneObject* bar = EffectProgress.get())
        if (ui::Image* icon = ImageOf(bar->FindChild("Icon"));
            icon && size_t(nIndex) < Effects.size())
            icon->sprite = Effects[size_t(nIndex)];
    open.EffectSelect = true;
    if (size_t(nIndex) < m_thumbEffect.size())
        if (SceneObject* mark = Child(m_thumbEffect[size_t(nIndex)].get(), 0))
            mark->SetActive(true);
    // Fixed once chosen, so a second decoration can't be picked over the first; PickEffect(-1)
    // frees them again.
    for (auto& ref : m_thumbEffect) SetButtonInteractable(ref.get(), false);
    SetActive(CoverObj, false);
    if (SceneObject* next = nextButton()) next->SetActive(false);
    return true;
}
