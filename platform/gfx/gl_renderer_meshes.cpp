// GlRenderer's mesh batches: the scene's mesh renderers collected, their
// meshes turned into GPU vertices, uploaded and drawn; what nobody holds
// any more swept away.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/gfx/gl_renderer_impl.h"
#include "platform/gfx/shaders.h"
#include "platform/log.h"
#include "platform/render.h"

using namespace gl_detail;

namespace {
uint8_t UnitByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    if (v >= 1) return 255;
    return uint8_t(v * 255.0f + 0.5f);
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

// The vertex layout of every mesh buffer, on the bound VAO and array buffer.
void gl_detail::DescribeMeshVertices() {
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
}

void GlRenderer::Impl::Upload(GpuMesh& g, const Mesh& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        DescribeMeshVertices();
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

void GlRenderer::Impl::DrawItemNow(const DrawItem& item) {
    GpuMesh* g = item.gpu;
    if (!g || g->indexCount == 0 || g->maxIndex >= int64_t(g->vertexCount)) return;
    const Material* mat = item.renderer->material().get();
    const Program* prog = ProgramFor(mat);
    if (!prog) return;
    const Program& p = *prog;
    Upload(*g, **item.mesh);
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
