// VectorGridPoint and VectorGridSpring on their own.
#include <gtest/gtest.h>

#include <cmath>

#include "grid/vector_grid_point.h"
#include "grid_fixture.h"
#include "platform/time.h"

namespace {

constexpr Color kWhite{1, 1, 1, 1};

// Time is global to the process, so it is reset before each test. The delay test needs this
// because it expects Time::Now() to read exactly 15 after one advance of 15. GoogleTest builds a
// new fixture per test, so a gate opened in one test is closed again in the next.
class GridPointTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    TouchGate gate;  // closed until a test opens it
};

// The bits are compared because a difference of one unit in the last place would already move the
// threshold, and VelocityBelowTheMinimumStops relies on speeds that lie right at it.
TEST_F(GridPointTest, MinimumVelocityIsTheSquareOfOneThousandthInSinglePrecision) {
    EXPECT_EQ(Bits(VectorGridPoint::s_MinVelocity), 0x358637BEu);
}

// Golden values worked out by hand, rounding every step to single precision:
// magic 0x5F375A86 and exactly one Newton step.
TEST_F(GridPointTest, SqrtFastIsTheBitTrickWithOneNewtonStep) {
    struct Case {
        float z;
        uint32_t bits;
    };
    // The expected bits pin the approximation itself, so a more accurate square root would fail
    // here too. For 4 the result is about 1.9966, a ratio of 0.9983, which is just inside the
    // 0.002 tolerance below.
    for (Case c : {Case{4.0f, 0x3FFF911Fu}, Case{2.0f, 0x3FB4F957u}, Case{100.0f, 0x411FC06Au},
                   Case{0.01f, 0x3DCC7113u}}) {
        float r = VectorGridSpring::SqrtFast(c.z);
        EXPECT_EQ(Bits(r), c.bits) << "z = " << c.z;
        EXPECT_NEAR(r / std::sqrt(c.z), 1.0f, 0.002f) << "z = " << c.z;
    }
    // Zero must give zero and not NaN. Float equality treats -0 and +0 as equal, so the sign of
    // the result is left open.
    EXPECT_EQ(VectorGridSpring::SqrtFast(0.0f), 0.0f);
    EXPECT_EQ(VectorGridSpring::SqrtFast(-0.0f), 0.0f);
}

TEST_F(GridPointTest, InitSetsRestStateAndKeepsWhatItMustKeep) {
    VectorGridPoint p({1, 2, 3}, 2.0f, 0.9f, kWhite);
    VectorGridPoint other({0, 0, 0}, 1, 1, kWhite);
    // Right is slot 0 of m_GridSpring, the slot checked at the end. Init on a point that is
    // already wired up must leave its springs, its clamp and its last force time alone.
    p.ConnectTo(other, GridSpringType::Right, 0.3f, 0.1f, 1.0f);
    p.m_Clamped = true;
    p.m_LastForceTime = 4;
    p.m_Velocity = {1, 1, 1};
    p.m_Acceleration = {2, 2, 2};

    const Color red{1, 0, 0, 1};
    p.Init({5, 6, 7}, 4.0f, 0.5f, red);
    EXPECT_EQ(p.m_Position, (Vec3{5, 6, 7}));
    EXPECT_EQ(p.m_OriginalPosition, (Vec3{5, 6, 7}));
    EXPECT_EQ(p.m_Velocity, Vec3{});
    EXPECT_EQ(p.m_Acceleration, Vec3{});
    EXPECT_EQ(p.m_Color, red);
    EXPECT_EQ(p.m_InitialColor, red);
    EXPECT_EQ(p.m_TargetColor, red);
    // The inverse mass is stored, so mass 4 becomes 1/4.
    EXPECT_EQ(p.m_InverseMass, 0.25f);
    EXPECT_EQ(p.m_Damping, 0.5f);
    EXPECT_EQ(p.m_DefaultDamping, 0.5f);
    EXPECT_TRUE(p.m_Clamped);
    EXPECT_EQ(p.m_LastForceTime, 4.0f);
    EXPECT_TRUE(p.m_GridSpring[0].IsValid());
}

