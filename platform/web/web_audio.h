// The browser's audio device, straight on Web Audio: a gain node per voice,
// an AudioBuffer per clip, a buffer source per play.
//
//   if (auto dev = WebAudioDevice::Open(err)) Audio::SetDevice(std::move(dev));
//
// Open makes the page's AudioContext (browsers start it suspended until a
// gesture: web/index.html resumes it on the first touch) and returns nullptr
// where there is none. A streamed clip plays as short buffers scheduled back
// to back, as many as a stream keeps queued ahead of the audio clock, made
// in Update (once a frame). A mono clip plays at the level of a stereo clip
// of the same samples (Web Audio spreads mono over both speakers).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

class WebAudioDevice : public AudioDevice {
public:
    static std::unique_ptr<WebAudioDevice> Open(std::string& error);
    ~WebAudioDevice() override;

    const char* name() const override { return "webaudio"; }
    uint32_t CreateVoice() override;
    void DestroyVoice(uint32_t voice) override;
    void Play(uint32_t voice, const AudioClipPtr& clip, bool loop, float volume) override;
    void Pause(uint32_t voice) override;
    void Resume(uint32_t voice) override;
    void Stop(uint32_t voice) override;
    void SetLoop(uint32_t voice, bool loop) override;
    void SetVolume(uint32_t voice, float volume) override;
    void SetPitch(uint32_t voice, float pitch) override;
    bool IsPlaying(uint32_t voice) override;
    bool IsPaused(uint32_t voice) override;
    float Position(uint32_t voice) override;
    void Drive(uint32_t voice, float speed, float pressure) override;
    void Update() override;

private:
    WebAudioDevice() = default;
    struct Streamed {
        std::unique_ptr<SoundStream> gen;
        int rate = 0;
        int framesPerBuffer = 0;
        bool paused = false;
        uint64_t framesQueued = 0;
    };
    bool Live(uint32_t voice) const;
    int BufferFor(const AudioClipPtr& clip);
    void Refill(uint32_t voice, Streamed& s);
    Streamed* StreamOf(uint32_t voice);

    std::vector<bool> voices_;              // voice v is voices_[v - 1]
    ClipBuffers<int> buffers_;              // AudioBuffers on the page, by number
    std::map<uint32_t, Streamed> streams_;  // by voice
    int nextBuffer_ = 0;
    uint64_t plays_ = 0;  // seeds each stream's play
    std::vector<float> mix_;
};
