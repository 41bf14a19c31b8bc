// The sound-effect player: one audio source and six clips. Each call sets the
// source's clip and plays it from the start, so a new sound cuts off the one
// playing. The clips are made after the first frame, one a frame (each takes
// a few milliseconds to synthesise), so they never hold the first frame back;
// a sound asked for before its turn is made there and then.
//
//   AudioManager::instance->PlayButtonClick();
#pragma once

#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"

class AudioManager : public Component {
public:
    static inline AudioManager* instance = nullptr;  // set at creation

    // Clips left unset by the scene load from Sounds/: click, coin, win,
    // lose, done, typing.
    AudioClipPtr Click, Coin, Win, Lose, Done, keyboardClick;
    Ref<AudioSource> AS;  // the source on the player's own object, found at start

    void PlayButtonClick() { Play(&AudioManager::Click); }
    void playWinSound() { Play(&AudioManager::Win); }
    void playLoseSound() { Play(&AudioManager::Lose); }
    void playCoinSound() { Play(&AudioManager::Coin); }
    void playDoneSound() { Play(&AudioManager::Done); }
    void keyboardSound() { Play(&AudioManager::keyboardClick); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRemove() override;

private:
    struct Slot {
        AudioClipPtr AudioManager::*clip;
        const char* name;
    };
    static const Slot kSlots[6];
    void Play(AudioClipPtr AudioManager::*clip);
    // Loads slot i's clip if unset, once; whether this was its first try.
    bool Make(int i);
    int frames_ = 0;
    unsigned tried_ = 0;  // a bit per slot
};

// The button click, when there is a sound-effect player.
inline void PlayClick() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
}
