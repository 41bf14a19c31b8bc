#include "platform/gfx/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/gfx/shaders.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui_draw.h"

namespace {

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

uint8_t UnitByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return uint8_t(v * 255.0f + 0.5f);
}
static_assert(sizeof(UiVertex) == 32, "UI vertices are uploaded as they are");
static_assert(offsetof(UiVertex, uv) == 8 && offsetof(UiVertex, color) == 16, "UI vertex layout");

struct Program {
    const char* name = nullptr;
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

// Programs are compiled and linked without asking how it went: on the web
// every such question waits for the GPU process. Their status is read once,
// when they are first needed, and the logs only when one failed.
struct PendingProgram {
    GLuint program = 0, vertex = 0, fragment = 0;
};

PendingProgram StartProgram(const char* vs, const char* fs) {
    PendingProgram p;
    p.vertex = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(p.vertex, 1, &vs, nullptr);
    glCompileShader(p.vertex);
    p.fragment = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(p.fragment, 1, &fs, nullptr);
    glCompileShader(p.fragment);
    p.program = glCreateProgram();
    glAttachShader(p.program, p.vertex);
    glAttachShader(p.program, p.fragment);
    glLinkProgram(p.program);
    return p;
}

// The linked program, or 0 with the compiler's or linker's words in error.
GLuint FinishProgram(PendingProgram& p, const char* what, std::string& error) {
    GLint ok = 0;
    glGetProgramiv(p.program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        error = std::string(what) + ": ";
        for (GLuint sh : {p.vertex, p.fragment}) {
            GLint compiled = 0;
            glGetShaderiv(sh, GL_COMPILE_STATUS, &compiled);
            if (compiled) continue;
            glGetShaderInfoLog(sh, sizeof log - 1, nullptr, log);
            error += std::string(sh == p.vertex ? "vertex" : "fragment") + " shader: " + log;
        }
        if (error.size() == std::strlen(what) + 2) {
            glGetProgramInfoLog(p.program, sizeof log - 1, nullptr, log);
            error += std::string("link: ") + log;
        }
    }
    glDeleteShader(p.vertex);
    glDeleteShader(p.fragment);
    GLuint id = p.program;
    if (!ok) glDeleteProgram(id);
    p = {};
    return ok ? id : 0;
}

// Column-major 3x3 inverse transpose of the matrix's upper 3x3, for normals.
void NormalMatrix(const Mat4& model, float out[9]) {
    Mat4 inv = model.Inverse();
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.m[r * 4 + c];
}

// Light from the upper left, on the camera's side of the slime.
constexpr Vec3 kLightDir{-0.4f, 0.6f, -1.0f};
}  // namespace

struct GlRenderer::Impl {
    Options options;
    Stats stats;
    bool ready = false;

    std::vector<Program> programs;  // [0] is the fallback
    GLuint uiProgram = 0;
    GLint uiProjection = -1, uiMainTex = -1;
    GLuint white = 0;
    // Programs issued by Init whose status nobody has read yet.
    std::vector<PendingProgram> pending;  // the mesh programs' order, then the UI's
    bool programsChecked = false;

    // The frame: drawn into `fbo` (multisampled when samples > 1), resolved
    // into `resolveFbo`; `readFbo` is whichever holds the finished picture.
    GLuint fbo = 0, colorRb = 0, depthRb = 0, resolveFbo = 0, resolveRb = 0;
    int width = 0, height = 0, samples = 0;
    GLint maxSamples = -1;
    GLuint readFbo() const { return samples > 1 ? resolveFbo : fbo; }

    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<GLuint, GpuTexture> textures;
    std::vector<GpuVertex> vertexScratch;
    std::vector<DrawItem> items;
    std::vector<uint32_t> transparentOrder;
    const Camera* camera = nullptr;
    FrameKey key, lastKey;  // this frame's, and the last drawn frame's
    uint64_t stamps = 0;

    GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
    size_t uiVertexBytes = 0, uiIndexBytes = 0;

    uint64_t frames = 0;
    bool warnedIndices = false, warnedGl = false;

    // ---- per-frame state ----
    Mat4 view, viewProj, cameraToWorld;
    Vec3 cameraPos;
    float tanHalfFov = 0, aspect = 1;
    GLuint boundProgram = 0;

