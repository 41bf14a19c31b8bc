// Sound: clips played by audio source components through one audio device.
// A clip is either samples or a stream made while it plays (AudioClip::stream);
// a streamed clip plays until stopped, whatever `loop` says.
//
//   auto* src = obj->AddComponent<AudioSource>();
//   src->SetClip(Resources::LoadAudio("Sounds/slime"));
//   src->loop = true;
//   src->Play();              // from the start
//   src->Pause(); src->UnPause(); src->Stop();
//   if (src->isPlaying()) ...
//
// The device is the null device until a backend installs a real one
// (Audio::SetDevice). The null device plays nothing but keeps every voice's
// state in engine time: a clip that does not loop stops playing once its
// length has elapsed, a loop plays on, a pause keeps the position. Headless
// runs and tests use it, so game logic behaves the same with or without a
// sound card.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/resources.h"
#include "platform/scene.h"

// What stands behind the sources. A voice is one playing slot; 0 is never one.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    virtual uint32_t CreateVoice() = 0;
    virtual void DestroyVoice(uint32_t voice) = 0;
    // Starts the clip from its beginning; a null or empty clip stops the voice.
    virtual void Play(uint32_t voice, const AudioClipPtr& clip, bool loop, float volume) = 0;
    virtual void Pause(uint32_t voice) = 0;   // only a playing voice pauses
    virtual void Resume(uint32_t voice) = 0;  // only a paused voice resumes
    virtual void Stop(uint32_t voice) = 0;
    virtual void SetLoop(uint32_t voice, bool loop) = 0;
    virtual void SetVolume(uint32_t voice, float volume) = 0;
    // Playback speed and so pitch: 1 as recorded; kept to 0.5..2.
    virtual void SetPitch(uint32_t voice, float pitch) = 0;
    virtual bool IsPlaying(uint32_t voice) = 0;  // sounding: neither paused nor finished
    virtual bool IsPaused(uint32_t voice) = 0;
    virtual float Position(uint32_t voice) = 0;  // seconds into the clip
    // How a streamed clip is played (SoundStream::Drive); others ignore it.
    virtual void Drive(uint32_t voice, float speed, float pressure) {
        (void)voice;
        (void)speed;
        (void)pressure;
    }
    // Once a frame: streamed voices get their next samples.
    virtual void Update() {}
};

// A sound device's buffer per clip (`Id`, 0 for none): found again while
// the clip lives with the same samples. Clear, before a new buffer is made,
// frees the buffers of clips that are gone and a stale one at the clip's
// address (the clip changed, or another took its place); `free(id)` says
// whether the device let it go (one still playing may not).
template <class Id>
class ClipBuffers {
public:
    Id Find(const AudioClipPtr& clip) const {
        auto it = entries_.find(clip.get());
        return it != entries_.end() && it->second.clip.lock() == clip &&
                       it->second.samples == clip->samples.size()
                   ? it->second.id
                   : Id{};
    }
    // False when the stale buffer at the clip's address could not be freed.
    template <class Free>
    bool Clear(const AudioClipPtr& clip, Free&& free) {
        for (auto it = entries_.begin(); it != entries_.end();)
            it = it->second.clip.expired() && free(it->second.id) ? entries_.erase(it) : ++it;
        auto it = entries_.find(clip.get());
        if (it == entries_.end()) return true;
        if (!free(it->second.id)) return false;
        entries_.erase(it);
        return true;
    }
    void Add(const AudioClipPtr& clip, Id id) {
        entries_[clip.get()] = Entry{clip, id, clip->samples.size()};
    }
    template <class Free>
    void FreeAll(Free&& free) {
        for (auto& [clip, e] : entries_) free(e.id);
        entries_.clear();
    }

private:
    struct Entry {
        std::weak_ptr<AudioClip> clip;
        Id id{};
        size_t samples = 0;
    };
    std::map<const AudioClip*, Entry> entries_;
};

namespace Audio {
AudioDevice& Device();
// Replaces the device (nullptr: a fresh null device). Sources move their
// voices to the new device on their next call; what played on the old one
// does not carry over.
void SetDevice(std::unique_ptr<AudioDevice> device);
uint64_t DeviceGeneration();  // changes with every SetDevice
void Update();                // the device's once-a-frame work (the game loop calls it)
// The silent device that keeps time by the engine clock (Time::NowPrecise).
std::unique_ptr<AudioDevice> MakeNullDevice();
// Makes a clip's samples when a source first plays a clip that has none yet
// (one handed out before it was made; the web build's start-up). Empty: such
// a clip plays as silence of no length.
void SetClipMaker(std::function<void(AudioClip&)> maker);
}  // namespace Audio

class AudioSource : public Component {
public:
    AudioClipPtr clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;  // playback speed, 0.5..2

    ~AudioSource() override;
    // Assigning a clip stops whatever the source was playing.
    void SetClip(AudioClipPtr c);
    void Play();  // the current clip from its start; nothing without a clip
    void Pause();
    void UnPause();
    void Stop();
    bool isPlaying() const;
    bool isPaused() const;
    float time() const;  // seconds into the clip
    // How a streamed clip is played: the finger's speed and pressure, 0..1.
    void Drive(float speed, float pressure);
    // Hands changed loop, volume and pitch to the device now instead of at
    // the source's next update (a fade's last step before a pause).
    void Sync();

protected:
    void OnUpdate() override;  // Sync
    void OnHide() override;    // a hidden source falls silent
    void OnRemove() override;

private:
    uint32_t Voice() const;  // creates one on the current device when needed
    void Release();
    mutable uint32_t voice_ = 0;
    mutable uint64_t generation_ = 0;
    bool sentLoop_ = false;
    float sentVolume_ = 1;
    float sentPitch_ = 1;
};
