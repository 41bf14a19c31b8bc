// The scene's update and start lists: what a frame walks is the shown
// components that update, in the same order and with the same starts as if
// every component were walked.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/time.h"

namespace {
std::vector<std::string> g_calls;

struct Ticker : Component {
    std::string tag;
    int order = 0;
    int starts = 0, updates = 0;
    std::function<void()> onUpdate;  // once, on the next update
    Ticker(std::string t, int o) : tag(std::move(t)), order(o) {}
    int StartOrder() const override { return order; }
    void OnStart() override {
        ++starts;
        g_calls.push_back(tag + ".start");
    }
    void OnUpdate() override {
        ++updates;
        g_calls.push_back(tag + ".update");
        if (auto f = std::move(onUpdate)) onUpdate = nullptr, f();
    }
};

struct Idle : Component {
    int starts = 0;
    void OnStart() override { ++starts; }
};

class SceneUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_calls.clear();
        Time::Reset();
    }
    void Frame() { scene.Frame(1.0f / 60); }
    Scene scene;
};

// Hidden components shown by an update: the one later in the order updates
// this frame, the one earlier waits for the next, and no update runs twice.
TEST_F(SceneUpdateTest, ComponentsShownDuringTheUpdatesJoinInOrder) {
    auto* a = scene.CreateObject("a")->AddComponent<Ticker>("a", 0);
    SceneObject* early = scene.CreateObject("early");
    SceneObject* late = scene.CreateObject("late");
    early->AddComponent<Ticker>("early", -10);
    late->AddComponent<Ticker>("late", 10);
    Frame();
    early->SetActive(false);
    late->SetActive(false);
    Frame();
    g_calls.clear();
    a->onUpdate = [&] {
        early->SetActive(true);
        late->SetActive(true);
    };
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.update", "late.update"}));
    g_calls.clear();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"early.update", "a.update", "late.update"}));
}

TEST_F(SceneUpdateTest, IdleAndHiddenComponentsLeaveTheUpdateList) {
    scene.CreateObject("ticker")->AddComponent<Ticker>("t", 0);
    std::vector<Idle*> idle;
    for (int i = 0; i < 500; ++i) idle.push_back(scene.CreateObject("idle")->AddComponent<Idle>());
    SceneObject* panel = scene.CreateObject("panel");
    std::vector<Ticker*> hidden;
    for (int i = 0; i < 300; ++i)
        hidden.push_back(scene.CreateObject("h", panel)->AddComponent<Ticker>("h", 0));
    panel->SetActive(false);
    Frame();
    Frame();
    EXPECT_EQ(scene.updateListSize(), 1) << "only the ticker has something to update";
    for (Idle* c : idle) EXPECT_EQ(c->starts, 1);
    for (Ticker* c : hidden) EXPECT_EQ(c->starts, 0) << "never shown, never started";

    for (int round = 0; round < 2; ++round) {
        panel->SetActive(true);
        Frame();
        EXPECT_EQ(scene.updateListSize(), 301);
        panel->SetActive(false);
        Frame();
        EXPECT_EQ(scene.updateListSize(), 1);
    }
    for (Ticker* c : hidden) {
        EXPECT_EQ(c->starts, 1);
        EXPECT_EQ(c->updates, 2) << "one update per frame shown";
    }
    // Removed while listed: gone from the list, and a component reusing the
    // slot is updated once a frame, not through the old entry too.
    panel->SetActive(true);
    scene.Remove(panel);
    scene.EndFrame();
    auto* fresh = scene.CreateObject("fresh")->AddComponent<Ticker>("f", 0);
    Frame();
    Frame();
    EXPECT_EQ(fresh->updates, 2);
    EXPECT_EQ(scene.updateListSize(), 2);
}

// A start waits for the first frame the component is shown, however often it
// was hidden and shown before, and comes before its first update.
TEST_F(SceneUpdateTest, AComponentHiddenBeforeItsFirstFrameStartsWhenShown) {
    SceneObject* o = scene.CreateObject("o");
    auto* t = o->AddComponent<Ticker>("t", 0);
    o->SetActive(false);
    Frame();
    o->SetActive(true);
    o->SetActive(false);
    Frame();
    t->SetEnabled(false);
    o->SetActive(true);
    Frame();
    EXPECT_EQ(t->starts, 0);
    EXPECT_TRUE(g_calls.empty());
    t->SetEnabled(true);
    Frame();
    Frame();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"t.start", "t.update", "t.update"}));
}

}  // namespace
