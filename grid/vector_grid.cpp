/*
 * The slime grid's component: it keeps a sheet of spring-linked points, steps them each frame, and
 * turns them into meshes, with the riders carried along. OnStart makes the meshes and calls
 * InitGrid, which sizes the grid from the screen, places the points, links the springs and builds
 * the buffers. OnUpdate then steps the simulation before it refreshes the meshes, so what is drawn
 * is this frame's sheet. Point arrays are indexed x * h + y, and the mesh buffers and the riders'
 * arrays share that index. The paint calls write to the points and, when the finer surface is
 * drawn, to the paint layer as well, so both must receive the same stroke.
 */
#include "grid/vector_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "grid/grid_kernels.h"
#include "platform/log.h"

using grid_detail::GridState;
using grid_detail::SpringArrays;

namespace {

// The colour shown on a fresh grid. InitGrid sets it over the current colour only, so the points
// ease from red to their line colours.
constexpr Color kStartRed{1, 0, 0, 1};

// VectorGridPoint::Init on point i of the arrays.
void InitPoint(GridState& s, int i, Vec3 position, float mass, float velocityDamping, Color color) {
    // Current, initial and target colour start equal, and so do position and origin, so a point
    // begins at rest with nothing to ease. A mass of zero or less leaves inverseMass as the array
    // has it. Springs, clamping, lastForceTime and riders are not touched, which is why Reset can
    // call this on a live grid without losing them.
    const size_t k = size_t(i);
    s.cr[k] = s.ir[k] = s.tr[k] = color.r;
    s.cg[k] = s.ig[k] = s.tg[k] = color.g;
    s.cb[k] = s.ib[k] = s.tb[k] = color.b;
    s.ca[k] = s.ia[k] = s.ta[k] = color.a;
    s.px[k] = s.ox[k] = position.x;
    s.py[k] = s.oy[k] = position.y;
    s.pz[k] = s.oz[k] = position.z;
    if (mass > 0.0f) s.inverseMass[k] = 1.0f / mass;
    s.damping[k] = s.defaultDamping[k] = velocityDamping;
    s.vx[k] = s.vy[k] = s.vz[k] = 0.0f;
    s.ax[k] = s.ay[k] = s.az[k] = 0.0f;
}

// VectorGridPoint::ConnectTo: the spring lives in slot `type` of point `from`.
void Connect(GridState& s, int from, int to, GridSpringType type, float stiffness, float damping,
             float scalar) {
    // The slot belongs to `from`; `to` is used only for the rest length, as the slot type itself
    // implies the neighbour (Right is i + h, Up is i + 1).
    SpringArrays& sp = s.springs[size_t(type)];
    const size_t a = size_t(from), b = size_t(to);
    Vec3 o1{s.ox[a], s.oy[a], s.oz[a]}, o2{s.ox[b], s.oy[b], s.oz[b]};
    sp.valid[a] = 1;
    sp.stiffness[a] = stiffness;
    sp.damping[a] = damping;
    // Measured between origins, not current positions, so relinking a stretched sheet gives the
    // same lengths. Origins 0.5 apart with scalar 0.8 rest at 0.4; a spring from a point to itself
    // rests at 0.
    sp.rest[a] = (o1 - o2).Magnitude() * scalar;
}

}  // namespace

void VectorGrid::OnStart() {
    SceneObject* obj = object();
    if (auto* r = obj->GetComponent<MeshRenderer>()) m_meshRenderer = r;
    m_Mesh = std::make_shared<Mesh>(obj->name() + " Mesh");
    m_Mesh->dynamic = true;
    auto* holder = obj->GetComponent<MeshHolder>();
    // The holder must exist before InitGrid runs, because BuildMesh looks it up to choose whether
    // the finer surface is displayed.
    if (!holder) holder = obj->AddComponent<MeshHolder>();
    holder->mesh = m_Mesh;
    m_Display = std::make_shared<Mesh>(obj->name() + " Surface");
    m_Display->dynamic = true;
    holder->display = m_Display;
    // Last, because BuildMesh stops before the normals, the surface and the paint layer when
    // m_Mesh is not there yet.
    InitGrid();
}

void VectorGrid::OnUpdate() {
    // A changed size rebuilds everything. InitGrid works the width out again from the screen, so a
    // width set by hand lasts only where the screen reports no height.
    if (m_VectorGridPoints.exists &&
        (m_VectorGridPoints.w != m_GridWidth || m_VectorGridPoints.h != m_GridHeight))
        InitGrid();
    UpdateGrid();
    UpdateMesh();
    FadeLeftCoins();
}

