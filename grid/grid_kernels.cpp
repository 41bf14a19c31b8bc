// The grid's hot loops. Each loop touches a handful of per-field arrays and
// has no dependence between iterations, so it compiles to vector code; the
// branches of the point and spring algorithms become per-lane selects that
// keep exactly the values the branches would have kept. The order in which
// forces reach one point's acceleration is the order of the point-by-point
// walk (see StepBody), so the sums come out bit for bit the same.
#include "grid/grid_kernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

#include "grid/paint_layer.h"
#include "grid/vector_grid_point.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__) && \
    (defined(__GNUC__) || defined(__clang__))
#define GRID_HAS_AVX2_BUILD 1
#else
#define GRID_HAS_AVX2_BUILD 0
#endif

// The arrays never overlap one another, which the compiler cannot prove.
#if defined(__clang__)
#define GRID_IVDEP _Pragma("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
#define GRID_IVDEP _Pragma("GCC ivdep")
#else
#define GRID_IVDEP
#endif

#if defined(__GNUC__) || defined(__clang__)
#define GRID_INLINE inline __attribute__((always_inline))
#else
#define GRID_INLINE inline
#endif

namespace grid_detail {
namespace {

constexpr float kMinVelocity = VectorGridPoint::s_MinVelocity;
constexpr int kReachBlock = 256;  // points tested together for a finger's reach

// VectorGridSpring::SqrtFast as a select, so it vectorises.
GRID_INLINE float FastRoot(float z) {
    int32_t i;
    std::memcpy(&i, &z, sizeof i);
    uint32_t guess = uint32_t(0x5F375A86) - uint32_t(i >> 1);
    float y;
    std::memcpy(&y, &guess, sizeof y);
    y = ((-0.5f * z) * y * y + 1.5f) * y;
    float r = y * z;
    return z == 0.0f ? 0.0f : r;
}

// c ? a : b on the bits, so the compiler keeps it a blend of two loaded
// values instead of turning it into a masked load or store.
GRID_INLINE float Pick(bool c, float a, float b) {
    uint32_t ua, ub;
    std::memcpy(&ua, &a, sizeof ua);
    std::memcpy(&ub, &b, sizeof ub);
    const uint32_t m = 0u - uint32_t(c);
    const uint32_t r = (ua & m) | (ub & ~m);
    float f;
    std::memcpy(&f, &r, sizeof f);
    return f;
}

// Right or Up springs of n consecutive points: p1 at index i, p2 at i + stride
// (the caller passes both bases). Writes the force F of each spring and
// whether it acts this frame.
GRID_INLINE void NeighbourForces(int n, const float* __restrict p1x, const float* __restrict p1y,
                                 const float* __restrict p1z, const float* __restrict p2x,
                                 const float* __restrict p2y, const float* __restrict p2z,
                                 const float* __restrict v1x, const float* __restrict v1y,
                                 const float* __restrict v1z, const float* __restrict v2x,
                                 const float* __restrict v2y, const float* __restrict v2z,
                                 const int32_t* __restrict valid, const float* __restrict stiffness,
                                 const float* __restrict damping, const float* __restrict rest,
                                 float* __restrict fx, float* __restrict fy, float* __restrict fz,
                                 int32_t* __restrict on) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        float dx = p1x[i] - p2x[i], dy = p1y[i] - p2y[i], dz = p1z[i] - p2z[i];
        float sq = dx * dx + dy * dy + dz * dz;
        float r = rest[i];
        bool acts = (valid[i] != 0) & !(sq <= r * r);
        float length = FastRoot(sq);
        bool positive = length > 0.0f;
        float div = positive ? length : 1.0f;
        float ux = positive ? dx / div : 0.0f, uy = positive ? dy / div : 0.0f,
              uz = positive ? dz / div : 0.0f;
        float stretch = length - r;
        float k = stiffness[i], c = damping[i];
        fx[i] = (ux * stretch) * k - (v2x[i] - v1x[i]) * c;
        fy[i] = (uy * stretch) * k - (v2y[i] - v1y[i]) * c;
        fz[i] = (uz * stretch) * k - (v2z[i] - v1z[i]) * c;
        on[i] = acts ? 1 : 0;
    }
}

