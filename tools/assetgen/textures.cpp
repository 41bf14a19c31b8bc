// The 23 slime surfaces. Every one tiles (noise lattices repeat across the
// sheet, scattered objects wrap around the edges) and is drawn at any size
// with the same layout, so thumbnails can render a small copy.
#include <cstdio>

#include "internal.h"
#include "paint.h"

namespace assetgen {
namespace {

// Smooth scalar field evaluated on a coarser grid and filtered back up:
// swirls have no detail finer than a few pixels, so this quarters the cost.
class Field {
public:
    // Samples f once for each coarse cell, at the cell's centre, with u and v running 0..1 across
    // the sheet. Integer division sets the grid size, so w = 258 with div 4 gives 64 columns, and
    // the max keeps at least one column and row on tiny canvases. f runs only during construction,
    // so it may read objects that already exist, as the ripple layer in Ocean does.
    template <class F>
    Field(int w, int h, int div, F f) : gw_(std::max(1, w / div)), gh_(std::max(1, h / div)) {
        // The ratio uses the rounded grid size rather than 1/div, so the grid spans the canvas
        // exactly even when div does not divide w. At relies on that to wrap without a jump.
        sx_ = static_cast<float>(gw_) / w;
        sy_ = static_cast<float>(gh_) / h;
        v_.resize(static_cast<size_t>(gw_) * gh_);
        for (int j = 0; j < gh_; ++j) {
            for (int i = 0; i < gw_; ++i) {
                v_[static_cast<size_t>(j) * gw_ + i] = f((i + 0.5f) / gw_, (j + 0.5f) / gh_);
            }
        }
    }
    // Pixel centre coordinates in, wraps around.
    float At(float x, float y) const {
        // Subtracting 0.5 undoes the cell-centre offset used when sampling. With w = 256 and 64
        // columns, x = 0.5 gives fx = -0.375, so x0 = -1, i0 wraps to 63, i1 is 0 and tx is 0.625:
        // the left edge blends the last column with the first, which is what makes the field tile.
        float fx = x * sx_ - 0.5f, fy = y * sy_ - 0.5f;
        float x0 = Floor(fx), y0 = Floor(fy);
        int i0 = WrapI(static_cast<int>(x0), gw_), j0 = WrapI(static_cast<int>(y0), gh_);
        int i1 = (i0 + 1) % gw_, j1 = (j0 + 1) % gh_;
        // The weights use the unwrapped floor values, so they stay in 0..1 even where i0 and j0
        // have wrapped round.
        float tx = fx - x0, ty = fy - y0;
        float a = v_[static_cast<size_t>(j0) * gw_ + i0],
              b = v_[static_cast<size_t>(j0) * gw_ + i1];
        float c = v_[static_cast<size_t>(j1) * gw_ + i0],
              d = v_[static_cast<size_t>(j1) * gw_ + i1];
        return Lerp(Lerp(a, b, tx), Lerp(c, d, tx), ty);
    }

private:
    int gw_, gh_;
    float sx_, sy_;
    std::vector<float> v_;
};

// Lattice cells down the sheet for `across` cells across, keeping cells square.
inline int Down(int across) {
    // Rounds to a whole number because noise lattices can only repeat over whole cells. If the
    // sheet were 1.5 times as tall as wide, 5 across would give 7.5 and so 8 down. The minimum of
    // 1 protects callers that divide by the result.
    return std::max(1, static_cast<int>(std::lround(across * (float)kTexH / kTexW)));
}

// Domain-warped noise, the base of every marbled swirl; u, v in 0..1.
float Marble(float u, float v, int across, uint32_t seed, float warp, int oct = 4) {
    // The warp is itself periodic, and moving u or v by 1 moves the final lookup by a whole number
    // of lattice periods, so the warped result still tiles. Passing a different period from the
    // multiplier, or a warp that does not repeat, would show a seam.
    int dn = Down(across);
    // The two warp lookups use different seeds, and the second is also shifted by a constant, so
    // the sideways and vertical pushes are not copies of each other. The shift is harmless to
    // tiling because it is the same at both edges.
    float wx = Fbm(u * across, v * dn, across, dn, 3, seed + 101);
    float wy = Fbm(u * across + 5.2f, v * dn + 1.3f, across, dn, 3, seed + 202);
    return Fbm((u + warp * wx) * across, (v + warp * wy * 0.55f) * dn, across, dn, oct, seed + 303);
}

// Unwarped counterpart of Marble, used for soft variations in tone. Here too the multipliers and
// the periods handed to Fbm must stay the same pair of numbers.
float Plain(float u, float v, int across, uint32_t seed, int oct = 3) {
    int dn = Down(across);
    return Fbm(u * across, v * dn, across, dn, oct, seed);
}

template <class F>
void PerPixel(Canvas& c, F f) {
    // Passes pixel centres, which is what Field::At expects. Set is used for the whole canvas, so
    // this has to run before any objects are drawn or it would paint over them.
    for (int y = 0; y < c.H(); ++y) {
        for (int x = 0; x < c.W(); ++x) c.Set(x, y, f(x + 0.5f, y + 0.5f));
    }
}

// One object per cell of a jittered grid, so objects rarely overlap.
template <class F>
void Scatter(const Canvas& c, int across, uint64_t seed, float prob, F f, float jitter = 0.6f) {
    // Cell sizes are fractions of the canvas, so an object lands at the same relative place at any
    // size. Cells come out close to square only when the canvas has the proportions of kTexW by
    // kTexH.
    int down = Down(across);
    float cw = static_cast<float>(c.W()) / across, ch = static_cast<float>(c.H()) / down;
    Rng r(seed);
    for (int j = 0; j < down; ++j) {
        for (int i = 0; i < across; ++i) {
            // Shift odd rows so objects sit in a loose hexagonal pattern.
            float ox = (j % 2) ? 0.5f : 0.f;
            // The default jitter of 0.6 moves an object at most 0.3 of a cell from its centre. In
            // a shifted row the last object can reach across + 0.3 cells, which the fmod below
            // brings back to 0.3; y needs no such step because its rows are not shifted.
            float x = (i + ox + 0.5f + jitter * (r.Uniform() - 0.5f)) * cw;
            float y = (j + 0.5f + jitter * (r.Uniform() - 0.5f)) * ch;
            // The keep test and the sub-seed are both drawn before a cell is skipped, so a skipped
            // cell makes the same calls on r as a kept one and the cells after it do not change.
            bool keep = r.Chance(prob);
            uint64_t sub = r.Next();
            if (!keep) continue;
            // The callback gets its own generator, so it may draw as many numbers as it likes.
            // Adding a draw inside one surface's callback changes that object's look but does not
            // move its neighbours.
            Rng local(sub);
            f(std::fmod(x, static_cast<float>(c.W())), y, local);
        }
    }
}

// A rotated local frame with its origin at cx, cy. The sine and cosine are stored because To runs
// inside distance functions, which are evaluated for many pixels.
struct Frame {
    float cx, cy, ca, sa;
    Frame(float x, float y, float angle) : cx(x), cy(y), ca(dm::Cosf(angle)), sa(dm::Sinf(angle)) {}
    // Turns canvas coordinates into local ones by rotating through minus the angle. With a quarter
    // turn, the point one pixel along +y from the centre becomes lx = 1, ly = 0. Going from local
    // back to canvas needs the opposite signs on sa, as DrawStrawberry does for its leaves.
    void To(float x, float y, float& lx, float& ly) const {
        float dx = x - cx, dy = y - cy;
        lx = dx * ca + dy * sa;
        ly = -dx * sa + dy * ca;
    }
};

// A clear air bubble: faint body, brighter rim, highlight to the upper left.
void Bubble(Canvas& c, float cx, float cy, float r, Col rim, float strength = 1.f) {
    // r must be above zero, as the shading divides by it. The radius passed here covers the
    // outline plus a margin, so a bubble crossing an edge is also drawn at the opposite one.
    Wrapped(c.W(), c.H(), cx, cy, r + 2, [&](float x, float y) {
        Fill(
            c, Around(x, y, r + 1), [&](float px, float py) { return SdCircle(px, py, x, y, r); },
            [&](const Surf& s) {
                // e is the depth below the outline as a fraction of r: 0 at the rim and 1 at the
                // centre. The ring fades out by e = 0.35, so with r = 10 it is 3.5 pixels deep,
                // and opacity goes from 0.55 at the rim down to 0.10 inside, times strength.
                float e = Clamp01(-s.d / r);
                float ring = Smooth(0.35f, 0.f, e);
                return WithA(Mix(Col{1, 1, 1, 1}, rim, 0.4f), strength * (0.10f + 0.45f * ring));
            });
        float hr = r * 0.32f;
        Fill(
            c, Around(x - r * 0.38f, y - r * 0.38f, hr + 1),
            [&](float px, float py) {
                return SdEllipse(px, py, x - r * 0.38f, y - r * 0.4f, hr, hr * 0.7f);
            },
            [&](const Surf& s) {
                return Col{1, 1, 1, strength * 0.85f * Smooth(0.f, hr * 0.6f, -s.d)};
            },
            std::max(1.f, hr * 0.3f));
        // The second glint has a radius of r * 0.1, which is under half a pixel at r = 4, so
        // smaller bubbles skip it.
        if (r > 4)
            Fill(
                c, Around(x + r * 0.45f, y + r * 0.45f, r * 0.15f + 1),
                [&](float px, float py) {
                    return SdCircle(px, py, x + r * 0.42f, y + r * 0.45f, r * 0.1f);
                },
                [&](const Surf&) {
                    return Col{1, 1, 1, strength * 0.5f};
                });
    });
}

// Hexagonal glitter flakes in the palette, with a few twinkles.
void Glitter(Canvas& c, uint64_t seed, int count, const Col* pal, int npal, float size, float alpha,
             int twinkles) {
    // s is the scale against the full-size sheet. Flake count follows area and flake size follows
    // s: a count of 260 becomes 65 at half width. Flake positions are proportional to the canvas,
    // so the smaller copy shows the first 65 flakes of the same sequence.
    float s = c.W() / static_cast<float>(kTexW);
    Rng r(seed);
    std::vector<float> pts;
    int n = static_cast<int>(count * s * s + 0.5f);
    for (int i = 0; i < n; ++i) {
        float x = r.Range(0, static_cast<float>(c.W())), y = r.Range(0, static_cast<float>(c.H()));
        // The floor of 0.7 pixels keeps flakes visible in thumbnails, where size * s could shrink
        // to almost nothing.
        float rad = std::max(0.7f, size * s * r.Range(0.6f, 1.4f));
        float rot = r.Range(0, 6.283f);
        Col col = pal[r.Int(npal)];
        float bright = r.Range(0.95f, 1.2f);
        col = {Clamp01(col.r * bright), Clamp01(col.g * bright), Clamp01(col.b * bright), 1};
        Wrapped(c.W(), c.H(), x, y, rad + 1, [&](float ox, float oy) {
            // Three tips and three notches give the 6 vertices passed to SdPolygon. A notch radius
            // close to the tip radius turns the star into a slightly uneven hexagon. The points
            // are rebuilt for each wrapped copy because they are stored in canvas coordinates.
            StarPoints(pts, ox, oy, 3, rad, rad * 0.87f, rot);
            Fill(
                c, Around(ox, oy, rad + 1),
                [&](float px, float py) { return SdPolygon(px, py, pts.data(), 6); },
                [&](const Surf& sf) {
                    // Facets: the flake catches light on one side.
                    float f = ((sf.x - ox) * 0.6f - (sf.y - oy) * 0.8f) / rad;
                    return WithA(Scale(col, 1.02f + 0.18f * f), alpha);
                });
        });
    }
    // The twinkle count is not scaled by area, unlike the flakes, so a thumbnail keeps the full
    // number and only their radius shrinks.
    for (int i = 0; i < twinkles; ++i) {
        float x = r.Range(0, static_cast<float>(c.W())), y = r.Range(0, static_cast<float>(c.H()));
        float rad = r.Range(4.f, 9.f) * s;
        Col col = Mix(pal[r.Int(npal)], Col{1, 1, 1, 1}, 0.6f);
        Wrapped(c.W(), c.H(), x, y, rad,
                [&](float ox, float oy) { Twinkle(c, ox, oy, rad, col, 0.9f); });
    }
}

// Sprinkle many small bubbles of random size.
void Bubbles(Canvas& c, uint64_t seed, int count, float rmin, float rmax, Col rim, float strength) {
    float s = c.W() / static_cast<float>(kTexW);
    Rng r(seed);
    int n = static_cast<int>(count * s * s + 0.5f);
    // At least one bubble is drawn however small the canvas is: a count of 10 at a tenth of the
    // width rounds to 0 and is raised to 1.
    for (int i = 0; i < std::max(n, 1); ++i) {
        float x = r.Range(0, static_cast<float>(c.W())), y = r.Range(0, static_cast<float>(c.H()));
        float t = r.Uniform();
        // Squaring t favours small bubbles. With a range of 2 to 9, the middle draw t = 0.5 gives
        // 2 + 7 * 0.25 = 3.75 rather than 5.5.
        float rad = (rmin + (rmax - rmin) * t * t) * s;
        Bubble(c, x, y, rad, rim, strength);
    }
}

// Irregular blob outline (chips, crumbs).
void BlobPoints(std::vector<float>& pts, Rng& r, float x, float y, float rad, int n) {
    pts.clear();
    float rot = r.Range(0, 6.283f);
    for (int k = 0; k < n; ++k) {
        // The angles rise in equal steps and only the radius is random, so the outline does not
        // cross itself. Points are stored as x, y pairs, giving 2n floats for n vertices.
        float a = rot + 6.2831853f * k / n;
        float rr = rad * r.Range(0.7f, 1.15f);
        pts.push_back(x + rr * dm::Cosf(a));
        pts.push_back(y + rr * dm::Sinf(a));
    }
}

void Chip(Canvas& c, Rng& r, float x, float y, float rad, Col col, float bevel) {
    std::vector<float> pts;
    int n = 5 + r.Int(3);
    // The outline is built once around the origin, before Wrapped, so the copies on opposite edges
    // are identical. Drawing random numbers inside the callback would make the two halves of a
    // chip disagree at the seam.
    BlobPoints(pts, r, 0, 0, rad, n);
    Look look;
    look.bevel = bevel;
    look.spec = 0.25f;
    look.ambient = 0.68f;
    Wrapped(c.W(), c.H(), x, y, rad * 1.2f + 2, [&](float ox, float oy) {
        FillLit(
            c, Around(ox, oy, rad * 1.2f + 2),
            [&](float px, float py) {
                float l[2] = {px - ox, py - oy};
                // Subtracting from the distance rounds the corners and grows the shape by 0.12
                // rad. A vertex can then reach about 1.27 rad, while the box is 1.2 rad + 2
                // pixels, so the box is wide enough up to a rad of roughly 28.
                return SdPolygon(l[0], l[1], pts.data(), n) - rad * 0.12f;
            },
            [&](const Surf& s) { return Lit(col, s, look); });
    });
}

// ------------------------------------------------------------- surfaces

void Pearl(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 11, 0.45f); });
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 5, 12); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y), k = g.At(x, y);
        // The sine turns the slow noise into repeated bands that follow its contours. The final
        // scale only moves between 0.955 and 1, so the bands read as a faint sheen.
        float band = 0.5f + 0.5f * dm::Sinf(t * 11.f);
        Col irid = Hsv(0.55f + t * 0.9f, 0.09f, 1.f);
        Col base = Mix(Hex(0xF6F3F8), irid, 0.55f + 0.3f * k);
        return Scale(base, 0.955f + 0.045f * band);
    });
    const Col pal[] = {Hex(0xFFFFFF), Hex(0xFFD2EC), Hex(0xCFE6FF), Hex(0xE4D8FF)};
    Glitter(c, 13, 260, pal, 4, 1.3f, 0.6f, 6);
    Bubbles(c, 14, 10, 2.f, 6.f, Hex(0xE0E6F0), 0.5f);
}

