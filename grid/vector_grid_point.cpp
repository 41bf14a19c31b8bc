/*
 * Steps a mass point through one frame. UpdateSprings adds spring forces to the accelerations,
 * then UpdatePositionAndColor turns them into movement and eases the colour. A spring between two
 * points writes to both, so the springs of the whole grid must run before the first point moves;
 * otherwise later springs would measure a mix of old and new positions. Springs hold plain
 * pointers, so their points must stay in place while connected.
 */
#include "grid/vector_grid_point.h"

#include <cstdint>

// ---- VectorGridSpring ----

void VectorGridSpring::Init(VectorGridPoint* point1, VectorGridPoint* point2,
                            GridSpringType springType, float stiffness, float damping,
                            float restDistanceScalar) {
    if (!point1 || !point2) return;  // a spring needs both ends
    m_Point1 = point1;
    m_Point2 = point2;
    m_SpringType = springType;
    m_Stiffness = stiffness;
    m_Damping = damping;
    // Measured between rest positions, not current ones. Points 0.1 apart with a scalar of 0.95
    // get 0.095, so the spring already pulls slightly at rest.
    m_RestDistance =
        (point1->m_OriginalPosition - point2->m_OriginalPosition).Magnitude() * restDistanceScalar;
}

// Clearing m_Point1 makes IsValid false, so UpdateSprings skips the slot until the next Init.
void VectorGridSpring::Reset() {
    m_Point1 = nullptr;
    m_Point2 = nullptr;
}

float VectorGridSpring::SqrtFast(float z) {
    if (z == 0.0f) return 0.0f;
    FloatIntUnion u;
    u.f = z;
    // Unsigned subtraction: the same bits as the signed one, without overflow.
    u.tmp = int32_t(uint32_t(0x5F375A86) - uint32_t(u.tmp >> 1));
    float y = u.f;
    // y approximates 1/sqrt(z), so y * z is the root: for z = 4, about 0.5 * 4 = 2.
    y = ((-0.5f * z) * y * y + 1.5f) * y;
    return y * z;
}

void VectorGridSpring::Update(const TouchGate& gate) {
    if (!gate.Open()) return;
    if (!m_Point1 || !m_Point2) return;
    const bool anchor = m_SpringType == GridSpringType::OriginalPosition;
    Vec3 d = anchor ? m_Point1->m_OriginalPosition - m_Point2->m_Position
                    : m_Point1->m_Position - m_Point2->m_Position;
    float sq = d.SqrMagnitude();
    // Comparing squares spares slack springs the root. Springs only pull, never push.
    if (sq <= m_RestDistance * m_RestDistance) return;
    float length = SqrtFast(sq);
    Vec3 u = length > 0.0f ? d / length : Vec3{};
    Vec3 s = u * (length - m_RestDistance);
    if (anchor) {
        // The anchor is a fixed place, so only m_Point2 is pulled, and damped by its own velocity.
        Vec3 f = s * m_Stiffness - m_Point2->m_Velocity * m_Damping;
        m_Point2->m_Acceleration += f * m_Point2->m_InverseMass;
        return;
    }
    // Damping acts on the ends' relative velocity, so a pair moving together isn't slowed.
    Vec3 f = s * m_Stiffness - (m_Point2->m_Velocity - m_Point1->m_Velocity) * m_Damping;
    m_Point1->m_Acceleration -= f * m_Point1->m_InverseMass;
    m_Point2->m_Acceleration += f * m_Point2->m_InverseMass;
}

// ---- VectorGridPoint ----

VectorGridPoint::VectorGridPoint(Vec3 position, float mass, float velocityDamping, Color color) {
    Init(position, mass, velocityDamping, color);
}

void VectorGridPoint::Init(Vec3 position, float mass, float velocityDamping, Color color) {
    m_Color = m_InitialColor = m_TargetColor = color;
    m_Position = m_OriginalPosition = position;
    if (mass > 0.0f) m_InverseMass = 1.0f / mass;
    m_Damping = m_DefaultDamping = velocityDamping;
    m_Velocity = m_Acceleration = Vec3{};
}

void VectorGridPoint::ConnectTo(VectorGridPoint& other, GridSpringType springType, float stiffness,
                                float damping, float restDistanceScalar) {
    int slot = int(springType);
    // Max is rejected too, as it has no slot.
    if (slot < 0 || slot >= int(GridSpringType::Max)) return;
    m_GridSpring[size_t(slot)].Init(this, &other, springType, stiffness, damping,
                                    restDistanceScalar);
}

void VectorGridPoint::UpdateSprings(const TouchGate& gate) {
    for (VectorGridSpring& spring : m_GridSpring)
        if (spring.IsValid()) spring.Update(gate);
}

void VectorGridPoint::UpdatePositionAndColor(bool colorRevertEnabled, float colorRevertDelay,
                                             float colorRevertSpeed, float now) {
    if (!m_Clamped) {
        m_Velocity += m_Acceleration;
        m_Position += m_Velocity;
        m_Acceleration = Vec3{};
        // The threshold is squared: below 0.001 units per frame the point stops, after this
        // frame's move.
        if (m_Velocity.SqrMagnitude() < s_MinVelocity) m_Velocity = Vec3{};
        m_Velocity *= m_Damping;
        // A changed m_Damping lasts one frame.
        m_Damping = m_DefaultDamping;
    }
    if (colorRevertEnabled && now - m_LastForceTime > colorRevertDelay)
        m_TargetColor =
            m_TargetColor + (m_InitialColor - m_TargetColor) * Clamp01(colorRevertSpeed);
    // Closes a tenth of the gap per frame: from 0 toward 1 gives 0.1, then 0.19. Clamped points
    // ease too.
    m_Color = m_Color + (m_TargetColor - m_Color) * 0.1f;
}
