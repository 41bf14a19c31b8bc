#include "shell/audio_manager.h"

#include "shell/res_mgr.h"

void AudioManager::OnCreate() {
    instance = this;
    struct Slot {
        AudioClipPtr* clip;
        const char* name;
    };
    for (Slot s : {Slot{&Click, "click"}, Slot{&Coin, "coin"}, Slot{&Win, "win"},
                   Slot{&Lose, "lose"}, Slot{&Done, "done"}, Slot{&keyboardClick, "typing"}})
        if (!*s.clip) *s.clip = ResMgr::GetAudio(s.name);
}

void AudioManager::OnStart() {
    AS = object()->GetComponent<AudioSource>();
}

void AudioManager::OnRemove() {
    if (instance == this) instance = nullptr;
}

void AudioManager::Play(const AudioClipPtr& clip) {
    // A sound asked for before the start step (another component's creation) still plays.
    if (!AS) AS = object()->GetComponent<AudioSource>();
    AudioSource* source = AS.get();
    if (!source) return;
    source->SetClip(clip);
    source->Play();
}
