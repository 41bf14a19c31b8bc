// GlRenderer's insides, shared by the files it is made of; not part of the
// API (gl_renderer.h), included by platform/gfx/gl_renderer*.cpp alone:
//
//   gl_renderer.cpp          Init and Shutdown, the frame key, textures, Render
//   gl_renderer_frame.cpp    the frame targets: the (multisampled) frame, its
//                            resolve and the 3D scene's copy; SetSamples,
//                            Present, ReadPixels
//   gl_renderer_meshes.cpp   the mesh batches: Collect, Prepare, Upload,
//                            DrawItemNow, Sweep
//   gl_renderer_warmup.cpp   the programs started and finished, WarmUp,
//                            CompileRest, PrepareTexture
//   gl_renderer_ui.cpp       the UI draw list: what changed, UploadUi, DrawUi
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/gfx/gl_renderer.h"
#include "platform/render.h"
#include "platform/ui_draw.h"

namespace gl_detail {

// Vertex colours go to the GPU as bytes, clamped to 0..1 per vertex: the
// slime's paint arithmetic may overshoot far past 1 (or below 0), and
// interpolating such values across a triangle would draw hard-edged bands.
struct GpuVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(GpuVertex) == 36, "tightly packed vertex");

// Programs are compiled and linked without asking how it went: on the web
// every such question waits for the GPU process. Their status is read once,
// when they are first needed, and the logs only when one failed.
struct PendingProgram {
    GLuint program = 0, vertex = 0, fragment = 0;
};

struct Program {
    enum class State { kIdle, kStarted, kReady, kFailed };
    const char* name = nullptr;
    const char* fragment = nullptr;
    State state = State::kIdle;
    bool warmed = false;     // drawn with by WarmUp
    PendingProgram pending;  // while kStarted
    GLuint id = 0;
    GLint model = -1, viewProj = -1, normalMatrix = -1, mainTex = -1, color = -1, tint = -1,
          cameraPos = -1, lightDir = -1, keyLightPos = -1, uvSize = -1;
};

// A mesh as the GPU holds it. `shown` is the vertex data last handed to the
// GPU; a new version of the mesh that differs from it by less than can be
// seen keeps the old upload, so a slime at rest stops costing uploads and
// draws even though the simulation rewrites its mesh every frame.
struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ibo = 0;
    size_t vertexBytes = 0, indexBytes = 0;      // buffer store sizes
    uint64_t version = ~0ull, topology = ~0ull;  // of the mesh last looked at
    GLsizei indexCount = 0;
    size_t vertexCount = 0;
    int64_t maxIndex = -1;
    std::vector<GpuVertex> shown;
    std::vector<uint32_t> indices;
    bool verticesPending = false, indicesPending = false;
    uint64_t stamp = 0;  // changes whenever what this mesh draws changes
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
    uint32_t version = 0;
    int width = 0, height = 0;
};

struct DrawItem {
    const MeshRenderer* renderer;
    const MeshPtr* mesh;
    GpuMesh* gpu;
    Mat4 model;
    float depth;  // along the view axis
    int order;    // sortingOrder
    int seq;      // collection order
};

