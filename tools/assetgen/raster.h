// Drawing toolkit shared by the picture generators: colours, a float canvas,
// signed-distance shapes with antialiased fills and simple lighting, a PRNG
// and tileable noise.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "assetgen.h"
#include "detmath.h"

// Hot helpers the compiler is asked to inline (the numbers do not change).
#if defined(__GNUC__) || defined(__clang__)
#define SLIME_ASSETGEN_INLINE inline __attribute__((always_inline))
#else
#define SLIME_ASSETGEN_INLINE inline
#endif

namespace assetgen {

// ---------------------------------------------------------------- numbers

inline float Clamp01(float v) {
    return v < 0.f ? 0.f : (v > 1.f ? 1.f : v);
}
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.f - 2.f * t);
}
// floor without a libm call (baseline x86-64 has no rounding instruction).
inline float Floor(float x) {
    float t = static_cast<float>(static_cast<int>(x));
    return t > x ? t - 1.f : t;
}
inline float Fract(float x) {
    return x - Floor(x);
}
inline int WrapI(int v, int n) {
    if (v >= 0 && v < n) return v;
    if (v < 0 && v >= -n) return v + n;
    int m = v % n;
    return m < 0 ? m + n : m;
}
inline float Len(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// ---------------------------------------------------------------- colour

struct Col {
    float r = 0, g = 0, b = 0, a = 1;
};

inline Col Hex(uint32_t rgb, float a = 1.f) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
}
inline Col Mix(Col x, Col y, float t) {
    return {Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}
inline Col Scale(Col c, float k) {
    return {c.r * k, c.g * k, c.b * k, c.a};
}
inline Col WithA(Col c, float a) {
    return {c.r, c.g, c.b, a};
}
inline Col Add(Col c, float k) {
    return {c.r + k, c.g + k, c.b + k, c.a};
}
inline Col Screen(Col c, Col l, float k) {
    return {c.r + (1 - c.r) * l.r * k, c.g + (1 - c.g) * l.g * k, c.b + (1 - c.b) * l.b * k, c.a};
}
inline float Luma(Col c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}
// Hue in turns (0..1), saturation and value 0..1.
Col Hsv(float h, float s, float v, float a = 1.f);
// Cyclic palette through the given stops (t wraps at 1).
Col Ramp(const Col* stops, int n, float t);

// ---------------------------------------------------------------- random

// PCG32: small, fast and the same everywhere.
class Rng {
public:
    explicit Rng(uint64_t seed) {
        state_ = 0;
        Next();
        state_ += seed * 0x9E3779B97F4A7C15ull + 0x853C49E6748FEA9Bull;
        Next();
    }
    uint32_t Next() {
        uint64_t old = state_;
        state_ = old * 6364136223846793005ull + 1442695040888963407ull;
        uint32_t xs = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
        uint32_t rot = static_cast<uint32_t>(old >> 59u);
        return (xs >> rot) | (xs << ((32u - rot) & 31u));
    }
    float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); }  // [0, 1)
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    int Int(int n) { return static_cast<int>((static_cast<uint64_t>(Next()) * n) >> 32); }
    bool Chance(float p) { return Uniform() < p; }

private:
    uint64_t state_;
};

inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}
inline uint32_t Hash(int x, int y, uint32_t seed) {
    return Hash(static_cast<uint32_t>(x) * 0x8da6b343u ^ Hash(static_cast<uint32_t>(y) ^ seed));
}
inline float HashF(int x, int y, uint32_t seed) {
    return (Hash(x, y, seed) >> 8) * (1.0f / 16777216.0f);
}

// ---------------------------------------------------------------- noise

// Gradient noise on a lattice that repeats every px by py cells, about -1..1.
float Noise(float x, float y, int px, int py, uint32_t seed);
// Sum of octaves; octave k has a lattice twice as fine as octave k-1.
float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain = 0.5f);

