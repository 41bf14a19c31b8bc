// The painting screen's pictures: bright scenes with a subject, so rubbing
// the grey away reveals something. Drawn at any size with the same layout
// (every length is a share of the width), full size for the slime and the
// saved picture, small for the picker's thumbnails.
#include <algorithm>
#include <cmath>
#include <vector>

#include "detmath.h"
#include "internal.h"
#include "paint.h"

namespace assetgen {
namespace {

// Calls f at pixel centres, so column 7 arrives as 7.5. Callers can turn the coordinate back into
// an array index just by truncating it.
template <class F>
void EachPixel(Canvas& c, F f) {
    for (int y = 0; y < c.H(); ++y)
        for (int x = 0; x < c.W(); ++x) c.Set(x, y, f(x + 0.5f, y + 0.5f));
}

// y = base + amp * sin(freq * x / W + phase) at each column's centre: an
// edge that depends on x alone, worked out once a column.
std::vector<float> Wave(int w, float base, float amp, float freq, float phase) {
    // One entry more than there are columns, so a lookup at px == w, the right edge of the boxes
    // drawn with it, still lands inside the array.
    std::vector<float> edge(size_t(w) + 1);
    // freq is in radians across the whole width, not per pixel, so the curve keeps its shape at
    // any size: 5 gives about 0.8 of a full wave from left to right.
    for (int x = 0; x <= w; ++x)
        edge[size_t(x)] = base + amp * dm::Sinf(freq * (float(x) + 0.5f) / float(w) + phase);
    return edge;
}

// A flat shape in one colour.
template <class SD>
void Solid(Canvas& c, Box b, SD sd, Col col, float soft = 1.f) {
    Fill(
        c, b, sd, [&](const Surf&) { return col; }, soft);
}

// A round shape lit from the upper left: darker towards its lower right
// edge, a soft highlight near its top.
void Ball(Canvas& c, float x, float y, float r, Col col) {
    Fill(
        c, Around(x, y, r + 2), [&](float px, float py) { return SdCircle(px, py, x, y, r); },
        [&](const Surf& s) {
            // Offsets in units of the radius, so the shading below looks the same on a tiny eye
            // and on the sun.
            float dx = (s.x - x) / r, dy = (s.y - y) / r;
            // On the rim at the lower right dx and dy are both about 0.71, giving 0.5 + 0.35 *
            // 1.41, or nearly 1; the upper left rim gives nearly 0. The centre gives 0.5, which
            // squaring lowers to 0.25, so the darkening gathers near the far edge.
            float shade = Clamp01(0.5f + 0.5f * (dx + dy) * 0.7f);
            Col k = Mix(col, Darker(col, 0.78f), shade * shade);
            // The highlight is centred 0.38 radii left of and 0.42 above the middle and is gone
            // 0.42 radii away from there.
            float hi = Smooth(0.42f, 0.f, Len(dx + 0.38f, dy + 0.42f));
            return Mix(k, Hex(0xFFFFFF), 0.55f * hi);
        });
}

void Cloud(Canvas& c, float x, float y, float w) {
    // Three puffs and a flat pill are merged with a smooth minimum, so the joins are rounded
    // instead of creased. The pill ties the puffs together along the bottom. All lengths are
    // shares of w, and the parts span roughly 0.4 w either side of x.
    auto sd = [=](float px, float py) {
        float d = SdCircle(px, py, x, y, w * 0.22f);
        d = SmoothMin(d, SdCircle(px, py, x - w * 0.24f, y + w * 0.07f, w * 0.16f), w * 0.05f);
        d = SmoothMin(d, SdCircle(px, py, x + w * 0.25f, y + w * 0.06f, w * 0.17f), w * 0.05f);
        return SmoothMin(d, SdRoundBox(px, py, x, y + w * 0.13f, w * 0.4f, w * 0.09f, w * 0.09f),
                         w * 0.05f);
    };
    Box b{x - w * 0.55f, y - w * 0.3f, x + w * 0.55f, y + w * 0.3f};
    Fill(c, b, sd, [&](const Surf& s) {
        return Mix(Hex(0xFFFFFF), Hex(0xDCE7F7), Smooth(y - w * 0.05f, y + w * 0.22f, s.y));
    });
}

// The petals sit at distance r with radius 0.62 r, so the flower reaches 1.62 r from its middle.
// The petals leave a gap of 0.38 r round the middle, which the centre ball of 0.55 r covers; it
// has to be drawn last.
void Flower(Canvas& c, float x, float y, float r, Col petal) {
    for (int k = 0; k < 5; ++k) {
        float a = float(dm::kTau) * float(k) / 5.f;
        Ball(c, x + r * dm::Cosf(a), y + r * dm::Sinf(a), r * 0.62f, petal);
    }
    Ball(c, x, y, r * 0.55f, Hex(0xFFC93C));
}

// Rainbow over green hills, a smiling sun, clouds and flowers.
void Meadow(Canvas& c) {
    const float W = float(c.W()), H = float(c.H());
    EachPixel(c, [&](float, float y) {
        return Mix(Hex(0x6EC6FF), Hex(0xFFE6F2), Smooth(0.f, 0.62f * H, y));
    });
    // The rainbow: six bands round a centre below the hills.
    const Col bands[] = {Hex(0xFF5A5F), Hex(0xFF9F1C), Hex(0xFFE14D),
                         Hex(0x5DD39E), Hex(0x4EA8F5), Hex(0x9B72F2)};
    // The bands are laid inwards from the outer radius: at a width of 1080 each is about 56
    // pixels, and the ring runs from 508 down to 171. The box passed to Fill stops at cy, so only
    // the upper half of the ring appears.
    const float cx = 0.5f * W, cy = 0.66f * H, band = 0.052f * W;
    // One pass: the band from the distance to the centre, each band's edge
    // blended over a pixel.
    const float outer = 0.47f * W, inner = outer - 6.f * band;
    Fill(
        c, {cx - outer - 1, cy - outer - 1, cx + outer + 1, cy},
        [&](float px, float py) {
            // Distance to a ring: how far the point is from the middle radius, less half the
            // ring's thickness. The last 0.5 widens the ring by half a pixel on both sides.
            return std::fabs(Len(px - cx, py - cy) - 0.5f * (outer + inner)) -
                   0.5f * (outer - inner) - 0.5f;
        },
        [&](const Surf& s) {
            const float t = (outer - Len(s.x - cx, s.y - cy)) / band;  // 0 at the outer edge
            // The widened ring has pixels where t is slightly below 0 or above 6; without the
            // clamp they would index outside bands.
            const int i = std::clamp(int(Floor(t)), 0, 5);
            const float f = t - float(i);
            // The last half pixel of a band leans towards the next colour, from 0 up to one half
            // at the edge. With 56 pixel bands that starts at f = 0.991. The innermost band has no
            // neighbour, hence i < 5.
            if (f > 1.f - 0.5f / band && i < 5)
                return Mix(bands[i], bands[i + 1], (f - (1.f - 0.5f / band)) * band);
            return bands[i];
        });
    // The sun with its rays and a face.
    const float sx = 0.79f * W, sy = 0.13f * H, sr = 0.1f * W;
    // The sun is built back to front: a translucent disc with a very soft edge as the glow, then
    // the rays, the ball and the face.
    Solid(
        c, Around(sx, sy, sr * 2.f),
        [&](float px, float py) { return SdCircle(px, py, sx, sy, sr * 1.55f); },
        Hex(0xFFF3A6, 0.55f), sr * 0.6f);
    for (int k = 0; k < 12; ++k) {
        float a = float(dm::kTau) * float(k) / 12.f, ca = dm::Cosf(a), sa = dm::Sinf(a);
        // Midpoint of the ray, which runs from 1.25 to 1.6 radii. Centring the box here keeps it
        // small: half the length plus the cap is 0.245 radii, inside the 0.3 allowed.
        const float mx = sx + ca * sr * 1.425f, my = sy + sa * sr * 1.425f;
        Solid(
            c, Around(mx, my, sr * 0.3f),
            [&](float px, float py) {
                return SdSegment(px, py, sx + ca * sr * 1.25f, sy + sa * sr * 1.25f,
                                 sx + ca * sr * 1.6f, sy + sa * sr * 1.6f, sr * 0.07f);
            },
            Hex(0xFFC93C));
    }
    Ball(c, sx, sy, sr, Hex(0xFFD23F));
    for (float side : {-1.f, 1.f})
        Solid(
            c, Around(sx + side * sr * 0.35f, sy - sr * 0.12f, sr * 0.2f),
            [&](float px, float py) {
                return SdEllipse(px, py, sx + side * sr * 0.35f, sy - sr * 0.12f, sr * 0.08f,
                                 sr * 0.13f);
            },
            Hex(0x5B3A29));
    Solid(
        c, Around(sx, sy + sr * 0.2f, sr * 0.5f),
        [&](float px, float py) {
            // The smile is a thin ring cut by a horizontal line. The second term is positive above
            // the line, so taking the maximum keeps only the lower arc.
            float d = std::fabs(Len(px - sx, py - (sy + sr * 0.02f)) - sr * 0.42f) - sr * 0.05f;
            return std::max(d, (sy + sr * 0.22f) - py);
        },
        Hex(0x5B3A29));
    Cloud(c, 0.24f * W, 0.16f * H, 0.42f * W);
    Cloud(c, 0.62f * W, 0.31f * H, 0.34f * W);
    Cloud(c, 0.16f * W, 0.45f * H, 0.3f * W);
    // Two hills, the near one brighter, and flowers on it.
    auto hill = [&](float base, float amp, float freq, float phase, Col top, Col low) {
        // The edge height is looked up by column. Since y grows downwards, edge - py is negative
        // below the curve, which fills the hill down to the bottom. It is a vertical distance
        // rather than a true one, close enough here because the slopes stay gentle (about 0.3 at
        // full size).
        const std::vector<float> edge = Wave(c.W(), base, amp, freq, phase);
        Fill(
            c, {0, base - amp - 2, W, H}, [&](float px, float py) { return edge[size_t(px)] - py; },
            [&](const Surf& s) { return Mix(top, low, Smooth(base - amp, H, s.y)); });
    };
    hill(0.64f * H, 0.035f * H, 5.f, 0.6f, Hex(0x9BE08F), Hex(0x6CC46B));
    hill(0.76f * H, 0.045f * H, 3.6f, 2.4f, Hex(0x6FD36B), Hex(0x2F9E4A));
    // The fixed seed gives the same flowers on every call, and since positions are shares of W and
    // H, the thumbnail matches the full picture.
    Rng r(717);
    const Col petals[] = {Hex(0xFF7BAC), Hex(0xFFFFFF), Hex(0xB98CFF), Hex(0xFF9F6B)};
    struct Bloom {
        float x, y, r;
        int petal;
    };
    std::vector<Bloom> blooms;
    for (int i = 0; i < 34; ++i) {
        // The draws are separate statements so that their order is fixed; reordering them, or
        // adding one, changes the whole flower bed.
        float u = r.Uniform();
        float v = r.Uniform();
        int p = r.Int(4);
        // v sets both height and size, for depth: v = 0 gives a flower at 0.8 H with r = 0.016 W,
        // v = 1 one at 0.98 H with r = 0.03 W.
        blooms.push_back(
            {(0.04f + 0.92f * u) * W, (0.8f + 0.18f * v) * H, (0.016f + 0.014f * v) * W, p});
    }
    // Far ones first: the near ones overlap them.
    std::stable_sort(blooms.begin(), blooms.end(),
                     [](const Bloom& a, const Bloom& b) { return a.y < b.y; });
    for (const Bloom& b : blooms) Flower(c, b.x, b.y, b.r, petals[b.petal]);
}

// A little fish facing left (dir -1) or right (1).
void Fish(Canvas& c, float x, float y, float len, float dir, Col body, Col fin) {
    // Multiplying the x offsets by dir mirrors the fish. The tail's tip lies at 0.42 len, inside
    // the body's half length of 0.48 len, so the body drawn afterwards hides the joint. With the
    // tail the fish is about 1.2 len long.
    const float tail[] = {x - dir * len * 0.42f, y,
                          x - dir * len * 0.72f, y - len * 0.24f,
                          x - dir * len * 0.72f, y + len * 0.24f};
    Solid(
        c, Around(x - dir * len * 0.6f, y, len * 0.3f),
        [&](float px, float py) { return SdPolygon(px, py, tail, 3) - len * 0.03f; }, fin);
    Fill(
        c, Around(x, y, len * 0.5f),
        [&](float px, float py) { return SdEllipse(px, py, x, y, len * 0.48f, len * 0.3f); },
        [&](const Surf& s) {
            // Stripes repeat every 0.3 len and are 0.24 of that wide. The 0.2 shifts the pattern
            // so that one is centred 0.09 len ahead of the middle; dir keeps it on the same side
            // of the fish when it turns.
            float stripe = std::fabs(Fract((s.x - x) * dir / (len * 0.3f) + 0.2f) - 0.5f);
            Col k = stripe < 0.12f ? Hex(0xFFFFFF) : body;
            return Mix(k, Darker(body, 0.8f), Smooth(y - len * 0.1f, y + len * 0.3f, s.y) * 0.6f);
        });
    const float ex = x + dir * len * 0.24f, ey = y - len * 0.06f;
    Ball(c, ex, ey, len * 0.085f, Hex(0xFFFFFF));
    Ball(c, ex + dir * len * 0.02f, ey, len * 0.045f, Hex(0x1D1D3B));
}

// Fish among seaweed and bubbles over a sandy floor with starfish.
void Sea(Canvas& c) {
    const float W = float(c.W()), H = float(c.H());
    // Slanted rays of light, sin(a + b) from a column's and a row's share.
    std::vector<float> sx(size_t(c.W())), cx(size_t(c.W())), sy(size_t(c.H())), cy(size_t(c.H()));
    // Uses sin(a + b) = sin a cos b + cos a sin b, with a depending on the column and b on the
    // row. At 1080 by 1920 that takes 6000 sine and cosine calls instead of one for each of two
    // million pixels.
    for (int x = 0; x < c.W(); ++x) {
        sx[size_t(x)] = dm::Sinf(9.f * (float(x) + 0.5f) / W);
        cx[size_t(x)] = dm::Cosf(9.f * (float(x) + 0.5f) / W);
    }
    for (int y = 0; y < c.H(); ++y) {
        sy[size_t(y)] = dm::Sinf(3.f * (float(y) + 0.5f) / H);
        cy[size_t(y)] = dm::Cosf(3.f * (float(y) + 0.5f) / H);
    }
    EachPixel(c, [&](float x, float y) {
        Col water = Mix(Hex(0x63D2FF), Hex(0x1557B0), Smooth(0.f, H, y));
        const size_t i = size_t(x), j = size_t(y);
        float ray = 0.5f + 0.5f * (sx[i] * cy[j] + cx[i] * sy[j]);
        // Squaring narrows the bright streaks, and the last factor fades them out towards the sea
        // floor. White never exceeds 12 percent.
        return Mix(water, Hex(0xFFFFFF), 0.12f * ray * ray * (1.f - y / H));
    });
    // Sand with a wavy edge.
    Fill(
        c, {0, 0.84f * H, W, H},
        [&, edge = Wave(c.W(), 0.87f * H, 0.012f * H, 7.f, 0.f)](float px, float py) {
            // The edge stays between 0.858 H and 0.882 H, so the box starting at 0.84 H holds all
            // of it.
            return edge[size_t(px)] - py;
        },
        [&](const Surf& s) {
            return Mix(Hex(0xFBE3A1), Hex(0xE9B96E), Smooth(0.86f * H, H, s.y));
        });
    // Seaweed swaying up from the sand.
    const float roots[] = {0.1f, 0.3f, 0.72f, 0.9f};
    for (int k = 0; k < 4; ++k) {
        const float x0 = roots[k] * W, top = (0.5f + 0.07f * float(k % 2)) * H;
        Col green = k % 2 ? Hex(0x2FBF71) : Hex(0x1E9E5A);
        // Each strand is a chain of 14 round-capped segments. One segment's end is the next one's
        // start, and the caps close the bends.
        for (int i = 0; i < 14; ++i) {
            float t0 = float(i) / 14.f, t1 = float(i + 1) / 14.f;
            float y0 = Lerp(0.9f * H, top, t0), y1 = Lerp(0.9f * H, top, t1);
            float a0 = x0 + 0.04f * W * dm::Sinf(7.f * t0 + float(k)),
                  a1 = x0 + 0.04f * W * dm::Sinf(7.f * t1 + float(k));
            // Tapers from about 0.021 W at the root to 0.0088 W at the tip.
            float rad = 0.022f * W * (1.f - 0.6f * t1);
            Solid(
                c,
                {std::min(a0, a1) - rad - 2, y1 - rad - 2, std::max(a0, a1) + rad + 2,
                 y0 + rad + 2},
                [&](float px, float py) { return SdSegment(px, py, a0, y0, a1, y1, rad); }, green);
        }
    }
    // Starfish and shells on the sand.
    std::vector<float> star;
    // Centre x as a share of W, centre y as a share of H, and outer radius as a share of W.
    const float stars[][3] = {
        {0.22f, 0.93f, 0.07f}, {0.62f, 0.95f, 0.055f}, {0.85f, 0.91f, 0.045f}};
    for (const auto& s : stars) {
        star.clear();
        StarPoints(star, s[0] * W, s[1] * H, 5, s[2] * W, s[2] * W * 0.45f, 0.3f);
        Fill(
            c, Around(s[0] * W, s[1] * H, s[2] * W + 3),
            [&](float px, float py) {
                // The points are x, y pairs, hence size / 2. Subtracting a margin from the
                // distance grows the star and rounds its tips.
                return SdPolygon(px, py, star.data(), int(star.size() / 2)) - s[2] * W * 0.12f;
            },
            [&](const Surf& f) {
                float k = Len(f.x - s[0] * W, f.y - s[1] * H) / (s[2] * W);
                return Mix(Hex(0xFF8A65), Hex(0xE5533D), k);
            });
    }
    Fish(c, 0.32f * W, 0.22f * H, 0.36f * W, 1.f, Hex(0xFF8C2B), Hex(0xFF6B1A));
    Fish(c, 0.7f * W, 0.43f * H, 0.3f * W, -1.f, Hex(0xFF6FB5), Hex(0xE84A97));
    Fish(c, 0.36f * W, 0.64f * H, 0.24f * W, 1.f, Hex(0xFFD93D), Hex(0xF2B705));
    // Bubbles rising.
    Rng r(4242);
    // Drawn last, so bubbles pass in front of the fish and seaweed. Centres go no lower than 0.8
    // H, above the sand.
    for (int i = 0; i < 26; ++i) {
        float u = r.Uniform();
        float v = r.Uniform();
        float rad = (0.012f + 0.022f * r.Uniform()) * W;
        float x = (0.05f + 0.9f * u) * W, y = (0.05f + 0.75f * v) * H;
        Solid(
            c, Around(x, y, rad + 3),
            [&](float px, float py) {
                // The absolute value turns the disc into an outline, 0.12 rad to either side of
                // the circle, so the water shows through the middle.
                return std::fabs(SdCircle(px, py, x, y, rad)) - 0.12f * rad;
            },
            Hex(0xE6F9FF, 0.9f));
        Solid(
            c, Around(x - rad * 0.35f, y - rad * 0.35f, rad * 0.3f),
            [&](float px, float py) {
                return SdCircle(px, py, x - rad * 0.35f, y - rad * 0.35f, rad * 0.2f);
            },
            Hex(0xFFFFFF, 0.9f));
    }
}

// Three scoops on a waffle cone, a cherry and sprinkles, on pink polka dots.
void IceCream(Canvas& c) {
    const float W = float(c.W()), H = float(c.H());
    const float dot = 0.11f * W;
    EachPixel(c,
              [&](float, float y) { return Mix(Hex(0xFFC6E0), Hex(0xFFA9CF), Smooth(0.f, H, y)); });
    // Every other row of dots half a step along.
    for (int row = 0; float(row) * dot < H; ++row)
        for (int i = -1; float(i) * dot < W + dot; ++i) {
            // Even rows have centres at 0.5, 1.5, ... steps and odd rows at 0, 1, ... steps.
            // Starting at -1 and running one step past W leaves no gap at either side.
            const float x = (float(i) + 0.5f - 0.5f * float(row % 2)) * dot,
                        y = (float(row) + 0.5f) * dot;
            Solid(
                c, Around(x, y, 0.2f * dot),
                [&](float px, float py) { return SdCircle(px, py, x, y, 0.16f * dot); },
                Hex(0xFFF2F8));
        }
    const float cx = 0.5f * W;
    // The cone, criss-crossed.
    const float cone[] = {cx - 0.27f * W, 0.55f * H, cx + 0.27f * W, 0.55f * H, cx, 0.95f * H};
    Fill(
        c, {cx - 0.3f * W, 0.5f * H, cx + 0.3f * W, 0.96f * H},
        [&](float px, float py) { return SdPolygon(px, py, cone, 3) - 0.02f * W; },
        [&](const Surf& s) {
            // Zero on the centre line of a stripe and 0.5 midway between two. One family follows x
            // + y and the other x - y; the smaller value is the distance to the nearer line, in
            // periods of 0.09 W.
            float a = std::fabs(Fract((s.x + s.y) / (0.09f * W)) - 0.5f);
            float b = std::fabs(Fract((s.x - s.y) / (0.09f * W)) - 0.5f);
            float line = Smooth(0.07f, 0.03f, std::min(a, b));
            return Mix(Hex(0xF2B865), Hex(0xC9843A), line);
        });
    struct Scoop {
        float y, r;
        Col col;
    } scoops[] = {{0.51f * H, 0.25f * W, Hex(0x8EEAC8)},
                  {0.37f * H, 0.23f * W, Hex(0xFF8FB8)},
                  {0.245f * H, 0.2f * W, Hex(0x9A6244)}};
    Rng r(99);
    const Col sprinkles[] = {Hex(0xFF4D6D), Hex(0xFFD23F), Hex(0x4EA8F5),
                             Hex(0xFFFFFF), Hex(0x7AE582), Hex(0xB98CFF)};
    // Bottom scoop first, so each higher scoop and its drips overlap the one below. All three
    // share one random sequence, so changing the number of sprinkles on one also moves those on
    // the scoops after it.
    for (const Scoop& s : scoops) {
        // Drips hang from the scoop's lower rim.
        for (int k = -2; k <= 2; ++k) {
            // Adding 5 keeps the remainder from going negative: k = -2 to 2 gives 0, 1, 2, 0, 1,
            // so lengths of 0.25, 0.37, 0.49, 0.25 and 0.37 radii.
            float dx = float(k) * s.r * 0.38f, len = s.r * (0.25f + 0.12f * float((k + 5) % 3));
            Solid(
                c, Around(cx + dx, s.y + s.r * 0.7f, s.r * 0.6f),
                [&](float px, float py) {
                    // The drips begin inside the scoop, and the ball drawn after them hides their
                    // tops. The middle one ends 1.16 radii below the centre, past the rim.
                    return SdSegment(px, py, cx + dx, s.y + s.r * 0.55f, cx + dx,
                                     s.y + s.r * 0.55f + len, s.r * 0.12f);
                },
                s.col);
        }
        Ball(c, cx, s.y, s.r, s.col);
        for (int i = 0; i < 16; ++i) {
            float a = r.Uniform();
            float d = r.Uniform();
            float turn = r.Uniform();
            int p = r.Int(6);
            // The square root spreads the sprinkles evenly over the area; without it they would
            // crowd the centre. For d = 0.25 the radius is half the maximum, which encloses a
            // quarter of the disc. The 0.8 keeps their centres away from the rim.
            float ang = float(dm::kTau) * a, rad = s.r * 0.8f * std::sqrt(d);
            float x = cx + rad * dm::Cosf(ang), y = s.y + rad * dm::Sinf(ang);
            float tx = dm::Cosf(float(dm::kTau) * turn) * 0.03f * W,
                  ty = dm::Sinf(float(dm::kTau) * turn) * 0.03f * W;
            Solid(
                c, Around(x, y, 0.05f * W),
                [&](float px, float py) {
                    return SdSegment(px, py, x - tx, y - ty, x + tx, y + ty, 0.009f * W);
                },
                sprinkles[p]);
        }
    }
    // The cherry.
    const float chx = cx + 0.03f * W, chy = 0.125f * H;
    // The stem starts at the cherry's centre and is drawn first, so the ball covers its lower end.
    Solid(
        c, Around(chx + 0.04f * W, chy - 0.06f * W, 0.1f * W),
        [&](float px, float py) {
            return SdSegment(px, py, chx, chy, chx + 0.07f * W, chy - 0.13f * W, 0.008f * W);
        },
        Hex(0x4E7A2F));
    Ball(c, chx, chy, 0.065f * W, Hex(0xE8173C));
    // Sparkles round the treat.
    std::vector<float> pts;
    const float sparkles[][3] = {{0.13f, 0.2f, 0.05f},
                                 {0.87f, 0.3f, 0.04f},
                                 {0.12f, 0.62f, 0.035f},
                                 {0.88f, 0.7f, 0.05f},
                                 {0.82f, 0.09f, 0.03f}};
    for (const auto& s : sparkles) {
        pts.clear();
        // Four points with an inner radius a quarter of the outer one make a thin, cross-like
        // twinkle.
        StarPoints(pts, s[0] * W, s[1] * H, 4, s[2] * W, s[2] * W * 0.25f, 0.f);
        Solid(
            c, Around(s[0] * W, s[1] * H, s[2] * W + 2),
            [&](float px, float py) { return SdPolygon(px, py, pts.data(), int(pts.size() / 2)); },
            Hex(0xFFFFFF));
    }
}

using PictureFn = void (*)(Canvas&);
// The position here is the index Picture takes. Raising kPictureCount without adding a function
// would leave a null pointer that passes the range check.
const PictureFn kPictures[kPictureCount] = {Meadow, Sea, IceCream};

}  // namespace

// An index out of range skips the drawing and returns the canvas as it was created, in plain
// white, rather than failing.
Canvas Picture(int index, int w, int h) {
    Canvas c(w, h, Col{1, 1, 1, 1});
    if (index >= 0 && index < kPictureCount) kPictures[index](c);
    return c;
}

}  // namespace assetgen