    bool Init(std::string& error);
    bool CheckPrograms(std::string& error);
    void Shutdown();
    bool EnsureTarget(int w, int h);
    void DeleteTarget();
    void Collect(const SceneObject* o);
    GpuMesh* Prepare(const MeshPtr& mesh);
    void Upload(GpuMesh& g, const Mesh& m);
    void PutTexture(const TexturePtr& tex);
    void BuildKey(int w, int h);
    GLuint EnsureTexture(const TexturePtr& tex);
    const Program& ProgramFor(const Material* m) const;
    void DrawItemNow(const DrawItem& item);
    void DrawUi();
    void Sweep();
    void CheckGl(const char* where);
};

bool GlRenderer::Impl::Init(std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        // WebGL 2 reports "OpenGL ES 3.0 WebGL 2.0"; anything else lacks the shaders' language.
        error = std::string("need OpenGL ES 3, got ") + (version ? version : "no context");
        return false;
    }
    // Compiled and linked by the driver while the game builds its scene.
    for (const gfx_shaders::Source* s = gfx_shaders::kMeshPrograms; s->name; ++s)
        pending.push_back(StartProgram(gfx_shaders::kMeshVertex, s->fragment));
    pending.push_back(StartProgram(gfx_shaders::kUiVertex, gfx_shaders::kUiFragment));
    glFlush();  // on to the driver now, not when the first frame asks

    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glGenBuffers(1, &uiIbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);

    if (!options.checkErrors) return true;
    // Checked builds learn of a broken shader or context at once.
    if (!CheckPrograms(error)) return false;
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

bool GlRenderer::Impl::CheckPrograms(std::string& error) {
    if (programsChecked) return !programs.empty();
    programsChecked = true;
    bool ok = true;
    size_t i = 0;
    for (const gfx_shaders::Source* s = gfx_shaders::kMeshPrograms; s->name; ++s, ++i) {
        Program p;
        p.name = s->name;
        p.id = ok ? FinishProgram(pending[i], s->name, error) : 0;
        if (!p.id) {
            ok = false;
            continue;
        }
        p.model = glGetUniformLocation(p.id, "uModel");
        p.viewProj = glGetUniformLocation(p.id, "uViewProj");
        p.normalMatrix = glGetUniformLocation(p.id, "uNormalMatrix");
        p.mainTex = glGetUniformLocation(p.id, "uMainTex");
        p.color = glGetUniformLocation(p.id, "uColor");
        p.tint = glGetUniformLocation(p.id, "uTint");
        p.cameraPos = glGetUniformLocation(p.id, "uCameraPos");
        p.lightDir = glGetUniformLocation(p.id, "uLightDir");
        p.keyLightPos = glGetUniformLocation(p.id, "uKeyLightPos");
        p.uvSize = glGetUniformLocation(p.id, "uUvSize");
        glUseProgram(p.id);
        glUniform1i(p.mainTex, 0);
        programs.push_back(p);
    }
    if (ok) uiProgram = FinishProgram(pending[i], "ui", error);
    ok = ok && uiProgram;
    for (PendingProgram& p : pending) {  // what a failure left unread
        if (p.vertex) glDeleteShader(p.vertex);
        if (p.fragment) glDeleteShader(p.fragment);
        if (p.program) glDeleteProgram(p.program);
    }
    pending.clear();
    if (!ok) {
        for (auto& p : programs) glDeleteProgram(p.id);
        programs.clear();
        return false;
    }
    uiProjection = glGetUniformLocation(uiProgram, "uProjection");
    uiMainTex = glGetUniformLocation(uiProgram, "uMainTex");
    glUseProgram(uiProgram);
    glUniform1i(uiMainTex, 0);
    glUseProgram(0);
    return true;
}

void GlRenderer::Impl::DeleteTarget() {
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (resolveFbo) glDeleteFramebuffers(1, &resolveFbo);
    GLuint rbs[3] = {colorRb, depthRb, resolveRb};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    fbo = resolveFbo = colorRb = depthRb = resolveRb = 0;
    width = height = 0;
}

