// Vibrations and the squish loop's envelope, by the engine clock.
#include "shell/touch_feel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/scene.h"
#include "platform/system.h"
#include "platform/time.h"

namespace {

std::vector<int> g_sent;
void Record(int ms) {
    g_sent.push_back(ms);
}

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Haptics::Reset();
        Haptics::sink = &Record;
        System::SetReducedMotion(false);
        g_sent.clear();
    }
    void TearDown() override {
        Haptics::sink = &System::Vibrate;
        System::SetReducedMotion(false);
    }
    void Wait(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) scene.Frame(1.0f / 60);
    }
    Scene scene;
};

TEST_F(HapticsTest, EachKindIsShortTheTickLightestAndMuteOrReducedMotionSendNothing) {
    using K = Haptics::Kind;
    EXPECT_LT(Haptics::Millis(K::Tick), Haptics::Millis(K::Press));
    for (K k : {K::Press, K::Tick, K::Coin}) EXPECT_LE(Haptics::Millis(k), 30);

    struct Case {
        const char* what;
        bool muted, reduced;
        bool sent;
    } cases[] = {{"loud", false, false, true},
                 {"muted", true, false, false},
                 {"reduced motion", false, true, false},
                 {"both", true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_sent.clear();
        Haptics::Reset();
        System::SetReducedMotion(c.reduced);
        EXPECT_EQ(Haptics::Buzz(K::Press, c.muted), c.sent);
        EXPECT_EQ(g_sent,
                  c.sent ? std::vector<int>{Haptics::Millis(K::Press)} : std::vector<int>{});
    }
}

TEST_F(HapticsTest, AFingerTappingOrRubbingFastIsNotBuzzedAllTheTime) {
    using K = Haptics::Kind;
    // Presses every 50 ms for two seconds, with ticks and coins between.
    for (int i = 0; i < 40; ++i) {
        Haptics::Buzz(K::Press, false);
        if (i % 3 == 0) Haptics::Buzz(K::Tick, false);
        if (i % 5 == 0) Haptics::Buzz(K::Coin, false);
        Wait(0.05f);
    }
    // Presses and ticks at most one every kMinGap, a kind at most every
    // kSameKindGap; a coin may follow the press that picked it at once.
    int count[3] = {0, 0, 0};
    for (int ms : g_sent)
        for (K k : {K::Press, K::Tick, K::Coin})
            if (ms == Haptics::Millis(k)) ++count[int(k)];
    EXPECT_LE(count[0] + count[1], int(2.0 / Haptics::kMinGap) + 1);
    for (int n : count) {
        EXPECT_LE(n, int(2.0 / Haptics::kSameKindGap) + 1);
        EXPECT_GE(n, 2);
    }

    // After a pause each kind goes out again at once.
    Wait(0.5f);
    g_sent.clear();
    EXPECT_TRUE(Haptics::Buzz(K::Press, false));
    EXPECT_FALSE(Haptics::Buzz(K::Tick, false)) << "too close to the press";
    EXPECT_TRUE(Haptics::Buzz(K::Coin, false)) << "the coin the press picked";
    EXPECT_FALSE(Haptics::Buzz(K::Coin, false)) << "but not a second one at once";
    Wait(Haptics::kMinGap + 0.02f);
    EXPECT_TRUE(Haptics::Buzz(K::Tick, false));
}

// ---- the squish ----

TEST(SquishVoiceTest, StartsAndStopsInFadesAndIsLouderAndHigherTheFasterTheFinger) {
    const float dt = 1.0f / 60;
    SquishVoice v;
    EXPECT_TRUE(v.silent());
    EXPECT_FLOAT_EQ(v.volume(), 0);

    // A press: the volume rises over the fade, never by more than a frame's share.
    float last = 0;
    int frames = 0;
    while (v.volume() < SquishVoice::kQuiet - 1e-4f && frames < 100) {
        v.Step(dt, true, 0);
        EXPECT_LE(v.volume() - last, SquishVoice::kQuiet * dt / SquishVoice::kFadeIn + 1e-5f);
        last = v.volume();
        ++frames;
    }
    EXPECT_NEAR(float(frames) * dt, SquishVoice::kFadeIn, dt);
    EXPECT_NEAR(v.pitch(), 1 - SquishVoice::kPitchBand, 1e-4f) << "a still finger: lowest";

    // Speeds, smoothed: a finger moving fast for half a second is near full.
    struct Case {
        float speed, volume, pitch;
    } cases[] = {{0, SquishVoice::kQuiet, 1 - SquishVoice::kPitchBand},
                 {SquishVoice::kFullSpeed / 2, (1 + SquishVoice::kQuiet) / 2, 1},
                 {SquishVoice::kFullSpeed, 1, 1 + SquishVoice::kPitchBand},
                 {SquishVoice::kFullSpeed * 4, 1, 1 + SquishVoice::kPitchBand}};
    for (const Case& c : cases) {
        for (int i = 0; i < 60; ++i) v.Step(dt, true, c.speed);
        EXPECT_NEAR(v.volume(), c.volume, 0.01f) << c.speed;
        EXPECT_NEAR(v.pitch(), c.pitch, 0.01f) << c.speed;
    }
    // Smoothed: one frame of a fast finger moves the volume only a little.
    v.Step(dt, true, 0);
    for (int i = 0; i < 60; ++i) v.Step(dt, true, 0);
    const float before = v.volume();
    v.Step(dt, true, SquishVoice::kFullSpeed * 4);
    EXPECT_LT(v.volume() - before, 0.2f);

    // A release: down to silence over the fade, in small steps.
    for (int i = 0; i < 60; ++i) v.Step(dt, true, SquishVoice::kFullSpeed);
    last = v.volume();
    frames = 0;
    while (!v.silent() && frames < 100) {
        v.Step(dt, false, SquishVoice::kFullSpeed);
        EXPECT_LE(last - v.volume(), dt / SquishVoice::kFadeOut + 0.01f);
        last = v.volume();
        ++frames;
    }
    EXPECT_NEAR(float(frames) * dt, SquishVoice::kFadeOut, dt);
    EXPECT_FLOAT_EQ(v.volume(), 0);

    // Nonsense in (a finger's speed from a zero-length frame) leaves it whole.
    v.Step(dt, true, std::numeric_limits<float>::quiet_NaN());
    v.Step(0, true, 5);
    EXPECT_TRUE(std::isfinite(v.volume()) && std::isfinite(v.pitch()));
}

}  // namespace
