#include "time.h"

#include "coro.h"

namespace {
double g_now = 0;
float g_delta = 0;
uint64_t g_frame = 0;
int g_width = 1080, g_height = 1920;
uint64_t g_rng = 0x853c49e6748fea9bULL;

// splitmix64: tiny, fast and identical on every compiler and platform.
uint64_t Next() {
    uint64_t z = (g_rng += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
}  // namespace

namespace Time {
float Now() {
    return float(g_now);
}
double NowPrecise() {
    return g_now;
}
float Delta() {
    return g_delta;
}
uint64_t FrameCount() {
    return g_frame;
}
void Advance(float dt) {
    g_delta = dt;
    g_now += double(dt);
    ++g_frame;
}
void Reset() {
    g_now = 0;
    g_delta = 0;
    g_frame = 0;
}
}  // namespace Time

namespace sequence_clock {
double Now() {
    return Time::NowPrecise();
}  // no float rounding between a wait and its check
uint64_t Frame() {
    return Time::FrameCount();
}
}  // namespace sequence_clock

namespace Screen {
int Width() {
    return g_width;
}
int Height() {
    return g_height;
}
void SetSize(int w, int h) {
    g_width = w;
    g_height = h;
}
}  // namespace Screen

namespace Random {
void Seed(uint64_t seed) {
    g_rng = seed * 0x2545F4914F6CDD1DULL + 1;
}
int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t(Next() % span));
}
float Value() {
    return float(Next() >> 40) / float(1 << 24);
}
}  // namespace Random