bool GlRenderer::Impl::EnsureTarget(int w, int h) {
    if (w == width && h == height && fbo) return true;
    DeleteTarget();
    if (maxSamples < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    int want = options.samples > 1 ? std::min(options.samples, int(maxSamples)) : 0;
    for (;;) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colorRb);
        glGenRenderbuffers(1, &depthRb);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glBindRenderbuffer(GL_RENDERBUFFER, colorRb);
        if (want > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colorRb);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
        if (want > 1)
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH_COMPONENT24, w, h);
        else
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb);
        // Asking waits for the GPU to make the buffers. GL ES 3 promises
        // these formats at up to GL_MAX_SAMPLES, so unchecked builds trust it.
        bool ok = !options.checkErrors ||
                  glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok && want > 1) {
            glGenFramebuffers(1, &resolveFbo);
            glGenRenderbuffers(1, &resolveRb);
            glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
            glBindRenderbuffer(GL_RENDERBUFFER, resolveRb);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      resolveRb);
            ok = !options.checkErrors ||
                 glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (ok) {
            width = w;
            height = h;
            samples = want > 1 ? want : 0;
            stats.samples = samples;
            return true;
        }
        DeleteTarget();
        if (want <= 1) return false;
        LogLine("render", "multisampled frame of " + std::to_string(w) + "x" + std::to_string(h) +
                              " at " + std::to_string(want) +
                              " samples unavailable (framebuffer incomplete); drawing without");
        want = 0;
    }
}

void GlRenderer::Impl::Shutdown() {
    if (!ready) return;
    for (PendingProgram& p : pending) {  // issued, never asked about
        glDeleteShader(p.vertex);
        glDeleteShader(p.fragment);
        glDeleteProgram(p.program);
    }
    pending.clear();
    for (auto& p : programs) glDeleteProgram(p.id);
    programs.clear();
    if (uiProgram) glDeleteProgram(uiProgram);
    uiProgram = 0;
    programsChecked = false;
    for (auto& [m, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ibo);
    }
    meshes.clear();
    for (auto& [id, t] : textures) glDeleteTextures(1, &t.id);
    textures.clear();
    if (white) glDeleteTextures(1, &white);
    white = 0;
    glDeleteVertexArrays(1, &uiVao);
    glDeleteBuffers(1, &uiVbo);
    glDeleteBuffers(1, &uiIbo);
    uiVao = uiVbo = uiIbo = 0;
    uiVertexBytes = uiIndexBytes = 0;
    DeleteTarget();
    key.Clear();
    lastKey.Clear();
    ready = false;
}

void GlRenderer::Impl::CheckGl(const char* where) {
    if (!options.checkErrors) return;  // each question is a round trip on the web
    GLenum e = glGetError();
    if (e != GL_NO_ERROR && !warnedGl) {
        warnedGl = true;
        LogLine("render", std::string("GL error ") + std::to_string(e) + " in " + where);
    }
}

// Depth-first in hierarchy order, as the scene lists objects; an inactive or
// departing object hides its whole subtree.
void GlRenderer::Impl::Collect(const SceneObject* o) {
    if (!o->activeSelf() || o->removing()) return;
    for (const auto& c : o->components()) {
        const Component* comp = c.get();
        if (!comp->enabled()) continue;
        if (!camera)
            if (auto* cam = dynamic_cast<const Camera*>(comp)) camera = cam;
        if (auto* r = dynamic_cast<const MeshRenderer*>(comp)) {
            auto* holder = o->GetComponent<MeshHolder>();
            const MeshPtr* mesh = holder && holder->display ? &holder->display
                                  : holder                  ? &holder->mesh
                                                            : nullptr;
            if (mesh && *mesh && !(*mesh)->triangles().empty())
                items.push_back({r, mesh, nullptr, Mat4{}, 0, r->sortingOrder, int(items.size())});
        }
    }
    for (const SceneObject* child : o->children()) Collect(child);
}

namespace {
// Differences of vertex data that cannot show: a few millionths of the
// mesh's size in place, a hundred-thousandth in a normal (the wet highlight,
// a power of 600, turns that into less than one colour level).
bool LooksTheSame(const std::vector<GpuVertex>& a, const std::vector<GpuVertex>& b,
                  float placeTolerance) {
    if (a.size() != b.size()) return false;
    constexpr float kNormalTolerance = 1e-5f;
    for (size_t i = 0; i < a.size(); ++i) {
        const GpuVertex &p = a[i], &q = b[i];
        for (int k = 0; k < 3; ++k)
            if (!(std::fabs(p.position[k] - q.position[k]) <= placeTolerance) ||
                !(std::fabs(p.normal[k] - q.normal[k]) <= kNormalTolerance))
                return false;
        if (std::memcmp(p.uv, q.uv, sizeof p.uv) != 0 ||
            std::memcmp(p.color, q.color, sizeof p.color) != 0)
            return false;
    }
    return true;
}
}  // namespace

