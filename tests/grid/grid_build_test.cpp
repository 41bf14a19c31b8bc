// Building the grid, its springs and its mesh; the frame update.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "grid_fixture.h"

namespace {

using GridBuildTest = GridTest;

// Builds grids for chosen screens and settings, then checks their points, springs and mesh, and
// what a frame does to them. The column count comes from the screen's shape, points are numbered
// column by column, and the springs and mesh use those numbers. In a frame the springs pull while
// the touch gate is open, colours ease toward their targets, the mesh takes over the points'
// positions and colours, and decorations are placed on their points. Tests that need a fresh state
// call InitGrid or Reset, which restore different things.
constexpr Color kRed{1, 0, 0, 1};

// What a slime is before its scene sets anything.
TEST_F(GridBuildTest, SettingsStartAtTheSlimesDefaults) {
    const VectorGrid& g = *scene.CreateObject("VectorGrid")->AddComponent<VectorGrid>();
    EXPECT_EQ(g.m_GridWidth, 16);
    EXPECT_EQ(g.m_GridHeight, 16);
    EXPECT_EQ(g.m_GridScale, 0.1f);
    EXPECT_EQ(g.m_RenderMode, RenderMode::Grid);
    EXPECT_EQ(g.m_VectorGridPointMass, 1.0f);
    EXPECT_EQ(g.m_VelocityDamping, 0.98f);
    EXPECT_EQ(g.m_ThickLineSpawnColor, Color(0, 1, 0, 1));
    EXPECT_EQ(g.m_ThinLineSpawnColor, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(g.m_ThickLineSpacingX, 6);
    EXPECT_EQ(g.m_ThickLineSpacingY, 6);
    EXPECT_EQ(g.m_SpringStiffness, 0.28f);
    EXPECT_EQ(g.m_SpringDamping, 0.06f);
    EXPECT_EQ(g.m_EdgeSpringStiffness, 1.0f);
    EXPECT_EQ(g.m_EdgeSpringDamping, 0.1f);
    EXPECT_TRUE(g.m_ClampEdges);
    EXPECT_EQ(g.m_LooseSpringStiffness, 0.002f);
    EXPECT_EQ(g.m_LooseSpringDamping, 0.002f);
    EXPECT_EQ(g.m_LooseSpringInterval, 3);
    EXPECT_EQ(g.m_RestDistanceScalar, 1.0f);
    EXPECT_FALSE(g.m_CalculateNormals);
    EXPECT_FALSE(g.m_ColorRevertEnabled);
    EXPECT_EQ(g.m_ColorRevertDelay, 10.0f);
    EXPECT_EQ(g.m_ColorRevertSpeed, 0.1f);
    EXPECT_FALSE(g.m_TouchGate.Open()) << "no finger, no release delay";
    EXPECT_FALSE(g.HasPoints());
}

// Columns are width * rows / height, rounded down: 1080 * 16 / 2340 = 7.38 gives 7, and 1920 * 16
// / 1080 = 28.4 gives 28. A very narrow screen can give none, as 100 * 16 / 1920 is below 1.
TEST_F(GridBuildTest, ColumnsFollowTheScreenAspectInIntegerArithmetic) {
    struct Case {
        int width, height, rows, columns;
    };
    for (Case c : {Case{1080, 1920, 16, 9}, Case{1080, 2340, 16, 7}, Case{1440, 3200, 16, 7},
                   Case{1920, 1080, 16, 28}, Case{1080, 1920, 64, 36}, Case{100, 1920, 16, 0}}) {
        Screen::SetSize(c.width, c.height);
        VectorGrid* grid = MakeSlime([&](VectorGrid& g) { g.m_GridHeight = c.rows; });
        EXPECT_EQ(grid->m_GridWidth, c.columns) << c.width << " x " << c.height;
        EXPECT_EQ(grid->PointsWidth(), c.columns);
        EXPECT_EQ(grid->PointsHeight(), c.rows);
        scene.Remove(grid->object());
        scene.EndFrame();
    }
}

// With a height of 0 there is nothing to divide by, so the configured 5 columns stay.
TEST_F(GridBuildTest, AScreenWithNoHeightKeepsTheConfiguredWidth) {
    Screen::SetSize(1080, 0);
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_GridWidth = 5; });
    EXPECT_EQ(grid->PointsWidth(), 5);
}

