// Sounds made while they play, stereo at 22 050 Hz. A stream is a bed of
// filtered noise whose colour wanders, plus grains (drops, crackles, bubbles,
// birds, clicks) placed at random times ahead of the playhead. Nothing is a
// loop, so no stretch of it comes back; the same seed gives the same samples.
#include <cstring>
#include <memory>

#include "internal.h"
#include "synth.h"

namespace assetgen {
namespace {
using namespace synth;

// Grains drawn ahead of the playhead and mixed in as it passes.
class Ahead {
public:
    // Room for grains up to `longest` seconds (a bird's call, a squish's pop).
    explicit Ahead(float longest)
        : longest_(longest), l_(3 * longest), r_(3 * longest), scratch_(longest) {}

    // Draws one grain `delay` seconds ahead, at most `dur` long, panned
    // -1 (left) .. 1 (right) at equal power. `draw` paints it into the
    // buffer it is given from time 0.
    template <class F>
    void Place(float delay, float dur, float pan, F draw) {
        // The length is capped twice, by longest_ and by the scratch size, so neither the clearing
        // nor the mixing below can run off scratch_. The extra sample makes up for rounding down.
        const int n = std::min(static_cast<int>(std::min(dur, longest_) * kRate) + 1, scratch_.N());
        // Clearing the first n samples is enough, because no more than those are mixed in below.
        std::fill(scratch_.s.begin(), scratch_.s.begin() + n, 0.f);
        // The painter runs here, before Place returns, which is why callers may capture their
        // locals by reference.
        draw(scratch_);
        // Maps pan to an angle of 0 to a quarter turn: -1 gives gains 1 and 0, 0 gives about 0.71
        // on both sides, 1 gives 0 and 1. The squares of the two gains sum to 1, so loudness holds
        // across the field.
        const float a = (std::clamp(pan, -1.f, 1.f) + 1.f) * 0.25f * kTwoPi * 0.5f;
        const float gl = std::cos(a), gr = std::sin(a);
        // Delay counts from the sample Take will hand out next, and a negative delay starts the
        // grain at once.
        const int k0 = pos_ + std::max(0, static_cast<int>(delay * kRate));
        // What would fall past the end of the buffer is dropped; if the start itself lies beyond
        // it, end is negative and the loop does not run.
        const int end = std::min(n, l_.N() - k0);
        for (int i = 0; i < end; ++i) {
            l_.s[size_t(k0 + i)] += gl * scratch_.s[size_t(i)];
            r_.s[size_t(k0 + i)] += gr * scratch_.s[size_t(i)];
        }
    }
    // The grains under the playhead, which then moves on one sample.
    void Take(float& l, float& r) {
        l = l_.s[size_t(pos_)];
        r = r_.s[size_t(pos_)];
        l_.s[size_t(pos_)] = r_.s[size_t(pos_)] = 0.f;
        // The playhead stays within the first third. With grains of 1 s the slide comes every
        // 22050 samples, with 0.15 s every 3307.
        if (++pos_ >= l_.N() / 3) {
            // Slide what lies ahead back to the start, every half second or so.
            const int rest = l_.N() - pos_;
            // The part being kept is about two thirds of the buffer, so source and target overlap
            // and memcpy would not do.
            std::memmove(l_.s.data(), l_.s.data() + pos_, sizeof(float) * size_t(rest));
            std::memmove(r_.s.data(), r_.s.data() + pos_, sizeof(float) * size_t(rest));
            // The last third still holds samples that were just copied forward; left there, those
            // grains would sound a second time.
            std::fill(l_.s.begin() + rest, l_.s.end(), 0.f);
            std::fill(r_.s.begin() + rest, r_.s.end(), 0.f);
            pos_ = 0;
        }
    }

private:
    float longest_;
    // l_ and r_ hold three grain lengths. As the playhead keeps to the first, two lengths always
    // lie ahead, room for the longest grain even when it starts a whole length late.
    Buf l_, r_, scratch_;
    int pos_ = 0;
};

// Waits of a Poisson process: events at `rate` per second on average.
float NextWait(Rng& r, float rate) {
    // Inverts the exponential distribution. The factor 0.999 keeps the logarithm's argument at
    // 0.001 or more for a draw in 0..1, so a wait is at most about 6.9 / rate: 0.05 s at 136
    // grains a second. The floor on rate avoids dividing by zero.
    return -static_cast<float>(dm::Log(1.0 - r.Uniform() * 0.999)) / std::max(rate, 1e-3f);
}

// The frame of every stream: a chunked clock, the grain scheduler, a soft
// limiter at the output.
class Layered : public Stream {
public:
    // Subclasses seed their Wander signals with seed + 1, seed + 2 and so on, so those run on
    // generators apart from rng_.
    Layered(uint64_t seed, float gain, float longestGrain)
        : rng_(seed), ahead_(longestGrain), gain_(gain) {}