// Turns a new version of the mesh into GPU vertices (no GL calls: the frame
// may yet be skipped) and marks what must be uploaded.
GpuMesh* GlRenderer::Impl::Prepare(const MeshPtr& mesh) {
    GpuMesh& g = meshes[mesh.get()];
    if (g.owner.lock() != mesh) {  // new here, or a new mesh at a freed one's address
        g.owner = mesh;
        g.version = g.topology = ~0ull;
        g.shown.clear();
        g.stamp = ++stamps;
    }
    const Mesh& m = *mesh;
    if (g.topology != m.topology()) {
        const auto& tris = m.triangles();
        size_t count = tris.size() - tris.size() % 3;
        g.indices.resize(count);
        int64_t maxIndex = -1;
        for (size_t i = 0; i < count; ++i) {
            int v = tris[i];
            if (v < 0)
                maxIndex = INT64_MAX;  // never drawable
            else if (int64_t(v) > maxIndex)
                maxIndex = v;
            g.indices[i] = uint32_t(v);
        }
        g.indexCount = GLsizei(count);
        g.maxIndex = maxIndex;
        g.topology = m.topology();
        g.indicesPending = true;
        g.stamp = ++stamps;
    }
    if (g.version == m.version()) return &g;
    g.version = m.version();

    const auto& pos = m.vertices();
    const auto& nrm = m.normals();
    const auto& uv = m.uvs();
    const auto& col = m.colors();
    size_t n = pos.size();
    bool haveN = nrm.size() == n, haveUV = uv.size() == n, haveC = col.size() == n;
    vertexScratch.resize(n);
    for (size_t i = 0; i < n; ++i) {
        GpuVertex& v = vertexScratch[i];
        v.position[0] = pos[i].x, v.position[1] = pos[i].y, v.position[2] = pos[i].z;
        Vec3 nn = haveN ? nrm[i] : Vec3{0, 0, -1};
        v.normal[0] = nn.x, v.normal[1] = nn.y, v.normal[2] = nn.z;
        Vec2 t = haveUV ? uv[i] : Vec2{};
        v.uv[0] = t.x, v.uv[1] = t.y;
        Color c = haveC ? col[i] : Color::White();
        v.color[0] = UnitByte(c.r), v.color[1] = UnitByte(c.g), v.color[2] = UnitByte(c.b),
        v.color[3] = UnitByte(c.a);
    }
    const Vec3 e = m.bounds().extents;
    float size = std::max({std::fabs(e.x), std::fabs(e.y), std::fabs(e.z)});
    if (!g.verticesPending && !g.shown.empty() &&
        LooksTheSame(vertexScratch, g.shown, size * 4e-6f))
        return &g;
    g.shown.swap(vertexScratch);
    g.vertexCount = n;
    g.verticesPending = true;
    g.stamp = ++stamps;
    if (g.maxIndex >= int64_t(n) && !warnedIndices) {
        warnedIndices = true;
        LogLine("render", "mesh " + m.name + " has triangle indices past its vertices; not drawn");
    }
    return &g;
}

void GlRenderer::Impl::Upload(GpuMesh& g, const Mesh& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        using namespace gfx_shaders;
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(kPosition);
        glEnableVertexAttribArray(kNormal);
        glEnableVertexAttribArray(kUV);
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, color)));
    } else if (g.indicesPending || g.verticesPending) {
        // The buffers stay bound to the VAO; binding the VAO first keeps the
        // element binding where it belongs.
        glBindVertexArray(g.vao);
    } else {
        return;
    }
    ++stats.meshUploads;
    const GLenum usage = m.dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    if (g.indicesPending) {
        size_t bytes = g.indices.size() * sizeof(uint32_t);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        if (bytes > g.indexBytes) {
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), g.indices.data(), usage);
            g.indexBytes = bytes;
            ++stats.bufferAllocations;
        } else if (bytes) {
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), g.indices.data());
        }
        g.indicesPending = false;
    }
    if (g.verticesPending) {
        size_t bytes = g.shown.size() * sizeof(GpuVertex);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        if (bytes > g.vertexBytes) {
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(bytes), g.shown.data(), usage);
            g.vertexBytes = bytes;
            ++stats.bufferAllocations;
        } else if (bytes) {
            // Orphan the old store so the driver need not wait for the frame
            // still reading it.
            if (m.dynamic) glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(g.vertexBytes), nullptr, usage);
            glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), g.shown.data());
        }
        g.verticesPending = false;
    }
    glBindVertexArray(0);
}

