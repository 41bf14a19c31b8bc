// The drawn surface: a smooth patch through the simulated points, the flat
// sheet at rest, with the riders sitting on it.
#include <cmath>

#include "grid_fixture.h"

namespace {

class SmoothSurfaceTest : public GridTest {
protected:
    // Builds a sheet that is both dented and painted red. The gate is opened by hand so that the
    // springs spread the dent, and each push is followed by a frame so that the points move and
    // the mesh is refreshed before the next one.
    VectorGrid* Dented() {
        VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_CalculateNormals = true; });
        grid->Reset({1, 1, 1, 1});
        grid->m_TouchGate.m_bDown = true;
        for (int i = 0; i < 12; ++i) {
            // The push cycles through x = 0, 0.1, 0.2 and 0.3, three times each, so the dent is
            // elongated and not symmetric about one point.
            grid->AddGridForce({0.1f * float(i % 4), 0, 0}, {0, 0, 0}, -1, 0.4f, {1, 0, 0, 1},
                               true);
            scene.Frame(0.02f);
        }
        return grid;
    }
};

TEST_F(SmoothSurfaceTest, AtRestItIsTheFlatSheetSampledFiner) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_CalculateNormals = true; });
    scene.Frame(0.02f);
    const SmoothSurface& s = grid->surface();
    ASSERT_EQ(s.Samples(), 6) << "the game's 16 rows";
    // Each gap between neighbouring points is cut into 6, plus one closing sample. A side of 16
    // points gives 15 * 6 + 1 = 91 samples.
    ASSERT_EQ(s.Width(), (grid->PointsWidth() - 1) * 6 + 1);
    ASSERT_EQ(s.Height(), (grid->PointsHeight() - 1) * 6 + 1);
    const Mesh& m = *grid->surfaceMesh();
    ASSERT_EQ(m.vertices().size(), size_t(s.Width()) * size_t(s.Height()));
    // The first and last vertices are opposite corners of the sheet, so a flat sheet must be the
    // plain linear blend between them.
    const Vec3 lo = grid->Vertices().front(), hi = grid->Vertices().back();
    for (int i = 0; i < s.Width(); ++i)
        for (int j = 0; j < s.Height(); ++j) {
            // Samples are stored column by column, with y running fastest.
            const size_t v = size_t(i) * size_t(s.Height()) + size_t(j);
            const float u = float(i) / float(s.Width() - 1), t = float(j) / float(s.Height() - 1);
            ASSERT_EQ(m.vertices()[v].z, 0.0f) << i << "," << j;
            ASSERT_NEAR(m.vertices()[v].x, lo.x + (hi.x - lo.x) * u, 1e-5f) << i << "," << j;
            ASSERT_NEAR(m.vertices()[v].y, lo.y + (hi.y - lo.y) * t, 1e-5f) << i << "," << j;
            ASSERT_EQ(m.normals()[v], (Vec3{0, 0, -1}));
            ASSERT_NEAR(m.uvs()[v].x, u, 1e-6f);
            ASSERT_NEAR(m.uvs()[v].y, t, 1e-6f);
        }
    // Each cell is two triangles, which makes 6 indices.
    EXPECT_EQ(m.triangles().size(), size_t(6) * size_t(s.Width() - 1) * size_t(s.Height() - 1));
}

// Where the paint around a point is even, the point's very colour is drawn
// there (at a stroke's edge the drawn colour is softened).
TEST_F(SmoothSurfaceTest, ItPassesThroughEverySimulatedPoint) {
    VectorGrid* grid = Dented();
    const SmoothSurface& s = grid->surface();
    const Mesh& m = *grid->surfaceMesh();
    const int w = grid->PointsWidth(), h = grid->PointsHeight();
    // True when the point and its neighbours, up to eight and clipped at the border, share exactly
    // one colour. At x = 0, for example, columns 0 and 1 are compared.
    auto even = [&](int x, int y) {
        const Color c = grid->Point(x, y)->m_Color;
        for (int i = std::max(x - 1, 0); i <= std::min(x + 1, w - 1); ++i)
            for (int j = std::max(y - 1, 0); j <= std::min(y + 1, h - 1); ++j)
                if (!(Color(grid->Point(i, j)->m_Color) == c)) return false;
        return true;
    };
    float deepest = 0;
    int evenPoints = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const Vec3 p = grid->Point(x, y)->m_Position;
            deepest = std::max(deepest, p.z);
            // Sample gives the vertex index of a simulated point. Equality is exact because the
            // patch must interpolate the points, not merely come near them.
            ASSERT_EQ(m.vertices()[s.Sample(x, y)], p) << x << "," << y;
            if (!even(x, y)) continue;
            ASSERT_EQ(m.colors()[s.Sample(x, y)], Color(grid->Point(x, y)->m_Color))
                << x << "," << y;
            ++evenPoints;
        }
    // These two checks keep the test from passing emptily on a flat sheet, or on one where no
    // point had even paint around it.
    EXPECT_GT(deepest, 0.05f) << "the sheet is dented";
    EXPECT_GT(evenPoints, 0);
}

