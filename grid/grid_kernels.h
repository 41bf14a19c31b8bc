// The grid's per-frame passes over GridState. Each has a portable build and,
// on x86-64, an AVX2 build picked once at run time; both compute the very same
// bits (no contraction, no reassociation, IEEE division and square root).
#pragma once

#include "grid/grid_state.h"
#include "grid/paint_layer.h"
#include "platform/math.h"

namespace grid_detail {

struct StepParams {
    bool springsOn = false;      // the touch gate is open
    bool revertEnabled = false;  // m_ColorRevertEnabled
    float revertDelay = 0;       // seconds
    float revertT = 0;           // m_ColorRevertSpeed clamped to 0..1
    float now = 0;               // engine time of this frame
};
// Every spring, then every point's integration and colour.
void StepGrid(GridState& s, const StepParams& p);

struct PushParams {
    Vec3 finger, previous;  // local space
    float force = 0, radius = 0;
    Color color;
    bool hasColor = false;
    float now = 0;
    bool moves = true;  // false: only the paint, the points neither pushed, slowed nor stamped
    // The paint reaches what rests near the finger rather than what lies
    // under it now: a line drawn on a sheet the finger drags lands where the
    // finger went once the sheet settles, not pulled back with it.
    bool atRest = false;
};
void PushGrid(GridState& s, const PushParams& p);
void PaintGrid(GridState& s, Vec3 finger, float radius, Color color);
// Positions and colours into the mesh buffers (count() entries each).
void CopyToMesh(const GridState& s, Vec3* vertices, Color* colors);

// The same paint, push and easing on the drawn samples (paint_layer.h), each
// at its place (count() entries, local space): paint over the span the
// finger reaches, easing on the busy columns.
void PushLayer(PaintLayer& l, const float* xs, const float* ys, const PushParams& p,
               PaintLayer::Span span);
void PaintLayerAt(PaintLayer& l, const Vec3* at, Vec3 finger, float radius, Color color,
                  PaintLayer::Span span);
void EaseLayer(PaintLayer& l, const StepParams& p);

// Which build runs. Tests force the portable one to compare both.
enum class Kernels { Auto, Portable };
void UseKernels(Kernels k);
const char* ActiveKernels();  // "avx2" or "portable"

}  // namespace grid_detail
