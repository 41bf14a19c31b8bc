#include "level/ui_level.h"

#include <string>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "level/level_dialogs.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/widgets.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/res_mgr.h"
#include "shell/step_painting.h"
#include "shell/ui_main.h"

namespace {

constexpr Color kNoColor{1, 1, 1, 0};
constexpr float kPreviewForce = 0.1f;
constexpr float kPreviewRadius = 0.3f;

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

ui::Image* ImageOf(const Ref<SceneObject>& o) {
    return ImageOf(o.get());
}

void SetButtonInteractable(ui::Image* img, bool on) {
    if (!img) return;
    if (auto* b = img->object()->GetComponent<ui::Button>()) b->interactable = on;
}

void DisableOwnImage(SceneObject* o) {
    if (ui::Image* img = ImageOf(o)) img->SetEnabled(false);
}

// The bar's fill at child 0 emptied, its done mark at child 1 hidden.
void ResetBar(const Ref<SceneObject>& bar) {
    SceneObject* o = bar.get();
    if (!o) return;
    o->SetActive(false);
    if (ui::Image* img = ImageOf(o->GetChild(0))) img->SetFillAmount(0);
    if (SceneObject* done = o->GetChild(1)) done->SetActive(false);
}

// Every colour bottle full again and ready to be picked.
void RefillBottles(const std::vector<Ref<ui::Image>>& thumbs) {
    for (auto& ref : thumbs) {
        ui::Image* b = ref.get();
        if (ui::Image* fill = ImageOf(Child(b, 1))) fill->SetFillAmount(1);
        SetButtonInteractable(b, true);
    }
}

const SpritePtr* SpriteAt(const std::vector<SpritePtr>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

}  // namespace

UILevel::UILevel() {
    for (size_t i = 0; i < m_color.size(); ++i) m_color[i] = std::string(Catalogue::kPalette[i]);
}

void UILevel::OnCreate() {
    StepPainting::Attach(StepScreen::Level, *this,
                         {ColorProgress, EffectProgress, ColorBottle, CreateNextBtn});
}

void UILevel::OnRemove() {
    StepPainting::Detach(StepScreen::Level, *this);
}

void UILevel::Fade(const Ref<SceneObject>& panel, float to, bool active) {
    SceneObject* o = panel.get();
    if (!o) return;
    if (DDOL::instance)
        StartSequence(DDOL::instance->FadeCanvasGroup(o, ui::GetAlpha(o), to, active, 0.5f));
    else
        o->SetActive(active);
}

// The bars, the painted points and both screens' open steps, for a new attempt.
void UILevel::ResetAttempt() {
    ResetBar(ColorProgress);
    ResetBar(EffectProgress);
    StepPainting::ClearRecords();
    UICreateFlags::ColorSelect = false;
    UICreateFlags::EffectSelect = false;
    generatedEffects.clear();
}

// A new target each time the screen is shown.
void UILevel::OnShow() {
    DisableOwnImage(object());
    if (SceneObject* intro = IntroScreen.get()) {
        // The intro may have been left half faded on the last visit.
        ui::SetAlpha(intro, 0);
        Fade(IntroScreen, 1, true);
    }
    SetActive(CreateScreen, false);
    SetActive(m_dlgComplete, false);
    SetActive(HintPage, false);
    SetActive(QuitPopup, false);
    SetActive(GlobleBackBtn, false);
    SetActive(GlobleCoins, false);
    if (ui::Text* t = LevelNo_text.get()) t->text = "Level " + std::to_string(Saved::Level());
    Question.clear();
    Answer.clear();
    ResetAttempt();
    UIMain* main = m_mainUI.get();
    if (main) main->m_state = UI_STATE::SIMULATOR;
    const int a = Random::Range(0, kTargetColors);
    const int b = Random::Range(0, kTargetEffects);
    Question = {a, b};
    if (ui::Image* img = ImageOf(LevelObj)) {
        img->color = Catalogue::PaletteColor(a).value_or(Color::White());
        if (ui::Image* deco = ImageOf(img->object()->GetChild(0)))
            if (const SpritePtr* s = SpriteAt(Effects, b)) deco->sprite = *s;
    }
    SetRandomLevel(a, b);
    SetActive(CreateNextBtn, false);
    ShowPremiumMarks(m_premium);
}

void UILevel::SlimeSetUp(Color c, int d) {
    UIMain* main = m_mainUI.get();
    if (!main) return;
    main->m_color = c;
    main->setAudio(ResMgr::GetAudio("slime"));
    main->m_fReadyDelay = 10;
    if (VectorGrid* grid = main->m_VectorGrid.get()) {
        grid->m_RestDistanceScalar = 0.95f;
        grid->m_VelocityDamping = 0.8f;
        grid->ChangeMaterial("food");
        grid->ChangeTexture("0");
        grid->SetEffect(d, true);
        grid->Reset(c);
    }
}

void UILevel::SetRandomLevel(int a, int b) {
    const Color c = Catalogue::PaletteColor(a).value_or(kNoColor);
    SlimeSetUp(c, b);
    const SpritePtr* picture = SpriteAt(Effects_Sprite, b);
    auto dress = [&](const Ref<SceneObject>& slime, const std::vector<Ref<ui::Image>>& decos) {
        if (ui::Image* img = ImageOf(slime)) img->color = c;
        for (auto& ref : decos)
            if (ui::Image* img = ref.get()) {
                img->sprite = picture ? *picture : SpritePtr();
                img->object()->SetActive(picture != nullptr);
            }
    };
    dress(LevelIntroSlimeColor, SlimeEffect);
    dress(HintSlimeImage, HintSlimeEffect);
}

void UILevel::introGoClick() {
    Click();
    Fade(IntroScreen, 0, false);
    if (SceneObject* make = CreateScreen.get()) {
        Fade(CreateScreen, 1, true);
        if (SceneObject* choice = make->GetChild(1)) ui::SetAlpha(choice, 0);
    }
    if (ui::Text* h = Heading.get()) h->text = "Choose Color";
    DisableOwnImage(object());
    SlimeSetUp(kNoColor, -1);
    onClickTab(0);
    if (UIMain* main = m_mainUI.get())
        if (VectorGrid* grid = main->m_VectorGrid.get())
            grid->RemoveRiders(VectorGrid::Riders::Coins);
    StartSequence(StepStart());
}

Sequence UILevel::StepStart() {
    co_await WaitSeconds{0.01f};
    if (SceneObject* make = CreateScreen.get())
        if (SceneObject* choice = make->GetChild(1); choice && DDOL::instance)
            StartSequence(DDOL::instance->FadeCanvasGroup(choice, 0, 1, true, 0.5f));
    if (UIMain* main = m_mainUI.get()) main->m_state = UI_STATE::CREATE;
    m_nStep = 0;
    SetActive(CoverObj, false);
    RefillBottles(m_thumbColor);
    ColorSelect = false;
    onClickColor(-1);
    EffectSelect = false;
    onClickEffect(-1);
}

void UILevel::onClickTab(int nIndex) {
    if (nIndex != 0 && nIndex != 1) return;
    SetActive(m_scrollColor, nIndex == 0);
    SetActive(m_scrollEffect, nIndex == 1);
}

// The chosen colour drops on the middle of the paint circle, where the
// player is about to rub.
void UILevel::PaintPreview(Color c) {
    UIMain* main = m_mainUI.get();
    VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr;
    if (!grid) return;
    const Vec3 p = main->PaintCircleCentre();
    grid->AddGridForce(p, p, kPreviewForce, kPreviewRadius, c, true);
}

void UILevel::onClickColor(int nIndex) {
    Click();
    if (nIndex >= kColors) return;
    if (nIndex >= Catalogue::kBasicColorCount &&
        !Saved::HasColor(nIndex - Catalogue::kBasicColorCount)) {
        if (UnlockColorPopup* popup = unlockColorPopup.get()) {
            const size_t n = size_t(nIndex - Catalogue::kBasicColorCount);
            popup->Offer(Catalogue::PaletteColor(nIndex).value_or(Color::White()),
                         n < popup->Premium_color.size() ? popup->Premium_color[n] : std::string());
        }
        return;
    }
    UIMain* main = m_mainUI.get();
    Color paint = kNoColor;
    if (nIndex >= 0) {
        ColorSelect = true;
        paint = Catalogue::PaletteColor(nIndex).value_or(kNoColor);
        SetActive(ColorProgress, true);
        SetActive(EffectProgress, false);
        // The bar fills in the colour being rubbed in.
        if (SceneObject* bar = ColorProgress.get())
            if (ui::Image* fill = ImageOf(bar->GetChild(0)))
                fill->color = {paint.r, paint.g, paint.b, 1};
    }
    if (main) main->m_color = paint;
    PaintPreview(paint);
    for (size_t i = 0; i < m_thumbColor.size(); ++i) {
        ui::Image* b = m_thumbColor[i].get();
        if (!b) continue;
        const bool chosen = int(i) == nIndex;
        if (SceneObject* mark = Child(b, 0)) mark->SetActive(chosen);
        if (chosen) ColorBottle = b->object();
    }
    m_nColorIndex = nIndex;
    x = nIndex;
    if (nIndex >= 0)
        for (auto& ref : m_thumbColor) SetButtonInteractable(ref.get(), false);
}

void UILevel::onClickEffect(int nIndex) {
    Click();
    if (nIndex >= kEffectButtons) return;
    if (nIndex >= Catalogue::kBasicEffectCount &&
        !Saved::HasEffect(nIndex - Catalogue::kBasicEffectCount)) {
        if (UnlockEffectPopup* popup = unlockEffectPopup.get()) {
            const SpritePtr* picture = SpriteAt(Effects, nIndex);
            popup->Offer(picture ? *picture : SpritePtr());
        }
        return;
    }
    UIMain* main = m_mainUI.get();
    if (VectorGrid* grid = main ? main->m_VectorGrid.get() : nullptr)
        grid->SetEffectAndHide(nIndex, generatedEffects, false);
    for (auto& ref : generatedEffects)
        if (SceneObject* o = ref.get()) o->SetActive(false);
    m_nEffectIndex = nIndex;
    y = nIndex;
    if (nIndex < 0) {
        for (auto& ref : m_thumbEffect) {
            if (SceneObject* mark = Child(ref.get(), 0)) mark->SetActive(false);
            SetButtonInteractable(ref.get(), true);
        }
        return;
    }
    SetActive(ColorProgress, false);
    SetActive(EffectProgress, true);
    // The bar wears the chosen decoration.
    if (SceneObject* bar = EffectProgress.get())
        if (ui::Image* icon = ImageOf(bar->FindChild("Icon")))
            if (const SpritePtr* s = SpriteAt(Effects, nIndex)) icon->sprite = *s;
    EffectSelect = true;
    if (size_t(y) < m_thumbEffect.size())
        if (SceneObject* mark = Child(m_thumbEffect[size_t(y)].get(), 0)) mark->SetActive(true);
    for (auto& ref : m_thumbEffect) SetButtonInteractable(ref.get(), false);
    SetActive(CoverObj, false);
}

void UILevel::NextClick() {
    Click();
    SetActive(ColorProgress, false);
    SetActive(EffectProgress, false);
    if (m_nStep <= 0) {
        SetActive(CoverObj, false);
        RefillBottles(m_thumbColor);
        ++m_nStep;
        onClickTab(m_nStep);
        if (ui::Text* h = Heading.get()) h->text = "Choose Decoration";
    } else {
        Answer = {x, y};
        const bool colorRight = !Question.empty() && Question[0] == Answer[0];
        const bool effectRight = Question.size() > 1 && Question[1] == Answer[1];
        auto mark = [&](const Ref<SceneObject>& holder, bool right) {
            SceneObject* o = holder.get();
            if (ui::Image* img = ImageOf(o ? o->GetChild(0) : nullptr))
                img->sprite = right ? RightAns : WrongAns;
        };
        mark(colorAns, colorRight);
        mark(effectAns, effectRight);
        if (AudioManager* sfx = AudioManager::instance) {
            if (colorRight && effectRight)
                sfx->playWinSound();
            else
                sfx->playLoseSound();
        }
        StartSequence(Win());
    }
    SetActive(CreateNextBtn, false);
}

bool UILevel::Correct() const {
    return Question.size() == 2 && Answer.size() == 2 && Question[0] == Answer[0] &&
           Question[1] == Answer[1];
}

Sequence UILevel::Win() {
    DisableOwnImage(object());
    SlimeSetUp(x >= 0 ? Catalogue::PaletteColor(x).value_or(kNoColor) : kNoColor, y);
    co_await WaitSeconds{0.5f};

    if (UIMain* main = m_mainUI.get()) main->m_state = UI_STATE::DIALOG;
    SetActive(IntroScreen, false);
    SetActive(CreateScreen, false);
    SceneObject* dlg = m_dlgComplete.get();
    LevelResultDialog* result = dlg ? dlg->GetComponent<LevelResultDialog>() : nullptr;
    if (result) {
        SetActive(result->continueBtn, false);
        SetActive(result->RetryBtn, false);
    }
    // The marks come out only after the two slimes have been seen side by side.
    for (const Ref<SceneObject>* holder : {&colorAns, &effectAns})
        if (SceneObject* o = holder->get())
            if (SceneObject* m = o->GetChild(0)) m->SetActive(false);
    if (dlg) dlg->SetActive(true);
    co_await WaitSeconds{1.0f};

    for (const Ref<SceneObject>* holder : {&colorAns, &effectAns})
        if (SceneObject* o = holder->get())
            if (SceneObject* m = o->GetChild(0)) m->SetActive(true);
    co_await WaitSeconds{1.0f};

    const bool correct = Correct();
    if (correct) {
        if (result) SetActive(result->continueBtn, true);
        Saved::IncreaseLevel();
    } else if (result) {
        SetActive(result->RetryBtn, true);
    }
    if (result) result->ShowVerdict(correct);
}

void UILevel::RetryClickedOnDialog() {
    ResetAttempt();
    if (Question.size() == 2) SetRandomLevel(Question[0], Question[1]);
    Fade(IntroScreen, 1, true);
    Fade(CreateScreen, 0, false);
    SetActive(m_dlgComplete, false);
}

void UILevel::Hint() {
    Click();
    Fade(HintPage, 1, true);
}

void UILevel::HintClose() {
    Click();
    Fade(HintPage, 0, false);
}

void UILevel::Close() {
    Click();
    SetActive(QuitPopup, true);
}

void UILevel::Quit_No_Click() {
    Click();
    SetActive(QuitPopup, false);
}

void UILevel::Quit_yes_Click() {
    Click();
    Fade(CreateScreen, 0, false);
    SetActive(QuitPopup, false);
    if (UIMain* main = m_mainUI.get()) main->showUI(UI_STATE::SPLASH);
}

void UILevel::IntroCloseClick() {
    Click();
    if (UIMain* main = m_mainUI.get()) main->showUI(UI_STATE::SPLASH);
}

void UILevel::GlobleBackClick() {
    Click();
    if (UIMain* main = m_mainUI.get()) main->showUI(UI_STATE::SPLASH);
}

const char* UILevel::Phase() const {
    auto shown = [](const Ref<SceneObject>& o) { return o && o->activeSelf(); };
    if (shown(m_dlgComplete)) return "result";
    if (shown(GlobleBackBtn)) return "free";
    if (shown(CreateScreen) && (!shown(IntroScreen) || ui::GetAlpha(CreateScreen.get()) > 0.5f))
        return m_nStep <= 0 ? "color" : "decoration";
    if (shown(IntroScreen)) return "intro";
    return "none";
}

void UILevel::Dump(Json& j) const {
    int revealed = 0;
    for (auto& e : generatedEffects)
        if (SceneObject* o = e.get(); o && o->activeSelf()) ++revealed;
    AudioManager* sfx = AudioManager::instance;
    AudioSource* sfxSource = sfx ? sfx->object()->GetComponent<AudioSource>() : nullptr;
    j["level"] = {{"phase", Phase()},
                  {"question", Question},
                  {"answer", Answer},
                  {"color", x},
                  {"effect", y},
                  {"step", m_nStep},
                  {"colorSelect", ColorSelect},
                  {"effectSelect", EffectSelect},
                  {"dragPos", StepPainting::DragPos.size()},
                  {"effectsPos", StepPainting::EffectsPos.size()},
                  {"hidden", generatedEffects.size()},
                  {"revealed", revealed},
                  {"lastSound", sfxSource && sfxSource->clip ? sfxSource->clip->name : ""}};
}
