#include "shell/audio_manager.h"

#include "shell/res_mgr.h"

const AudioManager::Slot AudioManager::kSlots[6] = {
    {&AudioManager::Click, "click"}, {&AudioManager::Coin, "coin"},
    {&AudioManager::Win, "win"},     {&AudioManager::Lose, "lose"},
    {&AudioManager::Done, "done"},   {&AudioManager::keyboardClick, "typing"}};

void AudioManager::OnCreate() {
    instance = this;
}

void AudioManager::OnStart() {
    AS = object()->GetComponent<AudioSource>();
}

bool AudioManager::Make(int i) {
    if (tried_ & (1u << i)) return false;
    tried_ |= 1u << i;
    AudioClipPtr& c = this->*kSlots[i].clip;
    if (!c) c = ResMgr::GetAudio(kSlots[i].name);
    return true;
}

void AudioManager::OnUpdate() {
    // The first frame goes out first; then one clip a frame.
    if (++frames_ < 2) return;
    for (int i = 0; i < 6; ++i)
        if (Make(i)) return;
    SetEnabled(false);  // all made
}

void AudioManager::OnRemove() {
    if (instance == this) instance = nullptr;
}

void AudioManager::Play(AudioClipPtr AudioManager::*clip) {
    for (int i = 0; i < 6; ++i)
        if (kSlots[i].clip == clip) Make(i);
    // A sound asked for before the start step (another component's creation) still plays.
    if (!AS) AS = object()->GetComponent<AudioSource>();
    AudioSource* source = AS.get();
    if (!source) return;
    source->SetClip(this->*clip);
    source->Play();
}