Vec3 VectorGrid::RestPosition(int x, int y) const {
    // The shift is half of w cells, so point w / 2 sits at 0: with scale 0.5 and width 8, x runs
    // from -2 to 1.5. AddGridPaint repeats this formula for the samples, and the two must stay in
    // step.
    const float s = m_GridScale;
    return {s * float(x) - 0.5f * s * float(m_VectorGridPoints.w),
            s * float(y) - 0.5f * s * float(m_VectorGridPoints.h), 0.0f};
}

void VectorGrid::InitGrid() {
    // The spacings are divisors of a remainder below, so they may not be 0.
    m_ThickLineSpacingX = std::max(m_ThickLineSpacingX, 1);
    m_ThickLineSpacingY = std::max(m_ThickLineSpacingY, 1);
    m_GridHeight = std::max(m_GridHeight, 0);
    // The screen's proportions; a screen with no height keeps the width it has.
    const GridSurroundings& around = m_Surroundings;
    const int screenW = around.screenWidth ? around.screenWidth() : GridSurroundings::kStillWidth;
    const int screenH =
        around.screenHeight ? around.screenHeight() : GridSurroundings::kStillHeight;
    if (screenH > 0) {
        // In 64 bits, since the product can pass the range of int. The division drops the
        // fraction: 16 rows on 1080 x 1920 give 9 columns, on 1080 x 2400 they give 7 (7.2). A
        // negative width from the screen ends up as 0.
        int64_t w = int64_t(screenW) * int64_t(m_GridHeight) / int64_t(screenH);
        m_GridWidth = int(std::clamp<int64_t>(w, 0, INT_MAX));
    }
    m_GridWidth = std::max(m_GridWidth, 0);

    const int w = m_GridWidth, h = m_GridHeight;
    m_VectorGridPoints.Allocate(w, h);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            // A point is on a thick line when either its column or its row is a multiple of that
            // axis's spacing, so column 0 and row 0 always are.
            const bool thick = x % m_ThickLineSpacingX == 0 || y % m_ThickLineSpacingY == 0;
            const int i = x * h + y;
            InitPoint(m_VectorGridPoints, i, RestPosition(x, y), m_VectorGridPointMass,
                      m_VelocityDamping, thick ? m_ThickLineSpawnColor : m_ThinLineSpawnColor);
            // Only the current colour is replaced; the target and the revert's goal keep the line
            // colour InitPoint gave them.
            m_VectorGridPoints.cr[size_t(i)] = kStartRed.r;
            m_VectorGridPoints.cg[size_t(i)] = kStartRed.g;
            m_VectorGridPoints.cb[size_t(i)] = kStartRed.b;
            m_VectorGridPoints.ca[size_t(i)] = kStartRed.a;
        }
    // After all points are placed, because the rest lengths read the origins; BuildMesh follows
    // because it copies the positions and colours.
    InitSprings();
    BuildMesh();
}

void VectorGrid::InitSprings() {
    // Remembered so that UpdateGrid can tell when the scalar has changed since the springs were
    // made.
    m_BuiltRestScale = m_RestDistanceScalar;
    GridState& s = m_VectorGridPoints;
    const int w = s.w, h = s.h;
    const int loose = std::max(m_LooseSpringInterval, 1);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            const int i = x * h + y;
            // Cleared because this also runs on a grid already linked. Clearing while linking
            // loses nothing: a point's Right and Up springs are made later, when the loop reaches
            // the neighbour to the right or above.
            for (SpringArrays& sp : s.springs) sp.valid[size_t(i)] = 0;
            s.clamped[size_t(i)] = 0;
            // Rim points are either clamped or tied to their own origin by an edge spring, never
            // both. Inside, only points on every `loose`-th column or row get such an anchor; the
            // rest hold on through their neighbours.
            const bool border = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            if (border) {
                if (m_ClampEdges)
                    s.clamped[size_t(i)] = 1;
                else
                    Connect(s, i, i, GridSpringType::OriginalPosition, m_EdgeSpringStiffness,
                            m_EdgeSpringDamping, m_RestDistanceScalar);
            } else if (x % loose == 0 || y % loose == 0) {
                Connect(s, i, i, GridSpringType::OriginalPosition, m_LooseSpringStiffness,
                        m_LooseSpringDamping, m_RestDistanceScalar);
            }
            // The spring is stored with the left neighbour, i - h. The last column therefore has
            // no valid Right spring, and by the same rule the top row has no Up spring.
            if (x > 0)
                Connect(s, i - h, i, GridSpringType::Right, m_SpringStiffness, m_SpringDamping,
                        m_RestDistanceScalar);
            if (y > 0)
                Connect(s, i - 1, i, GridSpringType::Up, m_SpringStiffness, m_SpringDamping,
                        m_RestDistanceScalar);
        }
}