// The anchor springs of n consecutive points: each pulls its point toward
// its rest position.
GRID_INLINE void AnchorForces(int n, const float* __restrict ox, const float* __restrict oy,
                              const float* __restrict oz, const float* __restrict px,
                              const float* __restrict py, const float* __restrict pz,
                              const float* __restrict vx, const float* __restrict vy,
                              const float* __restrict vz, const int32_t* __restrict valid,
                              const float* __restrict stiffness, const float* __restrict damping,
                              const float* __restrict rest, float* __restrict fx,
                              float* __restrict fy, float* __restrict fz, int32_t* __restrict on) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        float dx = ox[i] - px[i], dy = oy[i] - py[i], dz = oz[i] - pz[i];
        float sq = dx * dx + dy * dy + dz * dz;
        float r = rest[i];
        bool acts = (valid[i] != 0) & !(sq <= r * r);
        float length = FastRoot(sq);
        bool positive = length > 0.0f;
        float div = positive ? length : 1.0f;
        float ux = positive ? dx / div : 0.0f, uy = positive ? dy / div : 0.0f,
              uz = positive ? dz / div : 0.0f;
        float stretch = length - r;
        float k = stiffness[i], c = damping[i];
        fx[i] = (ux * stretch) * k - vx[i] * c;
        fy[i] = (uy * stretch) * k - vy[i] * c;
        fz[i] = (uz * stretch) * k - vz[i] * c;
        on[i] = acts ? 1 : 0;
    }
}

// Adds the forces that reach each of n points, in the order of the
// point-by-point walk: the left neighbour's Right spring (l), the lower
// neighbour's Up spring (b), then the point's own Right (r), Up (u) and
// anchor (o) springs. Every operand is loaded whatever the masks say: plain
// vector loads and blends, no masked memory access.
GRID_INLINE void Accumulate(
    int n, const float* __restrict lx, const float* __restrict ly, const float* __restrict lz,
    const int32_t* __restrict lOn, const float* __restrict bx, const float* __restrict by,
    const float* __restrict bz, const int32_t* __restrict bOn, const float* __restrict rx,
    const float* __restrict ry, const float* __restrict rz, const int32_t* __restrict rOn,
    const float* __restrict ux, const float* __restrict uy, const float* __restrict uz,
    const int32_t* __restrict uOn, const float* __restrict ox, const float* __restrict oy,
    const float* __restrict oz, const int32_t* __restrict oOn, const float* __restrict inverseMass,
    float* __restrict ax, float* __restrict ay, float* __restrict az) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        const float m = inverseMass[i];
        const bool l = lOn[i] != 0, b = bOn[i] != 0, r = rOn[i] != 0, u = uOn[i] != 0,
                   o = oOn[i] != 0;
        float x = ax[i], y = ay[i], z = az[i];
        x = Pick(l, x + lx[i] * m, x), y = Pick(l, y + ly[i] * m, y), z = Pick(l, z + lz[i] * m, z);
        x = Pick(b, x + bx[i] * m, x), y = Pick(b, y + by[i] * m, y), z = Pick(b, z + bz[i] * m, z);
        x = Pick(r, x - rx[i] * m, x), y = Pick(r, y - ry[i] * m, y), z = Pick(r, z - rz[i] * m, z);
        x = Pick(u, x - ux[i] * m, x), y = Pick(u, y - uy[i] * m, y), z = Pick(u, z - uz[i] * m, z);
        x = Pick(o, x + ox[i] * m, x), y = Pick(o, y + oy[i] * m, y), z = Pick(o, z + oz[i] * m, z);
        ax[i] = x;
        ay[i] = y;
        az[i] = z;
    }
}

