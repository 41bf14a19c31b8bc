// The browser backend: a WebGL2 context on the page's full-screen canvas,
// touch and mouse input, the wall clock. The page owns the loop: the web entry
// point calls AppRun::Frame from the browser's animation frame.
//
//   AppHooks hooks;
//   hooks.makeGraphics = [](bool) { return MakeWebBackend(); };
//   run.Start(opt, BuildGame, hooks);
//   requestAnimationFrame → Tick → run.Frame()   (app/web_main.cpp)
//
// The canvas (#canvas, sized by CSS to the viewport) gets a drawing buffer of
// its CSS size times devicePixelRatio, checked every frame, so rotation,
// resizing and zoom keep it sharp; Screen::Width/Height are that buffer's
// pixels. Touches become fingers 0, 1, 2 ... (the lowest free number, as
// long as the finger stays down); the mouse is finger 0 while a button is
// held. Positions are buffer pixels, origin bottom-left. A frame that looks
// like the last one is neither drawn nor presented: the canvas keeps its
// picture and the browser has nothing to composite. The canvas is made with
// preserveDrawingBuffer, so a frame in which only part of the UI changed
// copies only that part to it (platform/gfx/gl_renderer.h).
//
// Open makes the context; it may be called before AppRun::Start (the web
// entry point opens the backend in a task of its own), and Start's call then
// finds it open.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/app.h"

struct WebBackendOptions {
    double maxPixelRatio = 3;  // drawing-buffer pixels per CSS pixel, at most
    int samples = -1;          // multisampling of the frame; -1 picks by pixel density
    // Called once, from inside the first touch or mouse press: what browsers
    // only allow after a gesture (the sound device) starts here.
    std::function<void()> firstTouch;
    // The mesh programs (material shader names) the first frame draws with,
    // compiled with the context; the others at the first touch (or when
    // first drawn with). Empty: all at once.
    std::vector<std::string> firstPrograms;
    // Makes a picture the game named but did not make yet (a texture with a
    // size and no pixels, see gl_renderer.h) when a frame is about to show it.
    std::function<void(Texture&)> fillTexture;
};

std::unique_ptr<Backend> MakeWebBackend(WebBackendOptions options = {});

// Hands a picture to the GPU now, ahead of the frame that shows it (the open
// backend's renderer; nothing without one).
void WebPrepareTexture(const TexturePtr& texture);
// Draws with the first frame's programs out of sight, so the GPU prepares
// for them (GlRenderer::WarmUp), before the first frame. False while their
// link is not done yet: ask again later.
bool WebWarmUp();
// The next `frames` frames step the scene but draw nothing (nor show
// anything): steps before the first frame, so it shows the screen settled.
void WebStepUndrawn(int frames);
