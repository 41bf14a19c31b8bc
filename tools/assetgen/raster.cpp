/*
 * Supplies the pieces that pictures are painted from: colour helpers, repeating noise, a float
 * canvas, signed distances and lighting. The noise and cell functions hash lattice coordinates
 * wrapped to a period, so a pattern depends only on its seed and settings and joins up at its
 * edges. Canvas keeps premultiplied colour while drawing; Get and SampleWrap hand back straight
 * colour, and ToImage turns the result into 8-bit pixels. The shape functions return distances
 * that are negative inside, the convention by which Lit reads depth below an edge.
 */
#include "raster.h"

namespace assetgen {

// Hue is in turns and wraps, then splits into six sectors with f the position inside one. With s =
// v = 1, h = 0.25 becomes 1.5: sector 1, f = 0.5, q = 0.5, giving (0.5, 1, 0).
Col Hsv(float h, float s, float v, float a) {
    h = Fract(h) * 6.f;
    int i = static_cast<int>(h);
    float f = h - i;
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
        case 0:
            return {v, t, p, a};
        case 1:
            return {q, v, p, a};
        case 2:
            return {p, v, t, a};
        case 3:
            return {p, q, v, a};
        case 4:
            return {t, p, v, a};
        default:
            return {v, p, q, a};
    }
}

// The stops form a ring, the last blending back into the first, so t wraps without a seam. With
// three stops, t = 0.5 gives x = 1.5: halfway from stop 1 to stop 2.
Col Ramp(const Col* stops, int n, float t) {
    float x = Fract(t) * n;
    int i = static_cast<int>(x);
    // Guards the array should the product round up to n.
    if (i >= n) i = n - 1;
    float f = x - i;
    // Smoothstep flattens the blend at each stop, which hides the kink a linear ramp would show
    // there.
    f = f * f * (3 - 2 * f);
    return Mix(stops[i], stops[(i + 1) % n], f);
}

// ---------------------------------------------------------------- noise

namespace {

// Unit gradients at 32 even angles. The half step keeps them all off the axes.
struct GradTable {
    float v[32][2];
    GradTable() {
        for (int i = 0; i < 32; ++i) {
            double a = dm::kTau * (i + 0.5) / 32.0;
            v[i][0] = static_cast<float>(dm::Cos(a));
            v[i][1] = static_cast<float>(dm::Sin(a));
        }
    }
};

const GradTable& Grads() {
    static const GradTable t;
    return t;
}

// First and second derivatives are zero at 0 and 1, so neighbouring noise cells meet without
// visible creases.
inline float Quintic(float t) {
    return t * t * t * (t * (t * 6.f - 15.f) + 10.f);
}

}  // namespace

// Gradient noise in lattice units, repeating every px by py cells. Each corner's hashed gradient
// is dotted with the offset from that corner, and the four results are blended. The value is zero
// at lattice points.
float Noise(float x, float y, int px, int py, uint32_t seed) {
    const GradTable& g = Grads();
    float fx0 = Floor(x), fy0 = Floor(y);
    int ix = WrapI(static_cast<int>(fx0), px), iy = WrapI(static_cast<int>(fy0), py);
    // The far corner wraps too, so the last cell shares its gradients with the first; this is what
    // makes the noise tile.
    int ix1 = ix + 1 == px ? 0 : ix + 1, iy1 = iy + 1 == py ? 0 : iy + 1;
    float fx = x - fx0, fy = y - fy0;
    uint32_t r0 = Hash(static_cast<uint32_t>(iy) ^ seed),
             r1 = Hash(static_cast<uint32_t>(iy1) ^ seed);
    uint32_t cx0 = static_cast<uint32_t>(ix) * 0x8da6b343u,
             cx1 = static_cast<uint32_t>(ix1) * 0x8da6b343u;
    const float* g00 = g.v[Hash(cx0 ^ r0) & 31u];
    const float* g10 = g.v[Hash(cx1 ^ r0) & 31u];
    const float* g01 = g.v[Hash(cx0 ^ r1) & 31u];
    const float* g11 = g.v[Hash(cx1 ^ r1) & 31u];
    float n00 = g00[0] * fx + g00[1] * fy, n10 = g10[0] * (fx - 1) + g10[1] * fy;
    float n01 = g01[0] * fx + g01[1] * (fy - 1), n11 = g11[0] * (fx - 1) + g11[1] * (fy - 1);
    float u = Quintic(fx), v = Quintic(fy);
    // With unit gradients the blend stays within about 0.707 either way, so 1.4 stretches it to
    // nearly -1..1.
    return 1.4f * Lerp(Lerp(n00, n10, u), Lerp(n01, n11, u), v);
}

