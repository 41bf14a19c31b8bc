// The desktop backend: an SDL2 window with a GL ES 3.0 context drawn by
// GlRenderer, SDL's touch and mouse events fed to Input (the mouse is a
// finger), the drawable size as the screen size.
//
// Offscreen (headless screenshots and tests) it picks SDL's offscreen video
// driver, which gives a real GL ES context without a display, at the size
// the options ask for.
#pragma once

#include <memory>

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
