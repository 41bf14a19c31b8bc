// What a finger on the slime feels and hears besides the picture: short
// vibrations, and the squish loop that follows the finger.
//
//   Haptics::Buzz(Haptics::Kind::Press, main->m_bSound);   // a finger lands
//   squish.Step(dt, held, speed);   // every frame; then volume(), pitch()
//
// Vibrations are a few milliseconds each and spaced apart, so a rubbing
// finger is never buzzed all the time; none while the game is muted or the
// player asked for reduced motion.
#pragma once

#include "platform/system.h"

class Haptics {
public:
    enum class Kind { Press, Tick, Coin };
    static int Millis(Kind kind);
    // Sends the vibration unless muted, reduced motion, or too soon after the
    // last one of its kind or (but for a coin) any other; returns whether it
    // went out.
    static bool Buzz(Kind kind, bool muted);
    // Where vibrations go: the system, or a test's recorder.
    static inline void (*sink)(int milliseconds) = &System::Vibrate;
    // The spacing starts over (a new scene, a test).
    static void Reset();

    static constexpr double kMinGap = 0.12;       // seconds between any two but a coin
    static constexpr double kSameKindGap = 0.35;  // and between two of a kind
};

// The squish loop's loudness and pitch from the finger's speed, with fades in
// and out so a start or stop never clicks. Speeds are in screen heights per
// second; the loop is as loud as it gets from kFullSpeed up.
class SquishVoice {
public:
    static constexpr float kFullSpeed = 1.5f;
    static constexpr float kQuiet = 0.3f;               // a finger held still
    static constexpr float kPitchBand = 0.12f;          // pitch 1 -/+ this, slow to fast
    static constexpr float kFadeIn = 0.08f;             // seconds from silence
    static constexpr float kFadeOut = 0.12f;            // seconds to silence
    static constexpr float kSmoothing = 0.12f;          // seconds: the speed's time constant
    static constexpr float kSlew = 0.1f;                // seconds for the loudness's whole range
    static constexpr float kSpeedCap = 4 * kFullSpeed;  // a finger jump counts no more

    // held: a finger sounds the slime this frame (not muted, where it sounds).
    void Step(float dt, bool held, float speed);
    void Reset() { *this = SquishVoice{}; }
    float volume() const { return gate_ * loud_; }
    float pitch() const;
    bool silent() const { return gate_ <= 0; }
    float speed() const { return speed_; }

private:
    float Share() const;  // 0..1 of full speed
    float gate_ = 0;      // 0..1: the fade
    float speed_ = 0;     // smoothed
    float loud_ = kQuiet;
};
