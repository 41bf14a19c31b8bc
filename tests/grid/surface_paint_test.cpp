// Paint as the player sees it on the drawn surface: a dab keeps the brush's
// round edge wherever it lands between the grid's points.
#include <algorithm>
#include <cmath>

#include "grid/grid_kernels.h"
#include "grid/paint_layer.h"
#include "grid/smooth_surface.h"
#include "grid_fixture.h"

namespace {

class SurfacePaintTest : public GridTest {
protected:
    // The drawn colour's blue at a place on the flat sheet, linear between samples.
    float BlueAt(const VectorGrid& grid, float x, float y) const {
        const SmoothSurface& s = grid.surface();
        const Mesh& m = *grid.surfaceMesh();
        const Vec3 lo = m.vertices().front(), hi = m.vertices().back();
        const float u = std::clamp((x - lo.x) / (hi.x - lo.x), 0.0f, 1.0f) * float(s.Width() - 1);
        const float v = std::clamp((y - lo.y) / (hi.y - lo.y), 0.0f, 1.0f) * float(s.Height() - 1);
        const int i = std::min(int(u), s.Width() - 2), j = std::min(int(v), s.Height() - 2);
        const float fu = u - float(i), fv = v - float(j);
        auto at = [&](int a, int b) {
            return m.colors()[size_t(a) * size_t(s.Height()) + size_t(b)].b;
        };
        const float left = at(i, j) + (at(i, j + 1) - at(i, j)) * fv;
        const float right = at(i + 1, j) + (at(i + 1, j + 1) - at(i + 1, j)) * fv;
        return left + (right - left) * fu;
    }
};

// A finger held still (no push, so the sheet stays flat) paints blue into a
// white slime of the game's spacing, or paints it as the painting screen's
// brush does. Along 48 directions from the finger the drawn blue falls
// through half way at the brush's reach, the same distance every way: a
// round dab, not the grid's cells (before, the edge ran along the cells and
// the distance varied by a fifth of a cell and more).
TEST_F(SurfacePaintTest, ADabIsRoundWhereverItLands) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_GridScale = 0.5f; });
    ASSERT_TRUE(grid->surface().Refines());
    const Vec3 onPoint = grid->Point(4, 8)->m_Position;
    const struct {
        const char* name;
        Vec3 finger;
        bool brush;   // AddGridColor's, radius 0.4, instead of the push's
        float reach;  // where the dab's edge is
    } cases[] = {{"on a point", onPoint, false, 0.68f},
                 {"between points", onPoint + Vec3{0.21f, 0.13f, 0}, false, 0.68f},
                 {"mid-cell", onPoint + Vec3{-0.25f, -0.25f, 0}, false, 0.68f},
                 {"a brush between points", onPoint + Vec3{0.21f, 0.13f, 0}, true, 0.37f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid->Reset({1, 1, 1, 1});
        for (int i = 0; i < 40; ++i) {
            if (c.brush)
                grid->AddGridColor(c.finger, 0, 0.4f, {1, 1, 0, 1});
            else
                grid->AddGridForce(c.finger, c.finger, 0, 0.5f, {1, 1, 0, 1}, true);
            scene.Frame(0.02f);
        }
        for (int i = 0; i < 60; ++i) scene.Frame(0.02f);
        float nearest = 1e9f, farthest = 0;
        for (int k = 0; k < 48; ++k) {
            const float a = 6.2831853f * float(k) / 48;
            const float dx = std::cos(a), dy = std::sin(a);
            float r = 0;
            while (r < 1.5f && BlueAt(*grid, c.finger.x + dx * r, c.finger.y + dy * r) < 0.5f)
                r += 0.005f;
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        EXPECT_NEAR(nearest, c.reach, 0.06f) << "the dab reaches about as far as the finger";
        EXPECT_LT(farthest - nearest, 0.05f)
            << "a tenth of a cell: " << nearest << " to " << farthest;
    }
}

// Only the samples a finger can reach are worked on: however far the sheet
// is dragged and folded, every sample within reach lies in the span.
TEST(PaintLayerSpan, HoldsEverySampleWithinReachOfADraggedSheet) {
    const int w = 9, h = 16, step = 6;
    grid_detail::GridState s;
    s.Allocate(w, h);
    std::vector<Vec3> points(size_t(w * h));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const size_t k = size_t(x * h + y);
            s.ox[k] = 0.5f * float(x) - 2.25f, s.oy[k] = 0.5f * float(y) - 4.0f;
            // A drag that folds the middle rows over their neighbours.
            const float pull = std::exp(-std::pow(float(y) - 7.5f, 2.0f) / 3.0f);
            s.px[k] = s.ox[k] + 1.4f * pull * std::sin(float(x)), s.py[k] = s.oy[k] + 1.1f * pull;
            points[k] = {s.px[k], s.py[k], 0};
        }
    SmoothSurface surface;
    surface.Build(w, h, step);
    surface.Update(points.data(), false);
    grid_detail::PaintLayer layer;
    layer.Build(s, step);
    ASSERT_EQ(size_t(layer.count()), surface.Vertices().size());
    const float reach = 0.707f;
    int inReach = 0;
    for (float fx = -3; fx <= 3; fx += 0.37f)
        for (float fy = -5; fy <= 5; fy += 0.41f) {
            const auto span = layer.Within(s, {fx, fy, 0}, reach);
            for (int i = 0; i < layer.w; ++i)
                for (int j = 0; j < layer.h; ++j) {
                    const Vec3 at = surface.Vertices()[size_t(i * layer.h + j)];
                    const float dx = at.x - fx, dy = at.y - fy;
                    if (dx * dx + dy * dy >= reach * reach) continue;
                    ++inReach;
                    ASSERT_TRUE(i >= span.i0 && i < span.i1 && j >= span.j0 && j < span.j1)
                        << "sample " << i << "," << j << " for a finger at " << fx << "," << fy;
                }
        }
    EXPECT_GT(inReach, 1000);
}

}  // namespace

namespace {

// A swirled colour's thin line (AddGridPaint) drawn while the finger's push
// drags the sheet along lands where the finger went once the sheet settles:
// before, it was painted on what the drag had pulled under the finger and
// sprang back with it, short of the finger's end and behind its start.
TEST_F(SurfacePaintTest, AThinLineLandsWhereTheFingerWentOnADraggedSheet) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_GridScale = 0.5f; });
    ASSERT_TRUE(grid->surface().Refines());
    grid->Reset({1, 1, 1, 1});
    const Vec3 from = grid->Point(2, 8)->m_Position, to = grid->Point(6, 8)->m_Position;
    const int frames = 40;
    Vec3 last = from;
    for (int i = 0; i <= frames; ++i) {
        const Vec3 at = from + (to - from) * (float(i) / frames);
        grid->m_TouchGate = {true, 0};
        grid->AddGridForce(at, last, -1.0f, 0.5f, {}, false);
        grid->AddGridPaint(at, 0.05f, {1, 1, 0, 1});
        last = at;
        scene.Frame(1.0f / 60);
    }
    grid->m_TouchGate = {false, 0};
    for (int i = 0; i < 400; ++i) scene.Frame(1.0f / 60);
    for (float t : {0.1f, 0.5f, 0.9f}) {
        const Vec3 on = from + (to - from) * t;
        EXPECT_LT(BlueAt(*grid, on.x, on.y), 0.5f) << "painted " << t << " of the way";
    }
    const Vec3 behind = from - (to - from) * 0.3f;
    EXPECT_GT(BlueAt(*grid, behind.x, behind.y), 0.9f) << "nothing behind the start";
}

}  // namespace
