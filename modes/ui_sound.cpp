/*
 * Plays one of four ambient loops on a single AudioSource and shows which one is on. The button
 * handlers all go through Play, which changes the clip and redraws the marks, while OnUpdate
 * redraws them when the source changes by other means. The order rain, forest, waves, fire is
 * shared by the button entries, m_playingMarks and the tables in ShowPlaying, so a change to one
 * has to be made in all. BuildSoundPanel wires this up, but the source is looked up when the
 * screen is first shown; until then Play does nothing.
 */
#include "modes/ui_sound.h"

#include <string>

#include "platform/log.h"
#include "platform/ui/build.h"
#include "shell/res_mgr.h"
#include "shell/ui_main.h"

void UISound::OnShow() {
    // Once found, the source is kept; if it is missing, the lookup is tried again at each show.
    if (!m_audioSource) m_audioSource = object()->GetComponent<AudioSource>();
    if (!m_audioSource)
        LogLine("sound", "no AudioSource on the sound screen's object; its buttons stay silent");
    ShowPlaying();
}

void UISound::OnUpdate() {
    if (playing() != m_shown) ShowPlaying();
}

// A source that has a clip but is silent gives nullptr, the same as no source, so callers need
// only one test for "nothing sounds".
AudioClip* UISound::playing() const {
    AudioSource* src = m_audioSource.get();
    return src && src->isPlaying() ? src->clip.get() : nullptr;
}

void UISound::Play(const AudioClipPtr& clip) {
    AudioSource* src = m_audioSource.get();
    if (!src) return;
    // A new clip stops the old one; the same clip starts over.
    src->SetClip(clip);
    src->Play();
    ShowPlaying();
}

void UISound::onPlayRain() {
    Play(m_audioRain);
}
void UISound::onPlayForest() {
    Play(m_audioForest);
}
void UISound::onPlayWave() {
    Play(m_audioWave);
}
void UISound::onPlayFire() {
    Play(m_audioFire);
}

void UISound::onClickClose() {
    // The source is stopped before ShowPlaying reads it; the other way round the marks would still
    // show the old sound as the screen closes.
    if (AudioSource* src = m_audioSource.get()) src->Stop();
    ShowPlaying();
    if (UIMain* main = m_main.get()) main->showUI(UI_STATE::MAIN);
}

void UISound::ShowPlaying() {
    // Storing what is shown lets OnUpdate compare one pointer a frame and redraw only on a change.
    m_shown = playing();
    const AudioClip* clips[] = {m_audioRain.get(), m_audioForest.get(), m_audioWave.get(),
                                m_audioFire.get()};
    static const char* const kNames[] = {"Rain", "Forest", "Waves", "Fire"};
    std::string now = "Tap a sound to play it";
    for (size_t i = 0; i < m_playingMarks.size(); ++i) {
        // m_shown is tested first because a clip that failed to load is null too: with nothing
        // playing, null would equal null and light up that button.
        const bool on = m_shown && clips[i] == m_shown;
        for (const Ref<SceneObject>& m : m_playingMarks[i])
            if (SceneObject* mark = m.get()) mark->SetActive(on);
        if (on) now = std::string("Now playing: ") + kNames[i];
    }
    if (ui::Text* t = m_nowPlaying.get()) t->text = now;
}

