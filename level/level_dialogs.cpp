/*
 * Drives the timed parts of the intro, result and reveal panels. The intro runs as two chained
 * sequences: the first brings its objects out one by one, then starts the second, which types the
 * question and ends by showing the Go button. The result dialog keeps no answer of its own: on
 * being shown it reads the target and the player's choice from the scene's UILevel, so both must
 * be set before its object is switched on. The title is changed later, through ShowVerdict.
 */
#include "level/level_dialogs.h"

#include <string>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "level/ui_level.h"
#include "platform/log.h"
#include "platform/time.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/promotions.h"
#include "shell/ui_main.h"
#include "shell/widgets_common.h"

namespace {

ui::Image* ImageOf(SceneObject* o) {
    return o ? o->GetComponent<ui::Image>() : nullptr;
}

// One string per character, so a letter of more than one byte is typed whole.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        // Starting at 1 makes the loop advance even on a stray continuation byte. For "é", bytes
        // C3 A9, the second byte masks to 0x80, so n grows to 2 and both bytes go out as one
        // string.
        size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace

// ---- the intro ----

void LevelCreateIntro::OnShow() {
    SetActive(Bowl, false);
    SetActive(GoBtn, false);
    CustomAdsActive(false);
    SetActive(Hand, false);
    StartSequence(IntroSequence());
    // Typing reads this list after IntroSequence has waited 1.5 seconds, so filling it after the
    // start is early enough.
    QueArray = Characters(question);
    // Typing appends to the label, so text left from the last showing has to go first.
    if (SceneObject* o = QueText.get())
        if (auto* label = o->GetComponent<ui::Text>()) label->text.clear();
}

void LevelCreateIntro::CustomAdsActive(bool active) {
    SceneObject* panel = CustomAdObj.get();
    if (!panel) return;
    if (!active) {
        HidePromotion(panel);
        return;
    }
    // The promoted apps' entries, made the first time; an empty panel would
    // only be an empty frame, so it stays hidden.
    if (panel->childCount() == 0 && DDOL::instance && DDOL::instance->promotions)
        FillPromotionPanel(panel, "level intro");
    ShowOnePromotion(panel, "level intro");
}

// With the present constants the bowl comes at 1.0 s, the promotion at 1.2, the hand at 1.4, and
// typing starts at 1.5.
Sequence LevelCreateIntro::IntroSequence() {
    co_await WaitSeconds{kBowlAfter};
    SetActive(Bowl, true);
    co_await WaitSeconds{kStepWait};
    CustomAdsActive(true);
    co_await WaitSeconds{kStepWait};
    SetActive(Hand, true);
    co_await WaitSeconds{kTypeAfter};
    StartSequence(Typing());
}

// The default question has 22 characters, so its letters take 22 * 0.03 = 0.66 s and Go follows
// 0.2 s later.
Sequence LevelCreateIntro::Typing() {
    for (size_t i = 0; i < QueArray.size(); ++i) {
        if (SceneObject* o = QueText.get())
            if (auto* label = o->GetComponent<ui::Text>()) label->text += QueArray[i];
        if (AudioManager::instance) AudioManager::instance->keyboardSound();
        co_await WaitSeconds{kLetterWait};
    }
    co_await WaitSeconds{kStepWait};
    SetActive(GoBtn, true);
}

// ---- the result ----

void LevelResultDialog::FillBottle(const Ref<SceneObject>& bottle, int colorIndex) {
    SceneObject* o = bottle.get();
    if (!o) return;
    // No colour (nothing chosen) leaves the bottle empty and unnamed.
    const std::optional<Color> c = colorIndex >= 0 && size_t(colorIndex) < m_color.size()
                                       ? Catalogue::PaletteColor(colorIndex)
                                       : std::nullopt;
    // The child numbers here follow the order in which ResultBottle adds them. Switching off the
    // liquid leaves the glass standing empty.
    if (ui::Image* liquid = ImageOf(o->GetChild(1))) {
        liquid->object()->SetActive(c.has_value());
        if (c) liquid->color = *c;
    }
    if (SceneObject* nameObj = o->GetChild(4))
        if (auto* label = nameObj->GetComponent<ui::Text>()) {
            // A colour beyond the end of the name list still fills the bottle, but its label stays
            // blank.
            const bool named = c && size_t(colorIndex) < Color_name.size();
            label->text = named ? Color_name[size_t(colorIndex)] : std::string();
            // White and black names stay readable on the light card.
            if (c) label->color = *c;
        }
    // The name's pill is dark behind a light colour, so white and yellow stay readable.
    if (ui::Image* pill = ImageOf(o->GetChild(3))) {
        // This is a weighted brightness: yellow (1, 1, 0) gives 0.89 and gets the dark pill, pure
        // blue gives 0.11 and gets the white one. No colour counts as 0, so white as well.
        const float light = c ? 0.3f * c->r + 0.59f * c->g + 0.11f * c->b : 0;
        pill->color = light > 0.6f ? Color(0.36f, 0.27f, 0.5f, 1) : Color(1, 1, 1, 1);
    }
}

void LevelResultDialog::FillEffect(const Ref<SceneObject>& holder, int effectIndex) {
    SceneObject* o = holder.get();
    if (ui::Image* img = ImageOf(o ? o->GetChild(0) : nullptr)) {
        const bool known = effectIndex >= 0 && size_t(effectIndex) < Effects.size();
        img->sprite = known ? Effects[size_t(effectIndex)] : SpritePtr();
        img->object()->SetActive(known);
    }
}

void LevelResultDialog::OnShow() {
    UILevel* level = object()->scene().FindComponent<UILevel>();
    if (!level) {
        LogLine("level", "result dialog shown with no level screen to read the slimes from");
        return;
    }
    // A list that is too short, such as an Answer not yet given, yields -1, which the fill methods
    // show as nothing chosen.
    auto at = [](const std::vector<int>& v, size_t i) { return i < v.size() ? v[i] : -1; };
    FillBottle(QuestionBottle, at(level->Question, 0));
    FillBottle(AnsBottle, at(level->Answer, 0));
    FillEffect(QuestionEffect, at(level->Question, 1));
    FillEffect(AnsEffect, at(level->Answer, 1));
    // A neutral title, because Win reveals the marks and the verdict later.
    if (ui::Text* t = Title.get()) t->text = "Let's compare!";
}

void LevelResultDialog::ShowVerdict(bool correct) {
    if (ui::Text* t = Title.get()) t->text = correct ? "You made it!" : "Not quite...";
}

void LevelResultDialog::ContinueClick() {
    PlayClick();
    Scene& scene = object()->scene();
    // The level screen stays up for free play: the slime remains and the back button and coins
    // come out, which UILevel::Phase reports as "free".
    if (UIMain* main = scene.FindComponent<UIMain>()) {
        main->m_state = UI_STATE::SIMULATOR;
        if (VectorGrid* grid = main->m_VectorGrid.get())
            grid->RemoveRiders(VectorGrid::Riders::Loose);
    }
    if (UILevel* level = scene.FindComponent<UILevel>()) {
        SetActive(level->GlobleBackBtn, true);
        SetActive(level->GlobleCoins, true);
    }
    UIMain::EffectOn = false;
    object()->SetActive(false);
}

void LevelResultDialog::TryAgainClick() {
    PlayClick();
    if (UILevel* level = object()->scene().FindComponent<UILevel>()) level->RetryClickedOnDialog();
    // RetryClickedOnDialog hides this same object; doing it here too closes the dialog when no
    // UILevel is found.
    object()->SetActive(false);
}

// ---- the small reveal dialog ----

void DialogComplete::OnStart() {
    SetActive(Bowl, false);
    SetActive(PlayBtn, false);
    revealing_ = true;
    StartSequence(Reveal());
}

// Hidden before the reveal ended, it would come back with its button gone
// for good: show both at once instead.
void DialogComplete::OnHide() {
    if (!revealing_) return;
    revealing_ = false;
    SetActive(Bowl, true);
    SetActive(PlayBtn, true);
}

Sequence DialogComplete::Reveal() {
    co_await WaitSeconds{kBowlAfter};
    SetActive(Bowl, true);
    co_await WaitSeconds{kPlayAfter};
    SetActive(PlayBtn, true);
    // Cleared once both objects are out, so a later OnHide has nothing to make up for.
    revealing_ = false;
}
