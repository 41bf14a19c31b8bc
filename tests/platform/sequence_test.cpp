/*
 * Checks coroutine sequences that belong to scene objects: when each kind of wait resumes, and
 * what stops a sequence for good. A sequence writes the time into a log at every step, so the
 * length of the log tells how far it got. The tests advance the scene by hand, and use Step and
 * EndFrame apart where the end of a frame matters.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/scene.h"
#include "platform/time.h"

namespace {
// The last entry is negated to mark it as the end-of-frame step.
Sequence Steps(std::vector<float>* log, float wait) {
    log->push_back(Time::Now());
    co_await WaitSeconds{wait};
    log->push_back(Time::Now());
    co_await WaitFrame{};
    log->push_back(Time::Now());
    co_await WaitEndOfFrame{};
    log->push_back(-Time::Now());
}

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override { Time::Reset(); }
    Scene scene;
};

TEST_F(SequenceTest, WaitsEngineTimeFramesAndEndOfFrame) {
    SceneObject* o = scene.CreateObject("o");
    std::vector<float> log;
    o->StartSequence(Steps(&log, 0.5f));
    ASSERT_EQ(log.size(), 1u) << "the first step runs at once";
    int frames = 0;
    while (log.size() < 2) {
        scene.Frame(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 5) << "resumes on the first frame at or after 0.5 s";
    scene.Step(0.1f);
    EXPECT_EQ(log.size(), 3u);
    EXPECT_EQ(log.size(), 3u);
    scene.EndFrame();
    ASSERT_EQ(log.size(), 4u);
    // Opposite signs with equal size mean that both steps saw the same clock time.
    EXPECT_FLOAT_EQ(log[3], -log[2]) << "end of the same frame";
    EXPECT_EQ(scene.sequenceCount(), 0);
}

TEST_F(SequenceTest, HidingOrRemovingTheOwnerStopsItsSequences) {
    SceneObject* panel = scene.CreateObject("panel");
    SceneObject* other = scene.CreateObject("other");
    std::vector<float> a, b;
    panel->StartSequence(Steps(&a, 0.2f));
    other->StartSequence(Steps(&b, 0.2f));
    panel->SetActive(false);
    for (int i = 0; i < 30; ++i) scene.Frame(0.05f);
    // Only the step run at the start was logged; hiding came before the 0.2 s wait was over.
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 4u);
    panel->SetActive(true);
    for (int i = 0; i < 30; ++i) scene.Frame(0.05f);
    EXPECT_EQ(a.size(), 1u) << "showing again does not revive a stopped sequence";

    std::vector<float> c;
    // Ten seconds cannot pass in the single frame below, so only the removal can end it.
    other->StartSequence(Steps(&c, 10));
    scene.Remove(other);
    scene.Frame(0.05f);
    EXPECT_EQ(scene.sequenceCount(), 0);
}

Sequence HideSelf(SceneObject* o, int* after) {
    co_await WaitFrame{};
    o->SetActive(false);  // stops this very sequence, safely
    co_await WaitFrame{};
    ++*after;
}

TEST_F(SequenceTest, ASequenceMayHideItsOwnOwner) {
    SceneObject* o = scene.CreateObject("o");
    int after = 0;
    o->StartSequence(HideSelf(o, &after));
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(scene.sequenceCount(), 0);
}

TEST_F(SequenceTest, HiddenObjectsStartNoSequence) {
    SceneObject* o = scene.CreateObject("o");
    o->SetActive(false);
    std::vector<float> log;
    o->StartSequence(Steps(&log, 0.1f));
    // A first step would have logged at once, so an empty log means the body never ran.
    EXPECT_TRUE(log.empty());
}
}  // namespace