// Only a positive mass replaces the inverse mass. A new point therefore stays at 0, while the
// heavy one keeps 1/2 = 0.5 when Init is given -1.
TEST_F(GridPointTest, MassZeroOrNegativeKeepsTheInverseMass) {
    VectorGridPoint fresh({0, 0, 0}, 0.0f, 0.98f, kWhite);
    EXPECT_EQ(fresh.m_InverseMass, 0.0f);
    fresh.ApplyForce({1, 1, 1});
    EXPECT_EQ(fresh.m_Acceleration, Vec3{}) << "a point that never had mass is deaf to forces";

    VectorGridPoint heavy({0, 0, 0}, 2.0f, 0.98f, kWhite);
    heavy.Init({0, 0, 0}, -1.0f, 0.98f, kWhite);
    EXPECT_EQ(heavy.m_InverseMass, 0.5f);
}

// The last argument of ConnectTo is a fraction of the distance between the points at the time of
// the call, so 0.1 apart with 0.5 gives a rest length of 0.05.
TEST_F(GridPointTest, ConnectToPutsTheSpringInTheSlotOfItsTypeWithThisPointFirst) {
    VectorGridPoint a({0, 0, 0}, 1, 1, kWhite), b({0, 0.1f, 0}, 1, 1, kWhite);
    a.ConnectTo(b, GridSpringType::Up, 0.28f, 0.06f, 0.5f);
    const VectorGridSpring& s = a.m_GridSpring[size_t(GridSpringType::Up)];
    EXPECT_EQ(s.m_Point1, &a);
    EXPECT_EQ(s.m_Point2, &b);
    EXPECT_EQ(s.m_SpringType, GridSpringType::Up);
    EXPECT_EQ(s.m_Stiffness, 0.28f);
    EXPECT_EQ(s.m_Damping, 0.06f);
    EXPECT_FLOAT_EQ(s.m_RestDistance, 0.05f);
    EXPECT_FALSE(a.m_GridSpring[size_t(GridSpringType::Right)].IsValid());

    // An anchor spring connects a point to itself. The distance is zero, so the rest length is
    // zero whatever the fraction.
    a.ConnectTo(a, GridSpringType::OriginalPosition, 1, 1, 0.5f);
    EXPECT_EQ(a.m_GridSpring[size_t(GridSpringType::OriginalPosition)].m_RestDistance, 0.0f);

    a.m_GridSpring[size_t(GridSpringType::Up)].Reset();
    EXPECT_FALSE(a.m_GridSpring[size_t(GridSpringType::Up)].IsValid());
}

// The worked example: stiffness 0.28, rest 0.095, two resting points 0.1 apart.
TEST_F(GridPointTest, RightSpringExamplePullsBothEndsEquallyTogether) {
    gate.m_bDown = true;
    VectorGridPoint a({0, 0, 0}, 1, 0.98f, kWhite), b({0.1f, 0, 0}, 1, 0.98f, kWhite);
    a.ConnectTo(b, GridSpringType::Right, 0.28f, 0.06f, 0.95f);
    EXPECT_NEAR(a.m_GridSpring[0].m_RestDistance, 0.095f, 1e-7f);
    // The force is computed from this approximate length: (0.09983 - 0.095) * 0.28 is about
    // 0.00135. The true length 0.1 would give 0.0014, which is outside the tolerance used below.
    EXPECT_NEAR(VectorGridSpring::SqrtFast(0.1f * 0.1f), 0.09983f, 1e-5f);

    a.UpdateSprings(gate);
    EXPECT_NEAR(a.m_Acceleration.x, 0.00135f, 0.00001f) << "toward b";
    EXPECT_NEAR(b.m_Acceleration.x, -0.00135f, 0.00001f) << "toward a";
    EXPECT_EQ(a.m_Acceleration.x, -b.m_Acceleration.x);
    EXPECT_EQ(a.m_Acceleration.y, 0.0f);
    EXPECT_EQ(b.m_Acceleration.z, 0.0f);
}