    // Writes 2 * frames floats, left and right interleaved. It is final: a stream shapes its sound
    // through the four hooks below, and relies on the order in which they are called here.
    void Fill(float* stereo, int frames) final {
        constexpr int kChunk = 64;  // control rate: grains and slow signals per chunk
        for (int done = 0; done < frames;) {
            // A call for 100 frames runs as chunks of 64 and 36. Everything slow is told the true
            // span, so a short last chunk does not upset the timing.
            const int n = std::min(kChunk, frames - done);
            const float span = float(n) / kRate;
            // Comes first because Rate, Event and Bed read the values it sets.
            Control(span);
            // Places every grain that starts in this chunk before any sample is taken, since Place
            // measures its delay from the playhead. With a span of 2.9 ms, next_ at 1 ms and waits
            // of 1.5 and 4 ms, grains start at 1 and 2.5 ms and next_ ends at 6.5.
            while (next_ < span) {
                Event(next_);
                // The wait is drawn at the rate of this moment and is kept even if Rate changes
                // before it runs out.
                next_ += NextWait(rng_, Rate());
            }
            // Makes next_ relative to the following chunk; in the example above 6.5 ms becomes
            // 3.6.
            next_ -= span;
            for (int i = 0; i < n; ++i) {
                float l, r;
                // Take assigns l and r, which start uninitialised, and Bed adds to them, so the
                // two cannot change places.
                ahead_.Take(l, r);
                Bed(l, r);
                // SoftClip reaches exactly 1 at x = 3 (3 * 36 / 108) and would grow past it
                // beyond, so the clamp is what keeps the output within -1..1.
                stereo[2 * (done + i)] = SoftClip(std::clamp(gain_ * l, -3.f, 3.f));
                stereo[2 * (done + i) + 1] = SoftClip(std::clamp(gain_ * r, -3.f, 3.f));
            }
            done += n;
        }
    }

protected:
    // Once a chunk: slow signals move on by `span` seconds.
    virtual void Control(float span) = 0;
    // Grains per second, now.
    virtual float Rate() const = 0;
    // One grain, `delay` seconds into the coming chunk.
    virtual void Event(float delay) = 0;
    // Adds the bed's next sample to each channel.
    virtual void Bed(float& l, float& r) = 0;

