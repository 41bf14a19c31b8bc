#include "shell/touch_feel.h"

#include <algorithm>
#include <cmath>

#include "platform/time.h"

namespace {
constexpr int kKinds = 3;
double g_last = -1e9;
double g_lastOf[kKinds] = {-1e9, -1e9, -1e9};
}  // namespace

int Haptics::Millis(Kind kind) {
    switch (kind) {
        case Kind::Press:
            return 12;
        case Kind::Tick:
            return 6;  // lighter: the motor only turns for a moment
        case Kind::Coin:
            return 20;
    }
    return 0;
}

bool Haptics::Buzz(Kind kind, bool muted) {
    if (muted || !sink || System::PrefersReducedMotion()) return false;
    const double now = Time::NowPrecise();
    const int k = int(kind);
    // A coin is felt even right after the press that picked it.
    if ((kind != Kind::Coin && now - g_last < kMinGap) || now - g_lastOf[k] < kSameKindGap)
        return false;
    g_last = g_lastOf[k] = now;
    sink(Millis(kind));
    return true;
}

void Haptics::Reset() {
    g_last = -1e9;
    for (double& t : g_lastOf) t = -1e9;
}

void SquishVoice::Step(float dt, bool held, float speed) {
    if (!(dt > 0)) return;
    if (!std::isfinite(speed) || speed < 0) speed = 0;
    // A frame without a touch event between two with one reads as still, so
    // the speed is averaged before it is capped by the loudness's range.
    speed = std::min(speed, kSpeedCap);
    speed_ += (speed - speed_) * (1 - std::exp(-dt / kSmoothing));
    // The loudness moves at most kSlew per second, so a jump of the finger
    // never steps the volume.
    const float target = kQuiet + (1 - kQuiet) * Share();
    const float most = dt / kSlew;
    loud_ += std::clamp(target - loud_, -most, most);
    gate_ = held ? std::min(1.0f, gate_ + dt / kFadeIn) : std::max(0.0f, gate_ - dt / kFadeOut);
    if (!held && gate_ <= 0) speed_ = 0, loud_ = kQuiet;
}

float SquishVoice::Share() const {
    return std::clamp(speed_ / kFullSpeed, 0.0f, 1.0f);
}

float SquishVoice::pitch() const {
    return 1 - kPitchBand + 2 * kPitchBand * Share();
}