// The same force reaches both ends, but b has mass 4 and so takes only a quarter of the
// acceleration of a, in the opposite direction.
TEST_F(GridPointTest, NeighbourSpringScalesEachEndByItsOwnInverseMass) {
    gate.m_bDown = true;
    VectorGridPoint a({0, 0, 0}, 1, 1, kWhite), b({0, 0.1f, 0}, 4, 1, kWhite);
    a.ConnectTo(b, GridSpringType::Up, 0.5f, 0, 0.5f);
    a.UpdateSprings(gate);
    EXPECT_GT(a.m_Acceleration.y, 0.0f);
    EXPECT_FLOAT_EQ(b.m_Acceleration.y, -a.m_Acceleration.y * 0.25f);
}

// Damping acts on the whole relative velocity, not its part along the spring.
TEST_F(GridPointTest, DampingUsesTheWholeRelativeVelocity) {
    gate.m_bDown = true;
    VectorGridPoint a({0, 0, 0}, 1, 1, kWhite), b({0.2f, 0, 0}, 1, 1, kWhite);
    // Zero stiffness leaves damping as the sole force. The rest length is 0.1 and the gap 0.2, so
    // the spring is stretched; otherwise it would exert nothing. Each end then gets 0.5 times the
    // relative velocity: 0.5 * 0.1 = 0.05 in y and 0.5 * 0.2 = 0.1 in z.
    a.ConnectTo(b, GridSpringType::Right, 0.0f, 0.5f, 0.5f);
    b.m_Velocity = {0, 0.1f, 0.2f};  // across the spring
    a.UpdateSprings(gate);
    EXPECT_FLOAT_EQ(b.m_Acceleration.y, -0.05f);
    EXPECT_FLOAT_EQ(b.m_Acceleration.z, -0.1f);
    EXPECT_FLOAT_EQ(a.m_Acceleration.y, 0.05f);
}

TEST_F(GridPointTest, AnchorSpringPullsOnlyItsPointBackToRest) {
    gate.m_bDown = true;
    VectorGridPoint p({0, 0, 0}, 1, 1, kWhite);
    p.ConnectTo(p, GridSpringType::OriginalPosition, 0.5f, 0.0f, 1.0f);
    // Moving m_Position leaves m_OriginalPosition at the origin, so the anchor is stretched by 0.4
    // and pulls with about 0.5 * 0.4 = 0.2. The bounds leave room for the error of SqrtFast.
    p.m_Position = {0, 0, 0.4f};
    p.UpdateSprings(gate);
    EXPECT_EQ(p.m_Acceleration.x, 0.0f);
    EXPECT_LT(p.m_Acceleration.z, -0.19f);
    EXPECT_GT(p.m_Acceleration.z, -0.21f);
}

// A spring at or below its rest length does nothing, damping included.
TEST_F(GridPointTest, SpringAtOrBelowRestLengthExertsNothing) {
    gate.m_bDown = true;
    struct Case {
        const char* name;
        float gap;  // current distance of the ends; rest is 0.1 * 1.0
    };
    // At a gap of 0.1 the approximate length is about 0.0998, slightly under the rest length of
    // 0.1, so this case also falls on the side that exerts nothing.
    for (Case c : {Case{"closer", 0.05f}, Case{"exactly at rest", 0.1f}}) {
        VectorGridPoint a({0, 0, 0}, 1, 1, kWhite), b({0.1f, 0, 0}, 1, 1, kWhite);
        a.ConnectTo(b, GridSpringType::Right, 0.28f, 0.5f, 1.0f);
        b.m_Position = {c.gap, 0, 0};
        // The sideways velocity would produce a damping force if the spring were active, so zero
        // acceleration shows that damping is skipped as well.
        b.m_Velocity = {0, 1, 0};
        a.UpdateSprings(gate);
        EXPECT_EQ(a.m_Acceleration, Vec3{}) << c.name;
        EXPECT_EQ(b.m_Acceleration, Vec3{}) << c.name;
    }
    VectorGridPoint p({0.3f, 0.2f, 0}, 1, 1, kWhite);
    p.ConnectTo(p, GridSpringType::OriginalPosition, 1, 1, 1);
    p.m_Velocity = {1, 0, 0};
    p.UpdateSprings(gate);
    EXPECT_EQ(p.m_Acceleration, Vec3{}) << "a point on its rest position";
}

