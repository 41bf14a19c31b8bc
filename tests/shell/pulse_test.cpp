// The buttons' breathing, as the player's motion setting asks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/rect.h"
#include "shell/ui_splash.h"

namespace {

struct Breath {
    float depth = 0;   // largest share the scale leaves 1 by
    float period = 0;  // seconds between upward crossings of 1
};

Breath Watch(bool reduced) {
    System::SetReducedMotion(reduced);
    Time::Reset();
    Scene scene;
    SceneObject* o = scene.CreateObject("Button");
    o->AddComponent<Pulse>();
    Breath b;
    float prev = 1, firstUp = -1, lastUp = -1;
    int ups = 0;
    for (int f = 1; f <= 600; ++f) {
        scene.Frame(1.0f / 60);
        const float s = o->transform().localScale.x;
        b.depth = std::max(b.depth, std::fabs(s - 1));
        if (prev < 1 && s >= 1) {
            lastUp = float(f) / 60;
            if (firstUp < 0)
                firstUp = lastUp;
            else
                ++ups;
        }
        prev = s;
    }
    b.period = ups > 0 ? (lastUp - firstUp) / float(ups) : 0;
    System::SetReducedMotion(false);
    return b;
}

TEST(PulseTest, ReducedMotionBreathesShallowerAndSlower) {
    const Breath normal = Watch(false), calm = Watch(true);
    Pulse p;
    EXPECT_NEAR(normal.depth, p.amount, 0.002f);
    EXPECT_NEAR(normal.period, p.period, 0.05f);
    EXPECT_LE(calm.depth, normal.depth / 2);
    EXPECT_GT(calm.depth, 0) << "still alive, only calmer";
    EXPECT_GE(calm.period, normal.period * 1.4f);
    // The reveal keeps its timing but starts nearly whole.
    System::SetReducedMotion(true);
    EXPECT_GE(RevealStartScale(), 0.85f);
    System::SetReducedMotion(false);
    EXPECT_LE(RevealStartScale(), 0.3f);
}

// On a button, the outline moves in whole screen pixels: the frames between
// steps are alike (and not drawn), and the breath is as deep as before.
TEST(PulseTest, AButtonBreathesInWholePixels) {
    Time::Reset();
    Screen::SetSize(1080, 1920);
    Scene scene;
    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas", {1080, 1920});
    SceneObject* button = ui::MakeNode(canvas, "Level", ui::At({0.5f, 0.5f}, {}, {300, 120}));
    button->AddComponent<Pulse>();
    const float half = 150;  // pixels from the middle to the side, at scale 1
    std::set<float> scales;
    float deepest = 0;
    int changes = 0, offPixel = 0;
    float prev = 1;
    for (int f = 1; f <= 600; ++f) {
        scene.Frame(1.0f / 60);
        const float s = button->transform().localScale.x;
        const float edge = (s - 1) * half;
        offPixel += std::fabs(edge - std::round(edge)) > 1e-3f;
        deepest = std::max(deepest, std::fabs(s - 1));
        scales.insert(s);
        changes += s != prev;
        prev = s;
    }
    EXPECT_EQ(offPixel, 0) << "frames whose outline sits between pixels";
    Pulse p;
    EXPECT_NEAR(deepest, p.amount, 1 / half);
    // 0.035 of 150 pixels is 5 pixels each way: 11 sizes, about 20 steps a
    // breath, 7 breaths in 10 s; far from a change every frame.
    EXPECT_LE(scales.size(), 11u);
    EXPECT_LT(changes, 200);
    EXPECT_GT(changes, 100) << "it still breathes";
}

}  // namespace