void Unicorn(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 21, 0.5f); });
    const Col pal[] = {Hex(0xFFB3D6), Hex(0xD9B8FF), Hex(0xB3D4FF),
                       Hex(0xB5F2DE), Hex(0xFFF0B0), Hex(0xFFC6B8)};
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        Col col = Ramp(pal, 6, t * 1.3f + 0.5f);
        // Draws thin lines along the contours where t * 3.5 is halfway between whole numbers, for
        // example t = 1/7. The line is widest where the noise is flat, since 0.06 is a distance in
        // noise value and not in pixels. Several other surfaces use the same construction for
        // veins and ribbons.
        float vein = Smooth(0.06f, 0.f, std::fabs(Fract(t * 3.5f) - 0.5f));
        return Mix(col, Col{1, 1, 1, 1}, 0.45f * vein);
    });
    const Col holo[] = {Hex(0xFFFFFF), Hex(0xFF9AD8), Hex(0x9AD6FF), Hex(0xC9A6FF), Hex(0xFFE08A)};
    Glitter(c, 22, 420, holo, 5, 1.5f, 0.85f, 14);
    // A handful of little stars floating in the jelly.
    float s = W / static_cast<float>(kTexW);
    std::vector<float> pts;
    Scatter(c, 3, 23, 0.55f, [&](float x, float y, Rng& r) {
        // Size, turn and colour are drawn before Wrapped so the copies of a star at opposite edges
        // match. Keep further random draws out of the inner callback.
        float rad = r.Range(5.f, 8.f) * s;
        float rot = r.Range(0.f, 1.2f);
        Col col = Mix(pal[r.Int(6)], Col{1, 1, 1, 1}, 0.45f);
        Look look;
        look.bevel = rad * 0.5f;
        look.spec = 0.3f;
        look.ambient = 0.9f;
        look.diffuse = 0.2f;
        Wrapped(W, H, x, y, rad + 2, [&](float ox, float oy) {
            StarPoints(pts, ox, oy, 5, rad, rad * 0.48f, rot);
            FillLit(
                c, Around(ox, oy, rad + 2),
                [&](float px, float py) { return SdPolygon(px, py, pts.data(), 10) - 0.8f * s; },
                [&](const Surf& sf) { return WithA(Lit(col, sf, look), 0.92f); });
        });
    });
}