// Semi-implicit Euler; a clamped point keeps everything, its gathered
// acceleration included.
GRID_INLINE void Move(int n, float* __restrict px, float* __restrict py, float* __restrict pz,
                      float* __restrict vx, float* __restrict vy, float* __restrict vz,
                      float* __restrict ax, float* __restrict ay, float* __restrict az,
                      float* __restrict damping, const float* __restrict defaultDamping,
                      const int32_t* __restrict clamped) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        const bool fixed = clamped[i] != 0;
        const float x = px[i], y = py[i], z = pz[i], u = vx[i], v = vy[i], w = vz[i];
        const float gx = ax[i], gy = ay[i], gz = az[i], d = damping[i];
        float nvx = u + gx, nvy = v + gy, nvz = w + gz;
        const float npx = x + nvx, npy = y + nvy, npz = z + nvz;
        const bool slow = nvx * nvx + nvy * nvy + nvz * nvz < kMinVelocity;
        nvx = Pick(slow, 0.0f, nvx) * d;
        nvy = Pick(slow, 0.0f, nvy) * d;
        nvz = Pick(slow, 0.0f, nvz) * d;
        px[i] = Pick(fixed, x, npx), py[i] = Pick(fixed, y, npy), pz[i] = Pick(fixed, z, npz);
        vx[i] = Pick(fixed, u, nvx), vy[i] = Pick(fixed, v, nvy), vz[i] = Pick(fixed, w, nvz);
        ax[i] = Pick(fixed, gx, 0.0f), ay[i] = Pick(fixed, gy, 0.0f), az[i] = Pick(fixed, gz, 0.0f);
        damping[i] = Pick(fixed, d, defaultDamping[i]);
    }
}

// The colour revert and the easing toward the target, for every point.
GRID_INLINE void Ease(int n, float* __restrict cr, float* __restrict cg, float* __restrict cb,
                      float* __restrict ca, float* __restrict tr, float* __restrict tg,
                      float* __restrict tb, float* __restrict ta, const float* __restrict ir,
                      const float* __restrict ig, const float* __restrict ib,
                      const float* __restrict ia, const float* __restrict lastForceTime,
                      bool revertEnabled, float revertDelay, float revertT, float now) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        const bool revert = revertEnabled & (now - lastForceTime[i] > revertDelay);
        float r = tr[i], g = tg[i], b = tb[i], a = ta[i];
        r = Pick(revert, r + (ir[i] - r) * revertT, r);
        g = Pick(revert, g + (ig[i] - g) * revertT, g);
        b = Pick(revert, b + (ib[i] - b) * revertT, b);
        a = Pick(revert, a + (ia[i] - a) * revertT, a);
        tr[i] = r, tg[i] = g, tb[i] = b, ta[i] = a;
        cr[i] = cr[i] + (r - cr[i]) * 0.1f;
        cg[i] = cg[i] + (g - cg[i]) * 0.1f;
        cb[i] = cb[i] + (b - cb[i]) * 0.1f;
        ca[i] = ca[i] + (a - ca[i]) * 0.1f;
    }
}

GRID_INLINE void Integrate(GridState& s, int begin, int n, const StepParams& p) {
    const size_t k = size_t(begin);
    Move(n, &s.px[k], &s.py[k], &s.pz[k], &s.vx[k], &s.vy[k], &s.vz[k], &s.ax[k], &s.ay[k],
         &s.az[k], &s.damping[k], &s.defaultDamping[k], &s.clamped[k]);
    Ease(n, &s.cr[k], &s.cg[k], &s.cb[k], &s.ca[k], &s.tr[k], &s.tg[k], &s.tb[k], &s.ta[k],
         &s.ir[k], &s.ig[k], &s.ib[k], &s.ia[k], &s.lastForceTime[k], p.revertEnabled,
         p.revertDelay, p.revertT, p.now);
}