// Tileable cellular noise: distances (in cells) to the nearest and second
// nearest feature points, and the id of the nearest cell.
struct Cell {
    float f1 = 9, f2 = 9;
    uint32_t id = 0;
    float dx = 0, dy = 0;  // offset from the nearest feature point, in cells
};
Cell Cells(float x, float y, int px, int py, uint32_t seed, float jitter = 0.9f);

// The same cellular noise with the feature points worked out once up front,
// for pictures that look it up at every pixel.
class CellGrid {
public:
    CellGrid(int px, int py, uint32_t seed, float jitter = 0.9f);
    Cell At(float x, float y) const;

private:
    int px_, py_;
    std::vector<float> ox_, oy_;
    std::vector<uint32_t> id_;
};

// ---------------------------------------------------------------- canvas

class Canvas {
public:
    Canvas(int w, int h, Col fill = {0, 0, 0, 0});
    int W() const { return w_; }
    int H() const { return h_; }
    // Straight-alpha colour c composited over the pixel with coverage cov.
    void Blend(int x, int y, Col c, float cov = 1.f) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        BlendInside(x, y, c, cov);
    }
    // The same for a pixel known to be on the canvas (hot loops).
    SLIME_ASSETGEN_INLINE void BlendInside(int x, int y, Col c, float cov) {
        float a = Clamp01(c.a * cov);
        if (a <= 0.f) return;
        float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        float k = 1.f - a;
        p[0] = c.r * a + p[0] * k;
        p[1] = c.g * a + p[1] * k;
        p[2] = c.b * a + p[2] * k;
        p[3] = a + p[3] * k;
    }
    // Adds light (premultiplied) without changing coverage much: glints.
    void AddLight(int x, int y, Col c, float k) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
        float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        p[0] += c.r * k;
        p[1] += c.g * k;
        p[2] += c.b * k;
        p[3] = std::min(1.f, p[3] + k * 0.5f);
        p[0] = std::min(p[0], p[3]);
        p[1] = std::min(p[1], p[3]);
        p[2] = std::min(p[2], p[3]);
    }
    void Set(int x, int y, Col c) {
        float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
        p[0] = c.r * c.a;
        p[1] = c.g * c.a;
        p[2] = c.b * c.a;
        p[3] = c.a;
    }
    Col Get(int x, int y) const;
    // Bilinear sample with wrap-around, straight alpha; u, v in pixels.
    Col SampleWrap(float u, float v) const;
    // Multiplies every pixel's alpha by the mask (same size, 0..1).
    void Erase(const std::vector<float>& keep);
    // Converts to 8 bits; fully transparent pixels take the colour of nearby
    // opaque ones so filtering does not darken the edges.
    Image ToImage() const;
    const std::vector<float>& Raw() const { return px_; }

private:
    int w_, h_;
    std::vector<float> px_;  // premultiplied RGBA
};

// ---------------------------------------------------------------- shapes
// Signed distances in pixels, negative inside.

inline float SdCircle(float x, float y, float cx, float cy, float r) {
    return Len(x - cx, y - cy) - r;
}
inline float SdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
    return Len(ox, oy) + std::min(std::max(qx, qy), 0.f) - r;
}
inline float SdSegment(float x, float y, float ax, float ay, float bx, float by, float r) {
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    float l2 = bax * bax + bay * bay;
    float h = l2 > 0 ? Clamp01((pax * bax + pay * bay) / l2) : 0.f;
    return Len(pax - bax * h, pay - bay * h) - r;
}
// Approximate ellipse distance, good enough for antialiasing.
inline float SdEllipse(float x, float y, float cx, float cy, float rx, float ry) {
    float px = (x - cx), py = (y - cy);
    float k0 = Len(px / rx, py / ry);
    float k1 = Len(px / (rx * rx), py / (ry * ry));
    if (k1 < 1e-6f) return -std::min(rx, ry);
    return k0 * (k0 - 1.f) / k1;
}
// Heart with its tip at (cx, cy + size*0.5) and lobes above, image coordinates.
float SdHeart(float x, float y, float cx, float cy, float size);
// Exact distance to a closed polygon.
float SdPolygon(float x, float y, const float* xy, int n);
inline float SmoothMin(float a, float b, float k) {
    float h = Clamp01(0.5f + 0.5f * (b - a) / k);
    return Lerp(b, a, h) - k * h * (1.f - h);
}

