// GlRenderer's set-up and shut-down, the frame key, textures and Render;
// the rest in the files gl_renderer_impl.h names.
#include "platform/gfx/gl_renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gfx/gl_renderer_impl.h"
#include "platform/gfx/picture_capture.h"
#include "platform/gfx/shaders.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/ui_draw.h"

using namespace gl_detail;

bool GlRenderer::Impl::Init(std::string& error) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        // WebGL 2 reports "OpenGL ES 3.0 WebGL 2.0"; anything else lacks the shaders' language.
        error = std::string("need OpenGL ES 3, got ") + (version ? version : "no context");
        return false;
    }
    // Compiled and linked by the driver while the game builds its scene:
    // the UI's and the first frame's; the others when asked for
    // (CompileRest) or first drawn with. Checked builds compile everything
    // now, to learn of a broken shader at once.
    // The UI's first: the simplest, it is ready first.
    uiPending = StartProgram(gfx_shaders::kUiVertex, gfx_shaders::kUiFragment);
    uiChecked = false;
    programs.clear();
    for (const gfx_shaders::Source* s = gfx_shaders::kMeshPrograms; s->name; ++s) {
        Program p;
        p.name = s->name;
        p.fragment = s->fragment;
        programs.push_back(p);
    }
    const auto& first = options.firstPrograms;
    for (Program& p : programs)
        if (options.checkErrors || first.empty() ||
            std::find(first.begin(), first.end(), p.name) != first.end())
            Start(p);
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
    DescribeUiVertices();
    glBindVertexArray(0);

    if (!options.checkErrors) return true;
    // Checked builds learn of a broken shader or context at once.
    if (!CheckUi(error)) return false;
    for (Program& p : programs)
        if (!Finish(p, error)) return false;
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::Impl::Shutdown() {
    if (!ready) return;
    auto drop = [](PendingProgram& p) {  // issued, never asked about
        if (p.vertex) glDeleteShader(p.vertex);
        if (p.fragment) glDeleteShader(p.fragment);
        if (p.program) glDeleteProgram(p.program);
        p = {};
    };
    for (Program& p : programs) {
        drop(p.pending);
        if (p.id) glDeleteProgram(p.id);
    }
    programs.clear();
    drop(uiPending);
    if (uiProgram) glDeleteProgram(uiProgram);
    uiProgram = 0;
    uiChecked = false;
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
    DeleteWarm();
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

// A picture not made yet (a size, no pixels) is made before anything looks at it.
void GlRenderer::Impl::Fill(const TexturePtr& tex) {
    if (tex && tex->image.rgba.empty() && !tex->image.empty() && options.fillTexture)
        options.fillTexture(*tex);
}

void GlRenderer::Impl::PutTexture(const TexturePtr& tex) {
    Fill(tex);
    key.Put(tex.get());
    if (!tex) return;
    key.Put(tex->gpu);
    key.Put(tex->version);
    key.Put(tex->image.width);
    key.Put(tex->image.height);
}

// The 3D scene as bytes, and what the items need for drawing (their model
// matrices and prepared meshes). No GL calls. The UI is compared apart.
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        tex->mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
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
        int first = 0, end = img.height;
        if (t.width != img.width || t.height != img.height) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, img.rgba.data());
        } else {
            // A picture changed in some rows (a glyph atlas) sends those.
            tex->ChangedRowsSince(t.version, first, end);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, img.width, end - first, GL_RGBA,
                            GL_UNSIGNED_BYTE, img.rgba.data() + size_t(first) * img.width * 4);
        }
        if (tex->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        tex->Uploaded();
        stats.textureRowsUploaded += uint64_t(end - first);
        t.version = tex->version;
        t.width = img.width;
        t.height = img.height;
        ++stats.textureUploads;
    }
    return t.id;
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
    ScreenCapture::SetPictureReader(gfx::CapturePicture);
    return true;
}

