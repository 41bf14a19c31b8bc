// The slime: a W x H grid of mass points joined by springs, stepped once per
// frame and drawn as one textured, vertex-coloured mesh.
//
//   SceneObject* slime = scene.CreateObject("VectorGrid");
//   slime->AddComponent<MeshRenderer>()->SetMaterial(Resources::LoadMaterial("Materials/slime"));
//   auto* grid = slime->AddComponent<VectorGrid>();
//   grid->m_RenderMode = RenderMode::Plane;
//   grid->m_Surroundings = {now, width, height, range};  // see surroundings.h
//   scene.Frame(dt);                        // start: grid, springs, mesh
//   grid->m_TouchGate = {true, 0};          // a finger is down: the springs act
//   grid->AddGridForce(p, prev, -1.0f, 0.5f, paint, true);   // a finger, world space
//   grid->SetEffect(2, true);               // dress it with decoration 2
//
// Time, the screen's size and the random numbers that place riders come from
// m_Surroundings (grid/surroundings.h), never from the engine's clock, screen
// or generator; the touch gate comes from m_TouchGate.
//
// Point [x, y] is column x (0 at the left), row y (0 at the bottom); its
// vertex is x * H + y. The points live in per-field arrays (grid_state.h);
// Point(x, y) is a view of one of them with the fields of VectorGridPoint.
// Positions are in the slime object's local space; forces and paint take
// world positions.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string_view>
#include <vector>

#include "grid/grid_state.h"
#include "grid/paint_layer.h"
#include "grid/smooth_surface.h"
#include "grid/surroundings.h"
#include "grid/touch_gate.h"
#include "grid/vector_grid_point.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

enum class RenderMode : int32_t { Grid = 0, Plane = 1 };

class VectorGrid : public Component {
public:
    // ---- settings ----
    // The renderer, taken from the object at start; its material carries the look.
    Ref<MeshRenderer> m_meshRenderer;
    int m_GridWidth = 16;                        // columns; InitGrid sets them from the screen
    int m_GridHeight = 16;                       // rows
    float m_GridScale = 0.1f;                    // local units between neighbours
    RenderMode m_RenderMode = RenderMode::Grid;  // Plane draws the surface
    float m_VectorGridPointMass = 1.0f;
    float m_VelocityDamping = 0.98f;  // velocity keep-factor per frame
    Color m_ThickLineSpawnColor{0, 1, 0, 1};
    Color m_ThinLineSpawnColor{1, 1, 1, 0.5f};
    int m_ThickLineSpacingX = 6;  // raised to at least 1 by InitGrid
    int m_ThickLineSpacingY = 6;
    float m_SpringStiffness = 0.28f;  // neighbour springs
    float m_SpringDamping = 0.06f;
    float m_EdgeSpringStiffness = 1.0f;  // border anchors when edges are not clamped
    float m_EdgeSpringDamping = 0.1f;
    bool m_ClampEdges = true;  // border points fixed
    // Anchors of the inner points on every m_LooseSpringInterval-th column and row.
    float m_LooseSpringStiffness = 0.002f;
    float m_LooseSpringDamping = 0.002f;
    int m_LooseSpringInterval = 3;  // below 1 counts as 1
    // Spring rest length over rest-shape length. A change takes effect at the
    // next frame: the springs are built again with it (a screen choosing a
    // slime type sets it and is felt at once).
    float m_RestDistanceScalar = 1.0f;
    bool m_CalculateNormals = false;  // recompute mesh normals every frame
    bool m_ColorRevertEnabled = false;
    float m_ColorRevertDelay = 10.0f;  // seconds without a push before the drift back
    float m_ColorRevertSpeed = 0.1f;   // fraction per frame of that drift

