// Records what the game's mixer plays into a WAV file (48 kHz, stereo,
// 16-bit), paced by engine time rather than a sound card, so a headless run
// with the same script records the same samples every time. It mixes through
// OpenAL's loopback device: the mix a desktop sound card would get.
//
//   auto rec = AudioRecorder::Open("out.wav", err);  // installs its device
//   ... each frame: rec->Advance(Time::NowPrecise());
//   rec->Finish(err);                                 // writes the header
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class OpenAlDevice;

class AudioRecorder {
public:
    static constexpr int kRate = 48000;
    // Opens the file and makes a loopback mixer the game's audio device;
    // nullptr with a reason when either cannot be had.
    static std::unique_ptr<AudioRecorder> Open(const std::string& path, std::string& error);
    ~AudioRecorder();

    // Mixes everything due up to this engine time (seconds since start).
    void Advance(double engineSeconds);
    // Completes the file; false with a reason when it could not be written.
    bool Finish(std::string& error);
    uint64_t frames() const { return frames_; }

private:
    AudioRecorder() = default;
    std::FILE* file_ = nullptr;
    std::string path_;
    OpenAlDevice* device_ = nullptr;  // owned by Audio, checked by generation
    uint64_t generation_ = 0;
    uint64_t frames_ = 0;
    bool failed_ = false;
    std::vector<int16_t> block_;
};