void Galaxy(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 31, 0.6f, 5); });
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 4, 32, 4); });
    const Col neb[] = {Hex(0x7A3FD1), Hex(0xE04FB5), Hex(0x40B6F5), Hex(0x5B4BE0)};
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y), k = g.At(x, y);
        Col base = Mix(Hex(0x0E0933), Hex(0x2B1160), Clamp01(0.5f + 0.8f * k));
        // Builds the cloud in layers: t sets how much nebula colour covers the dark base, and only
        // higher values of t, from 0.25 up, add the pale haze. The haze therefore sits inside the
        // densest parts.
        float dens = Smooth(-0.15f, 0.45f, t);
        Col nc = Ramp(neb, 4, k * 0.9f + t * 0.4f + 0.3f);
        Col col = Mix(base, nc, 0.85f * dens);
        float haze = Smooth(0.25f, 0.6f, t);
        return Mix(col, Hex(0xFFE6FA), 0.35f * haze);
    });
    float s = W / static_cast<float>(kTexW);
    // The three loops below share this generator, so changing the number of draws in one moves all
    // the stars that come after it.
    Rng r(33);
    int dust = static_cast<int>(700 * s * s);
    for (int i = 0; i < dust; ++i) {
        int x = r.Int(W), y = r.Int(H);
        // Dust specks are single pixels at whole coordinates inside the canvas, so they need no
        // wrapping.
        c.Blend(x, y, Hex(0xFFFFFF), r.Range(0.25f, 0.9f));
    }
    for (int i = 0; i < static_cast<int>(60 * s * s + 0.5f); ++i) {
        float x = r.Range(0, (float)W), y = r.Range(0, (float)H), rad = r.Range(1.5f, 3.f) * s;
        Col col = r.Chance(0.5f) ? Hex(0xFFFFFF) : Hex(0xCFE6FF);
        Wrapped(W, H, x, y, rad, [&](float ox, float oy) { Glow(c, ox, oy, rad, col, 1.f); });
    }
    // The large stars are a fixed dozen at any canvas size and only their radius scales, whereas
    // the dust and small stars follow the area.
    for (int i = 0; i < 12; ++i) {
        float x = r.Range(0, (float)W), y = r.Range(0, (float)H), rad = r.Range(6.f, 12.f) * s;
        Col col = r.Chance(0.5f) ? Hex(0xFFFFFF) : Hex(0xFFD9F5);
        Wrapped(W, H, x, y, rad, [&](float ox, float oy) {
            Glow(c, ox, oy, rad * 0.6f, col, 0.6f);
            Twinkle(c, ox, oy, rad, col, 1.f);
        });
    }
}

