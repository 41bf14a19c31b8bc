// A headless scene with one canvas whose units are screen pixels (a 1080 x
// 1920 screen, reference 1080 wide), and fingers driven through Input.
#pragma once

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui_draw.h"

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Input::Reset();
        Log::SetEcho(false);
        Screen::SetSize(1080, 1920);
        canvas = ui::MakeCanvas(scene, "Canvas", {1080, 1920});
    }
    void TearDown() override { Input::Reset(); }

    void Frame() {
        Input::BeginFrame();
        scene.Frame(1.0f / 60);
    }
    void Down(Vec2 p, int finger = 0) { Event(Input::EventKind::Down, p, finger); }
    void Move(Vec2 p, int finger = 0) { Event(Input::EventKind::Move, p, finger); }
    void Up(Vec2 p, int finger = 0) { Event(Input::EventKind::Up, p, finger); }
    void Tap(Vec2 p) {
        Down(p);
        Up(p);
    }
    void Event(Input::EventKind k, Vec2 p, int finger) {
        Input::Queue(k, finger, p);
        Frame();
    }
    // A button placed by its screen rectangle (pixels, origin bottom-left).
    ui::Button* ButtonAt(SceneObject* parent, const char* name, float x, float y, float w, float h,
                         int* clicks) {
        ui::Button* b = ui::MakeButton(parent, name, {{0, 0}, {0, 0}, {0, 0}, {x, y}, {w, h}}, "",
                                       [clicks] { ++*clicks; });
        return b;
    }

    Scene scene;
    SceneObject* canvas = nullptr;
};