    // ---- inputs, set by whoever drives the slime ----
    TouchGate m_TouchGate;  // the springs act only while it is open; closed at start
    // Clock, screen size and random numbers, asked for when needed; wired
    // before the first frame (the screen is read at start). Empty: a still world.
    GridSurroundings m_Surroundings;
    // Where RandomEffect lists the decorations it adds (the persistent root's
    // list in the game); none: they are not listed.
    std::vector<Ref<SceneObject>>* m_EffectList = nullptr;
    // Which points may take a decoration or a coin. Before placing any, the
    // slime hands over where a rider would hang on each point it could draw,
    // at rest (world space), and the rider's size across (world units); the
    // driver clears fits[i] for a spot whose picture would not show whole or
    // would lie under a control. None: every point will do.
    std::function<void(std::span<const Vec3> spots, float size, std::span<uint8_t> fits)>
        m_RiderSpots;
    // Whom rider sets made from now on belong to (the game: the shown
    // screen's state); ShowRidersOf and RemoveRidersOf go by it.
    int m_RiderOwner = 0;

    // ---- working values of RandomEffect ----
    int nColorIndex = 0;  // tint entry of the latest decoration
    int nLimitYTop = 0;   // lowest row that may receive a decoration

    // The slime builds its grid before its controller starts.
    int StartOrder() const override { return -100; }
    void OnStart() override;
    void OnUpdate() override;  // rebuild on a size change, UpdateGrid, UpdateMesh, left coins

    void InitGrid();
    void InitSprings();
    void UpdateGrid();
    void Reset(Color color);
    // Every point's colour, and the drawn samples' between them, made
    // colorAt(u, v) at once and kept (also as what a revert drifts back to);
    // (u, v) runs from 0 at the slime's bottom-left corner to 1 at its top
    // right. A sample on a point takes the point's colour exactly.
    void PaintWith(const std::function<Color(float u, float v)>& colorAt);
    // The colour paint at (u, v) is settling toward: of the drawn samples
    // where they paint, else of the points, linear in between.
    Color SettlingColorAt(float u, float v) const;
    void BuildMesh();
    void UpdateMesh();

    // curPosition and prePosition in world space; force < 0 pushes into the
    // screen; radius is compared with the squared distance.
    void AddGridForce(Vec3 curPosition, Vec3 prePosition, float force, float radius, Color color,
                      bool hasColor);
    // The paint of a push of `radius` at curPosition, without the push:
    // nothing moves.
    void AddGridPaint(Vec3 curPosition, float radius, Color color);
    // Paints within radius (a true distance) of worldPosition; force is unused.
    void AddGridColor(Vec3 worldPosition, float force, float radius, Color color);

    void ChangeTexture(std::string_view strTexture);
    void SetTexture(TexturePtr tex);
    void ChangeMaterial(std::string_view strMaterial);
    // Decoration nIndex; a negative number, or one with no picture, places nothing
    // (SetEffect and SetEffectAndHide still take their old set off).
    void SetEffect(int nIndex, bool fFull);
    void SetEffectAndHide(int nIndex, std::vector<Ref<SceneObject>>& generatedEffects, bool fFull);
    void RandomEffect(int nIndex, int randomNo, bool fFull);
    // A new group takes over the points: the coins of the one before (no
    // longer on any point's m_objCoins) ride on for kLeftCoinStay seconds,
    // fade out over kLeftCoinFade and are taken off, pickable while they
    // show. At most kMaxLeftCoins do so; beyond that the oldest go at once,
    // so a session of any length holds a bounded number of coins.
    void SetCoins(int randomNo, bool fFull);
    void DestroyEffect();  // RemoveRiders(Riders::AllDecorations)
    static constexpr float kLeftCoinStay = 4.0f, kLeftCoinFade = 1.0f;
    static constexpr int kMaxLeftCoins = 10;

    // ---- what rides on the slime ----
    // The slime keeps its riders under holders of its own: the decorations
    // it was dressed with, the loose ones (revealed by rubbing or dropped at
    // random) and the coins. Nothing else needs their names.
    enum class Riders : uint8_t {
        Decorations = 1,  // SetEffect's
        Loose = 2,        // SetEffectAndHide's and RandomEffect's
        Coins = 4,
        AllDecorations = Decorations | Loose,
        All = Decorations | Loose | Coins,
    };
    // Takes them off, shown or hidden (gone at the end of the frame).
    void RemoveRiders(Riders which);
    // Shows the sets that belong to `owner` and hides every other.
    void ShowRidersOf(int owner);
    // Takes off the sets that belong to `owner`, shown or hidden.
    void RemoveRidersOf(int owner);
    // How many ride shown now, leaving out those being removed.
    int CountRiders(Riders which) const;
    // Moves the slime's object to `world`, its riders along with it.
    void MoveTo(Vec3 world);