    // One generator feeds grain times, grain shapes and bed noise alike. Adding, removing or
    // reordering a single draw changes every random choice after it.
    Rng rng_;
    Ahead ahead_;
    float next_ = 0;  // seconds until the next grain

private:
    // Applied ahead of the limiter, so a higher gain also means more saturation.
    float gain_;
};

// ------------------------------------------------------------- ambiences

constexpr float kAmbienceGrain = 1.f;  // the longest: a bird's two-note call

// Two wandering signals at different paces: swell_ picks a new target about every 1.4 s and moves
// the bed's level, heavy_ about every 50 s and moves the number of drops.
class RainStream : public Layered {
public:
    explicit RainStream(uint64_t seed)
        : Layered(seed, 3.5f, kAmbienceGrain), swell_(seed + 1, 0.7f), heavy_(seed + 2, 0.02f) {
        for (Svf& f : hiss_) f.Set(5000.f, 0.6f);
        for (Svf& f : bed_) f.Set(900.f, 0.5f);
    }

protected:
    void Control(float span) override {
        s_ = 0.8f + 0.2f * swell_.Advance(span);
        // Ranges over 0.6..1.4, which makes Rate go from about 82 to 190 drops a second.
        h_ = 0.6f + 0.8f * heavy_.Advance(span);
    }
    float Rate() const override { return 136.f * h_; }
    void Event(float delay) override {
        const float pan = rng_.Range(-0.9f, 0.9f);
        if (rng_.Chance(0.05f)) {  // a plink on a leaf or a puddle
            const float f = rng_.Range(1400, 2800), a = rng_.Range(0.03f, 0.08f);
            ahead_.Place(delay, 0.06f, pan,
                         [&](Buf& b) { Blip(b, 0, 0.06f, f, f * 0.6f, a, 0.001f, 0.012f); });
            return;
        }
        // The cube below makes most drops faint: a draw of 0.5 gives a level of 0.08, and just the
        // top of the range comes near 0.30.
        const float a = rng_.Uniform();
        const float f = rng_.Range(2000, 7000), decay = rng_.Range(0.0006f, 0.002f);
        // Tick paints six decay times plus 8 samples. The added millisecond is 22 samples, so the
        // tail fits; other streams size their ticks the same way.
        ahead_.Place(delay, decay * 6 + 0.001f, pan,
                     [&](Buf& b) { Tick(b, rng_, 0, f, 5.f, 0.05f + 0.25f * a * a * a, decay); });
    }
    void Bed(float& l, float& r) override {
        // Each channel has its own noise and its own filter state, which makes the rain wide; s_
        // is shared, so both sides swell together.
        l += s_ * (0.09f * hiss_[0].Band(Noise(rng_)) + 0.16f * bed_[0].Low(Noise(rng_)));
        r += s_ * (0.09f * hiss_[1].Band(Noise(rng_)) + 0.16f * bed_[1].Low(Noise(rng_)));
    }

private:
    Wander swell_, heavy_;
    Svf hiss_[2], bed_[2];
    float s_ = 1, h_ = 1;
};

// A low roar under a faint hiss, with crackles on top. blaze_ sets how many crackles there are, 11
// to 21 a second, while breath_ and flicker_ move the levels of roar and hiss sample by sample.
class FireStream : public Layered {
public:
    explicit FireStream(uint64_t seed)
        : Layered(seed, 1.3f, kAmbienceGrain),
          flicker_(seed + 1, 5.f),
          breath_(seed + 2, 1.2f),
          blaze_(seed + 3, 0.03f) {
        for (Svf& f : roar_) f.Set(420.f, 0.8f);
        for (Svf& f : hiss_) f.Set(2500.f, 0.7f);
        for (OnePole& b : brown_) b.Set(60.f);
    }

protected:
    void Control(float span) override { blaze_now_ = 0.7f + 0.6f * blaze_.Advance(span); }
    float Rate() const override { return 16.f * blaze_now_; }
    void Event(float delay) override {
        const float pan = rng_.Range(-0.7f, 0.7f);
        const float a = rng_.Uniform();
        const float f = rng_.Range(1500, 5000), decay = rng_.Range(0.0008f, 0.003f);
        ahead_.Place(delay, decay * 6 + 0.001f, pan,
                     [&](Buf& b) { Tick(b, rng_, 0, f, 3.f, 0.25f + 0.5f * a * a, decay); });
        // About one crackle in eight goes on to a pop, which shares its start and pan so that the
        // two are heard as one event.
        if (!rng_.Chance(0.12f)) return;
        // A snapping pop and its sparks.
        ahead_.Place(delay, 0.05f, pan,
                     [&](Buf& b) { Tick(b, rng_, 0, rng_.Range(300, 700), 2.f, 0.5f, 0.006f); });
        // Four sparks follow 5 to 50 ms later. They may land beyond the current chunk, which the
        // buffer ahead allows for.
        for (int k = 0; k < 4; ++k) {
            const float dt = rng_.Range(0.005f, 0.05f), fk = rng_.Range(2500, 6000);
            ahead_.Place(delay + dt, 0.01f, pan + rng_.Range(-0.2f, 0.2f),
                         [&](Buf& b) { Tick(b, rng_, 0, fk, 4.f, 0.2f, 0.001f); });
        }
    }
    void Bed(float& l, float& r) override {
        const float fl = 0.6f + 0.4f * flicker_.Next();
        const float br = 0.7f + 0.3f * breath_.Next();
        float* out[2] = {&l, &r};
        for (int c = 0; c < 2; ++c) {
            // The same noise sample feeds the roar twice: through the 60 Hz low-pass, raised by 4,
            // for weight, and raw at 0.15 for some grit. The hiss draws its own.
            const float n = Noise(rng_);
            *out[c] += 1.6f * br * roar_[c].Low(brown_[c].Low(n) * 4.f + n * 0.15f);
            *out[c] += 0.02f * fl * hiss_[c].High(Noise(rng_));
        }
    }

private:
    Wander flicker_, breath_, blaze_;
    float blaze_now_ = 1;
    Svf roar_[2], hiss_[2];
    OnePole brown_[2];
};

// One envelope, e_, drives everything but the steady rumble: loudness, filter colour and how much
// foam crackles. Each wave comes in over the fading remains of the one before.
class WavesStream : public Layered {
public:
    explicit WavesStream(uint64_t seed) : Layered(seed, 3.5f, kAmbienceGrain) {
        for (OnePole& p : rumble_) p.Set(180.f);
        NewWave();
        // NewWave must run first, as it chooses period_ and sets age_ to 0. Starting up to halfway
        // into the wave lets streams open at different points.
        age_ = rng_.Range(0.f, period_ * 0.5f);
    }

protected:
    void Control(float span) override {
        age_ += span;
        if (age_ >= period_) {
            // Has to be read before NewWave, which replaces the age, size and rise that Envelope
            // works from.
            last_ = Envelope();
            lastAge_ = 0;
            NewWave();
        }
        lastAge_ += span;
        // The wave before washes out under the new one.
        const float tail = last_ * static_cast<float>(dm::Exp(-lastAge_ / 0.9f));
        // A new wave starts from nothing, so taking the larger value lets the old one fade until
        // the new one overtakes it, with no sudden drop between them.
        e_ = std::max(Envelope(), tail);
        for (int c = 0; c < 2; ++c) {
            // A wave at pan_ 0.45 gives side_ 0.82 on the left and 1.18 on the right, a gentle
            // lean and not a full pan.
            const float side = c == 0 ? 1.f - pan_ : 1.f + pan_;
            body_[c].Set(300.f + 1800.f * e_, 0.7f);
            fizz_[c].Set(3000.f + 2000.f * e_, 0.8f);
            side_[c] = 0.6f + 0.4f * side;
        }
    }
    // Foam crackles 15 to 60 times a second while the wave is up. Below that a slow tick keeps the
    // scheduler going, and Event discards what it brings.
    float Rate() const override { return e_ > 0.25f ? 60.f * e_ : 0.5f; }
    void Event(float delay) override {
        if (e_ < 0.25f) return;
        const float f = rng_.Range(3000, 7000), a = 0.08f * e_;
        // The sum can pass 1 (0.45 + 0.6); Place clamps it.
        ahead_.Place(delay, 0.013f, pan_ + rng_.Range(-0.6f, 0.6f),
                     [&](Buf& b) { Tick(b, rng_, 0, f, 4.f, a, 0.002f); });
    }
    void Bed(float& l, float& r) override {
        float* out[2] = {&l, &r};
        for (int c = 0; c < 2; ++c) {
            float x = 0.55f * e_ * body_[c].Low(Noise(rng_));
            // Squaring e_ saves the fizz for the crest: at e_ 0.5 it has a quarter of its full
            // level, the body half.
            x += 0.12f * e_ * e_ * fizz_[c].High(Noise(rng_));
            x += 0.25f * rumble_[c].Low(Noise(rng_));
            *out[c] += side_[c] * x;
        }
    }

private:
    // Each wave its own size, length and place along the shore.
    void NewWave() {
        age_ = 0;
        period_ = rng_.Range(4.5f, 9.f);
        size_ = rng_.Range(0.55f, 1.f);
        // The rise takes at most 45% of the period. Even the shortest wave, 4.5 s, then has 2.5 s
        // to wash out and is down to about 6% when the next begins.
        rise_ = period_ * rng_.Range(0.3f, 0.45f);
        pan_ = rng_.Range(-0.45f, 0.45f);
    }
    float Envelope() const {
        const float swell = Smooth(0.f, rise_, age_);
        // Stays 1 until the crest at rise_, then falls by a factor of e every 0.9 s, the same pace
        // as the tail in Control.
        const float wash = static_cast<float>(dm::Exp(-std::max(0.f, age_ - rise_) / 0.9f));
        return size_ * swell * wash;
    }
    float age_ = 0, period_ = 6, size_ = 1, rise_ = 2, pan_ = 0;
    float last_ = 0, lastAge_ = 10, e_ = 0;
    float side_[2] = {1, 1};
    Svf body_[2], fizz_[2];
    OnePole rumble_[2];
};

class ForestStream : public Layered {
public:
    explicit ForestStream(uint64_t seed)
        : Layered(seed, 6.5f, kAmbienceGrain), gust_(seed + 1, 0.8f), rustle_(seed + 2, 9.f) {}

protected:
    void Control(float span) override {
        g_ = gust_.Advance(span);
        for (int c = 0; c < 2; ++c) {
            leaves_[c].Set(3000.f + 2500.f * g_, 0.9f);
            wind_[c].Set(250.f + 250.f * g_, 0.7f);
        }
    }
    // A bird every 2.2 s on average.
    float Rate() const override { return 0.45f; }
    void Event(float delay) override {
        const float pan = rng_.Range(-0.8f, 0.8f), loud = rng_.Range(0.5f, 1.f);
        // Splits the calls 40% whistles, 40% trills, 12% tweets and 8% far calls.
        const float kind = rng_.Uniform();
        if (kind < 0.4f) {  // clear descending whistles in pairs
            const float f = rng_.Range(2500, 3300);
            ahead_.Place(delay, 0.6f, pan, [&](Buf& b) {
                Blip(b, 0, 0.26f, f, f * 0.72f, 0.22f * loud, 0.01f, 0.2f, 7.f, 0.01f);
                Blip(b, 0.34f, 0.22f, f * 1.05f, f * 0.75f, 0.18f * loud, 0.01f, 0.18f, 7.f, 0.01f);
            });
        } else if (kind < 0.8f) {  // a quick chirpy trill
            const int notes = 4 + rng_.Int(5);
            const float f = rng_.Range(3700, 4700), step = rng_.Range(0.065f, 0.085f);
            // The length follows the notes: five at 0.07 s ask for 0.41 s, and the last one ends
            // at 0.33 s.
            ahead_.Place(delay, notes * step + 0.06f, pan, [&](Buf& b) {
                for (int k = 0; k < notes; ++k) {
                    const float ft = f * (1.f + 0.04f * k);
                    Blip(b, k * step, 0.05f, ft * 0.8f, ft * 1.15f, 0.13f * loud, 0.004f, 0.03f);
                }
            });
        } else if (kind < 0.92f) {  // two quick tweets, up
            const float f = rng_.Range(4200, 5200);
            ahead_.Place(delay, 0.3f, pan, [&](Buf& b) {
                Blip(b, 0, 0.09f, f * 0.85f, f, 0.12f * loud, 0.005f, 0.06f);
                Blip(b, 0.16f, 0.09f, f * 0.9f, f * 1.05f, 0.11f * loud, 0.005f, 0.06f);
            });
        } else {  // a far-away two-note call
            const float f = rng_.Range(700, 800);
            // This is close to the 1 s of kAmbienceGrain, past which Place would cut a call off.
            // Halving the pan keeps the distant bird near the middle.
            ahead_.Place(delay, 0.95f, pan * 0.5f, [&](Buf& b) {
                Blip(b, 0, 0.32f, f, f * 0.97f, 0.1f * loud, 0.02f, 0.3f);
                Blip(b, 0.4f, 0.4f, f * 0.81f, f * 0.79f, 0.1f * loud, 0.02f, 0.35f);
            });
        }
    }
    void Bed(float& l, float& r) override {
        // Taken once for both channels, so a gust moves the whole scene while the noise differs
        // from side to side.
        const float g = gust_.Next(), rs = rustle_.Next();
        float* out[2] = {&l, &r};
        for (int c = 0; c < 2; ++c) {
            *out[c] += 0.05f * (0.3f + g) * (0.4f + rs) * leaves_[c].Band(Noise(rng_));
            *out[c] += 0.09f * (0.5f + g) * wind_[c].Low(Noise(rng_));
        }
    }

private:
    Wander gust_, rustle_;
    float g_ = 0.5f;
    Svf leaves_[2], wind_[2];
};

// ------------------------------------------------------------- squish

enum class Material { Wet, Fluffy, Putty, Beads };

// The player's chosen sound gives the voice its character: pitch and pace.
struct Character {
    // pitch scales the frequencies of bed and grains, pace scales how many grains come per second;
    // neither touches loudness directly.
    float pitch, pace;
};

// Each as loud as the squish loops were, for a brisk rub.
float LevelOf(Material m) {
    switch (m) {
        case Material::Wet:
            return 0.95f;
        case Material::Fluffy:
            return 3.2f;
        case Material::Putty:
            return 1.0f;
        case Material::Beads:
            return 2.1f;
    }
    return 1.f;
}

// One finger on the slime. Speed sets how busy it is, pressure how thick.
class SquishStream : public Layered {
public:
    // LevelOf takes the parameter m because the base is built before m_ is set. The longest grain
    // is a low bubble: at pitch 0.72 it can sink to 252 Hz and last 0.142 s, just inside 0.15.
    SquishStream(uint64_t seed, Material m, Character c)
        : Layered(seed, LevelOf(m), 0.15f), m_(m), c_(c), wander_(seed + 1, 5.f) {}

