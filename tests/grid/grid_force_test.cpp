// The finger's push and paint: AddGridForce and AddGridColor.
#include <gtest/gtest.h>

#include <cmath>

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