void VectorGrid::UpdateGrid() {
    // Stiffness, damping and rest lengths are baked into the arrays, and only the scalar is
    // compared here. A changed stiffness alone does not reach the springs until something else
    // relinks them.
    if (m_RestDistanceScalar != m_BuiltRestScale) InitSprings();
    grid_detail::StepParams p;
    p.springsOn = m_TouchGate.Open();
    p.revertEnabled = m_ColorRevertEnabled;
    p.revertDelay = m_ColorRevertDelay;
    p.revertT = Clamp01(m_ColorRevertSpeed);
    p.now = Now();
    grid_detail::StepGrid(m_VectorGridPoints, p);
    // Before anything reads the new positions: UpdateMesh copies them into the buffers and
    // computes normals and rider places from them.
    KeepPointsFinite();
    // A settled layer stays as it is until paint comes (the points' last
    // creep toward their targets is below what a pixel shows).
    if (Paints() && (m_Paint.Restless() || p.revertEnabled)) {
        // The revert moves colours nobody paints.
        if (p.revertEnabled)
            for (int i = 0; i < m_Paint.w; ++i) m_Paint.Stir(i);
        // The order matters: the points were stepped above, the layer eases by the same
        // parameters, and then Settle copies the points' new colours onto the samples that sit on
        // them and retires finished columns. m_Repaint lets UpdateMesh ask the layer for new
        // colours.
        grid_detail::EaseLayer(m_Paint, p);
        m_Paint.Settle(m_VectorGridPoints);
        m_Repaint = true;
    }
}

bool VectorGrid::Paints() const {
    // The counts must match because the pushes walk the layer and the surface's coordinates with
    // one sample index; a layer larger than the surface would read past its arrays.
    return m_Paint.exists && m_Smooth.Refines() &&
           size_t(m_Paint.count()) == m_Smooth.Vertices().size();
}

// Through its springs, a point that overflowed turns its neighbours into NaN
// within a frame or two and the mesh is lost: put it back at rest instead.
// The scan is on the bits (exponent all ones: infinite or NaN), so it stays
// a plain vector walk over the positions.
void VectorGrid::KeepPointsFinite() {
    GridState& s = m_VectorGridPoints;
    const size_t n = size_t(s.count());
    auto nonFinite = [](float f) {
        uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        return uint32_t((u & 0x7f800000u) == 0x7f800000u);
    };
    // The first pass only gathers a flag, without branches, so the usual frame costs one walk; the
    // repairing pass runs only when something was found. The largest finite float has the bits
    // 0x7f7fffff and fails the test, infinity has 0x7f800000 and meets it.
    uint32_t any = 0;
    for (size_t i = 0; i < n; ++i)
        any |= nonFinite(s.px[i]) | nonFinite(s.py[i]) | nonFinite(s.pz[i]);
    if (!any) return;
    for (size_t i = 0; i < n; ++i) {
        if (!(nonFinite(s.px[i]) | nonFinite(s.py[i]) | nonFinite(s.pz[i]))) continue;
        // Velocity and acceleration go to zero too, or they could throw the point out again on the
        // next step. Its colours are kept.
        s.px[i] = s.ox[i], s.py[i] = s.oy[i], s.pz[i] = s.oz[i];
        s.vx[i] = s.vy[i] = s.vz[i] = 0.0f;
        s.ax[i] = s.ay[i] = s.az[i] = 0.0f;
        s.damping[i] = s.defaultDamping[i];
        // Skips only the log line: the remaining points are still repaired after the first report.
        if (m_ReportedNonFinite) continue;
        m_ReportedNonFinite = true;
        const int h = std::max(s.h, 1);
        LogLine("grid", "point [" + std::to_string(int(i) / h) + ", " + std::to_string(int(i) % h) +
                            "] of \"" + object()->name() +
                            "\" was no longer a finite number; put it back at rest (later ones "
                            "are not logged)");
    }
}

