// The grid keeps its points in per-field arrays and steps them with vector
// code. Here a plain grid of VectorGridPoint objects, wired and stepped point
// by point, runs the same frames; every field must match bit for bit, with
// either build of the kernels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "grid/grid_kernels.h"
#include "grid_fixture.h"

namespace {

// Builds a second grid from the settings of the grid under test, one heap object per point, then
// drives both through the same pushes, paint, reset and steps and compares the bits of their
// fields. The reference copies wiring and size once, so it has to be made right after InitGrid,
// before either side moves. Step reads the touch gate and colour settings live from the tested
// grid, and both sides take the time from one clock, so these may change only between frames. Each
// change to one side needs its twin on the other, in the same order.
struct ReferenceGrid {
    int w = 0, h = 0;
    std::vector<std::unique_ptr<VectorGridPoint>> points;
    // Points lie column by column, matching the x-outer, y-inner loops that fill the vector; with
    // h = 16, [4,8] is entry 72.
    VectorGridPoint& at(int x, int y) { return *points[size_t(x * h + y)]; }

    explicit ReferenceGrid(const VectorGrid& g) : w(g.PointsWidth()), h(g.PointsHeight()) {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                // Both spacings are divisors and must not be zero. With an X spacing of 2, columns
                // 0, 2, 4 and so on are thick whatever their row.
                bool thick = x % g.m_ThickLineSpacingX == 0 || y % g.m_ThickLineSpacingY == 0;
                points.push_back(std::make_unique<VectorGridPoint>(
                    g.RestPosition(x, y), g.m_VectorGridPointMass, g.m_VelocityDamping,
                    thick ? g.m_ThickLineSpawnColor : g.m_ThinLineSpawnColor));
                // Replaces only the shown colour, and Compare looks at it straight after the
                // build, so it has to equal what InitGrid leaves there.
                points.back()->m_Color = {1, 0, 0, 1};
            }
        // Springs are reset on the same pass that links them. This works because Right and Up are
        // made on the left and lower neighbours, which were visited, and so reset, earlier.
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                VectorGridPoint& p = at(x, y);
                for (auto& s : p.m_GridSpring) s.Reset();
                p.m_Clamped = false;
                // The border test comes first, so a border point whose index is also a multiple of
                // the loose interval still gets the edge treatment.
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                    if (g.m_ClampEdges)
                        p.m_Clamped = true;
                    else
                        p.ConnectTo(p, GridSpringType::OriginalPosition, g.m_EdgeSpringStiffness,
                                    g.m_EdgeSpringDamping, g.m_RestDistanceScalar);
                } else if (x % g.m_LooseSpringInterval == 0 || y % g.m_LooseSpringInterval == 0) {
                    p.ConnectTo(p, GridSpringType::OriginalPosition, g.m_LooseSpringStiffness,
                                g.m_LooseSpringDamping, g.m_RestDistanceScalar);
                }
                // Stands outside the branches above, so border points are linked too. Each pair is
                // joined once, from its lower-index side: 3 x 7 points get 14 Right and 18 Up
                // links.
                if (x > 0)
                    at(x - 1, y).ConnectTo(p, GridSpringType::Right, g.m_SpringStiffness,
                                           g.m_SpringDamping, g.m_RestDistanceScalar);
                if (y > 0)
                    at(x, y - 1).ConnectTo(p, GridSpringType::Up, g.m_SpringStiffness,
                                           g.m_SpringDamping, g.m_RestDistanceScalar);
            }
    }

    // Takes both finger positions in the grid's local space. For f = (0,0), e = (-0.1,0), force
    // -1, radius 0.5 and a point at (0.3,0): d2 = 0.09, w = 0.41, v = (-0.1, 0, -0.41), and the
    // force applied is about (0.097, 0, 0.398).
    void Push(Vec3 f, Vec3 e, float force, float radius, Color color, bool hasColor) {
        for (auto& pp : points) {
            VectorGridPoint& p = *pp;
            float d2 = (f.x - p.m_Position.x) * (f.x - p.m_Position.x) +
                       (f.y - p.m_Position.y) * (f.y - p.m_Position.y);
            // A squared distance against the plain radius: 0.5 reaches about 0.707 away. Past this
            // line w is positive, and the negated form also skips a point whose position is NaN.
            if (!(d2 < radius)) continue;
            float w = radius - d2;
            Vec3 v{e.x - f.x, e.y - f.y, -w};
            // Cleared before normalising, so a deep point gets the full strength sideways; if the
            // finger has not moved either, v is zero.
            if (std::fabs(p.m_Position.z) > 2.0f) v.z = 0;
            Vec3 n = v.Normalized();
            p.ApplyForce(n * w * force);
            // Multiplied, not set, so pushes between two steps compound: two leave 0.36 of the
            // damping.
            p.m_Damping *= 0.6f;
            p.m_LastForceTime = Time::Now();
            if (hasColor) {
                // Thrown past the paint at most once; from past it, only drawn in.
                auto paint = [&](float t, float c, float initial, float shown) {
                    // A negative product means the target lies on the other side of the paint from
                    // the initial or the shown colour. With paint 0, initial 1 and w = 0.5, a
                    // target of 1 goes to 1 - 3.5 = -2.5; the next push finds it past and returns
                    // 0, where it stays.
                    const bool past =
                        (t - c) * (initial - c) < 0.0f || (t - c) * (shown - c) < 0.0f;
                    if (past && w * 7.0f >= 1.0f) return c;
                    // With target and paint in 0..1 and a weight of at most 3.5, the extremes are
                    // 1 - 3.5 and 0 + 3.5, which are these bounds.
                    return std::min(std::max(t + (c - t) * w * 7.0f, -2.5f), 3.5f);
                };
                Color& t = p.m_TargetColor;
                t.r = paint(t.r, color.r, p.m_InitialColor.r, p.m_Color.r);
                t.g = paint(t.g, color.g, p.m_InitialColor.g, p.m_Color.g);
                t.b = paint(t.b, color.b, p.m_InitialColor.b, p.m_Color.b);
            }
        }
    }

    // Fades linearly with the true distance, depth included, unlike Push. At radius 0.4 and
    // distance 0.1, t is 0.75, so a channel at 0.2 painted with 1 becomes 0.8.
    void Paint(Vec3 f, float radius, Color color) {
        // Avoids dividing by zero; with radius 0 the strict test below then skips every point.
        float k = radius > 0 ? 1.0f / radius : 0.0f;
        for (auto& pp : points) {
            VectorGridPoint& p = *pp;
            if (!((f - p.m_Position).SqrMagnitude() < radius * radius)) continue;
            float t = 1.0f - (p.m_Position - f).Magnitude() * k;
            Color& c = p.m_TargetColor;
            c.r = c.r + (color.r - c.r) * t;
            c.g = c.g + (color.g - c.g) * t;
            c.b = c.b + (color.b - c.b) * t;
        }
    }

    void Step(const VectorGrid& g) {
        // All springs run before any point moves, so no spring works on a mix of old and new
        // positions.
        for (auto& p : points) p->UpdateSprings(g.m_TouchGate);
        for (auto& p : points)
            p->UpdatePositionAndColor(g.m_ColorRevertEnabled, g.m_ColorRevertDelay,
                                      g.m_ColorRevertSpeed, Time::Now());
        // The slime puts a point that is no longer a finite number back at rest.
        for (auto& p : points) {
            const Vec3 q = p->m_Position;
            // One bad coordinate resets the whole point; its colours and last push time stay as
            // they are.
            if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z)) continue;
            p->m_Position = p->m_OriginalPosition;
            p->m_Velocity = p->m_Acceleration = Vec3{};
            p->m_Damping = p->m_DefaultDamping;
        }
    }
};

