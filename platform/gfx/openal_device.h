// The audio device on OpenAL: one AL source per voice, one AL buffer per clip.
//
//   if (auto dev = OpenAlDevice::OpenDefault(err)) Audio::SetDevice(std::move(dev));
//
// OpenDefault returns nullptr when the machine has no sound output; the
// caller then keeps the null device. OpenLoopback mixes into memory instead
// of a sound card, on demand and faster than real time (mixer tests, the
// recorder). A streamed clip plays from a short queue of buffers that Update
// (once a frame) and Render refill; a mono clip is stored as stereo, so it
// plays at the level of a stereo clip of the same samples.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio.h"

class OpenAlDevice : public AudioDevice {
public:
    static std::unique_ptr<OpenAlDevice> OpenDefault(std::string& error);
    // Stereo 16-bit at the given rate; nullptr without the loopback extension.
    static std::unique_ptr<OpenAlDevice> OpenLoopback(int sampleRate, std::string& error);
    ~OpenAlDevice() override;

    // Loopback only: mixes the next `frames` stereo frames into out (2 x frames).
    bool Render(int16_t* out, int frames);

    const char* name() const override { return "openal"; }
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
    struct Streamed {
        std::unique_ptr<SoundStream> gen;
        std::vector<uint32_t> buffers;
        int rate = 0;
        int framesPerBuffer = 0;
        bool paused = false;
        uint64_t framesQueued = 0;
    };
    void StartStream(uint32_t voice, uint32_t source, const AudioClipPtr& clip, float volume);
    void EndStream(uint32_t voice);
    void Refill(uint32_t source, Streamed& s);
    void QueueNext(uint32_t source, Streamed& s, uint32_t buffer);
    Streamed* StreamOf(uint32_t voice);

    OpenAlDevice() = default;
    uint32_t Source(uint32_t voice) const;
    uint32_t BufferFor(const AudioClipPtr& clip);

    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    void (*render_)(void*, void*, int) = nullptr;
    std::vector<uint32_t> sources_;  // voice v is sources_[v - 1]; 0 = free slot
    ClipBuffers<uint32_t> buffers_;
    std::map<uint32_t, Streamed> streams_;  // by voice
    uint64_t plays_ = 0;                    // seeds each stream's play
    std::vector<float> mix_;
    std::vector<int16_t> pcm_;
};
