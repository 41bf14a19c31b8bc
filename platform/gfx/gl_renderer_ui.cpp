// GlRenderer's UI drawing: what a new UI draw list changed since the last
// drawn frame (the rectangles drawn again), its upload and its batches drawn.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gfx/gl_renderer_impl.h"
#include "platform/log.h"
#include "platform/ui_draw.h"

using namespace gl_detail;

static_assert(sizeof(UiVertex) == 32, "UI vertices are uploaded as they are");
static_assert(offsetof(UiVertex, uv) == 8 && offsetof(UiVertex, color) == 16, "UI vertex layout");

namespace {
UiShot::Batch ShotOf(const UiBatch& b) {
    UiShot::Batch s;
    if (const Texture* t = b.texture.get()) {
        s.texture = t;
        s.gpu = t->gpu;
        s.version = t->version;
        s.width = t->image.width;
        s.height = t->image.height;
    }
    s.firstIndex = b.firstIndex;
    s.indexCount = b.indexCount;
    s.clipX = b.clipX, s.clipY = b.clipY, s.clipW = b.clipW, s.clipH = b.clipH;
    return s;
}
bool SameTexture(const UiShot::Batch& a, const UiShot::Batch& b) {
    return a.texture == b.texture && a.gpu == b.gpu && a.version == b.version &&
           a.width == b.width && a.height == b.height;
}
bool SamePlace(const UiShot::Batch& a, const UiShot::Batch& b) {
    return a.firstIndex == b.firstIndex && a.indexCount == b.indexCount && a.clipX == b.clipX &&
           a.clipY == b.clipY && a.clipW == b.clipW && a.clipH == b.clipH;
}

UiBounds Union(UiBounds a, const UiBounds& b) {
    a.Add(b);
    return a;
}
}  // namespace

// The vertex layout of the UI's quads, on the bound VAO and array buffer.
void gl_detail::DescribeUiVertices() {
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
}

// Whether the UI draws exactly what the last drawn frame's did.
bool GlRenderer::Impl::UiSame(const UiDrawList& ui) const {
    if (!lastUi.valid || ui.batches.size() != lastUi.batches.size() ||
        ui.vertices.size() != lastUi.vertices.size() || ui.indices != lastUi.indices)
        return false;
    for (size_t i = 0; i < ui.batches.size(); ++i) {
        UiShot::Batch b = ShotOf(ui.batches[i]);
        if (!SameTexture(b, lastUi.batches[i]) || !SamePlace(b, lastUi.batches[i])) return false;
    }
    return ui.vertices.empty() || std::memcmp(ui.vertices.data(), lastUi.vertices.data(),
                                              ui.vertices.size() * sizeof(UiVertex)) == 0;
}