float VectorGrid::Now() const {
    return m_Surroundings.now ? m_Surroundings.now() : 0.0f;
}

int VectorGrid::Draw(int lo, int hi) {
    // An empty or reversed range gives lo without using up a random number.
    if (hi <= lo) return lo;
    if (!m_Surroundings.range) {
        // Widened before subtracting, as hi - lo can exceed int when the bounds have opposite
        // signs.
        const uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
        return int(int64_t(lo) + int64_t(uint64_t(m_OwnRandom()) % span));
    }
    // A generator that strays would index past the spots.
    const int r = m_Surroundings.range(lo, hi);
    return r >= lo && r < hi ? r : lo;
}

void VectorGrid::Reset(Color color) {
    // Unlike InitGrid there is no red start: the given colour is current, initial and target at
    // once. Points jump back to rest, while springs and riders stay.
    if (!m_VectorGridPoints.exists) return;
    const int w = m_VectorGridPoints.w, h = m_VectorGridPoints.h;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            InitPoint(m_VectorGridPoints, x * h + y, RestPosition(x, y), m_VectorGridPointMass,
                      m_VelocityDamping, color);
    // Fill also marks every column busy, so the next UpdateGrid works on the layer and the new
    // colour gets published.
    if (m_Paint.exists) m_Paint.Fill(color);
}

void VectorGrid::PaintWith(const std::function<Color(float u, float v)>& colorAt) {
    // colorAt is asked once for each point and again for each sample, so it should give the same
    // answer for the same u and v. A 9 x 16 grid at 6 samples per cell means 144 calls and then 49
    // x 91 = 4459 more.
    if (!m_VectorGridPoints.exists || !colorAt) return;
    auto fill = [&](int w, int h, float* r, float* g, float* b, float* a, float* ir, float* ig,
                    float* ib, float* ia, float* tr, float* tg, float* tb, float* ta) {
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const Color c = colorAt(w > 1 ? float(x) / float(w - 1) : 0.0f,
                                        h > 1 ? float(y) / float(h - 1) : 0.0f);
                const size_t k = size_t(x) * size_t(h) + size_t(y);
                // All three colours are set, so nothing eases afterwards and a revert comes back
                // to this picture.
                r[k] = ir[k] = tr[k] = c.r;
                g[k] = ig[k] = tg[k] = c.g;
                b[k] = ib[k] = tb[k] = c.b;
                a[k] = ia[k] = ta[k] = c.a;
            }
    };
    GridState& s = m_VectorGridPoints;
    fill(s.w, s.h, s.cr.data(), s.cg.data(), s.cb.data(), s.ca.data(), s.ir.data(), s.ig.data(),
         s.ib.data(), s.ia.data(), s.tr.data(), s.tg.data(), s.tb.data(), s.ta.data());
    if (!m_Paint.exists) return;
    grid_detail::PaintLayer& l = m_Paint;
    fill(l.w, l.h, l.cr.data(), l.cg.data(), l.cb.data(), l.ca.data(), l.ir.data(), l.ig.data(),
         l.ib.data(), l.ia.data(), l.tr.data(), l.tg.data(), l.tb.data(), l.ta.data());
    // The arrays were written directly, which marks no column. Without this a settled layer would
    // be passed over in UpdateGrid and the picture would not show.
    for (int i = 0; i < l.w; ++i) l.Stir(i);
}

Color VectorGrid::SettlingColorAt(float u, float v) const {
    // Reads the target colours, not the current ones: the answer is what the spot will look like
    // once easing ends. The layer is preferred when it is drawn, being finer than the points.
    const bool layer = Paints();
    const GridState& s = m_VectorGridPoints;
    const int w = layer ? m_Paint.w : s.w, h = layer ? m_Paint.h : s.h;
    if (w < 1 || h < 1) return {};
    // Checked for finiteness first because clamp lets NaN through, and converting NaN to int is
    // undefined. Infinities count as 0 as well.
    const float fu = std::clamp(std::isfinite(u) ? u : 0.0f, 0.0f, 1.0f) * float(w - 1);
    const float fv = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * float(h - 1);
    // The lower corner stops one short of the end, so the far edge is the end of the last cell:
    // with w = 9 and u = 1, fu is 8, x0 is 7, x1 is 8 and du is 1. With a single column both
    // corners are 0.
    const int x0 = std::min(int(fu), std::max(w - 2, 0)),
              y0 = std::min(int(fv), std::max(h - 2, 0));
    const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
    const float du = fu - float(x0), dv = fv - float(y0);
    auto at = [&](const std::vector<float>& c) {
        auto get = [&](int x, int y) { return c[size_t(x) * size_t(h) + size_t(y)]; };
        const float left = get(x0, y0) + (get(x0, y1) - get(x0, y0)) * dv;
        const float right = get(x1, y0) + (get(x1, y1) - get(x1, y0)) * dv;
        return left + (right - left) * du;
    };
    if (layer) return {at(m_Paint.tr), at(m_Paint.tg), at(m_Paint.tb), at(m_Paint.ta)};
    return {at(s.tr), at(s.tg), at(s.tb), at(s.ta)};
}

