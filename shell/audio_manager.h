// The sound-effect player: one audio source and six clips. Each call sets the
// source's clip and plays it from the start, so a new sound cuts off the one
// playing.
//
//   AudioManager::instance->PlayButtonClick();
#pragma once

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"

class AudioManager : public Component {
public:
    static inline AudioManager* instance = nullptr;  // set at creation

    // Clips left unset by the scene load from Sounds/ at creation:
    // click, coin, win, lose, done, typing.
    AudioClipPtr Click, Coin, Win, Lose, Done, keyboardClick;
    Ref<AudioSource> AS;  // the source on the player's own object, found at start

    void PlayButtonClick() { Play(Click); }
    void playWinSound() { Play(Win); }
    void playLoseSound() { Play(Lose); }
    void playCoinSound() { Play(Coin); }
    void playDoneSound() { Play(Done); }
    void keyboardSound() { Play(keyboardClick); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnRemove() override;

private:
    void Play(const AudioClipPtr& clip);
};