// Sums octaves of doubling frequency and divides by the total weight, so the range stays that of
// Noise: gain 0.5 over three octaves divides by 1.75. octaves must be at least 1, or that weight
// is zero.
float Fbm(float x, float y, int px, int py, int octaves, uint32_t seed, float gain) {
    float sum = 0, amp = 1, norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise(x, y, px, py, seed + o * 1013u);
        norm += amp;
        amp *= gain;
        x *= 2;
        y *= 2;
        // The periods must double along with the coordinates, or the finer octaves would no longer
        // tile.
        px *= 2;
        py *= 2;
    }
    return sum / norm;
}

// Cellular noise: each lattice cell holds one hashed point, and the 3 by 3 cells around the sample
// are searched for the nearest two. f1 and f2 are their distances, dx and dy run from the nearest
// point to the sample, and id belongs to that point's cell.
Cell Cells(float x, float y, int px, int py, uint32_t seed, float jitter) {
    Cell c;
    float fx0 = Floor(x), fy0 = Floor(y);
    int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
    // Squared distances here are far below 81 for jitter from 0 to 1, so the first point examined
    // always replaces it.
    float best = 81.f, second = 81.f;
    uint32_t bestHash = 0;
    for (int j = -1; j <= 1; ++j) {
        uint32_t row = Hash(static_cast<uint32_t>(WrapI(iy + j, py)) ^ seed);
        for (int i = -1; i <= 1; ++i) {
            uint32_t h = Hash(static_cast<uint32_t>(WrapI(ix + i, px)) * 0x8da6b343u ^ row);
            // The two halves of the hash place the point about the cell's centre: jitter 0 pins it
            // there, 0.8 spreads it over 0.1..0.9.
            float ox = 0.5f + jitter * (((h & 0xffff) * (1.f / 65535.f)) - 0.5f);
            float oy = 0.5f + jitter * (((h >> 16) * (1.f / 65535.f)) - 0.5f);
            // The position uses the unwrapped cell although the hash used the wrapped one, so
            // distances stay right across the seam.
            float dx = x - (fx0 + i + ox), dy = y - (fy0 + j + oy);
            float d2 = dx * dx + dy * dy;
            if (d2 < best) {
                second = best;
                best = d2;
                bestHash = h;
                c.dx = dx;
                c.dy = dy;
            } else if (d2 < second) {
                second = d2;
            }
        }
    }
    c.f1 = std::sqrt(best);
    c.f2 = std::sqrt(second);
    // Hashed again because h already set the point's position; id would otherwise follow it.
    c.id = Hash(bestHash ^ 0x51ed27u);
    return c;
}

// Works out every cell's point and id once, so At can look them up instead of hashing nine cells
// per sample. The hash, offsets and id must stay in step with Cells for both to give the same
// pattern. Members initialise in declaration order, so ox_ has to be declared before oy_ and id_,
// which take its size.
CellGrid::CellGrid(int px, int py, uint32_t seed, float jitter)
    : px_(px), py_(py), ox_(static_cast<size_t>(px) * py), oy_(ox_.size()), id_(ox_.size()) {
    for (int j = 0; j < py; ++j) {
        uint32_t row = Hash(static_cast<uint32_t>(j) ^ seed);
        for (int i = 0; i < px; ++i) {
            uint32_t h = Hash(static_cast<uint32_t>(i) * 0x8da6b343u ^ row);
            size_t k = static_cast<size_t>(j) * px + i;
            ox_[k] = 0.5f + jitter * (((h & 0xffff) * (1.f / 65535.f)) - 0.5f);
            oy_[k] = 0.5f + jitter * (((h >> 16) * (1.f / 65535.f)) - 0.5f);
            id_[k] = Hash(h ^ 0x51ed27u);
        }
    }
}

Cell CellGrid::At(float x, float y) const {
    Cell c;
    float fx0 = Floor(x), fy0 = Floor(y);
    int ix = static_cast<int>(fx0), iy = static_cast<int>(fy0);
    float best = 81.f, second = 81.f;
    size_t bestK = 0;
    for (int j = -1; j <= 1; ++j) {
        size_t row = static_cast<size_t>(WrapI(iy + j, py_)) * px_;
        for (int i = -1; i <= 1; ++i) {
            size_t k = row + WrapI(ix + i, px_);
            float dx = x - (fx0 + i + ox_[k]), dy = y - (fy0 + j + oy_[k]);
            float d2 = dx * dx + dy * dy;
            if (d2 < best) {
                second = best;
                best = d2;
                bestK = k;
                c.dx = dx;
                c.dy = dy;
            } else if (d2 < second) {
                second = d2;
            }
        }
    }
    c.f1 = std::sqrt(best);
    c.f2 = std::sqrt(second);
    c.id = id_[bestK];
    return c;
}

