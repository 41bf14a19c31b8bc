// The synthesiser's pieces shared by the sound files: filters, control
// signals and the little voices (blips, bells, ticks) everything is made of,
// 22 050 Hz. Not part of the public API.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "assetgen.h"
#include "internal.h"

namespace assetgen {
namespace synth {

inline constexpr int kRate = 22050;
inline constexpr float kTwoPi = 6.2831853f;

inline float DbToGain(float db) {
    return static_cast<float>(dm::Pow(10.0, db / 20.0));
}

// State-variable filter (topology-preserving form); cheap to retune.
class Svf {
public:
    void Set(float freq, float q) {
        freq = std::min(freq, kRate * 0.45f);
        double w = dm::kPi * freq / kRate;
        g_ = static_cast<float>(dm::Sin(w) / dm::Cos(w));
        k_ = 1.f / q;
        a1_ = 1.f / (1.f + g_ * (g_ + k_));
    }
    // Returns low, band and high outputs through the references.
    void Run(float x, float& lp, float& bp, float& hp) {
        float v3 = x - ic2_;
        float v1 = a1_ * (ic1_ + g_ * v3);
        float v2 = ic2_ + g_ * v1;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        lp = v2;
        bp = v1;
        hp = x - k_ * v1 - v2;
    }
    float Low(float x) {
        float l, b, h;
        Run(x, l, b, h);
        return l;
    }
    float Band(float x) {
        float l, b, h;
        Run(x, l, b, h);
        return b;
    }
    float High(float x) {
        float l, b, h;
        Run(x, l, b, h);
        return h;
    }

private:
    float g_ = 0.1f, k_ = 1.f, a1_ = 1.f, ic1_ = 0, ic2_ = 0;
};

struct OnePole {
    float a = 0.1f, z = 0;
    void Set(float freq) { a = 1.f - static_cast<float>(dm::Exp(-kTwoPi * freq / kRate)); }
    float Low(float x) { return z += a * (x - z); }
    float High(float x) { return x - Low(x); }
};

class Buf {
public:
    explicit Buf(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.f) {}
    int N() const { return static_cast<int>(s.size()); }
    std::vector<float> s;
};

inline float Noise(Rng& r) {
    return r.Range(-1.f, 1.f);
}

// Sine "blip" with an exponential pitch glide and decay: bubbles, chirps, pops.
inline void Blip(Buf& b, float t0, float dur, float f0, float f1, float amp, float attack,
                 float decay, float vibHz = 0, float vibDepth = 0) {
    int i0 = static_cast<int>(t0 * kRate), n = static_cast<int>(dur * kRate);
    if (n <= 0) return;
    double phase = 0, f = f0;
    const double glide = dm::Pow(f1 / f0, 1.0 / n);       // per-sample pitch factor
    const double fall = dm::Exp(-1.0 / (decay * kRate));  // per-sample decay factor
    double ex = 1.0;
    for (int i = 0; i < n && i0 + i < b.N(); ++i, f *= glide, ex *= fall) {
        int k = i0 + i;
        if (k < 0) continue;
        float t = static_cast<float>(i) / kRate;
        double fv = f;
        if (vibDepth > 0) fv *= 1.0 + vibDepth * dm::Sin(kTwoPi * vibHz * t);
        phase += kTwoPi * fv / kRate;
        float env = std::min(1.f, t / attack) * static_cast<float>(ex);
        env *= std::min(1.f, (n - i) / (0.012f * kRate));  // no click at the end
        b.s[k] += amp * env * static_cast<float>(dm::Sin(phase));
    }
}

// Two-operator FM bell: bright at the strike, mellowing as it rings.
inline void Bell(Buf& b, float t0, float dur, float f, float amp, float ratio, float index,
                 float decay) {
    int i0 = static_cast<int>(t0 * kRate), n = static_cast<int>(dur * kRate);
    double pc = 0, pm = 0;
    const double fall = dm::Exp(-1.0 / (decay * kRate)),
                 mellow = dm::Exp(-1.0 / (decay * 0.4 * kRate));
    double ex = 1.0, ix = index;
    for (int i = 0; i < n; ++i, ex *= fall, ix *= mellow) {
        int k = i0 + i;
        if (k < 0 || k >= b.N()) continue;
        float t = static_cast<float>(i) / kRate;
        float env = std::min(1.f, t / 0.003f) * static_cast<float>(ex);
        env *= std::min(1.f, (n - i) / (0.03f * kRate));
        float idx = static_cast<float>(ix);
        pm += kTwoPi * f * ratio / kRate;
        pc += kTwoPi * f / kRate;
        b.s[k] += amp * env * static_cast<float>(dm::Sin(pc + idx * dm::Sin(pm)));
    }
}

// Short burst of resonant noise: drips, crackles, key clicks.
inline void Tick(Buf& b, Rng& r, float t0, float freq, float q, float amp, float decay) {
    Svf f;
    f.Set(freq, q);
    int i0 = static_cast<int>(t0 * kRate), n = static_cast<int>(decay * 6.f * kRate) + 8;
    const float fall = static_cast<float>(dm::Exp(-1.0 / (decay * kRate)));
    float ex = 1.f;
    for (int i = 0; i < n; ++i, ex *= fall) {
        int k = i0 + i;
        if (k >= b.N()) break;
        float env = std::min(1.f, i / 3.f) * ex;
        float v = f.Band(Noise(r) * env);
        if (k >= 0) b.s[k] += amp * v;
    }
}

// Folds the overhang past `length` seconds into the start with an equal-power
// crossfade, leaving a buffer that loops without a seam.
inline std::vector<float> LoopFold(const Buf& b, float length) {
    int n = static_cast<int>(length * kRate);
    int t = b.N() - n;
    std::vector<float> out(b.s.begin(), b.s.begin() + n);
    for (int i = 0; i < t; ++i) {
        float w = (i + 0.5f) / t;
        float a = static_cast<float>(dm::Sin(w * dm::kPi / 2)),
              c = static_cast<float>(dm::Cos(w * dm::kPi / 2));
        out[i] = b.s[i] * a + b.s[n + i] * c;
    }
    return out;
}

// Smooth saturation curve (a Pade approximation of tanh, good to |x| = 3).
inline float SoftClip(float x) {
    return x * (27.f + x * x) / (27.f + 9.f * x * x);
}

// Normalises to the given peak. drive > 0 first rounds off the loudest
// transients, so busy textures sound fuller at the same peak.
inline void Finish(std::vector<float> x, float peakDb, bool loop, Sound& out, float drive = 0.f) {
    float peak = 1e-9f;
    for (float v : x) peak = std::max(peak, std::fabs(v));
    if (drive > 0.f) {
        const float norm = SoftClip(drive);
        for (float& v : x) v = SoftClip(drive * v / peak) / norm;
        peak = 1.f;
        for (float v : x) peak = std::max(peak, std::fabs(v));
    }
    float g = DbToGain(peakDb) / peak;
    out.sampleRate = kRate;
    out.loop = loop;
    out.samples.resize(x.size());
    const size_t n = x.size();
    for (size_t i = 0; i < n; ++i) {
        float v = x[i] * g;
        if (!loop) {
            // Clips start and stop at silence.
            float fin = std::min(1.f, i / (0.002f * kRate));
            float fout = std::min(1.f, (n - 1 - i) / (0.015f * kRate));
            v *= std::min(fin, fout);
        }
        float q = v * 32767.f;
        q = q < 0 ? q - 0.5f : q + 0.5f;
        out.samples[i] = static_cast<int16_t>(std::max(-32767.f, std::min(32767.f, q)));
    }
}

// Smooth random control signal in 0..1 (for gusts, flicker, squeezes).
class Wander {
public:
    Wander(uint64_t seed, float rate) : r_(seed), rate_(rate) {
        a_ = r_.Uniform();
        b_ = r_.Uniform();
    }
    float Next() { return Advance(1.f / kRate); }
    // The value `seconds` on (a stream's control signals move once a chunk).
    float Advance(float seconds) {
        t_ += rate_ * seconds;
        while (t_ >= 1.f) {
            t_ -= 1.f;
            a_ = b_;
            b_ = r_.Uniform();
        }
        float s = t_ * t_ * (3 - 2 * t_);
        return a_ + (b_ - a_) * s;
    }

private:
    Rng r_;
    float rate_, t_ = 0, a_, b_;
};

}  // namespace synth
}  // namespace assetgen
