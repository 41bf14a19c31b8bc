// The desktop backend: an SDL2 window with a GL ES 3.0 context drawn by
// GlRenderer, SDL's touch and mouse events fed to Input (the mouse is a
// finger), the drawable size as the screen size.
//
// The window can take any size and shape; the game keeps its portrait
// layout in it. Its picture is a portrait rectangle between 9:20 and 9:16
// (the shapes of phones), as large as fits, centred on black bars, and is
// drawn at no less than 1080 x 1920 (or the rectangle's own pixels when they
// are more), then scaled to the window: screenshots and captures read that
// picture, whatever the window's size. F11 toggles full screen; Escape
// leaves it, or else quits. The window's size (unless --screen gave one)
// and whether it was full screen are kept in the settings as "windowWidth",
// "windowHeight" (points) and "windowFullScreen" (0 or 1) for the next start.
//
// Offscreen (headless screenshots and tests) it picks SDL's offscreen video
// driver, which gives a real GL ES context without a display, and the
// picture is exactly the size the options ask for.
#pragma once

#include <memory>
#include <string>

#include "platform/app.h"

class GlRenderer;

class SdlGlBackend : public Backend {
public:
    explicit SdlGlBackend(bool offscreen);
    ~SdlGlBackend() override;
    bool Open(const AppOptions& opt, std::string& error) override;
    bool Pump() override;
    bool Draw(Scene& scene) override;
    bool Capture(Image& out) override;
    void Present() override;
    double WallSeconds() override;

    GlRenderer& renderer();
    int drawableWidth() const;
    int drawableHeight() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

std::unique_ptr<Backend> MakeSdlGlBackend(bool offscreen);

// Why no window can open here ("no display: ..."), or empty: a display
// named by DISPLAY or WAYLAND_DISPLAY answers, or SDL_VIDEODRIVER picks a
// driver.
std::string MissingDisplay();

// The picture's rectangle in a drawable of w x h pixels, and the picture's
// own size (see above).
struct WindowLayout {
    int x = 0, y = 0, w = 0, h = 0;  // pixels, origin bottom-left
    int pictureW = 0, pictureH = 0;
};
WindowLayout LayOutWindow(int drawableW, int drawableH);