// ---------------------------------------------------------------- canvas

Canvas::Canvas(int w, int h, Col fill) : w_(w), h_(h), px_(static_cast<size_t>(w) * h * 4) {
    // Colour is stored multiplied by alpha: (1, 0.5, 0) at alpha 0.5 becomes (0.5, 0.25, 0, 0.5).
    for (size_t i = 0; i < px_.size(); i += 4) {
        px_[i] = fill.r * fill.a;
        px_[i + 1] = fill.g * fill.a;
        px_[i + 2] = fill.b * fill.a;
        px_[i + 3] = fill.a;
    }
}

// Undoes the premultiplication; zero alpha has no colour to recover and gives transparent black. x
// and y must lie on the canvas, as nothing here clamps them.
Col Canvas::Get(int x, int y) const {
    const float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    if (p[3] <= 0.f) return {0, 0, 0, 0};
    return {p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
}

// Bilinear read in pixel units with centres at .5, repeating at the borders: u = 0.5 reads column
// 0 alone, u = 0 mixes the last and first columns equally. Blending premultiplied values keeps
// transparent pixels from tinting the result.
Col Canvas::SampleWrap(float u, float v) const {
    u -= 0.5f;
    v -= 0.5f;
    float fu = Floor(u), fv = Floor(v);
    int x0 = WrapI(static_cast<int>(fu), w_), y0 = WrapI(static_cast<int>(fv), h_);
    int x1 = (x0 + 1) % w_, y1 = (y0 + 1) % h_;
    float tu = u - fu, tv = v - fv;
    const float* a = &px_[(static_cast<size_t>(y0) * w_ + x0) * 4];
    const float* b = &px_[(static_cast<size_t>(y0) * w_ + x1) * 4];
    const float* c = &px_[(static_cast<size_t>(y1) * w_ + x0) * 4];
    const float* d = &px_[(static_cast<size_t>(y1) * w_ + x1) * 4];
    float o[4];
    for (int k = 0; k < 4; ++k) o[k] = Lerp(Lerp(a[k], b[k], tu), Lerp(c[k], d[k], tu), tv);
    if (o[3] <= 0.f) return {0, 0, 0, 0};
    return {o[0] / o[3], o[1] / o[3], o[2] / o[3], o[3]};
}

// keep holds one factor per pixel, row by row. Scaling all four channels fades the pixel without
// shifting its straight colour. Pixels past the end of keep are untouched.
void Canvas::Erase(const std::vector<float>& keep) {
    for (size_t i = 0; i < keep.size() && i * 4 < px_.size(); ++i) {
        for (int k = 0; k < 4; ++k) px_[i * 4 + k] *= keep[i];
    }
}

Image Canvas::ToImage() const {
    Image img;
    img.width = w_;
    img.height = h_;
    img.rgba.assign(static_cast<size_t>(w_) * h_ * 4, 0);
    size_t n = static_cast<size_t>(w_) * h_;
    auto q = [](float v) { return static_cast<uint8_t>(Clamp01(v) * 255.f + 0.5f); };
    bool opaque = true;
    // Fully opaque pictures have no transparent pixels to colour, so they skip the neighbour work
    // below.
    for (size_t i = 3; i < px_.size() && opaque; i += 4) opaque = px_[i] >= 0.999f;
    if (opaque) {
        for (size_t i = 0; i < n; ++i) {
            const float* p = &px_[i * 4];
            float inv = 1.f / p[3];
            for (int k = 0; k < 3; ++k) img.rgba[i * 4 + k] = q(p[k] * inv);
            img.rgba[i * 4 + 3] = 255;
        }
        return img;
    }

    // Drawn pixels (alpha above zero in 8 bits) take their own colour;
    // transparent ones next to a drawn one the mean colour of those drawn
    // neighbours, so bilinear filtering at the outline blends towards the
    // shape's own colour; the others the mean colour of the whole picture.
    std::vector<uint8_t> known(n, 0);
    double sum[3] = {0, 0, 0};
    size_t count = 0;
    // Divides by alpha, so call it only for pixels marked known.
    auto colour = [&](size_t i, int k) { return Clamp01(px_[i * 4 + k] / px_[i * 4 + 3]); };
    for (size_t i = 0; i < n; ++i) {
        uint8_t a8 = q(px_[i * 4 + 3]);
        img.rgba[i * 4 + 3] = a8;
        if (a8 > 0) {
            for (int k = 0; k < 3; ++k) {
                float v = colour(i, k);
                sum[k] += v;
                img.rgba[i * 4 + k] = q(v);
            }
            known[i] = 1;
            ++count;
        }
    }
    // White remains when nothing at all was drawn.
    float fill[3] = {1, 1, 1};
    if (count) {
        for (int k = 0; k < 3; ++k) fill[k] = static_cast<float>(sum[k] / count);
    }
    const uint8_t fill8[3] = {q(fill[0]), q(fill[1]), q(fill[2])};
    // any[x + 1]: a drawn pixel in column x of the three rows around y.
    std::vector<uint8_t> any(static_cast<size_t>(w_) + 2, 0);
    for (int y = 0; y < h_; ++y) {
        const int ya = std::max(0, y - 1), yb = std::min(h_ - 1, y + 1);
        for (int x = 0; x < w_; ++x) {
            uint8_t v = 0;
            for (int yy = ya; yy <= yb; ++yy) v |= known[static_cast<size_t>(yy) * w_ + x];
            any[static_cast<size_t>(x) + 1] = v;
        }
        for (int x = 0; x < w_; ++x) {
            size_t i = static_cast<size_t>(y) * w_ + x;
            if (known[i]) continue;
            if (!(any[static_cast<size_t>(x)] | any[static_cast<size_t>(x) + 1] |
                  any[static_cast<size_t>(x) + 2])) {
                uint8_t* o = &img.rgba[i * 4];
                o[0] = fill8[0], o[1] = fill8[1], o[2] = fill8[2];
                continue;
            }
            float acc[3] = {0, 0, 0};
            int m = 0;
            for (int yy = ya; yy <= yb; ++yy) {
                for (int xx = std::max(0, x - 1); xx <= std::min(w_ - 1, x + 1); ++xx) {
                    size_t j = static_cast<size_t>(yy) * w_ + xx;
                    // Filled pixels are never marked known, so colour spreads just one pixel and
                    // the result doesn't depend on scan order.
                    if (!known[j]) continue;
                    for (int c = 0; c < 3; ++c) acc[c] += colour(j, c);
                    ++m;
                }
            }
            uint8_t* o = &img.rgba[i * 4];
            if (m) {
                for (int c = 0; c < 3; ++c) o[c] = q(acc[c] / m);
            } else {
                o[0] = fill8[0], o[1] = fill8[1], o[2] = fill8[2];
            }
        }
    }
    return img;
}

// ---------------------------------------------------------------- shapes

float SdHeart(float x, float y, float cx, float cy, float size) {
    const float k = size / 1.1036f;
    float px = std::fabs(x - cx) / k;
    float py = (cy + size * 0.5f - y) / k;
    float d;
    if (py + px > 1.f) {
        d = Len(px - 0.25f, py - 0.75f) - 0.35355339f;
    } else {
        // Below the lobe the nearest outline point is either the notch at (0, 1) or a spot on the
        // diagonal side; the side of the diagonal gives the sign.
        float m = 0.5f * std::max(px + py, 0.f);
        float a = (px) * (px) + (py - 1.f) * (py - 1.f);
        float b = (px - m) * (px - m) + (py - m) * (py - m);
        d = std::sqrt(std::min(a, b)) * (px - py > 0 ? 1.f : -1.f);
    }
    return d * k;
}

// v holds n x, y pairs, closed from last to first; consecutive vertices must differ, as the edge
// length squared is a divisor. Distances stay squared until the end.
float SdPolygon(float x, float y, const float* v, int n) {
    float d = (x - v[0]) * (x - v[0]) + (y - v[1]) * (y - v[1]);
    float s = 1.f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        float ex = v[j * 2] - v[i * 2], ey = v[j * 2 + 1] - v[i * 2 + 1];
        float wx = x - v[i * 2], wy = y - v[i * 2 + 1];
        float t = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * t, by = wy - ey * t;
        d = std::min(d, bx * bx + by * by);
        // Each edge crossed by a horizontal ray from the point flips the sign, so winding
        // direction doesn't matter. The uneven >= and < count a vertex shared by two edges once.
        bool c1 = y >= v[i * 2 + 1], c2 = y<v[j * 2 + 1], c3 = ex * wy> ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// Replaces xy with 2n points in the layout SdPolygon reads, alternating outer and inner radius.
// The quarter turn back puts the first tip straight up at rot 0; n = 5 steps by 36 degrees.
void StarPoints(std::vector<float>& xy, float cx, float cy, int n, float rOut, float rIn,
                float rot) {
    xy.clear();
    for (int i = 0; i < 2 * n; ++i) {
        double a = rot + dm::kPi * i / n - dm::kPi / 2;
        float r = (i % 2 == 0) ? rOut : rIn;
        xy.push_back(cx + r * static_cast<float>(dm::Cos(a)));
        xy.push_back(cy + r * static_cast<float>(dm::Sin(a)));
    }
}

// ---------------------------------------------------------------- light

Col Lit(Col base, const Surf& s, const Look& look) {
    // Depth inside the edge sets the tilt, following a quarter circle that flattens out at
    // look.bevel. With bevel 14, depth 7 gives u = 0.5 and a slope of about 0.58. The 0.08 floor
    // and the cap of 3 keep the rim finite.
    float e = -s.d;
    float t = Clamp01(e / look.bevel);
    float u = 1.f - t;
    float slope = u / std::sqrt(std::max(0.08f, 1.f - u * u));
    slope = std::min(slope, 3.f);
    float nx = s.gx * slope, ny = s.gy * slope, nz = 1.f;
    float nl = Len(Len(nx, ny), nz);
    nx /= nl;
    ny /= nl;
    nz /= nl;
    const float lx = -0.4915f, ly = -0.5898f, lz = 0.6409f;  // upper left, towards viewer
    float diff = std::max(0.f, nx * lx + ny * ly + nz * lz);
    // Half vector between the light and the viewer.
    const float hx = -0.2596f, hy = -0.3115f, hz = 0.9141f;
    float nh = std::max(0.f, nx * hx + ny * hy + nz * hz);
    float p = 1.f, b = nh;
    // Raises nh to a whole power by repeated squaring: shininess 20 multiplies the 4th and 16th
    // powers.
    for (int e = look.shininess; e > 0; e >>= 1) {
        if (e & 1) p *= b;
        b *= b;
    }
    float spec = look.spec * p;
    float k = look.ambient + look.diffuse * diff;
    Col c{base.r * k, base.g * k, base.b * k, base.a};
    // The highlight is added equally to all channels, so it pulls towards white; alpha is left
    // alone.
    c.r = Clamp01(c.r + spec);
    c.g = Clamp01(c.g + spec);
    c.b = Clamp01(c.b + spec);
    return c;
}

void Glow(Canvas& c, float cx, float cy, float r, Col col, float strength) {
    int x0 = static_cast<int>(cx - r) - 1, x1 = static_cast<int>(cx + r) + 1;
    int y0 = static_cast<int>(cy - r) - 1, y1 = static_cast<int>(cy + r) + 1;
    for (int y = std::max(0, y0); y <= std::min(c.H() - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(c.W() - 1, x1); ++x) {
            float d = Len(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d >= 1.f) continue;
            float a = (1.f - d) * (1.f - d);
            // Falls to zero with zero slope at the radius, so no rim shows. Halfway out, a is 0.25
            // and becomes 0.1375.
            a = a * a * 0.6f + 0.4f * a;
            c.Blend(x, y, col, Clamp01(a * strength));
        }
    }
}

void Twinkle(Canvas& c, float cx, float cy, float r, Col col, float strength) {
    int x0 = static_cast<int>(cx - r) - 1, x1 = static_cast<int>(cx + r) + 1;
    int y0 = static_cast<int>(cy - r) - 1, y1 = static_cast<int>(cy + r) + 1;
    // Pixel centres can lie half a pixel from an arm's axis, so a half-width of at least 0.6 keeps
    // thin arms from vanishing. The minimum applies below r = 7.5.
    float w = std::max(0.6f, r * 0.08f);
    for (int y = std::max(0, y0); y <= std::min(c.H() - 1, y1); ++y) {
        for (int x = std::max(0, x0); x <= std::min(c.W() - 1, x1); ++x) {
            float dx = std::fabs(x + 0.5f - cx), dy = std::fabs(y + 0.5f - cy);
            float fx = std::max(0.f, 1.f - dx / r), fy = std::max(0.f, 1.f - dy / r);
            float ray =
                fx * fx * std::max(0.f, 1.f - dy / w) + fy * fy * std::max(0.f, 1.f - dx / w);
            float rr = Len(dx, dy) / (r * 0.35f);
            float core = rr < 1.f ? (1.f - rr) * (1.f - rr) : 0.f;
            float a = Clamp01((ray + core) * strength);
            if (a > 0.f) c.Blend(x, y, col, a);
        }
    }
}

}  // namespace assetgen
