// The finger's push and paint: AddGridForce and AddGridColor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "grid_fixture.h"

namespace {

class GridForceTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        grid = MakeSlime();
        Time::Advance(3.0f);
    }
    // Point [4, 8] moved to `local`, everything about it recorded.
    VectorGrid::PointRef Probe(Vec3 local) {
        auto p = *grid->Point(4, 8);
        p.m_Position = local;
        p.m_TargetColor = Color{0.2f, 0.2f, 0.2f, 0.7f};
        return p;
    }
    VectorGrid* grid = nullptr;
    const Color paint{1, 0, 0, 1};
};

// The two worked examples: a still finger right over a point, and a finger
// that moved from (-0.1, 0) to (0, 0) past a point at (0.3, 0).
TEST_F(GridForceTest, WorkedExamplesOfThePush) {
    struct Case {
        const char* name;
        Vec3 point, finger, previous;
        Vec3 push;          // acceleration gained, times the inverse mass
        float paintWeight;  // w x 7
    };
    for (Case c : {Case{"still finger over the point",
                        {-0.05f, 0, 0},
                        {-0.05f, 0, 0},
                        {-0.05f, 0, 0},
                        {0, 0, 0.5f},
                        3.5f},
                   Case{"finger moving past",
                        {0.3f, 0, 0},
                        {0, 0, 0},
                        {-0.1f, 0, 0},
                        {0.0972f, 0, 0.3983f},
                        2.87f}}) {
        auto p = Probe(c.point);
        p.m_InverseMass = 0.5f;
        p.m_Acceleration = Vec3{};
        const float damping = p.m_Damping;
        grid->AddGridForce(c.finger, c.previous, -1.0f, 0.5f, paint, true);
        EXPECT_NEAR(p.m_Acceleration.x, c.push.x * 0.5f, 1e-4f) << c.name;
        EXPECT_NEAR(p.m_Acceleration.y, 0.0f, 1e-7f) << c.name;
        EXPECT_NEAR(p.m_Acceleration.z, c.push.z * 0.5f, 1e-4f) << c.name;
        EXPECT_FLOAT_EQ(p.m_Damping, damping * 0.6f) << c.name;
        EXPECT_EQ(p.m_LastForceTime, Time::Now()) << c.name;
        EXPECT_NEAR(p.m_TargetColor.r, 0.2f + 0.8f * c.paintWeight, 1e-5f) << c.name;
        EXPECT_NEAR(p.m_TargetColor.g, 0.2f - 0.2f * c.paintWeight, 1e-5f) << c.name;
        EXPECT_EQ(p.m_TargetColor.a, 0.7f) << c.name << ": alpha is never painted";
        p.m_Damping = p.m_DefaultDamping;
    }
}

// The radius is compared with the squared distance, strictly.
TEST_F(GridForceTest, ReachIsTheSquaredDistanceBelowTheRadius) {
    struct Case {
        Vec3 point;
        bool touched;
    };
    for (Case c : {Case{{0.5f, 0.5f, 0}, false},       // d^2 = 0.5 exactly
                   Case{{0.6f, 0, 0}, true},           // 0.6 away, d^2 = 0.36
                   Case{{0.4f, 0.5f, 0}, true},        // d^2 = 0.41
                   Case{{0.3f, 0.4f, 3.0f}, true}}) {  // depth is ignored
        auto p = Probe(c.point);
        p.m_Acceleration = Vec3{};
        p.m_LastForceTime = 0;
        p.m_Damping = p.m_DefaultDamping;
        grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, true);
        EXPECT_EQ(p.m_LastForceTime != 0.0f, c.touched) << c.point.x << "," << c.point.y;
        EXPECT_EQ(p.m_Damping != p.m_DefaultDamping, c.touched);
        EXPECT_EQ(p.m_TargetColor.r != 0.2f, c.touched);
        if (!c.touched) {
            EXPECT_EQ(Vec3(p.m_Acceleration), Vec3{});
        }
    }
}