// The columns follow the screen the slime is handed, at start and at a
// rebuild; the engine's screen (square here, 16 columns) is never asked.
TEST_F(GridBuildTest, ColumnsFollowTheHandedScreenNotTheEngines) {
    Screen::SetSize(500, 500);
    int width = 720, height = 1280;
    VectorGrid* grid = MakeSlime([&](VectorGrid& g) {
        // Captured by reference, so the new width and height set further down are what the rebuild
        // reads. At the start they give 720 * 16 / 1280 = 9 columns.
        g.m_Surroundings.screenWidth = [&] { return width; };
        g.m_Surroundings.screenHeight = [&] { return height; };
    });
    EXPECT_EQ(grid->PointsWidth(), 9);

    width = 1920, height = 1080;
    grid->m_GridHeight = 32;  // a new size: rebuilt in the next frame
    scene.Frame(0.02f);
    EXPECT_EQ(grid->PointsWidth(), 56) << "1920 x 32 / 1080";

    VectorGrid* bare = MakeSlime([](VectorGrid& g) { g.m_Surroundings = {}; });
    EXPECT_EQ(bare->PointsWidth(), 9) << "none handed: 1080 x 1920";
}

// A point rests at (index - count / 2) * scale. With 7 columns of 0.1 that is (0 - 3.5) * 0.1 =
// -0.35 to (6 - 3.5) * 0.1 = 0.25, so the sheet reaches half a cell further to the left and down.
TEST_F(GridBuildTest, PointsRestHalfACellOffCentre) {
    Screen::SetSize(1080, 2340);
    VectorGrid* grid = MakeSlime();
    ASSERT_EQ(grid->PointsWidth(), 7);
    EXPECT_FLOAT_EQ(Vec3(grid->Point(0, 0)->m_Position).x, -0.35f);
    EXPECT_FLOAT_EQ(Vec3(grid->Point(6, 0)->m_Position).x, 0.25f);
    EXPECT_FLOAT_EQ(Vec3(grid->Point(0, 0)->m_Position).y, -0.8f);
    EXPECT_FLOAT_EQ(Vec3(grid->Point(0, 15)->m_Position).y, 0.7f);
}

TEST_F(GridBuildTest, StartMakesTheNamedDynamicMeshAndHandsItToTheHolder) {
    VectorGrid* grid = MakeSlime();
    SceneObject* o = grid->object();
    ASSERT_TRUE(grid->mesh());
    EXPECT_EQ(grid->mesh()->name, "VectorGrid Mesh");
    EXPECT_TRUE(grid->mesh()->dynamic);
    ASSERT_NE(o->GetComponent<MeshHolder>(), nullptr);
    // The holder has the very same mesh object and not a copy, so later changes to the grid's mesh
    // show without handing it over again.
    EXPECT_EQ(o->GetComponent<MeshHolder>()->mesh, grid->mesh());
    EXPECT_EQ(grid->m_meshRenderer.get(), o->GetComponent<MeshRenderer>());
}

TEST_F(GridBuildTest, AFreshGridStartsRedAndEasesToItsSpawnColours) {
    VectorGrid* grid = MakeSlime();
    // Building again puts every point back to red, so the start colours can be read before a frame
    // has eased them.
    grid->InitGrid();
    // A point is thick when its column or its row is a multiple of 6, 0 included: [6, 1] is thick
    // through its column, [1, 6] through its row, and [5, 7] is neither.
    for (auto [x, y, thick] :
         {std::tuple{0, 5, true}, {6, 1, true}, {1, 6, true}, {1, 1, false}, {5, 7, false}}) {
        auto p = grid->Point(x, y);
        EXPECT_EQ(Color(p->m_Color), kRed);
        EXPECT_EQ(Color(p->m_InitialColor),
                  thick ? grid->m_ThickLineSpawnColor : grid->m_ThinLineSpawnColor)
            << x << "," << y;
        EXPECT_EQ(Color(p->m_TargetColor), Color(p->m_InitialColor));
    }
    scene.Frame(0.02f);
    // One frame covers a tenth of the way: green goes from 0 toward 1 and reaches 0.1.
    EXPECT_FLOAT_EQ(grid->Point(1, 1)->m_Color.g, 0.1f);
}

