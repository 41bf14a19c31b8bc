// Frames the slime for the screen. The grid takes the screen's proportions,
// so the camera looks at its middle from the distance at which its columns
// span the screen's width: the slime is the whole screen, its fixed border
// just at the edges. The slime (and the camera with it) is then placed in the
// world so that the coin flight's fixed landing point projects onto the coin
// counter, whatever the aspect ratio.
#pragma once

#include "platform/math.h"
#include "platform/scene.h"

class CameraRig : public Component {
public:
    Ref<SceneObject> slime;
    Ref<SceneObject> coinCounter;  // the on-screen counter picked coins fly into
    int gridRows = 16;             // the slime's m_GridHeight

    // The slime's grid spacing: one world unit per cell keeps the finger's
    // reach (compared with squared distances) and the push depth limit in
    // cells: a reach of 2.25 touches about a cell and a half around the finger.
    static constexpr float kGridScale = 1.0f;
    static constexpr float kForceRadius = 2.25f;

    int StartOrder() const override { return -200; }  // before the slime builds
    void Frame();  // places camera and slime for the current screen size

protected:
    void OnStart() override { Frame(); }
    void OnUpdate() override;

private:
    int w_ = 0, h_ = 0;
};
