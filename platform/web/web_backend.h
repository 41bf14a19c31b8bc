// The browser backend: a WebGL2 context on the page's full-screen canvas,
// touch and mouse input, the wall clock. The page owns the loop: the web entry
// point calls AppRun::Frame from the browser's animation frame.
//
//   AppHooks hooks;
//   hooks.makeGraphics = [](bool) { return MakeWebBackend(); };
//   run.Start(opt, BuildGame, hooks);
//   emscripten_set_main_loop(Tick, 0, false);   // Tick calls run.Frame()
//
// The canvas (#canvas, sized by CSS to the viewport) gets a drawing buffer of
// its CSS size times devicePixelRatio, checked every frame, so rotation,
// resizing and zoom keep it sharp; Screen::Width/Height are that buffer's
// pixels. Touches become fingers 0, 1, 2 ... (the lowest free number, as
// long as the finger stays down); the mouse is finger 0 while a button is
// held. Positions are buffer pixels, origin bottom-left.
#pragma once

#include <memory>

#include "platform/app.h"

std::unique_ptr<Backend> MakeWebBackend();
