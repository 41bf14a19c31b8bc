// The grid's hot loops. Each loop touches a handful of per-field arrays and
// has no dependence between iterations, so it compiles to vector code; the
// branches of the point and spring algorithms become per-lane selects that
// keep exactly the values the branches would have kept. The order in which
// forces reach one point's acceleration is the order of the point-by-point
// walk (see StepBody), so the sums come out bit for bit the same.
#include "grid/grid_kernels.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "grid/vector_grid_point.h"

#if (defined(__x86_64__) || defined(__i386__)) && !defined(__EMSCRIPTEN__) && (defined(__GNUC__) || defined(__clang__))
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
        float ux = positive ? dx / div : 0.0f, uy = positive ? dy / div : 0.0f, uz = positive ? dz / div : 0.0f;
        float stretch = length - r;
        float k = stiffness[i], c = damping[i];
        fx[i] = (ux * stretch) * k - (v2x[i] - v1x[i]) * c;
        fy[i] = (uy * stretch) * k - (v2y[i] - v1y[i]) * c;
        fz[i] = (uz * stretch) * k - (v2z[i] - v1z[i]) * c;
        on[i] = acts ? 1 : 0;
    }
}

// Adds the forces that reach each of n points of one column, in the order of
// the point-by-point walk: the left neighbour's Right spring, the lower
// neighbour's Up spring, then the point's own Right, Up and anchor springs.
GRID_INLINE void Accumulate(int n, const float* __restrict lx, const float* __restrict ly,
                            const float* __restrict lz, const int32_t* __restrict lOn, const float* __restrict bx,
                            const float* __restrict by, const float* __restrict bz, const int32_t* __restrict bOn,
                            const float* __restrict rx, const float* __restrict ry, const float* __restrict rz,
                            const int32_t* __restrict rOn, const float* __restrict ux, const float* __restrict uy,
                            const float* __restrict uz, const int32_t* __restrict uOn, const float* __restrict ox,
                            const float* __restrict oy, const float* __restrict oz, const float* __restrict px,
                            const float* __restrict py, const float* __restrict pz, const float* __restrict vx,
                            const float* __restrict vy, const float* __restrict vz,
                            const int32_t* __restrict anchorValid, const float* __restrict anchorStiffness,
                            const float* __restrict anchorDamping, const float* __restrict anchorRest,
                            const float* __restrict inverseMass, float* __restrict ax, float* __restrict ay,
                            float* __restrict az) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        // The anchor spring pulls the point toward its rest position.
        float dx = ox[i] - px[i], dy = oy[i] - py[i], dz = oz[i] - pz[i];
        float sq = dx * dx + dy * dy + dz * dz;
        float r = anchorRest[i];
        bool anchorActs = (anchorValid[i] != 0) & !(sq <= r * r);
        float length = FastRoot(sq);
        bool positive = length > 0.0f;
        float div = positive ? length : 1.0f;
        float ux0 = positive ? dx / div : 0.0f, uy0 = positive ? dy / div : 0.0f, uz0 = positive ? dz / div : 0.0f;
        float stretch = length - r;
        float k = anchorStiffness[i], c = anchorDamping[i];
        float fox = (ux0 * stretch) * k - vx[i] * c;
        float foy = (uy0 * stretch) * k - vy[i] * c;
        float foz = (uz0 * stretch) * k - vz[i] * c;

        const float m = inverseMass[i];
        const bool l = lOn[i] != 0, below = bOn[i] != 0, own = rOn[i] != 0, upOwn = uOn[i] != 0;
        float a = ax[i], b = ay[i], e = az[i];
        a = l ? a + lx[i] * m : a;
        b = l ? b + ly[i] * m : b;
        e = l ? e + lz[i] * m : e;
        a = below ? a + bx[i] * m : a;
        b = below ? b + by[i] * m : b;
        e = below ? e + bz[i] * m : e;
        a = own ? a - rx[i] * m : a;
        b = own ? b - ry[i] * m : b;
        e = own ? e - rz[i] * m : e;
        a = upOwn ? a - ux[i] * m : a;
        b = upOwn ? b - uy[i] * m : b;
        e = upOwn ? e - uz[i] * m : e;
        a = anchorActs ? a + fox * m : a;
        b = anchorActs ? b + foy * m : b;
        e = anchorActs ? e + foz * m : e;
        ax[i] = a;
        ay[i] = b;
        az[i] = e;
    }
}

