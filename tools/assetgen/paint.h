// Higher-level painting shared by decorations and UI sprites: the glossy
// "sticker" look (soft shadow, outline, pillow shading, gloss crescent).
#pragma once

#include "raster.h"

namespace assetgen {

inline Box Around(float x, float y, float r) {
    return {x - r, y - r, x + r, y + r};
}
inline Box Grow(Box b, float k) {
    return {b.x0 - k, b.y0 - k, b.x1 + k, b.y1 + k};
}

struct Style {
    float bevel = 14.f;   // how far in from the edge the pillow rises
    float outline = 0.f;  // outline width, 0 for none
    Col outlineCol{0, 0, 0, 0};
    float shadow = 0.22f;  // drop shadow opacity
    float shadowDx = 1.5f, shadowDy = 3.f, shadowSoft = 3.f;
    float gloss = 0.55f;     // crescent highlight opacity
    float glossInset = 5.f;  // highlight distance from the edge
    float glossShift = 7.f;  // highlight thickness, towards the lower right
    Look look;
};

inline Col Darker(Col c, float k = 0.72f) {
    return {c.r * k, c.g * k * 0.95f, c.b * k, c.a};
}

template <class SD>
void DropShadow(Canvas& c, Box b, SD sd, const Style& st) {
    if (st.shadow <= 0.f) return;
    Box sb = Grow({b.x0 + st.shadowDx, b.y0 + st.shadowDy, b.x1 + st.shadowDx, b.y1 + st.shadowDy},
                  st.shadowSoft + st.outline);
    Fill(
        c, sb, [&](float x, float y) { return sd(x - st.shadowDx, y - st.shadowDy) - st.outline; },
        [&](const Surf&) {
            return Col{0.12f, 0.05f, 0.18f, st.shadow};
        },
        st.shadowSoft);
}

// The gloss crescent hugging the upper-left inside edge of a shape.
template <class SD>
void Gloss(Canvas& c, Box b, SD sd, const Style& st) {
    if (st.gloss <= 0.f) return;
    const float k = st.glossShift;
    Fill(
        c, b,
        [&](float x, float y) {
            float inner = sd(x, y) + st.glossInset;
            float shifted = sd(x - k, y - k) + st.glossInset * 0.6f;
            return std::max(inner, -shifted);
        },
        [&](const Surf&) {
            return Col{1, 1, 1, st.gloss};
        },
        1.5f);
}

// Shadow, outline, lit body, gloss. shade(Surf) gives the body's base colour.
template <class SD, class SH>
void Sticker(Canvas& c, Box b, SD sd, SH base, const Style& st) {
    DropShadow(c, b, sd, st);
    if (st.outline > 0.f) {
        Fill(
            c, Grow(b, st.outline + 1), [&](float x, float y) { return sd(x, y) - st.outline; },
            [&](const Surf&) { return st.outlineCol; });
    }
    Look look = st.look;
    look.bevel = st.bevel;
    FillLit(c, Grow(b, 1), sd, [&](const Surf& s) { return Lit(base(s), s, look); });
    Gloss(c, b, sd, st);
}

template <class SD>
void StickerSolid(Canvas& c, Box b, SD sd, Col base, const Style& st) {
    Sticker(
        c, b, sd, [&](const Surf&) { return base; }, st);
}

// A signed-distance function sampled once per pixel over a box and then
// read back with bilinear filtering: expensive shapes (many strokes) can then
// go through the several passes of a sticker at the cost of one.
class Baked {
public:
    // step > 1 samples a coarser grid, fine for smooth, rounded shapes.
    template <class SD>
    Baked(Box b, SD sd, int step = 1)
        : x0_(Floor(b.x0)),
          y0_(Floor(b.y0)),
          step_(static_cast<float>(step)),
          w_(static_cast<int>((b.x1 - x0_) / step) + 3),
          h_(static_cast<int>((b.y1 - y0_) / step) + 3),
          d_(static_cast<size_t>(w_) * h_) {
        for (int j = 0; j < h_; ++j)
            for (int i = 0; i < w_; ++i)
                d_[static_cast<size_t>(j) * w_ + i] =
                    sd(x0_ + i * step_ + 0.5f, y0_ + j * step_ + 0.5f);
    }
    // The same grid holding the distance, less r, to the nearest of the
    // segments (ax, ay, bx, by each) -- a union of round-capped strokes of
    // radius r -- but each segment worked out only where it lies within
    // `reach` of a sample: farther samples keep reach - r, so a shape read
    // only up to that far out gets the very values the functor would give,
    // for a fraction of the work.
    Baked(Box b, const std::vector<float>& seg, float r, float reach, int step = 1)
        : x0_(Floor(b.x0)),
          y0_(Floor(b.y0)),
          step_(static_cast<float>(step)),
          w_(static_cast<int>((b.x1 - x0_) / step) + 3),
          h_(static_cast<int>((b.y1 - y0_) / step) + 3),
          d_(static_cast<size_t>(w_) * h_, reach - r) {
        for (size_t k = 0; k + 3 < seg.size(); k += 4) {
            const float ax = seg[k], ay = seg[k + 1], bx = seg[k + 2], by = seg[k + 3];
            auto first = [&](float lo, float o) {
                return std::max(0, static_cast<int>(std::ceil((lo - 0.5f - o) / step_)));
            };
            auto last = [&](float hi, float o, int n) {
                return std::min(n - 1, static_cast<int>(Floor((hi - 0.5f - o) / step_)));
            };
            const int i0 = first(std::min(ax, bx) - reach, x0_),
                      i1 = last(std::max(ax, bx) + reach, x0_, w_);
            const int j0 = first(std::min(ay, by) - reach, y0_),
                      j1 = last(std::max(ay, by) + reach, y0_, h_);
            for (int j = j0; j <= j1; ++j) {
                float* row = &d_[static_cast<size_t>(j) * w_];
                const float py = y0_ + j * step_ + 0.5f;
                for (int i = i0; i <= i1; ++i)
                    row[i] =
                        std::min(row[i], SdSegment(x0_ + i * step_ + 0.5f, py, ax, ay, bx, by, r));
            }
        }
    }
    SLIME_ASSETGEN_INLINE float operator()(float x, float y) const {
        float fx = (x - 0.5f - x0_) / step_, fy = (y - 0.5f - y0_) / step_;
        float ix = Floor(fx), iy = Floor(fy);
        int i = static_cast<int>(ix), j = static_cast<int>(iy);
        if (i < 0 || j < 0 || i + 1 >= w_ || j + 1 >= h_) return 1e4f;
        float tx = fx - ix, ty = fy - iy;
        const float* r0 = &d_[static_cast<size_t>(j) * w_ + i];
        const float* r1 = r0 + w_;
        return Lerp(Lerp(r0[0], r0[1], tx), Lerp(r1[0], r1[1], tx), ty);
    }

private:
    float x0_, y0_, step_;
    int w_, h_;
    std::vector<float> d_;
};

// Shared fruit motifs (drawn in textures and as decorations).
void DrawLemonSlice(Canvas& c, float x, float y, float rad, float rot, Col rind, Col flesh);
void DrawKiwiSlice(Canvas& c, float x, float y, float rad, float rot, uint64_t seed);
void DrawStrawberry(Canvas& c, float x, float y, float rad, float rot);

}  // namespace assetgen