    // Stores targets and nothing more; Control moves towards them chunk by chunk, so a change is
    // heard from the next chunk on.
    void Drive(float speed, float pressure) override {
        speedTarget_ = std::clamp(speed, 0.f, 1.f);
        pressTarget_ = std::clamp(pressure, 0.f, 1.f);
    }

protected:
    void Control(float span) override {
        // Smoothed, so a jumpy finger does not zip.
        const float k = 1.f - static_cast<float>(dm::Exp(-span / 0.04f));
        // A full chunk of 2.9 ms closes about 7% of the gap. As k comes from span, the 40 ms time
        // constant is the same for shorter chunks.
        speed_ += (speedTarget_ - speed_) * k;
        press_ += (pressTarget_ - press_) * k;
        const float w = wander_.Advance(span);
        const float p = c_.pitch;
        switch (m_) {
            case Material::Wet:
            case Material::Beads:
                band_[0].Set(p * (220.f + 520.f * w), 1.6f);
                band_[1].Set(p * (220.f + 520.f * w), 1.6f);
                // Pressing harder lowers the thud, here from 140 to 90 Hz before pitch.
                low_.Set(p * (140.f - 50.f * press_), 1.2f);
                break;
            case Material::Fluffy:
                // Left and right are tuned apart, which together with separate noise in Bed makes
                // this the widest material.
                band_[0].Set(p * (900.f + 700.f * w), 0.7f);
                band_[1].Set(p * (1100.f + 600.f * w), 0.7f);
                low_.Set(p * 300.f, 0.8f);
                break;
            case Material::Putty:
                band_[0].Set(p * (160.f + 140.f * w), 2.2f);
                band_[1].Set(p * (170.f + 150.f * w), 2.2f);
                low_.Set(p * (90.f - 25.f * press_), 1.4f);
                break;
        }
    }
    float Rate() const override {
        // Never below 0.25, so a resting finger still gives sparse grains: 6.5 a second for Wet at
        // pace 1, against 32.5 at full speed.
        const float busy = 0.25f + speed_;
        switch (m_) {
            case Material::Wet:
                return c_.pace * 26.f * busy;
            case Material::Fluffy:
                return c_.pace * 150.f * busy;
            case Material::Putty:
                return c_.pace * 9.f * busy;
            case Material::Beads:
                return c_.pace * 60.f * busy;
        }
        return 1.f;
    }
    void Event(float delay) override {
        const float p = c_.pitch, e = 0.35f + 0.65f * speed_;
        const float pan = rng_.Range(-0.35f, 0.35f);
        switch (m_) {
            case Material::Wet: {
                if (rng_.Chance(0.45f)) {  // a bubble: its pitch rises as the pocket closes
                    // Spreads bubbles evenly by musical interval, from 350 to 1295 Hz before
                    // pitch; a draw of 0.5 gives 673.
                    const float f = p * 350.f * static_cast<float>(dm::Pow(3.7, rng_.Uniform()));
                    // Lower bubbles ring longer: at 800 Hz the factor is 1, at 200 Hz it is 2.
                    const float d = rng_.Range(0.008f, 0.02f) * std::sqrt(800.f / f);
                    const float glide = rng_.Range(1.3f, 1.8f), a = rng_.Range(0.4f, 1.f) * e;
                    ahead_.Place(delay, d * 4, pan, [&](Buf& b) {
                        Blip(b, 0, d * 4, f, f * glide, 0.8f * a, 0.001f, d);
                    });
                } else {  // a wet little tear
                    const float f = p * 2200.f * rng_.Range(0.6f, 1.5f), a = rng_.Range(0.3f, 1.f);
                    const float glide = rng_.Range(0.8f, 1.1f), decay = rng_.Range(0.0015f, 0.003f);
                    ahead_.Place(delay, 0.012f, pan, [&](Buf& b) {
                        Blip(b, 0, 0.012f, f, f * glide, 0.3f * e * a, 0.0006f, decay);
                    });
                }
                break;
            }
            case Material::Fluffy: {  // soft crackle: tiny, muffled, many
                const float f = p * rng_.Range(1800, 4200), a = rng_.Range(0.03f, 0.11f) * e;
                const float decay = rng_.Range(0.0005f, 0.0012f);
                ahead_.Place(delay, decay * 6 + 0.001f, rng_.Range(-0.6f, 0.6f),
                             [&](Buf& b) { Tick(b, rng_, 0, f, 1.2f, a, decay); });
                break;
            }
            case Material::Putty: {  // a sticky pop: a dull thud, then the tack letting go
                const float f = p * rng_.Range(90, 170), a = rng_.Range(0.5f, 1.f) * e;
                // The tack starts at most 35 ms in and lasts about 15, so it ends well inside the
                // 90 ms asked for below.
                const float gap = rng_.Range(0.012f, 0.035f), ft = p * rng_.Range(700, 1500);
                ahead_.Place(delay, 0.09f, pan, [&](Buf& b) {
                    Blip(b, 0, 0.07f, f, f * 0.75f, 0.7f * a, 0.002f, 0.018f);
                    Tick(b, rng_, gap, ft, 2.5f, 0.35f * a, 0.0025f);
                });
                break;
            }
            case Material::Beads: {  // clicky beads, a few at a time
                // One event yields a small cluster, so there are more clicks per second than Rate
                // says.
                const int n = 1 + rng_.Int(3);
                float t = 0;
                for (int k = 0; k < n; ++k) {
                    const float f = p * rng_.Range(3000, 7000), a = rng_.Range(0.15f, 0.45f) * e;
                    const float decay = rng_.Range(0.0004f, 0.0009f);
                    ahead_.Place(delay + t, decay * 6 + 0.001f, pan + rng_.Range(-0.3f, 0.3f),
                                 [&](Buf& b) { Tick(b, rng_, 0, f, 6.f, a, decay); });
                    // The gaps add up, putting each bead 3 to 12 ms after the one before.
                    t += rng_.Range(0.003f, 0.012f);
                }
                break;
            }
        }
    }
    void Bed(float& l, float& r) override {
        const float e = 0.3f + 0.7f * speed_;
        const float body = 0.15f + 0.3f * press_;
        // The common part sits in the middle and the other two widen it. Weights 0.6 and 0.8 keep
        // the power of a single noise, as 0.36 + 0.64 = 1. All three are drawn whatever the
        // material.
        const float n0 = Noise(rng_), n1 = Noise(rng_), common = Noise(rng_);
        float bl = 0, br = 0;
        switch (m_) {
            case Material::Wet:
            case Material::Beads: {
                const float wet = m_ == Material::Beads ? 0.15f : 0.3f;
                bl = wet * e * e * band_[0].Band(0.6f * n0 + 0.8f * common);
                br = wet * e * e * band_[1].Band(0.6f * n1 + 0.8f * common);
                break;
            }
            case Material::Fluffy:
                bl = 0.05f * e * band_[0].Band(n0);
                br = 0.05f * e * band_[1].Band(n1);
                break;
            case Material::Putty:
                bl = 0.25f * e * band_[0].Band(0.5f * n0 + common);
                br = 0.25f * e * band_[1].Band(0.5f * n1 + common);
                break;
        }
        // Identical in both channels, so the low end stays centred. Pressure raises body from 0.15
        // to 0.45.
        const float low = body * e * low_.Low(common);
        l += bl + low;
        r += br + low;
    }

private:
    Material m_;
    Character c_;
    Wander wander_;
    Svf band_[2], low_;
    float speed_ = 0, press_ = 0, speedTarget_ = 0, pressTarget_ = 0;
};

constexpr std::string_view kSounds = "Sounds/";

struct Named {
    std::string_view name;
    Material material;
};
// MakeStream, StreamNames and MaterialNames all read this table. A new material also needs its
// cases in LevelOf and in the switches of SquishStream.
constexpr Named kMaterials[] = {{"wet", Material::Wet},
                                {"fluffy", Material::Fluffy},
                                {"putty", Material::Putty},
                                {"beads", Material::Beads}};
struct Voiced {
    std::string_view name;
    Character character;
};
// The three squish sounds a player chooses from: bubbly, thick and slow, crisp and fast.
constexpr Voiced kCharacters[] = {
    {"slime", {1.f, 1.f}}, {"slime1", {0.72f, 0.75f}}, {"slime2", {1.3f, 1.3f}}};
// Feeds StreamNames alone; MakeStream compares the ambience names itself, so a new one has to be
// added in both places.
constexpr std::string_view kAmbiences[] = {"rain", "fire", "waves", "forest"};

}  // namespace

// Returns null for a path it does not know. "Sounds/slime1-putty", for example, gives Putty with
// pitch 0.72 and pace 0.75.
std::unique_ptr<Stream> MakeStream(std::string_view path, uint64_t seed) {
    if (path.substr(0, kSounds.size()) != kSounds) return nullptr;
    std::string_view name = path.substr(kSounds.size());
    if (name == "rain") return std::make_unique<RainStream>(seed);
    if (name == "fire") return std::make_unique<FireStream>(seed);
    if (name == "waves") return std::make_unique<WavesStream>(seed);
    if (name == "forest") return std::make_unique<ForestStream>(seed);
    // The first dash splits character from material, so a character's name must not contain one.
    // Both halves are compared whole, and "slime" does not match "slime1".
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos) return nullptr;
    for (const Voiced& v : kCharacters)
        if (name.substr(0, dash) == v.name)
            for (const Named& m : kMaterials)
                if (name.substr(dash + 1) == m.name)
                    return std::make_unique<SquishStream>(seed, m.material, v.character);
    return nullptr;
}

// Rebuilds the whole list on each call and wants an exact match, prefix included.
bool IsStreamed(std::string_view path) {
    for (const std::string& n : StreamNames())
        if (n == path) return true;
    return false;
}

// Lists the ambiences first, then every character with every material: 4 + 3 * 4 = 16 full paths,
// each of which MakeStream accepts.
std::vector<std::string> StreamNames() {
    std::vector<std::string> names;
    for (std::string_view a : kAmbiences) names.push_back(std::string(kSounds) + std::string(a));
    for (const Voiced& v : kCharacters)
        for (const Named& m : kMaterials)
            names.push_back(std::string(kSounds) + std::string(v.name) + "-" + std::string(m.name));
    return names;
}

// Bare names without prefix or character, in table order.
std::vector<std::string> MaterialNames() {
    std::vector<std::string> names;
    for (const Named& m : kMaterials) names.emplace_back(m.name);
    return names;
}

}  // namespace assetgen