// Semi-implicit Euler for unclamped points, then the colour revert and easing
// for every point.
GRID_INLINE void Integrate(int n, float* __restrict px, float* __restrict py, float* __restrict pz,
                           float* __restrict vx, float* __restrict vy, float* __restrict vz, float* __restrict ax,
                           float* __restrict ay, float* __restrict az, float* __restrict damping,
                           const float* __restrict defaultDamping, const int32_t* __restrict clamped,
                           float* __restrict cr, float* __restrict cg, float* __restrict cb, float* __restrict ca,
                           float* __restrict tr, float* __restrict tg, float* __restrict tb, float* __restrict ta,
                           const float* __restrict ir, const float* __restrict ig, const float* __restrict ib,
                           const float* __restrict ia, const float* __restrict lastForceTime, bool revertEnabled,
                           float revertDelay, float revertT, float now) {
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        bool fixed = clamped[i] != 0;
        float nvx = vx[i] + ax[i], nvy = vy[i] + ay[i], nvz = vz[i] + az[i];
        float npx = px[i] + nvx, npy = py[i] + nvy, npz = pz[i] + nvz;
        bool slow = nvx * nvx + nvy * nvy + nvz * nvz < kMinVelocity;
        nvx = slow ? 0.0f : nvx;
        nvy = slow ? 0.0f : nvy;
        nvz = slow ? 0.0f : nvz;
        float d = damping[i];
        nvx = nvx * d;
        nvy = nvy * d;
        nvz = nvz * d;
        // Stores are unconditional selects: no masked stores needed.
        px[i] = fixed ? px[i] : npx, py[i] = fixed ? py[i] : npy, pz[i] = fixed ? pz[i] : npz;
        vx[i] = fixed ? vx[i] : nvx, vy[i] = fixed ? vy[i] : nvy, vz[i] = fixed ? vz[i] : nvz;
        ax[i] = fixed ? ax[i] : 0.0f, ay[i] = fixed ? ay[i] : 0.0f, az[i] = fixed ? az[i] : 0.0f;
        damping[i] = fixed ? d : defaultDamping[i];

        float r = tr[i], g = tg[i], b = tb[i], a = ta[i];
        if (revertEnabled & (now - lastForceTime[i] > revertDelay)) {
            r = r + (ir[i] - r) * revertT;
            g = g + (ig[i] - g) * revertT;
            b = b + (ib[i] - b) * revertT;
            a = a + (ia[i] - a) * revertT;
        }
        tr[i] = r, tg[i] = g, tb[i] = b, ta[i] = a;
        cr[i] = cr[i] + (r - cr[i]) * 0.1f;
        cg[i] = cg[i] + (g - cg[i]) * 0.1f;
        cb[i] = cb[i] + (b - cb[i]) * 0.1f;
        ca[i] = ca[i] + (a - ca[i]) * 0.1f;
    }
}

GRID_INLINE void IntegrateRange(GridState& s, int begin, int n, const StepParams& p) {
    Integrate(n, s.px.data() + begin, s.py.data() + begin, s.pz.data() + begin, s.vx.data() + begin,
              s.vy.data() + begin, s.vz.data() + begin, s.ax.data() + begin, s.ay.data() + begin,
              s.az.data() + begin, s.damping.data() + begin, s.defaultDamping.data() + begin,
              s.clamped.data() + begin, s.cr.data() + begin, s.cg.data() + begin, s.cb.data() + begin,
              s.ca.data() + begin, s.tr.data() + begin, s.tg.data() + begin, s.tb.data() + begin,
              s.ta.data() + begin, s.ir.data() + begin, s.ig.data() + begin, s.ib.data() + begin,
              s.ia.data() + begin, s.lastForceTime.data() + begin, p.revertEnabled, p.revertDelay, p.revertT,
              p.now);
}