void VectorGrid::BuildMesh() {
    const GridState& s = m_VectorGridPoints;
    const int w = s.w, h = s.h;
    // In a mode other than Plane the buffers stay empty and the surface is built with no samples,
    // so the paint layer is cleared too.
    m_Vertices.clear();
    m_VertexColors.clear();
    m_UVs.clear();
    m_Triangles.clear();
    if (m_RenderMode == RenderMode::Plane) {
        const size_t n = size_t(s.count());
        m_Vertices.reserve(n);
        m_VertexColors.reserve(n);
        m_UVs.reserve(n);
        // The guard is needed because w - 1 turned into size_t would be huge for an empty grid.
        m_Triangles.reserve(w > 1 && h > 1 ? size_t(6) * size_t(w - 1) * size_t(h - 1) : 0);
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y) {
                const size_t i = size_t(x * h + y);
                m_Vertices.push_back({s.px[i], s.py[i], s.pz[i]});
                m_VertexColors.push_back({s.cr[i], s.cg[i], s.cb[i], s.ca[i]});
                // One column or one row has no extent to spread the texture over.
                m_UVs.push_back({w > 1 ? float(x) / float(w - 1) : 0.0f,
                                 h > 1 ? float(y) / float(h - 1) : 0.0f});
                // Each point past the first column and row closes the cell to its lower left. With
                // h = 3, point [1, 1] gives ll = 0, ul = 1, ur = 4, lr = 3.
                if (x >= 1 && y >= 1) {
                    const int ll = (x - 1) * h + (y - 1), ul = (x - 1) * h + y, ur = x * h + y,
                              lr = x * h + (y - 1);
                    m_Triangles.insert(m_Triangles.end(), {ll, ul, ur, ur, lr, ll});
                }
            }
    }
    if (!m_Mesh) return;
    m_Mesh->Clear();
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetColors(m_VertexColors);
    m_Mesh->SetUVs(m_UVs);
    m_Mesh->SetTriangles(m_Triangles);
    // Kept to compare in UpdateMesh: a different value there means someone replaced the triangles.
    m_MeshTopology = m_Mesh->topology();
    m_Mesh->RecalculateBounds();
    RecalculateNormals();

    // The drawn surface: sized here once, refilled in place every frame.
    if (m_RenderMode == RenderMode::Plane)
        m_Smooth.Build(w, h, SmoothSurface::SamplesFor(h));
    else
        m_Smooth.Build(0, 0, 1);
    // Normals are asked for whatever m_CalculateNormals says, so riders have a direction to face
    // even when later frames make none.
    m_Smooth.Update(m_Vertices.data(), true);
    // After the surface, whose sample count it shares. Build fills the layer from the points'
    // colours and publishes them, so `shown` is ready for SetColors below.
    if (m_Smooth.Refines())
        m_Paint.Build(s, m_Smooth.Samples());
    else
        m_Paint.Clear();
    // AddGridPaint checks this cache by its length alone. A rebuild with another scale but the
    // same number of samples would otherwise keep the old places.
    m_RestXs.clear(), m_RestYs.clear();
    // A grid dense enough to gain nothing from the patch is drawn as it is.
    if (auto* holder = object()->GetComponent<MeshHolder>())
        holder->display = m_Smooth.Refines() ? m_Display : nullptr;
    if (!m_Display) return;
    m_Display->Clear();
    m_Display->SetUVs(m_Smooth.UVs());
    m_Display->SetTriangles(m_Smooth.Triangles());
    m_DisplayTopology = m_Display->topology();
    m_Display->SetColors(m_Paint.shown);
    UpdateSurface(true);
}

