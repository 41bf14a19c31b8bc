// Catalogue thumbnails and the UI sprites. Sizes are the size drawn on a
// 1080-wide reference screen, so nothing is magnified on a phone.
#include <cstring>

#include "internal.h"
#include "paint.h"

namespace assetgen {
namespace {

// Paints the slime food thumbnails and the UI sprites, each built on its own Canvas from
// signed-distance shapes filled back to front, so the order of the fills decides what covers what.
// A bowl picture passes one BowlGeo to a back pass and a front pass, and FoodThumb paints the
// slime between them. The UI painters are private to this namespace and reach callers as function
// pointers in the table that UiSprites hands out. The one piece of changing state is the title
// width: SetTitleWidth has to run before Title paints or TitleSize answers, because both read it
// when called.
const Col kWhite{1, 1, 1, 1};
const Col kInk = Hex(0x4A3B6B);  // soft dark violet for glyph shadows and outlines

// ------------------------------------------------------------- bowl

struct BowlGeo {
    // rimY is the centre line of the opening, not its top edge, and depth is measured from there.
    // The thumbnail's {128, 156, 108, 26, 78} gives an opening from y 130 to 182 and a wall ending
    // at 234.
    float cx, rimY, rx, ry, depth;
};

// Negative inside the opening. The back, the wall and the lip are all measured from this one
// ellipse, which is what keeps them lined up.
float RimSd(const BowlGeo& g, float x, float y) {
    return SdEllipse(x, y, g.cx, g.rimY, g.rx, g.ry);
}

// Outer wall seen from the front: the lower half of a wide ellipse below the
// rim's front edge, plus a little foot.
float BowlBodySd(const BowlGeo& g, float x, float y) {
    // rimY - y is negative below the rim line, so the max cuts the upper half off the wide
    // ellipse.
    float body = std::max(SdEllipse(x, y, g.cx, g.rimY, g.rx, g.depth), g.rimY - y);
    float foot = SdRoundBox(x, y, g.cx, g.rimY + g.depth - 2, g.rx * 0.36f, 10, 8);
    // The foot is melted into the wall over about 6 pixels, then the max with the negated rim
    // distance cuts the opening out. Without that cut the front wall would cover the slime lying
    // in the opening.
    return std::max(SmoothMin(body, foot, 6), -RimSd(g, x, y));
}

// Inside of the bowl, drawn before the contents.
void BowlBack(Canvas& c, const BowlGeo& g, Col col) {
    // t is 0 at the far edge of the opening and 1 at the near edge. The first fifth keeps the
    // lighter shade, then the colour darkens towards the viewer.
    Fill(
        c, Around(g.cx, g.rimY, g.rx + 2), [&](float x, float y) { return RimSd(g, x, y); },
        [&](const Surf& s) {
            float t = Clamp01((s.y - (g.rimY - g.ry)) / (2 * g.ry));
            return Mix(Darker(col, 0.95f), Darker(col, 0.7f), Smooth(0.2f, 1.f, t));
        });
    // Taking the absolute distance less 3 turns the ellipse's edge into a ring about 6 pixels
    // wide, centred on the rim.
    Fill(
        c, Around(g.cx, g.rimY, g.rx + 4),
        [&](float x, float y) { return std::fabs(RimSd(g, x, y)) - 3.f; },
        [&](const Surf&) { return Mix(col, kWhite, 0.55f); });
}

// Front of the bowl over the contents.
void BowlFront(Canvas& c, const BowlGeo& g, Col col, Col band) {
    // The foot reaches rimY + depth + 8 (centre 2 above the wall's end, half-height 10), so the 14
    // at the bottom leaves 6 pixels for its soft edge and outline. A deeper foot needs a deeper
    // box.
    Box b{g.cx - g.rx - 4, g.rimY - 4, g.cx + g.rx + 4, g.rimY + g.depth + 14};
    Style st;
    st.shadow = 0.f;
    st.gloss = 0.f;
    st.bevel = 30;
    st.outline = 2.5f;
    st.outlineCol = Darker(col, 0.6f);
    auto sd = [&](float x, float y) { return BowlBodySd(g, x, y); };
    Sticker(
        c, b, sd,
        [&](const Surf& s) {
            // Painted band following the curve of the rim.
            float dx = (s.x - g.cx) / g.rx;
            // How far the near rim edge lies below rimY in this column. The max keeps the square
            // root valid for edge pixels just past rx, where 1 - dx * dx turns negative.
            float front = g.ry * std::sqrt(std::max(0.f, 1.f - dx * dx));
            // v is 0 on the rim's near edge and 1 at the wall's end in the middle column. With the
            // thumbnail's bowl that is y 182 to 234, so the band at v = 0.2 is centred near y 192.
            float v = (s.y - g.rimY - front) / (g.depth - g.ry);
            // Smooth with its edges given high to low is a falling ramp: 1 at or below the second
            // number, 0 at or above the first. Here the band is solid for 0.05 either side of its
            // centre and gone 0.03 further out.
            float inBand = Smooth(0.03f, 0.f, std::fabs(v - 0.2f) - 0.05f);
            return Mix(col, band, inBand);
        },
        st);
    // Vertical shine on the left of the bowl.
    Fill(
        c, b,
        [&](float x, float y) {
            float d = SdEllipse(x, y, g.cx - g.rx * 0.6f, g.rimY + g.depth * 0.45f, g.rx * 0.07f,
                                g.depth * 0.28f);
            // Intersecting with the wall's distance plus 4 keeps the shine at least about 4 pixels
            // inside the wall, whatever the bowl's proportions.
            return std::max(d, sd(x, y) + 4);
        },
        [&](const Surf&) {
            return Col{1, 1, 1, 0.6f};
        },
        3.f);
    // Front lip of the rim.
    Fill(
        c, {g.cx - g.rx - 4, g.rimY - 4, g.cx + g.rx + 4, g.rimY + g.ry + 8},
        [&](float x, float y) { return std::max(std::fabs(RimSd(g, x, y)) - 3.5f, g.rimY - y); },
        [&](const Surf&) { return Mix(col, kWhite, 0.65f); });
}

// With a ramp of 10 pixels, coverage is one half on the ellipse itself, full 5 pixels inside and
// zero 5 pixels outside. The extra 12 on the box leaves room for that outer half.
void SoftShadow(Canvas& c, float cx, float cy, float rx, float ry, float a) {
    Fill(
        c, Around(cx, cy, rx + 12),
        [&](float x, float y) { return SdEllipse(x, y, cx, cy, rx, ry); },
        [&](const Surf&) {
            return Col{0.15f, 0.08f, 0.22f, a};
        },
        10.f);
}

}  // namespace

// ------------------------------------------------------------- slime blob

void DrawSlimeBlob(Canvas& c, const Canvas& tex, float cx, float cy, float rx, float ryTop,
                   float ryBottom) {
    // Dome above cy, a flatter curve below it (resting in a bowl or on the floor).
    auto norm = [&](float x, float y, float& nx, float& ny) {
        // Maps the blob onto a unit circle. The two halves share rx but have their own heights, so
        // they meet without a step at cy.
        nx = (x - cx) / rx;
        ny = (y - cy) / (y < cy ? ryTop : ryBottom);
    };
    auto sd = [&](float x, float y) {
        float nx, ny;
        norm(x, y, nx, ny);
        // The unit-circle distance is scaled by the smaller radius to get roughly pixels. The zero
        // line is exact, but along the longer axis the distance grows too slowly, which softens
        // the edge there: with rx 100 and ryBottom 24, the sides below cy gain only 0.24 per
        // pixel.
        return (Len(nx, ny) - 1.f) * std::min(rx, y < cy ? ryTop : ryBottom);
    };
    // Dividing by kTexW makes the result independent of the texture's resolution: a texture twice
    // as wide gets 2.3 instead of 1.15 and shows the same part of the picture. Drip uses the same
    // formula, so change both together.
    const float texScale = 1.15f * tex.W() / kTexW;  // texture pixels per sprite pixel
    Box b{cx - rx - 2, cy - ryTop - 2, cx + rx + 2, cy + ryBottom + 2};
    FillLit(c, b, sd, [&](const Surf& s) {
        float nx, ny;
        norm(s.x, s.y, nx, ny);
        // Antialiased edge pixels lie slightly outside the unit circle. Capping at 0.98 keeps the
        // root real and stops nz at about 0.14 on the rim.
        float r2 = std::min(0.98f, nx * nx + ny * ny);
        float nz = std::sqrt(1.f - r2);
        // Wrap the picture round the dome: compressed towards the rim.
        float bend = 1.f / (0.55f + 0.45f * nz);
        // bend is 1 in the middle and about 1.63 at the rim, where nz is 0.14, so texture steps
        // lengthen outwards. Coordinates may run past the texture, which SampleWrap handles by
        // wrapping.
        float tx = tex.W() * 0.5f + (s.x - cx) * texScale * bend;
        float ty = tex.H() * 0.5f + (s.y - cy) * texScale * bend;
        Col base = tex.SampleWrap(tx, ty);
        // Jelly lighting: soft diffuse from the upper left, deeper colour at
        // the rim, a broad sheen and one sharp highlight.
        float diff = std::max(0.f, -0.4f * nx - 0.55f * ny + 0.66f * nz);
        float rim = Smooth(0.6f, 1.f, std::sqrt(r2));
        // In the middle diff is 0.66 and rim is 0, giving 0.8 + 0.198, so the texture's own colour
        // comes through almost unchanged there.
        Col col = Scale(base, 0.8f + 0.3f * diff - 0.16f * rim);
        // Centres the highlight 0.4 of rx to the left and 0.55 of ryTop above cy. It divides by
        // ryTop on both sides of cy, unlike ny, so the sheen does not kink where the two halves
        // meet.
        float hx = (s.x - cx) / rx + 0.4f, hy = (s.y - cy) / ryTop + 0.55f;
        float hl = Smooth(0.26f, 0.08f, Len(hx, hy * 1.4f));
        float sheen = Smooth(0.8f, 0.2f, Len(hx * 0.8f, hy * 0.8f)) * 0.16f;
        col = Screen(col, kWhite, sheen);
        col = Mix(col, kWhite, 0.85f * hl);
        // The blob is made opaque whatever alpha the texture has; the soft edge comes from the
        // fill's coverage alone.
        col.a = 1;
        return col;
    });
    // A small second highlight.
    float dx = cx + rx * 0.42f, dy = cy - ryTop * 0.6f, dr = std::max(2.f, rx * 0.045f);
    Fill(
        c, Around(dx, dy, dr + 3), [&](float x, float y) { return SdCircle(x, y, dx, dy, dr); },
        [&](const Surf&) {
            return Col{1, 1, 1, 0.9f};
        },
        1.5f);
}

namespace {

// Slime oozing over the bowl's front rim; the texture continues from the blob.
void Drip(Canvas& c, const Canvas& tex, float blobX, float blobY, float x, float top, float len,
          float r) {
    // Same scale and same origin as the blob, so the pattern runs on from it. There is no bend
    // here, as the drip hangs flat against the bowl.
    const float texScale = 1.15f * tex.W() / kTexW;
    auto sd = [&](float px, float py) {
        float stem = SdSegment(px, py, x, top, x, top + len, r * 0.78f);
        float bead = SdCircle(px, py, x, top + len, r);
        float root = SdEllipse(px, py, x, top, r * 1.9f, r * 0.9f);
        // The stem and the bead join first, then the flat root, 1.9 r to each side, spreads the
        // top so that the drip seems to flow out of the slime. The fill's box allows 2.5 r to each
        // side for it.
        return SmoothMin(SmoothMin(stem, bead, 4), root, 5);
    };
    FillLit(
        c, {x - 2.5f * r, top - r - 2, x + 2.5f * r, top + len + r + 2}, sd, [&](const Surf& s) {
            // Shades the drip as an upright cylinder: nx runs from -1 to 1 across 1.2 r on each
            // side. With r = 10, a pixel 6 to the left gets nx = -0.5 and nz = 0.87. The wider
            // root is clamped to the cylinder's edge.
            float nx = Clamp01(std::fabs(s.x - x) / (r * 1.2f)) * (s.x < x ? -1.f : 1.f);
            float nz = std::sqrt(std::max(0.f, 1.f - nx * nx));
            Col base = tex.SampleWrap(tex.W() * 0.5f + (s.x - blobX) * texScale,
                                      tex.H() * 0.5f + (s.y - blobY) * texScale);
            Col col = Scale(base, 0.78f + 0.25f * std::max(0.f, -0.45f * nx + 0.7f * nz));
            // The streak sits at nx = -0.4 and fades in between top - r and top + r, so it does
            // not begin with a hard end on the rim.
            float hl = Smooth(0.25f, 0.05f, std::fabs(nx + 0.4f)) * Smooth(top - r, top + r, s.y);
            col = Mix(col, kWhite, 0.6f * hl);
            col.a = 1;
            return col;
        });
}

}  // namespace

// index must be 0 or more because index % 5 subscripts the colour tables; index 7 gets the third
// bowl and band. The same index picks the texture and seeds the drips, so a thumbnail comes out
// the same on each run.
Canvas FoodThumb(int index) {
    Canvas c(kThumbSize, kThumbSize);
    Canvas tex = SlimeTexture(index, kTexW, kTexH);
    const Col bowls[] = {Hex(0xFFD1E4), Hex(0xC9F0DF), Hex(0xCFE3FF), Hex(0xE3D4FF), Hex(0xFFE0C7)};
    const Col bands[] = {Hex(0xFF8DB8), Hex(0x6FD3A8), Hex(0x7FB2F5), Hex(0xB08CF0), Hex(0xFFAE6B)};
    Col bowl = bowls[index % 5], band = bands[index % 5];
    // The passes below depend on their order: shadow, inside of the bowl, slime, front wall,
    // drips. The slime ends at y 180, just inside the opening's near edge at 182, so the wall
    // meets it without a gap.
    BowlGeo g{128, 156, 108, 26, 78};
    SoftShadow(c, 128, 238, 84, 10, 0.35f);
    BowlBack(c, g, bowl);
    DrawSlimeBlob(c, tex, 128, 156, 100, 92, 24);
    BowlFront(c, g, Mix(bowl, kWhite, 0.35f), band);
    // Each Range call takes the next number of the sequence. The draws go into named variables,
    // one after another, because the order in which function arguments are evaluated is not fixed;
    // adding or swapping a draw changes the drips of the thumbnails.
    Rng r(700 + index);
    auto rimFront = [&](float x) {
        float dx = (x - g.cx) / g.rx;
        // The y of the near rim edge at this x. For x = 88 dx is -0.37 and the result is about
        // 180; the drips start 3 pixels above it so that their roots overlap the lip.
        return g.rimY + g.ry * std::sqrt(std::max(0.f, 1.f - dx * dx));
    };
    float x1 = g.cx - r.Range(30, 48), x2 = g.cx + r.Range(22, 44);
    float len1 = r.Range(18, 30), rad1 = r.Range(9, 11), len2 = r.Range(8, 18),
          rad2 = r.Range(7, 9);
    Drip(c, tex, 128, 156, x1, rimFront(x1) - 3, len1, rad1);
    Drip(c, tex, 128, 156, x2, rimFront(x2) - 3, len2, rad2);
    return c;
}

namespace {

// ------------------------------------------------------------- UI shapes

// Rounded button, white so the UI tints it; darker lip at the bottom.
Canvas Button() {
    const int w = 128, h = 128;
    const float r = 40, lip = 9;
    Canvas c(w, h);
    auto outer = [&](float x, float y) {
        return SdRoundBox(x, y, w * 0.5f, h * 0.5f, w * 0.5f - 2, h * 0.5f - 2, r);
    };
    auto face = [&](float x, float y) {
        // Raising the centre and shortening the half-height by half the lip each keeps the top
        // edge in place and lifts only the bottom one. The back shape spans y 2 to 126 and the
        // face 2 to 117, which leaves the 9-pixel lip showing.
        return SdRoundBox(x, y, w * 0.5f, h * 0.5f - lip * 0.5f, w * 0.5f - 2,
                          h * 0.5f - 2 - lip * 0.5f, r);
    };
    Fill(c, {0, 0, (float)w, (float)h}, outer, [&](const Surf&) { return Hex(0xB9B9C6); });
    Fill(c, {0, 0, (float)w, (float)h}, face, [&](const Surf& s) {
        // Vertical gradient only, so stretching the middle shows no seams.
        float t = Clamp01((s.y - 2) / (h - lip - 4));
        Col col = Mix(kWhite, Hex(0xEDEDF3), Smooth(0.3f, 1.f, t));
        // Rises from 0 at 5 pixels inside the face to 1 on its edge, so the grey border is
        // strongest at the very rim and is mixed in by half at most.
        float edge = Smooth(-5.f, 0.f, s.d);
        return Mix(col, Hex(0xDADAE4), 0.5f * edge);
    });
    // Gloss band near the top edge, also only varying with y inside the centre.
    Fill(
        c, {0, 0, (float)w, (float)h},
        [&](float x, float y) {
            float band =
                SdRoundBox(x, y, w * 0.5f, 8 + r * 0.3f, w * 0.5f - 12, r * 0.3f, r * 0.3f);
            // The band spans y 8 to 32, and the max with the face's distance plus 5 makes it
            // follow the face's rounded corners 5 pixels in.
            return std::max(band, face(x, y) + 5);
        },
        [&](const Surf&) {
            return Col{1, 1, 1, 0.6f};
        },
        2.f);
    return c;
}

Canvas Panel() {
    const int w = 128, h = 128;
    const float r = 36;
    Canvas c(w, h);
    auto sd = [&](float x, float y) {
        // The panel spans 8 to 120 across and 8 to 116 down. Its shadow is the same shape moved 4
        // down and shrunk by 1, so with its 2.5 pixels of blur it fades out near y 121.5, before
        // the canvas ends at 128.
        return SdRoundBox(x, y, w * 0.5f, h * 0.5f - 2, w * 0.5f - 8, h * 0.5f - 10, r);
    };
    // Soft shadow below, inside the slice border.
    Fill(
        c, {0, 0, (float)w, (float)h}, [&](float x, float y) { return sd(x, y - 4) + 1; },
        [&](const Surf&) {
            return Col{0.2f, 0.1f, 0.3f, 0.25f};
        },
        5.f);
    Fill(c, {0, 0, (float)w, (float)h}, sd, [&](const Surf& s) {
        // The outermost 3 pixels are a flat pale border, because the ramp has already reached 1 at
        // 3 pixels inside; it blends to white over the next 3.
        float edge = Smooth(-6.f, -3.f, s.d);
        return Mix(kWhite, Hex(0xE4E0EE), edge);
    });
    return c;
}

// Pill-shaped bar; the fill sits exactly inside the frame's track.
constexpr int kBarW = 512, kBarH = 64;

Canvas BarFrame() {
    Canvas c(kBarW, kBarH);
    const float cy = kBarH * 0.5f;
    auto outer = [&](float x, float y) {
        // A corner radius equal to the half-height makes the ends half circles. The track uses 8
        // where this uses 2, leaving a white wall 6 pixels thick.
        return SdRoundBox(x, y, kBarW * 0.5f, cy, kBarW * 0.5f - 2, cy - 2, cy - 2);
    };
    auto track = [&](float x, float y) {
        return SdRoundBox(x, y, kBarW * 0.5f, cy, kBarW * 0.5f - 8, cy - 8, cy - 8);
    };
    Fill(c, {0, 0, (float)kBarW, (float)kBarH}, outer, [&](const Surf&) { return kWhite; });
    // The track is blended over the white pill rather than cut out of it, so it stays opaque and
    // looks paler than its two colours: a red of 0.23 becomes 0.55 * 0.23 + 0.45, about 0.58.
    Fill(c, {0, 0, (float)kBarW, (float)kBarH}, track, [&](const Surf& s) {
        float t = Clamp01((s.y - 8) / (kBarH - 16));
        return WithA(Mix(Hex(0x3B2F5C), Hex(0x6B5C91), t), 0.55f);
    });
    return c;
}

Canvas BarFill() {
    Canvas c(kBarW, kBarH);
    const float cy = kBarH * 0.5f;
    auto sd = [&](float x, float y) {
        // Inset by 9 where the frame's track is inset by 8, so a 1-pixel line of track shows all
        // round. Both pictures have the same size and centre, so they line up when laid over each
        // other without an offset; change the insets as a pair.
        return SdRoundBox(x, y, kBarW * 0.5f, cy, kBarW * 0.5f - 9, cy - 9, cy - 9);
    };
    Fill(c, {0, 0, (float)kBarW, (float)kBarH}, sd, [&](const Surf& s) {
        float t = Clamp01((s.y - 9) / (kBarH - 18));
        return Mix(kWhite, Hex(0xD8D8E2), Smooth(0.45f, 1.f, t));
    });
    Fill(
        c, {0, 0, (float)kBarW, (float)kBarH},
        [&](float x, float y) {
            return SdRoundBox(x, y, kBarW * 0.5f, 17, kBarW * 0.5f - 22, 3.5f, 3.5f);
        },
        [&](const Surf&) {
            return Col{1, 1, 1, 0.9f};
        },
        1.5f);
    return c;
}

Canvas WhiteCircle() {
    Canvas c(128, 128);
    Fill(
        c, {0, 0, 128, 128}, [&](float x, float y) { return SdCircle(x, y, 64, 64, 63); },
        WhiteFill);
    return c;
}

// Where rubbing counts: a thin lilac line at radius 104 in a soft white
// glow, a faint wash inside; the game lays the line on its paint circle.
Canvas PaintRing() {
    Canvas c(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // e is the distance to the line at radius 104, on either side of it. The halo is gone
            // 20 pixels away, at radius 124, just inside the canvas half-width of 128.
            const float r = Len(x + 0.5f - 128, y + 0.5f - 128), e = std::fabs(r - 104);
            const float halo = 1 - Smooth(0, 20, e);
            const float wash = r < 104 ? 0.12f * Smooth(40, 104, r) : 0;
            // At radius 94 the halo is 0.5 and adds 0.55 * 0.25 = 0.14, and the wash adds about
            // 0.11, for a white of 0.25. White goes down first so that it does not veil the lilac
            // line. The loops stay on the canvas, as BlendInside requires.
            c.BlendInside(x, y, kWhite, 0.55f * halo * halo + wash);
            c.BlendInside(x, y, Hex(0xB08CF0), 0.7f * (1 - Smooth(0.5f, 3.5f, e)));
        }
    return c;
}

Canvas WhiteSquare() {
    return Canvas(64, 64, kWhite);
}

Canvas ShadowBlob() {
    Canvas c(256, 96);
    Fill(
        c, {0, 0, 256, 96}, [&](float x, float y) { return SdEllipse(x, y, 128, 48, 100, 26); },
        [&](const Surf&) {
            return Col{0, 0, 0, 0.6f};
        },
        18.f);
    return c;
}

// ------------------------------------------------------------- glyph icons

// White glyph with a soft violet shadow, drawn on tinted buttons.
template <class SD>
void Glyph(Canvas& c, SD sd, Col col = kWhite) {
    Box b{0, 0, (float)c.W(), (float)c.H()};
    // Reading the glyph 4 pixels higher moves its shadow 4 down, and subtracting 2 grows it by 2
    // on each side. The glyph must go on after it or the shadow would dull its lower edge.
    Fill(
        c, b, [&](float x, float y) { return sd(x, y - 4) - 2; },
        [&](const Surf&) { return WithA(kInk, 0.35f); }, 3.f);
    Fill(c, b, sd, [&](const Surf& s) {
        float t = Clamp01(s.y / c.H());
        return Mix(col, Mix(col, Hex(0xDCD6EA), 0.7f), Smooth(0.55f, 1.f, t));
    });
}

Canvas IconBack() {
    Canvas c(128, 128);
    Glyph(c, [](float x, float y) {
        return std::min(SdSegment(x, y, 40, 64, 74, 30, 10), SdSegment(x, y, 40, 64, 74, 98, 10));
    });
    return c;
}

Canvas IconClose() {
    Canvas c(128, 128);
    Glyph(c, [](float x, float y) {
        return std::min(SdSegment(x, y, 36, 36, 92, 92, 10), SdSegment(x, y, 92, 36, 36, 92, 10));
    });
    return c;
}

float SpeakerSd(float x, float y) {
    // Six x, y pairs going round the outline. Subtracting 4 from the distance grows the shape by 4
    // and rounds its corners, so the picture reaches 4 pixels beyond these points.
    const float cone[] = {22, 50, 40, 50, 66, 28, 66, 100, 40, 78, 22, 78};
    return SdPolygon(x, y, cone, 6) - 4;
}

Canvas IconSoundOn() {
    Canvas c(128, 128);
    Glyph(c, [](float x, float y) {
        float d = SpeakerSd(x, y);
        for (int i = 0; i < 2; ++i) {
            float r = 26.f + i * 17.f;
            float arc = std::fabs(SdCircle(x, y, 60, 64, r)) - 4.5f;
            // Negative where the pixel is further right of x = 60 than 1.1 times its height above
            // or below the middle, which is a sector of about 42 degrees to each side.
            float wedge = std::fabs(y - 64) * 1.1f - (x - 60);  // right-facing sector
            // The max keeps the part of the ring inside the sector, and the min adds it to the
            // speaker. The two rings have radii 26 and 43 and are 9 pixels thick.
            d = std::min(d, std::max(arc, wedge));
        }
        return d;
    });
    return c;
}

Canvas IconSoundOff() {
    Canvas c(128, 128);
    Glyph(c, [](float x, float y) {
        float d = SpeakerSd(x, y);
        d = std::min(d, SdSegment(x, y, 80, 48, 108, 80, 7));
        return std::min(d, SdSegment(x, y, 108, 48, 80, 80, 7));
    });
    return c;
}

Canvas IconHint() {
    Canvas c(128, 128);
    Glyph(c, [](float x, float y) {
        float bulb = SdCircle(x, y, 64, 52, 30);
        float neck = SdRoundBox(x, y, 64, 84, 14, 10, 4);
        float d = SmoothMin(bulb, neck, 8);
        d = std::min(d, SdRoundBox(x, y, 64, 102, 12, 4, 4));
        // Filament cut-out.
        float fil = std::fabs(SdCircle(x, y, 64, 58, 9)) - 2.5f;
        // max(fil, y - 58) is the upper half of a thin ring. Negating it inside another max cuts
        // it out of the bulb, so the filament is a hole in the glyph rather than a second colour.
        return std::max(d, -std::max(fil, y - 58));
    });
    Twinkle(c, 104, 24, 14, kWhite, 1.f);
    return c;
}

Canvas IconMenu() {
    Canvas c(128, 128);
    Glyph(c, [](float x, float y) {
        float d = SdSegment(x, y, 34, 38, 94, 38, 8);
        d = std::min(d, SdSegment(x, y, 34, 64, 94, 64, 8));
        return std::min(d, SdSegment(x, y, 34, 90, 94, 90, 8));
    });
    return c;
}

Canvas IconPlay() {
    Canvas c(128, 128);
    const float tri[] = {44, 30, 98, 64, 44, 98};
    Glyph(c, [&](float x, float y) { return SdPolygon(x, y, tri, 3) - 6; });
    return c;
}

Canvas IconLevel() {
    Canvas c(128, 128);
    // Trophy cup.
    Glyph(c, [](float x, float y) {
        // The ellipse alone would run from y -12 to 80. The two cuts leave y 26 to 72, which gives
        // the cup a flat mouth and a flat bottom for the stem to meet.
        float cup = std::max(SdEllipse(x, y, 64, 34, 32, 46), y - 72.f);
        cup = std::max(cup, 26.f - y);
        float handles = std::min(std::fabs(SdCircle(x, y, 32, 48, 13)) - 4,
                                 std::fabs(SdCircle(x, y, 96, 48, 13)) - 4);
        handles = std::max(handles, std::fabs(x - 64) - 48);
        float stem = SdRoundBox(x, y, 64, 84, 7, 12, 3);
        float base = SdRoundBox(x, y, 64, 102, 24, 7, 5);
        return std::min(std::min(cup, handles), std::min(stem, base));
    });
    return c;
}

Canvas IconCollection() {
    Canvas c(128, 128);
    // Four rounded tiles, one of them a heart: the collection grid.
    Glyph(c, [](float x, float y) {
        float d = SdRoundBox(x, y, 42, 42, 18, 18, 7);
        d = std::min(d, SdRoundBox(x, y, 86, 42, 18, 18, 7));
        d = std::min(d, SdRoundBox(x, y, 42, 86, 18, 18, 7));
        return std::min(d, SdHeart(x, y, 86, 86, 40));
    });
    return c;
}

Canvas ArrowLeft() {
    Canvas c(96, 96);
    const float tri[] = {26, 48, 66, 22, 66, 74};
    Glyph(c, [&](float x, float y) { return SdPolygon(x, y, tri, 3) - 6; });
    return c;
}

Canvas ArrowRight() {
    Canvas c(96, 96);
    // ArrowLeft's points mirrored about x = 48: 26 becomes 70 and 66 becomes 30. Change both
    // arrows together or they stop matching.
    const float tri[] = {70, 48, 30, 22, 30, 74};
    Glyph(c, [&](float x, float y) { return SdPolygon(x, y, tri, 3) - 6; });
    return c;
}

// ------------------------------------------------------------- coloured icons

void CoinAt(Canvas& c, float cx, float cy, float r) {
    Style st;
    st.bevel = r * 0.25f;
    // The other measures scale with r, but the outline stops at 1.5 pixels so that it still shows
    // on coins with a radius under 30. At r = 54 it is 2.7.
    st.outline = std::max(1.5f, r * 0.05f);
    st.outlineCol = Hex(0xB06E0E);
    st.look.spec = 0.8f;
    st.glossInset = r * 0.1f;
    st.glossShift = r * 0.12f;
    Sticker(
        c, Around(cx, cy, r + 4), [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](const Surf& s) {
            float d = Len(s.x - cx, s.y - cy) / r;
            Col col = Mix(Hex(0xFFE27A), Hex(0xF5B02E), Clamp01((s.y - cy + r) / (2 * r)));
            // d is a share of the radius here, not pixels. The engraved ring is centred at 0.78 r,
            // about 42 pixels out on the 54-pixel coin, and is solid for 0.03 r on each side.
            float ring = Smooth(0.02f, 0.f, std::fabs(d - 0.78f) - 0.03f);
            return Mix(col, Hex(0xE0931A), ring);
        },
        st);
    std::vector<float> p;
    // Five tips and the five notches between them make ten points, the count passed to SdPolygon
    // below. A different number of tips needs twice that number there.
    StarPoints(p, cx, cy + r * 0.03f, 5, r * 0.46f, r * 0.21f, 0);
    Look look;
    look.bevel = r * 0.12f;
    FillLit(
        c, Around(cx, cy, r * 0.5f),
        [&](float x, float y) { return SdPolygon(x, y, p.data(), 10) - r * 0.03f; },
        [&](const Surf& s) { return Lit(Hex(0xFFF0A8), s, look); });
}

Canvas Coin() {
    Canvas c(128, 128);
    CoinAt(c, 64, 62, 54);
    return c;
}

Canvas Lock() {
    Canvas c(128, 128);
    Style sh;
    sh.bevel = 6;
    sh.outline = 2.5f;
    sh.outlineCol = Hex(0x6D6A80);
    sh.gloss = 0.f;
    StickerSolid(
        c, {24, 4, 104, 70},
        [](float x, float y) {
            float arc = std::fabs(SdCircle(x, y, 64, 48, 26)) - 8;
            // Keeps the ring only above y = 60. The body painted next starts at y 50 and hides the
            // cut ends, so the shackle has to come first.
            return std::max(arc, y - 60);
        },
        Hex(0xD8D8E6), sh);
    Style st;
    st.bevel = 14;
    st.outline = 3;
    st.outlineCol = Hex(0xB06E0E);
    Sticker(
        c, {16, 50, 112, 124},
        [](float x, float y) { return SdRoundBox(x, y, 64, 84, 44, 34, 14); },
        [](const Surf& s) { return Mix(Hex(0xFFDA6B), Hex(0xF2A324), Clamp01((s.y - 50) / 70.f)); },
        st);
    Fill(
        c, {50, 66, 78, 106},
        [](float x, float y) {
            return std::min(SdCircle(x, y, 64, 78, 8), SdRoundBox(x, y, 64, 92, 4, 10, 3));
        },
        [](const Surf&) { return Hex(0x7A4A10); });
    return c;
}

// mark is a signed distance in the coordinates of a 128-pixel canvas. It is read twice: moved 3
// down and grown by 1 for its dark shadow, then in place for the white mark on top.
template <class SD>
void Badge(Canvas& c, SD mark, Col col, Col dark) {
    Style st;
    st.bevel = 20;
    st.outline = 4;
    st.outlineCol = kWhite;
    st.shadow = 0.3f;
    Sticker(
        c, {0, 0, 128, 128}, [](float x, float y) { return SdCircle(x, y, 64, 62, 54); },
        [&](const Surf& s) { return Mix(col, dark, Clamp01((s.y - 20) / 100.f)); }, st);
    Fill(
        c, {0, 0, 128, 128}, [&](float x, float y) { return mark(x, y - 3) - 1; },
        [&](const Surf&) { return WithA(dark, 0.6f); }, 2.f);
    Fill(c, {0, 0, 128, 128}, mark, WhiteFill);
}

// Two strokes sharing the corner at (ox - 6s, oy + 18s). s scales the lengths and the
// half-thickness of 9 alike: at 1.6 the half-thickness is 14.4 and the mark spans about x 9 to 118
// around ox = 62.
float CheckSd(float x, float y, float s, float ox, float oy) {
    return std::min(SdSegment(x, y, ox - 24 * s, oy, ox - 6 * s, oy + 18 * s, 9 * s),
                    SdSegment(x, y, ox - 6 * s, oy + 18 * s, ox + 26 * s, oy - 18 * s, 9 * s));
}

Canvas Done() {
    Canvas c(128, 128);
    Badge(
        c, [](float x, float y) { return CheckSd(x, y, 1.f, 64, 60); }, Hex(0x5FD36A),
        Hex(0x2F9E45));
    return c;
}

Canvas Right() {
    Canvas c(128, 128);
    Style st;
    st.bevel = 8;
    st.outline = 6;
    st.outlineCol = kWhite;
    st.shadow = 0.35f;
    StickerSolid(
        c, {0, 0, 128, 128}, [](float x, float y) { return CheckSd(x, y, 1.6f, 62, 62); },
        Hex(0x45C75A), st);
    return c;
}

Canvas Wrong() {
    Canvas c(128, 128);
    Style st;
    st.bevel = 8;
    st.outline = 6;
    st.outlineCol = kWhite;
    st.shadow = 0.35f;
    StickerSolid(
        c, {0, 0, 128, 128},
        [](float x, float y) {
            return std::min(SdSegment(x, y, 32, 32, 96, 96, 14),
                            SdSegment(x, y, 96, 32, 32, 96, 14));
        },
        Hex(0xFF5A6A), st);
    return c;
}

// Bottle: round flask with a neck and a cork. The liquid is a separate white
// picture of the same size covering the inside of the body, filled from the
// bottom and tinted by the UI.
constexpr int kBottleW = 128, kBottleH = 192;

// inset shrinks the body's radius and the neck's half-width but not the neck's height, so the neck
// still starts at y 36. A caller that wants a lower top has to cut it, as BottleLiquid does.
float BottleSd(float x, float y, float inset) {
    float body = SdCircle(x, y, 64, 124, 54 - inset);
    float neck = SdRoundBox(x, y, 64, 62, 17 - inset, 26, 6);
    return SmoothMin(body, neck, 8);
}

Canvas BottleGlass() {
    Canvas c(kBottleW, kBottleH);
    Box b{0, 0, (float)kBottleW, (float)kBottleH};
    Style st;
    st.shadow = 0.2f;
    DropShadow(
        c, b, [](float x, float y) { return BottleSd(x, y, 0); }, st);
    Fill(
        c, b, [](float x, float y) { return BottleSd(x, y, 0); },
        [](const Surf& s) {
            // Glass wall: clear in the middle, brighter at the edge.
            float e = Clamp01(-s.d / 7.f);
            // The glass is most opaque, 0.85, on its edge and drops to 0.12 at 7 pixels inside.
            // BottleLiquid insets its shape by the same 7, so the liquid begins where the glass is
            // clearest.
            return Col{0.85f, 0.92f, 1.f, Lerp(0.85f, 0.12f, e)};
        });
    Fill(
        c, b, [](float x, float y) { return std::fabs(BottleSd(x, y, 0) + 1) - 1.2f; },
        [](const Surf&) { return Hex(0x8C9DC9, 0.9f); });
    // Highlights on the glass.
    Fill(
        c, b,
        [](float x, float y) {
            float arc = std::fabs(SdCircle(x, y, 64, 124, 42)) - 4;
            // Keeps only the part of the ring left of x 40 and above y 118, a short arc on the
            // upper left shoulder.
            float a = std::max(arc, std::max(x - 40, y - 118));
            return std::min(a, SdRoundBox(x, y, 54, 60, 3, 14, 3));
        },
        [](const Surf&) {
            return Col{1, 1, 1, 0.8f};
        },
        2.f);
    Fill(
        c, b, [](float x, float y) { return SdCircle(x, y, 94, 150, 5); },
        [](const Surf&) {
            return Col{1, 1, 1, 0.7f};
        },
        1.5f);
    // Cork.
    Style ck;
    ck.bevel = 6;
    ck.outline = 2;
    ck.outlineCol = Hex(0x8A5A2E);
    ck.shadow = 0.f;
    // The cork spans y 12 to 44 and the neck starts at 36, so the cork is painted last to cover
    // the top 8 pixels of the glass.
    StickerSolid(
        c, {40, 8, 88, 50}, [](float x, float y) { return SdRoundBox(x, y, 64, 28, 20, 16, 6); },
        Hex(0xD9A066), ck);
    return c;
}

Canvas BottleLiquid() {
    Canvas c(kBottleW, kBottleH);
    Box b{0, 0, (float)kBottleW, (float)kBottleH};
    // The 58 - y cut gives the liquid a flat top at y 58, partway up the neck, which runs from y
    // 36 to 88.
    Fill(
        c, b, [](float x, float y) { return std::max(BottleSd(x, y, 7), 58 - y); },
        [](const Surf& s) {
            // Rounded shading that survives tinting: white core, soft edge.
            float dx = (s.x - 64) / 47.f, dy = (s.y - 124) / 47.f;
            float r = Clamp01(Len(dx, dy));
            Col col = Mix(kWhite, Hex(0xC9C9D6), Smooth(0.45f, 1.f, r));
            return Mix(col, kWhite, Smooth(0.45f, 0.1f, Len(dx + 0.3f, dy + 0.35f)) * 0.6f);
        });
    return c;
}

Canvas Bowl() {
    Canvas c(256, 176);
    BowlGeo g{128, 58, 112, 30, 88};
    SoftShadow(c, 128, 156, 90, 10, 0.3f);
    BowlBack(c, g, Hex(0xE8DEFF));
    BowlFront(c, g, Hex(0xF4EEFF), Hex(0xB08CF0));
    return c;
}

Canvas Hand() {
    Canvas c(128, 128);
    // A cartoon hand pointing up-left with the index finger. Shapes are laid
    // out with the finger straight up, then turned.
    const float ca = 0.866f, sa = -0.5f, k = 1.0f, ox = 70, oy = 60;
    auto frame = [&](float x, float y, float& lx, float& ly) {
        // Takes a canvas pixel back to the upright layout by undoing a 30-degree turn about (70,
        // 60). The fingertip at layout (-12, -50) therefore lands near (35, 23), up and to the
        // left. The layout is divided by k, so each shape multiplies its distance by k to return
        // to pixels.
        float dx = (x - ox) / k, dy = (y - oy) / k;
        lx = dx * ca + dy * sa;
        ly = -dx * sa + dy * ca;
    };
    Style st;
    st.bevel = 9;
    st.outline = 3.f;
    st.outlineCol = kInk;
    st.gloss = 0.35f;
    st.glossInset = 3;
    st.glossShift = 4;
    st.shadow = 0.18f;
    const Box all{0, 0, 128, 128};
    const Col skin = Hex(0xFFFFFF);
    // Sleeve cuff first so the hand overlaps it.
    StickerSolid(
        c, all,
        [&](float x, float y) {
            float lx, ly;
            frame(x, y, lx, ly);
            return SdRoundBox(lx, ly, 2, 44, 25, 9, 5) * k;
        },
        Hex(0x8FD3FF), st);
    StickerSolid(
        c, all,
        [&](float x, float y) {
            float lx, ly;
            frame(x, y, lx, ly);
            float palm = SdRoundBox(lx, ly, 2, 18, 24, 22, 12);
            float thumb = SdSegment(lx, ly, -16, 24, -30, 8, 8.5f);
            return SmoothMin(palm, thumb, 4) * k;
        },
        skin, st);
    // Folded fingers as knuckles along the top of the palm.
    for (int i = 0; i < 3; ++i) {
        // The centres are 10 apart and each knuckle is 12 wide, so neighbours overlap by 2. As
        // each is a sticker of its own, the later one covers the earlier one's edge and the
        // outline between them parts the fingers.
        float fx = 2.f + i * 10.f, fy = -2.f + i * 2.5f;
        StickerSolid(
            c, all,
            [&](float x, float y) {
                float lx, ly;
                frame(x, y, lx, ly);
                return SdRoundBox(lx, ly, fx, fy, 6, 9, 6) * k;
            },
            skin, st);
    }
    StickerSolid(
        c, all,
        [&](float x, float y) {
            float lx, ly;
            frame(x, y, lx, ly);
            // The finger starts at layout y 8, inside the palm, whose top is at -4, so no gap
            // opens at its base. It is painted last to lie over the palm.
            return SdSegment(lx, ly, -12, 8, -12, -50, 8.5f) * k;
        },
        skin, st);
    return c;
}

Canvas DialogSlime() {
    Canvas c(256, 256);
    Canvas tex = SlimeTexture(1, kTexW, kTexH);
    SoftShadow(c, 128, 226, 96, 14, 0.3f);
    DrawSlimeBlob(c, tex, 128, 190, 112, 120, 34);
    // Cute face: eyes with shine, blush, smile.
    for (int side = -1; side <= 1; side += 2) {
        // side is -1 and then 1, which puts the eyes at x 94 and 162. It also pushes the blush
        // outwards, while the white shine stays at the upper left of both eyes, since the light
        // comes from one side.
        float ex = 128 + side * 34.f, ey = 150;
        Fill(
            c, Around(ex, ey, 14),
            [&](float x, float y) { return SdEllipse(x, y, ex, ey, 10, 13); },
            [](const Surf&) { return Hex(0x3A2E4F); });
        Fill(
            c, Around(ex - 3, ey - 5, 5),
            [&](float x, float y) { return SdCircle(x, y, ex - 3, ey - 5, 3.8f); },
            [](const Surf&) { return kWhite; });
        Fill(
            c, Around(ex + side * 16, ey + 18, 14),
            [&](float x, float y) { return SdEllipse(x, y, ex + side * 14, ey + 18, 12, 7); },
            [](const Surf&) { return Hex(0xFF7FA8, 0.45f); }, 4.f);
    }
    Fill(
        c, Around(128, 172, 16),
        [](float x, float y) {
            // The ring's thickness is 5.6 pixels, and cutting away what lies above y 168 leaves
            // its lower arc as the smile.
            return std::max(std::fabs(SdCircle(x, y, 128, 166, 12)) - 2.8f, 168 - y);
        },
        [](const Surf&) { return Hex(0x3A2E4F); });
    return c;
}

// ------------------------------------------------------------- slime types

// The creator's type cards, each slime's feel at a glance: Jelly wobbly and
// glossy, Fluffy soft and matte, Putty dense with a dent it kept.
constexpr int kTypeW = 176, kTypeH = 136;
constexpr float kTypeCx = 88, kTypeBase = 104;  // the blob's middle and where it sits

// A blob resting on the floor: a dome of half-width rx and height ryTop, a
// flat belly ryBottom deep; `wobble` ripples the outline with the angle.
struct TypeDome {
    float rx, ryTop, ryBottom;
    // lobes is the number of ripples in a full turn and should be a whole number: the angle jumps
    // from pi to -pi on the left side, and only whole ripples meet there without a notch.
    float wobble = 0, lobes = 0;
    void Norm(float x, float y, float& nx, float& ny) const {
        nx = (x - kTypeCx) / rx;
        ny = (y - kTypeBase) / (y < kTypeBase ? ryTop : ryBottom);
    }
    float Sd(float x, float y) const {
        float nx, ny;
        Norm(x, y, nx, ny);
        float r = Len(nx, ny);
        // The sides ripple; the crown stays round.
        if (wobble > 0) {
            const float a = dm::Atan2f(ny, nx);
            // Dividing r by more than 1 pushes the outline out, by less than 1 pulls it in. The
            // cosine term is 1 at the sides and 0 at the crown, so with wobble 0.035 the sides
            // move by up to 3.5 percent, while a crown 90 high moves by less than a pixel.
            r /= 1 + wobble * dm::Sinf(a * lobes) * (0.25f + 0.75f * std::fabs(dm::Cosf(a)));
        }
        return (r - 1.f) * std::min(rx, y < kTypeBase ? ryTop : ryBottom);
    }
    // The dome's facing: nz 1 in the middle, 0 at the rim.
    float Nz(float x, float y, float& nx, float& ny) const {
        // Also hands back nx and ny, which may pass 1 at the antialiased edge; only nz is capped.
        // The ripple is left out, so the light follows the smooth dome and not the wavy outline.
        Norm(x, y, nx, ny);
        return std::sqrt(1.f - std::min(0.98f, nx * nx + ny * ny));
    }
    Box Bounds() const {
        // 1 + wobble is the furthest a ripple can push the outline, so the box holds the whole
        // blob and 2 pixels of soft edge.
        const float k = 1 + wobble;
        return {kTypeCx - rx * k - 2, kTypeBase - ryTop * k - 2, kTypeCx + rx * k + 2,
                kTypeBase + ryBottom * k + 2};
    }
};

float TypeLight(float nx, float ny, float nz) {
    // The same light as in DrawSlimeBlob, so the cards and the blobs look lit from one side. A
    // surface facing the viewer gets 0.66, and one facing away is held at 0.
    return std::max(0.f, -0.4f * nx - 0.55f * ny + 0.66f * nz);
}

// Jelly: a tall, see-through dome in rippled rings, with a sharp shine.
Canvas TypeJelly() {
    Canvas c(kTypeW, kTypeH);
    const Col body = Hex(0x7CC8FF);
    const TypeDome dome{68, 90, 14, 0.035f, 7};
    SoftShadow(c, kTypeCx, kTypeBase + 10, 66, 8, 0.28f);
    FillLit(
        c, dome.Bounds(), [&](float x, float y) { return dome.Sd(x, y); },
        [&](const Surf& s) {
            float nx, ny;
            const float nz = dome.Nz(s.x, s.y, nx, ny);
            const float r = Len(nx, ny);
            // Clear in the middle, deeper and denser at the rim.
            Col col = Scale(Mix(Mix(body, kWhite, 0.35f), body, Smooth(0.2f, 1.f, r)),
                            0.82f + 0.3f * TypeLight(nx, ny, nz));
            // Rings of the wobble running out from the middle.
            const float ring = 0.5f + 0.5f * dm::Cosf(r * 22.f - 1.2f);
            // The cosine repeats every 0.29 of the radius, about three and a half rings from
            // middle to rim. Squaring it narrows the bright rings, and the last factor fades them
            // out before the rim.
            col = Screen(col, kWhite, 0.18f * ring * ring * Smooth(1.f, 0.3f, r));
            // The shine: a broad sheen and one sharp highlight at the upper left.
            const float hx = nx + 0.38f, hy = ny + 0.5f;
            col = Screen(col, kWhite, Smooth(0.9f, 0.2f, Len(hx * 0.8f, hy * 0.8f)) * 0.22f);
            col = Mix(col, kWhite, 0.9f * Smooth(0.24f, 0.1f, Len(hx, hy * 1.5f)));
            // The blob is slightly see-through, 0.82 in its inner half rising to 1 at the rim, so
            // the floor shadow painted before it shows faintly through.
            col.a = 0.82f + 0.18f * Smooth(0.5f, 1.f, r);
            return col;
        });
    // A second little highlight and two bubbles inside.
    const float dots[][3] = {{kTypeCx + 28, kTypeBase - 64, 4.5f},
                             {kTypeCx + 16, kTypeBase - 30, 6.f},
                             {kTypeCx - 22, kTypeBase - 18, 4.f}};
    for (int i = 0; i < 3; ++i) {
        const float dx = dots[i][0], dy = dots[i][1], dr = dots[i][2];
        Fill(
            c, Around(dx, dy, dr + 3),
            [&](float x, float y) {
                const float d = SdCircle(x, y, dx, dy, dr);
                // The first dot is a filled highlight; the other two become rings 1.8 pixels
                // thick, which read as bubbles.
                return i == 0 ? d : std::fabs(d) - 0.9f;
            },
            [&](const Surf&) {
                return Col{1, 1, 1, i == 0 ? 0.95f : 0.7f};
            },
            1.2f);
    }
    return c;
}

// Fluffy: a soft, lumpy cloud of a slime, matte, with a fine fuzz and no shine.
Canvas TypeFluffy() {
    Canvas c(kTypeW, kTypeH);
    const Col body = Hex(0xFFB0CF);
    const TypeDome dome{76, 80, 14};
    // Puffs round the top, melted into the dome.
    const float puffs[][3] = {{-48, -34, 30}, {-16, -62, 34}, {22, -64, 32}, {52, -36, 28}};
    auto sd = [&](float x, float y) {
        // Each puff is melted in over 10 pixels. SmoothMin lowers the distance by up to a quarter
        // of that where two shapes meet, so the outline swells by about 2.5 pixels at a join
        // instead of showing a crease.
        float d = dome.Sd(x, y);
        for (const auto& p : puffs)
            d = SmoothMin(d, SdCircle(x, y, kTypeCx + p[0], kTypeBase + p[1], p[2]), 10);
        return d;
    };
    SoftShadow(c, kTypeCx, kTypeBase + 10, 72, 8, 0.24f);
    // The box is written out because the puffs stick out of the dome: the tallest reaches 96 above
    // the base and the right one 80 from the middle. Moving or growing a puff may need a larger
    // box, or it will be cut off straight.
    FillLit(
        c, {kTypeCx - 84, kTypeBase - 100, kTypeCx + 84, kTypeBase + 18}, sd,
        [&](const Surf& s) {
            // Lit by the outline's slope: soft and even, a little darker low down.
            const float nz = Smooth(-14.f, 0.f, s.d) * 0.6f + 0.4f;
            const float diff = std::max(0.f, -0.45f * s.gx - 0.6f * s.gy) * (1 - nz) + nz;
            Col col = Scale(
                body, 0.78f + 0.26f * diff - 0.1f * Smooth(kTypeBase - 40, kTypeBase + 14, s.y));
            // Fuzz: fine grain and a soft mottle, as felt would show.
            const int ix = int(s.x), iy = int(s.y);
            // Hashing the whole pixel position gives each pixel a fixed value from -0.5 to just
            // under 0.5, so the grain changes brightness by at most 3.5 percent and is the same on
            // each run.
            const float grain = HashF(ix, iy, 31) - 0.5f;
            // One noise cell is 22 pixels, and the lattice repeats after 64 cells, or 1408 pixels,
            // so no repeat can show on a card 176 wide.
            const float mottle = Fbm(s.x / 22.f, s.y / 22.f, 64, 64, 3, 17);
            col = Scale(col, 1.f + 0.07f * grain + 0.06f * mottle);
            // A pale, fluffy edge where the light comes from.
            col = Mix(col, kWhite,
                      0.35f * Smooth(-5.f, 0.f, s.d) * Clamp01(-0.6f * s.gx - 0.8f * s.gy));
            col.a = 1;
            return col;
        },
        1.6f);
    return c;
}

// Putty: a low, dense mound, satin rather than glossy, with a fingertip's
// dent kept in its top and the print's ridges in the dent.
Canvas TypePutty() {
    Canvas c(kTypeW, kTypeH);
    const Col body = Hex(0x52BE8C);
    const TypeDome dome{82, 70, 14};
    const float dentX = kTypeCx + 10, dentY = kTypeBase - 40, dentRx = 26, dentRy = 17;
    SoftShadow(c, kTypeCx, kTypeBase + 10, 72, 9, 0.34f);
    FillLit(
        c, dome.Bounds(), [&](float x, float y) { return dome.Sd(x, y); },
        [&](const Surf& s) {
            float nx, ny;
            float nz = dome.Nz(s.x, s.y, nx, ny);
            // In the dent the surface faces the other way: its upper left
            // in shade, its lower right catching the light.
            const float ex = (s.x - dentX) / dentRx, ey = (s.y - dentY) / dentRy;
            // e is 0 in the middle of the dent and 1 on its edge. The depth, the lit rim and the
            // print all follow it, so they share the dent's oval shape.
            const float e = Len(ex, ey);
            const float depth = Smooth(1.f, 0.f, e);
            // Left of the dent's middle ex is negative, so nx grows and that wall turns away from
            // the light; the right wall turns towards it. The tilt is zero at the dent's middle
            // and at its edge, so the dent joins the dome without a crease.
            nx -= 0.9f * depth * ex;
            ny -= 0.9f * depth * ey;
            // nz has to be worked out again because nx and ny have just changed. The cap stops it
            // at about 0.22, so a strongly tilted spot still has a valid normal.
            nz = std::sqrt(std::max(0.05f, 1.f - std::min(0.95f, nx * nx + ny * ny)));
            Col col = Scale(body, 0.7f + 0.38f * TypeLight(nx, ny, nz) - 0.12f * depth);
            // The rim of the dent, pushed up and lit.
            col = Screen(col, kWhite, 0.22f * Smooth(0.8f, 1.f, e) * Smooth(1.35f, 1.f, e));
            // The print: fine rings in the dent.
            const float ridge = 0.5f + 0.5f * dm::Cosf(e * 30.f);
            // Cosine of 30 e gives nearly five rings between the middle and the edge, and depth
            // fades them out towards the rim.
            col = Scale(col, 1.f - 0.1f * ridge * depth);
            // Satin: one broad, faint sheen.
            col = Screen(col, kWhite,
                         0.16f * Smooth(0.75f, 0.1f, Len(nx + 0.45f, (ny + 0.5f) * 1.3f)));
            col.a = 1;
            return col;
        });
    return c;
}

Canvas Flare() {
    Canvas c(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            float dx = x + 0.5f - 128, dy = y + 0.5f - 128;
            float r = Len(dx, dy) / 128.f;
            // Outside the circle 1 - r would be negative, and squaring it would bring light back
            // into the corners.
            if (r >= 1.f) continue;
            float a = dm::Atan2f(dy, dx);
            float rays = 0.5f + 0.5f * dm::Cosf(a * 12.f);
            // Cubing narrows the twelve rays. On a ray at half the radius the alpha is 0.056 from
            // the core plus 0.088 from the ray, about 0.14; midway between two rays only the
            // core's 0.056 is left.
            rays = rays * rays * rays * (1.f - r);
            float core = (1.f - r) * (1.f - r);
            float al = Clamp01(core * core * 0.9f + rays * 0.35f * (1.f - r));
            c.Blend(x, y, kWhite, al);
        }
    }
    return c;
}

Canvas Sparkle() {
    Canvas c(128, 128);
    Glow(c, 64, 64, 40, kWhite, 0.5f);
    Twinkle(c, 64, 64, 62, kWhite, 1.f);
    return c;
}

// ------------------------------------------------------------- title

struct Stroke {
    std::vector<float> pts;  // x, y pairs in letter units (0..1 wide, 0..1 tall)
};

void Bezier(std::vector<float>& out, float x0, float y0, float x1, float y1, float x2, float y2,
            float x3, float y3, int n) {
    // When out already holds points, the first one is skipped because it repeats the end of the
    // curve before. Each call must therefore start where the last one ended. The S chains three
    // calls of 8 steps into 9 + 8 + 8 = 25 points.
    for (int i = out.empty() ? 0 : 1; i <= n; ++i) {
        float t = static_cast<float>(i) / n, u = 1 - t;
        out.push_back(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3);
        out.push_back(u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
}

// Knows only the letters of the title. Another character gives an empty list and so no segments; a
// new word needs its letters here and its widths, colours, tilts and bobs in Title.
std::vector<Stroke> Letter(char ch) {
    std::vector<Stroke> s;
    switch (ch) {
        case 'S': {
            Stroke a;
            Bezier(a.pts, 0.88f, 0.2f, 0.75f, -0.05f, 0.08f, -0.02f, 0.14f, 0.28f, 8);
            Bezier(a.pts, 0.14f, 0.28f, 0.2f, 0.52f, 0.85f, 0.45f, 0.86f, 0.72f, 8);
            Bezier(a.pts, 0.86f, 0.72f, 0.88f, 1.04f, 0.2f, 1.04f, 0.1f, 0.8f, 8);
            s.push_back(a);
            break;
        }
        case 'L':
            s.push_back({{0.22f, 0.02f, 0.22f, 0.98f, 0.86f, 0.98f}});
            break;
        case 'I':
            s.push_back({{0.5f, 0.02f, 0.5f, 0.98f}});
            break;
        case 'M':
            s.push_back({{0.1f, 0.98f, 0.14f, 0.04f, 0.5f, 0.62f, 0.86f, 0.04f, 0.9f, 0.98f}});
            break;
        case 'E':
            s.push_back({{0.84f, 0.03f, 0.2f, 0.03f, 0.2f, 0.97f, 0.84f, 0.97f}});
            s.push_back({{0.2f, 0.5f, 0.72f, 0.5f}});
            break;
        default:
            break;
    }
    return s;
}

constexpr int kTitleW = 1024, kTitleH = 400;
// Stays between 64 and kTitleW, as SetTitleWidth enforces, so Title never divides up an empty
// picture.
int g_titleWidth = kTitleW;  // SetTitleWidth

// "SLIME" at g_titleWidth pixels across: every length below is for the
// 1024-wide picture and scales with it.
Canvas Title() {
    const float k = static_cast<float>(g_titleWidth) / kTitleW;
    // TitleSize repeats this rounding; change both together or callers will be told a size the
    // picture does not have. A width of 512 gives a height of 200.
    const int w = g_titleWidth, h = static_cast<int>(std::lround(kTitleH * k));
    Canvas c(w, h);
    const char* word = "SLIME";
    const float widths[] = {0.9f, 0.8f, 0.42f, 1.1f, 0.8f};  // in letter heights
    const Col tops[] = {Hex(0xFF8FCB), Hex(0xFFB35C), Hex(0xFFE066), Hex(0x7EE08A), Hex(0x7CC8FF)};
    const Col bottoms[] = {Hex(0xE8479B), Hex(0xF77F29), Hex(0xF5B82E), Hex(0x35B559),
                           Hex(0x4B8DF0)};
    const float lh = 196 * k, rad = 28 * k, gap = 30 * k;
    // Width of the whole word, for centring it. At full size the widths add up to 4.02 letter
    // heights, or 788 pixels, and the four gaps add 120, so the S starts near x 58.
    float total = 0;
    for (float wd : widths) total += wd * lh;
    total += gap * 4;
    float x = (w - total) * 0.5f;
    const float tilts[] = {-0.06f, 0.04f, -0.03f, 0.05f, -0.05f};
    const float bobs[] = {-8, 10, -4, 8, -6};
    // The letters are painted left to right and each is finished before the next, so where rims or
    // shadows overlap the later letter lies on top.
    for (int i = 0; i < 5; ++i) {
        float lw = widths[i] * lh;
        float ox = x, oy = (h - lh) * 0.5f + (bobs[i] - 10) * k;
        float cx = ox + lw * 0.5f, cy = oy + lh * 0.5f;
        float ct = dm::Cosf(tilts[i]), st_ = dm::Sinf(tilts[i]);
        std::vector<float> seg;
        for (const Stroke& s : Letter(word[i])) {
            // This k counts floats in pts and hides the scale k inside the loop. Each step moves
            // on one point and joins it to the next; a stroke with fewer than two points adds
            // nothing.
            for (size_t k = 0; k + 3 < s.pts.size(); k += 2) {
                float p[4];
                for (int j = 0; j < 2; ++j) {
                    float lx = ox + s.pts[k + j * 2] * lw - cx,
                          ly = oy + s.pts[k + j * 2 + 1] * lh - cy;
                    // Turns the point about the letter's centre by the tilt in radians. With y
                    // pointing down, a positive tilt leans the letter clockwise.
                    p[j * 2] = cx + lx * ct - ly * st_;
                    p[j * 2 + 1] = cy + lx * st_ + ly * ct;
                }
                seg.insert(seg.end(), {p[0], p[1], p[2], p[3]});
            }
        }
        // The box is that of the upright letter, so the margin has to take in both the tilt and
        // the rims. At full size the S, tilted by 0.06, shifts by about 6 pixels and the rim with
        // its soft edge adds 16.5, which fits in 24. Larger tilts or rims need more.
        const float margin = 24 * k;
        Box b{ox - rad - margin, oy - rad - margin, ox + lw + rad + margin, oy + lh + rad + margin};
        // Read out to 40 pixels beyond the rim (the drop shadow reaches 25
        // at most; see below); farther is all the same. Sampled every 2
        // pixels of the full-size picture.
        const int step = std::max(1, static_cast<int>(std::lround(2 * k)));
        const Baked sd(Grow(b, 12 * k), seg, rad, rad + 40 * k, step);
        // The letter's passes -- drop shadow, dark rim, thick white rim, the
        // lit candy body, its gloss -- one pixel at a time, each as Fill,
        // FillLit and Gloss (paint.h) would do it over its own box: the very
        // same blends in the same order, with the distance read once.
        Style st;
        st.bevel = 22 * k;
        st.outline = 0;
        st.shadow = 0.3f;
        st.shadowDx *= k;
        st.shadowDy = 9 * k;
        st.shadowSoft = 6 * k;
        st.glossInset = 7 * k;
        st.glossShift = 9 * k;
        st.gloss = 0.7f;
        // Distances beyond the letter's edge. The white rim covers the dark one up to 11 pixels
        // out, so 5 pixels of dark stay visible around it at full size.
        const float rimOut = 16 * k, rimIn = 11 * k;
        const float glossSoft = std::max(1.f, 1.5f * k);
        Look look = st.look;
        look.bevel = st.bevel;
        const Col top = tops[i], bottom = bottoms[i], rimCol = Hex(0x5B3A8C);
        const Col shadowCol{0.12f, 0.05f, 0.18f, st.shadow};
        const Col glossCol{1, 1, 1, st.gloss};
        struct Span {
            int x0, y0, x1, y1;
            bool In(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
        };
        auto span = [&](Box bx) {
            // The same rounding as in Fill, with both ends included. Clipping to the canvas here
            // is what allows the loops below to use BlendInside, which does not check its
            // position.
            return Span{std::max(0, static_cast<int>(Floor(bx.x0))),
                        std::max(0, static_cast<int>(Floor(bx.y0))),
                        std::min(c.W() - 1, static_cast<int>(std::ceil(bx.x1))),
                        std::min(c.H() - 1, static_cast<int>(std::ceil(bx.y1)))};
        };
        const Span shadowBox = span(
            Grow({b.x0 + st.shadowDx, b.y0 + st.shadowDy, b.x1 + st.shadowDx, b.y1 + st.shadowDy},
                 st.shadowSoft + st.outline));
        const Span box = span(b), litBox = span(Grow(b, 1));
        // The smallest rectangle holding the three boxes. They differ, so a pixel in it still has
        // to be tested against the box of each pass.
        const Span all{std::min({shadowBox.x0, box.x0, litBox.x0}),
                       std::min({shadowBox.y0, box.y0, litBox.y0}),
                       std::max({shadowBox.x1, box.x1, litBox.x1}),
                       std::max({shadowBox.y1, box.y1, litBox.y1})};
        // The baked distance changes by at most 1 per pixel along each axis,
        // so the shadow's point (1.5, 9) away is at least d - 10.5; it shows
        // only below 16 + 3. Nothing else shows outside the rim's 16.5.
        const float farOut = rimOut + 0.5f * st.shadowSoft + st.shadowDx + st.shadowDy;
        for (int y = all.y0; y <= all.y1; ++y) {
            for (int x = all.x0; x <= all.x1; ++x) {
                const float px = x + 0.5f, py = y + 0.5f;
                const float d = sd(px, py);
                // At full size the limit is 16 + 3 + 1.5 + 9 = 29.5: the shadow shows below a
                // distance of 19, and its shifted point can be up to 10.5 nearer the letter. Even
                // at the smallest width, 64, the limit is 0.84 beyond the rim, more than the rim's
                // half-pixel ramp.
                if (d >= farOut) continue;
                if (shadowBox.In(x, y)) {
                    // Reading the distance up and to the left of the pixel moves the shadow down
                    // and to the right. Subtracting rimOut makes it the shadow of the letter with
                    // its rim, not of the bare strokes.
                    float ds = (sd(px - st.shadowDx, py - st.shadowDy) - rimOut) - st.outline;
                    float cov = Clamp01(0.5f - ds / st.shadowSoft);
                    if (cov > 0.f) c.BlendInside(x, y, shadowCol, cov);
                }
                if (!box.In(x, y) && !litBox.In(x, y)) continue;
                if (box.In(x, y)) {
                    float cov = Clamp01(0.5f - (d - rimOut) / 1.f);
                    if (cov > 0.f) c.BlendInside(x, y, rimCol, cov);
                    cov = Clamp01(0.5f - (d - rimIn) / 1.f);
                    if (cov > 0.f) c.BlendInside(x, y, kWhite, cov);
                }
                if (litBox.In(x, y)) {
                    float cov = Clamp01(0.5f - d / 1.f);
                    // The surface normal costs two more distance lookups, so it is worked out only
                    // for pixels the body covers.
                    if (cov > 0.f) {
                        const Surf s = SurfaceAt(sd, px, py, d);
                        c.BlendInside(
                            x, y, Lit(Mix(top, bottom, Smooth(oy, oy + lh, s.y)), s, look), cov);
                    }
                }
                if (box.In(x, y)) {
                    float inner = d + st.glossInset;
                    // Past this distance the gloss coverage is zero whatever the shifted lookup
                    // gives, so that lookup is skipped.
                    if (inner < 0.5f * glossSoft) {
                        const float gs = st.glossShift;
                        float shifted = sd(px - gs, py - gs) + st.glossInset * 0.6f;
                        // The max takes the inset letter and cuts away a copy of it moved down and
                        // to the right, which leaves a thin crescent along the upper left edges.
                        float cov = Clamp01(0.5f - std::max(inner, -shifted) / glossSoft);
                        if (cov > 0.f) c.BlendInside(x, y, glossCol, cov);
                    }
                }
            }
        }
        x += lw + gap;
    }
    Twinkle(c, 120 * k, 70 * k, 30 * k, kWhite, 1.f);
    Twinkle(c, 900 * k, 90 * k, 24 * k, kWhite, 1.f);
    Twinkle(c, 930 * k, 320 * k, 18 * k, kWhite, 1.f);
    return c;
}

// Each row repeats the size of the Canvas its painter makes, so change both together. The title's
// row keeps the full size even after SetTitleWidth has narrowed the picture; TitleSize gives the
// real one.
const UiSprite kUi[] = {
    {"button", 48, 128, 128, Button},
    {"panel", 48, 128, 128, Panel},
    {"progress_frame", 32, kBarW, kBarH, BarFrame},
    {"progress_fill", 32, kBarW, kBarH, BarFill},
    {"back", 0, 128, 128, IconBack},
    {"close", 0, 128, 128, IconClose},
    {"sound_on", 0, 128, 128, IconSoundOn},
    {"sound_off", 0, 128, 128, IconSoundOff},
    {"hint", 0, 128, 128, IconHint},
    {"coin", 0, 128, 128, Coin},
    {"collection", 0, 128, 128, IconCollection},
    {"menu", 0, 128, 128, IconMenu},
    {"play", 0, 128, 128, IconPlay},
    {"level", 0, 128, 128, IconLevel},
    {"arrow_left", 0, 96, 96, ArrowLeft},
    {"arrow_right", 0, 96, 96, ArrowRight},
    {"bottle_glass", 0, kBottleW, kBottleH, BottleGlass},
    {"bottle_liquid", 0, kBottleW, kBottleH, BottleLiquid},
    {"bowl", 0, 256, 176, Bowl},
    {"hand", 0, 128, 128, Hand},
    {"lock", 0, 128, 128, Lock},
    {"done", 0, 128, 128, Done},
    {"right", 0, 128, 128, Right},
    {"wrong", 0, 128, 128, Wrong},
    {"slime", 0, 256, 256, DialogSlime},
    {"flare", 0, 256, 256, Flare},
    {"type0", 0, kTypeW, kTypeH, TypeJelly},
    {"type1", 0, kTypeW, kTypeH, TypeFluffy},
    {"type2", 0, kTypeW, kTypeH, TypePutty},
    {"sparkle", 0, 128, 128, Sparkle},
    {"title", 0, kTitleW, kTitleH, Title},
    {"circle", 0, 128, 128, WhiteCircle},
    {"paint_ring", 0, 256, 256, PaintRing},
    {"square", 0, 64, 64, WhiteSquare},
    {"shadow", 0, 256, 96, ShadowBlob},
};

}  // namespace

void SetTitleWidth(int width) {
    // Zero or a negative width goes back to full size; others are held in range, so 10 becomes 64
    // and 2000 becomes 1024. This is a plain global without a lock, so set it before any painting
    // starts on other threads.
    g_titleWidth = width > 0 ? std::clamp(width, 64, kTitleW) : kTitleW;
}

void TitleSize(int& width, int& height) {
    width = g_titleWidth;
    // Rounds as Title does: a width of 300 gives 117.19 and so a height of 117.
    height = static_cast<int>(std::lround(kTitleH * (static_cast<float>(g_titleWidth) / kTitleW)));
}

const UiSprite* UiSprites(int& count) {
    // The count follows the table, so a new sprite needs only a new row. The table is static, so
    // callers do not free it.
    count = static_cast<int>(sizeof kUi / sizeof kUi[0]);
    return kUi;
}

}  // namespace assetgen
