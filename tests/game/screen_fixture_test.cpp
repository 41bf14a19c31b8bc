// The screen tests' fixture: whatever one test leaves in the process, the
// next starts from a run's beginning.
#include "screen_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the fixture's own steps outside a test of its own.
class Probe : public screen_fixture::ScreenTest {
public:
    // testing::Test leaves TestBody pure virtual, so a Probe could not be declared as a local
    // without this empty one.
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
};

TEST(ScreenFixtureTest, WhatOneTestLeavesIsGoneWhenTheNextStarts) {
    // A copy, because the fixture replaces the global list; only its size is compared later.
    const SlimeInfoList before = Global::m_slimeData;
    // The fixture has to seed with 0 as well: its first draw after clean.Begin() is compared with
    // this one.
    Random::Seed(0);
    const int firstDraw = Random::Range(0, 1 << 30);
    const Calendar::Date today = Calendar::Today();

    // Declared outside the block so the DDOL made there is still alive at the checks. A null
    // DDOL::instance then comes from the fixture, not from the object's destruction.
    Scene scene;
    {
        Probe dirty;
        dirty.Begin();
        Time::Advance(5);
        Input::Queue(Input::EventKind::Down, 0, {10, 10});
        Input::BeginFrame();
        Screen::SetSize(300, 200);
        Random::Range(0, 10);
        Calendar::Pin(Calendar::Date{2031, 5, 6});
        System::SetReducedMotion(true);
        LogLine("probe", "left behind");
        Log::SetEcho(false);
        Prefs::SetInt("coin", 99);
        screen_fixture::UsePlainAssets();
        screen_fixture::RegisterDecorationQuad();
        // Proves the generator works while it is installed; otherwise the failed load expected
        // after the reset would show nothing.
        ASSERT_TRUE(Resources::LoadTexture("Sprites/anything"));
        ui::ScriptPlayer::AddDumpSection("probe", [](Json& j) { j["x"] = 1; });
        Global::m_slimeData.m_slimeList.resize(3);
        UIMain::EffectOn = true;
        UISimulator::index = 7;
        DDOL::instance = scene.CreateObject("DDOL")->AddComponent<DDOL>();
        Haptics::sink = [](int) {};
        Ads::StandIn().loadDelay = 9;
        Ads::StandIn().failingIds = {"x"};
        dirty.End();
    }
    // Checked between End() and Begin(), the one moment the restored list can be seen: the next
    // Begin() empties it again.
    EXPECT_EQ(Global::m_slimeData.m_slimeList.size(), before.m_slimeList.size())
        << "the saved list is put back";

    Probe clean;
    clean.Begin();
    EXPECT_EQ(Time::Now(), 0);
    EXPECT_FALSE(Input::PointerHeld());
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Height(), 1920);
    EXPECT_EQ(Random::Range(0, 1 << 30), firstDraw);
    EXPECT_EQ(Calendar::Today(), today) << "the machine's date again";
    EXPECT_FALSE(System::PrefersReducedMotion());
    EXPECT_TRUE(Log::Lines().empty());
    EXPECT_FALSE(Prefs::HasKey("coin"));
    EXPECT_FALSE(Resources::LoadTexture("Sprites/anything")) << "no generator, nothing cached";
    EXPECT_FALSE(Resources::LoadTemplate("Prefabs/Effect"));
    EXPECT_FALSE(ui::ScriptPlayer::Dump().contains("probe"));
    EXPECT_TRUE(Global::m_slimeData.m_slimeList.empty());
    EXPECT_FALSE(UIMain::EffectOn);
    EXPECT_EQ(UISimulator::index, 0);
    EXPECT_EQ(DDOL::instance, nullptr);
    EXPECT_EQ(Haptics::sink, &System::Vibrate);
    EXPECT_EQ(Ads::StandIn().loadDelay, 1.0f);
    EXPECT_TRUE(Ads::StandIn().failingIds.empty());
    clean.End();
}

}  // namespace