// The first difference, or "".
std::string Compare(VectorGrid& grid, ReferenceGrid& ref) {
    // Comparing bits tells 0.0 from -0.0 and lets identical NaNs match, which == would not do.
    auto same3 = [](Vec3 a, Vec3 b) {
        return Bits(a.x) == Bits(b.x) && Bits(a.y) == Bits(b.y) && Bits(a.z) == Bits(b.z);
    };
    auto same4 = [](Color a, Color b) {
        return Bits(a.r) == Bits(b.r) && Bits(a.g) == Bits(b.g) && Bits(a.b) == Bits(b.b) &&
               Bits(a.a) == Bits(b.a);
    };
    for (int x = 0; x < ref.w; ++x)
        for (int y = 0; y < ref.h; ++y) {
            auto p = *grid.Point(x, y);
            VectorGridPoint& r = ref.at(x, y);
            auto at = [&] { return " of [" + std::to_string(x) + "," + std::to_string(y) + "]"; };
            if (!same3(p.m_Position, r.m_Position)) return "position" + at();
            if (!same3(p.m_Velocity, r.m_Velocity)) return "velocity" + at();
            if (!same3(p.m_Acceleration, r.m_Acceleration)) return "acceleration" + at();
            if (!same4(p.m_Color, r.m_Color)) return "colour" + at();
            if (!same4(p.m_TargetColor, r.m_TargetColor)) return "target colour" + at();
            if (Bits(p.m_Damping) != Bits(r.m_Damping)) return "damping" + at();
            if (Bits(p.m_LastForceTime) != Bits(r.m_LastForceTime)) return "force time" + at();
            // The rest distance is compared for unconnected springs as well, so both sides must
            // leave the same value there. Stiffness and damping of a spring are not compared
            // directly.
            for (int s = 0; s < 3; ++s)
                if (p.m_GridSpring[size_t(s)].IsValid() != r.m_GridSpring[size_t(s)].IsValid() ||
                    Bits(p.m_GridSpring[size_t(s)].m_RestDistance) !=
                        Bits(r.m_GridSpring[size_t(s)].m_RestDistance))
                    return "spring " + std::to_string(s) + at();
        }
    return "";
}

