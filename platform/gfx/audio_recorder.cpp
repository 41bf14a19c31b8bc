/*
 * Renders the game's mix into a WAV file in step with engine time. Open writes a header for zero
 * frames and hands the loopback device to Audio, Advance appends the samples that have come due,
 * and Finish goes back to put the real length in the header.
 */
#include "platform/gfx/audio_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/audio.h"
#include "platform/gfx/openal_device.h"

namespace {
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
// The 44-byte header of a PCM WAV holding `frames` stereo 16-bit frames.
void Header(uint8_t* h, uint64_t frames) {
    // Leaves room for the 36 added below, so the 32-bit RIFF size cannot wrap.
    const uint32_t data = uint32_t(std::min<uint64_t>(frames * 4, 0xFFFFFFFFull - 36));
    std::memcpy(h, "RIFF", 4);
    Put32(h + 4, 36 + data);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);  // PCM
    Put16(h + 22, 2);
    Put32(h + 24, AudioRecorder::kRate);
    Put32(h + 28, AudioRecorder::kRate * 4);
    Put16(h + 32, 4);
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, data);
}
}  // namespace

std::unique_ptr<AudioRecorder> AudioRecorder::Open(const std::string& path, std::string& error) {
    auto device = OpenAlDevice::OpenLoopback(kRate, error);
    if (!device) {
        error = "cannot record sound: " + error;
        return nullptr;
    }
    std::unique_ptr<AudioRecorder> r(new AudioRecorder());
    r->file_ = std::fopen(path.c_str(), "wb");
    if (!r->file_) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    uint8_t h[44];
    Header(h, 0);
    std::fwrite(h, 1, sizeof h, r->file_);
    r->path_ = path;
    // Taken before the move gives the device away; Advance uses this pointer only while the
    // generation still matches.
    r->device_ = device.get();
    Audio::SetDevice(std::move(device));
    r->generation_ = Audio::DeviceGeneration();
    return r;
}

AudioRecorder::~AudioRecorder() {
    if (file_) std::fclose(file_);
}

void AudioRecorder::Advance(double engineSeconds) {
    if (!file_ || failed_ || Audio::DeviceGeneration() != generation_) return;
    // Counted from the total time, not per-frame steps, so rounding errors don't add up: 0.5 s is
    // always 24000 frames.
    const uint64_t due = uint64_t(std::llround(std::max(0.0, engineSeconds) * kRate));
    if (due <= frames_) return;
    // Mixes at most one second per pass, which bounds the block; 2.5 s due takes passes of 48000,
    // 48000 and 24000 frames.
    const int n = int(std::min<uint64_t>(due - frames_, kRate));
    block_.resize(size_t(2 * n));
    device_->Render(block_.data(), n);
    // Little-endian on every machine this game builds for.
    if (std::fwrite(block_.data(), 4, size_t(n), file_) != size_t(n)) failed_ = true;
    frames_ += uint64_t(n);
    if (due > frames_) Advance(engineSeconds);
}

bool AudioRecorder::Finish(std::string& error) {
    if (!file_) return false;
    uint8_t h[44];
    Header(h, frames_);
    bool ok = !failed_ && std::fseek(file_, 0, SEEK_SET) == 0 &&
              std::fwrite(h, 1, sizeof h, file_) == sizeof h;
    // fclose stands first so the file is closed even after an earlier failure, and its own error
    // counts too.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) error = "could not write the recording " + path_;
    return ok;
}