void GlRenderer::Impl::PutTexture(const TexturePtr& tex) {
    key.Put(tex.get());
    if (!tex) return;
    key.Put(tex->gpu);
    key.Put(tex->version);
    key.Put(tex->image.width);
    key.Put(tex->image.height);
}

// The frame as bytes, and what the items need for drawing (their model
// matrices and prepared meshes). No GL calls.
void GlRenderer::Impl::BuildKey(int w, int h) {
    key.Clear();
    key.Put(w);
    key.Put(h);
    key.Put(camera);
    if (camera) {
        key.Put(camera->transform().LocalToWorld());
        key.Put(camera->fieldOfView);
        key.Put(camera->nearClip);
        key.Put(camera->farClip);
        key.Put(camera->background);
    }
    for (DrawItem& it : items) {
        it.model = it.renderer->transform().LocalToWorld();
        it.gpu = Prepare(*it.mesh);
        key.Put(it.renderer);
        key.Put(it.model);
        key.Put(it.mesh->get());
        key.Put(it.gpu->stamp);
        key.Put(it.renderer->transparent);
        key.Put(it.order);
        const Material* mat = it.renderer->material().get();
        key.Put(mat);
        if (!mat) continue;
        key.Put(mat->shader);
        for (const auto& [name, c] : mat->colors()) {
            key.Put(name);
            key.Put(c);
        }
        PutTexture(mat->mainTexture);
    }
    const UiDrawList& ui = UiDrawList::Current();
    key.Put(ui.vertices.size());
    key.Put(ui.vertices.data(), ui.vertices.size() * sizeof(UiVertex));
    key.Put(ui.indices.size());
    key.Put(ui.indices.data(), ui.indices.size() * sizeof(uint32_t));
    for (const UiBatch& b : ui.batches) {
        PutTexture(b.texture);
        key.Put(b.firstIndex);
        key.Put(b.indexCount);
        key.Put(b.clipX);
        key.Put(b.clipY);
        key.Put(b.clipW);
        key.Put(b.clipH);
    }
}
GLuint GlRenderer::Impl::EnsureTexture(const TexturePtr& tex) {
    if (!tex) return white;
    const Image& img = tex->image;
    if (img.empty() || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) return white;
    auto it = tex->gpu ? textures.find(tex->gpu) : textures.end();
    if (it == textures.end() || it->second.owner.lock() != tex) {
        // First use here, or a name from another context that means nothing now.
        GpuTexture t;
        glGenTextures(1, &t.id);
        t.owner = tex;
        glBindTexture(GL_TEXTURE_2D, t.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        it = textures.insert_or_assign(t.id, t).first;
        tex->gpu = t.id;
    }
    GpuTexture& t = it->second;
    if (t.version != tex->version || t.width != img.width || t.height != img.height) {
        glBindTexture(GL_TEXTURE_2D, t.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (t.width != img.width || t.height != img.height)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, img.rgba.data());
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, img.width, img.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, img.rgba.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        t.version = tex->version;
        t.width = img.width;
        t.height = img.height;
        ++stats.textureUploads;
    }
    return t.id;
}

const Program& GlRenderer::Impl::ProgramFor(const Material* m) const {
    if (m)
        for (const Program& p : programs)
            if (m->shader == p.name) return p;
    return programs[0];
}

void GlRenderer::Impl::DrawItemNow(const DrawItem& item) {
    GpuMesh* g = item.gpu;
    if (!g || g->indexCount == 0 || g->maxIndex >= int64_t(g->vertexCount)) return;
    Upload(*g, **item.mesh);
    const Material* mat = item.renderer->material().get();
    const Program& p = ProgramFor(mat);
    if (boundProgram != p.id) {
        glUseProgram(p.id);
        boundProgram = p.id;
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(p.cameraPos, cameraPos.x, cameraPos.y, cameraPos.z);
        glUniform3f(p.lightDir, kLightDir.x, kLightDir.y, kLightDir.z);
    }
    const Transform& tr = item.renderer->transform();
    const Mat4& model = item.model;
    float nm[9];
    NormalMatrix(model, nm);
    glUniformMatrix4fv(p.model, 1, GL_FALSE, model.m);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, nm);
    Color c = mat ? mat->GetColor("_Color") : Color::White();
    Color t = mat ? mat->GetColor("_TintColor") : Color::White();
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    glUniform4f(p.tint, t.r, t.g, t.b, t.a);
    if (p.keyLightPos >= 0) {
        // A key light just in front of the object, up and to the left in view:
        // its mirror highlight lands on the upper left of a surface facing the
        // camera, whatever the scene's scale.
        float d = std::max(item.depth, 0.001f);
        float hh = d * tanHalfFov, hw = hh * aspect;
        Vec3 key = cameraToWorld.MultiplyPoint({-0.40f * hw * 1.1f, 0.50f * hh * 1.1f, 0.9f * d});
        glUniform3f(p.keyLightPos, key.x, key.y, key.z);
    }
    if (p.uvSize >= 0) {
        // The world size the mesh spans, which its UV square covers (for
        // shading measured in world units from the rim).
        Vec3 e = (*item.mesh)->bounds().extents, sc = tr.lossyScale();
        glUniform2f(p.uvSize, std::max(2 * e.x * std::fabs(sc.x), 1e-4f),
                    std::max(2 * e.y * std::fabs(sc.y), 1e-4f));
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, EnsureTexture(mat ? mat->mainTexture : nullptr));
    glBindVertexArray(g->vao);
    glDrawElements(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
}

void GlRenderer::Impl::DrawUi() {
    const UiDrawList& ui = UiDrawList::Current();
    if (ui.batches.empty() || ui.vertices.empty()) return;
    uint32_t nv = uint32_t(ui.vertices.size());
    for (uint32_t i : ui.indices)
        if (i >= nv) {
            if (!warnedIndices)
                LogLine("render", "UI draw list indices past its vertices; UI not drawn");
            warnedIndices = true;
            return;
        }
    glBindVertexArray(uiVao);
    size_t vb = ui.vertices.size() * sizeof(UiVertex), ib = ui.indices.size() * sizeof(uint32_t);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    if (vb > uiVertexBytes) {
        uiVertexBytes = std::max(vb, uiVertexBytes * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertexBytes), nullptr, GL_DYNAMIC_DRAW);
        ++stats.bufferAllocations;
    } else {
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVertexBytes), nullptr,
                     GL_DYNAMIC_DRAW);  // orphan
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), ui.vertices.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo);
    if (ib > uiIndexBytes) {
        uiIndexBytes = std::max(ib, uiIndexBytes * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIndexBytes), nullptr, GL_DYNAMIC_DRAW);
        ++stats.bufferAllocations;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(uiIndexBytes), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), ui.indices.data());

    glUseProgram(uiProgram);
    boundProgram = uiProgram;
    Mat4 proj = Mat4::Ortho(0, float(width), 0, float(height), -1, 1);
    glUniformMatrix4fv(uiProjection, 1, GL_FALSE, proj.m);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glActiveTexture(GL_TEXTURE0);
    for (const UiBatch& b : ui.batches) {
        if (b.indexCount == 0 || size_t(b.firstIndex) + b.indexCount > ui.indices.size()) continue;
        if (b.clipW > 0) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.clipX, b.clipY, b.clipW, std::max(0, b.clipH));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glBindTexture(GL_TEXTURE_2D, EnsureTexture(b.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}

// Frees what belonged to meshes and pictures nobody holds any more.
void GlRenderer::Impl::Sweep() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- GlRenderer ----

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() {
    Shutdown();
}

bool GlRenderer::Init(const Options& options, std::string& error) {
    Shutdown();
    impl_->options = options;
    impl_->stats = {};
    if (!impl_->Init(error)) {
        impl_->ready = true;  // so Shutdown frees what was made
        impl_->Shutdown();
        return false;
    }
    impl_->ready = true;
    return true;
}

void GlRenderer::Shutdown() {
    impl_->Shutdown();
}
bool GlRenderer::ready() const {
    return impl_->ready;
}
const GlRenderer::Stats& GlRenderer::stats() const {
    return impl_->stats;
}

bool GlRenderer::Render(const Scene& scene, int width, int height) {
    Impl& d = *impl_;
    if (!d.ready || width <= 0 || height <= 0) return false;
    if (!d.programsChecked) {
        std::string error;
        if (!d.CheckPrograms(error)) {
            LogLine("render", "the shaders did not build, nothing is drawn: " + error);
            d.Shutdown();
            return false;
        }
    }
    d.items.clear();
    d.camera = nullptr;
    for (const SceneObject* root : scene.roots()) d.Collect(root);
    d.BuildKey(width, height);
    if (d.fbo && d.width == width && d.height == height && d.key == d.lastKey) {
        // Nothing that shows has changed: the last picture stands.
        ++d.stats.framesSkipped;
        return false;
    }
    d.key.swap(d.lastKey);

    if (!d.EnsureTarget(width, height)) {
        d.CheckGl("frame set-up");
        d.lastKey.Clear();
        return false;
    }
    d.stats.drawCalls = 0;
    d.stats.meshUploads = 0;
    d.boundProgram = 0;
    if (++d.frames % 120 == 0) d.Sweep();

    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);  // sheets and quads are seen from either side
    glDepthMask(GL_TRUE);
    Color bg = d.camera ? d.camera->background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (d.camera) {
        const Camera& cam = *d.camera;
        d.aspect = float(width) / float(height);
        d.tanHalfFov = std::tan(cam.fieldOfView * 0.5f * 3.14159265358979f / 180.0f);
        d.cameraToWorld = cam.transform().LocalToWorld();
        d.view = d.cameraToWorld.Inverse();
        d.viewProj =
            Mat4::Perspective(cam.fieldOfView, d.aspect, cam.nearClip, cam.farClip) * d.view;
        d.cameraPos = cam.transform().position();
        for (DrawItem& it : d.items) {
            Vec3 c = (*it.mesh)->bounds().center;
            it.depth = d.view.MultiplyPoint(it.model.MultiplyPoint(c)).z;
        }

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        d.transparentOrder.clear();
        for (const DrawItem& it : d.items) {
            if (it.renderer->transparent)
                d.transparentOrder.push_back(uint32_t(it.seq));
            else
                d.DrawItemNow(it);
        }
        // Lower sorting orders first; within one, far to near; ties keep scene order.
        std::sort(d.transparentOrder.begin(), d.transparentOrder.end(),
                  [&](uint32_t a, uint32_t b) {
                      const DrawItem &x = d.items[a], &y = d.items[b];
                      if (x.order != y.order) return x.order < y.order;
                      if (x.depth != y.depth) return x.depth > y.depth;
                      return x.seq < y.seq;
                  });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (uint32_t i : d.transparentOrder) d.DrawItemNow(d.items[i]);
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d.DrawUi();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);

    if (d.samples > 1) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, d.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.resolveFbo);
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        // Tiled GPUs need not write the multisampled buffers back.
        const GLenum discard[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, discard);
    } else {
        const GLenum discard[1] = {GL_DEPTH_ATTACHMENT};
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, discard);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    d.CheckGl("frame");
    ++d.stats.framesDrawn;
    // Pictures drawn for the first time got their texture names just now:
    // the frame as it stands, so the next one like it is not drawn again.
    d.BuildKey(width, height);
    d.key.swap(d.lastKey);
    return true;
}

void GlRenderer::SetSamples(int samples) {
    Impl& d = *impl_;
    if (d.options.samples == samples) return;
    d.options.samples = samples;
    if (d.ready) d.DeleteTarget();
}

void GlRenderer::Present(uint32_t framebuffer) {
    Impl& d = *impl_;
    if (!d.ready || !d.fbo) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    glBlitFramebuffer(0, 0, d.width, d.height, 0, 0, d.width, d.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.CheckGl("present");
}

bool GlRenderer::ReadPixels(Image& out) {
    Impl& d = *impl_;
    if (!d.ready || !d.fbo) return false;
    out.width = d.width;
    out.height = d.height;
    size_t row = size_t(d.width) * 4;
    out.rgba.resize(row * size_t(d.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFbo());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, d.width, d.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL's row 0 is the bottom; pictures start at the top.
    std::vector<uint8_t> tmp(row);
    for (int y = 0; y < d.height / 2; ++y) {
        uint8_t* a = out.rgba.data() + size_t(y) * row;
        uint8_t* b = out.rgba.data() + size_t(d.height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
    d.CheckGl("read-back");
    return !d.options.checkErrors || glGetError() == GL_NO_ERROR;
}