void GoldGlitter(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 41, 0.4f, 3); });
    const Col ramp[] = {Hex(0xA8740A), Hex(0xE0A928), Hex(0xFFD65C), Hex(0xFFF3C4)};
    const CellGrid flakes(48, Down(48), 42, 0.85f);
    PerPixel(c, [&](float x, float y) {
        float u = x / W, v = y / H;
        // The multipliers must equal the cell counts given to the CellGrid constructor, so that
        // one trip across the sheet is one full period of the grid.
        Cell cl = flakes.At(u * 48, v * Down(48));
        // The low 16 bits of the cell id become a brightness from 0 to 1 that is constant over the
        // cell, which gives a flake one flat tone.
        float b = (cl.id & 0xffff) / 65535.f;
        // f2 - f1 falls to zero where the two nearest cell points are equally far away, which is
        // the border between flakes. Borders are darkened to 0.8 of the flake colour.
        float edge = Smooth(0.f, 0.09f, cl.f2 - cl.f1);
        float t = Clamp01(0.25f + 0.5f * b + 0.35f * g.At(x, y));
        Col col = t < 0.5f ? Mix(ramp[0], ramp[1], t * 2) : Mix(ramp[1], ramp[2], t * 2 - 1);
        if (b > 0.93f) col = Mix(col, ramp[3], 0.8f);  // a flake facing the light
        return Scale(col, 0.8f + 0.2f * edge);
    });
    const Col pal[] = {Hex(0xFFF6D8), Hex(0xFFE7A0)};
    Glitter(c, 43, 120, pal, 2, 1.6f * s, 0.7f, 24);
}

void Honey(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 51, 0.55f); });
    const Col ramp[] = {Hex(0xC25E05), Hex(0xEE9418), Hex(0xFFBF3F), Hex(0xFFDB7A)};
    PerPixel(c, [&](float x, float y) {
        float t = Clamp01(0.5f + 0.9f * m.At(x, y));
        // A ramp in three parts, where the multiplier and offset restart the mix in each part. For
        // example t = 0.5 falls in the middle one and gives 0.5 * 3 - 1 = 0.5, halfway between
        // ramp[1] and ramp[2].
        Col col = t < 0.33f   ? Mix(ramp[0], ramp[1], t * 3)
                  : t < 0.66f ? Mix(ramp[1], ramp[2], t * 3 - 1)
                              : Mix(ramp[2], ramp[3], t * 3 - 2);
        float drizzle = Smooth(0.05f, 0.f, std::fabs(Fract(m.At(x, y) * 4.f + 0.3f) - 0.5f));
        return Mix(col, Hex(0xFFF0B8), 0.4f * drizzle);
    });
    Bubbles(c, 52, 34, 2.f, 9.f, Hex(0xFFE3A0), 0.9f);
}

void Ocean(Canvas& c) {
    int W = c.W(), H = c.H();
    Field d(W, H, 4, [](float u, float v) { return Plain(u, v, 3, 61, 3); });
    Field wx(W, H, 4, [](float u, float v) { return Plain(u, v, 4, 62, 2); });
    Field wy(W, H, 4, [](float u, float v) { return Plain(u, v, 4, 65, 2); });
    const int n = 5;
    // The faint second ripple layer is soft enough to work out at half size.
    const CellGrid coarse(n, Down(n), 63, 0.9f), small(2 * n, 2 * Down(n), 66, 0.9f);
    // Must be declared after wx, wy and small, which its sampling function reads during
    // construction. u0 and v0 are fractions, so they are multiplied by W and H to get the pixel
    // coordinates At takes.
    Field fine(W, H, 2, [&](float u0, float v0) {
        float u = u0 * n + 0.45f * wx.At(u0 * W, v0 * H),
              v = v0 * Down(n) + 0.45f * wy.At(u0 * W, v0 * H);
        // The constant offset moves the small cells against the large ones so the two ripple nets
        // do not line up.
        Cell b = small.At(u * 2.f + 0.3f, v * 2.f + 0.7f);
        return Smooth(0.1f, 0.f, b.f2 - b.f1);
    });
    PerPixel(c, [&](float x, float y) {
        float u = x / W * n + 0.45f * wx.At(x, y), v = y / H * Down(n) + 0.45f * wy.At(x, y);
        Cell a = coarse.At(u, v);
        // la is 1 on a cell border and reaches 0 once f2 - f1 is 0.12. Squaring it in the last mix
        // narrows the bright line while leaving its centre at full strength.
        float la = Smooth(0.12f, 0.f, a.f2 - a.f1), lb = fine.At(x, y);
        Col base = Mix(Hex(0x2B94E6), Hex(0x5CCDF3), Clamp01(0.5f + 0.9f * d.At(x, y)));
        base = Mix(base, Hex(0xBDF3FF), 0.3f * lb);
        return Mix(base, Hex(0xF0FDFF), 0.75f * la * la);
    });
    Bubbles(c, 64, 46, 2.f, 11.f, Hex(0xDFF8FF), 1.f);
}

void MintChip(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 71, 0.4f, 3); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        return Mix(Hex(0xA9EBCB), Hex(0xD2F7E4), Clamp01(0.5f + t));
    });
    Scatter(c, 8, 72, 0.7f, [&](float x, float y, Rng& r) {
        float rad = r.Range(3.5f, 6.f) * s;
        Chip(c, r, x, y, rad, r.Chance(0.5f) ? Hex(0x4A2B1C) : Hex(0x5E3A26), rad * 0.5f);
    });
    // The fine crumbs go on after the large chips, so they can land on top of them. The second
    // grid is denser but keeps only about 30% of its cells.
    Scatter(c, 15, 73, 0.3f, [&](float x, float y, Rng& r) {
        Chip(c, r, x, y, r.Range(1.4f, 2.4f) * s, Hex(0x54331F), 1.5f * s);
    });
}