TEST_F(GridForceTest, ADeepPointIsNotPushedButStillDampedTimedAndPainted) {
    auto p = Probe({0, 0, 2.5f});
    p.m_Acceleration = Vec3{};
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, true);
    EXPECT_EQ(Vec3(p.m_Acceleration), Vec3{});
    EXPECT_FLOAT_EQ(p.m_Damping, 0.98f * 0.6f);
    EXPECT_EQ(p.m_LastForceTime, Time::Now());
    EXPECT_FLOAT_EQ(p.m_TargetColor.r, 0.2f + 0.8f * 3.5f);

    auto q = Probe({0.1f, 0, 2.5f});
    q.m_Acceleration = Vec3{};
    grid->AddGridForce({0, 0, 0}, {-0.1f, 0, 0}, -1.0f, 0.5f, paint, false);
    EXPECT_GT(q.m_Acceleration.x, 0.0f) << "only dragged sideways";
    EXPECT_EQ(q.m_Acceleration.z, 0.0f);
}

TEST_F(GridForceTest, PushesInOneFrameMultiplyTheDampingAndTheNextStepRestoresIt) {
    auto p = Probe({0, 0, 0});
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, false);
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, false);
    EXPECT_FLOAT_EQ(p.m_Damping, 0.98f * 0.6f * 0.6f);
    EXPECT_EQ(p.m_TargetColor.r, 0.2f) << "no colour asked for";
    scene.Frame(0.02f);
    EXPECT_EQ(p.m_Damping, 0.98f);
}

TEST_F(GridForceTest, AClampedBorderPointTakesThePaintButDoesNotMove) {
    auto edge = *grid->Point(0, 8);
    ASSERT_TRUE(edge.m_Clamped);
    const Vec3 rest = edge.m_Position;
    const Color before = edge.m_Color;
    grid->AddGridForce(rest, rest + Vec3{0.1f, 0, 0}, -1.0f, 0.5f, paint, true);
    for (int i = 0; i < 20; ++i) scene.Frame(0.02f);
    EXPECT_EQ(Vec3(edge.m_Position), rest);
    EXPECT_GT(edge.m_Color.r, before.r);
    EXPECT_LT(edge.m_Color.g, before.g);
}

TEST_F(GridForceTest, FingerPositionsAreConvertedIntoTheSlimesLocalSpace) {
    grid->transform().localPosition = {2, 1, 5};
    auto p = *grid->Point(4, 8);
    const Vec3 local = p.m_Position;
    grid->AddGridForce(local + Vec3{2, 1, 5}, local + Vec3{2, 1, 5}, -1.0f, 0.1f, paint, true);
    EXPECT_NEAR(p.m_Acceleration.z, 0.1f, 1e-6f) << "right under the finger: w = radius";
    EXPECT_NEAR(p.m_TargetColor.r, p.m_InitialColor.r + (1.0f - p.m_InitialColor.r) * 0.7f, 1e-6f);

    auto far = *grid->Point(0, 0);
    grid->AddGridColor(local + Vec3{2, 1, 5}, 0, 0.05f, paint);
    EXPECT_EQ(far.m_TargetColor.g, far.m_InitialColor.g);

    // A slime drawn twice as big: a world offset of 0.2 is 0.1 on the grid.
    grid->transform().localScale = {2, 2, 2};
    auto q = *grid->Point(6, 8);
    const Vec3 world = grid->transform().TransformPoint(q.m_Position);
    q.m_Acceleration = Vec3{};
    grid->AddGridForce(world + Vec3{0.2f, 0, 0}, world + Vec3{0.2f, 0, 0}, -1.0f, 0.05f, paint,
                       false);
    EXPECT_NEAR(q.m_Acceleration.z, 0.04f, 1e-5f) << "d^2 = 0.01 in local units";
}

