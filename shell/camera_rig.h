// Frames the slime for the screen. The grid takes the screen's proportions,
// so the camera looks at its middle from the distance at which its columns
// span the screen's width: the slime is the whole screen, its fixed border
// half a cell inside the edges. The slime (and the camera with it) is then placed in the
// world so that the coin flight's fixed landing point projects onto the coin
// counter, whatever the aspect ratio.
//
// It also judges where riders (decorations, coins) can go: the slime asks it
// through VectorGrid::m_RiderSpots before placing any.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"
#include "platform/ui/rect.h"

class CameraRig : public Component {
public:
    Ref<SceneObject> slime;
    Ref<SceneObject> coinCounter;  // the on-screen counter picked coins fly into
    int gridRows = 16;             // the slime's m_GridHeight
    // Pixels at the bottom of the screen the slime keeps clear of (the
    // banner's band): it is framed whole in the screen above them.
    float bottomInset = 0;

    // The slime's grid spacing. The finger's reach is compared with squared
    // distances and its push depth is absolute, so the spacing sets the feel:
    // at half a unit the default reach (0.5) touches about a cell and a half
    // around the finger and a push dents about one cell deep.
    static constexpr float kGridScale = 0.5f;
    static constexpr float kFieldOfView =
        35;  // narrow: dents read by their shading, not by distortion

    int StartOrder() const override { return -200; }  // before the slime builds
    void Frame();  // places camera and slime for the current screen size

    // Clears fits[i] for a rider `size` across, centred on spots[i] (world
    // space) and facing the camera, that would reach past the screen's edge
    // or overlap a control: anything shown on the UI that takes touches.
    void JudgeRiderSpots(std::span<const Vec3> spots, float size, std::span<uint8_t> fits);

protected:
    void OnStart() override { Frame(); }
    void OnUpdate() override;

private:
    int w_ = 0, h_ = 0;
    std::vector<ui::Rect> controls_;  // kept to spare allocations
    float inset_ = 0;
};
