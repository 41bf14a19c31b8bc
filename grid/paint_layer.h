// The paint as it is drawn: every sample of the smooth surface takes the
// finger's paint itself, by the same rules as the points (the push's weight
// and overshoot, the 10 % easing, the revert), at the sample's own place. A
// stroke then keeps the brush's round edge instead of the grid's cells, which
// are wider than the brush's soft rim. The points stay what the game's rules
// read; a sample that sits on a point is that point's colour, bit for bit.
// Internal to grid/.
#pragma once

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
    bool exists = false;
    // Something may still change: paint came, or a colour has yet to reach
    // its target. A settled layer is left alone (no easing, no publishing).
    bool restless = false;

    int count() const { return w * h; }
    // Sized for a grid of the state's points, `step` samples per cell, and
    // filled from the points (linear in between).
    void Build(const GridState& s, int step);
    void Clear();
    void Fill(Color c);  // as a Reset of every point
    // The samples on the points take the points' colours, so what is drawn
    // there is what the game's rules read.
    void PinToPoints(const GridState& s);
    // True when every colour is within a fraction of a colour level of its
    // target: easing further would show nothing.
    bool Settled() const;
    // True when a colour moved by more than a pixel could show since `shown`
    // was last refreshed; then `shown` holds the colours now, each the
    // average of its neighbours within two samples (tent weighted): the
    // brush's edge falls off over a third of a cell instead of stepping from
    // one sample to the next. Where the paint is even it is the colour itself.
    bool Publish();

private:
    std::vector<float> m_From;  // the colours `shown` was made from, channel after channel
    std::vector<float> m_Pass;  // the pass along the columns, channel after channel
    void Soften();
};

}  // namespace grid_detail
