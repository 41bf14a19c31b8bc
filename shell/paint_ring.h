// The ring on the slime where rubbing counts: while the screen on show has
// its colour or decoration step open and shown, a soft lilac ring in a white
// glow lies on the controller's paint circle, on a canvas of its own drawn
// before the main one, so the screens' controls and popups cover it. It
// fades in as the step opens, brightens while a move counts, breathes
// gently (not with reduced motion), fades with its screen and fades out
// once the step completes or is no longer shown.
//
//   BuildPaintRing(scene, main);   // once, with the scene's canvases
#pragma once

#include "platform/scene.h"
#include "platform/ui/graphic.h"

class PaintingScreen;
class UIMain;

class PaintRing : public Component {
public:
    Ref<UIMain> main;
    Ref<ui::Image> ring;  // Sprites/ui/paint_ring, its line at kLineRadius of its half size

    static constexpr float kLineRadius = 104.0f / 128;
    static constexpr float kFadeSeconds = 0.3f;  // in or out
    static constexpr float kIdleAlpha = 0.7f;    // while no move counts

    // How much of the ring shows (0..1), its screen's fade aside.
    float shown() const { return shown_; }

protected:
    void OnUpdate() override;

private:
    float shown_ = 0, glow_ = 0;
    Ref<PaintingScreen> screen_;  // the screen it last showed on
};

// The ring on a canvas of its own below the main one, in pixels.
PaintRing* BuildPaintRing(Scene& scene, UIMain* main);