TEST_F(GridForceTest, ColourBrushFadesWithTheTrueDistance) {
    struct Case {
        Vec3 point;
        float radius;
        float share;  // of the way to the paint colour; 0 = untouched
    };
    for (Case c : {Case{{0.1f, 0, 0}, 0.4f, 0.75f}, Case{{0, 0, -0.2f}, 0.4f, 0.5f},
                   Case{{0.4f, 0, 0}, 0.4f, 0.0f}, Case{{0.3f, 0.3f, 0}, 0.4f, 0.0f},
                   Case{{0, 0, 0}, 0.0f, 0.0f}}) {
        auto p = Probe(c.point);
        p.m_Acceleration = Vec3{};
        const float damping = p.m_Damping, last = p.m_LastForceTime;
        grid->AddGridColor({0, 0, 0}, 123.0f, c.radius, {1, 1, 1, 1});
        EXPECT_NEAR(p.m_TargetColor.r, 0.2f + 0.8f * c.share, 1e-6f)
            << c.point.x << "," << c.point.z;
        EXPECT_EQ(p.m_TargetColor.a, 0.7f);
        EXPECT_EQ(Vec3(p.m_Acceleration), Vec3{}) << "paint only";
        EXPECT_EQ(p.m_Damping, damping);
        EXPECT_EQ(p.m_LastForceTime, last);
    }
}

// A slime reset with alpha 0 keeps alpha 0 however it is painted.
TEST_F(GridForceTest, AlphaIsNeverPainted) {
    grid->Reset({1, 1, 1, 0});
    for (int i = 0; i < 30; ++i) {
        grid->AddGridForce({0, 0, 0}, {0.01f * float(i), 0, 0}, -1.0f, 0.5f, {0, 0, 1, 1}, true);
        grid->AddGridColor({0, 0, 0}, 0, 0.4f, {0, 1, 0, 1});
        scene.Frame(0.02f);
    }
    for (int x = 0; x < grid->PointsWidth(); ++x)
        for (int y = 0; y < grid->PointsHeight(); ++y) {
            auto p = grid->Point(x, y);
            ASSERT_EQ(p->m_TargetColor.a, 0.0f);
            ASSERT_EQ(p->m_Color.a, 0.0f);
        }
    EXPECT_NE(grid->Point(4, 8)->m_TargetColor.r, 1.0f) << "the colour itself was painted";
}

TEST_F(GridForceTest, AFingerHeldStillKeepsThePaintFiniteAndBounded) {
    grid->Reset({1, 1, 1, 1});
    // Under the finger the paint weight is 3.5: every frame overshoots further
    // the other way. Ten seconds of holding must not run off to infinity.
    for (int i = 0; i < 600; ++i) {
        grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, {0, 0, 1, 1}, true);
        scene.Frame(1.0f / 60);
    }
    for (int x = 0; x < grid->PointsWidth(); ++x)
        for (int y = 0; y < grid->PointsHeight(); ++y) {
            Color t = grid->Point(x, y)->m_TargetColor, c = grid->Point(x, y)->m_Color;
            for (float v : {t.r, t.g, t.b, c.r, c.g, c.b}) {
                ASSERT_TRUE(std::isfinite(v)) << x << "," << y;
                ASSERT_GE(v, -2.5f);
                ASSERT_LE(v, 3.5f);
            }
        }
}