// Where a UI that draws the same triangles as the last drawn frame's, some
// of them moved, recoloured or with a new picture, differs from it: the
// pixels those triangles covered then and cover now (a pixel or two more,
// for the filtering at their edges), as a few rectangles, so that two
// buttons pulsing apart do not draw everything between them. A list that
// changed shape differs where its changed quads lie (QuadsChanged); the
// whole frame when it is not made of quads.
Damage GlRenderer::Impl::UiDamage(const UiDrawList& ui) {
    const Damage whole = Damage::Whole(width, height);
    if (!lastUi.valid) return whole;
    std::vector<UiBounds>& boxes = changedBoxes;
    boxes.clear();
    // Near boxes are one: each rectangle costs a pass over the frame's draws.
    constexpr float kNear = 24;
    auto put = [&](const UiBounds& b) {
        for (UiBounds& c : boxes)
            if (b.x0 <= c.x1 + kNear && c.x0 <= b.x1 + kNear && b.y0 <= c.y1 + kNear &&
                c.y0 <= b.y1 + kNear) {
                c.Add(b);
                return;
            }
        boxes.push_back(b);
    };
    const bool sameShape = ui.batches.size() == lastUi.batches.size() &&
                           ui.vertices.size() == lastUi.vertices.size() &&
                           ui.indices == lastUi.indices;
    if (!sameShape && !QuadsChanged(ui, put)) return whole;
    const uint32_t nv = uint32_t(ui.vertices.size());
    for (size_t i = 0; sameShape && i < ui.batches.size(); ++i) {
        const UiBatch& batch = ui.batches[i];
        UiShot::Batch now = ShotOf(batch);
        if (!SamePlace(now, lastUi.batches[i])) return whole;
        bool picture = !SameTexture(now, lastUi.batches[i]);
        uint32_t end =
            std::min<uint32_t>(batch.firstIndex + batch.indexCount, uint32_t(ui.indices.size()));
        for (uint32_t k = batch.firstIndex; k + 2 < end; k += 3) {
            const uint32_t* t = &ui.indices[k];
            if (t[0] >= nv || t[1] >= nv || t[2] >= nv) return whole;
            bool changed = picture;
            for (int c = 0; c < 3 && !changed; ++c)
                changed =
                    std::memcmp(&ui.vertices[t[c]], &lastUi.vertices[t[c]], sizeof(UiVertex)) != 0;
            if (!changed) continue;
            UiBounds b;
            for (int c = 0; c < 3; ++c) {
                b.Add(ui.vertices[t[c]].pos);
                b.Add(lastUi.vertices[t[c]].pos);
            }
            put(b);
        }
    }
    // Boxes that grew into each other are one; then at most kMax, joining
    // the pair that adds the least.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t a = 0; a < boxes.size() && !joined; ++a)
            for (size_t b = a + 1; b < boxes.size() && !joined; ++b)
                if (Union(boxes[a], boxes[b]).area() <= boxes[a].area() + boxes[b].area()) {
                    boxes[a].Add(boxes[b]);
                    boxes.erase(boxes.begin() + std::ptrdiff_t(b));
                    joined = true;
                }
    }
    while (boxes.size() > size_t(Damage::kMax)) {
        size_t ba = 0, bb = 1;
        float best = 1e30f;
        for (size_t a = 0; a < boxes.size(); ++a)
            for (size_t b = a + 1; b < boxes.size(); ++b) {
                float cost = Union(boxes[a], boxes[b]).area() - boxes[a].area() - boxes[b].area();
                if (cost < best) best = cost, ba = a, bb = b;
            }
        boxes[ba].Add(boxes[bb]);
        boxes.erase(boxes.begin() + std::ptrdiff_t(bb));
    }
    Damage d;
    for (const UiBounds& b : boxes) {
        int lx = std::max(0, int(std::floor(b.x0)) - 2),
            ly = std::max(0, int(std::floor(b.y0)) - 2);
        int hx = std::min(width, int(std::ceil(b.x1)) + 2),
            hy = std::min(height, int(std::ceil(b.y1)) + 2);
        if (hx > lx && hy > ly) d.rects[d.count++] = {lx, ly, hx - lx, hy - ly};
    }
    // Most of the screen: as well the whole of it, in one pass.
    if (d.pixels() * 2 > int64_t(width) * height) return whole;
    return d;
}

namespace {
// Whether the indices are AddQuad's: six a quad, 0 1 2 2 3 0 of its four
// vertices, quad after quad.
bool QuadIndices(const std::vector<uint32_t>& idx, size_t vertices) {
    if (vertices % 4 != 0 || idx.size() != vertices / 4 * 6) return false;
    static constexpr uint32_t kCorner[6] = {0, 1, 2, 2, 3, 0};
    for (size_t k = 0; k < idx.size(); ++k)
        if (idx[k] != uint32_t(k / 6 * 4) + kCorner[k % 6]) return false;
    return true;
}

// Each quad's batch; false when the batches do not cover the quads one by one.
template <class Batches>
bool QuadBatches(const Batches& batches, size_t quads, std::vector<uint32_t>& out) {
    out.assign(quads, UINT32_MAX);
    for (size_t b = 0; b < batches.size(); ++b) {
        uint32_t first = batches[b].firstIndex, count = batches[b].indexCount;
        if (first % 6 != 0 || count % 6 != 0 || size_t(first + count) / 6 > quads) return false;
        for (uint32_t q = first / 6; q < (first + count) / 6; ++q) out[q] = uint32_t(b);
    }
    for (uint32_t b : out)
        if (b == UINT32_MAX) return false;
    return true;
}
}  // namespace

// A UI list that changed shape (a button shown, a label of another length):
// as quads, what the last frame and this one have alike at the start and at
// the end of the list stands, the quads between changed. Their places, then
// and now, go to put; false when the lists are not AddQuad's quads.
template <class Put>
bool GlRenderer::Impl::QuadsChanged(const UiDrawList& ui, Put& put) {
    if (!QuadIndices(ui.indices, ui.vertices.size()) ||
        !QuadIndices(lastUi.indices, lastUi.vertices.size()))
        return false;
    const size_t nNew = ui.vertices.size() / 4, nOld = lastUi.vertices.size() / 4;
    if (!QuadBatches(ui.batches, nNew, newQuadBatch) ||
        !QuadBatches(lastUi.batches, nOld, oldQuadBatch))
        return false;
    auto same = [&](size_t o, size_t n) {
        const UiShot::Batch& a = lastUi.batches[oldQuadBatch[o]];
        const UiShot::Batch b = ShotOf(ui.batches[newQuadBatch[n]]);
        return SameTexture(a, b) && a.clipX == b.clipX && a.clipY == b.clipY &&
               a.clipW == b.clipW && a.clipH == b.clipH &&
               std::memcmp(&lastUi.vertices[o * 4], &ui.vertices[n * 4], 4 * sizeof(UiVertex)) == 0;
    };
    size_t head = 0;
    while (head < nOld && head < nNew && same(head, head)) ++head;
    size_t tail = 0;
    while (tail < nOld - head && tail < nNew - head && same(nOld - 1 - tail, nNew - 1 - tail))
        ++tail;
    for (size_t q = head; q < nOld - tail; ++q) {
        UiBounds b;
        for (int c = 0; c < 4; ++c) b.Add(lastUi.vertices[q * 4 + size_t(c)].pos);
        put(b);
    }
    for (size_t q = head; q < nNew - tail; ++q) {
        UiBounds b;
        for (int c = 0; c < 4; ++c) b.Add(ui.vertices[q * 4 + size_t(c)].pos);
        put(b);
    }
    return true;
}

