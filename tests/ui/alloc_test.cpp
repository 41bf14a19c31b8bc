// Once a screen is built, its frames allocate nothing: the draw list keeps
// its capacity, labels keep their layout until their text changes.
#include <cstdlib>
#include <new>
#include <string>

#include "alloc_counter.h"
#include "ui_fixture.h"

namespace {

class UiAllocTest : public UiTest {};

TEST_F(UiAllocTest, SteadyFramesOfABusyScreenAllocateNothing) {
    SceneObject* screen = ui::MakePanel(canvas, "Simulator", ui::Stretch(), "Sprites/ui/panel");
    ui::MakeText(screen, "CoinText", ui::At({0.5f, 1}, {0, -80}, {500, 100}), "120", 64);
    ui::MakeButton(screen, "Back", ui::At({0, 1}, {40, -40}, {160, 120}), "Back", [] {});
    ui::MakeToggle(screen, "Mute", ui::At({1, 1}, {-40, -40}, {120, 120}), {}, {}, false, nullptr);
    SceneObject* bar =
        ui::MakeProgressBar(screen, "ColorProgress", ui::At({0.5f, 0.5f}, {0, 300}, {700, 60}));
    ui::Image* fill = bar->GetChild(0)->GetComponent<ui::Image>();
    ui::ScrollRect* list =
        ui::MakeScrollView(screen, "List", ui::At({0.5f, 0}, {0, 300}, {740, 264}));
    for (int i = 0; i < 8; ++i)
        ui::MakeButton(list->content->object(), "Cell", {{0, 1}, {0, 1}, {0, 1}, {}, {360, 264}},
                       "Slime " + std::to_string(i), [] {});
    ui::LayoutRow(list->content->object(), 370);

    // Warm up: the first frames lay labels out, rasterise glyphs and size the
    // buffers; the done mark is shown once, so every component has started.
    SceneObject* done = bar->GetChild(1);
    done->SetActive(true);
    for (int i = 0; i < 5; ++i) Frame();
    done->SetActive(false);
    Down({700, 400});
    for (int i = 0; i < 5; ++i) Move({700 - 30.0f * float(i), 400});
    Up({550, 400});
    Tap({100, 1800});
    for (int i = 0; i < 5; ++i) Frame();

    alloc_counter::Start();
    for (int i = 0; i < 60; ++i) {
        fill->SetFillAmount(float(i) / 60);
        Frame();
    }
    Down({700, 400});
    for (int i = 0; i < 10; ++i) Move({700 - 20.0f * float(i), 400});  // drags the list
    Up({520, 400});
    for (int i = 0; i < 30; ++i) Frame();  // it glides on
    EXPECT_EQ(alloc_counter::Stop(), 0);
    EXPECT_GT(UiDrawList::Current().vertices.size(), 100u) << "the screen did draw";
}

}  // namespace