// A finger held on point [4, 8] for 2 s, then released: the colour shown
// under it heads for the paint without turning back, is steady once there,
// and the disc it covered keeps the paint. Without springs the points stay
// where the finger reaches them; with springs the dent pulls the outer ring
// out of reach, so only the inner disc is judged there. The slime is white;
// the last cases start with it painted blue, its target still blue or already
// drifting back to white (where the colour first follows the target a little
// before the paint pulls both in).
TEST_F(GridForceTest, AFingerHeldStillPaintsItsDiscSteadily) {
    const Color white{1, 1, 1, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* name;
        bool springs;
        Color shown, target, paint;
        bool straight;  // heads for the paint from the first frame
        float judged;   // squared rest distance from the finger within which the end colour counts
        size_t count;   // points judged
    };
    for (Case c :
         {Case{"blue on white", false, white, white, blue, true, 0.495f, 115},
          Case{"blue on white, springs on", true, white, white, blue, true, 0.3f, 87},
          Case{"white over blue", false, blue, blue, white, true, 0.495f, 115},
          Case{"blue again, target gone white", false, blue, white, blue, false, 0.495f, 115}}) {
        SCOPED_TRACE(c.name);
        grid->Reset(white);
        grid->m_TouchGate = {c.springs, 0};
        const int h = grid->PointsHeight();
        std::vector<int> reach, judged;  // vertex numbers
        const Vec3 finger = grid->Point(4, 8)->m_Position;
        for (int x = 0; x < grid->PointsWidth(); ++x)
            for (int y = 0; y < h; ++y) {
                auto p = *grid->Point(x, y);
                p.m_Color = c.shown;
                p.m_TargetColor = c.target;
                const Vec3 at = p.m_Position;
                const float d2 =
                    (finger.x - at.x) * (finger.x - at.x) + (finger.y - at.y) * (finger.y - at.y);
                if (d2 < 0.5f) reach.push_back(x * h + y);
                if (d2 < c.judged) judged.push_back(x * h + y);
            }
        ASSERT_EQ(reach.size(), 119u);
        ASSERT_EQ(judged.size(), c.count);
        // How far the red on the screen is from the paint's.
        auto off = [&](int v) {
            return std::fabs(Clamp01(grid->Point(v / h, v % h)->m_Color.r) - c.paint.r);
        };
        std::vector<float> last;
        for (int v : reach) last.push_back(off(v));
        for (int frame = 0; frame < 120; ++frame) {
            grid->AddGridForce(finger, finger, -1.0f, 0.5f, c.paint, true);
            scene.Frame(1.0f / 60);
            for (size_t i = 0; i < reach.size(); ++i) {
                const float now = off(reach[i]);
                if (c.straight) {
                    ASSERT_LE(now, last[i] + 1e-6f) << "point " << reach[i] << ", frame " << frame
                                                    << ": the colour turned back";
                }
                if (frame >= 30) {
                    ASSERT_LT(std::fabs(last[i] - now), 0.02f)
                        << "point " << reach[i] << ", frame " << frame << ": not steady";
                }
                last[i] = now;
            }
        }
        grid->m_TouchGate = {false, c.springs ? 10.0f : 0.0f};
        for (int frame = 0; frame < 120; ++frame) scene.Frame(1.0f / 60);
        int unpainted = 0;
        for (int v : judged) {
            const Color end = grid->Point(v / h, v % h)->m_Color;
            EXPECT_NEAR(end.r, c.paint.r, 0.02f) << "point " << v;
            EXPECT_NEAR(end.g, c.paint.g, 0.02f) << "point " << v;
            EXPECT_EQ(end.b, 1.0f) << "point " << v;
            unpainted += std::fabs(end.r - c.paint.r) > 0.5f;
        }
        EXPECT_EQ(unpainted, 0) << "points left unpainted inside the disc";
    }
}