    // ---- the points ----
    struct Vec3Ref {
        float& x;
        float& y;
        float& z;
        operator Vec3() const { return {x, y, z}; }
        Vec3Ref& operator=(Vec3 v) { return x = v.x, y = v.y, z = v.z, *this; }
        Vec3Ref(float& x_, float& y_, float& z_) : x(x_), y(y_), z(z_) {}
        Vec3Ref(const Vec3Ref&) = default;
        Vec3Ref& operator=(const Vec3Ref& o) { return *this = Vec3(o); }
    };
    struct ColorRef {
        float& r;
        float& g;
        float& b;
        float& a;
        operator Color() const { return {r, g, b, a}; }
        ColorRef& operator=(Color c) { return r = c.r, g = c.g, b = c.b, a = c.a, *this; }
        ColorRef(float& r_, float& g_, float& b_, float& a_) : r(r_), g(g_), b(b_), a(a_) {}
        ColorRef(const ColorRef&) = default;
        ColorRef& operator=(const ColorRef& o) { return *this = Color(o); }
    };
    struct BoolRef {
        int32_t& v;
        operator bool() const { return v != 0; }
        BoolRef& operator=(bool on) { return v = on ? 1 : 0, *this; }
    };
    struct SpringRef {
        GridSpringType m_SpringType;
        float& m_Stiffness;
        float& m_Damping;
        float& m_RestDistance;
        int point1, point2;  // vertex numbers of the ends, -1 when invalid
        bool IsValid() const { return point1 >= 0; }
    };
    // A view of point [x, y]: VectorGridPoint's fields, read and written in place.
    struct PointRef {
        int x, y, index;
        std::array<SpringRef, 3> m_GridSpring;  // by GridSpringType
        Vec3Ref m_Position, m_OriginalPosition, m_Velocity, m_Acceleration;
        ColorRef m_Color, m_InitialColor, m_TargetColor;
        float& m_InverseMass;
        float& m_Damping;
        float& m_LastForceTime;
        BoolRef m_Clamped;
        float& m_DefaultDamping;
        Ref<SceneObject>& m_objEffect;
        Ref<SceneObject>& m_objCoins;
        void ApplyForce(Vec3 force) {
            m_Acceleration = Vec3(m_Acceleration) + force * m_InverseMass;
        }
    };
    bool HasPoints() const { return m_VectorGridPoints.exists; }  // m_VectorGridPoints exists
    float RestScaleInEffect() const { return m_BuiltRestScale; }  // the springs' scale now
    int PointsWidth() const { return m_VectorGridPoints.w; }      // its dimensions
    int PointsHeight() const { return m_VectorGridPoints.h; }
    // Nothing outside the grid.
    std::optional<PointRef> Point(int x, int y);

    // ---- the mesh ----
    const std::vector<Vec3>& Vertices() const { return m_Vertices; }
    const std::vector<Color>& VertexColors() const { return m_VertexColors; }
    const std::vector<int>& Triangles() const { return m_Triangles; }
    const std::vector<Vec2>& UVs() const { return m_UVs; }
    const MeshPtr& mesh() const { return m_Mesh; }
    // What is drawn: the smooth patch through the same points, finer, with
    // the same texture and paint taken at each of its samples (the holder's
    // display mesh), or on a grid too dense to gain from it, the mesh itself.
    const MeshPtr& surfaceMesh() const { return m_Smooth.Refines() ? m_Display : m_Mesh; }
    const SmoothSurface& surface() const { return m_Smooth; }