SceneObject* BuildSoundPanel(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = ui::MakePanel(canvas, "Sound", ui::Stretch(), {});
    // The source sits on the same object as UISound, which is where OnShow looks for it.
    auto* source = panel->AddComponent<AudioSource>();
    source->loop = true;  // the ambiences are seamless loops
    auto* sound = panel->AddComponent<UISound>();
    sound->m_main = main;
    sound->m_audioRain = ResMgr::GetAudio("rain");
    sound->m_audioForest = ResMgr::GetAudio("forest");
    sound->m_audioWave = ResMgr::GetAudio("waves");
    sound->m_audioFire = ResMgr::GetAudio("fire");
    // Pointers to the fields are paired with their names, so each missing clip is logged by name;
    // the panel is built all the same.
    for (auto [clip, name] : {std::pair{&sound->m_audioRain, "rain"},
                              {&sound->m_audioForest, "forest"},
                              {&sound->m_audioWave, "waves"},
                              {&sound->m_audioFire, "fire"}})
        if (!*clip)
            LogLine("sound", std::string("no clip \"Sounds/") + name + "\"; its button is silent");
    // The buttons hold this Ref and test it at each tap, so a tap after the screen is gone does
    // nothing.
    Ref<UISound> self(sound);

    SceneObject* title = ui::MakePanel(panel, "TitleCard", ui::At({0.5f, 1}, {0, -40}, {560, 130}),
                                       "Sprites/ui/panel", Color(1, 1, 1, 0.9f));
    ui::Text* t = ui::MakeText(title, "Title", ui::Stretch(20, 10, 20, 10), "Calm sounds", 58);
    t->wrap = false;
    t->shrinkToFit = true;

    // Under the title with a gap, and short enough to stay clear of the back
    // button in the corner on the shortest screen (1240 units on a tablet).
    SceneObject* card = ui::MakePanel(panel, "Sounds", ui::At({0.5f, 1}, {0, -190}, {600, 730}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.9f));
    struct Entry {
        const char* name;
        const char* label;
        Color color;
        void (UISound::*handler)();
    } entries[] = {
        {"RainBtn", "Rain", Color(0.62f, 0.56f, 0.95f, 1), &UISound::onPlayRain},
        {"ForestBtn", "Forest", Color(0.42f, 0.78f, 0.45f, 1), &UISound::onPlayForest},
        {"WavesBtn", "Waves", ui::kSky, &UISound::onPlayWave},
        {"FireBtn", "Fire", Color(1.0f, 0.62f, 0.30f, 1), &UISound::onPlayFire},
    };
    // The buttons start 36, 191, 346 and 501 below the card's top, 31 apart. The last ends at 625
    // of 730, which leaves room for the "Now playing" line at the bottom.
    constexpr float kButtonH = 124, kStep = 155;
    float y = -36;
    for (size_t i = 0; i < 4; ++i) {
        const Entry& e = entries[i];
        // Copied so that the lambda keeps its own handler: `entries` is local and gone by the time
        // a button is tapped.
        auto handler = e.handler;
        // While its sound plays, a ring lights up behind the button and a
        // speaker shows on it.
        ui::Image* ring = ui::MakeImage(card, std::string(e.label) + "Playing",
                                        ui::At({0.5f, 1}, {0, y + 12}, {540, kButtonH + 24}),
                                        "Sprites/ui/button", ui::kInk);
        ring->type = ui::Image::Type::Sliced;
        // The ring reaches 12 above and below the button and 20 to each side; it must not take
        // taps there.
        ring->raycastTarget = false;
        ui::Button* button = ui::MakeButton(
            card, e.name, ui::At({0.5f, 1}, {0, y}, {500, kButtonH}), e.label,
            [self, handler] {
                if (UISound* s = self.get()) (s->*handler)();
            },
            e.color);
        ui::Image* icon =
            ui::MakeImage(button->object(), "SoundOn", ui::At({1, 0.5f}, {-26, 6}, {76, 76}),
                          "Sprites/ui/sound_on");
        icon->preserveAspect = true;
        // The icon lies on top of the button and would otherwise catch taps meant for it.
        icon->raycastTarget = false;
        // Both marks are still active at this point; the ShowPlaying call at the first show puts
        // them right.
        sound->m_playingMarks[i] = {ring->object(), icon->object()};
        y -= kStep;
    }
    sound->m_nowPlaying = ui::MakeText(card, "NowPlaying", ui::At({0.5f, 0}, {0, 20}, {540, 56}),
                                       "Tap a sound to play it", 36);

    ui::MakeIconButton(panel, "CloseBtn", ui::At({0, 0}, {28, 150}, {132, 132}), "Sprites/ui/back",
                       [self] {
                           if (UISound* s = self.get()) s->onClickClose();
                       });
    // Registered last, when the clips, marks and text that ShowPlaying uses are in place.
    main->RegisterScreen(sound, UI_STATE::SOUND);
    return panel;
}

// Reads the source's clip directly, not through playing(), so a clip that is set but silent is
// still reported, with "playing" false. Without a source the entries are empty, false and 0.
void UISound::Dump(Json& j) const {
    AudioSource* src = m_audioSource.get();
    j["ambience"] = {{"clip", src && src->clip ? src->clip->name : ""},
                     {"playing", src && src->isPlaying()},
                     {"loop", src && src->loop},
                     {"time", src ? src->time() : 0.0f}};
}