// The gate: springs act while a finger is down or the release delay runs.
TEST_F(GridPointTest, SpringsActOnlyWhileTheTouchGateIsOpen) {
    struct Case {
        bool down;
        float upDelay;
        bool acts;
    };
    // The delay opens the gate only when it is above zero; zero and negative values count as run
    // out. A finger that is down opens it whatever the delay.
    for (Case c : {Case{false, 0.0f, false}, Case{false, -1.0f, false}, Case{false, 0.5f, true},
                   Case{true, 0.0f, true}, Case{true, -1.0f, true}}) {
        gate.m_bDown = c.down;
        gate.m_fUpDelay = c.upDelay;
        VectorGridPoint a({0, 0, 0}, 1, 0.5f, kWhite), b({0.1f, 0, 0}, 1, 0.5f, kWhite);
        // The rest length is 0.05 for a gap of 0.1, so the spring is stretched in each case and
        // the gate alone decides whether it acts.
        a.ConnectTo(b, GridSpringType::Right, 0.28f, 0.06f, 0.5f);
        a.m_Velocity = {0.01f, 0, 0};
        a.UpdateSprings(gate);
        EXPECT_EQ(a.m_Acceleration != Vec3{}, c.acts)
            << "down " << c.down << " delay " << c.upDelay;

        // Integration runs either way: the point moves by its velocity, which is then damped.
        a.m_Acceleration = {};
        a.UpdatePositionAndColor(false, 10, 0.1f, Time::Now());
        EXPECT_FLOAT_EQ(a.m_Position.x, 0.01f);
        EXPECT_FLOAT_EQ(a.m_Velocity.x, 0.005f);
    }
}

// The order is acceleration into velocity, velocity into position, then damping. In x: 0.1 + 0.1 =
// 0.2, the point moves by 0.2, and 0.2 * 0.25 leaves 0.05. Damping first would give a different
// position. No time step enters, so the amounts are per frame.
TEST_F(GridPointTest, IntegrationIsSemiImplicitEulerAndRestoresDamping) {
    VectorGridPoint p({0, 0, 0}, 1, 0.5f, kWhite);
    p.m_Velocity = {0.1f, 0, 0};
    p.m_Acceleration = {0.1f, 0.2f, 0};
    p.m_Damping = 0.25f;  // a push lowered it for this frame
    p.UpdatePositionAndColor(false, 10, 0.1f, Time::Now());
    EXPECT_FLOAT_EQ(p.m_Position.x, 0.2f) << "moves by the new velocity";
    EXPECT_FLOAT_EQ(p.m_Position.y, 0.2f);
    EXPECT_FLOAT_EQ(p.m_Velocity.x, 0.05f) << "then damped by this frame's factor";
    EXPECT_EQ(p.m_Acceleration, Vec3{});
    // A lowered damping lasts for one update, after which m_DefaultDamping is put back.
    EXPECT_EQ(p.m_Damping, 0.5f);
}

TEST_F(GridPointTest, VelocityBelowTheMinimumStops) {
    const float atMinimum = 0.001f;  // squared: exactly s_MinVelocity
    const float below = std::nextafter(atMinimum, 0.0f);
    ASSERT_LT(below * below, VectorGridPoint::s_MinVelocity);
    ASSERT_EQ(atMinimum * atMinimum, VectorGridPoint::s_MinVelocity);
    struct Case {
        float speed;
        float expected;
    };
    // The squared speed is compared strictly, and before damping. The middle case proves both:
    // exactly at the minimum it survives and is halved to 0.0005, whereas a check after damping
    // would have zeroed it.
    for (Case c : {Case{below, 0.0f}, Case{atMinimum, atMinimum * 0.5f}, Case{0.002f, 0.001f}}) {
        VectorGridPoint p({0, 0, 0}, 1, 0.5f, kWhite);
        p.m_Velocity = {c.speed, 0, 0};
        p.UpdatePositionAndColor(false, 10, 0.1f, Time::Now());
        EXPECT_EQ(p.m_Velocity.x, c.expected) << "speed " << c.speed;
        EXPECT_EQ(p.m_Position.x, c.speed) << "it still moved this frame";
    }
}

