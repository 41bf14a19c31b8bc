#include "shell/painting_screen.h"

#include "data/global.h"
#include "grid/vector_grid.h"
#include "platform/ui/widgets.h"
#include "shell/audio_manager.h"
#include "shell/ui_main.h"

namespace {

constexpr Color kNoColor{1, 1, 1, 0};

void Click() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
}

void SetActive(const Ref<SceneObject>& o, bool on) {
    if (SceneObject* obj = o.get()) obj->SetActive(on);
}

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

}  // namespace

void ResetBar(const Ref<SceneObject>& bar) {
    SceneObject* o = bar.get();
    if (!o) return;
    o->SetActive(false);
    if (ui::Image* img = ImageOf(o->GetChild(0))) img->SetFillAmount(0);
    if (SceneObject* done = o->GetChild(1)) done->SetActive(false);
}

PaintedSteps& PaintingScreen::steps() {
    UIMain* main = controller();
    return main ? main->m_StepPainting.StepsOf(*this) : m_alone;
}

const StepPainting* PaintingScreen::painting() const {
    UIMain* main = controller();
    return main ? &main->m_StepPainting : nullptr;
}

void PaintingScreen::BeginSteps() {
    if (UIMain* main = controller()) main->m_StepPainting.Begin(*this);
}

void PaintingScreen::ResetBars() {
    ResetBar(ColorProgress);
    ResetBar(EffectProgress);
}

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
    const Vec3 p = main->PaintCircleCentre();
    grid->AddGridForce(p, p, kPreviewForce, kPreviewRadius, color, true);
}

bool PaintingScreen::PickColor(int nIndex) {
    Click();
    if (nIndex >= kColors) return false;
    if (nIndex >= Catalogue::kBasicColorCount &&
        !Saved::HasColor(nIndex - Catalogue::kBasicColorCount)) {
        if (UnlockColorPopup* popup = unlockColorPopup.get()) {
            const size_t n = size_t(nIndex - Catalogue::kBasicColorCount);
            popup->Offer(Catalogue::PaletteColor(nIndex).value_or(Color::White()),
                         n < popup->Premium_color.size() ? popup->Premium_color[n] : std::string());
        }
        return false;
    }
    UIMain* main = controller();
    Color paint = kNoColor;
    if (nIndex >= 0) {
        steps().ColorSelect = true;
        paint = Catalogue::PaletteColor(nIndex).value_or(kNoColor);
        // A new colour is rubbed in from an empty bar, however far an
        // earlier colour got.
        if (main) main->m_StepPainting.DragPos.clear();
        ResetBar(ColorProgress);
        SetActive(ColorProgress, true);
        SetActive(EffectProgress, false);
        // The bar fills in the colour being rubbed in.
        if (SceneObject* bar = ColorProgress.get())
            if (ui::Image* fill = ImageOf(bar->GetChild(0)))
                fill->color = {paint.r, paint.g, paint.b, 1};
        if (SceneObject* next = nextButton()) next->SetActive(false);
    }
    if (main) main->m_color = paint;
    PreviewDrop(paint);
    for (size_t i = 0; i < m_thumbColor.size(); ++i) {
        ui::Image* b = m_thumbColor[i].get();
        if (!b) continue;
        const bool chosen = int(i) == nIndex;
        if (SceneObject* mark = Child(b, 0)) mark->SetActive(chosen);
        if (chosen) ColorBottle = b->object();
    }
    m_nColorIndex = nIndex;
    if (nIndex >= 0)
        for (auto& ref : m_thumbColor) SetButtonInteractable(ref.get(), false);
    return true;
}

bool PaintingScreen::PickEffect(int nIndex) {
    Click();
    if (nIndex >= kEffectButtons) return false;
    if (nIndex >= Catalogue::kBasicEffectCount &&
        !Saved::HasEffect(nIndex - Catalogue::kBasicEffectCount)) {
        if (UnlockEffectPopup* popup = unlockEffectPopup.get())
            popup->Offer(size_t(nIndex) < Effects.size() ? Effects[size_t(nIndex)] : SpritePtr());
        return false;
    }
    PaintedSteps& open = steps();
    UIMain* main = controller();
    if (VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr)
        grid->SetEffectAndHide(nIndex, open.generatedEffects, false);
    for (auto& ref : open.generatedEffects)
        if (SceneObject* o = ref.get()) o->SetActive(false);
    m_nEffectIndex = nIndex;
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
    for (auto& ref : m_thumbEffect) SetButtonInteractable(ref.get(), false);
    SetActive(CoverObj, false);
    if (SceneObject* next = nextButton()) next->SetActive(false);
    return true;
}