void GlRenderer::Impl::KeepUi(const UiDrawList& ui) {
    lastUi.vertices.assign(ui.vertices.begin(), ui.vertices.end());
    lastUi.indices.assign(ui.indices.begin(), ui.indices.end());
    lastUi.batches.clear();
    for (const UiBatch& b : ui.batches) lastUi.batches.push_back(ShotOf(b));
    lastUi.valid = true;
}

// The frame's UI draw list into its buffers; uiDrawable says whether it
// can be drawn.
void GlRenderer::Impl::UploadUi() {
    uiDrawable = false;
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
    // A frame drawn again in part draws only the batches that reach into it.
    batchBounds.resize(ui.batches.size());
    for (size_t k = 0; k < ui.batches.size(); ++k) {
        const UiBatch& b = ui.batches[k];
        UiBounds& bb = batchBounds[k];
        bb = {};
        size_t end = std::min(ui.indices.size(), size_t(b.firstIndex) + b.indexCount);
        for (size_t i = b.firstIndex; i < end; ++i) bb.Add(ui.vertices[ui.indices[i]].pos);
    }
    glBindVertexArray(uiVao);
    size_t vb = ui.vertices.size() * sizeof(UiVertex), ib = ui.indices.size() * sizeof(uint32_t);
    auto upload = [&](GLenum target, GLuint buffer, size_t& capacity, const void* data,
                      size_t bytes) {
        glBindBuffer(target, buffer);
        // A new store at least twice the old when it grows; else the old one
        // orphaned, so the driver need not wait for the frame still reading it.
        if (bytes > capacity) {
            capacity = std::max(bytes, capacity * 2);
            ++stats.bufferAllocations;
        }
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(target, 0, GLsizeiptr(bytes), data);
    };
    upload(GL_ARRAY_BUFFER, uiVbo, uiVertexBytes, ui.vertices.data(), vb);
    upload(GL_ELEMENT_ARRAY_BUFFER, uiIbo, uiIndexBytes, ui.indices.data(), ib);
    glBindVertexArray(0);
    uiDrawable = true;
}

// The UI over the frame, within r.
void GlRenderer::Impl::DrawUi(const PixelRect& r) {
    if (!uiDrawable) return;
    const UiDrawList& ui = UiDrawList::Current();
    glBindVertexArray(uiVao);
    glUseProgram(uiProgram);
    boundProgram = uiProgram;
    Mat4 proj = Mat4::Ortho(0, float(width), 0, float(height), -1, 1);
    glUniformMatrix4fv(uiProjection, 1, GL_FALSE, proj.m);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    for (size_t k = 0; k < ui.batches.size(); ++k) {
        const UiBatch& b = ui.batches[k];
        if (b.indexCount == 0 || size_t(b.firstIndex) + b.indexCount > ui.indices.size()) continue;
        const UiBounds& bb = batchBounds[k];
        if (bb.empty() || bb.x1 < float(r.x) - 1 || bb.x0 > float(r.x + r.w) + 1 ||
            bb.y1 < float(r.y) - 1 || bb.y0 > float(r.y + r.h) + 1)
            continue;
        // The batch's clip within what this frame draws again.
        int x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
        if (b.clipW > 0) {
            x0 = std::max(x0, b.clipX), y0 = std::max(y0, b.clipY);
            x1 = std::min(x1, b.clipX + b.clipW), y1 = std::min(y1, b.clipY + std::max(0, b.clipH));
        }
        if (x1 <= x0 || y1 <= y0) continue;
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glBindTexture(GL_TEXTURE_2D, EnsureTexture(b.texture));
        glDrawElements(GL_TRIANGLES, GLsizei(b.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(b.firstIndex) * sizeof(uint32_t)));
        ++stats.drawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
}