void Rainbow(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 81, 0.5f); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        // y / H is multiplied by a whole number so that the hue makes a complete turn down the
        // sheet and the bottom row meets the top. A factor such as 0.8 would leave a visible
        // colour step there.
        float hue = t * 0.55f + (y / H) * 1.f;
        Col col = Hsv(hue, 0.36f, 1.f);
        float vein = Smooth(0.05f, 0.f, std::fabs(Fract(t * 3.f) - 0.5f));
        return Mix(col, Col{1, 1, 1, 1}, 0.5f * vein);
    });
    const Col pal[] = {Hex(0xFFFFFF), Hex(0xFFF4D6)};
    Glitter(c, 82, 180, pal, 2, 1.3f, 0.7f, 8);
}

void Watermelon(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 4, 91, 3); });
    const CellGrid cells(30, Down(30), 92, 0.9f);
    Field juice(W, H, 2, [&](float u, float v) {
        Cell cl = cells.At(u * 30, v * Down(30));
        // f1 is the distance to the nearest cell point, so the value is 1 at the point and fades
        // to 0 by 0.55, giving soft round spots rather than outlined cells.
        return Smooth(0.55f, 0.f, cl.f1);  // juicy cells
    });
    PerPixel(c, [&](float x, float y) {
        float grain = juice.At(x, y);
        Col base = Mix(Hex(0xFF5473), Hex(0xFF8A9E), Clamp01(0.5f + 0.9f * g.At(x, y)));
        return Mix(base, Hex(0xFFC2CC), 0.22f * grain);
    });
    Scatter(c, 6, 93, 0.8f, [&](float x, float y, Rng& r) {
        float ry = r.Range(6.f, 8.f) * s, rx = ry * 0.58f;
        Frame f(x, y, r.Range(-0.6f, 0.6f));
        Look look;
        look.bevel = rx;
        look.spec = 0.6f;
        look.shininess = 28;
        Col col = r.Chance(0.8f) ? Hex(0x2A1714) : Hex(0xF3E6C8);
        Wrapped(W, H, x, y, ry + 2, [&](float ox, float oy) {
            // Built with angle 0 and then given the stored sine and cosine, so copies at opposite
            // edges share one rotation and only the centre changes.
            Frame fo(ox, oy, 0);
            fo.ca = f.ca;
            fo.sa = f.sa;
            FillLit(
                c, Around(ox, oy, ry + 2),
                [&](float px, float py) {
                    float lx, ly;
                    fo.To(px, py, lx, ly);
                    // Teardrop: wider at the bottom.
                    float w = rx * (0.75f + 0.25f * Clamp01(ly / ry + 0.5f));
                    return SdEllipse(lx, ly, 0, 0, w, ry);
                },
                [&](const Surf& sf) { return Lit(col, sf, look); });
        });
    });
}

// Soap foam: packed bubbles drawn large to small so small ones fill the gaps.
void Foam(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 3, 101, 2); });
    PerPixel(c, [&](float x, float y) {
        return Mix(Hex(0xA9CBEE), Hex(0xC8DDF5), Clamp01(0.5f + g.At(x, y)));
    });
    Rng r(102);
    const int n = static_cast<int>(900 * s * s);
    for (int i = 0; i < n; ++i) {
        // Safe from division by zero because the loop body does not run when n is 0.
        float t = static_cast<float>(i) / n;
        // The square root makes the radius fall quickly at first: a quarter of the way through it
        // is already 9, halfway from 15 to 3, before the random factor. Most of the bubbles are
        // therefore small, and they are painted over the earlier large ones.
        float rad = Lerp(15.f, 3.f, std::sqrt(t)) * s * r.Range(0.8f, 1.2f);
        float x = r.Range(0, (float)W), y = r.Range(0, (float)H);
        Wrapped(W, H, x, y, rad + 2, [&](float ox, float oy) {
            Fill(
                c, Around(ox, oy, rad + 1),
                [&](float px, float py) { return SdCircle(px, py, ox, oy, rad); },
                [&](const Surf& sf) {
                    float e = Clamp01(-sf.d / rad);
                    float dx = (sf.x - ox) / rad, dy = (sf.y - oy) / rad;
                    Col body = Mix(Hex(0xF2F8FF), Hex(0xCADFF6), Clamp01(0.5f + 0.5f * (dx + dy)));
                    float rim = Smooth(0.22f, 0.f, e);
                    Col col = Mix(body, Hex(0x8DB2DE), 0.85f * rim * rim);
                    // The highlight is centred at 0.42 of the radius up and to the left. It is
                    // full white within 0.12 of that point and gone at 0.3.
                    float hl = Smooth(0.3f, 0.12f, Len(dx + 0.42f, dy + 0.42f));
                    return Mix(col, Col{1, 1, 1, 1}, hl);
                });
        });
    }
}

}  // namespace

// This has external linkage, unlike the painters in the unnamed namespace around it. rot is in
// turns, not radians, so 0.5 is half a revolution.
void DrawLemonSlice(Canvas& c, float x, float y, float rad, float rot, Col rind, Col flesh) {
    Look look;
    look.bevel = rad * 0.35f;
    look.spec = 0.35f;
    look.ambient = 0.78f;
    look.diffuse = 0.3f;
    Wrapped(c.W(), c.H(), x, y, rad + 2, [&](float ox, float oy) {
        FillLit(
            c, Around(ox, oy, rad + 2),
            [&](float px, float py) { return SdCircle(px, py, ox, oy, rad); },
            [&](const Surf& sf) {
                float dx = sf.x - ox, dy = sf.y - oy;
                float rr = Len(dx, dy) / rad;
                Col col;
                if (rr > 0.88f) {
                    col = rind;
                } else if (rr > 0.8f) {
                    col = Hex(0xFFFBE6);
                } else {
                    // The angle is in turns. Atan2f jumps by one whole turn on the negative x
                    // axis, which is exactly nine segments, so Fract hides the jump; a segment
                    // count that was not whole would show a cut there.
                    float a = dm::Atan2f(dy, dx) / 6.2831853f + rot;
                    float seg = Fract(a * 9.f);
                    // Converts the angular gap to the nearest divider into pixels along the arc,
                    // so membranes keep an even width from centre to rim. With rad = 20, rr = 0.5
                    // and seg = 0.1 the arc is about 0.7 pixels, inside the solid line, while seg
                    // = 0.5 gives about 3.5 and plain flesh.
                    float arc = std::min(seg, 1.f - seg) * 6.2831853f / 9.f * rr * rad;
                    // The second factor fades the dividers out towards the centre, where they
                    // would otherwise merge into a blot; the small pale core is mixed in
                    // separately below.
                    float line = Smooth(2.2f, 1.f, arc) * Smooth(0.1f, 0.3f, rr);
                    Col f = Mix(flesh, Add(flesh, 0.18f), Clamp01(1.f - rr));
                    col = Mix(f, Hex(0xFFFBE6), line);
                    col = Mix(col, Hex(0xFFFBE6), Smooth(0.12f, 0.06f, rr));
                }
                return Lit(col, sf, look);
            });
    });
}

