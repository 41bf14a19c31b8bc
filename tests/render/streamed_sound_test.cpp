// Sound as the mixer plays it, through OpenAL's loopback device: ambiences
// that never repeat, streams that start and stop without a click, and mono
// clips as loud as stereo ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <string>
#include <vector>

#include "app/asset_bridge.h"
#include "platform/audio.h"
#include "platform/gfx/openal_device.h"
#include "platform/resources.h"
#include "sound_analysis.h"

namespace {

constexpr int kRate = 48000;

struct Mixer {
    OpenAlDevice* dev = nullptr;
    bool open = false;
    std::string why;
    Mixer() {
        auto d = OpenAlDevice::OpenLoopback(kRate, why);
        if (!d) return;
        dev = d.get();
        Audio::SetDevice(std::move(d));
        open = true;
    }
    ~Mixer() { Audio::SetDevice(nullptr); }
    // Both channels of the next `frames`, summed to mono.
    std::vector<float> Render(int frames) {
        std::vector<int16_t> out(size_t(2 * frames));
        dev->Render(out.data(), frames);
        std::vector<float> mono(static_cast<size_t>(frames));
        for (int i = 0; i < frames; ++i)
            mono[size_t(i)] = (out[size_t(2 * i)] + out[size_t(2 * i + 1)]) / 65536.0f;
        return mono;
    }
};

AudioClipPtr Generated(const std::string& name) {
    Resources::SetGenerator(BuiltInAssets());
    return Resources::LoadAudio("Sounds/" + name);
}

using sound_analysis::Complex;
using sound_analysis::Fft;
using sound_analysis::Rms;

// The largest normalised correlation between any `window`-long stretch
// starting at a multiple of `window` and any other stretch at least `window`
// away from it.
double WorstRepeat(const std::vector<float>& x, size_t window) {
    size_t n = 1;
    while (n < 2 * x.size()) n <<= 1;
    std::vector<Complex> fx(n);
    for (size_t i = 0; i < x.size(); ++i) fx[i] = x[i];
    Fft(fx, false);
    std::vector<double> energy(x.size() + 1, 0.0);  // running sum of squares
    for (size_t i = 0; i < x.size(); ++i) energy[i + 1] = energy[i] + double(x[i]) * x[i];
    double worst = 0;
    for (size_t start = 0; start + window <= x.size(); start += window) {
        std::vector<Complex> fw(n);
        for (size_t k = 0; k < window; ++k) fw[k] = x[start + k];
        Fft(fw, false);
        for (size_t k = 0; k < n; ++k) fw[k] = fx[k] * std::conj(fw[k]);
        Fft(fw, true);
        const double ew = energy[start + window] - energy[start];
        for (size_t j = 0; j + window <= x.size(); ++j) {
            if (j + window > start && j < start + window) continue;  // too near
            const double ex = energy[j + window] - energy[j];
            if (ew <= 0 || ex <= 0) continue;
            worst = std::max(worst, fw[j].real() / std::sqrt(ew * ex));
        }
    }
    return worst;
}

// A loop repeats in every band, so the slow part of the sound is enough to
// find one: the mean of every 5 ms.
constexpr size_t kPerSecond = 200, kMeanOf = kRate / kPerSecond;
std::vector<float> Slow(const std::vector<float>& s) {
    std::vector<float> out(s.size() / kMeanOf);
    for (size_t i = 0; i < out.size(); ++i) {
        float sum = 0;
        for (size_t k = 0; k < kMeanOf; ++k) sum += s[kMeanOf * i + k];
        out[i] = sum / float(kMeanOf);
    }
    return out;
}

TEST(StreamedSoundTest, MonoPlaysAsLoudAsStereo) {
    Mixer m;
    if (!m.open) GTEST_SKIP() << m.why;
    auto mono = std::make_shared<AudioClip>();
    auto stereo = std::make_shared<AudioClip>();
    mono->sampleRate = stereo->sampleRate = kRate;
    mono->channels = 1;
    stereo->channels = 2;
    for (int i = 0; i < kRate; ++i) {
        const auto v = int16_t(12000 * std::sin(2 * M_PI * 440.0 * i / kRate));
        mono->samples.push_back(v);
        stereo->samples.insert(stereo->samples.end(), {v, v});
    }
    double level[2];
    for (int k = 0; k < 2; ++k) {
        const uint32_t voice = m.dev->CreateVoice();
        m.dev->Play(voice, k == 0 ? mono : stereo, false, 1);
        level[k] = Rms(m.Render(kRate / 2), kRate / 10);
        m.dev->DestroyVoice(voice);
    }
    const double db = 20 * std::log10(level[0] / level[1]);
    std::printf("mono %.4f, stereo %.4f: %.2f dB\n", level[0], level[1], db);
    EXPECT_NEAR(db, 0.0, 1.0);
}

class AmbienceTest : public testing::TestWithParam<const char*> {};

TEST_P(AmbienceTest, NeverRepeatsInTenMinutes) {
    Mixer m;
    if (!m.open) GTEST_SKIP() << m.why;
    AudioClipPtr clip = Generated(GetParam());
    ASSERT_TRUE(clip && clip->streamed());
    const uint32_t voice = m.dev->CreateVoice();
    m.dev->Play(voice, clip, true, 1);
    std::vector<float> slow;
    for (int second = 0; second < 600; ++second) {
        const std::vector<float> d = Slow(m.Render(kRate));
        slow.insert(slow.end(), d.begin(), d.end());
    }
    ASSERT_GT(Rms(slow), 1e-4) << "the ambience is heard";
    const double worst = WorstRepeat(slow, 5 * kPerSecond);
    std::printf("%s: the closest match of two 5 s stretches %.3f\n", GetParam(), worst);
    EXPECT_LT(worst, 0.9);
}
INSTANTIATE_TEST_SUITE_P(Each, AmbienceTest, testing::Values("rain", "fire", "waves", "forest"),
                         [](const auto& info) { return std::string(info.param); });

// The check above would catch a loop: a 6 s loop played 100 s over.
TEST(StreamedSoundTest, TheRepeatCheckFindsALoop) {
    std::vector<float> loop(6 * kPerSecond), x;
    uint32_t seed = 1;
    for (float& v : loop)
        v = float((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.f - 0.5f;
    for (int k = 0; k < 20; ++k) x.insert(x.end(), loop.begin(), loop.end());
    EXPECT_GT(WorstRepeat(x, 5 * kPerSecond), 0.99);
}

}  // namespace