// The spacing is used as a divisor, so 0 is replaced by 1 in the setting itself. Every column is
// then a multiple of it, which makes all points thick.
TEST_F(GridBuildTest, ThickLineSpacingOfZeroCountsAsOne) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_ThickLineSpacingX = 0; });
    EXPECT_EQ(grid->m_ThickLineSpacingX, 1);
    for (int x = 0; x < grid->PointsWidth(); ++x)
        for (int y = 0; y < grid->PointsHeight(); ++y)
            ASSERT_EQ(Color(grid->Point(x, y)->m_InitialColor), grid->m_ThickLineSpawnColor);
}

// With the defaults on 9 x 16: fixed border, loose anchors on columns 3, 6 and
// rows 3, 6, 9, 12, neighbour springs everywhere they fit.
TEST_F(GridBuildTest, DefaultSpringsOnANineBySixteenGrid) {
    VectorGrid* grid = MakeSlime();
    ASSERT_EQ(grid->PointsWidth(), 9);
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 16; ++y) {
            auto p = grid->Point(x, y);
            const bool border = x == 0 || y == 0 || x == 8 || y == 15;
            // Border points are clamped and have no anchor. Row 15 is a multiple of 3 but belongs
            // to the border, so the last loose row is 12.
            const bool loose = !border && (x % 3 == 0 || y % 3 == 0);
            const auto& anchor = p->m_GridSpring[size_t(GridSpringType::OriginalPosition)];
            EXPECT_EQ(bool(p->m_Clamped), border) << x << "," << y;
            EXPECT_EQ(anchor.IsValid(), loose) << x << "," << y;
            if (loose) {
                EXPECT_EQ(anchor.m_Stiffness, 0.002f);
                EXPECT_EQ(anchor.m_Damping, 0.002f);
                // An anchor ties the point to its own rest position, so its rest length is zero.
                EXPECT_EQ(anchor.m_RestDistance, 0.0f);
            }
            const auto& right = p->m_GridSpring[size_t(GridSpringType::Right)];
            const auto& up = p->m_GridSpring[size_t(GridSpringType::Up)];
            EXPECT_EQ(right.IsValid(), x < 8);
            EXPECT_EQ(up.IsValid(), y < 15);
            if (right.IsValid()) {
                EXPECT_EQ(right.point1, p->index);
                // Points are numbered column * rows + row. The right neighbour is therefore 16
                // further on, and the upper one just 1.
                EXPECT_EQ(right.point2, (x + 1) * 16 + y);
                EXPECT_NEAR(right.m_RestDistance, 0.1f, 1e-6f);
                EXPECT_EQ(right.m_Stiffness, 0.28f);
                EXPECT_EQ(right.m_Damping, 0.06f);
            }
            if (up.IsValid()) {
                EXPECT_EQ(up.point2, p->index + 1);
            }
        }
}

// Without clamping, the border points can move and are held by anchors with the stronger edge
// settings. The samples cover corners and sides.
TEST_F(GridBuildTest, UnclampedEdgesGetStiffAnchors) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_ClampEdges = false; });
    for (auto [x, y] : {std::pair{0, 0}, {0, 7}, {8, 15}, {4, 0}, {4, 15}}) {
        auto p = grid->Point(x, y);
        EXPECT_FALSE(p->m_Clamped);
        const auto& anchor = p->m_GridSpring[size_t(GridSpringType::OriginalPosition)];
        ASSERT_TRUE(anchor.IsValid());
        EXPECT_EQ(anchor.m_Stiffness, 1.0f);
        EXPECT_EQ(anchor.m_Damping, 0.1f);
    }
}

