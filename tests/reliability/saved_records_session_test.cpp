// Saved records the game must not trust, played through the real binary:
// whatever physics a record holds, the slime it is put on stays a slime.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/json.h"
#include "session_fixture.h"

namespace {

// A saved list of one record (kind 1's look) with the given physics.
std::string ListWith(double rest, double damping, double delay = 10) {
    Json rec = {
        {"m_nTexture", 1},   {"m_fRestDistanceScalar", rest}, {"m_fVelocityDamping", damping},
        {"m_fDelay", delay}, {"m_strMaterial", "food"},       {"m_strColor", "#FFFFFF00"},
        {"m_nEffect", -1},   {"m_strSound", "slime"},         {"m_strThumb", "food1"}};
    return Json{{"m_slimeList", Json::array({rec})}}.dump();
}

class SavedRecordSession : public Session {
protected:
    void Save(const std::string& list) {
        std::ofstream(dir / "settings.json") << Json{{"slime_list", list}}.dump();
    }
};

// Rubbed and let go, a slime's points stay within a couple of units of the
// sheet; the dump says so honestly (a point that is not a number counts).
TEST_F(SavedRecordSession, ARecordsPhysicsNeverBreakTheSlime) {
    struct Case {
        const char* what;
        double rest, damping, delay;
    } cases[] = {
        {"the kind's own values", 0.95, 0.05, 10},
        {"damping of -3.4e38", 0.95, -3.4e38, 10},
        {"damping of 1e30 with a rest scale of -1", -1, 1e30, 10},
        {"damping of 2", 0.95, 2.0, 10},
        {"damping of 1.5", 0.95, 1.5, 10},
        {"damping of -1", 0.95, -1, 10},
        {"damping of 1 and no rest scale", 0, 1, 10},
        {"a delay of 1e30", 0.95, 0.05, 1e30},
    };
    const std::string play =
        "wait 1.2\ntap SlimeBtn\nwait 1\ntap Cell 1\nwait 0.8\n"
        "drag 300 700 800 1300 0.6\ndump @/held.json\n"
        "drag 800 1300 300 700 0.6\nwait 1\ndump @/after.json\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Save(ListWith(c.rest, c.damping, c.delay));
        ASSERT_EQ(Play(play), 0);
        for (const char* name : {"held", "after"}) {
            SCOPED_TRACE(name);
            const Json grid = Dump(name)["game"]["grid"];
            EXPECT_EQ(grid["nonFinite"], 0);
            const Json& depth = grid["maxDepth"];
            EXPECT_TRUE(depth.is_number() && depth.get<double>() < 3.0) << grid.dump();
            if (std::string(name) == "held") {
                EXPECT_TRUE(depth.is_number() && depth.get<double>() > 0.1)
                    << "the finger still dents the slime";
            }
        }
    }
}

// A balance or a level a file holds in a form the game never writes is read
// as the nearest sensible value, neither dropped nor the file moved aside.
TEST_F(SavedRecordSession, ABalanceOrLevelStoredOddlyReadsSensiblyAndStays) {
    struct Case {
        Json coin, level;
        const char* coinShown;
        int levelRead;
        const char* keptAside;  // "Level.bad", or nullptr
    } cases[] = {{9999999999, "abc", "2147483647", 1, "abc"},
                 {150.7, -5, "150", 1, "-5"},
                 {-1e30, "12", "0", 12, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coin.dump() + " " + c.level.dump());
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "settings.json") << Json{{"coin", c.coin}, {"Level", c.level}}.dump();
        ASSERT_EQ(Play("wait 1.8\ndump @/home.json\n"), 0);
        Json home = Dump("home");
        EXPECT_EQ(Label(home, "Home/CoinPill/CoinText"), c.coinShown);
        EXPECT_EQ(Label(home, "Home/LevelCard/LevelNo"), "Level " + std::to_string(c.levelRead));
        std::ifstream f(dir / "settings.json");
        Json stored = Json::parse(f, nullptr, false);
        EXPECT_EQ(stored["coin"], std::stoi(c.coinShown)) << "never dropped";
        EXPECT_EQ(stored["Level"], c.levelRead);
        if (c.keptAside) {
            EXPECT_EQ(stored["Level.bad"], c.keptAside);
        } else {
            EXPECT_FALSE(stored.contains("Level.bad"));
        }
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << e.path();
    }
}

}  // namespace