namespace {

void Lemon(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 111, 0.4f, 3); });
    PerPixel(c, [&](float x, float y) {
        return Mix(Hex(0xFFF1A0), Hex(0xFFF9D2), Clamp01(0.5f + g.At(x, y)));
    });
    Bubbles(c, 112, 14, 2.f, 5.f, Hex(0xFFFFFF), 0.7f);
    // Slices are large for their cells, so the jitter is halved to 0.3 to limit overlap.
    Scatter(
        c, 3, 113, 0.9f,
        [&](float x, float y, Rng& r) {
            float rad = r.Range(19.f, 25.f) * s, rot = r.Uniform();
            DrawLemonSlice(c, x, y, rad, rot, Hex(0xF2C200), Hex(0xFFD51F));
        },
        0.3f);
}

void Blueberry(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 121, 0.5f); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        Col col = Mix(Hex(0xD6CCF5), Hex(0xBFB0EE), Clamp01(0.5f + t));
        float ribbon = Smooth(0.12f, 0.02f, std::fabs(Fract(t * 2.5f) - 0.5f));
        return Mix(col, Hex(0x8E63D2), 0.75f * ribbon);
    });
    Scatter(c, 5, 122, 0.75f, [&](float x, float y, Rng& r) {
        float rad = r.Range(8.f, 11.f) * s;
        float rot = r.Range(0, 6.283f);
        Look look;
        look.bevel = rad;
        look.spec = 0.35f;
        look.shininess = 18;
        std::vector<float> pts;
        // The crown offset is chosen once per berry, outside Wrapped. At its furthest it is about
        // 0.43 rad from the centre, and with a star radius of 0.3 rad it still lies inside the
        // berry.
        float cxo = r.Range(-0.25f, 0.25f) * rad, cyo = r.Range(-0.35f, -0.1f) * rad;
        Wrapped(W, H, x, y, rad + 2, [&](float ox, float oy) {
            FillLit(
                c, Around(ox, oy, rad + 2),
                [&](float px, float py) { return SdCircle(px, py, ox, oy, rad); },
                [&](const Surf& sf) {
                    // Dusty bloom on top, deep blue below.
                    float t = Clamp01(0.5f - (sf.y - oy) / (2 * rad));
                    return Lit(Mix(Hex(0x33408F), Hex(0x6D7CC4), t * 0.7f), sf, look);
                });
            // The crown is filled after the berry so it lies on top. Its 5 tips and 5 notches give
            // the 10 vertices used below.
            StarPoints(pts, ox + cxo, oy + cyo, 5, rad * 0.3f, rad * 0.14f, rot);
            Fill(
                c, Around(ox + cxo, oy + cyo, rad * 0.35f),
                [&](float px, float py) { return SdPolygon(px, py, pts.data(), 10); },
                [&](const Surf&) { return Hex(0x1D2355, 0.9f); });
        });
    });
}

void CookiesCream(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 5, 131, 3); });
    PerPixel(c, [&](float x, float y) {
        return Mix(Hex(0xF3ECDF), Hex(0xFFFCF5), Clamp01(0.5f + g.At(x, y)));
    });
    Scatter(c, 7, 132, 0.7f, [&](float x, float y, Rng& r) {
        float rad = r.Range(3.f, 6.5f) * s;
        Col col = r.Chance(0.5f) ? Hex(0x3A2A25) : Hex(0x54423A);
        Chip(c, r, x, y, rad, col, 3.f * s);
    });
    Scatter(c, 18, 133, 0.6f, [&](float x, float y, Rng& r) {
        Chip(c, r, x, y, r.Range(1.2f, 2.8f) * s, Hex(0x3A2A24), 1.5f * s);
    });
}

}  // namespace

// rot is in radians here, since it goes to Frame, whereas the lemon and kiwi slices take turns.
void DrawStrawberry(Canvas& c, float x, float y, float rad, float rot) {
    Look look;
    look.bevel = rad * 0.6f;
    look.spec = 0.5f;
    look.shininess = 24;
    std::vector<float> leaf;
    Wrapped(c.W(), c.H(), x, y, rad * 1.3f, [&](float ox, float oy) {
        Frame f(ox, oy, rot);
        // Berry: a heart turned upside down, rounder.
        FillLit(
            c, Around(ox, oy, rad * 1.3f),
            [&](float px, float py) {
                float lx, ly;
                f.To(px, py, lx, ly);
                // Egg shape, broad at the top where the leaves sit.
                float w = rad * (1.05f - 0.4f * Clamp01((ly / rad + 1.f) * 0.5f));
                return SdEllipse(lx, ly, 0, 0, w, rad * 1.1f);
            },
            [&](const Surf& sf) {
                float lx, ly;
                f.To(sf.x, sf.y, lx, ly);
                // Seeds on a diamond lattice.
                float gx = lx / (rad * 0.36f), gy = ly / (rad * 0.36f);
                // Taking the sum and difference of the grid coordinates turns the square lattice
                // by 45 degrees, so seeds in neighbouring rows are staggered. They are placed in
                // the berry's own frame and turn with it.
                float a = gx + gy, b = gx - gy;
                float da = Fract(a) - 0.5f, db = Fract(b) - 0.5f;
                float seed = Smooth(0.2f, 0.1f, Len(da, db * 1.6f));
                Col col = Mix(Hex(0xEE2F4A), Hex(0xFF6470), Clamp01(-ly / rad * 0.6f + 0.3f));
                // Seeds are hidden within half a pixel of the outline and reach full strength 4
                // pixels in. Those depths are in pixels, so on a very small berry the seeds stay
                // faint.
                col = Mix(col, Hex(0xFFE27A), seed * Smooth(-0.5f, -4.f, sf.d));
                return Lit(col, sf, look);
            });
        // Leaves on top.
        float lxc = 0, lyc = -rad * 0.95f;
        // Carries the local point (0, -0.95 rad) back to the canvas, the inverse of Frame::To.
        // With rot = 0.5 the leaves move right by about 0.46 rad, keeping them on the berry's
        // tilted top.
        float cx = ox + lxc * f.ca - lyc * f.sa, cy = oy + lxc * f.sa + lyc * f.ca;
        StarPoints(leaf, cx, cy, 5, rad * 0.55f, rad * 0.2f, rot);
        Look ll;
        ll.bevel = rad * 0.2f;
        ll.spec = 0.2f;
        FillLit(
            c, Around(cx, cy, rad * 0.6f),
            [&](float px, float py) { return SdPolygon(px, py, leaf.data(), 10) - rad * 0.04f; },
            [&](const Surf& sf) { return Lit(Hex(0x3DAA45), sf, ll); });
    });
}