// A finger drawn across, slowly or in a flick, on this slime and on one with
// the game's spacing: the points it passed over show the paint colour (a
// colour past it shows as it), those far from its path keep theirs (the
// drag pulls the game's coarse sheet along by a cell or two).
TEST_F(GridForceTest, AMovingFingerPaintsItsTrail) {
    VectorGrid* game = MakeSlime([](VectorGrid& g) { g.m_GridScale = 0.5f; });
    struct Case {
        VectorGrid* slime;
        int frames;  // from [1, 1] to [7, 14]
        float far;   // rest distance from the path beyond which nothing is painted
    };
    for (Case c : {Case{grid, 300, 0.75f}, Case{grid, 60, 0.75f}, Case{grid, 20, 0.75f},
                   Case{game, 200, 1.5f}, Case{game, 60, 1.5f}}) {
        VectorGrid& g = *c.slime;
        SCOPED_TRACE("spacing " + std::to_string(g.m_GridScale) + ", " + std::to_string(c.frames) +
                     " frames");
        grid->Reset({1, 1, 1, 1});
        game->Reset({1, 1, 1, 1});
        g.m_TouchGate = {true, 0};
        const Vec3 from = g.RestPosition(1, 1), to = g.RestPosition(7, 14);
        const Color blue{0, 0, 1, 1};
        Vec3 previous = from;
        for (int frame = 0; frame < c.frames; ++frame) {
            const Vec3 finger = from + (to - from) * (float(frame) / float(c.frames - 1));
            g.AddGridForce(finger, previous, -1.0f, 0.5f, blue, true);
            previous = finger;
            scene.Frame(1.0f / 60);
        }
        g.m_TouchGate = {false, 10};
        for (int frame = 0; frame < 300; ++frame) scene.Frame(1.0f / 60);
        const Vec3 along = (to - from).Normalized();
        for (int x = 0; x < g.PointsWidth(); ++x)
            for (int y = 0; y < g.PointsHeight(); ++y) {
                // Distance from the finger's path at rest.
                const Vec3 rest = g.RestPosition(x, y);
                const float t =
                    std::clamp(Vec3::Dot(rest - from, along), 0.0f, (to - from).Magnitude());
                const float d = (rest - (from + along * t)).Magnitude();
                const Color shown = g.Point(x, y)->m_Color;
                if (d < 0.3f) {
                    EXPECT_LT(shown.r, 0.05f) << x << "," << y << " on the path";
                    EXPECT_LT(shown.g, 0.05f) << x << "," << y << " on the path";
                }
                if (d > c.far) {
                    EXPECT_EQ(shown.r, 1.0f) << x << "," << y << " out of reach";
                }
                EXPECT_EQ(shown.b, 1.0f);
            }
    }
}

// A push's time and the colour revert run on the slime's clock; the
// engine's, far past the delay, is never read. Without a clock, time stands at 0.
TEST_F(GridForceTest, PushTimeAndColourRevertRunOnTheSlimesClock) {
    float clock = 1.0f;
    grid->m_Surroundings.now = [&clock] { return clock; };
    grid->m_ColorRevertEnabled = true;  // after 10 s
    auto p = Probe({0, 0, 0});
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, true);
    EXPECT_EQ(p.m_LastForceTime, 1.0f);
    const Color painted = p.m_TargetColor;
    Time::Advance(100.0f);
    grid->UpdateGrid();
    EXPECT_EQ(Color(p.m_TargetColor), painted) << "9.5 s on the slime's clock";
    clock = 11.5f;
    grid->UpdateGrid();
    EXPECT_NE(Color(p.m_TargetColor), painted) << "10.5 s: it drifts back";

    grid->m_Surroundings.now = nullptr;
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, true);
    EXPECT_EQ(p.m_LastForceTime, 0.0f);
    const Color repainted = p.m_TargetColor;
    grid->UpdateGrid();
    EXPECT_EQ(Color(p.m_TargetColor), repainted);
}

TEST_F(GridForceTest, NothingHappensBeforeTheGridExists) {
    SceneObject* o = scene.CreateObject("VectorGrid");
    auto* unstarted = o->AddComponent<VectorGrid>();
    unstarted->AddGridForce({0, 0, 0}, {0, 0, 0}, -1.0f, 0.5f, paint, true);
    unstarted->AddGridColor({0, 0, 0}, 0, 0.4f, paint);
    unstarted->UpdateGrid();
    unstarted->UpdateMesh();
    EXPECT_FALSE(unstarted->HasPoints());
}

}  // namespace
