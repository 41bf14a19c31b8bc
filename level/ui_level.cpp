/*
 * Runs a level from drawing the target to paying the reward. OnShow draws a colour and a
 * decoration into Question and shows them in the intro; Go leads to the colour step, and NextClick
 * to the decoration step and then to judging. The accepted picks wait in x and y until NextClick
 * copies them into Answer, which Win and the result dialog read. A failed attempt can be retried
 * with the same Question, while showing the screen again draws a new one.
 */
#include "level/ui_level.h"

#include <algorithm>
#include <climits>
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
#include "shell/widgets_common.h"

namespace {

// White with zero alpha stands for a slime without a colour yet.
constexpr Color kNoColor{1, 1, 1, 0};

ui::Image* ImageOf(SceneObject* o) {
    return o ? o->GetComponent<ui::Image>() : nullptr;
}

ui::Image* ImageOf(const Ref<SceneObject>& o) {
    return ImageOf(o.get());
}

// Switches off the Image component rather than the object, so the panel's children stay visible.
void DisableOwnImage(SceneObject* o) {
    if (ui::Image* img = ImageOf(o)) img->SetEnabled(false);
}

// Gives null for an index outside the list, including -1 for no choice. The pointer goes into the
// list itself, so use it before the list changes.
const SpritePtr* SpriteAt(const std::vector<SpritePtr>& list, int i) {
    return i >= 0 && size_t(i) < list.size() ? &list[size_t(i)] : nullptr;
}

}  // namespace

UILevel::UILevel() {
    for (size_t i = 0; i < m_color.size(); ++i) m_color[i] = std::string(Catalogue::kPalette[i]);
}

void UILevel::Fade(const Ref<SceneObject>& panel, float to, bool active) {
    SceneObject* o = panel.get();
    if (!o) return;
    // The fade starts from the panel's present alpha, so one that cuts into another goes on
    // without a jump. With no DDOL to run it, the panel is just switched.
    if (DDOL::instance)
        StartSequence(DDOL::instance->FadeCanvasGroup(o, ui::GetAlpha(o), to, active, 0.5f));
    else
        o->SetActive(active);
}

// The bars, the painted points and both screens' open steps, for a new attempt.
void UILevel::ResetAttempt() {
    ResetBars();
    BeginSteps();
    CloseSteps();
}