// The name doubles as the test's suffix, so it must be unique and hold only letters and digits.
// The column count is not a field; the test reads it back with PointsWidth().
struct GridSetup {
    const char* name;
    int rows;
    float restScalar, damping;
    bool clampEdges, revert;
    grid_detail::Kernels kernels;
    int screenWidth = 1080;  // of a 1920 pixel tall screen
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const GridSetup& s, std::ostream* os) {
    *os << s.name;
}

class GridEquivalenceTest : public GridTest, public ::testing::WithParamInterface<GridSetup> {
protected:
    // The kernel choice outlives the test object, so it is put back here, which also runs after a
    // failed ASSERT.
    void TearDown() override {
        grid_detail::UseKernels(grid_detail::Kernels::Auto);
        GridTest::TearDown();
    }
};

TEST_P(GridEquivalenceTest, VectorStepMatchesThePointByPointStepBitForBit) {
    const GridSetup s = GetParam();
    grid_detail::UseKernels(s.kernels);
    Screen::SetSize(s.screenWidth, 1920);
    // MakeSlime calls this before its first frame, so the settings are in place when the grid
    // starts.
    VectorGrid* grid = MakeSlime([&](VectorGrid& g) {
        g.m_GridHeight = s.rows;
        g.m_RestDistanceScalar = s.restScalar;
        g.m_VelocityDamping = s.damping;
        g.m_ClampEdges = s.clampEdges;
        g.m_ColorRevertEnabled = s.revert;
        g.m_ColorRevertDelay = 0.5f;
        g.m_ColorRevertSpeed = 0.05f;
        g.m_ThickLineSpacingX = 2;
    });
    grid->InitGrid();  // fresh, as the reference starts
    ReferenceGrid ref(*grid);
    // Checked before any step, so a wiring difference is not mistaken for a stepping one.
    ASSERT_EQ(Compare(*grid, ref), "") << "after the build";

    const float sx = 0.05f * float(grid->PointsWidth()), sy = 0.05f * float(grid->PointsHeight());
    Vec3 prev{};
    for (int frame = 0; frame < 700; ++frame) {
        Time::Advance(0.02f);
        // A finger held for 200 frames, released with a 1 s delay, away, then back.
        grid->m_TouchGate.m_bDown = frame < 200 || frame >= 400;
        // Counted down by 0.02 a frame at the end of the loop, so the gate's delay lasts about 50
        // of the 200 frames without a finger.
        if (frame == 200) grid->m_TouchGate.m_fUpDelay = 1.0f;
        const bool touching = grid->m_TouchGate.m_bDown;
        float t = float(frame) * 0.05f;
        Vec3 finger{sx * 0.6f * std::cos(t), sy * 0.6f * std::sin(1.3f * t), 0};
        if (frame % 50 == 0) prev = finger;  // a still finger now and then
        if (touching) {
            const float force = frame % 3 == 0 ? -3.0f : -1.0f;
            const Color paint{0.1f * float(frame % 10), 0.5f, 1.0f, 1.0f};
            grid->AddGridForce(finger, prev, force, 0.5f, paint, frame % 2 == 0);
            // AddGridForce takes world positions and Push local ones, hence the conversion.
            ref.Push(grid->transform().InverseTransformPoint(finger),
                     grid->transform().InverseTransformPoint(prev), force, 0.5f, paint,
                     frame % 2 == 0);
        }
        // Not tied to touching, so paint also lands while the finger is away, at frame 203 for
        // instance. It follows the push on both sides because both change the target colour.
        if (frame % 7 == 0) {
            grid->AddGridColor(finger, 0, 0.4f, {1, 1, 1, 1});
            ref.Paint(grid->transform().InverseTransformPoint(finger), 0.4f, {1, 1, 1, 1});
        }
        // Resets in mid-run with the finger down. Init is called on the existing points without
        // wiring them again, so the spring links must survive on both sides. 550 is a multiple of
        // ten, so big grids are compared on this very frame.
        if (frame == 550) {
            grid->Reset({0.3f, 0.6f, 0.9f, 1});
            for (int x = 0; x < ref.w; ++x)
                for (int y = 0; y < ref.h; ++y)
                    ref.at(x, y).Init(grid->RestPosition(x, y), grid->m_VectorGridPointMass,
                                      grid->m_VelocityDamping, {0.3f, 0.6f, 0.9f, 1});
        }
        prev = finger;
        grid->UpdateGrid();
        ref.Step(*grid);
        // Lowered only after both sides have stepped, so they see the same delay.
        if (grid->m_TouchGate.m_fUpDelay > 0) grid->m_TouchGate.m_fUpDelay -= 0.02f;
        // Every frame on small grids; every tenth (and the last) on big ones, to keep the run
        // short.
        if (ref.w * ref.h <= 256 || frame % 10 == 0 || frame == 699) {
            // On big grids the frame reported can be up to nine later than the first difference.
            std::string diff = Compare(*grid, ref);
            ASSERT_EQ(diff, "") << "frame " << frame << " (" << grid_detail::ActiveKernels() << ")";
        }
    }
    // The run was not a trivial one.
    EXPECT_NE(grid->Point(grid->PointsWidth() / 2, grid->PointsHeight() / 2)->m_Position.z, 0.0f);
}

