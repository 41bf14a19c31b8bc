// The slime as the player sees it: a Catmull-Rom patch through the grid's
// points, sampled several times per cell, so a deep dent reads as one smooth
// bowl instead of the coarse grid's flat facets. The simulation never sees
// it; it is derived from the coarse mesh buffers each frame.
//
//   SmoothSurface s;
//   s.Build(w, h, SmoothSurface::SamplesFor(h));   // sizes every buffer once
//   s.Update(vertices.data(), true);   // per frame, no allocation
//   mesh->SetVertices(s.Vertices());
//
// The patch passes through every point: sample Sample(x, y) is point [x, y]
// bit for bit, and a flat sheet stays flat (linear data is reproduced, the
// ends extrapolate linearly). With one sample per cell (Refines() false) the
// patch would be the grid itself, and the grid's own mesh is drawn instead.
// Its colours are not interpolated: the samples take paint themselves
// (paint_layer.h).
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/math.h"

class SmoothSurface {
public:
    // Enough samples per cell for about kTargetRows rows on the screen: the
    // game's 16-row slime gets 6 per cell, a dense grid is drawn as it is.
    static constexpr int kTargetRows = 96;
    static constexpr int kMaxSamples = 6;
    static int SamplesFor(int rows);

    // A w x h grid (vertex x * h + y), `samples` per cell edge (at least 1).
    void Build(int w, int h, int samples);
    // From the grid's positions (w * h, vertex order). Normals only when
    // asked: otherwise they keep what the last call made. Returns false,
    // having done nothing, when no point has moved by more than a pixel could
    // show since the samples were made (the sheet at rest): they stand as
    // they are. Otherwise sample Sample(x, y) is point [x, y] bit for bit.
    bool Update(const Vec3* positions, bool normals);
    bool Refines() const { return m_S > 1; }

    int Width() const { return m_W; }   // sample columns
    int Height() const { return m_H; }  // sample rows
    int Samples() const { return m_S; }
    // The sample that sits on point [x, y].
    size_t Sample(int x, int y) const { return size_t(x * m_S) * size_t(m_H) + size_t(y * m_S); }

    const std::vector<Vec3>& Vertices() const { return m_Vertices; }
    const std::vector<Vec2>& UVs() const { return m_UVs; }
    const std::vector<Vec3>& Normals() const { return m_Normals; }
    // The vertices' x and y apart, for passes that read only those.
    const std::vector<float>& Xs() const { return m_X; }
    const std::vector<float>& Ys() const { return m_Y; }
    const std::vector<int>& Triangles() const { return m_Triangles; }

private:
    // One sample along an axis: four grid indices and their weights for the
    // value and for its derivative (the ends' phantom points folded in).
    struct Tap {
        std::array<int, 4> at;
        std::array<float, 4> w, d;
    };
    static std::vector<Tap> Taps(int n, int samples);

    int m_w = 0, m_h = 0;           // the grid
    int m_W = 0, m_H = 0, m_S = 1;  // the samples
    std::vector<Tap> m_TapsX, m_TapsY;
    // What the samples were made from, and whether with normals. The
    // tolerance is the renderer's for skipping a frame: a 4-millionth of the
    // sheet's size.
    static constexpr float kPlaceTolerance = 4e-6f;
    bool Unchanged(const Vec3* positions) const;
    std::vector<Vec3> m_FromP;
    float m_PlaceTolerance = 0;
    bool m_Made = false, m_MadeNormals = false;
    // The pass along each grid column, at every sample row: value and slope.
    std::vector<Vec3> m_ColP, m_ColD;
    std::vector<Vec3> m_Vertices, m_Normals;
    std::vector<float> m_X, m_Y;
    std::vector<Vec2> m_UVs;
    std::vector<int> m_Triangles;
};