namespace {

void StrawberryMilk(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 141, 0.5f); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        Col col = Mix(Hex(0xFFC4D3), Hex(0xFFDDE6), Clamp01(0.5f + t));
        float ribbon = Smooth(0.1f, 0.02f, std::fabs(Fract(t * 3.f) - 0.5f));
        return Mix(col, Hex(0xFF8FAB), 0.6f * ribbon);
    });
    Scatter(c, 3, 142, 0.9f, [&](float x, float y, Rng& r) {
        float rad = r.Range(12.f, 16.f) * s, rot = r.Range(-0.5f, 0.5f);
        DrawStrawberry(c, x, y, rad, rot);
    });
}

void Holo(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 3, 151, 0.5f); });
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 2, 152, 2); });
    PerPixel(c, [&](float x, float y) {
        // Two noises drive the hue: t makes the tight swirls, while the broader k drifts the
        // colour across the sheet.
        float t = m.At(x, y), k = g.At(x, y);
        Col sheen = Hsv(t * 1.6f + k * 0.5f, 0.32f, 1.f);
        Col col = Mix(Hex(0xE4E7EF), sheen, 0.6f);
        return Scale(col, 0.94f + 0.06f * dm::Sinf(t * 9.f));
    });
    const Col pal[] = {Hex(0xFFFFFF), Hex(0xFFD0F2), Hex(0xC9F0FF), Hex(0xE5FFC9), Hex(0xFFF0C2)};
    Glitter(c, 153, 900, pal, 5, 1.1f, 0.85f, 20);
}

void Bubblegum(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 161, 0.45f, 3); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        Col col = Mix(Hex(0xFF7FC1), Hex(0xFFA6D6), Clamp01(0.5f + t));
        float vein = Smooth(0.05f, 0.f, std::fabs(Fract(t * 3.f) - 0.5f));
        return Mix(col, Hex(0xFFE0F0), 0.5f * vein);
    });
    Bubbles(c, 162, 40, 2.5f, 15.f, Hex(0xFFE8F4), 1.f);
}

void Sprinkles(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 171, 0.4f, 3); });
    PerPixel(c, [&](float x, float y) {
        return Mix(Hex(0xFFEFD6), Hex(0xFFF9EF), Clamp01(0.5f + g.At(x, y)));
    });
    const Col pal[] = {Hex(0xFF4F8B), Hex(0xFFC93D), Hex(0x4FC3F7), Hex(0x7ED957),
                       Hex(0xB784F5), Hex(0xFF8A3D), Hex(0xFFFFFF)};
    Scatter(c, 13, 172, 0.9f, [&](float x, float y, Rng& r) {
        float len = r.Range(4.5f, 6.5f) * s, rad = 2.1f * s;
        // Half a turn covers all directions because a sprinkle looks the same from either end.
        float a = r.Range(0, 3.1416f);
        // len is half the length of the centre line, so a sprinkle with len = 6 and rad = 2.1
        // measures 12 + 4.2 = 16.2 pixels from tip to tip.
        float dx = len * dm::Cosf(a), dy = len * dm::Sinf(a);
        Col col = pal[r.Int(7)];
        Look look;
        look.bevel = rad;
        look.spec = 0.45f;
        look.shininess = 20;
        Wrapped(W, H, x, y, len + rad + 2, [&](float ox, float oy) {
            FillLit(
                c, Around(ox, oy, len + rad + 2),
                [&](float px, float py) {
                    return SdSegment(px, py, ox - dx, oy - dy, ox + dx, oy + dy, rad);
                },
                [&](const Surf& sf) { return Lit(col, sf, look); });
        });
    });
}

}  // namespace

void DrawKiwiSlice(Canvas& c, float x, float y, float rad, float rot, uint64_t seed) {
    Look look;
    look.bevel = rad * 0.3f;
    look.spec = 0.35f;
    look.ambient = 0.78f;
    look.diffuse = 0.3f;
    Rng r(seed);
    // These values push the seeds in or out along the radius, as fractions of rad, rather than
    // shifting their angle. They are drawn before Wrapped so that copies at opposite edges carry
    // the same seeds.
    float seedPhase[24];
    for (float& p : seedPhase) p = r.Range(-0.12f, 0.12f);
    Wrapped(c.W(), c.H(), x, y, rad + 2, [&](float ox, float oy) {
        FillLit(
            c, Around(ox, oy, rad + 2),
            [&](float px, float py) { return SdCircle(px, py, ox, oy, rad); },
            [&](const Surf& sf) {
                float dx = sf.x - ox, dy = sf.y - oy;
                float rr = Len(dx, dy) / rad;
                float a = dm::Atan2f(dy, dx) / 6.2831853f + rot;
                Col col;
                if (rr > 0.93f) {
                    col = Hex(0x8A6A3A);
                } else {
                    // 22 rays per turn is a whole number, so the pattern closes where the angle
                    // jumps.
                    float fib = 0.5f + 0.5f * dm::Sinf(a * 6.2831853f * 22.f);
                    col = Mix(Hex(0x6DBE2E), Hex(0xA9DE5A), Clamp01(1.1f - rr) * 0.8f + 0.1f * fib);
                    col = Mix(col, Hex(0xF2F5D0), Smooth(0.3f, 0.18f, rr));
                    // Seeds: a ring of small dark drops.
                    float k = Fract(a) * 24.f;
                    // Fract(a) is below 1, but the product with 24 can round up to 24 in float;
                    // the modulo keeps the index inside seedPhase.
                    int i = static_cast<int>(k) % 24;
                    float sa = (k - static_cast<int>(k) - 0.5f) * 6.2831853f / 24.f * rr * rad;
                    float sr = (rr - 0.45f - seedPhase[i]) * rad;
                    // Dividing the sideways offset by 0.45 makes the drop narrower across than
                    // along the radius. With rad = 20 it reaches 1.1 pixels along the radius and
                    // about 0.5 to either side. The offsets allow seeds to sit between 0.33 and
                    // 0.57 of the radius.
                    float sd = Len(sa / 0.45f, sr / 1.f) - rad * 0.055f;
                    col = Mix(col, Hex(0x1B1A12), Smooth(0.6f, -0.6f, sd));
                }
                return Lit(col, sf, look);
            });
    });
}