// One frame. With the springs on, the grid is walked in blocks of whole
// columns [x0, x1): the Up, Right and anchor forces of the block are computed
// from the state of the previous frame (Right reaches into column x1, not yet
// moved), added to each point together with the Right forces from column
// x0 - 1 (kept from the previous block), and then the block is integrated.
// Nothing later reads the block's old state, so this equals computing every
// spring before moving any point. A block is small enough to stay in L1.
GRID_INLINE void StepBody(GridState& s, const StepParams& p) {
    const int w = s.w, h = s.h;
    if (w <= 0 || h <= 0) return;
    if (!p.springsOn) {
        Integrate(s, 0, w * h, p);
        return;
    }
    const int blockColumns = s.blockColumns;
    const int cap = blockColumns * h;
    const float *px = s.px.data(), *py = s.py.data(), *pz = s.pz.data();
    const float *vx = s.vx.data(), *vy = s.vy.data(), *vz = s.vz.data();
    const SpringArrays& up = s.springs[size_t(GridSpringType::Up)];
    const SpringArrays& right = s.springs[size_t(GridSpringType::Right)];
    const SpringArrays& anchor = s.springs[size_t(GridSpringType::OriginalPosition)];

    // Scratch, per block: Up forces after one slot for "nothing below the
    // first point", Right forces after one column of the previous block's
    // last column, anchor forces.
    float* f = s.scratch.data();
    int32_t* on = s.scratchMask.data();
    float *upX = f, *upY = upX + (cap + 1), *upZ = upY + (cap + 1);
    float *rX = upZ + (cap + 1), *rY = rX + (cap + h), *rZ = rY + (cap + h);
    float *oX = rZ + (cap + h), *oY = oX + cap, *oZ = oY + cap;
    int32_t *upOn = on, *rOn = upOn + (cap + 1), *oOn = rOn + (cap + h);
    upX[0] = upY[0] = upZ[0] = 0.0f;
    upOn[0] = 0;
    for (int y = 0; y < h; ++y) rX[y] = rY[y] = rZ[y] = 0.0f, rOn[y] = 0;

    for (int x0 = 0; x0 < w; x0 += blockColumns) {
        const int b = x0 * h;
        const int n = (x0 + blockColumns <= w ? blockColumns : w - x0) * h;
        // Up: index + 1 for the top rows is the next column (or the padding);
        // those springs are never valid.
        NeighbourForces(n, px + b, py + b, pz + b, px + b + 1, py + b + 1, pz + b + 1, vx + b,
                        vy + b, vz + b, vx + b + 1, vy + b + 1, vz + b + 1, up.valid.data() + b,
                        up.stiffness.data() + b, up.damping.data() + b, up.rest.data() + b, upX + 1,
                        upY + 1, upZ + 1, upOn + 1);
        // Right: index + h of the last column is the padding; never valid either.
        NeighbourForces(n, px + b, py + b, pz + b, px + b + h, py + b + h, pz + b + h, vx + b,
                        vy + b, vz + b, vx + b + h, vy + b + h, vz + b + h, right.valid.data() + b,
                        right.stiffness.data() + b, right.damping.data() + b, right.rest.data() + b,
                        rX + h, rY + h, rZ + h, rOn + h);
        AnchorForces(n, s.ox.data() + b, s.oy.data() + b, s.oz.data() + b, px + b, py + b, pz + b,
                     vx + b, vy + b, vz + b, anchor.valid.data() + b, anchor.stiffness.data() + b,
                     anchor.damping.data() + b, anchor.rest.data() + b, oX, oY, oZ, oOn);
        Accumulate(n, rX, rY, rZ, rOn, upX, upY, upZ, upOn, rX + h, rY + h, rZ + h, rOn + h,
                   upX + 1, upY + 1, upZ + 1, upOn + 1, oX, oY, oZ, oOn, s.inverseMass.data() + b,
                   s.ax.data() + b, s.ay.data() + b, s.az.data() + b);
        Integrate(s, b, n, p);
        // The block's last column pulls on the next block's first.
        std::memcpy(rX, rX + n, sizeof(float) * size_t(h));
        std::memcpy(rY, rY + n, sizeof(float) * size_t(h));
        std::memcpy(rZ, rZ + n, sizeof(float) * size_t(h));
        std::memcpy(rOn, rOn + n, sizeof(int32_t) * size_t(h));
    }
}

// One step from a colour in 0..1 never leaves -2.5..3.5: a backstop against
// colours from elsewhere running the target off to infinity.
GRID_INLINE float BoundPaint(float v) {
    return std::min(std::max(v, -2.5f), 3.5f);
}

