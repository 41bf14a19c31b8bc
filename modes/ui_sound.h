// The ambient sound screen: rain, forest, waves or fire on the screen's own
// looping source, one at a time. A sound's button starts it from the top
// (again, when it is the one playing) and shows while it plays; closing
// stops it and goes back to the menu.
//
//   SceneObject* panel = BuildSoundPanel(canvas, main);   // UISound on it, registered
#pragma once

#include <array>

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/ui/graphic.h"
#include "shell/game_screen.h"

class UIMain;

class UISound : public GameScreen {
public:
    Ref<UIMain> m_main;
    AudioClipPtr m_audioRain;
    AudioClipPtr m_audioForest;
    AudioClipPtr m_audioWave;
    AudioClipPtr m_audioFire;
    Ref<AudioSource> m_audioSource;  // the one on the screen's object, taken when first shown

    // What marks each button as playing, in the order rain, forest, waves, fire.
    std::array<std::array<Ref<SceneObject>, 2>, 4> m_playingMarks;
    Ref<ui::Text> m_nowPlaying;

    void onPlayRain();
    void onPlayForest();
    void onPlayWave();
    void onPlayFire();
    void onClickClose();

    // The clip sounding now, or nullptr.
    AudioClip* playing() const;

    std::string_view screenName() const override { return "sound"; }
    void Dump(Json& game) const override;

protected:
    void OnShow() override;
    void OnUpdate() override;  // the marks follow the source

private:
    void Play(const AudioClipPtr& clip);
    void ShowPlaying();
    const AudioClip* m_shown = nullptr;  // what the marks show
};

SceneObject* BuildSoundPanel(SceneObject* canvas, UIMain* main);
