// Higher-level painting shared by decorations and UI sprites: the glossy
// "sticker" look (soft shadow, outline, pillow shading, gloss crescent).
#pragma once

#include "raster.h"

namespace assetgen {

inline Box Around(float x, float y, float r) { return {x - r, y - r, x + r, y + r}; }
inline Box Grow(Box b, float k) { return {b.x0 - k, b.y0 - k, b.x1 + k, b.y1 + k}; }

struct Style {
    float bevel = 14.f;     // how far in from the edge the pillow rises
    float outline = 0.f;    // outline width, 0 for none
    Col outlineCol{0, 0, 0, 0};
    float shadow = 0.22f;   // drop shadow opacity
    float shadowDx = 1.5f, shadowDy = 3.f, shadowSoft = 3.f;
    float gloss = 0.55f;    // crescent highlight opacity
    float glossInset = 5.f; // highlight distance from the edge
    float glossShift = 7.f; // highlight thickness, towards the lower right
    Look look;
};

inline Col Darker(Col c, float k = 0.72f) { return {c.r * k, c.g * k * 0.95f, c.b * k, c.a}; }

template <class SD>
void DropShadow(Canvas& c, Box b, SD sd, const Style& st) {
    if (st.shadow <= 0.f) return;
    Box sb = Grow({b.x0 + st.shadowDx, b.y0 + st.shadowDy, b.x1 + st.shadowDx, b.y1 + st.shadowDy},
                  st.shadowSoft + st.outline);
    Fill(c, sb, [&](float x, float y) { return sd(x - st.shadowDx, y - st.shadowDy) - st.outline; },
         [&](const Surf&) { return Col{0.12f, 0.05f, 0.18f, st.shadow}; }, st.shadowSoft);
}

// The gloss crescent hugging the upper-left inside edge of a shape.
template <class SD>
void Gloss(Canvas& c, Box b, SD sd, const Style& st) {
    if (st.gloss <= 0.f) return;
    const float k = st.glossShift;
    Fill(c, b,
         [&](float x, float y) {
             float inner = sd(x, y) + st.glossInset;
             float shifted = sd(x - k, y - k) + st.glossInset * 0.6f;
             return std::max(inner, -shifted);
         },
         [&](const Surf&) { return Col{1, 1, 1, st.gloss}; }, 1.5f);
}

// Shadow, outline, lit body, gloss. shade(Surf) gives the body's base colour.
template <class SD, class SH>
void Sticker(Canvas& c, Box b, SD sd, SH base, const Style& st) {
    DropShadow(c, b, sd, st);
    if (st.outline > 0.f) {
        Fill(c, Grow(b, st.outline + 1), [&](float x, float y) { return sd(x, y) - st.outline; },
             [&](const Surf&) { return st.outlineCol; });
    }
    Look look = st.look;
    look.bevel = st.bevel;
    FillLit(c, Grow(b, 1), sd, [&](const Surf& s) { return Lit(base(s), s, look); });
    Gloss(c, b, sd, st);
}

template <class SD>
void StickerSolid(Canvas& c, Box b, SD sd, Col base, const Style& st) {
    Sticker(c, b, sd, [&](const Surf&) { return base; }, st);
}

// Shared fruit motifs (drawn in textures and as decorations).
void DrawLemonSlice(Canvas& c, float x, float y, float rad, float rot, Col rind, Col flesh);
void DrawKiwiSlice(Canvas& c, float x, float y, float rad, float rot, uint64_t seed);
void DrawStrawberry(Canvas& c, float x, float y, float rad, float rot);

}  // namespace assetgen