TEST_F(SmoothSurfaceTest, DecorationsSitOnItAndFaceAlongItsNormal) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_CalculateNormals = true; });
    SceneObject* deco = scene.CreateObject("deco");
    grid->Point(3, 8)->m_objEffect = deco;
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 8; ++i) {
        grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1, 0.3f, {}, false);
        scene.Frame(0.02f);
        const size_t at = grid->surface().Sample(3, 8);
        const Vec3 onSurface = grid->surfaceMesh()->vertices()[at];
        // The rider hangs 0.2 off the surface on the negative z side. Taking that offset away must
        // give the drawn vertex, and this is checked every frame because the rider has to follow
        // the moving sheet.
        const Vec3 hang = deco->transform().localPosition - Vec3(0, 0, -0.2f);
        EXPECT_LT((hang - onSurface).Magnitude(), 1e-6f);
        const Vec3 n = grid->surfaceMesh()->normals()[at];
        // The rider faces against the normal. At rest the normal is (0, 0, -1), so forward is +z,
        // and a forward z below 0.999 at the end means a tilt of more than about 2.5 degrees.
        EXPECT_GT(Vec3::Dot(deco->transform().forward(), -n), 0.9999f);
    }
    EXPECT_LT(deco->transform().forward().z, 0.999f) << "tilted by the dent";
}

// A sheet at rest is not refined again: the drawn mesh keeps its version (no
// upload, nothing to draw) until a finger moves the sheet, and then the
// surface passes through the points again. After a reset it rests again.
TEST_F(SmoothSurfaceTest, ASheetAtRestIsNotRefinedAgainUntilItMoves) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_CalculateNormals = true; });
    const Mesh& m = *grid->surfaceMesh();
    // Colours close a tenth of the remaining gap per frame, so settling takes many frames; 0.9 to
    // the power 300 is about 2e-14. Only then is the version recorded, and it must hold for 30
    // more frames.
    auto rests = [&](const char* when) {
        for (int i = 0; i < 300; ++i) scene.Frame(0.02f);  // the colours ease in
        const uint64_t still = m.version();
        for (int i = 0; i < 30; ++i) scene.Frame(0.02f);
        EXPECT_EQ(m.version(), still) << when;
    };
    rests("as built");
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 4; ++i) {
        // The version is read before the push, so the change has to come from this push and its
        // frame.
        const uint64_t before = m.version();
        grid->AddGridForce({0.05f * float(i), 0, 0}, {0, 0, 0}, -1, 0.4f, {}, false);
        scene.Frame(0.02f);
        EXPECT_NE(m.version(), before) << "a finger moves it, frame " << i;
    }
    // A new version number alone does not prove that the content is current, so the vertices are
    // compared with the points as well.
    for (int x = 0; x < grid->PointsWidth(); ++x)
        for (int y = 0; y < grid->PointsHeight(); ++y)
            ASSERT_EQ(m.vertices()[grid->surface().Sample(x, y)], grid->Point(x, y)->m_Position)
                << x << "," << y;
    grid->m_TouchGate.m_bDown = false;
    // The new colour makes the sheet ease again, so the second call checks that it comes to rest
    // after a real change.
    grid->Reset(Color(0.2f, 0.6f, 0.9f, 1));
    rests("after a reset");
}

// A grid with enough rows of its own gains nothing from the patch: its mesh
// is drawn as it is, and riders face along the mesh's normals.
TEST_F(SmoothSurfaceTest, ADenseGridIsDrawnAsItsOwnMesh) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) {
        g.m_CalculateNormals = true;
        g.m_GridHeight = 64;
        g.m_GridWidth = 36;
    });
    // Guards the setup: the checks below mean something only if the settings really produced a
    // dense grid.
    ASSERT_GE(grid->PointsHeight(), 49);
    EXPECT_FALSE(grid->surface().Refines());
    EXPECT_EQ(grid->surfaceMesh(), grid->mesh());
    const MeshHolder* holder = grid->object()->GetComponent<MeshHolder>();
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->display) << "the renderer draws the mesh";
    SceneObject* deco = scene.CreateObject("deco");
    grid->Point(10, 30)->m_objEffect = deco;
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 8; ++i) {
        grid->AddGridForce({0.2f, 0.1f, 0}, {0, 0, 0}, -1, 0.5f, {}, false);
        scene.Frame(0.02f);
        // There is no refinement here, so the index is that of the simulated point itself: column
        // 10 times the points per column, plus row 30.
        const size_t at = size_t(10 * grid->PointsHeight() + 30);
        const Vec3 n = grid->mesh()->normals()[at];
        EXPECT_GT(Vec3::Dot(deco->transform().forward(), -n), 0.9999f) << i;
    }
    EXPECT_LT(deco->transform().forward().z, 0.999f) << "tilted by the dent";
}

}  // namespace
