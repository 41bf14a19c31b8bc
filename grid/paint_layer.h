// The paint as it is drawn: every sample of the smooth surface takes the
// finger's paint itself, by the same rules as the points (the push's weight
// and overshoot, the 10 % easing, the revert), at the sample's own place. A
// stroke then keeps the brush's round edge instead of the grid's cells, which
// are wider than the brush's soft rim. The points stay what the game's rules
// read; while paint eases there, a sample that sits on a point is that
// point's colour, bit for bit. Only the columns of samples that paint
// reached, or that are still easing, are worked on. Internal to grid/.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace grid_detail {

struct GridState;

struct PaintLayer {
    int w = 0, h = 0;  // samples; sample (i, j) is i * h + j
    int step = 1;      // samples per cell: point [x, y] is sample (x * step, y * step)
    std::vector<float> cr, cg, cb, ca;  // the colour shown
    std::vector<float> tr, tg, tb, ta;  // the colour it eases toward
    std::vector<float> ir, ig, ib, ia;  // the goal of the revert
    std::vector<float> lastForceTime;
    std::vector<Color> shown;  // what the mesh last took: the colours, their edges softened
    // Per column of samples: 1 while it may still change (paint came, or a
    // colour has yet to reach its target); 2 when it changed this frame.
    std::vector<uint8_t> busy, eased;
    bool exists = false;

    int count() const { return w * h; }
    bool Restless() const { return m_Busy > 0; }
    // Sized for a grid of the state's points, `step` samples per cell, and
    // filled from the points (linear in between).
    void Build(const GridState& s, int step);
    void Clear();
    void Fill(Color c);     // as a Reset of every point
    void Stir(int column);  // paint reached the column

    // The columns [i0, i1) and rows [j0, j1) of samples that can lie within
    // `reach` (local units, in the sheet's plane) of `finger`, wherever the
    // sheet has been dragged since it rested.
    struct Span {
        int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    };
    Span Within(const GridState& s, Vec3 finger, float reach) const;

    // After the easing of the busy columns: the samples on the points take
    // the points' colours, so what is drawn there is what the game's rules
    // read, and a column whose every colour is within a fraction of a level
    // of its target settles (easing further would show nothing).
    void Settle(const GridState& s);
    // True when a colour moved by more than a pixel could show since `shown`
    // was last refreshed; then `shown` holds the colours now, each the
    // average of its neighbours within two samples (tent weighted): the
    // brush's edge falls off over a third of a cell instead of stepping from
    // one sample to the next. Where the paint is even it is the colour itself.
    bool Publish();

private:
    int m_Busy = 0;             // columns with busy set
    std::vector<float> m_From;  // the colours `shown` was made from, channel after channel
    std::vector<float> m_Pass;  // the pass along the columns, channel after channel
    // Within's working values: where each point column and row lies.
    mutable std::vector<float> m_ColLo, m_ColHi, m_RowLo, m_RowHi;
    void PassAlong(int column);
    void PassAcross(int column);
};

}  // namespace grid_detail
