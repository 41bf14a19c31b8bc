// Synthesised sounds: filtered noise, resonant bursts, chirps and small FM
// bells, 22 050 Hz mono. Loops are rendered a little longer than their
// length and the overhang is crossfaded into the start, so the seam is as
// smooth as any other sample pair.
#include "internal.h"
#include "synth.h"

namespace assetgen {
namespace {
using namespace synth;

// ------------------------------------------------------------- slime

struct SlimeVoice {
    float length;      // loop seconds
    int squeezes;      // gestures per loop
    float bubbleRate;  // bubbles per second while squeezing
    float fLo, fHi;    // bubble pitch range
    float crackle;     // wet crackle density per second
    float crackleF;    // crackle resonance
    float body;        // low squelch level
    uint64_t seed;
};

void SlimeSound(const SlimeVoice& v, Sound& out) {
    const float tail = 0.35f;
    Buf b(v.length + tail);
    Rng r(v.seed);
    // Squeeze envelope: overlapping gestures over a quiet ooze, never silent.
    std::vector<float> env(b.N(), 0.25f);
    for (int g = 0; g < v.squeezes; ++g) {
        float start = (g + r.Range(0.f, 0.3f)) * v.length / v.squeezes;
        float dur = r.Range(0.9f, 1.3f) * v.length / v.squeezes;
        float amp = r.Range(0.75f, 1.f);
        for (int i = 0; i < static_cast<int>(dur * kRate); ++i) {
            int k = static_cast<int>(start * kRate) + i;
            if (k >= b.N()) break;
            float u = static_cast<float>(i) / (dur * kRate);
            float e = u < 0.35f ? Smooth(0.f, 0.35f, u) : Smooth(1.f, 0.35f, u);
            env[k] = std::max(env[k], amp * e);
        }
    }
    // Wet squelch bed: noise through a low, wandering resonance.
    Svf band, band2, low;
    low.Set(120.f, 1.2f);
    Wander w(v.seed + 1, 5.f);
    for (int i = 0; i < b.N(); ++i) {
        if (i % 16 == 0) {
            float f = 220.f + 520.f * w.Next();
            band.Set(f, 1.6f);
            band2.Set(f, 1.6f);
        }
        float n = Noise(r);
        float e = env[i];
        b.s[i] += 0.3f * e * e * band2.Band(band.Band(n));
        b.s[i] += v.body * e * low.Low(n);
    }
    // Crackle: sticky little tears, pitched and wet.
    float t = 0;
    while (t < b.N() / static_cast<float>(kRate)) {
        t += -static_cast<float>(dm::Log(1.0 - r.Uniform() * 0.999)) / v.crackle;
        int k = std::min(b.N() - 1, static_cast<int>(t * kRate));
        float e = env[k];
        if (r.Uniform() < e) {
            float f = v.crackleF * r.Range(0.6f, 1.5f);
            float glide = r.Range(0.8f, 1.1f), amp = r.Range(0.3f, 1.f),
                  decay = r.Range(0.0015f, 0.003f);
            Blip(b, t, 0.012f, f, f * glide, 0.3f * e * amp, 0.0006f, decay);
        }
    }
    // Bubbles: short pops whose pitch rises as the air pocket closes.
    t = 0;
    while (t < b.N() / static_cast<float>(kRate)) {
        t += -static_cast<float>(dm::Log(1.0 - r.Uniform() * 0.999)) / v.bubbleRate;
        int k = std::min(b.N() - 1, static_cast<int>(t * kRate));
        float e = env[k];
        if (r.Uniform() > e) continue;
        float f = v.fLo * static_cast<float>(dm::Pow(v.fHi / v.fLo, r.Uniform()));
        float d = r.Range(0.008f, 0.02f) * static_cast<float>(std::sqrt(800.f / f));
        float glide = r.Range(1.3f, 1.8f), amp = r.Range(0.4f, 1.f);
        Blip(b, t, d * 4.f, f, f * glide, 0.8f * e * amp, 0.001f, d);
    }
    // Soften the top end: wet, not hissy.
    OnePole a, c;
    a.Set(5000.f);
    c.Set(5000.f);
    for (float& x : b.s) x = c.Low(a.Low(x));
    Finish(LoopFold(b, v.length), -3.f, true, out, 1.2f);
}

// ------------------------------------------------------------- ambiences

void Waves(Sound& out) {
    const float len = 6.f, tail = 1.f;
    Buf b(len + tail);
    Rng r(3101);
    Svf body, fizz;
    OnePole rumble;
    rumble.Set(180.f);
    // Two waves per loop, one bigger; each swells, breaks and washes out.
    auto wave = [&](float t) {
        float tt = std::fmod(t, 3.f);
        float size = (std::fmod(t, 6.f) < 3.f) ? 1.f : 0.75f;
        float swell = Smooth(0.f, 1.1f, tt);
        float wash = static_cast<float>(dm::Exp(-std::max(0.f, tt - 1.1f) / 0.9f));
        return size * swell * wash;
    };
    float e = 0;
    for (int i = 0; i < b.N(); ++i) {
        // The swell is slow: work it out (and retune) every 16 samples.
        if (i % 16 == 0) {
            e = wave(static_cast<float>(i) / kRate);
            body.Set(300.f + 1800.f * e, 0.7f);
            fizz.Set(3000.f + 2000.f * e, 0.8f);
        }
        float n = Noise(r);
        float x = 0.55f * e * body.Low(n);
        x += 0.12f * e * e * fizz.High(Noise(r));
        x += 0.25f * rumble.Low(Noise(r));
        b.s[i] = x;
    }
    // Foam hiss: tiny bubbles popping in the receding water.
    for (int i = 0; i < 300; ++i) {
        float t = r.Range(0.f, len + tail);
        float e = wave(t);
        if (e < 0.25f) continue;
        Tick(b, r, t, r.Range(3000, 7000), 4.f, 0.08f * e, 0.002f);
    }
    Finish(LoopFold(b, len), -4.f, true, out, 1.5f);
}

void Fire(Sound& out) {
    const float len = 4.f, tail = 0.5f;
    Buf b(len + tail);
    Rng r(3201);
    Svf roar, hiss;
    roar.Set(420.f, 0.8f);
    hiss.Set(2500.f, 0.7f);
    Wander flicker(3202, 5.f), breath(3203, 1.2f);
    OnePole brown;
    brown.Set(60.f);
    for (int i = 0; i < b.N(); ++i) {
        float f = 0.6f + 0.4f * flicker.Next();
        float br = 0.7f + 0.3f * breath.Next();
        float n = Noise(r);
        float x = 1.6f * br * roar.Low(brown.Low(n) * 4.f + n * 0.15f);
        x += 0.02f * f * hiss.High(Noise(r));
        b.s[i] = x;
    }
    // Crackles and the odd snapping pop.
    float t = 0;
    while (t < len + tail) {
        t += -static_cast<float>(dm::Log(1.0 - r.Uniform() * 0.999)) / 16.f;
        float a = r.Uniform();
        float f = r.Range(1500, 5000), decay = r.Range(0.0008f, 0.003f);
        Tick(b, r, t, f, 3.f, 0.25f + 0.5f * a * a, decay);
        if (r.Chance(0.12f)) {
            Tick(b, r, t, r.Range(300, 700), 2.f, 0.5f, 0.006f);
            for (int k = 0; k < 4; ++k) {
                float dt = r.Range(0.005f, 0.05f), fk = r.Range(2500, 6000);
                Tick(b, r, t + dt, fk, 4.f, 0.2f, 0.001f);
            }
        }
    }
    Finish(LoopFold(b, len), -4.f, true, out, 1.5f);
}

void Forest(Sound& out) {
    const float len = 6.f, tail = 0.6f;
    Buf b(len + tail);
    Rng r(3301);
    Svf leaves, wind;
    Wander gust(3302, 0.8f), rustle(3303, 9.f);
    for (int i = 0; i < b.N(); ++i) {
        if (i % 16 == 0) {
            float gg = gust.Next();
            leaves.Set(3000.f + 2500.f * gg, 0.9f);
            wind.Set(250.f + 250.f * gg, 0.7f);
        }
        float g = gust.Next();
        float rs = rustle.Next();
        float x = 0.05f * (0.3f + g) * (0.4f + rs) * leaves.Band(Noise(r));
        x += 0.09f * (0.5f + g) * wind.Low(Noise(r));
        b.s[i] = x;
    }
    // Bird A: clear descending whistles in pairs.
    const float callsA[] = {0.3f, 2.9f, 4.6f};
    for (float t : callsA) {
        float f = r.Range(2600, 3200);
        Blip(b, t, 0.26f, f, f * 0.72f, 0.22f, 0.01f, 0.2f, 7.f, 0.01f);
        Blip(b, t + 0.34f, 0.22f, f * 1.05f, f * 0.75f, 0.18f, 0.01f, 0.18f, 7.f, 0.01f);
    }
    // Bird B: quick chirpy trill.
    const float callsB[] = {1.3f, 3.8f, 5.4f};
    for (float t : callsB) {
        int notes = 4 + r.Int(4);
        float f = r.Range(3800, 4600);
        for (int k = 0; k < notes; ++k) {
            float ft = f * (1.f + 0.04f * k);
            Blip(b, t + k * 0.075f, 0.05f, ft * 0.8f, ft * 1.15f, 0.13f, 0.004f, 0.03f);
        }
    }
    // A far-away cuckoo-like two-note call.
    Blip(b, 2.1f, 0.32f, 760, 740, 0.1f, 0.02f, 0.3f);
    Blip(b, 2.5f, 0.4f, 620, 600, 0.1f, 0.02f, 0.35f);
    Finish(LoopFold(b, len), -5.f, true, out);
}

void Rain(Sound& out) {
    const float len = 4.f, tail = 0.5f;
    Buf b(len + tail);
    Rng r(3401);
    Svf hiss, bed;
    hiss.Set(5000.f, 0.6f);
    bed.Set(900.f, 0.5f);
    Wander swell(3402, 0.7f);
    for (int i = 0; i < b.N(); ++i) {
        float s = 0.8f + 0.2f * swell.Next();
        float x = 0.09f * s * hiss.Band(Noise(r));
        x += 0.16f * s * bed.Low(Noise(r));
        b.s[i] = x;
    }
    // Drops: a dense patter of ticks, with some plinks on leaves and puddles.
    for (int i = 0; i < 520; ++i) {
        float t = r.Range(0.f, len + tail);
        float a = r.Uniform();
        float f = r.Range(2000, 7000), decay = r.Range(0.0006f, 0.002f);
        Tick(b, r, t, f, 5.f, 0.05f + 0.25f * a * a * a, decay);
    }
    for (int i = 0; i < 26; ++i) {
        float t = r.Range(0.f, len + tail);
        float f = r.Range(1400, 2800);
        Blip(b, t, 0.06f, f, f * 0.6f, r.Range(0.03f, 0.08f), 0.001f, 0.012f);
    }
    Finish(LoopFold(b, len), -4.f, true, out, 2.f);
}

// ------------------------------------------------------------- effects

void Click(Sound& out) {
    Buf b(0.09f);
    Rng r(4101);
    // A soft wet pop: rising pitch, over in a few tens of milliseconds.
    Blip(b, 0.002f, 0.08f, 420, 1100, 0.9f, 0.0008f, 0.014f);
    Tick(b, r, 0.002f, 3500, 2.f, 0.25f, 0.0012f);
    Finish(b.s, -6.f, false, out);
}

void Typing(Sound& out) {
    Buf b(0.05f);
    Rng r(4201);
    Tick(b, r, 0.003f, 3200, 3.f, 0.8f, 0.0015f);
    Blip(b, 0.003f, 0.035f, 260, 180, 0.35f, 0.0005f, 0.006f);
    Finish(b.s, -9.f, false, out);
}

void CoinSound(Sound& out) {
    Buf b(0.55f);
    Bell(b, 0.f, 0.1f, 987.77f, 0.6f, 2.f, 1.2f, 0.08f);
    Bell(b, 0.075f, 0.47f, 1318.5f, 0.7f, 2.f, 1.5f, 0.16f);
    Bell(b, 0.075f, 0.4f, 2637.f, 0.12f, 3.f, 0.6f, 0.08f);
    Finish(b.s, -3.f, false, out);
}

void Win(Sound& out) {
    Buf b(1.6f);
    Rng r(4401);
    const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
    for (int i = 0; i < 4; ++i) {
        float t = i * 0.11f;
        float d = i == 3 ? 1.2f : 0.45f;
        Bell(b, t, d, notes[i], 0.45f, 1.f, 1.1f, i == 3 ? 0.45f : 0.18f);
        Bell(b, t, d, notes[i] * 1.003f, 0.2f, 2.f, 0.5f, i == 3 ? 0.4f : 0.15f);
    }
    // Sparkles over the last note.
    for (int i = 0; i < 10; ++i) {
        float t = 0.35f + i * 0.07f + r.Range(0.f, 0.03f);
        Bell(b, t, 0.25f, r.Range(2500, 4200), 0.07f, 3.5f, 0.8f, 0.06f);
    }
    Finish(b.s, -2.f, false, out);
}

void Lose(Sound& out) {
    Buf b(1.4f);
    // Friendly "aw": three sliding notes down, the last with a wobble.
    struct Note {
        float t, d, f0, f1;
    };
    const Note notes[] = {
        {0.f, 0.28f, 494.f, 466.f}, {0.26f, 0.28f, 440.f, 415.f}, {0.52f, 0.85f, 392.f, 330.f}};
    for (const Note& n : notes) {
        Blip(b, n.t, n.d, n.f0, n.f1, 0.55f, 0.02f, n.d * 0.5f, 6.f, n.d > 0.5f ? 0.02f : 0.f);
        Blip(b, n.t, n.d, n.f0 * 2.f, n.f1 * 2.f, 0.12f, 0.02f, n.d * 0.5f);
    }
    Finish(b.s, -3.f, false, out);
}

void DoneSound(Sound& out) {
    Buf b(0.9f);
    Rng r(4601);
    Bell(b, 0.f, 0.5f, 783.99f, 0.5f, 2.f, 1.f, 0.2f);
    Bell(b, 0.09f, 0.8f, 1174.7f, 0.6f, 2.f, 1.2f, 0.3f);
    for (int i = 0; i < 5; ++i)
        Bell(b, 0.12f + i * 0.06f, 0.2f, r.Range(2800, 4000), 0.06f, 3.5f, 0.7f, 0.05f);
    Finish(b.s, -3.f, false, out);
}

const char* const kNames[] = {"slime", "slime1", "slime2", "waves", "fire", "forest", "rain",
                              "click", "coin",   "win",    "lose",  "done", "typing"};

}  // namespace

const char* const* SoundList(int& count) {
    count = static_cast<int>(sizeof kNames / sizeof kNames[0]);
    return kNames;
}

bool Synth(std::string_view name, Sound& out) {
    // Bubbly, then thick and slow, then crisp and fast: the game can pick by
    // how fast the slime is being played with.
    const SlimeVoice slime{3.f, 4, 14.f, 350.f, 1300.f, 120.f, 2200.f, 0.25f, 1101};
    const SlimeVoice thick{3.f, 3, 8.f, 200.f, 700.f, 60.f, 1400.f, 0.45f, 1201};
    const SlimeVoice crisp{2.f, 4, 22.f, 600.f, 2000.f, 260.f, 3200.f, 0.15f, 1301};
    if (name == "slime")
        SlimeSound(slime, out);
    else if (name == "slime1")
        SlimeSound(thick, out);
    else if (name == "slime2")
        SlimeSound(crisp, out);
    else if (name == "waves")
        Waves(out);
    else if (name == "fire")
        Fire(out);
    else if (name == "forest")
        Forest(out);
    else if (name == "rain")
        Rain(out);
    else if (name == "click")
        Click(out);
    else if (name == "coin")
        CoinSound(out);
    else if (name == "win")
        Win(out);
    else if (name == "lose")
        Lose(out);
    else if (name == "done")
        DoneSound(out);
    else if (name == "typing")
        Typing(out);
    else
        return false;
    return true;
}

}  // namespace assetgen
