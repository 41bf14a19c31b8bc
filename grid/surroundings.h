// What the slime reads of the world around it: the engine clock, the
// screen's size and random numbers. Whoever builds the slime wires them once,
// before its first frame; the game hands in the engine's own clock, screen
// and generator (app/game_scene.cpp), a test may hand in its own:
//
//   float clock = 0;
//   grid->m_Surroundings.now = [&clock] { return clock; };
//   grid->m_Surroundings.screenWidth = [] { return 720; };
//
// They are providers the slime asks whenever it needs a value, not values a
// controller sets each frame: the slime builds its grid from the screen's
// proportions in its start, before any controller has run, and it steps
// before the controller within a frame, so a value set by the controller
// would reach its step a frame late. The touch gate can afford that lag; the
// clock of a push and of the colour revert cannot without changing the game.
//
// Any of them left empty (a bare slime in a test) falls back on a still
// world: a 1080 x 1920 screen, a clock standing at 0 (pushed paint never
// drifts back), and the slime's own generator, seeded the same in every run.
#pragma once

#include <functional>

struct GridSurroundings {
    std::function<float()> now;        // engine seconds, the same all frame
    std::function<int()> screenWidth;  // pixels
    std::function<int()> screenHeight;
    // Uniform in [lo, hi); an answer outside it counts as lo.
    std::function<int(int lo, int hi)> range;

    static constexpr int kStillWidth = 1080, kStillHeight = 1920;
};