TEST_F(GridPointTest, ClampedPointNeverMovesButItsColourEases) {
    VectorGridPoint p({1, 1, 0}, 1, 0.5f, kWhite);
    p.m_Clamped = true;
    p.m_Velocity = {1, 0, 0};
    p.ApplyForce({1, 1, 1});
    p.m_TargetColor = {0, 0, 0, 1};
    p.UpdatePositionAndColor(false, 10, 0.1f, Time::Now());
    EXPECT_EQ(p.m_Position, (Vec3{1, 1, 0}));
    // The velocity is not even damped, so integration is skipped as a whole for a clamped point
    // while the colour step still runs: 1 toward 0 gives 0.9.
    EXPECT_EQ(p.m_Velocity, (Vec3{1, 0, 0}));
    EXPECT_FLOAT_EQ(p.m_Color.r, 0.9f);
    EXPECT_FLOAT_EQ(p.m_Color.a, 1.0f);
}

TEST_F(GridPointTest, ColourEasesTenPercentTowardTheTarget) {
    VectorGridPoint p({0, 0, 0}, 1, 1, {0, 0, 0, 0});
    p.m_TargetColor = {1, 0.5f, 0, 1};
    p.UpdatePositionAndColor(false, 10, 0.1f, Time::Now());
    EXPECT_FLOAT_EQ(p.m_Color.r, 0.1f);
    EXPECT_FLOAT_EQ(p.m_Color.g, 0.05f);
    EXPECT_FLOAT_EQ(p.m_Color.a, 0.1f);
}

// Delay 10 and a push at 5: the revert starts in the first frame after 15.
TEST_F(GridPointTest, ColourRevertStartsStrictlyAfterTheDelay) {
    const Color initial{1, 1, 1, 1}, painted{0, 0, 0, 1};
    VectorGridPoint p({0, 0, 0}, 1, 1, initial);
    p.m_TargetColor = painted;
    p.m_LastForceTime = 5.0f;
    Time::Advance(15.0f);
    ASSERT_EQ(Time::Now(), 15.0f);
    // The arguments are the revert switch, the delay, the revert speed and the current time. The
    // comparison is strict: 15 is not greater than 5 + 10.
    p.UpdatePositionAndColor(true, 10.0f, 0.25f, Time::Now());
    EXPECT_EQ(p.m_TargetColor, painted) << "at 15 exactly nothing reverts";

    Time::Advance(0.02f);
    p.UpdatePositionAndColor(true, 10.0f, 0.25f, Time::Now());
    // The revert moves the target colour, not the drawn one, by the given fraction toward the
    // initial colour: 0 + (1 - 0) * 0.25 = 0.25. The drawn colour then eases after the target.
    EXPECT_FLOAT_EQ(p.m_TargetColor.r, 0.25f);
    EXPECT_FLOAT_EQ(p.m_TargetColor.a, 1.0f);

    VectorGridPoint off({0, 0, 0}, 1, 1, initial);
    off.m_TargetColor = painted;
    off.UpdatePositionAndColor(false, 10.0f, 0.25f, Time::Now());
    EXPECT_EQ(off.m_TargetColor, painted) << "revert disabled";

    VectorGridPoint fast({0, 0, 0}, 1, 1, initial);
    fast.m_TargetColor = painted;
    // Unclamped, a speed of 3 would overshoot from 0 to 3. Limited to 1, it lands exactly on the
    // initial colour in one update.
    fast.UpdatePositionAndColor(true, 10.0f, 3.0f, Time::Now());
    EXPECT_EQ(fast.m_TargetColor, initial) << "the speed is clamped to 1";
}

}  // namespace