// The Portable entries repeat an Auto entry's settings and change only the kernels, so both builds
// are held to the same reference. The last entry's 20 replaces the default screen width, which
// keeps a 520-row grid down to few columns.
INSTANTIATE_TEST_SUITE_P(
    Grids, GridEquivalenceTest,
    ::testing::Values(
        GridSetup{"Default9x16", 16, 1.0f, 0.98f, true, false, grid_detail::Kernels::Auto},
        GridSetup{"Default9x16Portable", 16, 1.0f, 0.98f, true, false,
                  grid_detail::Kernels::Portable},
        GridSetup{"Kind0Revert", 16, 0.95f, 0.8f, true, true, grid_detail::Kernels::Auto},
        GridSetup{"Kind2Unclamped7x13", 13, 0.55f, 0.1f, false, true, grid_detail::Kernels::Auto},
        GridSetup{"Kind2Unclamped7x13Portable", 13, 0.55f, 0.1f, false, true,
                  grid_detail::Kernels::Portable},
        GridSetup{"Narrow3x7", 7, 0.95f, 0.05f, false, false, grid_detail::Kernels::Auto},
        GridSetup{"Large36x64", 64, 0.95f, 0.8f, true, true, grid_detail::Kernels::Auto},
        GridSetup{"Large36x64Portable", 64, 0.95f, 0.8f, true, true,
                  grid_detail::Kernels::Portable},
        // Columns taller than one block of the spring pass.
        GridSetup{"Tall5x520", 520, 0.95f, 0.8f, false, true, grid_detail::Kernels::Auto, 20}),
    [](const ::testing::TestParamInfo<GridSetup>& info) { return std::string(info.param.name); });

}  // namespace