void VectorGrid::UpdateSurface(bool normals) {
    if (!m_Display) return;
    m_Display->SetVertices(m_Smooth.Vertices());
    // Skipped when the last update made none; the mesh then keeps the normals it was given before.
    if (normals) m_Display->SetNormals(m_Smooth.Normals());
    m_Display->RecalculateBounds();
}

// Area-weighted vertex normals. The triangles run clockwise seen from the
// camera, so the plain cross product (b - a) x (c - a) already points back at
// the camera: toward -z for the flat sheet.
void VectorGrid::RecalculateNormals() {
    const size_t n = m_Vertices.size();
    m_Normals.assign(n, Vec3{});
    for (size_t t = 0; t + 2 < m_Triangles.size(); t += 3) {
        const size_t a = size_t(m_Triangles[t]), b = size_t(m_Triangles[t + 1]),
                     c = size_t(m_Triangles[t + 2]);
        const Vec3 f = Vec3::Cross(m_Vertices[b] - m_Vertices[a], m_Vertices[c] - m_Vertices[a]);
        // The cross product is left at its full length, twice the triangle's area, and that is
        // what weights the sum.
        m_Normals[a] += f;
        m_Normals[b] += f;
        m_Normals[c] += f;
    }
    for (Vec3& v : m_Normals) {
        const Vec3 u = v.Normalized();
        // A sum of zero, as for a point in no triangle, has no direction and faces the camera. The
        // comparison is also false for NaN.
        v = u.SqrMagnitude() > 0.0f ? u : Vec3{0.0f, 0.0f, -1.0f};
    }
    if (m_Mesh) m_Mesh->SetNormals(m_Normals);
}

void VectorGrid::UpdateMesh() {
    GridState& s = m_VectorGridPoints;
    const size_t n = size_t(s.count());
    bool normalsMade = false;
    if (m_RenderMode == RenderMode::Plane) {
        // Switched to Plane after the build: build the buffers once.
        if (m_Vertices.size() != n || m_VertexColors.size() != n) BuildMesh();
        // Writes through raw pointers, so both buffers must already hold n entries, which the size
        // check above provides.
        grid_detail::CopyToMesh(s, m_Vertices.data(), m_VertexColors.data());
        const bool refines = m_Smooth.Refines();
        // False while the sheet rests; the display mesh then keeps its vertices and bounds.
        // Colours go their own way below, as paint can change on a still sheet.
        const bool moved = refines && m_Smooth.Update(m_Vertices.data(), m_CalculateNormals);
        if (refines && m_Display && m_Repaint && Paints() && m_Paint.Publish())
            m_Display->SetColors(m_Paint.shown);
        m_Repaint = false;
        // Before the riders are carried, because without the finer surface they face along
        // m_Normals. The flag saves doing the same work again at the end.
        if (!refines && m_CalculateNormals) {
            RecalculateNormals();
            normalsMade = true;
        }

        // Decorations and coins ride 0.2 in front of the drawn surface where
        // they were strewn by their point, facing along the surface's normal
        // at the point (this frame's, or the build's when normals stay).
        auto carry = [&](const Ref<SceneObject>& ref, size_t i,
                         const std::vector<RiderPose>& poses) {
            if (ref.handle().index == 0) return;  // never set: skip the lookup
            // A point with no stored pose uses the default one.
            if (SceneObject* o = ref.get()) Carry(o, i, i < poses.size() ? poses[i] : RiderPose{});
        };
        for (size_t i = 0; i < n; ++i) {
            carry(s.effect[i], i, m_EffectPose);
            carry(s.coins[i], i, m_CoinPose);
        }
        // The cell indices never change after the build. The mesh still holds
        // them unless someone replaced them since; handing them again would
        // only make the renderer upload the same index buffer every frame.
        if (m_Mesh && m_Mesh->topology() != m_MeshTopology) {
            m_Mesh->SetTriangles(m_Triangles);
            m_MeshTopology = m_Mesh->topology();
        }
        if (refines && m_Display && m_Display->topology() != m_DisplayTopology) {
            m_Display->SetTriangles(m_Smooth.Triangles());
            m_DisplayTopology = m_Display->topology();
        }
        if (moved) UpdateSurface(m_CalculateNormals);
    }
    if (!m_Mesh) return;
    // The coarse mesh is refreshed every frame, even when the finer one is displayed.
    m_Mesh->SetVertices(m_Vertices);
    m_Mesh->SetColors(m_VertexColors);
    m_Mesh->RecalculateBounds();
    if (m_CalculateNormals && !normalsMade) RecalculateNormals();
}

