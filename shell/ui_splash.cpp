/*
 * Runs the home panel: it builds the widgets, shows the level and coin balance, reveals the two
 * big buttons one after the other and leads on to the level screen, the simulator or the
 * collection. BuildSplashPanel wires it all and registers the panel with the controller. OnShow
 * refreshes the labels and starts Reveal; OnHide puts the buttons back to small and hidden for the
 * next reveal. Scale tweens and Pulse both write a button's localScale, so Pulse stays disabled
 * until the tween's time is up.
 */
#include "shell/ui_splash.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

void Pulse::OnShow() {
    t_ = 0;
    calm_ = System::PrefersReducedMotion();
}

void Pulse::OnUpdate() {
    t_ += Time::Delta();
    // One full swing takes Period() seconds, since the sine's argument grows by two pi in that
    // time.
    float s = 1 + Depth() * std::sin(t_ * 6.2831853f / Period());
    // In steps of a whole screen pixel at the widest edge: it looks as smooth,
    // and the frames between steps look alike, so the renderer draws nothing
    // for them (on a phone, most of the home screen's frames).
    if (auto* rect = object()->GetComponent<ui::RectTransform>()) {
        const float now = transform().localScale.x;
        const ui::Rect r = rect->ScreenRect();
        // Dividing by the current scale gives the unscaled half-width, so the step size does not
        // change with the pulse itself. With half = 260, a scale of 1.013 is 3.38 pixels of
        // growth, rounded to 3, which gives about 1.0115.
        const float half = 0.5f * std::max(r.w, r.h) / (now > 0 ? now : 1.0f);
        if (half >= 1) s = 1 + std::round((s - 1) * half) / half;
    }
    transform().localScale = {s, s, 1};
}

float RevealStartScale() {
    return System::PrefersReducedMotion() ? 0.9f : 0.2f;
}

void UISplash::OnStart() {
    Global::loadData();
    // Ask for a rating once, on the third start, when the player knows the game.
    if (Saved::RateCount() == 3)
        if (UIMain* m = m_mainUI.get())
            if (SceneObject* rate = m->m_uiRate.get()) rate->SetActive(true);
}

void UISplash::OnShow() {
    Saved::EnsureLevel();
    if (ui::Text* t = LevelNo_text.get()) t->text = "Level " + std::to_string(Saved::Level());
    if (ui::Text* t = coinText.get()) t->text = std::to_string(Saved::Coins());
    StartSequence(Reveal());
}

void UISplash::OnHide() {
    for (const Ref<SceneObject>& r : {LevelBtn, SlimeBtn})
        if (SceneObject* b = r.get()) {
            // A tween still running would overwrite the scale set below.
            object()->scene().KillTweens(b);
            if (auto* pulse = b->GetComponent<Pulse>())
                pulse->SetEnabled(false);  // on again after the reveal
            const float s = RevealStartScale();
            b->transform().localScale = {s, s, 1};
            b->SetActive(false);
        }
}

// The level button grows from 0.3 s to 1.0 s, then the play button until 1.7 s. The refs are
// looked up again after each wait because a button may be gone by then.
Sequence UISplash::Reveal() {
    co_await WaitSeconds{0.3f};
    Scene& scene = object()->scene();
    if (SceneObject* b = LevelBtn.get()) {
        b->SetActive(true);
        scene.ScaleTo(b, {1, 1, 1}, 0.7f, Scene::Ease::InSine);
    }
    co_await WaitSeconds{0.7f};
    if (SceneObject* b = LevelBtn.get())
        if (auto* pulse = b->GetComponent<Pulse>()) pulse->SetEnabled(true);
    if (SceneObject* b = SlimeBtn.get()) {
        b->SetActive(true);
        scene.ScaleTo(b, {1, 1, 1}, 0.7f, Scene::Ease::InSine);
    }
}

void UISplash::PlayNow() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
    Saved::SetSplashSeen();
    if (UIMain* m = m_mainUI.get()) m->showUI(UI_STATE::SIMULATOR);
    // The panel goes at once instead of staying through the half-second fade-out that showUI
    // starts; LevelBtnClick leaves it to that fade.
    object()->SetActive(false);
}

void UISplash::LevelBtnClick() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
    Saved::SetSplashSeen();
    if (UIMain* m = m_mainUI.get()) {
        if (VectorGrid* grid = m->m_VectorGrid.get()) grid->RemoveRiders(VectorGrid::Riders::Coins);
        m->showUI(UI_STATE::LEVEL);
    }
}

// The collection fades in without showUI, so the controller's state stays as it was. Starting from
// the current alpha avoids a jump if the screen is already partly visible.
void UISplash::OpenCollection() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
    if (!DDOL::instance) return;
    SceneObject* screen = DDOL::instance->CollectionScreen.get();
    if (!screen) return;
    StartSequence(DDOL::instance->FadeCanvasGroup(screen, ui::GetAlpha(screen), 1, true, 0.5f));
}

SceneObject* BuildSplashPanel(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = ui::MakePanel(canvas, "Home", ui::Stretch(), {});
    auto* home = panel->AddComponent<UISplash>();
    home->m_mainUI = main;
    // The click handlers hold this Ref and check it on each click, not a bare pointer to the
    // screen.
    Ref<UISplash> self(home);

    ui::MakeImage(panel, "Title", ui::At({0.5f, 1}, {0, -150}, {600, 240}), "Sprites/ui/title")
        ->preserveAspect = true;
    home->coinText = MakeCoinCounter(panel, "CoinPill", ui::At({0, 1}, {28, -36}, {260, 100}));
    SceneObject* levelCard =
        ui::MakePanel(panel, "LevelCard", ui::At({0.5f, 1}, {0, -410}, {420, 110}),
                      "Sprites/ui/button", Color(1, 1, 1, 0.92f));
    home->LevelNo_text =
        ui::MakeText(levelCard, "LevelNo", ui::Stretch(20, 8, 20, 8), "Level 1", 56);
    ui::MakeIconButton(
        panel, "CollectionBtn", ui::At({1, 1}, {-28, -36}, {116, 116}), "Sprites/ui/collection",
        [self] {
            if (UISplash* h = self.get()) h->OpenCollection();
        },
        ui::kSun);

    // The two big buttons start small and hidden; the reveal pops them in.
    ui::Button* level = ui::MakeButton(
        panel, "LevelBtn", ui::At({0.5f, 0}, {0, 420}, {520, 160}), "Level",
        [self] {
            if (UISplash* h = self.get()) h->LevelBtnClick();
        },
        ui::kSky);
    ui::Button* play = ui::MakeButton(
        panel, "SlimeBtn", ui::At({0.5f, 0}, {0, 220}, {520, 160}), "Play",
        [self] {
            if (UISplash* h = self.get()) h->PlayNow();
        },
        ui::kPink);
    // The same starting state that OnHide restores, so the first reveal looks like later ones.
    for (ui::Button* b : {level, play}) {
        const float s = RevealStartScale();
        b->object()->transform().localScale = {s, s, 1};
        b->object()->SetActive(false);
    }
    level->object()->AddComponent<Pulse>()->SetEnabled(false);
    home->LevelBtn = level->object();
    home->SlimeBtn = play->object();
    // RegisterScreen hides a panel whose state is not the current one; the controller starts in
    // SPLASH, so at start-up this one stays visible.
    main->RegisterScreen(home, UI_STATE::SPLASH);
    return panel;
}
