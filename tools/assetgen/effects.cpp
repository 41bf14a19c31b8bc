// Decorations that ride on the slime: small glossy stickers on a transparent
// 128 x 128 canvas. They are tinted by multiplication, so bodies stay light
// or clearly saturated and every one has a soft shadow to sit on the jelly.
#include "internal.h"
#include "paint.h"

namespace assetgen {
namespace {

// Many shapes below mix kC with literal coordinates laid out for a 128-pixel canvas. Changing
// kEffectSize alone would move only the parts based on kC.
constexpr float kC = kEffectSize * 0.5f;  // centre
const Col kWhite{1, 1, 1, 1};

// Common starting style: the outline takes its colour from the body so the rim matches it. Fields
// not set here keep the Style defaults, and callers adjust the returned copy.
Style Basic(float bevel, Col base) {
    Style st;
    st.bevel = bevel;
    st.outline = 2.f;
    st.outlineCol = WithA(Darker(base, 0.62f), 0.9f);
    return st;
}

// A star with its inner corners at half the outer radius, passed as 10 vertices, two per point.
// Subtracting round from the distance moves the edge outward and rounds the tips, by 2 pixels for
// r = 20.
void Star5(Canvas& c, float cx, float cy, float r, float rot, Col col, float bevel) {
    std::vector<float> p;
    StarPoints(p, cx, cy, 5, r, r * 0.5f, rot);
    float round = r * 0.1f;
    StickerSolid(
        c, Around(cx, cy, r + 4),
        [&](float x, float y) { return SdPolygon(x, y, p.data(), 10) - round; }, col,
        Basic(bevel, col));
}

// Bevel, gloss and bounds all scale with size, so small hearts look like the large one. At size 50
// the bevel is 11, the gloss inset 3.5 and its shift 4.
void HeartAt(Canvas& c, float cx, float cy, float size, Col col) {
    Style st = Basic(size * 0.22f, col);
    st.glossInset = size * 0.07f;
    st.glossShift = size * 0.08f;
    StickerSolid(
        c, Around(cx, cy, size * 0.62f),
        [&](float x, float y) { return SdHeart(x, y, cx, cy, size); }, col, st);
}

// len is half the length, since the segment runs both ways from the centre, and rad rounds its
// ends. With len 16 and rad 8 the sprinkle is 48 pixels long and 16 thick.
void Sprinkle(Canvas& c, float cx, float cy, float len, float rad, float a, Col col) {
    // The angle is in radians and y grows downward, so a positive angle turns clockwise on screen.
    // For a = 0.5 and len = 16 the end lies 14.0 to the right and 7.7 down.
    float dx = len * dm::Cosf(a), dy = len * dm::Sinf(a);
    Style st = Basic(rad, col);
    st.glossInset = rad * 0.3f;
    st.glossShift = rad * 0.4f;
    StickerSolid(
        c, Around(cx, cy, len + rad + 2),
        [&](float x, float y) { return SdSegment(x, y, cx - dx, cy - dy, cx + dx, cy + dy, rad); },
        col, st);
}

// A glossy sphere: lit as a full dome.
void Sphere(Canvas& c, float cx, float cy, float r, Col col, float shine = 0.6f) {
    // The bevel equals the radius, so the rounding reaches the centre and leaves no flat top. The
    // gloss offsets scale with r for the same look at every size.
    Style st = Basic(r, col);
    st.outline = 1.5f;
    st.glossInset = r * 0.18f;
    st.glossShift = r * 0.22f;
    st.gloss = shine;
    st.look.spec = 0.6f;
    st.look.shininess = 30;
    StickerSolid(
        c, Around(cx, cy, r + 2), [&](float x, float y) { return SdCircle(x, y, cx, cy, r); }, col,
        st);
}

// Clear glass bead: faint body, darker rim, bright highlights.
void GlassBead(Canvas& c, float cx, float cy, float r, Col tint) {
    // This style serves only the shadow. The body is painted with Fill because its opacity varies
    // from place to place.
    Style st;
    DropShadow(
        c, Around(cx, cy, r + 2), [&](float x, float y) { return SdCircle(x, y, cx, cy, r); }, st);
    Fill(
        c, Around(cx, cy, r + 1), [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](const Surf& s) {
            // s.d is negative inside, so e runs from 0 at the edge to 1 at the centre. The
            // reversed limits in the next step make rim strongest at the edge and zero from e =
            // 0.35 inward, a band of 9.8 pixels for r = 28.
            float e = Clamp01(-s.d / r);
            float rim = Smooth(0.35f, 0.f, e);
            float dx = (s.x - cx) / r, dy = (s.y - cy) / r;
            // Light gathers at the lower right, as in a real glass ball.
            float caustic = Smooth(0.7f, 0.1f, Len(dx - 0.35f, dy - 0.4f));
            Col col = Mix(Mix(tint, kWhite, 0.55f), Darker(tint, 0.75f), rim);
            col = Mix(col, kWhite, 0.6f * caustic);
            // The middle has alpha 0.45 and the rim adds up to 0.45 more. At the core of the
            // caustic rim is already zero, so alpha there is 0.45 + 0.2 = 0.65.
            return WithA(col, 0.45f + 0.45f * rim + 0.2f * caustic);
        });
    // The two highlights are painted after the body so they lie on top of it: a wide one at the
    // upper left and a small spark opposite.
    Fill(
        c, Around(cx - r * 0.35f, cy - r * 0.4f, r * 0.4f),
        [&](float x, float y) {
            return SdEllipse(x, y, cx - r * 0.35f, cy - r * 0.42f, r * 0.3f, r * 0.2f);
        },
        [&](const Surf&) {
            return Col{1, 1, 1, 0.95f};
        },
        2.f);
    Fill(
        c, Around(cx + r * 0.45f, cy + r * 0.3f, r * 0.2f),
        [&](float x, float y) { return SdCircle(x, y, cx + r * 0.45f, cy + r * 0.32f, r * 0.08f); },
        [&](const Surf&) {
            return Col{1, 1, 1, 0.8f};
        },
        1.5f);
}

// ------------------------------------------------------------- basic 0-8

Canvas StarFx() {
    Canvas c(kEffectSize, kEffectSize);
    Star5(c, kC, kC + 3, 50, 0, Hex(0xFFD93D), 16);
    return c;
}

Canvas HeartFx() {
    Canvas c(kEffectSize, kEffectSize);
    HeartAt(c, kC, kC, 98, Hex(0xFF6FA8));
    return c;
}

Canvas SprinklesFx() {
    Canvas c(kEffectSize, kEffectSize);
    Sprinkle(c, 42, 40, 16, 8, 0.5f, Hex(0xFF5C93));
    Sprinkle(c, 86, 44, 16, 8, 2.3f, Hex(0x53C6F5));
    Sprinkle(c, 44, 88, 16, 8, 2.0f, Hex(0xFFD23F));
    Sprinkle(c, 88, 86, 16, 8, 0.9f, Hex(0x7DDB5A));
    return c;
}

Canvas BeadFx() {
    Canvas c(kEffectSize, kEffectSize);
    Col col = Hex(0xC59CFF);
    Style st = Basic(20, col);
    st.glossInset = 6;
    st.glossShift = 8;
    // max(outer, -inner) cuts the hole out of the disc. At radius 30 both terms are -16, the
    // deepest point of the ring; at radius 10 the second term is +4, which is outside.
    auto sd = [&](float x, float y) {
        return std::max(SdCircle(x, y, kC, kC, 46), -SdCircle(x, y, kC, kC, 14));
    };
    StickerSolid(c, Around(kC, kC, 50), sd, col, st);
    return c;
}

Canvas FishbowlFx() {
    Canvas c(kEffectSize, kEffectSize);
    // The three beads overlap, so their order matters: each later one casts its shadow on, and
    // tints, what is already there.
    GlassBead(c, 44, 46, 28, Hex(0x9ED8FF));
    GlassBead(c, 86, 56, 24, Hex(0xFFB3DA));
    GlassBead(c, 58, 88, 25, Hex(0xC7F5C0));
    return c;
}

// Rings equal petals around the centre. Each petal reaches 0.56 r + 0.42 r = 0.98 r, which stays
// inside r. The first petal points along rot, so FlowerFx passes -1.5708 to put it straight up.
void Flower(Canvas& c, float cx, float cy, float r, Col petal, Col centre, int petals, float rot) {
    float pr = r * 0.42f, dist = r * 0.56f;
    std::vector<float> px, py;
    for (int i = 0; i < petals; ++i) {
        float a = rot + 6.2831853f * i / petals;
        px.push_back(cx + dist * dm::Cosf(a));
        py.push_back(cy + dist * dm::Sinf(a));
    }
    auto sd = [&](float x, float y) {
        float d = 1e9f;
        // Starting from a huge distance lets the first petal win outright; the later ones merge
        // into it with a soft 3-pixel join instead of a sharp crease.
        for (int i = 0; i < petals; ++i) d = SmoothMin(d, SdCircle(x, y, px[i], py[i], pr), 3.f);
        return d;
    };
    Style st = Basic(r * 0.3f, petal);
    st.gloss = 0.35f;
    Sticker(
        c, Around(cx, cy, r + 2), sd,
        [&](const Surf& s) {
            // Petals blush towards the middle.
            float t = Clamp01(Len(s.x - cx, s.y - cy) / r);
            return Mix(Darker(petal, 0.9f), petal, t);
        },
        st);
    // The petal circles begin about 0.14 r from the middle. The sphere of 0.3 r covers that gap,
    // so it has to be drawn last.
    Sphere(c, cx, cy, r * 0.3f, centre, 0.5f);
}

Canvas FlowerFx() {
    Canvas c(kEffectSize, kEffectSize);
    Flower(c, kC, kC, 54, Hex(0xFFFFFF), Hex(0xFFC93C), 5, -1.5708f);
    return c;
}

// Hexagonal glitter flake with holographic facets.
Canvas FlakeFx() {
    Canvas c(kEffectSize, kEffectSize);
    std::vector<float> p;
    // Three points with equal outer and inner radii give six evenly spaced vertices, a regular
    // hexagon.
    StarPoints(p, kC, kC, 3, 50, 50, 0.2f);
    auto sd = [&](float x, float y) { return SdPolygon(x, y, p.data(), 6) - 2; };
    Style st;
    DropShadow(c, Around(kC, kC, 54), sd, st);
    // The same shape grown by 2 pixels in a darker colour. The facets painted over it leave just
    // its border visible, as an outline.
    Fill(
        c, Around(kC, kC, 54), [&](float x, float y) { return sd(x, y) - 2.f; },
        [&](const Surf&) { return Hex(0x9B8CD9); });
    Fill(c, Around(kC, kC, 54), sd, [&](const Surf& s) {
        // Maps the angle to 0..1 around the flake. The small offset in the next line can push the
        // sector number to 6, and the modulo brings it back to 0.
        float a = dm::Atan2f(s.y - kC, s.x - kC) / 6.2831853f + 0.5f;
        int facet = static_cast<int>(a * 6.f + 0.033f) % 6;
        float t = Len(s.x - kC, s.y - kC) / 50.f;
        Col col = Hsv(0.55f + facet * 0.13f + t * 0.15f, 0.38f, 1.f);
        // (facet * 5) % 3 gives 0, 2, 1, 0, 2, 1 for facets 0 to 5, so the factors are 0.88, 1.12
        // and 1.00 in turn and neighbouring facets always differ, also across the wrap from 5 to
        // 0.
        return Scale(col, 0.88f + 0.12f * ((facet * 5) % 3));
    });
    Gloss(c, Around(kC, kC, 54), sd, st);
    Twinkle(c, kC - 14, kC - 16, 26, kWhite, 1.f);
    return c;
}

Canvas OrangeFx() {
    Canvas c(kEffectSize, kEffectSize);
    Style st;
    // The slice is drawn by a shared helper, so the shadow is laid first from a plain circle with
    // the same radius of 52. KiwiFx and LemonFx do the same.
    DropShadow(
        c, Around(kC, kC, 54), [&](float x, float y) { return SdCircle(x, y, kC, kC, 52); }, st);
    DrawLemonSlice(c, kC, kC, 52, 0.05f, Hex(0xFF8C1A), Hex(0xFF9F2E));
    return c;
}

Canvas PearlFx() {
    Canvas c(kEffectSize, kEffectSize);
    Style st = Basic(44, Hex(0xF6F1EA));
    st.outlineCol = Hex(0xC9BFD6, 0.8f);
    st.glossInset = 8;
    st.glossShift = 10;
    st.look.spec = 0.7f;
    Sticker(
        c, Around(kC, kC, 48), [&](float x, float y) { return SdCircle(x, y, kC, kC, 44); },
        [&](const Surf& s) {
            // t is 0 at the centre and 1 at the edge. The tint begins at t = 0.55, about 24 pixels
            // out, so the middle of the pearl stays cream.
            float t = Clamp01(Len(s.x - kC, s.y - kC) / 44.f);
            float a = dm::Atan2f(s.y - kC, s.x - kC) / 6.2831853f;
            // a runs from -0.5 to 0.5, so the hue swings 0.3 to either side of 0.8 around the rim,
            // at low saturation.
            Col irid = Hsv(0.8f + a * 0.6f, 0.18f, 1.f);
            return Mix(Hex(0xFBF8F3), irid, Smooth(0.55f, 1.f, t));
        },
        st);
    return c;
}

// ------------------------------------------------------------- premium 9-14

Canvas GemFx() {
    Canvas c(kEffectSize, kEffectSize);
    // Round brilliant seen from above: octagon crown, smaller table.
    std::vector<float> outer, table;
    // Four points with equal radii make an octagon. The turn of 0.3927, an eighth of pi, puts flat
    // sides rather than corners at the top, bottom, left and right. The table uses the same turn
    // so the two stay parallel.
    StarPoints(outer, kC, kC, 4, 52, 52, 0.3927f);
    StarPoints(table, kC, kC, 4, 26, 26, 0.3927f);
    auto sd = [&](float x, float y) { return SdPolygon(x, y, outer.data(), 8) - 1; };
    Style st;
    st.shadow = 0.28f;
    DropShadow(c, Around(kC, kC, 56), sd, st);
    Fill(
        c, Around(kC, kC, 56), [&](float x, float y) { return sd(x, y) - 2.5f; },
        [&](const Surf&) { return Hex(0x1D6FB8); });
    Fill(c, Around(kC, kC, 56), sd, [&](const Surf& s) {
        float dx = s.x - kC, dy = s.y - kC;
        // Negative inside the table, which chooses between the flat top and the ring of facets
        // below.
        float inTable = SdPolygon(s.x, s.y, table.data(), 8);
        float a = dm::Atan2f(dy, dx) / 6.2831853f + 0.5f;
        // Splits the ring into 16 sectors, two for each side of the octagon. edge is the distance
        // to the nearer sector border as a share of a sector: k = 3.9 gives facet 3 and edge 0.1.
        float k = a * 16.f;
        int facet = static_cast<int>(k);
        float edge = std::min(k - facet, 1.f - (k - facet));
        Col col;
        if (inTable < 0) {
            col = Mix(Hex(0xBFF3FF), Hex(0x7FD8FF), Clamp01((dx + dy) / 52.f + 0.5f));
            // Whitens the last 2 pixels inside the table border to draw it as a bright line.
            col = Mix(col, kWhite, Smooth(-2.f, 0.f, inTable) * 0.6f);
        } else {
            // The sine of the facet number gives a fixed but uneven brightness: facets 0, 1 and 2
            // get about 0.82, 0.57 and 0.08. Neighbours differ as if they caught the light at
            // different angles.
            float lit = 0.5f + 0.5f * dm::Sinf(facet * 2.3f + 0.7f);
            col = Mix(Hex(0x2E9BE8), Hex(0xA6EAFF), lit);
            col = Mix(col, kWhite, Smooth(0.06f, 0.f, edge) * 0.5f);
        }
        return col;
    });
    Twinkle(c, kC - 20, kC - 18, 22, kWhite, 1.f);
    Twinkle(c, kC + 24, kC + 16, 12, kWhite, 0.9f);
    return c;
}

Canvas GoldStarFx() {
    Canvas c(kEffectSize, kEffectSize);
    // The glow is painted first so that it shows only around the star, not over it.
    Glow(c, kC, kC + 2, 62, Hex(0xFFF3B0), 0.7f);
    std::vector<float> p;
    StarPoints(p, kC, kC + 3, 5, 46, 22, 0);
    Style st = Basic(14, Hex(0xF5B82E));
    st.outlineCol = Hex(0xB7791F);
    st.look.spec = 0.9f;
    Sticker(
        c, Around(kC, kC, 52), [&](float x, float y) { return SdPolygon(x, y, p.data(), 10) - 4; },
        [&](const Surf& s) {
            // The gradient runs from light at y = 24 to deep gold at y = 104.
            float t = Clamp01((s.y - kC + 40) / 80.f);
            return Mix(Hex(0xFFE680), Hex(0xF2A516), t);
        },
        st);
    Twinkle(c, 24, 26, 14, kWhite, 1.f);
    Twinkle(c, 106, 34, 10, kWhite, 1.f);
    Twinkle(c, 102, 104, 12, kWhite, 1.f);
    return c;
}

Canvas ButterflyFx() {
    Canvas c(kEffectSize, kEffectSize);
    struct Wing {
        float x, y, rx, ry, a;
    };
    // Each wing is an ellipse with centre, radii and tilt. Left and right mirror each other about
    // x = 64 (36 and 92, 42 and 86) with opposite angles, so edit them in pairs.
    const Wing wings[] = {{36, 44, 28, 22, -0.5f},
                          {92, 44, 28, 22, 0.5f},
                          {42, 84, 20, 17, 0.45f},
                          {86, 84, 20, 17, -0.45f}};
    // The sines and cosines are worked out once here because wingSd is evaluated again and again
    // over the drawing area.
    float wc[4], ws[4];
    for (int i = 0; i < 4; ++i) {
        wc[i] = dm::Cosf(wings[i].a);
        ws[i] = dm::Sinf(wings[i].a);
    }
    auto wingSd = [&](float x, float y) {
        float d = 1e9f;
        for (int i = 0; i < 4; ++i) {
            const Wing& w = wings[i];
            float ca = wc[i], sa = ws[i];
            float dx = x - w.x, dy = y - w.y;
            // Turns the point back by the wing's angle, so that the ellipse can be measured
            // upright at the origin.
            float lx = dx * ca + dy * sa, ly = -dx * sa + dy * ca;
            d = SmoothMin(d, SdEllipse(lx, ly, 0, 0, w.rx, w.ry), 4.f);
        }
        return d;
    };
    Style st = Basic(12, Hex(0xFF8CC6));
    st.outlineCol = Hex(0x9C4BB5);
    Sticker(
        c, {4, 14, 124, 110}, wingSd,
        [&](const Surf& s) {
            float t = Clamp01(std::fabs(s.x - kC) / 58.f);
            Col col = Mix(Hex(0xC9A2FF), Hex(0xFF8CC6), t);
            // White polka dots near the wing tips.
            float dots = 1e9f;
            // These are canvas positions, not offsets, and each pair adds up to 128 to stay
            // symmetrical about the body.
            const float dx[] = {22, 106, 32, 96, 30, 98};
            const float dy[] = {36, 36, 56, 56, 90, 90};
            for (int i = 0; i < 6; ++i)
                dots = std::min(dots, SdCircle(s.x, s.y, dx[i], dy[i], 5.5f));
            return Mix(col, kWhite, Smooth(0.8f, -0.8f, dots));
        },
        st);
    Style body = Basic(5, Hex(0x6B3FA0));
    // Painted after the wings so the body hides where they meet.
    StickerSolid(
        c, {54, 30, 74, 104}, [&](float x, float y) { return SdSegment(x, y, kC, 38, kC, 96, 6); },
        Hex(0x7B4FB0), body);
    // side takes the values -1 and 1, mirroring one antenna and its tip about the centre line. The
    // ball is drawn after its stalk and covers the end.
    for (int side = -1; side <= 1; side += 2) {
        Fill(
            c, {30, 6, 98, 40},
            [&](float x, float y) {
                return SdSegment(x, y, kC + side * 2, 36, kC + side * 16, 14, 1.5f);
            },
            [&](const Surf&) { return Hex(0x6B3FA0); });
        Sphere(c, kC + side * 17, 13, 4.5f, Hex(0xFF8CC6), 0.4f);
    }
    return c;
}

Canvas RainbowFx() {
    Canvas c(kEffectSize, kEffectSize);
    const Col bands[] = {Hex(0xFF6B7A), Hex(0xFFA94D), Hex(0xFFE15C),
                         Hex(0x7ED67A), Hex(0x62B8FF), Hex(0xB48CFF)};
    const float cx = kC, cy = 92, r0 = 54, w = 7.f;
    auto arc = [&](float x, float y) {
        // Six bands of 7 pixels make a ring 42 wide, from radius 12 to 54. Its middle is at 33,
        // hence |distance - 33| - 21. The max on the next line removes everything below y = 92.
        float d = std::fabs(Len(x - cx, y - cy) - (r0 - 3 * w)) - 3 * w;
        return std::max(d, y - cy);
    };
    Style st;
    DropShadow(c, {4, 30, 124, 96}, arc, st);
    Fill(
        c, {4, 30, 124, 96}, [&](float x, float y) { return arc(x, y) - 1.5f; },
        [&](const Surf&) { return Hex(0xFFFFFF); });
    FillLit(c, {4, 30, 124, 96}, arc, [&](const Surf& s) {
        float rr = Len(s.x - cx, s.y - cy);
        // Counts bands inward from the outer edge: radius 50 gives band 0, radius 20 gives 34 / 7
        // = band 4. The limits matter at the borders, where radius 12 gives 6 and edge pixels may
        // lie slightly beyond 54.
        int band = std::min(5, std::max(0, static_cast<int>((r0 - rr) / w)));
        Look look;
        look.bevel = 10;
        return Lit(bands[band], s, look);
    });
    Gloss(c, {4, 30, 124, 96}, arc, st);
    // Clouds at both feet.
    for (int side = -1; side <= 1; side += 2) {
        // Centres a cloud at x = 31 and x = 97, the middle of each leg. Both are drawn after the
        // arch to hide its flat cut ends.
        float fx = cx + side * (r0 - 3 * w), fy = 94;
        auto cloud = [&](float x, float y) {
            float d = SdCircle(x, y, fx, fy, 13);
            d = SmoothMin(d, SdCircle(x, y, fx - 13, fy + 6, 10), 4);
            d = SmoothMin(d, SdCircle(x, y, fx + 13, fy + 6, 10), 4);
            return SmoothMin(d, SdRoundBox(x, y, fx, fy + 10, 22, 6, 6), 4);
        };
        Style cs = Basic(9, Hex(0xFFFFFF));
        cs.outlineCol = Hex(0xA9C3E6);
        StickerSolid(c, Around(fx, fy + 4, 30), cloud, Hex(0xFFFFFF), cs);
    }
    return c;
}

Canvas CrownFx() {
    Canvas c(kEffectSize, kEffectSize);
    // Seven x, y pairs: the two lower corners, three spikes and the two dips between them. The
    // count given to SdPolygon must match.
    const float pts[] = {22, 94, 18, 42, 41, 64, 64, 30, 87, 64, 110, 42, 106, 94};
    auto sd = [&](float x, float y) {
        float d = SdPolygon(x, y, pts, 7) - 3;
        // Blends in the headband, a rounded box that spans x 20 to 108 and y 84 to 104.
        return SmoothMin(d, SdRoundBox(x, y, kC, 94, 44, 10, 5), 3);
    };
    Style st = Basic(10, Hex(0xF7C23E));
    st.outlineCol = Hex(0xA86E12);
    st.look.spec = 0.8f;
    Sticker(
        c, {6, 20, 122, 110}, sd,
        [&](const Surf& s) {
            return Mix(Hex(0xFFE27A), Hex(0xF0A51E), Clamp01((s.y - 30) / 80.f));
        },
        st);
    // The first three balls sit on the spike tips and the last three are jewels on the band. They
    // repeat coordinates from pts and the band, so they must be moved along with them.
    Sphere(c, 18, 40, 7, Hex(0xFFE9A0));
    Sphere(c, 64, 26, 8, Hex(0xFFE9A0));
    Sphere(c, 110, 40, 7, Hex(0xFFE9A0));
    Sphere(c, 42, 93, 7, Hex(0xFF5277));
    Sphere(c, 64, 93, 8, Hex(0x4FA8FF));
    Sphere(c, 86, 93, 7, Hex(0x5FD18B));
    return c;
}

Canvas LollipopFx() {
    Canvas c(kEffectSize, kEffectSize);
    // The stick starts at y = 70, inside the disc that ends at y = 96. Drawing it first lets the
    // candy cover its top.
    Style stick = Basic(4, Hex(0xFFFFFF));
    stick.outlineCol = Hex(0xC9B8D8);
    StickerSolid(
        c, {56, 60, 72, 126}, [&](float x, float y) { return SdSegment(x, y, kC, 70, kC, 112, 5); },
        Hex(0xFFFFFF), stick);
    const float cx = kC, cy = 52, r = 44;
    Style st = Basic(16, Hex(0xFF6FB1));
    st.outlineCol = Hex(0xC2417E);
    Sticker(
        c, Around(cx, cy, r + 4), [&](float x, float y) { return SdCircle(x, y, cx, cy, r); },
        [&](const Surf& s) {
            float dx = s.x - cx, dy = s.y - cy;
            float rr = Len(dx, dy) / r;
            float a = dm::Atan2f(dy, dx) / 6.2831853f;
            // The angle goes twice through the four colours per turn, which makes 8 arms, and the
            // radius term bends them into a spiral. The factor 2 must stay a whole number, or a
            // seam would show on the left where the angle jumps.
            float sw = Fract(a * 2.f + rr * 1.6f);
            const Col cols[] = {Hex(0xFF6FB1), Hex(0xFFFFFF), Hex(0x8FD8FF), Hex(0xFFFFFF)};
            // The mask keeps the index in 0..3 even if sw * 4 rounds up to 4.
            int i = static_cast<int>(sw * 4.f) & 3;
            return cols[i];
        },
        st);
    return c;
}

// ------------------------------------------------------------- extra 15-31

Canvas StrawberryFx() {
    Canvas c(kEffectSize, kEffectSize);
    Style st;
    // An ellipse close to the berry's outline is enough for the shadow, since the berry is painted
    // over its middle.
    DropShadow(
        c, Around(kC, kC + 8, 48),
        [&](float x, float y) { return SdEllipse(x, y, kC, kC + 8, 40, 44); }, st);
    DrawStrawberry(c, kC, kC + 8, 42, 0.f);
    return c;
}

Canvas KiwiFx() {
    Canvas c(kEffectSize, kEffectSize);
    Style st;
    DropShadow(
        c, Around(kC, kC, 54), [&](float x, float y) { return SdCircle(x, y, kC, kC, 52); }, st);
    DrawKiwiSlice(c, kC, kC, 52, 0.1f, 7);
    return c;
}

Canvas LemonFx() {
    Canvas c(kEffectSize, kEffectSize);
    Style st;
    DropShadow(
        c, Around(kC, kC, 54), [&](float x, float y) { return SdCircle(x, y, kC, kC, 52); }, st);
    DrawLemonSlice(c, kC, kC, 52, 0.2f, Hex(0xF2C200), Hex(0xFFD51F));
    return c;
}

Canvas WatermelonFx() {
    Canvas c(kEffectSize, kEffectSize);
    const float cx = kC, cy = 38, r = 54;
    // cy - y is positive above y = 38, so the max keeps only the lower half of the circle, with
    // the cut side on top.
    auto sd = [&](float x, float y) { return std::max(SdCircle(x, y, cx, cy, r), cy - y); };
    Style st = Basic(10, Hex(0x4CAF50));
    st.outlineCol = Hex(0x2E7D32);
    st.gloss = 0.35f;
    Sticker(
        c, {2, 30, 126, 100}, sd,
        [&](const Surf& s) {
            // The layers depend on the distance from the middle of the cut: flesh up to 0.8 of the
            // radius (43.2 pixels), pale rind up to 0.88 (47.5), then green skin.
            float rr = Len(s.x - cx, s.y - cy) / r;
            if (rr > 0.88f) return Hex(0x4CAF50);
            if (rr > 0.8f) return Hex(0xE9F7C9);
            return Mix(Hex(0xFF4F6D), Hex(0xFF7A8F), Clamp01(1.f - rr));
        },
        st);
    // Seeds along an arc.
    for (int i = 0; i < 7; ++i) {
        // The angles run from 0.35 to 2.79, which is symmetrical about straight down. At a radius
        // of 32 the seeds stay within the flesh.
        float a = 0.35f + i * (2.44f / 6.f);
        float sx = cx + 32 * dm::Cosf(a), sy = cy + 32 * dm::Sinf(a) * 0.9f;
        Fill(
            c, Around(sx, sy, 6),
            [&](float x, float y) { return SdEllipse(x, y, sx, sy, 2.6f, 4.2f); },
            [&](const Surf&) { return Hex(0x2A1714); });
    }
    return c;
}

Canvas CherryFx() {
    Canvas c(kEffectSize, kEffectSize);
    Col stem = Hex(0x6E9E3A);
    for (int i = 0; i < 2; ++i) {
        float bx = i ? 90.f : 40.f;
        Fill(
            c, {30, 10, 100, 90},
            [&](float x, float y) {
                // Both passes draw the shared upper piece from (72, 40) to (70, 16), so the stems
                // join there. The cherries come later and cover the lower ends at y = 84.
                return std::min(SdSegment(x, y, bx, 84, 72, 40, 2.6f),
                                SdSegment(x, y, 72, 40, 70, 16, 2.6f));
            },
            [&](const Surf&) { return stem; });
    }
    Style leaf = Basic(6, Hex(0x7CC74E));
    StickerSolid(
        c, {66, 6, 112, 40},
        [&](float x, float y) {
            // ca and sa are the cosine and sine of -30 degrees, so the leaf rises to the right.
            // They must be changed as a pair.
            float dx = x - 88, dy = y - 20, ca = 0.866f, sa = -0.5f;
            return SdEllipse(dx * ca + dy * sa, -dx * sa + dy * ca, 0, 0, 18, 8);
        },
        Hex(0x7CC74E), leaf);
    Sphere(c, 40, 92, 24, Hex(0xE8283F), 0.6f);
    Sphere(c, 90, 92, 24, Hex(0xE8283F), 0.6f);
    return c;
}

Canvas MoonFx() {
    Canvas c(kEffectSize, kEffectSize);
    auto sd = [&](float x, float y) {
        // Cuts a circle of radius 40, shifted right and up, out of the disc. The canvas centre is
        // 27.8 pixels from the centre of the cut and so lies outside the crescent.
        return std::max(SdCircle(x, y, kC, kC, 48), -SdCircle(x, y, kC + 24, kC - 14, 40));
    };
    Style st = Basic(12, Hex(0xFFE27A));
    st.outlineCol = Hex(0xD9A52A);
    StickerSolid(c, Around(kC, kC, 52), sd, Hex(0xFFE27A), st);
    // The star sits in the opening, 26 pixels from the centre of the cut.
    Star5(c, 92, 76, 13, 0.2f, Hex(0xFFF4B8), 5);
    Twinkle(c, 100, 32, 10, kWhite, 1.f);
    return c;
}

Canvas CloverFx() {
    Canvas c(kEffectSize, kEffectSize);
    Col g = Hex(0x5CCB5F);
    // The stem starts at the centre of the canvas, so it goes first and the leaves hide its upper
    // end.
    Fill(
        c, {60, 60, 110, 124},
        [&](float x, float y) { return SdSegment(x, y, kC, kC, 84, 118, 3.5f); },
        [&](const Surf&) { return Hex(0x3E9B45); });
    float oc[4], os[4];
    for (int i = 0; i < 4; ++i) {
        // The leaves point along the diagonals, 45 degrees plus a quarter turn each. Their
        // directions are stored because sd needs them for every point it measures.
        oc[i] = dm::Cosf(0.7854f + i * 1.5708f);
        os[i] = dm::Sinf(0.7854f + i * 1.5708f);
    }
    const float size = 52;
    auto sd = [&](float x, float y) {
        float d = 1e9f;
        float dx = x - kC, dy = y - kC;
        for (int i = 0; i < 4; ++i) {
            // Leaf frame: "up" points away from the centre, the tip at the centre.
            float lx = -dx * os[i] + dy * oc[i], ly = -(dx * oc[i] + dy * os[i]);
            // Moves the heart 23 pixels out along its leaf so its tip ends near the centre. A
            // point 23 pixels out on the first diagonal becomes lx = 0, ly = -23, the middle of
            // that heart. Plain min keeps the gaps between leaves sharp.
            d = std::min(d, SdHeart(lx, ly, 0, -size * 0.5f + 3, size));
        }
        return d;
    };
    Style st = Basic(10, g);
    st.outlineCol = Hex(0x2F7D36);
    StickerSolid(c, Around(kC, kC, 56), sd, g, st);
    return c;
}

Canvas SnowflakeFx() {
    Canvas c(kEffectSize, kEffectSize);
    // Five floats per segment, in the order given here; the loop in sd steps by 5 and relies on
    // it. Each of the 6 arms adds a spine and 4 barbs, 30 segments in all.
    std::vector<float> seg;  // x0 y0 x1 y1 radius
    for (int i = 0; i < 6; ++i) {
        // Steps of 60 degrees, with the first arm straight up.
        float a = i * 1.0472f - 1.5708f;
        float ca = dm::Cosf(a), sa = dm::Sinf(a);
        seg.insert(seg.end(), {kC, kC, kC + 50 * ca, kC + 50 * sa, 4.5f});
        for (int k = 1; k <= 2; ++k) {
            // Barbs start 29 and 40 pixels from the centre with lengths 12 and 10, so they shorten
            // towards the tip. They lean 0.8 radians to either side of the arm.
            float t = 18.f + k * 11.f, l = 14.f - k * 2.f;
            float bx = kC + t * ca, by = kC + t * sa;
            for (int sgn = -1; sgn <= 1; sgn += 2) {
                float ba = a + sgn * 0.8f;
                seg.insert(seg.end(), {bx, by, bx + l * dm::Cosf(ba), by + l * dm::Sinf(ba), 3.5f});
            }
        }
    }
    auto sd = [&](float x, float y) {
        float d = SdCircle(x, y, kC, kC, 8);
        for (size_t i = 0; i < seg.size(); i += 5)
            d = std::min(d,
                         SdSegment(x, y, seg[i], seg[i + 1], seg[i + 2], seg[i + 3], seg[i + 4]));
        return d;
    };
    Style st = Basic(4, Hex(0xE8F6FF));
    st.outlineCol = Hex(0x6FA8DC);
    st.gloss = 0.f;
    StickerSolid(c, Around(kC, kC, 58), sd, Hex(0xEAF7FF), st);
    return c;
}

Canvas BowFx() {
    Canvas c(kEffectSize, kEffectSize);
    Col pink = Hex(0xFF7EB6);
    auto loops = [&](float x, float y) {
        const float l[] = {kC, kC, 17, 30, 17, 98};
        const float r[] = {kC, kC, 111, 30, 111, 98};
        // Two triangles that meet at the centre; subtracting 8 thickens them and rounds their
        // corners.
        return std::min(SdPolygon(x, y, l, 3), SdPolygon(x, y, r, 3)) - 8;
    };
    Style st = Basic(12, pink);
    st.outlineCol = Hex(0xC2457E);
    // Ribbon tails below.
    StickerSolid(
        c, {36, 60, 92, 124},
        [&](float x, float y) {
            return std::min(SdSegment(x, y, kC, kC, 46, 106, 6),
                            SdSegment(x, y, kC, kC, 82, 106, 6));
        },
        Darker(pink, 0.9f), st);
    Sticker(
        c, {2, 16, 126, 112}, loops,
        [&](const Surf& s) {
            // Diagonal stripes that repeat when x + y grows by about 18, or 12.7 pixels measured
            // across them. The narrow range in Smooth turns the sine into bands with soft edges.
            float stripe = 0.5f + 0.5f * dm::Sinf((s.x + s.y) * 0.35f);
            return Mix(pink, Hex(0xFFB3D6), Smooth(0.6f, 0.8f, stripe));
        },
        st);
    // The knot comes after the tails and the loops because it covers the point where they all
    // meet.
    StickerSolid(
        c, Around(kC, kC, 18),
        [&](float x, float y) { return SdRoundBox(x, y, kC, kC, 13, 16, 7); }, Hex(0xFF5C9E), st);
    return c;
}

Canvas CloudFx() {
    Canvas c(kEffectSize, kEffectSize);
    auto sd = [&](float x, float y) {
        // Three puffs merged with a rounded box that gives the cloud its flat base at y = 94.
        float d = SdCircle(x, y, 60, 54, 26);
        d = SmoothMin(d, SdCircle(x, y, 34, 70, 18), 6);
        d = SmoothMin(d, SdCircle(x, y, 88, 64, 21), 6);
        return SmoothMin(d, SdRoundBox(x, y, kC, 80, 48, 14, 14), 6);
    };
    Style st = Basic(14, Hex(0xFFFFFF));
    st.outlineCol = Hex(0x9FC0E8);
    st.look.ambient = 0.8f;
    Sticker(
        c, {4, 24, 124, 100}, sd,
        [&](const Surf& s) {
            return Mix(Hex(0xFFFFFF), Hex(0xDCEBFF), Clamp01((s.y - 50) / 45.f));
        },
        st);
    // A shy blush face makes it read as a toy.
    Fill(
        c, Around(50, 70, 5), [&](float x, float y) { return SdCircle(x, y, 50, 70, 3.2f); },
        [&](const Surf&) { return Hex(0x4A4E69); });
    Fill(
        c, Around(78, 70, 5), [&](float x, float y) { return SdCircle(x, y, 78, 70, 3.2f); },
        [&](const Surf&) { return Hex(0x4A4E69); });
    Fill(
        c, Around(64, 78, 6),
        [&](float x, float y) {
            return std::max(std::fabs(SdCircle(x, y, 64, 74, 5)) - 1.2f, 74 - y);
        },
        [&](const Surf&) { return Hex(0x4A4E69); });
    return c;
}

Canvas DonutFx() {
    Canvas c(kEffectSize, kEffectSize);
    auto ring = [&](float x, float y) {
        return std::max(SdCircle(x, y, kC, kC, 50), -SdCircle(x, y, kC, kC, 16));
    };
    Style st = Basic(18, Hex(0xE0A562));
    st.outlineCol = Hex(0x9C6430);
    st.gloss = 0.f;
    StickerSolid(c, Around(kC, kC, 54), ring, Hex(0xE6AE6A), st);
    auto icing = [&](float x, float y) {
        float a = dm::Atan2f(y - kC, x - kC);
        // Whole-number multiples of the angle make the wave close on itself where the angle wraps.
        // The icing edge varies between 36.5 and 47.5, so dough shows all round inside the ring's
        // radius of 50.
        float wob = 3.5f * dm::Sinf(a * 7.f) + 2.f * dm::Sinf(a * 3.f + 1.f);
        return std::max(SdCircle(x, y, kC, kC, 42 + wob), -SdCircle(x, y, kC, kC, 21));
    };
    // The icing has no shadow of its own because the dough has already cast one. Its hole is 5
    // pixels wider than the dough's, which leaves an inner rim.
    Style is;
    is.bevel = 10;
    is.shadow = 0.f;
    is.glossInset = 4;
    is.glossShift = 6;
    StickerSolid(c, Around(kC, kC, 50), icing, Hex(0xFF8FC4), is);
    // A fixed seed repeats the same sprinkles on every run. The draws must also keep their order
    // (angle, radius, tilt, colour), as an added or moved call changes everything after it.
    Rng r(251);
    const Col pal[] = {Hex(0xFFFFFF), Hex(0xFFE15C), Hex(0x62C7FF), Hex(0x8BE07A), Hex(0xB48CFF)};
    for (int i = 0; i < 14; ++i) {
        float a = r.Range(0, 6.2832f), rr = r.Range(27, 38);
        float x = kC + rr * dm::Cosf(a), y = kC + rr * dm::Sinf(a), an = r.Range(0, 3.14f);
        float dx = 4.5f * dm::Cosf(an), dy = 4.5f * dm::Sinf(an);
        // The argument has to match the number of colours in pal.
        Col col = pal[r.Int(5)];
        Look look;
        look.bevel = 2;
        FillLit(
            c, Around(x, y, 8),
            [&](float px, float py) {
                return SdSegment(px, py, x - dx, y - dy, x + dx, y + dy, 2.f);
            },
            [&](const Surf& s) { return Lit(col, s, look); });
    }
    return c;
}

Canvas CandyFx() {
    Canvas c(kEffectSize, kEffectSize);
    auto twist = [&](float x, float y) {
        const float l[] = {40, kC, 14, 40, 14, 88};
        const float r[] = {88, kC, 114, 40, 114, 88};
        // The wrapper ends point inward to x = 40 and x = 88. The body reaches from 34 to 94 and
        // is painted later, so it covers those points.
        return std::min(SdPolygon(x, y, l, 3), SdPolygon(x, y, r, 3)) - 4;
    };
    Style st = Basic(8, Hex(0xFFD23F));
    st.outlineCol = Hex(0xC9961A);
    StickerSolid(c, {2, 30, 126, 98}, twist, Hex(0xFFD23F), st);
    Style body = Basic(16, Hex(0xFF5C93));
    body.outlineCol = Hex(0xB8336A);
    Sticker(
        c, Around(kC, kC, 34), [&](float x, float y) { return SdEllipse(x, y, kC, kC, 30, 26); },
        [&](const Surf& s) {
            // Stripes follow x - y with a period of 16: a difference of 4 gives 0.25 and pink, 12
            // gives 0.75 and white.
            float stripe = Fract((s.x - s.y) / 16.f);
            return stripe < 0.5f ? Hex(0xFF5C93) : Hex(0xFFFFFF);
        },
        body);
    return c;
}

Canvas ShellFx() {
    Canvas c(kEffectSize, kEffectSize);
    const float cx = kC, cy = 104;
    auto sd = [&](float x, float y) {
        float dx = x - cx, dy = y - cy;
        float a = dm::Atan2f(dx, -dy);  // 0 straight up
        float scallop = 3.f * std::fabs(dm::Sinf(a * 4.5f));
        // The first term is the curved rim, pulled in by up to 3 pixels between the lobes. The
        // second limits the opening; multiplying the angle by 72 turns it into arc length at the
        // rim, comparable to pixels, so the fan ends at 64 / 72 = 0.89 radians on either side.
        float fan = std::max(Len(dx, dy) - 72.f + scallop, std::fabs(a) * 72.f - 64.f);
        float hinge = SdRoundBox(x, y, cx, cy - 4, 16, 8, 4);
        return SmoothMin(fan, hinge, 4);
    };
    Style st = Basic(12, Hex(0xFFB8A0));
    st.outlineCol = Hex(0xD9786A);
    Sticker(
        c, {4, 16, 124, 118}, sd,
        [&](const Surf& s) {
            float a = dm::Atan2f(s.x - cx, -(s.y - cy));
            // The ribs repeat every 20 degrees and radiate from the hinge, since the angle is
            // taken around (cx, cy) as in sd.
            float rib = 0.5f + 0.5f * dm::Cosf(a * 18.f);
            Col col = Mix(Hex(0xFFD6C4), Hex(0xFFA58F), rib * 0.7f);
            // Fades to a pale tone near the hinge: full within 10 pixels and gone at 40.
            return Mix(col, Hex(0xFFF1EA), Smooth(40, 10, Len(s.x - cx, s.y - cy)));
        },
        st);
    return c;
}

Canvas HeartTrioFx() {
    Canvas c(kEffectSize, kEffectSize);
    HeartAt(c, 40, 44, 50, Hex(0xFF8AC0));
    HeartAt(c, 88, 52, 44, Hex(0xC39BFF));
    HeartAt(c, 62, 90, 48, Hex(0xFF6F91));
    return c;
}

Canvas BlueberryFx() {
    Canvas c(kEffectSize, kEffectSize);
    Style st = Basic(46, Hex(0x3F51B5));
    st.outlineCol = Hex(0x26306E);
    st.gloss = 0.3f;
    st.look.spec = 0.3f;
    Sticker(
        c, Around(kC, kC, 50), [&](float x, float y) { return SdCircle(x, y, kC, kC, 46); },
        [&](const Surf& s) {
            // t is 1 at the top of the berry (y = 18) and 0 at the bottom (y = 110), so the upper
            // side is lighter.
            float t = Clamp01(0.5f - (s.y - kC) / 92.f);
            return Mix(Hex(0x3A4A9E), Hex(0x7C8AD0), t * 0.8f);
        },
        st);
    std::vector<float> p;
    // The dark star for the berry's crown sits above and right of the centre, as if the berry were
    // tilted.
    StarPoints(p, kC + 4, kC - 16, 5, 14, 6, 0.3f);
    Fill(
        c, Around(kC + 4, kC - 16, 16),
        [&](float x, float y) { return SdPolygon(x, y, p.data(), 10) - 1; },
        [&](const Surf&) { return Hex(0x1C2257); });
    return c;
}

Canvas SparkleFx() {
    Canvas c(kEffectSize, kEffectSize);
    Glow(c, kC, kC, 44, Hex(0xFFFFFF), 0.55f);
    // Four-pointed star with slim points.
    std::vector<float> p;
    // An inner radius of a quarter of the outer one makes the points slim. Four points give the 8
    // vertices passed to SdPolygon.
    StarPoints(p, kC, kC, 4, 52, 13, 0);
    auto sd = [&](float x, float y) { return SdPolygon(x, y, p.data(), 8) - 1.5f; };
    Style st = Basic(6, Hex(0xFFF6C4));
    st.outlineCol = Hex(0xE8B84A);
    st.gloss = 0.f;
    StickerSolid(c, Around(kC, kC, 60), sd, Hex(0xFFF6C4), st);
    Twinkle(c, 28, 30, 12, kWhite, 1.f);
    Twinkle(c, 100, 98, 10, kWhite, 1.f);
    return c;
}

Canvas ConfettiFx() {
    Canvas c(kEffectSize, kEffectSize);
    Star5(c, 40, 42, 24, 0.3f, Hex(0xFF6FA8), 8);
    Star5(c, 90, 50, 20, -0.2f, Hex(0x62C7FF), 7);
    Star5(c, 62, 92, 26, 0.1f, Hex(0xFFD93D), 8);
    return c;
}

using FxFn = Canvas (*)();
// The position in this table is the effect's index, so reordering changes which picture an index
// yields. Keep as many entries as kEffectCount: extra ones do not compile, and missing ones would
// be null pointers that Effect would call.
const FxFn kEffects[kEffectCount] = {
    StarFx,      HeartFx,      SprinklesFx, BeadFx,     FishbowlFx,   FlowerFx,  FlakeFx,
    OrangeFx,    PearlFx,      GemFx,       GoldStarFx, ButterflyFx,  RainbowFx, CrownFx,
    LollipopFx,  StrawberryFx, KiwiFx,      LemonFx,    WatermelonFx, CherryFx,  MoonFx,
    CloverFx,    SnowflakeFx,  BowFx,       CloudFx,    DonutFx,      CandyFx,   ShellFx,
    HeartTrioFx, BlueberryFx,  SparkleFx,   ConfettiFx,
};

}  // namespace

// An index out of range yields an untouched canvas of the normal size instead of an error, so
// callers can treat the result like any other effect.
Canvas Effect(int index) {
    if (index < 0 || index >= kEffectCount) return Canvas(kEffectSize, kEffectSize);
    return kEffects[index]();
}

}  // namespace assetgen