// Paint above a weight of 1 throws the target past the paint colour, so the
// colour shows quickly. Repainted every frame (a finger held still), each
// throw would land further past on the other side and the shown colour would
// flicker between the two. So a target already past the paint, seen from the
// slime's own colour or from the colour showing, is only drawn in: a weight of
// 1 or more puts it on the paint colour, where it stays.
GRID_INLINE float PaintChannel(float target, float paint, float initial, float shown, float w) {
    const float stepped = BoundPaint(target + ((paint - target) * w) * 7.0f);
    const float off = target - paint;
    const bool past = (off * (initial - paint) < 0.0f) | (off * (shown - paint) < 0.0f);
    return Pick(past & (w * 7.0f >= 1.0f), paint, stepped);
}

// Whether any of entries [begin, end) lies within the finger's reach (the
// radius compared with squared distances): runs it misses are skipped.
GRID_INLINE bool AnyWithin(const float* __restrict xs, const float* __restrict ys, int begin,
                           int end, float fx, float fy, float radius) {
    int any = 0;
    GRID_IVDEP
    for (int i = begin; i < end; ++i) {
        float dx = fx - xs[i], dy = fy - ys[i];
        any |= int(dx * dx + dy * dy < radius);
    }
    return any != 0;
}

// The target colours paint writes, with what PaintChannel reads beside them.
struct PaintTargets {
    float* __restrict tr, * __restrict tg, * __restrict tb;
    const float* __restrict ir, * __restrict ig, * __restrict ib;
    const float* __restrict cr, * __restrict cg, * __restrict cb;
};
GRID_INLINE void TakePaint(const PaintTargets& t, int i, bool painted, float w, Color paint) {
    const float r = t.tr[i], g = t.tg[i], b = t.tb[i];
    t.tr[i] = Pick(painted, PaintChannel(r, paint.r, t.ir[i], t.cr[i], w), r);
    t.tg[i] = Pick(painted, PaintChannel(g, paint.g, t.ig[i], t.cg[i], w), g);
    t.tb[i] = Pick(painted, PaintChannel(b, paint.b, t.ib[i], t.cb[i], w), b);
}

GRID_INLINE void PushBody(GridState& s, const PushParams& p) {
    const int n = s.w * s.h;
    const float fx = p.finger.x, fy = p.finger.y;
    const float mx = p.previous.x - p.finger.x, my = p.previous.y - p.finger.y;
    const float radius = p.radius, force = p.force, now = p.now;
    const bool paint = p.hasColor, moves = p.moves;
    const float *px = p.atRest ? s.ox.data() : s.px.data(),
                *py = p.atRest ? s.oy.data() : s.py.data();
    const float *pz = s.pz.data(), *im = s.inverseMass.data();
    float *ax = s.ax.data(), *ay = s.ay.data(), *az = s.az.data();
    float *damping = s.damping.data(), *last = s.lastForceTime.data();
    const PaintTargets targets{s.tr.data(), s.tg.data(), s.tb.data(), s.ir.data(), s.ig.data(),
                               s.ib.data(), s.cr.data(), s.cg.data(), s.cb.data()};
    for (int begin = 0; begin < n; begin += kReachBlock) {
        const int end = std::min(n, begin + kReachBlock);
        // A finger reaches a small part of a big grid.
        if (!AnyWithin(px, py, begin, end, fx, fy, radius)) continue;
        GRID_IVDEP
        for (int i = begin; i < end; ++i) {
            float dx = fx - px[i], dy = fy - py[i];
            float d2 = dx * dx + dy * dy;
            bool touched = d2 < radius, hit = touched & moves;
            float w = radius - d2;
            // Points already more than 2 deep are only dragged sideways.
            float mz = std::fabs(pz[i]) > 2.0f ? 0.0f : -w;
            float len = std::sqrt(mx * mx + my * my + mz * mz);
            bool unit = len > 1e-5f;
            float div = unit ? len : 1.0f;
            float nx = unit ? mx / div : 0.0f, ny = unit ? my / div : 0.0f,
                  nz = unit ? mz / div : 0.0f;
            const float m = im[i];
            const float gx = ax[i], gy = ay[i], gz = az[i], d = damping[i], t = last[i];
            ax[i] = Pick(hit, gx + ((nx * w) * force) * m, gx);
            ay[i] = Pick(hit, gy + ((ny * w) * force) * m, gy);
            az[i] = Pick(hit, gz + ((nz * w) * force) * m, gz);
            damping[i] = Pick(hit, d * 0.6f, d);
            last[i] = Pick(hit, now, t);
            TakePaint(targets, i, paint & touched, w, p.color);
        }
    }
}