// One frame. With the springs on, the grid is walked a column at a time: the
// Up forces of column x and the Right forces from column x to x + 1 are
// computed from the state of the previous frame, added to column x together
// with the Right forces from column x - 1 (kept from the previous column),
// and then column x is integrated. Nothing later reads column x's old state,
// so this equals computing every spring before moving any point.
GRID_INLINE void StepBody(GridState& s, const StepParams& p) {
    const int w = s.w, h = s.h;
    if (w <= 0 || h <= 0) return;
    if (!p.springsOn) {
        IntegrateRange(s, 0, w * h, p);
        return;
    }
    const float *px = s.px.data(), *py = s.py.data(), *pz = s.pz.data();
    const float *vx = s.vx.data(), *vy = s.vy.data(), *vz = s.vz.data();
    const SpringArrays& up = s.springs[size_t(GridSpringType::Up)];
    const SpringArrays& right = s.springs[size_t(GridSpringType::Right)];
    const SpringArrays& anchor = s.springs[size_t(GridSpringType::OriginalPosition)];

    // Scratch: Up forces at rows 1..h (row 0 is "no spring below"), then two
    // sets of Right forces, the previous column's and this one's.
    float* upF = s.scratch.data();
    float* upX = upF + 1;
    float* upY = upX + (h + 1);
    float* upZ = upY + (h + 1);
    float* prevF = upF + 3 * (h + 1);
    float* curF = prevF + 3 * h;
    int32_t* upOn = s.scratchMask.data();
    int32_t* prevOn = upOn + (h + 1);
    int32_t* curOn = prevOn + h;
    upX[-1] = upY[-1] = upZ[-1] = 0.0f;
    upOn[0] = 0;
    for (int y = 0; y < h; ++y) prevOn[y] = 0;

    for (int x = 0; x < w; ++x) {
        const int b = x * h;
        // Reads index b + h for the top row, the next column's first point or
        // the padding; that lane's Up spring is never valid.
        NeighbourForces(h, px + b, py + b, pz + b, px + b + 1, py + b + 1, pz + b + 1, vx + b, vy + b, vz + b,
                        vx + b + 1, vy + b + 1, vz + b + 1, up.valid.data() + b, up.stiffness.data() + b,
                        up.damping.data() + b, up.rest.data() + b, upX, upY, upZ, upOn + 1);
        if (x + 1 < w) {
            NeighbourForces(h, px + b, py + b, pz + b, px + b + h, py + b + h, pz + b + h, vx + b, vy + b, vz + b,
                            vx + b + h, vy + b + h, vz + b + h, right.valid.data() + b, right.stiffness.data() + b,
                            right.damping.data() + b, right.rest.data() + b, curF, curF + h, curF + 2 * h, curOn);
        } else {
            for (int y = 0; y < h; ++y) curOn[y] = 0;
        }
        Accumulate(h, prevF, prevF + h, prevF + 2 * h, prevOn, upX - 1, upY - 1, upZ - 1, upOn, curF, curF + h,
                   curF + 2 * h, curOn, upX, upY, upZ, upOn + 1, s.ox.data() + b, s.oy.data() + b, s.oz.data() + b,
                   px + b, py + b, pz + b, vx + b, vy + b, vz + b, anchor.valid.data() + b,
                   anchor.stiffness.data() + b, anchor.damping.data() + b, anchor.rest.data() + b,
                   s.inverseMass.data() + b, s.ax.data() + b, s.ay.data() + b, s.az.data() + b);
        IntegrateRange(s, b, h, p);
        std::swap(prevF, curF);
        std::swap(prevOn, curOn);
    }
}

GRID_INLINE void PushBody(GridState& s, const PushParams& p) {
    const int n = s.w * s.h;
    const float fx = p.finger.x, fy = p.finger.y;
    const float mx = p.previous.x - p.finger.x, my = p.previous.y - p.finger.y;
    const float radius = p.radius, force = p.force, now = p.now;
    const float pr = p.color.r, pg = p.color.g, pb = p.color.b;
    const bool paint = p.hasColor;
    const float *px = s.px.data(), *py = s.py.data(), *pz = s.pz.data(), *im = s.inverseMass.data();
    float *ax = s.ax.data(), *ay = s.ay.data(), *az = s.az.data();
    float *damping = s.damping.data(), *last = s.lastForceTime.data();
    float *tr = s.tr.data(), *tg = s.tg.data(), *tb = s.tb.data();
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        float dx = fx - px[i], dy = fy - py[i];
        float d2 = dx * dx + dy * dy;
        bool hit = d2 < radius;
        float w = radius - d2;
        // Points already more than 2 deep are only dragged sideways.
        float mz = std::fabs(pz[i]) > 2.0f ? 0.0f : -w;
        float len = std::sqrt(mx * mx + my * my + mz * mz);
        bool unit = len > 1e-5f;
        float div = unit ? len : 1.0f;
        float nx = unit ? mx / div : 0.0f, ny = unit ? my / div : 0.0f, nz = unit ? mz / div : 0.0f;
        float m = im[i];
        float gx = ax[i] + ((nx * w) * force) * m;
        float gy = ay[i] + ((ny * w) * force) * m;
        float gz = az[i] + ((nz * w) * force) * m;
        ax[i] = hit ? gx : ax[i];
        ay[i] = hit ? gy : ay[i];
        az[i] = hit ? gz : az[i];
        damping[i] = hit ? damping[i] * 0.6f : damping[i];
        last[i] = hit ? now : last[i];
        bool painted = paint & hit;
        float r = tr[i] + ((pr - tr[i]) * w) * 7.0f;
        float g = tg[i] + ((pg - tg[i]) * w) * 7.0f;
        float b = tb[i] + ((pb - tb[i]) * w) * 7.0f;
        tr[i] = painted ? r : tr[i];
        tg[i] = painted ? g : tg[i];
        tb[i] = painted ? b : tb[i];
    }
}