// A new target each time the screen is shown.
void UILevel::OnShow() {
    DisableOwnImage(object());
    if (SceneObject* intro = IntroScreen.get()) {
        // The intro may have been left half faded on the last visit.
        ui::SetAlpha(intro, 0);
        // Fade reads the alpha as its starting point, so it has to be zeroed before this call.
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
    // Colour first, decoration second: NextClick, Correct and the result dialog all rely on this
    // order.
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

// Puts a slime on the main grid. It serves for the target, for the bare slime at the start of
// making (kNoColor and -1), and for the player's result in Win.
void UILevel::SlimeSetUp(Color c, int d) {
    UIMain* main = m_mainUI.get();
    if (!main) return;
    main->m_color = c;
    main->m_bPaint = true;
    Global::m_nPlaying = -1;  // the slime is the level's to make
    main->m_fSwirlRadius = 0;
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
    // Gives an intro or hint slime the target's look. Without a picture for b, the decorations are
    // hidden rather than left with an old sprite.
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
    PlayClick();
    Fade(IntroScreen, 0, false);
    if (SceneObject* make = CreateScreen.get()) {
        Fade(CreateScreen, 1, true);
        // The making panel fades in with its choices still invisible; StepStart then fades those
        // in on their own.
        if (SceneObject* choice = make->GetChild(1)) ui::SetAlpha(choice, 0);
    }
    if (ui::Text* h = Heading.get()) h->text = "Choose Color";
    DisableOwnImage(object());
    // Replaces the target on the grid with a bare slime for the player to make.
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
    RefillBottles();
    // A new attempt begins with both steps unselected and -1, the index for nothing chosen, passed
    // to each pick.
    steps().ColorSelect = false;
    onClickColor(-1);
    steps().EffectSelect = false;
    onClickEffect(-1);
}

void UILevel::onClickTab(int nIndex) {
    if (nIndex != 0 && nIndex != 1) return;
    SetActive(m_scrollColor, nIndex == 0);
    SetActive(m_scrollEffect, nIndex == 1);
    ShowStep(nIndex == 0 ? PaintStep::Color : PaintStep::Effect);
}

void UILevel::onClickColor(int nIndex) {
    // x changes when PickColor accepts the index; a refused press keeps the earlier choice.
    if (PickColor(nIndex)) x = nIndex;
}

void UILevel::onClickEffect(int nIndex) {
    if (PickEffect(nIndex)) y = nIndex;
}

void UILevel::NextClick() {
    PlayClick();
    SetActive(ColorProgress, false);
    SetActive(EffectProgress, false);
    // At step 0 this moves on to step 1 and its decoration tab. At step 1 it judges the slime
    // instead.
    if (m_nStep <= 0) {
        SetActive(CoverObj, false);
        RefillBottles();
        ++m_nStep;
        onClickTab(m_nStep);
        if (ui::Text* h = Heading.get()) h->text = "Choose Decoration";
    } else {
        // With Question {1, 0}, x = 1 and y = 2, the colour mark is right and the decoration mark
        // wrong, so the lose sound plays and Correct gives false.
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

int UILevel::RewardFor(int level) {
    // Adding in long long keeps a level near INT_MAX from overflowing before the clamp. Level 5
    // gives 15, unless kMaxReward is lower.
    return int(std::clamp<long long>(10LL + level, 0, kMaxReward));
}

// Both lists need two entries, so an attempt not yet answered never counts as correct.
bool UILevel::Correct() const {
    return Question.size() == 2 && Answer.size() == 2 && Question[0] == Answer[0] &&
           Question[1] == Answer[1];
}

// Runs after wrong answers too, despite its name. It shows the player's slime, opens the dialog,
// then after a second the marks, and after another the button and verdict.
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
        // The last attempt may have left one of these showing.
        SetActive(result->continueBtn, false);
        SetActive(result->RetryBtn, false);
    }
    // The marks come out only after the two slimes have been seen side by side.
    for (const Ref<SceneObject>* holder : {&colorAns, &effectAns})
        if (SceneObject* o = holder->get())
            if (SceneObject* m = o->GetChild(0)) m->SetActive(false);
    // Switching the dialog on makes it read Question and Answer, so NextClick has to store Answer
    // before starting this sequence.
    if (dlg) dlg->SetActive(true);
    co_await WaitSeconds{1.0f};

    for (const Ref<SceneObject>* holder : {&colorAns, &effectAns})
        if (SceneObject* o = holder->get())
            if (SceneObject* m = o->GetChild(0)) m->SetActive(true);
    co_await WaitSeconds{1.0f};

    const bool correct = Correct();
    if (correct) {
        if (result) SetActive(result->continueBtn, true);
        // The reward is stored with the level, before it is shown: a quit
        // while the coins fly loses nothing.
        const int level = Saved::Level();
        // The reward counts the level being reached: finishing level 1 gives RewardFor(2), which
        // is 12 before the cap. At INT_MAX the level is used as it is, since adding one would
        // overflow.
        const int reward = RewardFor(level < INT_MAX ? level + 1 : level);
        Saved::AddCoins(reward);
        Saved::IncreaseLevel();
        if (DDOL* ddol = DDOL::instance; ddol && ddol->showStoredReward)
            ddol->showStoredReward(reward, "Level complete!");
    } else if (result) {
        SetActive(result->RetryBtn, true);
    }
    if (result) result->ShowVerdict(correct);
}

void UILevel::RetryClickedOnDialog() {
    ResetAttempt();
    // The same target returns for the retry, as Question is kept and not drawn again.
    if (Question.size() == 2) SetRandomLevel(Question[0], Question[1]);
    Fade(IntroScreen, 1, true);
    Fade(CreateScreen, 0, false);
    SetActive(m_dlgComplete, false);
}

void UILevel::Hint() {
    PlayClick();
    Fade(HintPage, 1, true);
}

void UILevel::HintClose() {
    PlayClick();
    Fade(HintPage, 0, false);
}

void UILevel::Close() {
    PlayClick();
    // Asks first; leaving happens in Quit_yes_Click.
    ui::OpenPopup(QuitPopup.get());
}

void UILevel::Quit_No_Click() {
    PlayClick();
    ui::ClosePopup(QuitPopup.get());
}

void UILevel::Quit_yes_Click() {
    PlayClick();
    Fade(CreateScreen, 0, false);
    ui::ClosePopup(QuitPopup.get());
    if (UIMain* main = m_mainUI.get()) main->showUI(UI_STATE::SPLASH);
}

void UILevel::IntroCloseClick() {
    PlayClick();
    if (UIMain* main = m_mainUI.get()) main->showUI(UI_STATE::SPLASH);
}

void UILevel::GlobleBackClick() {
    PlayClick();
    if (UIMain* main = m_mainUI.get()) main->showUI(UI_STATE::SPLASH);
}

// The checks run from the topmost state down. While the intro and the making panel cross-fade both
// are active, so making counts from an alpha above 0.5; until then the phase is still "intro".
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
    AudioManager* sfx = AudioManager::instance;
    AudioSource* sfxSource = sfx ? sfx->object()->GetComponent<AudioSource>() : nullptr;
    Json level = {{"phase", Phase()},
                  {"question", Question},
                  {"answer", Answer},
                  {"color", x},
                  {"effect", y},
                  {"step", m_nStep},
                  {"lastSound", sfxSource && sfxSource->clip ? sfxSource->clip->name : ""}};
    // Adds the painting steps' own state to the same object, so it is reported beside the level's
    // fields.
    level.update(DumpSteps());
    j["level"] = level;
}