GRID_INLINE void PaintBody(GridState& s, Vec3 f, float radius, Color color) {
    const int n = s.w * s.h;
    const float k = radius > 0.0f ? 1.0f / radius : 0.0f;
    const float r2 = radius * radius;
    const float *px = s.px.data(), *py = s.py.data(), *pz = s.pz.data();
    float *tr = s.tr.data(), *tg = s.tg.data(), *tb = s.tb.data();
    for (int begin = 0; begin < n; begin += kReachBlock) {
        const int end = std::min(n, begin + kReachBlock);
        int any = 0;
        GRID_IVDEP
        for (int i = begin; i < end; ++i) {
            float dx = f.x - px[i], dy = f.y - py[i], dz = f.z - pz[i];
            any |= int(dx * dx + dy * dy + dz * dz < r2);
        }
        if (!any) continue;
        GRID_IVDEP
        for (int i = begin; i < end; ++i) {
            float dx = f.x - px[i], dy = f.y - py[i], dz = f.z - pz[i];
            bool hit = dx * dx + dy * dy + dz * dz < r2;
            float ex = px[i] - f.x, ey = py[i] - f.y, ez = pz[i] - f.z;
            float t = 1.0f - std::sqrt(ex * ex + ey * ey + ez * ez) * k;
            const float r = tr[i], g = tg[i], b = tb[i];
            tr[i] = Pick(hit, r + (color.r - r) * t, r);
            tg[i] = Pick(hit, g + (color.g - g) * t, g);
            tb[i] = Pick(hit, b + (color.b - b) * t, b);
        }
    }
}

// The push's paint on the drawn samples: the same hit, weight and paint as
// PushBody's, at each sample's place (the drawn surface's vertices, x and y
// apart), over the span of samples the finger can reach; a column of it the
// finger misses is only looked at.
GRID_INLINE void PushLayerBody(PaintLayer& l, const float* __restrict xs,
                               const float* __restrict ys, const PushParams& p,
                               PaintLayer::Span span) {
    const float fx = p.finger.x, fy = p.finger.y, radius = p.radius, now = p.now;
    const bool paint = p.hasColor;
    float* last = l.lastForceTime.data();
    const PaintTargets targets{l.tr.data(), l.tg.data(), l.tb.data(), l.ir.data(), l.ig.data(),
                               l.ib.data(), l.cr.data(), l.cg.data(), l.cb.data()};
    for (int c = span.i0; c < span.i1; ++c) {
        const int begin = c * l.h + span.j0, end = c * l.h + span.j1;
        if (!AnyWithin(xs, ys, begin, end, fx, fy, radius)) continue;
        l.Stir(c);
        GRID_IVDEP
        for (int i = begin; i < end; ++i) {
            float dx = fx - xs[i], dy = fy - ys[i];
            float d2 = dx * dx + dy * dy;
            bool hit = d2 < radius;
            float w = radius - d2;
            last[i] = Pick(hit & p.moves, now, last[i]);
            TakePaint(targets, i, paint & hit, w, p.color);
        }
    }
}

// PaintBody on the drawn samples.
GRID_INLINE void PaintLayerBody(PaintLayer& l, const Vec3* __restrict at, Vec3 f, float radius,
                                Color color, PaintLayer::Span span) {
    const float k = radius > 0.0f ? 1.0f / radius : 0.0f;
    const float r2 = radius * radius;
    for (int c = span.i0; c < span.i1; ++c) {
        const int begin = c * l.h + span.j0, end = c * l.h + span.j1;
        float *tr = l.tr.data(), *tg = l.tg.data(), *tb = l.tb.data();
        int any = 0;
        GRID_IVDEP
        for (int i = begin; i < end; ++i) {
            float dx = f.x - at[i].x, dy = f.y - at[i].y, dz = f.z - at[i].z;
            bool hit = dx * dx + dy * dy + dz * dz < r2;
            any |= int(hit);
            float ex = at[i].x - f.x, ey = at[i].y - f.y, ez = at[i].z - f.z;
            float t = 1.0f - std::sqrt(ex * ex + ey * ey + ez * ez) * k;
            const float r = tr[i], g = tg[i], b = tb[i];
            tr[i] = Pick(hit, r + (color.r - r) * t, r);
            tg[i] = Pick(hit, g + (color.g - g) * t, g);
            tb[i] = Pick(hit, b + (color.b - b) * t, b);
        }
        if (any) l.Stir(c);
    }
}

