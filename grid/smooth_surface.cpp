#include "grid/smooth_surface.h"

#include <algorithm>
#include <cmath>

int SmoothSurface::SamplesFor(int rows) {
#ifdef SLIME_FLAT_SURFACE
    // For measuring what the patch costs: every grid drawn as its own mesh.
    (void)rows;
    return 1;
#else
    if (rows < 2) return 1;
    return std::clamp(kTargetRows / (rows - 1), 1, kMaxSamples);
#endif
}

std::vector<SmoothSurface::Tap> SmoothSurface::Taps(int n, int samples) {
    std::vector<Tap> taps;
    if (n < 2) {  // nothing to bend between: each sample is its point
        for (int j = 0; j < n; ++j) taps.push_back({{j, j, j, j}, {1, 0, 0, 0}, {0, 0, 0, 0}});
        return taps;
    }
    const int m = (n - 1) * samples + 1;
    taps.reserve(size_t(m));
    for (int j = 0; j < m; ++j) {
        const int c = std::min(j / samples, n - 2);
        const float t = float(j - c * samples) / float(samples);
        const float t2 = t * t, t3 = t2 * t;
        Tap tap{{std::max(c - 1, 0), c, c + 1, std::min(c + 2, n - 1)},
                {0.5f * (-t + 2 * t2 - t3), 0.5f * (2 - 5 * t2 + 3 * t3),
                 0.5f * (t + 4 * t2 - 3 * t3), 0.5f * (t3 - t2)},
                {0.5f * (-1 + 4 * t - 3 * t2), 0.5f * (9 * t2 - 10 * t),
                 0.5f * (1 + 8 * t - 9 * t2), 0.5f * (3 * t2 - 2 * t)}};
        // Past an end the phantom point continues the last cell in a straight
        // line (2 P0 - P1), so a flat sheet stays flat up to its rim.
        auto fold = [](std::array<float, 4>& w, int outer, int end, int inner) {
            w[size_t(end)] += 2 * w[size_t(outer)];
            w[size_t(inner)] -= w[size_t(outer)];
            w[size_t(outer)] = 0;
        };
        if (c == 0) fold(tap.w, 0, 1, 2), fold(tap.d, 0, 1, 2);
        if (c + 2 > n - 1) fold(tap.w, 3, 2, 1), fold(tap.d, 3, 2, 1);
        taps.push_back(tap);
    }
    return taps;
}

// A settling sheet creeps by less than a millionth of its size per frame for
// a minute and never stops to the last bit; within this tolerance of what
// the samples were made from, nothing a pixel could show has changed.
bool SmoothSurface::Unchanged(const Vec3* positions) const {
    const float tp = m_PlaceTolerance;
    for (size_t i = 0; i < m_FromP.size(); ++i) {
        const Vec3 &p = positions[i], &q = m_FromP[i];
        // Written so that a value that is not a number counts as a change.
        if (!(std::fabs(p.x - q.x) <= tp && std::fabs(p.y - q.y) <= tp &&
              std::fabs(p.z - q.z) <= tp))
            return false;
    }
    return true;
}

void SmoothSurface::Build(int w, int h, int samples) {
    m_w = std::max(w, 0);
    m_h = std::max(h, 0);
    m_S = std::max(samples, 1);
    m_TapsX = Taps(m_w, m_S);
    m_TapsY = Taps(m_h, m_S);
    m_W = int(m_TapsX.size());
    m_H = int(m_TapsY.size());
    const size_t n = size_t(m_W) * size_t(m_H);
    m_ColP.assign(size_t(m_w) * size_t(m_H), Vec3{});
    m_ColD.assign(m_ColP.size(), Vec3{});
    m_FromP.assign(size_t(m_w) * size_t(m_h), Vec3{});
    m_Made = m_MadeNormals = false;
    m_Vertices.assign(n, Vec3{});
    m_X.assign(n, 0.0f);
    m_Y.assign(n, 0.0f);
    m_Normals.assign(n, Vec3{0, 0, -1});
    m_UVs.resize(n);
    for (int i = 0; i < m_W; ++i)
        for (int j = 0; j < m_H; ++j)
            m_UVs[size_t(i) * size_t(m_H) + size_t(j)] = {
                m_W > 1 ? float(i) / float(m_W - 1) : 0.0f,
                m_H > 1 ? float(j) / float(m_H - 1) : 0.0f};
    m_Triangles.clear();
    if (m_W > 1 && m_H > 1) m_Triangles.reserve(size_t(6) * size_t(m_W - 1) * size_t(m_H - 1));
    for (int i = 1; i < m_W; ++i)
        for (int j = 1; j < m_H; ++j) {
            // Wound as the grid's own cells: clockwise seen from the camera.
            const int ll = (i - 1) * m_H + (j - 1), ul = (i - 1) * m_H + j, ur = i * m_H + j,
                      lr = i * m_H + (j - 1);
            m_Triangles.insert(m_Triangles.end(), {ll, ul, ur, ur, lr, ll});
        }
}

