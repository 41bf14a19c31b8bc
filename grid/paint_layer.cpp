#include "grid/paint_layer.h"

#include <algorithm>
#include <cmath>

#include "grid/grid_state.h"

namespace grid_detail {

namespace {

// A sixteenth of a colour level: the renderer's tolerance for a frame like the last.
constexpr float kColorTolerance = 1.0f / 4096;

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
    m_From.clear();
    restless = true;
    Publish();
}

void PaintLayer::Clear() {
    w = h = 0;
    exists = false;
    for (auto* v : {&cr, &cg, &cb, &ca, &tr, &tg, &tb, &ta, &ir, &ig, &ib, &ia, &lastForceTime})
        v->clear();
    shown.clear();
    m_From.clear();
}

void PaintLayer::Fill(Color c) {
    restless = true;
    std::fill(cr.begin(), cr.end(), c.r), std::fill(cg.begin(), cg.end(), c.g);
    std::fill(cb.begin(), cb.end(), c.b), std::fill(ca.begin(), ca.end(), c.a);
    std::fill(tr.begin(), tr.end(), c.r), std::fill(tg.begin(), tg.end(), c.g);
    std::fill(tb.begin(), tb.end(), c.b), std::fill(ta.begin(), ta.end(), c.a);
    std::fill(ir.begin(), ir.end(), c.r), std::fill(ig.begin(), ig.end(), c.g);
    std::fill(ib.begin(), ib.end(), c.b), std::fill(ia.begin(), ia.end(), c.a);
}

void PaintLayer::PinToPoints(const GridState& s) {
    if (!exists) return;
    for (int x = 0; x < s.w; ++x)
        for (int y = 0; y < s.h; ++y) {
            const size_t p = size_t(x) * size_t(s.h) + size_t(y);
            const size_t k = size_t(x * step) * size_t(h) + size_t(y * step);
            cr[k] = s.cr[p], cg[k] = s.cg[p], cb[k] = s.cb[p], ca[k] = s.ca[p];
            tr[k] = s.tr[p], tg[k] = s.tg[p], tb[k] = s.tb[p], ta[k] = s.ta[p];
            ir[k] = s.ir[p], ig[k] = s.ig[p], ib[k] = s.ib[p], ia[k] = s.ia[p];
            lastForceTime[k] = s.lastForceTime[p];
        }
}

bool PaintLayer::Settled() const {
    constexpr float kNear = kColorTolerance / 4;
    const size_t n = size_t(count());
    bool near = true;
    // Written so that a value that is not a number counts as unsettled.
    for (size_t k = 0; k < n; ++k)
        near &= std::fabs(tr[k] - cr[k]) <= kNear && std::fabs(tg[k] - cg[k]) <= kNear &&
                std::fabs(tb[k] - cb[k]) <= kNear && std::fabs(ta[k] - ca[k]) <= kNear;
    return near;
}

bool PaintLayer::Publish() {
    const size_t n = size_t(count());
    if (m_From.size() != 4 * n) m_From.assign(4 * n, std::nanf(""));
    const float* channels[] = {cr.data(), cg.data(), cb.data(), ca.data()};
    bool changed = false;
    for (size_t c = 0; c < 4 && !changed; ++c) {
        const float* now = channels[c];
        const float* was = m_From.data() + c * n;
        // Written so that a value that is not a number counts as a change.
        for (size_t k = 0; k < n && !changed; ++k)
            changed = !(std::fabs(now[k] - was[k]) <= kColorTolerance);
    }
    if (!changed) return false;
    for (size_t c = 0; c < 4; ++c) std::copy(channels[c], channels[c] + n, m_From.data() + c * n);
    Soften();
    return true;
}

// Separable: along each column of samples, then across. Taken as the sample
// plus its weighted differences from its neighbours, so even paint stays the
// very colour; past the rim the edge sample stands in for the missing ones.
void PaintLayer::Soften() {
    const size_t n = size_t(count());
    m_Pass.resize(4 * n);
    constexpr float kNear = 2.0f / 9, kFar = 1.0f / 9;
    auto at = [](int k, int last) { return std::clamp(k, 0, last); };
    for (size_t c = 0; c < 4; ++c) {
        const float* in = m_From.data() + c * n;
        float* out = m_Pass.data() + c * n;
        for (int i = 0; i < w; ++i) {
            const float* col = in + size_t(i) * size_t(h);
            float* o = out + size_t(i) * size_t(h);
            for (int j = 0; j < h; ++j) {
                const float v = col[j];
                o[j] = v + kNear * ((col[at(j - 1, h - 1)] - v) + (col[at(j + 1, h - 1)] - v)) +
                       kFar * ((col[at(j - 2, h - 1)] - v) + (col[at(j + 2, h - 1)] - v));
            }
        }
    }
    const float* pass = m_Pass.data();
    for (int i = 0; i < w; ++i) {
        const size_t mid = size_t(i) * size_t(h), l1 = size_t(at(i - 1, w - 1)) * size_t(h),
                     r1 = size_t(at(i + 1, w - 1)) * size_t(h),
                     l2 = size_t(at(i - 2, w - 1)) * size_t(h),
                     r2 = size_t(at(i + 2, w - 1)) * size_t(h);
        for (size_t j = 0; j < size_t(h); ++j) {
            float v[4];
            for (size_t c = 0; c < 4; ++c) {
                const float* in = pass + c * n;
                const float m = in[mid + j];
                v[c] = m + kNear * ((in[l1 + j] - m) + (in[r1 + j] - m)) +
                       kFar * ((in[l2 + j] - m) + (in[r2 + j] - m));
            }
            shown[mid + j] = {v[0], v[1], v[2], v[3]};
        }
    }
}

}  // namespace grid_detail
