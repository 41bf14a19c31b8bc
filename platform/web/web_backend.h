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
// held. Positions are buffer pixels, origin bottom-left. A frame that looks
// like the last one is neither drawn nor presented: the canvas keeps its
// picture and the browser has nothing to composite.
#pragma once

#include <functional>
#include <memory>

#include "platform/app.h"

struct WebBackendOptions {
    double maxPixelRatio = 3;  // drawing-buffer pixels per CSS pixel, at most
    int samples = -1;          // multisampling of the frame; -1 picks by pixel density
    // Called once, from inside the first touch or mouse press: what browsers
    // only allow after a gesture (the sound device) starts here.
    std::function<void()> firstTouch;
};

std::unique_ptr<Backend> MakeWebBackend(WebBackendOptions options = {});