TEST_F(GridBuildTest, LooseSpringIntervalBelowOneCountsAsOne) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_LooseSpringInterval = 0; });
    // Neither 4 nor 7 is a multiple of the default interval 3, so the anchor here shows that an
    // interval of 1 was used.
    EXPECT_TRUE(
        grid->Point(4, 7)->m_GridSpring[size_t(GridSpringType::OriginalPosition)].IsValid());
}

// Before the start there are no points to colour, and the blue is not kept for later: the grid
// still starts red and eases toward its spawn colour.
TEST_F(GridBuildTest, ResetBeforeStartChangesNothing) {
    SceneObject* o = scene.CreateObject("VectorGrid");
    auto* grid = o->AddComponent<VectorGrid>();
    grid->Reset({0, 0, 1, 1});
    EXPECT_FALSE(grid->HasPoints());
    scene.Frame(0.02f);  // start, then the first update eases red toward the spawn colour
    ASSERT_TRUE(grid->HasPoints());
    auto p = grid->Point(2, 2);
    EXPECT_EQ(Color(p->m_InitialColor), grid->m_ThinLineSpawnColor);
    EXPECT_FLOAT_EQ(p->m_Color.r, 1.0f);
    EXPECT_FLOAT_EQ(p->m_Color.g, 0.1f);
    EXPECT_FLOAT_EQ(p->m_Color.b, 0.1f);
}

// Reset covers position, motion, colour and damping. Springs, clamps, decorations and the time of
// the last force stay. Damping and rest distance are both changed beforehand, to show that Reset
// takes up the first and ignores the second.
TEST_F(GridBuildTest, ResetPutsPointsAtRestAndKeepsSpringsClampsAndDecorations) {
    VectorGrid* grid = MakeSlime();
    SceneObject* deco = scene.CreateObject("deco");
    grid->Point(4, 8)->m_objEffect = deco;
    grid->m_TouchGate.m_bDown = true;
    grid->AddGridForce({0, 0, 0}, {0.1f, 0, 0}, -1, 0.5f, {1, 0, 0, 1}, true);
    for (int i = 0; i < 5; ++i) scene.Frame(0.02f);
    const float restBefore = grid->Point(3, 3)->m_GridSpring[0].m_RestDistance;
    const float lastForce = grid->Point(4, 8)->m_LastForceTime;
    // The point must have moved by now, or finding it at rest after Reset would prove nothing.
    ASSERT_NE(Vec3(grid->Point(4, 8)->m_Position), grid->RestPosition(4, 8));

    const Color c{0.2f, 0.4f, 0.6f, 0.8f};
    grid->m_RestDistanceScalar = 0.5f;
    grid->m_VelocityDamping = 0.5f;
    grid->Reset(c);
    for (int x = 0; x < grid->PointsWidth(); ++x)
        for (int y = 0; y < grid->PointsHeight(); ++y) {
            auto p = grid->Point(x, y);
            ASSERT_EQ(Vec3(p->m_Position), grid->RestPosition(x, y));
            ASSERT_EQ(Vec3(p->m_Velocity), Vec3{});
            ASSERT_EQ(Vec3(p->m_Acceleration), Vec3{});
            ASSERT_EQ(Color(p->m_Color), c);
            ASSERT_EQ(Color(p->m_InitialColor), c);
            ASSERT_EQ(Color(p->m_TargetColor), c);
            ASSERT_EQ(p->m_DefaultDamping, 0.5f);
        }
    EXPECT_TRUE(grid->Point(0, 3)->m_Clamped);
    EXPECT_EQ(grid->Point(4, 8)->m_objEffect.get(), deco);
    EXPECT_EQ(grid->Point(4, 8)->m_LastForceTime, lastForce);
    EXPECT_EQ(grid->Point(3, 3)->m_GridSpring[0].m_RestDistance, restBefore)
        << "springs are rebuilt only by InitGrid";
    grid->InitSprings();
    // The cell size 0.1 times the new scalar 0.5 gives 0.05.
    EXPECT_NEAR(grid->Point(3, 3)->m_GridSpring[0].m_RestDistance, 0.05f, 1e-6f);
    EXPECT_TRUE(grid->Point(0, 3)->m_Clamped);
}

