// Engine clock, screen size and the seedable random source.
//
// The loop (or a test) advances the clock once per frame with Time::Advance;
// game code only reads it. Time::Now() is the frame's time in seconds since
// start, the same for everything within one frame.
#pragma once

#include <cstdint>

namespace Time {
float Now();  // seconds since start, this frame
double NowPrecise();
float Delta();                       // this frame's duration
constexpr float kFixedStep = 0.02f;  // the engine's fixed time step
inline float FixedStep() {
    return kFixedStep;
}
uint64_t FrameCount();
void Advance(float dt);  // loop and tests only
void Reset();            // back to 0, frame 0 (new scene, tests)
}  // namespace Time

namespace Screen {
int Width();
int Height();
void SetSize(int width, int height);  // backends and tests
}  // namespace Screen

// Uniform integers; one generator for the whole game so a seed replays a run.
namespace Random {
void Seed(uint64_t seed);
int Range(int minInclusive, int maxExclusive);  // min when the range is empty
float Value();                                  // [0, 1)
}  // namespace Random