// Everything a frame's picture depends on, as bytes: equal keys, equal
// pictures.
class FrameKey {
public:
    void Clear() { bytes_.clear(); }
    template <class T>
    void Put(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        Put(&v, sizeof v);
    }
    void Put(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes_.insert(bytes_.end(), b, b + n);
    }
    void Put(const std::string& s) {
        Put(s.size());
        Put(s.data(), s.size());
    }
    bool operator==(const FrameKey& o) const { return bytes_ == o.bytes_; }
    void swap(FrameKey& o) { bytes_.swap(o.bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

// The UI draw list of the last drawn frame, to find what a new one changed.
struct UiShot {
    struct Batch {
        const Texture* texture = nullptr;
        uint32_t gpu = 0, version = 0;
        int width = 0, height = 0;
        uint32_t firstIndex = 0, indexCount = 0;
        int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    };
    bool valid = false;
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Batch> batches;
};

// A rectangle of the frame in pixels, origin bottom-left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
};

// Grows as points are added; float pixels.
struct UiBounds {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void Add(Vec2 p) {
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    void Add(const UiBounds& b) {
        x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0);
        x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    bool empty() const { return x1 < x0 || y1 < y0; }
    float area() const { return empty() ? 0.f : (x1 - x0) * (y1 - y0); }
};

// What a frame draws again: a few rectangles (the whole frame is one).
struct Damage {
    static constexpr int kMax = 4;
    PixelRect rects[kMax];
    int count = 0;
    int64_t pixels() const {
        int64_t n = 0;
        for (int i = 0; i < count; ++i) n += int64_t(rects[i].w) * rects[i].h;
        return n;
    }
    static Damage Whole(int w, int h) {
        Damage d;
        d.rects[0] = {0, 0, w, h};
        d.count = 1;
        return d;
    }
};

// Issues the program's compile and link without asking how they went
// (gl_renderer_warmup.cpp).
PendingProgram StartProgram(const char* vs, const char* fs);
// The vertex layout of every mesh buffer, on the bound VAO and array buffer
// (gl_renderer_meshes.cpp).
void DescribeMeshVertices();
// The vertex layout of the UI's quads, on the bound VAO and array buffer
// (gl_renderer_ui.cpp).
void DescribeUiVertices();

}  // namespace gl_detail

struct GlRenderer::Impl {
    Options options;
    Stats stats;
    bool ready = false;

    std::vector<gl_detail::Program> programs;  // kMeshPrograms' order: [0] is the fallback
    GLuint uiProgram = 0;
    GLint uiProjection = -1, uiMainTex = -1;
    GLuint white = 0;
    gl_detail::PendingProgram uiPending;  // issued by Init, status not read yet
    bool uiChecked = false;

    // The frame: drawn into `fbo` (multisampled when samples > 1), resolved
    // into `resolveFbo`; `readFbo` is whichever holds the finished picture.
    GLuint fbo = 0, colorRb = 0, depthRb = 0, resolveFbo = 0, resolveRb = 0;
    // The 3D scene alone, as it stood when it stopped changing: frames that
    // change only the UI start from it (made on the first such frame).
    GLuint cacheFbo = 0, cacheRb = 0;
    bool sceneCached = false;
    bool msaaHoldsScene = false;  // the multisampled frame holds the 3D scene alone
    bool haveTarget = false;
    int width = 0, height = 0, samples = 0;
    GLint maxSamples = -1;
    GLuint readFbo() const { return samples > 1 ? resolveFbo : fbo; }
    int SamplesWanted();
    // WarmUp's: a tiny frame like the real one, a triangle of each vertex
    // layout, a picture like the game's.
    GLuint warmFbo = 0, warmColor = 0, warmDepth = 0, warmResolveFbo = 0, warmResolve = 0;
    GLuint warmVao = 0, warmUiVao = 0, warmVbo = 0, warmUiVbo = 0, warmIbo = 0, warmTex = 0;
    // mesh nullptr: the UI's program.
    void Warm(const gl_detail::Program* mesh, bool blend, bool depth, GLuint vao);
    void DeleteWarm();

    std::unordered_map<const Mesh*, gl_detail::GpuMesh> meshes;
    std::unordered_map<GLuint, gl_detail::GpuTexture> textures;
    std::vector<gl_detail::GpuVertex> vertexScratch;
    std::vector<gl_detail::DrawItem> items;
    std::vector<uint32_t> transparentOrder;
    const Camera* camera = nullptr;
    gl_detail::FrameKey key, lastKey;  // the 3D scene's, this frame's and the last drawn frame's
    gl_detail::UiShot lastUi;          // the UI of the last drawn frame
    gl_detail::Damage damage;          // what the last drawn frame drew again
    std::vector<gl_detail::UiBounds> changedBoxes;  // scratch of UiDamage
    uint64_t stamps = 0;

    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVertexBytes = 0, uiIndexBytes = 0;
    bool uiDrawable = false;                       // this frame's list is in the buffers
    std::vector<gl_detail::UiBounds> batchBounds;  // where each UI batch draws, this frame

    uint64_t frames = 0;
    bool warnedIndices = false, warnedGl = false;

    // ---- per-frame state ----
    Mat4 view, viewProj, cameraToWorld;
    Vec3 cameraPos;
    float tanHalfFov = 0, aspect = 1;
    GLuint boundProgram = 0;

    bool Init(std::string& error);
    void Start(gl_detail::Program& p);
    bool Finish(gl_detail::Program& p, std::string& error);
    bool CheckUi(std::string& error);
    gl_detail::Program* ProgramFor(const Material* m);
    void Fill(const TexturePtr& tex);
    bool UiSame(const UiDrawList& ui) const;
    gl_detail::Damage UiDamage(const UiDrawList& ui);
    template <class Put>
    bool QuadsChanged(const UiDrawList& ui, Put& put);
    std::vector<uint32_t> oldQuadBatch, newQuadBatch;  // scratch of QuadsChanged
    void KeepUi(const UiDrawList& ui);
    void Shutdown();
    bool EnsureTarget(int w, int h);
    void DeleteTarget();
    void Collect(const SceneObject* o);
    gl_detail::GpuMesh* Prepare(const MeshPtr& mesh);
    void Upload(gl_detail::GpuMesh& g, const Mesh& m);
    void PutTexture(const TexturePtr& tex);
    void BuildKey(int w, int h);
    GLuint EnsureTexture(const TexturePtr& tex);
    void DrawItemNow(const gl_detail::DrawItem& item);
    void UploadUi();
    void DrawUi(const gl_detail::PixelRect& r);
    void Sweep();
    void CheckGl(const char* where);
};