// Star outline points (n tips) into xy (2*2n floats).
void StarPoints(std::vector<float>& xy, float cx, float cy, int n, float rOut, float rIn,
                float rot);

// ---------------------------------------------------------------- fills

struct Surf {
    float x, y;    // pixel centre
    float d;       // signed distance
    float gx, gy;  // outward unit gradient of d
};

struct Box {
    float x0, y0, x1, y1;
};

// Fills the shape given by the signed-distance functor; shade(Surf) -> Col.
// soft widens the antialiasing ramp (in pixels) for blurry shapes.
template <class SD, class SH>
void Fill(Canvas& c, Box b, SD sd, SH shade, float soft = 1.f) {
    int x0 = std::max(0, static_cast<int>(Floor(b.x0)));
    int y0 = std::max(0, static_cast<int>(Floor(b.y0)));
    int x1 = std::min(c.W() - 1, static_cast<int>(std::ceil(b.x1)));
    int y1 = std::min(c.H() - 1, static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sd(px, py);
            float cov = Clamp01(0.5f - d / soft);
            if (cov <= 0.f) continue;
            Surf s{px, py, d, 0, 0};
            c.Blend(x, y, shade(s), cov);
        }
    }
}

// The surface at (px, py) of a shape whose signed distance there is d: its
// outward normal from the distance's slope, one step on each axis.
template <class SD>
Surf SurfaceAt(const SD& sd, float px, float py, float d) {
    float gx = sd(px + 0.5f, py) - d;
    float gy = sd(px, py + 0.5f) - d;
    float gl = Len(gx, gy);
    if (gl > 1e-6f) {
        gx /= gl;
        gy /= gl;
    }
    return Surf{px, py, d, gx, gy};
}

// Like Fill but also works out the outward gradient for lighting.
template <class SD, class SH>
void FillLit(Canvas& c, Box b, SD sd, SH shade, float soft = 1.f) {
    int x0 = std::max(0, static_cast<int>(Floor(b.x0)));
    int y0 = std::max(0, static_cast<int>(Floor(b.y0)));
    int x1 = std::min(c.W() - 1, static_cast<int>(std::ceil(b.x1)));
    int y1 = std::min(c.H() - 1, static_cast<int>(std::ceil(b.y1)));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            float d = sd(px, py);
            float cov = Clamp01(0.5f - d / soft);
            if (cov <= 0.f) continue;
            c.Blend(x, y, shade(SurfaceAt(sd, px, py, d)), cov);
        }
    }
}

inline Col WhiteFill(const Surf&) {
    return {1, 1, 1, 1};
}

// Rounded "candy" lighting: the shape is a pillow whose edge rises over
// bevel pixels; light from the upper left.
struct Look {
    float bevel = 12.f;
    float ambient = 0.72f;
    float diffuse = 0.38f;
    float spec = 0.55f;
    int shininess = 36;
};
Col Lit(Col base, const Surf& s, const Look& look);

// Soft radial glow with a bright core.
void Glow(Canvas& c, float cx, float cy, float r, Col col, float strength = 1.f);
// Four-pointed twinkle used for glitter and sparkles.
void Twinkle(Canvas& c, float cx, float cy, float r, Col col, float strength = 1.f);

// Calls draw(ox, oy) once for each copy of an object at (cx, cy) with extent
// r that is needed so it wraps around the edges of a tileable w by h canvas.
template <class F>
void Wrapped(int w, int h, float cx, float cy, float r, F draw) {
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            float x = cx + i * w, y = cy + j * h;
            if (x + r < 0 || x - r > w || y + r < 0 || y - r > h) continue;
            draw(x, y);
        }
    }
}

}  // namespace assetgen
