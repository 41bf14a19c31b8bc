// The slime's squish as heard: the controller plays its loop through
// OpenAL's loopback mixer while a finger presses, rubs slowly, then fast, and
// lets go. The start and the stop must not click: no step between two output
// samples larger than the loop itself makes while it plays steadily.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "assetgen.h"
#include "platform/audio.h"
#include "platform/gfx/openal_device.h"
#include "platform/input.h"
#include "platform/time.h"
#include "shell/ui_main.h"

namespace {

constexpr int kRate = 48000, kPerFrame = kRate / 60;

// A full-scale sine of whole periods: any click stands out against it.
AudioClipPtr Sine() {
    auto c = std::make_shared<AudioClip>();
    c->name = "sine";
    c->sampleRate = 22050;
    for (int i = 0; i < 22050; ++i)
        c->samples.push_back(int16_t(30000 * std::sin(2 * M_PI * 441.0 * i / 22050)));
    return c;
}
AudioClipPtr Squish() {
    assetgen::Sound s;
    if (!assetgen::MakeSound("Sounds/slime", s)) return nullptr;
    auto c = std::make_shared<AudioClip>();
    c->name = "slime";
    c->sampleRate = s.sampleRate;
    c->samples = s.samples;
    return c;
}

struct Heard {
    std::vector<int> left;         // the left channel, frame after frame
    int start = 0, stop = 0;       // sample index of the press and of the release
    int steady0 = 0, steady1 = 0;  // a stretch of the fast rub
};

Heard Play(OpenAlDevice& dev, const AudioClipPtr& clip) {
    Heard h;
    Scene scene;
    SceneObject* o = scene.CreateObject("UIMain");
    AudioSource* audio = o->AddComponent<AudioSource>();
    UIMain* main = o->AddComponent<UIMain>();
    scene.Frame(1.0f / 60);
    main->m_state = UI_STATE::SIMULATOR;
    audio->SetClip(clip);
    audio->loop = true;
    std::vector<int16_t> out(2 * kPerFrame);
    auto frame = [&](Input::EventKind kind, Vec2 p) {
        Input::Queue(kind, 0, p);
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
        dev.Render(out.data(), kPerFrame);
        for (int i = 0; i < kPerFrame; ++i) h.left.push_back(out[size_t(2 * i)]);
    };
    Vec2 p{540, 960};
    for (int f = 0; f < 6; ++f) frame(Input::EventKind::Move, p);  // silence first
    h.start = int(h.left.size());
    frame(Input::EventKind::Down, p);
    float dir = 1;
    for (float speed : {0.2f, 0.8f, 3.0f}) {  // screen heights per second
        for (int f = 0; f < 40; ++f) {
            const float step = speed * 1920 / 60;
            if (std::fabs(p.y + dir * step - 960) > 500) dir = -dir;
            p.y += dir * step;
            frame(Input::EventKind::Move, p);
            if (speed == 3.0f && f == 20) h.steady0 = int(h.left.size());
        }
    }
    h.steady1 = int(h.left.size());
    h.stop = int(h.left.size());
    frame(Input::EventKind::Up, p);
    for (int f = 0; f < 30; ++f) frame(Input::EventKind::Move, p);
    Input::Reset();
    return h;
}

int MaxStep(const std::vector<int>& s, int from, int to) {
    int m = 0;
    for (int i = std::max(from, 1); i < to && i < int(s.size()); ++i)
        m = std::max(m, std::abs(s[size_t(i)] - s[size_t(i - 1)]));
    return m;
}
int Peak(const std::vector<int>& s, int from, int to) {
    int m = 0;
    for (int i = std::max(from, 0); i < to && i < int(s.size()); ++i)
        m = std::max(m, std::abs(s[size_t(i)]));
    return m;
}

TEST(SquishMixTest, PressRubAndReleaseNeverClick) {
    std::string err;
    auto dev = OpenAlDevice::OpenLoopback(kRate, err);
    if (!dev) GTEST_SKIP() << err;
    OpenAlDevice* raw = dev.get();
    Audio::SetDevice(std::move(dev));
    Time::Reset();
    Input::Reset();
    Screen::SetSize(1080, 1920);
    struct Clip {
        const char* what;
        AudioClipPtr clip;
    } clips[] = {{"sine", Sine()}, {"squish", Squish()}};
    for (const Clip& c : clips) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.clip);
        const Heard h = Play(*raw, c.clip);
        const int n = int(h.left.size());
        const int steady = MaxStep(h.left, h.steady0, h.steady1);
        const int loud = Peak(h.left, h.steady0, h.steady1);
        ASSERT_GT(loud, 300) << "the fast rub is heard";
        // The mixer's dither is a level or two: silence is below kHush.
        constexpr int kHush = 3;
        EXPECT_LT(Peak(h.left, 0, h.start), kHush) << "silent before the press";
        // The first and last 5 ms of the sound: quiet, not the loop at full.
        const int ms5 = kRate / 200;
        int first = h.start;
        while (first < n && std::abs(h.left[size_t(first)]) < kHush) ++first;
        int last = n - 1;
        while (last > 0 && std::abs(h.left[size_t(last)]) < kHush) --last;
        const int startPeak = Peak(h.left, first, first + ms5);
        const int endPeak = Peak(h.left, last - ms5, last + 1);
        const int startStep = MaxStep(h.left, h.start, h.start + kRate / 5);
        const int stopStep = MaxStep(h.left, h.stop, n);
        std::printf(
            "%s: steady peak %d, steady max step %d; first 5 ms peak %d, last 5 ms peak %d; "
            "max step at the start %d, at the stop %d; silent %.0f ms after the release\n",
            c.what, loud, steady, startPeak, endPeak, startStep, stopStep,
            1000.0 * (last - h.stop) / kRate);
        EXPECT_LT(startPeak, loud / 4) << "faded in";
        EXPECT_LT(endPeak, loud / 4) << "faded out";
        // The sine plays the same at every moment, so a step larger than its
        // own is a click; the squish changes from moment to moment, so only
        // its edges are held to quiet.
        if (c.clip->name == "sine") {
            EXPECT_LE(startStep, steady) << "no click when it starts";
            EXPECT_LE(stopStep, steady) << "no click when it stops";
        }
        EXPECT_LT(last - h.stop, kRate / 4) << "silent within a quarter second of the release";
    }
    Audio::SetDevice(nullptr);
}

}  // namespace