// A new row count is noticed by the frame update without a call to InitGrid. The columns are
// worked out again as well: 1080 * 32 / 1920 = 18.
TEST_F(GridBuildTest, ChangingTheRowCountRebuildsTheGridOnTheNextFrame) {
    VectorGrid* grid = MakeSlime();
    grid->m_GridHeight = 32;
    scene.Frame(0.02f);
    EXPECT_EQ(grid->PointsWidth(), 18);
    EXPECT_EQ(grid->PointsHeight(), 32);
    EXPECT_EQ(grid->Vertices().size(), 18u * 32u);
    EXPECT_EQ(grid->mesh()->vertices().size(), 18u * 32u);
}

// ---- mesh ----

TEST_F(GridBuildTest, MeshOfANineBySixteenGrid) {
    VectorGrid* grid = MakeSlime();
    const Mesh& mesh = *grid->mesh();
    ASSERT_EQ(mesh.vertices().size(), 144u);
    // 8 x 15 cells with two triangles each make 8 * 15 * 6 = 720 indices.
    ASSERT_EQ(mesh.triangles().size(), 720u);
    // The first cell has the corners 0 [0, 0], 1 [0, 1], 17 [1, 1] and 16 [1, 0]. Its two
    // triangles share the diagonal from 0 to 17.
    EXPECT_EQ(std::vector<int>(mesh.triangles().begin(), mesh.triangles().begin() + 6),
              (std::vector<int>{0, 1, 17, 17, 16, 0}));
    // The last cell: upper-right point [8, 15].
    EXPECT_EQ(std::vector<int>(mesh.triangles().end() - 6, mesh.triangles().end()),
              (std::vector<int>{7 * 16 + 14, 7 * 16 + 15, 8 * 16 + 15, 8 * 16 + 15, 8 * 16 + 14,
                                7 * 16 + 14}));
    EXPECT_EQ(mesh.uvs()[0], (Vec2{0, 0}));
    EXPECT_EQ(mesh.uvs()[15], (Vec2{0, 1}));
    EXPECT_EQ(mesh.uvs()[143], (Vec2{1, 1}));
    // Texture coordinates are x / (columns - 1) and y / (rows - 1), so point [4, 5] gets 4 / 8 and
    // 5 / 15.
    EXPECT_FLOAT_EQ(mesh.uvs()[4 * 16 + 5].x, 0.5f);
    EXPECT_FLOAT_EQ(mesh.uvs()[4 * 16 + 5].y, 5.0f / 15.0f);
    ASSERT_EQ(mesh.normals().size(), 144u);
    EXPECT_EQ(mesh.normals()[70], (Vec3{0, 0, -1})) << "toward the camera";
    // Eight cells of 0.1 are 0.8 wide, and the extent is half of that.
    EXPECT_NEAR(mesh.bounds().extents.x, 0.4f, 1e-6f);
    for (size_t v = 0; v < 144; ++v) {
        ASSERT_EQ(mesh.vertices()[v], grid->Vertices()[v]);
        ASSERT_EQ(mesh.colors()[v], grid->VertexColors()[v]);
    }
}

TEST_F(GridBuildTest, GridRenderModeHandsEmptyBuffers) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_RenderMode = RenderMode::Grid; });
    EXPECT_TRUE(grid->Vertices().empty());
    EXPECT_TRUE(grid->Triangles().empty());
    EXPECT_TRUE(grid->mesh()->vertices().empty());
    EXPECT_TRUE(grid->mesh()->triangles().empty());
    EXPECT_EQ(grid->PointsWidth(), 9) << "the points still exist and move";
}

// The size does not change here, so the change of mode alone must make the next frame build the
// surface.
TEST_F(GridBuildTest, SwitchingToPlaneAfterTheBuildBuildsTheSurface) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_RenderMode = RenderMode::Grid; });
    grid->m_RenderMode = RenderMode::Plane;
    scene.Frame(0.02f);
    EXPECT_EQ(grid->mesh()->vertices().size(), 144u);
    EXPECT_EQ(grid->mesh()->triangles().size(), 720u);
}