void VectorGrid::Carry(SceneObject* rider, size_t i, const RiderPose& pose) {
    GridState& s = m_VectorGridPoints;
    // The reverse of x * h + y: with 16 rows, index 35 is point [2, 3].
    const int rows = std::max(s.h, 1), x = int(i) / rows, y = int(i) % rows;
    rider->transform().localPosition = RiderPlace(x, y, pose);
    // SetForward(-normal), through the last rotation made for this normal.
    const bool refines = m_Smooth.Refines();
    const std::vector<Vec3>& normals = refines ? m_Smooth.Normals() : m_Normals;
    const size_t at = refines ? m_Smooth.Sample(x, y) : i;
    const Vec3 normal = at < normals.size() ? normals[at] : Vec3{0.0f, 0.0f, -1.0f};
    // The rotation is kept per point and made again only when the normal's bits change. A
    // decoration and a coin on the same point share it, so the second finds it ready.
    if (std::memcmp(&normal, &s.facingNormal[i], sizeof normal) != 0) {
        s.facingNormal[i] = normal;
        s.facing[i] = Quat::LookRotation(-normal);
    }
    // The roll is the rider's own and stays out of the stored rotation, which depends on the
    // normal alone.
    rider->transform().SetRotation(s.facing[i] * pose.roll);
}

// Between the samples around the rider's spot, blended: what is drawn there
// to within a hair, the point itself bit for bit when the rider sits on it.
Vec3 VectorGrid::RiderPlace(int x, int y, const RiderPose& pose) const {
    const bool fine = m_Smooth.Refines();
    const std::vector<Vec3>& at = fine ? m_Smooth.Vertices() : m_Vertices;
    const int cols = fine ? m_Smooth.Width() : m_VectorGridPoints.w;
    const int rows = fine ? m_Smooth.Height() : m_VectorGridPoints.h;
    const float per = fine ? float(m_Smooth.Samples()) : 1.0f;
    // Without enough vertices to blend, the rider gets the bare offset instead of a read past the
    // buffer.
    if (cols < 1 || rows < 1 || at.size() < size_t(cols) * size_t(rows)) return kRiderOffset;
    // pose.u is in cells from the point. With 6 samples per cell, x = 3 and u = 0.25 give 19.5:
    // halfway between sample columns 19 and 20. The clamp holds a rider at the rim, where x0 and
    // x1 are both the last column and tx is 0.
    const float fx = std::clamp((float(x) + pose.u) * per, 0.0f, float(cols - 1));
    const float fy = std::clamp((float(y) + pose.v) * per, 0.0f, float(rows - 1));
    const int x0 = int(fx), y0 = int(fy);
    const int x1 = std::min(x0 + 1, cols - 1), y1 = std::min(y0 + 1, rows - 1);
    const float tx = fx - float(x0), ty = fy - float(y0);
    auto p = [&](int a, int b) { return at[size_t(a) * size_t(rows) + size_t(b)]; };
    return Vec3::Lerp(Vec3::Lerp(p(x0, y0), p(x0, y1), ty), Vec3::Lerp(p(x1, y0), p(x1, y1), ty),
                      tx) +
           kRiderOffset;
}

void VectorGrid::AddGridForce(Vec3 curPosition, Vec3 prePosition, float force, float radius,
                              Color color, bool hasColor) {
    if (m_VectorGridPoints.count() == 0) return;
    grid_detail::PushParams p;
    p.finger = transform().InverseTransformPoint(curPosition);
    p.previous = transform().InverseTransformPoint(prePosition);
    p.force = force;
    p.radius = radius;
    p.color = color;
    p.hasColor = hasColor;
    // One set of parameters serves points and layer alike, so both see the same finger and the
    // same time.
    p.now = Now();
    grid_detail::PushGrid(m_VectorGridPoints, p);
    // The push's radius is a squared length while Within wants a distance, hence the root: radius
    // 0.25 reaches 0.5. A radius of 0 or less becomes reach 0, for which Within returns an empty
    // span.
    if (Paints())
        grid_detail::PushLayer(
            m_Paint, m_Smooth.Xs().data(), m_Smooth.Ys().data(), p,
            m_Paint.Within(m_VectorGridPoints, p.finger, radius > 0.0f ? std::sqrt(radius) : 0.0f));
}