// The easing of every busy column, marked for publishing.
GRID_INLINE void EaseLayerBody(PaintLayer& l, const StepParams& p) {
    for (int c = 0; c < l.w; ++c) {
        if (!l.busy[size_t(c)]) continue;
        const size_t k = size_t(c) * size_t(l.h);
        Ease(l.h, &l.cr[k], &l.cg[k], &l.cb[k], &l.ca[k], &l.tr[k], &l.tg[k], &l.tb[k], &l.ta[k],
             &l.ir[k], &l.ig[k], &l.ib[k], &l.ia[k], &l.lastForceTime[k], p.revertEnabled,
             p.revertDelay, p.revertT, p.now);
        l.eased[size_t(c)] = 1;
    }
}

GRID_INLINE void CopyBody(const GridState& s, Vec3* __restrict vertices, Color* __restrict colors) {
    const int n = s.w * s.h;
    const float *px = s.px.data(), *py = s.py.data(), *pz = s.pz.data();
    const float *cr = s.cr.data(), *cg = s.cg.data(), *cb = s.cb.data(), *ca = s.ca.data();
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        vertices[i].x = px[i];
        vertices[i].y = py[i];
        vertices[i].z = pz[i];
    }
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        colors[i].r = cr[i];
        colors[i].g = cg[i];
        colors[i].b = cb[i];
        colors[i].a = ca[i];
    }
}

void StepPortable(GridState& s, const StepParams& p) {
    StepBody(s, p);
}
void PushPortable(GridState& s, const PushParams& p) {
    PushBody(s, p);
}
void PaintPortable(GridState& s, Vec3 f, float radius, Color color) {
    PaintBody(s, f, radius, color);
}
void CopyPortable(const GridState& s, Vec3* v, Color* c) {
    CopyBody(s, v, c);
}
void PushLayerPortable(PaintLayer& l, const float* xs, const float* ys, const PushParams& p,
                       PaintLayer::Span span) {
    PushLayerBody(l, xs, ys, p, span);
}
void PaintLayerPortable(PaintLayer& l, const Vec3* at, Vec3 f, float radius, Color color,
                        PaintLayer::Span span) {
    PaintLayerBody(l, at, f, radius, color, span);
}
void EaseLayerPortable(PaintLayer& l, const StepParams& p) {
    EaseLayerBody(l, p);
}

#if GRID_HAS_AVX2_BUILD
__attribute__((target("avx2"))) void StepAvx2(GridState& s, const StepParams& p) {
    StepBody(s, p);
}
__attribute__((target("avx2"))) void PushAvx2(GridState& s, const PushParams& p) {
    PushBody(s, p);
}
__attribute__((target("avx2"))) void PaintAvx2(GridState& s, Vec3 f, float radius, Color color) {
    PaintBody(s, f, radius, color);
}
__attribute__((target("avx2"))) void CopyAvx2(const GridState& s, Vec3* v, Color* c) {
    CopyBody(s, v, c);
}
__attribute__((target("avx2"))) void PushLayerAvx2(PaintLayer& l, const float* xs, const float* ys,
                                                   const PushParams& p, PaintLayer::Span span) {
    PushLayerBody(l, xs, ys, p, span);
}
__attribute__((target("avx2"))) void PaintLayerAvx2(PaintLayer& l, const Vec3* at, Vec3 f,
                                                    float radius, Color color,
                                                    PaintLayer::Span span) {
    PaintLayerBody(l, at, f, radius, color, span);
}
__attribute__((target("avx2"))) void EaseLayerAvx2(PaintLayer& l, const StepParams& p) {
    EaseLayerBody(l, p);
}

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
bool CpuHasAvx2() {
    return false;
}
#endif

