#include "grid/paint_layer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "grid/grid_state.h"

namespace grid_detail {

namespace {

// A sixteenth of a colour level: the renderer's tolerance for a frame like the last.
constexpr float kColorTolerance = 1.0f / 4096;
// The tent over five samples, as weights of the differences from the middle.
constexpr float kNear = 2.0f / 9, kFar = 1.0f / 9;

// Linear between the four points around sample (i, j); exact on the points.
float Between(const std::vector<float>& v, int h, int x0, int y0, int x1, int y1, float u,
              float t) {
    const float a = v[size_t(x0 * h + y0)], b = v[size_t(x0 * h + y1)];
    const float c = v[size_t(x1 * h + y0)], d = v[size_t(x1 * h + y1)];
    const float left = a + (b - a) * t, right = c + (d - c) * t;
    return left + (right - left) * u;
}

}  // namespace

void PaintLayer::Build(const GridState& s, int samples) {
    step = std::max(samples, 1);
    w = s.w > 1 ? (s.w - 1) * step + 1 : std::max(s.w, 0);
    h = s.h > 1 ? (s.h - 1) * step + 1 : std::max(s.h, 0);
    const size_t n = size_t(w) * size_t(h);
    for (auto* v : {&cr, &cg, &cb, &ca, &tr, &tg, &tb, &ta, &ir, &ig, &ib, &ia, &lastForceTime})
        v->assign(n, 0.0f);
    shown.assign(n, Color{});
    busy.assign(size_t(w), 1);
    eased.assign(size_t(w), 1);
    m_Busy = w;
    m_From.assign(4 * n, std::nanf(""));
    m_Pass.assign(4 * n, 0.0f);
    m_ColLo.assign(size_t(std::max(s.w, 0)), 0.0f), m_ColHi = m_ColLo;
    m_RowLo.assign(size_t(std::max(s.h, 0)), 0.0f), m_RowHi = m_RowLo;
    exists = n > 0;
    if (!exists) return;
    const std::vector<float>* from[] = {&s.cr, &s.cg, &s.cb, &s.ca, &s.tr, &s.tg,           &s.tb,
                                        &s.ta, &s.ir, &s.ig, &s.ib, &s.ia, &s.lastForceTime};
    std::vector<float>* to[] = {&cr, &cg, &cb, &ca, &tr, &tg,           &tb,
                                &ta, &ir, &ig, &ib, &ia, &lastForceTime};
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j) {
            const int x0 = std::min(i / step, std::max(s.w - 2, 0)),
                      y0 = std::min(j / step, std::max(s.h - 2, 0));
            const int x1 = std::min(x0 + 1, s.w - 1), y1 = std::min(y0 + 1, s.h - 1);
            const float u = float(i - x0 * step) / float(step),
                        t = float(j - y0 * step) / float(step);
            for (size_t k = 0; k < std::size(from); ++k)
                (*to[k])[size_t(i) * size_t(h) + size_t(j)] =
                    Between(*from[k], s.h, x0, y0, x1, y1, u, t);
        }
    Publish();
}

void PaintLayer::Clear() {
    w = h = 0;
    exists = false;
    for (auto* v : {&cr, &cg, &cb, &ca, &tr, &tg, &tb, &ta, &ir, &ig, &ib, &ia, &lastForceTime})
        v->clear();
    shown.clear();
    busy.clear();
    eased.clear();
    m_Busy = 0;
    m_From.clear();
    m_Pass.clear();
}

void PaintLayer::Fill(Color c) {
    std::fill(cr.begin(), cr.end(), c.r), std::fill(cg.begin(), cg.end(), c.g);
    std::fill(cb.begin(), cb.end(), c.b), std::fill(ca.begin(), ca.end(), c.a);
    std::fill(tr.begin(), tr.end(), c.r), std::fill(tg.begin(), tg.end(), c.g);
    std::fill(tb.begin(), tb.end(), c.b), std::fill(ta.begin(), ta.end(), c.a);
    std::fill(ir.begin(), ir.end(), c.r), std::fill(ig.begin(), ig.end(), c.g);
    std::fill(ib.begin(), ib.end(), c.b), std::fill(ia.begin(), ia.end(), c.a);
    for (int i = 0; i < w; ++i) Stir(i);
}