void GlRenderer::Shutdown() {
    if (impl_->ready) ScreenCapture::SetPictureReader(nullptr);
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
    std::string error;
    if (!d.CheckUi(error)) {
        LogLine("render", "the shaders did not build, nothing is drawn: " + error);
        d.Shutdown();
        return false;
    }
    d.items.clear();
    d.camera = nullptr;
    for (const SceneObject* root : scene.roots()) d.Collect(root);
    d.BuildKey(width, height);
    const UiDrawList& ui = UiDrawList::Current();
    for (const UiBatch& b : ui.batches) d.Fill(b.texture);
    const bool sameTarget = d.haveTarget && d.width == width && d.height == height;
    const bool sameScene = sameTarget && d.key == d.lastKey;
    if (sameScene && d.UiSame(ui)) {
        // Nothing that shows has changed: the last picture stands.
        ++d.stats.framesSkipped;
        return false;
    }
    // Only the UI changed: what it changed is drawn again, over the last
    // picture, which the frame keeps.
    Damage damage = Damage::Whole(width, height);
    if (sameScene) damage = d.UiDamage(ui);
    d.key.swap(d.lastKey);
    if (damage.count == 0) {  // what changed is off the screen
        d.KeepUi(ui);
        ++d.stats.framesSkipped;
        return false;
    }
    // Every program this frame draws with, before anything is drawn.
    for (const DrawItem& it : d.items) {
        const Material* mat = it.renderer->material().get();
        Program* p = &d.programs[0];
        if (mat)
            for (Program& q : d.programs)
                if (mat->shader == q.name) p = &q;
        if (!d.Finish(*p, error)) {
            LogLine("render", "the shaders did not build, nothing is drawn: " + error);
            d.Shutdown();
            return false;
        }
    }

    if (!d.EnsureTarget(width, height)) {
        d.CheckGl("frame set-up");
        d.lastKey.Clear();
        d.lastUi.valid = false;
        return false;
    }
    if (damage.pixels() < int64_t(width) * height) ++d.stats.partialFrames;
    d.damage = damage;
    d.stats.damagedPixels = int(damage.pixels());
    d.stats.drawCalls = 0;
    d.stats.meshUploads = 0;
    d.boundProgram = 0;
    if (++d.frames % 120 == 0) d.Sweep();

    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glViewport(0, 0, width, height);
    glDisable(GL_CULL_FACE);  // sheets and quads are seen from either side
    Color bg = d.camera ? d.camera->background : Color{0, 0, 0, 1};
    glClearColor(bg.r, bg.g, bg.b, 1);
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
        d.transparentOrder.clear();
        for (const DrawItem& it : d.items)
            if (it.renderer->transparent) d.transparentOrder.push_back(uint32_t(it.seq));
        // Lower sorting orders first; within one, far to near; ties keep scene order.
        std::sort(d.transparentOrder.begin(), d.transparentOrder.end(),
                  [&](uint32_t a, uint32_t b) {
                      const DrawItem &x = d.items[a], &y = d.items[b];
                      if (x.order != y.order) return x.order < y.order;
                      if (x.depth != y.depth) return x.depth > y.depth;
                      return x.seq < y.seq;
                  });
    }
    // The 3D scene into `into` within r: cleared, opaque, then transparent.
    auto scene3d = [&](GLuint into, const PixelRect& r) {
        glBindFramebuffer(GL_FRAMEBUFFER, into);
        glEnable(GL_SCISSOR_TEST);
        glScissor(r.x, r.y, r.w, r.h);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (!d.camera) return;
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_BLEND);
        d.boundProgram = 0;
        for (const DrawItem& it : d.items)
            if (!it.renderer->transparent) d.DrawItemNow(it);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        for (uint32_t i : d.transparentOrder) d.DrawItemNow(d.items[i]);
    };
    auto copy = [](GLuint from, GLuint to, const PixelRect& r) {
        glDisable(GL_SCISSOR_TEST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
        glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    };
    const GLenum depthOnly[1] = {GL_DEPTH_ATTACHMENT};
    const GLenum msaaBuffers[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    // The UI goes over the finished (resolved) 3D picture, single-sampled:
    // its pictures' edges are their own soft alpha.
    const GLuint uiInto = d.readFbo();
    const PixelRect whole{0, 0, width, height};
    const bool partial = damage.pixels() < int64_t(width) * height;
    if (partial) {
        // The 3D scene has not changed: its pixels come from the copy kept
        // of it, made the first time a frame needs it: resolved from the
        // multisampled frame, which still holds the scene alone, or drawn.
        if (!d.sceneCached) {
            if (d.samples > 1) {
                if (!d.msaaHoldsScene) scene3d(d.fbo, whole);
                copy(d.fbo, d.cacheFbo, whole);
            } else {
                scene3d(d.cacheFbo, whole);
                glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, depthOnly);
            }
            d.sceneCached = true;
        }
        if (d.samples > 1 && (d.msaaHoldsScene || !d.sceneCached)) {
            // Tiled GPUs need not write the multisampled buffers back.
            glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
            glInvalidateFramebuffer(GL_FRAMEBUFFER, 2, msaaBuffers);
        }
        d.msaaHoldsScene = false;
        for (int k = 0; k < damage.count; ++k) copy(d.cacheFbo, uiInto, damage.rects[k]);
    } else {
        if (!sameScene) d.sceneCached = false;  // the scene changed: its copy is out of date
        scene3d(d.fbo, whole);
        if (d.samples > 1) {
            copy(d.fbo, d.resolveFbo, whole);
            // The multisampled frame keeps the scene alone for a next frame
            // that changes only the UI; a frame that changes the scene again
            // draws over it anyway.
            d.msaaHoldsScene = true;
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, uiInto);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    d.UploadUi();
    for (int k = 0; k < damage.count; ++k) d.DrawUi(damage.rects[k]);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    if (d.samples <= 1) {
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
        glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, depthOnly);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glUseProgram(0);
    d.CheckGl("frame");
    ++d.stats.framesDrawn;
    // Pictures drawn for the first time got their texture names just now:
    // the frame as it stands, so the next one like it is not drawn again.
    d.BuildKey(width, height);
    d.key.swap(d.lastKey);
    d.KeepUi(ui);
    return true;
}