bool SmoothSurface::Update(const Vec3* positions, bool normals) {
    const size_t n = m_FromP.size();
    if (n == 0) return false;
    if (m_Made && (m_MadeNormals || !normals) && Unchanged(positions)) return false;
    std::copy(positions, positions + n, m_FromP.begin());
    m_Made = true;
    m_MadeNormals = normals;
    Vec3 lo = positions[0], hi = positions[0];
    for (size_t i = 1; i < n; ++i) {
        lo = {std::min(lo.x, positions[i].x), std::min(lo.y, positions[i].y),
              std::min(lo.z, positions[i].z)};
        hi = {std::max(hi.x, positions[i].x), std::max(hi.y, positions[i].y),
              std::max(hi.z, positions[i].z)};
    }
    const Vec3 e = (hi - lo) * 0.5f;
    m_PlaceTolerance = kPlaceTolerance * std::max({e.x, e.y, e.z});
    // Along each grid column first, then across the columns: the patch is a
    // product of two cubics, so two passes of four taps do it.
    for (int x = 0; x < m_w; ++x) {
        const Vec3* p = positions + size_t(x) * size_t(m_h);
        Vec3* outP = m_ColP.data() + size_t(x) * size_t(m_H);
        Vec3* outD = m_ColD.data() + size_t(x) * size_t(m_H);
        for (int j = 0; j < m_H; ++j) {
            const Tap& t = m_TapsY[size_t(j)];
            const Vec3 &a = p[t.at[0]], &b = p[t.at[1]], &e = p[t.at[2]], &f = p[t.at[3]];
            outP[j] = a * t.w[0] + b * t.w[1] + e * t.w[2] + f * t.w[3];
            outD[j] = a * t.d[0] + b * t.d[1] + e * t.d[2] + f * t.d[3];
        }
    }
    for (int i = 0; i < m_W; ++i) {
        const Tap& t = m_TapsX[size_t(i)];
        const size_t c0 = size_t(t.at[0]) * size_t(m_H), c1 = size_t(t.at[1]) * size_t(m_H),
                     c2 = size_t(t.at[2]) * size_t(m_H), c3 = size_t(t.at[3]) * size_t(m_H);
        const size_t out = size_t(i) * size_t(m_H);
        for (size_t j = 0; j < size_t(m_H); ++j) {
            const Vec3 &a = m_ColP[c0 + j], &b = m_ColP[c1 + j], &e = m_ColP[c2 + j],
                       &f = m_ColP[c3 + j];
            const Vec3 v = a * t.w[0] + b * t.w[1] + e * t.w[2] + f * t.w[3];
            m_Vertices[out + j] = v;
            m_X[out + j] = v.x;
            m_Y[out + j] = v.y;
            if (!normals) continue;
            // The surface's own slopes, not the facets': across (u) and up (v).
            // v x u points back at the camera, as the grid's cells do.
            const Vec3 du = a * t.d[0] + b * t.d[1] + e * t.d[2] + f * t.d[3];
            const Vec3 dv = m_ColD[c0 + j] * t.w[0] + m_ColD[c1 + j] * t.w[1] +
                            m_ColD[c2 + j] * t.w[2] + m_ColD[c3 + j] * t.w[3];
            const Vec3 nrm = Vec3::Cross(dv, du).Normalized();
            m_Normals[out + j] = nrm.SqrMagnitude() > 0.0f ? nrm : Vec3{0.0f, 0.0f, -1.0f};
        }
    }
    return true;
}