void PaintLayer::Stir(int column) {
    if (column < 0 || column >= w || busy[size_t(column)]) return;
    busy[size_t(column)] = 1;
    ++m_Busy;
}

PaintLayer::Span PaintLayer::Within(const GridState& s, Vec3 finger, float reach) const {
    const Span all{0, w, 0, h};
    if (!exists || !(reach > 0.0f)) return {};
    if (s.w < 2 || s.h < 2 || w != (s.w - 1) * step + 1 || h != (s.h - 1) * step + 1) return all;
    // Each point column's reach across and each point row's reach up.
    for (int x = 0; x < s.w; ++x) {
        const float* px = s.px.data() + size_t(x) * size_t(s.h);
        float lo = px[0], hi = px[0];
        for (int y = 1; y < s.h; ++y) lo = std::min(lo, px[y]), hi = std::max(hi, px[y]);
        m_ColLo[size_t(x)] = lo, m_ColHi[size_t(x)] = hi;
    }
    for (int y = 0; y < s.h; ++y) {
        float lo = s.py[size_t(y)], hi = lo;
        for (int x = 1; x < s.w; ++x) {
            const float v = s.py[size_t(x) * size_t(s.h) + size_t(y)];
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        m_RowLo[size_t(y)] = lo, m_RowHi[size_t(y)] = hi;
    }
    // A sample of cell c blends the points of columns (rows) c - 1 to c + 2,
    // with weights whose sizes add up to less than 2: it lies within twice
    // their spread around its middle. The cells that can reach the finger
    // give the span; anything not a plain number reaches.
    auto span = [&](const std::vector<float>& lo, const std::vector<float>& hi, int points, float f,
                    int& first, int& last) {
        first = points * step, last = -1;
        for (int c = 0; c + 1 < points; ++c) {
            float a = lo[size_t(std::max(c - 1, 0))], b = hi[size_t(std::max(c - 1, 0))];
            for (int k = c; k <= std::min(c + 2, points - 1); ++k)
                a = std::min(a, lo[size_t(k)]), b = std::max(b, hi[size_t(k)]);
            const float mid = 0.5f * (a + b), half = b - a;
            if (!(std::fabs(f - mid) > half + reach)) {
                first = std::min(first, c * step);
                last = std::max(last, (c + 1) * step);
            }
        }
    };
    Span out;
    int first = 0, last = 0;
    span(m_ColLo, m_ColHi, s.w, finger.x, first, last);
    if (last < first) return {};
    out.i0 = first, out.i1 = last + 1;
    span(m_RowLo, m_RowHi, s.h, finger.y, first, last);
    if (last < first) return {};
    out.j0 = first, out.j1 = last + 1;
    return out;
}

void PaintLayer::Settle(const GridState& s) {
    if (!exists) return;
    for (int x = 0; x < s.w; ++x) {
        const int i = std::min(x * step, w - 1);
        if (!busy[size_t(i)]) continue;
        for (int y = 0; y < s.h; ++y) {
            const size_t p = size_t(x) * size_t(s.h) + size_t(y);
            const size_t k = size_t(i) * size_t(h) + size_t(std::min(y * step, h - 1));
            cr[k] = s.cr[p], cg[k] = s.cg[p], cb[k] = s.cb[p], ca[k] = s.ca[p];
            tr[k] = s.tr[p], tg[k] = s.tg[p], tb[k] = s.tb[p], ta[k] = s.ta[p];
            ir[k] = s.ir[p], ig[k] = s.ig[p], ib[k] = s.ib[p], ia[k] = s.ia[p];
            lastForceTime[k] = s.lastForceTime[p];
        }
    }
    constexpr float kClose = kColorTolerance / 4;
    for (int i = 0; i < w; ++i) {
        if (!busy[size_t(i)]) continue;
        bool close = true;
        // Written so that a value that is not a number keeps the column busy.
        for (size_t k = size_t(i) * size_t(h), end = k + size_t(h); k < end; ++k)
            close &= std::fabs(tr[k] - cr[k]) <= kClose && std::fabs(tg[k] - cg[k]) <= kClose &&
                     std::fabs(tb[k] - cb[k]) <= kClose && std::fabs(ta[k] - ca[k]) <= kClose;
        if (close) busy[size_t(i)] = 0, --m_Busy;
    }
}

bool PaintLayer::Publish() {
    const size_t n = size_t(count());
    const float* channels[] = {cr.data(), cg.data(), cb.data(), ca.data()};
    int lo = w, hi = -1;
    for (int i = 0; i < w; ++i) {
        if (!eased[size_t(i)]) continue;
        eased[size_t(i)] = 0;
        const size_t begin = size_t(i) * size_t(h), end = begin + size_t(h);
        bool changed = false;
        for (size_t c = 0; c < 4 && !changed; ++c)
            // Written so that a value that is not a number counts as a change.
            for (size_t k = begin; k < end && !changed; ++k)
                changed = !(std::fabs(channels[c][k] - m_From[c * n + k]) <= kColorTolerance);
        if (!changed) continue;
        for (size_t c = 0; c < 4; ++c)
            std::copy(channels[c] + begin, channels[c] + end, m_From.data() + c * n + begin);
        PassAlong(i);
        lo = std::min(lo, i), hi = std::max(hi, i);
    }
    if (hi < lo) return false;
    for (int i = std::max(lo - 2, 0); i <= std::min(hi + 2, w - 1); ++i) PassAcross(i);
    return true;
}

// The tent along a column of samples; taken as the sample plus its weighted
// differences from its neighbours, so even paint stays the very colour. Past
// the rim the edge sample stands in for the missing ones.
void PaintLayer::PassAlong(int column) {
    const size_t n = size_t(count());
    auto at = [this](int j) { return size_t(std::clamp(j, 0, h - 1)); };
    for (size_t c = 0; c < 4; ++c) {
        const float* in = m_From.data() + c * n + size_t(column) * size_t(h);
        float* out = m_Pass.data() + c * n + size_t(column) * size_t(h);
        auto one = [&](int j) {
            const float v = in[j];
            out[j] = v + kNear * ((in[at(j - 1)] - v) + (in[at(j + 1)] - v)) +
                     kFar * ((in[at(j - 2)] - v) + (in[at(j + 2)] - v));
        };
        for (int j = 0; j < std::min(2, h); ++j) one(j);
        for (int j = 2; j < h - 2; ++j) {
            const float v = in[j];
            out[j] = v + kNear * ((in[j - 1] - v) + (in[j + 1] - v)) +
                     kFar * ((in[j - 2] - v) + (in[j + 2] - v));
        }
        for (int j = std::max(h - 2, 2); j < h; ++j) one(j);
    }
}

// The tent across the columns, into the colours the mesh takes.
void PaintLayer::PassAcross(int column) {
    const size_t n = size_t(count());
    auto col = [this](int i) { return size_t(std::clamp(i, 0, w - 1)) * size_t(h); };
    const size_t mid = col(column), l1 = col(column - 1), r1 = col(column + 1),
                 l2 = col(column - 2), r2 = col(column + 2);
    for (size_t j = 0; j < size_t(h); ++j) {
        float v[4];
        for (size_t c = 0; c < 4; ++c) {
            const float* in = m_Pass.data() + c * n;
            const float m = in[mid + j];
            v[c] = m + kNear * ((in[l1 + j] - m) + (in[r1 + j] - m)) +
                   kFar * ((in[l2 + j] - m) + (in[r2 + j] - m));
        }
        shown[mid + j] = {v[0], v[1], v[2], v[3]};
    }
}

}  // namespace grid_detail