GRID_INLINE void PaintBody(GridState& s, Vec3 f, float radius, Color color) {
    const int n = s.w * s.h;
    const float k = radius > 0.0f ? 1.0f / radius : 0.0f;
    const float r2 = radius * radius;
    const float *px = s.px.data(), *py = s.py.data(), *pz = s.pz.data();
    float *tr = s.tr.data(), *tg = s.tg.data(), *tb = s.tb.data();
    GRID_IVDEP
    for (int i = 0; i < n; ++i) {
        float dx = f.x - px[i], dy = f.y - py[i], dz = f.z - pz[i];
        bool hit = dx * dx + dy * dy + dz * dz < r2;
        float ex = px[i] - f.x, ey = py[i] - f.y, ez = pz[i] - f.z;
        float t = 1.0f - std::sqrt(ex * ex + ey * ey + ez * ez) * k;
        float r = tr[i] + (color.r - tr[i]) * t;
        float g = tg[i] + (color.g - tg[i]) * t;
        float b = tb[i] + (color.b - tb[i]) * t;
        tr[i] = hit ? r : tr[i];
        tg[i] = hit ? g : tg[i];
        tb[i] = hit ? b : tb[i];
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

void StepPortable(GridState& s, const StepParams& p) { StepBody(s, p); }
void PushPortable(GridState& s, const PushParams& p) { PushBody(s, p); }
void PaintPortable(GridState& s, Vec3 f, float radius, Color color) { PaintBody(s, f, radius, color); }
void CopyPortable(const GridState& s, Vec3* v, Color* c) { CopyBody(s, v, c); }

#if GRID_HAS_AVX2_BUILD
__attribute__((target("avx2"))) void StepAvx2(GridState& s, const StepParams& p) { StepBody(s, p); }
__attribute__((target("avx2"))) void PushAvx2(GridState& s, const PushParams& p) { PushBody(s, p); }
__attribute__((target("avx2"))) void PaintAvx2(GridState& s, Vec3 f, float radius, Color color) {
    PaintBody(s, f, radius, color);
}
__attribute__((target("avx2"))) void CopyAvx2(const GridState& s, Vec3* v, Color* c) { CopyBody(s, v, c); }

bool CpuHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#else
bool CpuHasAvx2() { return false; }
#endif

Kernels g_kernels = Kernels::Auto;

bool Avx2() {
    static const bool has = CpuHasAvx2();
    return has && g_kernels == Kernels::Auto;
}

}  // namespace

void UseKernels(Kernels k) { g_kernels = k; }
const char* ActiveKernels() { return Avx2() ? "avx2" : "portable"; }

#if GRID_HAS_AVX2_BUILD
#define GRID_DISPATCH(avx2, portable) (Avx2() ? (avx2) : (portable))
#else
#define GRID_DISPATCH(avx2, portable) (portable)
#endif

void StepGrid(GridState& s, const StepParams& p) { GRID_DISPATCH(StepAvx2(s, p), StepPortable(s, p)); }
void PushGrid(GridState& s, const PushParams& p) { GRID_DISPATCH(PushAvx2(s, p), PushPortable(s, p)); }
void PaintGrid(GridState& s, Vec3 finger, float radius, Color color) {
    GRID_DISPATCH(PaintAvx2(s, finger, radius, color), PaintPortable(s, finger, radius, color));
}
void CopyToMesh(const GridState& s, Vec3* vertices, Color* colors) {
    GRID_DISPATCH(CopyAvx2(s, vertices, colors), CopyPortable(s, vertices, colors));
}

void GridState::Allocate(int width, int height) {
    w = width > 0 ? width : 0;
    h = height > 0 ? height : 0;
    const size_t n = size_t(w) * size_t(h);
    auto fill = [](std::vector<float>& v, size_t count) { v.assign(count, 0.0f); };
    for (auto* v : {&px, &py, &pz, &vx, &vy, &vz, &ax, &ay, &az}) fill(*v, n + 1);
    for (auto* v : {&ox, &oy, &oz, &cr, &cg, &cb, &ca, &ir, &ig, &ib, &ia, &tr, &tg, &tb, &ta, &inverseMass,
                    &damping, &lastForceTime, &defaultDamping})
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
    scratch.assign(size_t(3 * (h + 1) + 6 * h), 0.0f);
    scratchMask.assign(size_t((h + 1) + 2 * h), 0);
    exists = true;
}

}  // namespace grid_detail
