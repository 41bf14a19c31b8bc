// The slime grid's state as one array per field, vertex order (index x*H + y,
// column-major), so every per-frame pass is a straight walk the compiler turns
// into vector code. Internal to grid/; game code reaches the points through
// VectorGrid::Point.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace grid_detail {

// The springs of one slot kind, one entry per point. A point's Right spring
// always ends at index + H, its Up spring at index + 1, its anchor at itself.
struct SpringArrays {
    std::vector<int32_t> valid;  // 1 when the slot is in use
    std::vector<float> stiffness, damping, rest;
};

struct GridState {
    int w = 0, h = 0;
    bool exists = false;  // built by InitGrid (possibly with no points)

    // Position and velocity carry H zero elements of padding after the last
    // point, so the Up and Right passes may read index + 1 and index + H everywhere.
    std::vector<float> px, py, pz;      // m_Position
    std::vector<float> ox, oy, oz;      // m_OriginalPosition
    std::vector<float> vx, vy, vz;      // m_Velocity
    std::vector<float> ax, ay, az;      // m_Acceleration
    std::vector<float> cr, cg, cb, ca;  // m_Color
    std::vector<float> ir, ig, ib, ia;  // m_InitialColor
    std::vector<float> tr, tg, tb, ta;  // m_TargetColor
    std::vector<float> inverseMass, damping, lastForceTime, defaultDamping;
    std::vector<int32_t> clamped;
    std::array<SpringArrays, 3> springs;          // by GridSpringType
    std::vector<Ref<SceneObject>> effect, coins;  // m_objEffect, m_objCoins
    // The rotation that faces along -normal, per point, with the normal it
    // was made from: the normal rarely changes, turning it into a rotation is dear.
    std::vector<Vec3> facingNormal;
    std::vector<Quat> facing;

    // Forces of the spring pass for one block of whole columns (about
    // kBlockPoints points, so a block's work stays in the first-level cache).
    static constexpr int kBlockPoints = 512;
    int blockColumns = 1;
    std::vector<float> scratch;
    std::vector<int32_t> scratchMask;

    int count() const { return w * h; }
    // Fresh arrays for w x h points, every value zero, every spring invalid.
    void Allocate(int width, int height);
};

}  // namespace grid_detail