Kernels g_kernels = Kernels::Auto;

bool Avx2() {
    static const bool has = CpuHasAvx2();
    return has && g_kernels == Kernels::Auto;
}

}  // namespace

void UseKernels(Kernels k) {
    g_kernels = k;
}
const char* ActiveKernels() {
    return Avx2() ? "avx2" : "portable";
}

#if GRID_HAS_AVX2_BUILD
#define GRID_DISPATCH(avx2, portable) (Avx2() ? (avx2) : (portable))
#else
#define GRID_DISPATCH(avx2, portable) (portable)
#endif

void StepGrid(GridState& s, const StepParams& p) {
    GRID_DISPATCH(StepAvx2(s, p), StepPortable(s, p));
}
void PushGrid(GridState& s, const PushParams& p) {
    GRID_DISPATCH(PushAvx2(s, p), PushPortable(s, p));
}
void PaintGrid(GridState& s, Vec3 finger, float radius, Color color) {
    GRID_DISPATCH(PaintAvx2(s, finger, radius, color), PaintPortable(s, finger, radius, color));
}
void CopyToMesh(const GridState& s, Vec3* vertices, Color* colors) {
    GRID_DISPATCH(CopyAvx2(s, vertices, colors), CopyPortable(s, vertices, colors));
}
void PushLayer(PaintLayer& l, const float* xs, const float* ys, const PushParams& p,
               PaintLayer::Span span) {
    GRID_DISPATCH(PushLayerAvx2(l, xs, ys, p, span), PushLayerPortable(l, xs, ys, p, span));
}
void PaintLayerAt(PaintLayer& l, const Vec3* at, Vec3 finger, float radius, Color color,
                  PaintLayer::Span span) {
    GRID_DISPATCH(PaintLayerAvx2(l, at, finger, radius, color, span),
                  PaintLayerPortable(l, at, finger, radius, color, span));
}
void EaseLayer(PaintLayer& l, const StepParams& p) {
    GRID_DISPATCH(EaseLayerAvx2(l, p), EaseLayerPortable(l, p));
}

void GridState::Allocate(int width, int height) {
    w = width > 0 ? width : 0;
    h = height > 0 ? height : 0;
    const size_t n = size_t(w) * size_t(h);
    // Padding after the last point: the Right pass reads index + h.
    const size_t padded = n + size_t(h > 0 ? h : 1);
    auto fill = [](std::vector<float>& v, size_t count) { v.assign(count, 0.0f); };
    for (auto* v : {&px, &py, &pz, &vx, &vy, &vz}) fill(*v, padded);
    for (auto* v : {&ax,
                    &ay,
                    &az,
                    &ox,
                    &oy,
                    &oz,
                    &cr,
                    &cg,
                    &cb,
                    &ca,
                    &ir,
                    &ig,
                    &ib,
                    &ia,
                    &tr,
                    &tg,
                    &tb,
                    &ta,
                    &inverseMass,
                    &damping,
                    &lastForceTime,
                    &defaultDamping})
        fill(*v, n);
    clamped.assign(n, 0);
    for (SpringArrays& sp : springs) {
        sp.valid.assign(n, 0);
        fill(sp.stiffness, n);
        fill(sp.damping, n);
        fill(sp.rest, n);
    }
    effect.assign(n, Ref<SceneObject>{});
    coins.assign(n, Ref<SceneObject>{});
    const float nan = std::numeric_limits<float>::quiet_NaN();  // matches no normal
    facingNormal.assign(n, Vec3{nan, nan, nan});
    facing.assign(n, Quat{});
    // About kBlockPoints points per block, whole columns, at least one.
    blockColumns = h > 0 ? std::max(1, std::min(w, kBlockPoints / h)) : 1;
    const size_t cap = size_t(blockColumns) * size_t(h);
    scratch.assign(3 * (cap + 1) + 3 * (cap + size_t(h)) + 3 * cap, 0.0f);
    scratchMask.assign((cap + 1) + (cap + size_t(h)) + cap, 0);
    exists = true;
}

}  // namespace grid_detail
