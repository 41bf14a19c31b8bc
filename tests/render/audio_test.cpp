// Sound sources on the null device (engine time, what headless runs and CI
// use) and on OpenAL's loopback mixer (real mixing, into memory).
#include "platform/audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/gfx/openal_device.h"
#include "platform/time.h"

namespace {

// Clip lengths and frame times are multiples of 1/128 s, exact in binary, so
// the end of a clip falls on a frame and not a hair before or after it.
constexpr float kFrame = 1.0f / 128;

AudioClipPtr Clip(float seconds, int rate = 1024, int channels = 1, int16_t value = 8000) {
    auto c = std::make_shared<AudioClip>();
    c->name = "test";
    c->sampleRate = rate;
    c->channels = channels;
    c->samples.assign(size_t(seconds * float(rate)) * size_t(channels), value);
    return c;
}

class NullAudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::SetDevice(nullptr);
        Time::Reset();
        obj = scene.CreateObject("speaker");
        src = obj->AddComponent<AudioSource>();
    }
    void TearDown() override { Audio::SetDevice(nullptr); }
    // Runs the scene (and so the engine clock) for this long, frame by frame.
    void Run(float seconds) {
        long frames = std::lround(seconds / kFrame);
        for (long i = 0; i < frames; ++i) scene.Frame(kFrame);
    }
    Scene scene;
    SceneObject* obj = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(NullAudioTest, AOneShotStopsWhenItsLengthHasElapsed) {
    EXPECT_STREQ(Audio::Device().name(), "null");
    src->SetClip(Clip(0.5f));
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Run(0.5f - kFrame);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.5f - kFrame);
    Run(kFrame);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_FALSE(src->isPaused());
    // Play starts it again from the beginning.
    src->Play();
    Run(0.25f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
}

TEST_F(NullAudioTest, ALoopKeepsPlayingAndWrapsItsPosition) {
    src->SetClip(Clip(0.5f));
    src->loop = true;
    src->Play();
    Run(1.75f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
    // Leaving the loop lets the current pass finish.
    src->loop = false;
    Run(0.125f);  // the next update hands the change over
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.375f);
    Run(0.125f - kFrame);
    EXPECT_TRUE(src->isPlaying());
    Run(kFrame);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(NullAudioTest, PauseKeepsThePositionAndUnPauseGoesOn) {
    src->SetClip(Clip(1.0f));
    src->Play();
    Run(0.375f);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    Run(5.0f);  // a pause outlasting the clip does not end it
    EXPECT_TRUE(src->isPaused());
    EXPECT_FLOAT_EQ(src->time(), 0.375f);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    Run(0.625f - kFrame);
    EXPECT_TRUE(src->isPlaying());
    Run(kFrame);
    EXPECT_FALSE(src->isPlaying());
}

TEST_F(NullAudioTest, CallsThatDoNotApplyChangeNothing) {
    struct Case {
        const char* what;
        void (*act)(AudioSource&);
        bool playing;
    } cases[] = {
        {"play without a clip", [](AudioSource& s) { s.Play(); }, false},
        {"play an empty clip",
         [](AudioSource& s) {
             s.SetClip(Clip(0));
             s.Play();
         },
         false},
        {"unpause a stopped source",
         [](AudioSource& s) {
             s.SetClip(Clip(1));
             s.UnPause();
         },
         false},
        {"pause then play restarts",
         [](AudioSource& s) {
             s.SetClip(Clip(1));
             s.Play();
             s.Pause();
             s.Play();
         },
         true},
        {"a new clip stops the old",
         [](AudioSource& s) {
             s.SetClip(Clip(1));
             s.Play();
             s.SetClip(Clip(1));
         },
         false},
        {"stop",
         [](AudioSource& s) {
             s.SetClip(Clip(1));
             s.Play();
             s.Stop();
         },
         false},
        {"pause a stopped source",
         [](AudioSource& s) {
             s.SetClip(Clip(1));
             s.Pause();
             s.UnPause();
         },
         false},
    };
    for (const Case& k : cases) {
        SceneObject* o = scene.CreateObject(k.what);
        AudioSource* s = o->AddComponent<AudioSource>();
        k.act(*s);
        EXPECT_EQ(s->isPlaying(), k.playing) << k.what;
        if (k.playing) {
            EXPECT_NEAR(s->time(), 0.0f, 1e-6f) << k.what;
        }
    }
}

TEST_F(NullAudioTest, HidingOrReplacingTheDeviceSilencesASource) {
    src->SetClip(Clip(10));
    src->Play();
    obj->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    obj->SetActive(true);

    src->Play();
    Audio::SetDevice(Audio::MakeNullDevice());
    EXPECT_FALSE(src->isPlaying());
    src->Play();  // and it plays on the new one
    Run(0.25f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_FLOAT_EQ(src->time(), 0.25f);
}

TEST(OpenAlTest, NoSoundCardIsNoCrash) {
    std::string err;
    auto dev = OpenAlDevice::OpenDefault(err);
    if (!dev) {
        EXPECT_FALSE(err.empty());  // the null device stays; see app/main.cpp
    }
}

// Mixing into memory: what a source plays is heard, and stops when it should.
TEST(OpenAlTest, TheLoopbackMixerPlaysPausesAndEndsClips) {
    std::string err;
    auto dev = OpenAlDevice::OpenLoopback(8000, err);
    if (!dev) GTEST_SKIP() << err;
    AudioDevice& d = *dev;
    std::vector<int16_t> out(2 * 400);
    auto loudness = [&](int frames) {
        out.assign(size_t(2 * frames), 0);
        dev->Render(out.data(), frames);
        double sum = 0;
        for (int16_t s : out) sum += std::abs(int(s));
        return sum / double(out.size());
    };
    uint32_t v = d.CreateVoice();
    ASSERT_NE(v, 0u);
    EXPECT_LT(loudness(400), 1.0);  // silence before anything plays

    d.Play(v, Clip(0.1f, 8000), false, 1.0f);  // 800 frames
    EXPECT_TRUE(d.IsPlaying(v));
    EXPECT_GT(loudness(400), 1000.0);
    d.Pause(v);
    EXPECT_TRUE(d.IsPaused(v));
    loudness(100);  // the mixer fades out over a few milliseconds
    EXPECT_LT(loudness(300), 1.0);
    float at = d.Position(v);
    EXPECT_NEAR(at, 0.05f, 0.02f);
    EXPECT_FLOAT_EQ(d.Position(v), at) << "a paused voice holds its place";
    d.Resume(v);
    EXPECT_GT(loudness(300), 1000.0);
    loudness(400);  // past the end
    EXPECT_FALSE(d.IsPlaying(v));
    EXPECT_LT(loudness(400), 1.0);

    d.Play(v, Clip(0.05f, 8000), true, 0.5f);  // a loop of 400 frames
    double half = loudness(400);
    loudness(2000);
    EXPECT_TRUE(d.IsPlaying(v));
    EXPECT_GT(half, 300.0);
    d.Stop(v);
    EXPECT_FALSE(d.IsPlaying(v));
    d.DestroyVoice(v);
}

}  // namespace