void VectorGrid::AddGridPaint(Vec3 curPosition, float radius, Color color) {
    if (m_VectorGridPoints.count() == 0) return;
    grid_detail::PushParams p;
    // Finger and previous position are the same, so the stroke has no travel; `moves` and `atRest`
    // below ask for paint without a push, placed by the undeformed sheet.
    p.finger = p.previous = transform().InverseTransformPoint(curPosition);
    p.radius = radius;
    p.color = color;
    p.hasColor = true;
    p.now = Now();
    p.moves = false;
    p.atRest = true;
    grid_detail::PushGrid(m_VectorGridPoints, p);
    if (!Paints()) return;
    // The samples at rest lie on the points' lattice, `step` to a cell.
    const GridState& s = m_VectorGridPoints;
    const size_t n = size_t(m_Paint.count());
    // Made on first use and kept until BuildMesh clears it.
    if (m_RestXs.size() != n) {
        m_RestXs.resize(n), m_RestYs.resize(n);
        const float step = float(m_Paint.step), sc = m_GridScale;
        for (int i = 0; i < m_Paint.w; ++i)
            for (int j = 0; j < m_Paint.h; ++j) {
                const size_t k = size_t(i) * size_t(m_Paint.h) + size_t(j);
                // RestPosition at a fractional point: with 6 samples per cell, i = 9 is x = 1.5,
                // which at scale 0.5 and width 9 lies at 0.75 - 2.25 = -1.5.
                m_RestXs[k] = sc * (float(i) / step) - sc * float(s.w) / 2;
                m_RestYs[k] = sc * (float(j) / step) - sc * float(s.h) / 2;
            }
    }
    // The whole layer, because Within measures where the sheet lies now and could leave out
    // samples whose rest place is under the finger.
    grid_detail::PushLayer(m_Paint, m_RestXs.data(), m_RestYs.data(), p,
                           {0, m_Paint.w, 0, m_Paint.h});
}

void VectorGrid::AddGridColor(Vec3 worldPosition, float /*force*/, float radius, Color color) {
    if (m_VectorGridPoints.count() == 0) return;
    const Vec3 finger = transform().InverseTransformPoint(worldPosition);
    // Here the radius goes to Within as it is, a plain distance, unlike in AddGridForce. The force
    // argument has no effect.
    grid_detail::PaintGrid(m_VectorGridPoints, finger, radius, color);
    if (Paints())
        grid_detail::PaintLayerAt(m_Paint, m_Smooth.Vertices().data(), finger, radius, color,
                                  m_Paint.Within(m_VectorGridPoints, finger, radius));
}

std::optional<VectorGrid::PointRef> VectorGrid::Point(int x, int y) {
    GridState& s = m_VectorGridPoints;
    if (x < 0 || y < 0 || x >= s.w || y >= s.h) return std::nullopt;
    const int h = s.h;
    const int i = x * h + y;
    const size_t k = size_t(i);
    auto spring = [&](GridSpringType t, int to) {
        SpringArrays& sp = s.springs[size_t(t)];
        // An unused slot reports -1 for both ends. That also covers the last column and top row,
        // where i + h or i + 1 would not be the neighbour.
        const bool on = sp.valid[k] != 0;
        return SpringRef{t, sp.stiffness[k], sp.damping[k], sp.rest[k], on ? i : -1, on ? to : -1};
    };
    return PointRef{x,
                    y,
                    i,
                    {spring(GridSpringType::Right, i + h), spring(GridSpringType::Up, i + 1),
                     spring(GridSpringType::OriginalPosition, i)},
                    {s.px[k], s.py[k], s.pz[k]},
                    {s.ox[k], s.oy[k], s.oz[k]},
                    {s.vx[k], s.vy[k], s.vz[k]},
                    {s.ax[k], s.ay[k], s.az[k]},
                    {s.cr[k], s.cg[k], s.cb[k], s.ca[k]},
                    {s.ir[k], s.ig[k], s.ib[k], s.ia[k]},
                    {s.tr[k], s.tg[k], s.tb[k], s.ta[k]},
                    s.inverseMass[k],
                    s.damping[k],
                    s.lastForceTime[k],
                    {s.clamped[k]},
                    s.defaultDamping[k],
                    s.effect[k],
                    s.coins[k]};
}