// One column or one row: no cells and texture coordinate 0 on that axis.
TEST_F(GridBuildTest, DegenerateGridsHaveNoCellsAndNeverCrash) {
    // The cases reach 0, 1 and 2 columns through the same rounding down, such as 120 * 16 / 1920 =
    // 1 and 10 * 16 / 1920 = 0.
    struct Case {
        int screenWidth, rows;
        int columns;
    };
    for (Case c : {Case{120, 16, 1}, Case{1080, 1, 0}, Case{2000, 1, 1}, Case{1080, 0, 0},
                   Case{10, 16, 0}, Case{240, 16, 2}}) {
        Screen::SetSize(c.screenWidth, 1920);
        VectorGrid* grid = MakeSlime([&](VectorGrid& g) { g.m_GridHeight = c.rows; });
        ASSERT_EQ(grid->PointsWidth(), c.columns) << c.screenWidth << " / " << c.rows;
        const size_t n = size_t(c.columns) * size_t(c.rows);
        EXPECT_EQ(grid->Vertices().size(), n);
        // Both counts must exceed 1 before 1 is taken off, because the cell count is unsigned and
        // 0 columns would otherwise turn into a huge number.
        const size_t cells =
            c.columns > 1 && c.rows > 1 ? size_t(c.columns - 1) * size_t(c.rows - 1) : 0;
        EXPECT_EQ(grid->Triangles().size(), 6 * cells);
        for (const Vec2& uv : grid->UVs()) {
            if (c.columns == 1) {
                EXPECT_EQ(uv.x, 0.0f);
            }
            if (c.rows == 1) {
                EXPECT_EQ(uv.y, 0.0f);
            }
        }
        grid->m_TouchGate.m_bDown = true;
        // From here on, each call is made on a grid that may have no points at all, and it must
        // return without touching any.
        grid->AddGridForce({0, 0, 0}, {0.1f, 0, 0}, -1, 0.5f, {1, 0, 0, 1}, true);
        grid->AddGridColor({0, 0, 0}, 0, 0.4f, {1, 1, 1, 1});
        grid->SetEffect(1, true);
        grid->RandomEffect(1, 5, false);
        grid->SetCoins(5, false);
        EXPECT_FALSE(grid->Point(c.columns, 0)) << "out of range";
        EXPECT_FALSE(grid->Point(-1, 0));
        scene.Frame(0.02f);
        grid->m_TouchGate = {};
        grid->DestroyEffect();
        scene.Remove(grid->object());
        scene.EndFrame();
    }
}

TEST_F(GridBuildTest, VerticesFollowAPushInTheSameFrameWhileTextureCoordinatesStay) {
    VectorGrid* grid = MakeSlime();
    // A copy taken before the push, so it can be compared with the mesh after the frame.
    const std::vector<Vec2> uvs = grid->mesh()->uvs();
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1, 0.5f, {1, 0, 0, 1}, true);
    scene.Frame(0.02f);
    const int v = 4 * 16 + 8;
    auto p = grid->Point(4, 8);
    EXPECT_GT(p->m_Position.z, 0.0f) << "pushed into the screen";
    EXPECT_EQ(grid->mesh()->vertices()[size_t(v)], Vec3(p->m_Position));
    EXPECT_EQ(grid->mesh()->colors()[size_t(v)], Color(p->m_Color));
    EXPECT_EQ(grid->mesh()->uvs(), uvs);
}

// With the gate closed the springs rest: the push still moves the sheet, but it stays dented. The
// gate also opens for a running release delay, without a finger, and then the springs pull the
// dent out.
TEST_F(GridBuildTest, TheClosedGateLeavesTheDentWhileVelocitiesDieAway) {
    VectorGrid* grid = MakeSlime();
    grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -0.01f, 0.5f, {}, false);
    for (int i = 0; i < 400; ++i) scene.Frame(0.02f);
    auto p = grid->Point(4, 8);
    const float dent = p->m_Position.z;
    EXPECT_GT(dent, 0.1f) << "no spring pulls it back";
    // Compared exactly, so a speed that merely shrinks toward zero would fail.
    EXPECT_EQ(Vec3(p->m_Velocity), Vec3{});

    grid->m_TouchGate.m_fUpDelay = 1.0f;  // the release delay is running
    for (int i = 0; i < 400; ++i) scene.Frame(0.02f);
    EXPECT_LT(std::fabs(p->m_Position.z), dent * 0.5f) << "the springs pull the sheet back";
}

