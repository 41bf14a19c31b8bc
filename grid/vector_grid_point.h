// One mass point of the slime and the springs that tie it to its neighbours.
//
//   VectorGridPoint a({0, 0, 0}, 1.0f, 0.98f, Color::White());
//   VectorGridPoint b({0.1f, 0, 0}, 1.0f, 0.98f, Color::White());
//   a.ConnectTo(b, GridSpringType::Right, 0.28f, 0.06f, 0.95f);
//   TouchGate gate{true, 0};                      // a finger is down
//   a.UpdateSprings(gate); b.UpdateSprings(gate); // forces of this frame
//   a.UpdatePositionAndColor(false, 10, 0.1f, now);  // then integrate and ease
//
// Everything is per frame: a velocity is a displacement per frame, an
// acceleration a change of velocity per frame. Positions are in the slime
// object's local space. The grid (vector_grid.h) keeps its points in per-field
// arrays for speed and runs exactly this arithmetic, in this order.
#pragma once

#include <array>
#include <cstdint>

#include "grid/touch_gate.h"
#include "platform/math.h"
#include "platform/scene.h"

class VectorGridPoint;

// The value is also the spring's slot in VectorGridPoint::m_GridSpring.
enum class GridSpringType : int32_t {
    Right = 0,             // column x to column x + 1, same row
    Up = 1,                // row y to row y + 1, same column
    OriginalPosition = 2,  // a point to its own rest position
    Max = 3,               // number of slots, never a spring's kind
};

// A float's four bytes read as a signed integer and back.
union FloatIntUnion {
    float f;
    int32_t tmp;
};

class VectorGridSpring {
public:
    VectorGridPoint* m_Point1 =
        nullptr;  // for OriginalPosition: the point whose rest position anchors
    VectorGridPoint* m_Point2 = nullptr;  // for OriginalPosition: the point that is pulled
    GridSpringType m_SpringType = GridSpringType::Right;
    float m_Stiffness = 0;     // spring constant k
    float m_Damping = 0;       // damping constant c, on velocity
    float m_RestDistance = 0;  // local units; no force at or below it

    // Both points must be given; the rest distance is their rest positions'
    // distance times restDistanceScalar (0 when both ends are one point).
    void Init(VectorGridPoint* point1, VectorGridPoint* point2, GridSpringType springType,
              float stiffness, float damping, float restDistanceScalar);
    void Reset();
    bool IsValid() const { return m_Point1 != nullptr; }
    // Adds this frame's force to the ends' accelerations, while the touch gate is open.
    void Update(const TouchGate& gate);
    // Bit-trick square root: one Newton step from the 0x5F375A86 guess, within
    // about 0.2 % for positive z; SqrtFast(0) is 0.
    static float SqrtFast(float z);
};

class VectorGridPoint {
public:
    std::array<VectorGridSpring, 3> m_GridSpring;  // by GridSpringType; in use when valid
    Vec3 m_Position;
    Vec3 m_OriginalPosition;    // rest position, anchor of the OriginalPosition spring
    Vec3 m_Velocity;            // displacement per frame
    Vec3 m_Acceleration;        // velocity change gathered this frame
    Color m_Color;              // drawn colour
    Color m_InitialColor;       // goal of the colour revert
    Color m_TargetColor;        // what m_Color eases toward; paint writes here
    float m_InverseMass = 0;    // 0 until the point has had a positive mass
    float m_Damping = 0;        // velocity keep-factor of this frame
    float m_LastForceTime = 0;  // engine seconds of the last push
    bool m_Clamped = false;     // never moves
    float m_DefaultDamping = 0;
    Ref<SceneObject> m_objEffect;  // decoration riding on this point
    Ref<SceneObject> m_objCoins;   // coin riding on this point

    // Squared minimum speed per frame; slower points stop.
    static constexpr float s_MinVelocity = 0.001f * 0.001f;

    VectorGridPoint(Vec3 position, float mass, float velocityDamping, Color color);
    // The springs point at their ends, so a copy would pull on the original's neighbours.
    VectorGridPoint(const VectorGridPoint&) = delete;
    VectorGridPoint& operator=(const VectorGridPoint&) = delete;

    // Back to rest with this colour. Keeps m_Clamped, m_LastForceTime, the
    // decoration, the coin and the springs; a mass of 0 or less keeps the inverse mass.
    void Init(Vec3 position, float mass, float velocityDamping, Color color);
    void ConnectTo(VectorGridPoint& other, GridSpringType springType, float stiffness,
                   float damping, float restDistanceScalar);
    void ApplyForce(Vec3 force) { m_Acceleration += force * m_InverseMass; }
    void UpdateSprings(const TouchGate& gate);
    // Semi-implicit Euler step (not for clamped points), then colour easing;
    // now is the engine's seconds, compared with m_LastForceTime for the revert.
    void UpdatePositionAndColor(bool colorRevertEnabled, float colorRevertDelay,
                                float colorRevertSpeed, float now);
};
