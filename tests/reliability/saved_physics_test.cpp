// A saved record's physics on their way into the slime: the sanitiser's
// ranges, that every value in them keeps the slime on its sheet, and the
// slime's own guard against a point that is no longer a number.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../grid/grid_fixture.h"
#include "data/global.h"
#include "platform/log.h"

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::nanf("");
constexpr float kGameSpacing = 0.5f;  // CameraRig::kGridScale: the game's points are this far apart

SlimeInfo Record(int texture, float rest, float damping, float delay) {
    SlimeInfo r;
    r.m_nTexture = texture;
    r.m_fRestDistanceScalar = rest;
    r.m_fVelocityDamping = damping;
    r.m_fDelay = delay;
    return r;
}

TEST(SavedPhysics, ARecordsFeelIsKeptInRangeAndANonNumberTakesItsKindsDefault) {
    struct Case {
        const char* what;
        SlimeInfo rec;
        float rest, damping, delay;
        bool adjusted;
    } cases[] = {
        {"first-run kind 1", Record(1, 0.95f, 0.05f, 10), 0.95f, 0.05f, 10, false},
        {"first-run kind 2", Record(5, 0.55f, 0.1f, 0), 0.55f, 0.1f, 0, false},
        {"the range's ends", Record(1, 0.25f, 1, 60), 0.25f, 1, 60, false},
        {"the other ends", Record(1, 2, 0, 0), 2, 0, 0, false},
        {"damping above 1", Record(1, 0.95f, 2, 10), 0.95f, 1, 10, true},
        {"damping below 0", Record(1, 0.95f, -3.4e38f, 10), 0.95f, 0, 10, true},
        {"a huge damping, a negative rest", Record(1, -1, 1e30f, 10), 0.25f, 1, 10, true},
        {"a rest scale of 0.1", Record(1, 0.1f, 0, 10), 0.25f, 0, 10, true},
        {"a rest scale past 2", Record(1, 1e30f, 0.05f, 10), 2, 0.05f, 10, true},
        {"a delay past a minute", Record(1, 0.95f, 0.05f, 1e30f), 0.95f, 0.05f, 60, true},
        {"a negative delay", Record(1, 0.95f, 0.05f, -5), 0.95f, 0.05f, 0, true},
        {"not numbers, kind 0", Record(4, kNaN, kInf, -kInf), 0.95f, 0.8f, 10, true},
        {"not numbers, kind 2", Record(22, kNaN, kNaN, kNaN), 0.55f, 0.1f, 0, true},
        {"not numbers, unknown texture", Record(99, kNaN, kNaN, kNaN), 0.95f, 0.05f, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SlimeFeel f = Catalogue::FeelOf(c.rec);
        EXPECT_EQ(f.restDistanceScalar, c.rest);
        EXPECT_EQ(f.velocityDamping, c.damping);
        EXPECT_EQ(f.delay, c.delay);
        EXPECT_EQ(f.adjusted.empty(), !c.adjusted) << f.adjusted;
    }
    EXPECT_EQ(Catalogue::FeelOf(Record(1, 0.95f, 2, 10)).adjusted,
              "m_fVelocityDamping 2 lies outside 0..1, took 1");
    EXPECT_EQ(Catalogue::FeelOf(Record(22, 0.55f, kNaN, 0)).adjusted,
              "m_fVelocityDamping nan is not a number; the kind's default is, took 0.1");
}

class SlimeOnItsSheet : public GridTest {
protected:
    // A finger rubbing to and fro across the middle for `frames`, as the
    // controller pushes; then let go with the springs still on.
    float Rub(VectorGrid* grid, int frames, int after) {
        float deepest = 0;
        Vec3 previous{-1.5f, -2, 0};
        for (int f = 0; f < frames + after; ++f) {
            const bool down = f < frames;
            grid->m_TouchGate = {down, down ? 0.0f : 10.0f};
            if (down) {
                const float t = float(f % 60) / 60.0f;
                Vec3 at{-1.5f + 3 * t, -2 + 4 * t, 0};
                grid->AddGridForce(at, previous, -1.0f, 0.5f, {1, 1, 1, 1}, true);
                previous = at;
            }
            scene.Frame(1.0f / 60);
            for (const Vec3& v : grid->Vertices()) {
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return kInf;
                deepest = std::max(deepest, std::fabs(v.z));
            }
        }
        return deepest;
    }
};

// The ranges are where the slime stays stable: their corners and the kinds'
// own values, springs built with the rest scale, rubbed for two seconds and
// left for ten.
TEST_F(SlimeOnItsSheet, EveryFeelInTheRangesKeepsTheSlimeWithinAFewUnitsOfTheSheet) {
    const float rests[] = {Catalogue::kMinRestScale, 0.55f, 0.95f, Catalogue::kMaxRestScale};
    const float dampings[] = {Catalogue::kMinVelocityDamping, 0.05f, 0.1f, 0.8f,
                              Catalogue::kMaxVelocityDamping};
    for (float rest : rests)
        for (float damping : dampings) {
            SCOPED_TRACE(testing::Message() << "rest " << rest << ", damping " << damping);
            VectorGrid* grid = MakeSlime([&](VectorGrid& g) {
                g.m_GridScale = kGameSpacing;
                g.m_RestDistanceScalar = rest;
                g.m_VelocityDamping = damping;
            });
            EXPECT_LT(Rub(grid, 120, 600), 3.0f);
            scene.Remove(grid->object());
            scene.Frame(1.0f / 60);
        }
}

// Whatever drives the slime off its numbers, the slime does not keep a point
// that is not a number: it puts the point back at rest and says so once.
TEST_F(SlimeOnItsSheet, APointThatIsNoLongerANumberGoesBackToRestAndIsLoggedOnce) {
    Log::SetEcho(false);
    struct Case {
        const char* what;
        void (*spoil)(VectorGrid::PointRef& p);
    } cases[] = {
        {"position NaN", [](VectorGrid::PointRef& p) { p.m_Position.z = std::nanf(""); }},
        {"position infinite", [](VectorGrid::PointRef& p) { p.m_Position.x = -kInf; }},
        {"velocity NaN", [](VectorGrid::PointRef& p) { p.m_Velocity.y = std::nanf(""); }},
        {"acceleration infinite", [](VectorGrid::PointRef& p) { p.m_Acceleration.z = kInf; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Log::Clear();
        VectorGrid* grid = MakeSlime();
        grid->m_TouchGate = {true, 0};
        for (int round = 0; round < 2; ++round) {
            auto p = *grid->Point(4, 8);
            c.spoil(p);
            scene.Frame(1.0f / 60);
            EXPECT_EQ(Vec3(p.m_Position), grid->RestPosition(4, 8));
            EXPECT_EQ(Vec3(p.m_Velocity), Vec3{});
            for (const Vec3& v : grid->Vertices())
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
            for (int f = 0; f < 30; ++f) scene.Frame(1.0f / 60);
            for (const Vec3& v : grid->Vertices())
                ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z))
                    << "nothing spread to the neighbours";
        }
        // The springs may have carried it to a neighbour in the same frame:
        // whichever comes first is named.
        int lines = 0;
        for (const std::string& l : Log::Lines())
            lines += l.rfind("grid: point [", 0) == 0 &&
                     l.find(
                         "] of \"VectorGrid\" was no longer a finite number; put it back at "
                         "rest (later ones are not logged)") != std::string::npos;
        EXPECT_EQ(lines, 1);
        scene.Remove(grid->object());
        scene.Frame(1.0f / 60);
    }
    Log::SetEcho(true);
}

// Straight into the slime, past the sanitiser: a damping of 1e30 still gives
// no point that is not a number.
TEST_F(SlimeOnItsSheet, AnUncheckedDampingStillLeavesNoPointThatIsNotANumber) {
    Log::SetEcho(false);
    for (float damping : {1e30f, -3.4e38f, 2.0f}) {
        SCOPED_TRACE(damping);
        VectorGrid* grid = MakeSlime([&](VectorGrid& g) {
            g.m_GridScale = kGameSpacing;
            g.m_VelocityDamping = damping;
        });
        EXPECT_NE(Rub(grid, 60, 120), kInf);
        scene.Remove(grid->object());
        scene.Frame(1.0f / 60);
    }
    Log::SetEcho(true);
}

}  // namespace