    // Where point [x, y] rests: (s x - s W / 2, s y - s H / 2, 0), s = m_GridScale.
    Vec3 RestPosition(int x, int y) const;

private:
    template <class F>
    void ForEachHolder(Riders which, F&& f) const;
    static int OwnerOf(const SceneObject* holder);
    SceneObject* FindHolder(std::string_view name) const;
    SceneObject* MakeHolder(std::string_view name);
    void PlaceEffects(int nIndex, std::string_view holderName,
                      std::vector<Ref<SceneObject>>* generated, bool fFull);
    int FirstFreeRow(bool fFull) const { return fFull ? 0 : m_VectorGridPoints.h / 3; }
    // The points from firstRow up that may take a rider `size` across, grown
    // up to maxScale and strewn (see Scatter): those where it stays on the
    // slime, clear of its rim, and that m_RiderSpots lets through; then one
    // of them at random, column first, then row. False when none is left.
    void FindSpots(int firstRow, float size, float maxScale);
    bool DrawSpot(int& x, int& y);
    // How a rider sits by its point: (u, v) cells off it, turned about its
    // facing by `roll`. Riders are strewn so that a set does not line up
    // with the grid; one pose per point for each kind.
    struct RiderPose {
        float u = 0, v = 0;
        Quat roll;
    };
    // The pose of a new rider on [x, y]; a decoration's size into `scale`.
    RiderPose Scatter(int x, int y, const std::vector<Ref<SceneObject>>& riders,
                      const std::vector<RiderPose>& poses, int maxTurn, float* scale);
    // Where a rider so posed by point [x, y] hangs now: on the drawn surface.
    Vec3 RiderPlace(int x, int y, const RiderPose& pose) const;
    void Carry(SceneObject* rider, size_t vertex,
               const RiderPose& pose);            // to its place, facing out
    void Strew(SceneObject* deco, int x, int y);  // a new decoration's pose and size
    void FadeLeftCoins();                         // each frame: the coins of earlier groups
    bool LeftCoinOn(int vertex) const;
    float Now() const;         // m_Surroundings' clock, or 0
    int Draw(int lo, int hi);  // m_Surroundings' generator, or m_OwnRandom; in [lo, hi)
    void RecalculateNormals();
    void KeepPointsFinite();  // after each step: a point that is not a number goes back to rest

    grid_detail::GridState m_VectorGridPoints;  // the points, one array per field
    std::vector<Vec3> m_Vertices;
    std::vector<Color> m_VertexColors;
    std::vector<int> m_Triangles;
    std::vector<Vec2> m_UVs;
    std::vector<Vec3> m_Normals;  // handed to the mesh with the positions
    MeshPtr m_Mesh;
    uint64_t m_MeshTopology = 0;  // the mesh's topology() right after it took m_Triangles
    SmoothSurface m_Smooth;
    grid_detail::PaintLayer m_Paint;  // the drawn samples' own paint, while the surface refines
    bool Paints() const;              // m_Paint matches the surface's samples
    bool m_Repaint = false;           // the layer eased this frame: publish it
    std::vector<float> m_RestXs, m_RestYs;  // where the drawn samples lie at rest (AddGridPaint)
    MeshPtr m_Display;
    uint64_t m_DisplayTopology = 0;
    void UpdateSurface(bool normals);

    // Riders hang this far in front of their point.
    static constexpr Vec3 kRiderOffset{0.0f, 0.0f, -0.2f};
    // FindSpots' answer: the columns with a spot left, and each column's rows
    // (m_SpotRows from m_SpotFirst[x], m_SpotCount[x] of them); kept to spare allocations.
    std::vector<Vec3> m_SpotWorld;
    std::vector<int> m_SpotAt;  // the vertex of each spot
    std::vector<uint8_t> m_SpotFits;
    std::vector<int> m_SpotColumns, m_SpotRows, m_SpotFirst, m_SpotCount;
    std::vector<RiderPose> m_EffectPose, m_CoinPose;  // by vertex
    uint32_t m_Strewn = 0;                            // riders placed so far
    struct LeftCoin {
        Ref<SceneObject> coin;
        float since;  // Now() when the next group came
        int at;       // the vertex it rides by, as it was posed there
        RiderPose pose;
        Vec3 place;  // where it was put last: a coin moved from there is being picked
    };
    std::vector<LeftCoin> m_LeftCoins;  // oldest first
    bool m_ReportedNonFinite = false;
    float m_BuiltRestScale = 1.0f;  // the scale the springs have now
    std::minstd_rand m_OwnRandom;   // fixed seed: an unwired slime draws the same every run
};
