// One frame of the slime as the game runs it while a finger pushes: the push
// (AddGridForce), then the grid's frame update (springs, integration, colour,
// mesh, 50 decorations carried along). The touch gate is open throughout.
//
//   ns_per_point: time per grid point per frame. Sizes: the default 9 x 16,
//   36 x 64 and 144 x 256 (a 1080 x 1920 screen with 16, 64 and 256 rows).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "grid/grid_kernels.h"
#include "grid/vector_grid.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {

struct Slime {
    Scene scene;
    VectorGrid* grid = nullptr;
    int points = 0;
    int frame = 0;
    Vec3 previous{};

    explicit Slime(int rows) {
        Time::Reset();
        Random::Seed(1);
        Screen::SetSize(1080, 1920);
        Resources::RegisterTemplate("Prefabs/Effect", [](Scene& s, SceneObject* parent) {
            SceneObject* o = s.CreateObject("EffectQuad", parent);
            o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
            return o;
        });
        SceneObject* o = scene.CreateObject("VectorGrid");
        o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
        grid = o->AddComponent<VectorGrid>();
        grid->m_RenderMode = RenderMode::Plane;
        grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
        grid->m_GridHeight = rows;
        grid->m_RestDistanceScalar = 0.95f;  // slime kind 0: the sheet is under tension
        grid->m_VelocityDamping = 0.8f;
        scene.Frame(1.0f / 60);
        grid->SetEffect(2, true);
        points = grid->PointsWidth() * grid->PointsHeight();
        grid->m_TouchGate.m_bDown = true;
        for (int i = 0; i < 120; ++i) Frame();  // into a moving state
    }
    ~Slime() { Resources::ClearTemplates(); }

    Vec3 Finger() {
        float t = float(frame) * 0.05f;
        return {0.3f * std::cos(t), 0.5f * std::sin(1.3f * t), 0};
    }
    void Push() {
        Vec3 f = Finger();
        grid->AddGridForce(f, previous, -1.0f, 0.5f, {1, 0.2f, 0.4f, 1}, true);
        previous = f;
    }
    void Frame() {
        Push();
        grid->OnUpdate();
        Time::Advance(1.0f / 60);
        ++frame;
    }
};

void Report(benchmark::State& state, int points) {
    state.counters["points"] = double(points);
    // Seconds per point per frame; printed with an SI prefix ("21.3n" is 21.3 ns).
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

int Rows(const benchmark::State& state) {
    return int(state.range(0));
}

// The whole frame: push, springs, integration, colour, mesh and decorations.
void BM_Frame(benchmark::State& state) {
    Slime s(Rows(state));
    for (auto _ : state) s.Frame();
    Report(state, s.points);
}

// The same with the portable build of the passes (what a CPU without AVX2 runs).
void BM_FramePortable(benchmark::State& state) {
    grid_detail::UseKernels(grid_detail::Kernels::Portable);
    {
        Slime s(Rows(state));
        for (auto _ : state) s.Frame();
        Report(state, s.points);
    }
    grid_detail::UseKernels(grid_detail::Kernels::Auto);
}

void BM_AddGridForce(benchmark::State& state) {
    Slime s(Rows(state));
    for (auto _ : state) {
        s.Push();
        ++s.frame;
    }
    Report(state, s.points);
}

// The simulation step alone (springs, integration, colour).
void BM_UpdateGrid(benchmark::State& state) {
    Slime s(Rows(state));
    for (auto _ : state) {
        s.Push();
        s.grid->UpdateGrid();
    }
    Report(state, s.points);
}

// As the game runs it: normals of the drawn surface every frame (the gloss
// follows the dents).
void BM_FrameWithNormals(benchmark::State& state) {
    Slime s(Rows(state));
    s.grid->m_CalculateNormals = true;
    for (auto _ : state) s.Frame();
    Report(state, s.points);
}

void BM_UpdateMesh(benchmark::State& state) {
    Slime s(Rows(state));
    for (auto _ : state) s.grid->UpdateMesh();
    Report(state, s.points);
}

// For scale: the same step on point objects that hold their springs, the
// springs pointing at points, updated one point after another.
void BM_PlainLayoutStep(benchmark::State& state) {
    Slime s(Rows(state));
    const int w = s.grid->PointsWidth(), h = s.grid->PointsHeight();
    std::vector<std::unique_ptr<VectorGridPoint>> pts;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            auto p = s.grid->Point(x, y);
            pts.push_back(std::make_unique<VectorGridPoint>(Vec3(p->m_Position), 1.0f, 0.8f,
                                                            Color(p->m_Color)));
            pts.back()->m_Clamped = p->m_Clamped;
        }
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) {
            VectorGridPoint& p = *pts[size_t(x * h + y)];
            if (x > 0)
                pts[size_t((x - 1) * h + y)]->ConnectTo(p, GridSpringType::Right, 0.28f, 0.06f,
                                                        0.95f);
            if (y > 0)
                pts[size_t(x * h + y - 1)]->ConnectTo(p, GridSpringType::Up, 0.28f, 0.06f, 0.95f);
            if (!p.m_Clamped && (x % 3 == 0 || y % 3 == 0))
                p.ConnectTo(p, GridSpringType::OriginalPosition, 0.002f, 0.002f, 0.95f);
        }
    for (auto _ : state) {
        for (auto& p : pts) p->UpdateSprings(s.grid->m_TouchGate);
        for (auto& p : pts) p->UpdatePositionAndColor(false, 10, 0.1f, Time::Now());
        benchmark::DoNotOptimize(pts[0]->m_Position);
    }
    Report(state, s.points);
}

// The minimum of repeated runs is the figure least disturbed by other work on the machine.
double Min(const std::vector<double>& v) {
    double m = v.empty() ? 0.0 : v[0];
    for (double x : v) m = x < m ? x : m;
    return m;
}
#define GRID_SIZES Arg(16)->Arg(64)->Arg(256)->ArgName("rows")->ComputeStatistics("min", Min)
BENCHMARK(BM_Frame)->GRID_SIZES;
BENCHMARK(BM_FramePortable)->GRID_SIZES;
BENCHMARK(BM_FrameWithNormals)->GRID_SIZES;
BENCHMARK(BM_AddGridForce)->GRID_SIZES;
BENCHMARK(BM_UpdateGrid)->GRID_SIZES;
BENCHMARK(BM_UpdateMesh)->GRID_SIZES;
BENCHMARK(BM_PlainLayoutStep)->GRID_SIZES;

}  // namespace

BENCHMARK_MAIN();