// ---- decorations and coins riding on points ----

TEST_F(GridBuildTest, DecorationsAndCoinsRideInFrontOfTheirPoint) {
    VectorGrid* grid = MakeSlime();
    SceneObject* holder = scene.CreateObject("Effect");
    SceneObject* deco = scene.CreateObject("deco", holder);
    deco->transform().localPosition = {5, 5, 5};  // the template's own placement is overridden
    SceneObject* coin = scene.CreateObject("coin", holder);
    grid->Point(4, 8)->m_objEffect = deco;
    grid->Point(2, 3)->m_objCoins = coin;
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 10; ++i) {
        grid->AddGridForce({0, 0, 0}, {0.05f, 0, 0}, -1, 0.5f, {}, false);
        scene.Frame(0.02f);
        const Vec3 p = grid->Point(4, 8)->m_Position;
        // The offset of -0.2 in z puts the object between its point and the camera, so the slime
        // does not cover it.
        EXPECT_EQ(deco->transform().localPosition, p + Vec3(0, 0, -0.2f));
        EXPECT_EQ(coin->transform().localPosition,
                  Vec3(grid->Point(2, 3)->m_Position) + Vec3(0, 0, -0.2f));
        Vec3 f = deco->transform().forward();
        EXPECT_NEAR(f.z, 1.0f, 1e-6f) << "normals are not recomputed: it keeps facing the camera";
    }
    // Confirms that the point really moved, so the checks in the loop were not all made at rest.
    EXPECT_GT(grid->Point(4, 8)->m_Position.z, 0.0f);
}

TEST_F(GridBuildTest, WithNormalsRecomputedDecorationsTiltWithTheSurface) {
    VectorGrid* grid = MakeSlime([](VectorGrid& g) { g.m_CalculateNormals = true; });
    SceneObject* deco = scene.CreateObject("deco");
    // Column 3 lies beside the middle of the dent, where the surface slopes and the normal leans
    // sideways.
    grid->Point(3, 8)->m_objEffect = deco;
    grid->m_TouchGate.m_bDown = true;
    for (int i = 0; i < 5; ++i) {
        grid->AddGridForce({0, 0, 0}, {0, 0, 0}, -1, 0.3f, {}, false);
        scene.Frame(0.02f);
    }
    const Vec3 n = grid->mesh()->normals()[3 * 16 + 8];
    scene.Frame(0.02f);
    Vec3 f = deco->transform().forward();
    EXPECT_LT(f.z, 0.999f);
    // The decoration faces into the slime, opposite to the normal, hence the minus sign. The
    // normal was read one frame earlier, so a small difference is allowed.
    EXPECT_NEAR(f.x, -n.x, 0.05f);
}

// The grid does not keep a removed object: its reference reads empty, and the next frame must pass
// over it and still place the coin on the other point.
TEST_F(GridBuildTest, RemovedDecorationsReadEmptyAndAreSkipped) {
    VectorGrid* grid = MakeSlime();
    SceneObject* gone = scene.CreateObject("gone");
    SceneObject* kept = scene.CreateObject("kept");
    grid->Point(1, 1)->m_objEffect = gone;
    grid->Point(2, 2)->m_objCoins = kept;
    scene.Remove(gone);
    scene.EndFrame();
    EXPECT_FALSE(grid->Point(1, 1)->m_objEffect);
    scene.Frame(0.02f);
    EXPECT_EQ(kept->transform().localPosition,
              Vec3(grid->Point(2, 2)->m_Position) + Vec3(0, 0, -0.2f));
}

}  // namespace