namespace {

void Kiwi(Canvas& c) {
    int W = c.W(), H = c.H();
    float s = W / static_cast<float>(kTexW);
    Field g(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 181, 0.45f, 3); });
    PerPixel(c, [&](float x, float y) {
        return Mix(Hex(0xB9E37A), Hex(0xDDF3B0), Clamp01(0.5f + g.At(x, y)));
    });
    Bubbles(c, 182, 12, 2.f, 5.f, Hex(0xFFFFFF), 0.6f);
    Scatter(
        c, 3, 183, 0.9f,
        [&](float x, float y, Rng& r) {
            float rad = r.Range(20.f, 25.f) * s, rot = r.Uniform();
            // The slice seed comes from the object's own generator, so slices differ from one
            // another yet repeat on each run.
            uint64_t seed = r.Next();
            DrawKiwiSlice(c, x, y, rad, rot, seed);
        },
        0.3f);
}

void Grape(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 191, 0.5f); });
    Field g(W, H, 4, [](float u, float v) { return Plain(u, v, 3, 192, 3); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y), k = g.At(x, y);
        Col col = Mix(Hex(0x6A1E97), Hex(0xAE5AD8), Clamp01(0.55f + 0.9f * k));
        // Only the upper part of the noise glows, starting at 0.1 and full at 0.5, so the pale
        // areas form separate patches.
        float glow = Smooth(0.1f, 0.5f, t);
        return Mix(col, Hex(0xE2B4F5), 0.35f * glow);
    });
    Bubbles(c, 193, 80, 1.5f, 7.f, Hex(0xF0D6FF), 0.9f);
}

void Peppermint(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 201, 0.35f, 3); });
    PerPixel(c, [&](float x, float y) {
        float u = x / W, v = y / H;
        // The whole-number factors on u and v make the stripes meet at the edges: crossing the
        // sheet passes one stripe period and going down passes four. The noise bends the stripes
        // but is equal at opposite edges.
        float t = Fract(u * 1.f + v * 4.f + m.At(x, y) * 0.6f);
        // The product of a rising and a falling step makes a soft-edged window: t = 0.2 is full
        // red and t = 0.6 full pink, while values near 0 or 1 stay white, so the wrap in Fract
        // does not show.
        float red = Smooth(0.02f, 0.05f, t) * Smooth(0.42f, 0.39f, t);
        float pink = Smooth(0.52f, 0.55f, t) * Smooth(0.66f, 0.63f, t);
        Col col = Mix(Hex(0xFFF6F6), Hex(0xE42A43), red);
        return Mix(col, Hex(0xFF9DB0), pink);
    });
    const Col pal[] = {Hex(0xFFFFFF)};
    Glitter(c, 202, 90, pal, 1, 1.2f, 0.6f, 6);
}

void Matcha(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 211, 0.55f); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        Col col = Mix(Hex(0x8DB85A), Hex(0xAACB78), Clamp01(0.5f + t));
        // The sine ripples the cream between 0.7 and 1.0 of its strength, leaving fine streaks
        // inside the cream patches.
        float cream = Smooth(0.08f, 0.16f, t) * (0.85f + 0.15f * dm::Sinf(t * 40.f));
        return Mix(col, Hex(0xF6F0DA), cream);
    });
    Bubbles(c, 212, 26, 1.5f, 4.f, Hex(0xFFFFFF), 0.6f);
}

void Creamsicle(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 221, 0.5f); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        float band = 0.5f + 0.5f * dm::Sinf(t * 8.f);
        Col col = Mix(Hex(0xFF9234), Hex(0xFFF2DB), Smooth(0.35f, 0.65f, band));
        // The extra orange peaks where band is 0.5, the middle of the change between the two main
        // colours, and drops to nothing at 0 and 1.
        return Mix(col, Hex(0xFFC083), 0.3f * (1.f - std::fabs(band - 0.5f) * 2.f));
    });
    const Col pal[] = {Hex(0xFFFFFF), Hex(0xFFE2B8)};
    Glitter(c, 222, 120, pal, 2, 1.2f, 0.6f, 5);
}

void Chocolate(Canvas& c) {
    int W = c.W(), H = c.H();
    Field m(W, H, 4, [](float u, float v) { return Marble(u, v, 2, 231, 0.5f); });
    PerPixel(c, [&](float x, float y) {
        float t = m.At(x, y);
        Col col = Mix(Hex(0x4E2A1A), Hex(0x7A4A2E), Clamp01(0.5f + t));
        float caramel = Smooth(0.09f, 0.02f, std::fabs(Fract(t * 2.5f + 0.2f) - 0.5f));
        // Sheen lines lie at t = 0.1, 0.3, 0.5 and so on, while caramel is centred at 0.12, 0.52
        // and so on. Every second sheen line therefore runs through a caramel ribbon, and it shows
        // because sheen is mixed in last.
        float sheen = Smooth(0.04f, 0.f, std::fabs(Fract(t * 5.f) - 0.5f));
        col = Mix(col, Hex(0xD89A4E), 0.85f * caramel);
        return Mix(col, Hex(0xA8775A), 0.3f * sheen);
    });
}

using TexFn = void (*)(Canvas&);
// The position in this table is the surface number, so inserting or reordering entries renumbers
// the surfaces. Keep the entries in step with kSlimeTextureCount: too many do not compile, and too
// few leave null pointers at the end that the range check in SlimeTexture would not catch.
const TexFn kTextures[kSlimeTextureCount] = {
    Pearl,      Unicorn, Galaxy, GoldGlitter, Honey,        Ocean,          MintChip,  Rainbow,
    Watermelon, Foam,    Lemon,  Blueberry,   CookiesCream, StrawberryMilk, Holo,      Bubblegum,
    Sprinkles,  Kiwi,    Grape,  Peppermint,  Matcha,       Creamsicle,     Chocolate,
};

}  // namespace

// An index outside the table gives a plain white canvas rather than an error. w and h must be
// positive, since the painters divide by them, and their ratio should match kTexW to kTexH because
// object sizes scale with the width alone.
Canvas SlimeTexture(int index, int w, int h) {
    Canvas c(w, h, Col{1, 1, 1, 1});
    if (index >= 0 && index < kSlimeTextureCount) kTextures[index](c);
    return c;
}

}  // namespace assetgen
