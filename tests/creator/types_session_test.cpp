// The three slime types feel different: one scripted poke, then the dent
// watched as it springs back (or stays). Choosing a type takes effect at once,
// in the creator and for a saved slime.
#include <cmath>
#include <cstdio>

#include "session_fixture.h"

namespace {

constexpr const char* kToCreator =
    "wait 1.5\ntap SlimeBtn\nwait 1\ntap Cell 2\nwait 0.8\ntap MenuBtn\nwait 0.8\n"
    "tap CreatorBtn\nwait 1\n";

class TypesSession : public Session {};

struct Poke {
    float scale = 0;  // the springs' rest-distance scale in effect
    float depth = 0;  // the dent as the finger lifts
    float kept = 0;   // of it, what is left 0.7 s later
};

TEST_F(TypesSession, EachTypeDentsAndSpringsBackItsOwnWay) {
    Poke pokes[3];
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE(type);
        fs::remove(dir / "settings.json");  // each a first start: no rating asked for
        ASSERT_EQ(Play(std::string(kToCreator) + "tap MatBtn " + std::to_string(type + 1) +
                       "\nwait 1\ndrag 540 960 548 968 0.15\ndump @/lift.json\nwait 0.7\n"
                       "dump @/later.json\n"),
                  0)
            << Log();
        const Json lift = Dump("lift")["game"]["grid"], later = Dump("later")["game"]["grid"];
        pokes[type] = {lift["restDistanceScale"].get<float>(), lift["maxDepth"].get<float>(),
                       later["maxDepth"].get<float>() / lift["maxDepth"].get<float>()};
        std::printf("type %d: scale %.2f, dent %.3f, %.0f %% of it left after 0.7 s\n", type,
                    pokes[type].scale, pokes[type].depth, 100 * pokes[type].kept);
    }
    EXPECT_FLOAT_EQ(pokes[0].scale, 0.95f);
    EXPECT_FLOAT_EQ(pokes[1].scale, 0.95f);
    EXPECT_FLOAT_EQ(pokes[2].scale, 0.55f) << "putty's tight springs are in effect at once";
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            EXPECT_GT(std::fabs(pokes[a].depth - pokes[b].depth), 0.04f * pokes[a].depth)
                << "types " << a << " and " << b << " dent alike";
            EXPECT_GT(std::fabs(pokes[a].kept - pokes[b].kept), 0.1f)
                << "types " << a << " and " << b << " spring back alike";
        }
    EXPECT_LT(pokes[0].kept, pokes[1].kept) << "jelly springs back first";
    EXPECT_GT(pokes[2].kept, 0.9f) << "putty keeps its dent";
}

TEST_F(TypesSession, ASavedSlimeFeelsAsItsTypeAtOnce) {
    Json putty = {{"m_nTexture", 5}, {"m_fRestDistanceScalar", 0.55}, {"m_fVelocityDamping", 0.1},
                  {"m_fDelay", 0},   {"m_strMaterial", "food"},       {"m_strColor", "#FFFFFF00"},
                  {"m_nEffect", -1}, {"m_strSound", "slime"},         {"m_strThumb", "food5"}};
    Json list = {{"m_slimeList", Json::array({putty})}};
    std::ofstream(dir / "settings.json") << Json{{"slime_list", list.dump()}}.dump();
    ASSERT_EQ(Play("wait 1.2\ntap SlimeBtn\nwait 1\ntap Cell 1\nwait 0.5\ndump @/play.json\n"), 0)
        << Log();
    EXPECT_FLOAT_EQ(Dump("play")["game"]["grid"]["restDistanceScale"].get<float>(), 0.55f);
}

}  // namespace
