// GlRenderer's programs, compiled and linked without waiting and finished
// when first needed, and the warm-up that draws with each out of sight.
#include <GLES3/gl3.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gfx/gl_renderer_impl.h"
#include "platform/gfx/shaders.h"
#include "platform/render.h"
#include "platform/ui_draw.h"

using namespace gl_detail;

PendingProgram gl_detail::StartProgram(const char* vs, const char* fs) {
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
    // The browser's software GPU links on the first question about a
    // program; validating is one it answers without this side waiting, so
    // the link runs while the game builds instead of when it first asks.
    glValidateProgram(p.program);
    return p;
}

namespace {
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

// KHR_parallel_shader_compile's query: is the program compiled and linked?
constexpr GLenum kCompletionStatus = 0x91B1;
}  // namespace

void GlRenderer::Impl::Start(Program& p) {
    if (p.state != Program::State::kIdle) return;
    p.pending = StartProgram(gfx_shaders::kMeshVertex, p.fragment);
    p.state = Program::State::kStarted;
}

// The program ready to draw with (its status read, its uniforms found), or
// false with the compiler's words.
bool GlRenderer::Impl::Finish(Program& p, std::string& error) {
    if (p.state == Program::State::kReady) return true;
    if (p.state == Program::State::kFailed) return false;
    Start(p);
    p.id = FinishProgram(p.pending, p.name, error);
    if (!p.id) {
        p.state = Program::State::kFailed;
        return false;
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
    glUseProgram(0);
    p.state = Program::State::kReady;
    return true;
}

bool GlRenderer::Impl::CheckUi(std::string& error) {
    if (uiChecked) return uiProgram != 0;
    uiChecked = true;
    uiProgram = FinishProgram(uiPending, "ui", error);
    if (!uiProgram) return false;
    uiProjection = glGetUniformLocation(uiProgram, "uProjection");
    uiMainTex = glGetUniformLocation(uiProgram, "uMainTex");
    glUseProgram(uiProgram);
    glUniform1i(uiMainTex, 0);
    glUseProgram(0);
    return true;
}

// The material's program, else the fallback; nullptr when neither built.
Program* GlRenderer::Impl::ProgramFor(const Material* m) {
    Program* p = &programs[0];
    if (m)
        for (Program& q : programs)
            if (m->shader == q.name) p = &q;
    return p->state == Program::State::kReady ? p : nullptr;
}

void GlRenderer::Impl::DeleteWarm() {
    GLuint fbos[2] = {warmFbo, warmResolveFbo};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    GLuint rbs[3] = {warmColor, warmDepth, warmResolve};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    GLuint vaos[2] = {warmVao, warmUiVao};
    for (GLuint v : vaos)
        if (v) glDeleteVertexArrays(1, &v);
    GLuint bufs[3] = {warmVbo, warmUiVbo, warmIbo};
    for (GLuint b : bufs)
        if (b) glDeleteBuffers(1, &b);
    if (warmTex) glDeleteTextures(1, &warmTex);
    warmFbo = warmColor = warmDepth = warmResolveFbo = warmResolve = 0;
    warmVao = warmUiVao = warmVbo = warmUiVbo = warmIbo = warmTex = 0;
}

// One triangle over the warm frame with the program in the frame's state for
// it (matrices of identity, the rest as it comes: a GPU that culls what
// covers no pixel would skip the very work this is for).
void GlRenderer::Impl::Warm(const Program* mesh, bool blend, bool depth, GLuint vao) {
    GLuint program = mesh ? mesh->id : uiProgram;
    if (!program) return;
    glUseProgram(program);
    const Mat4 id;
    if (mesh) {
        const float nm[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        glUniformMatrix4fv(mesh->model, 1, GL_FALSE, id.m);
        glUniformMatrix4fv(mesh->viewProj, 1, GL_FALSE, id.m);
        glUniformMatrix3fv(mesh->normalMatrix, 1, GL_FALSE, nm);
        glUniform4f(mesh->color, 1, 1, 1, 1);
        glUniform4f(mesh->tint, 1, 1, 1, 1);
    } else {
        glUniformMatrix4fv(uiProjection, 1, GL_FALSE, id.m);
    }
    if (depth) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(depth && !blend ? GL_TRUE : GL_FALSE);
    if (blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
    glBindVertexArray(vao);
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
}

void GlRenderer::CompileRest() {
    Impl& d = *impl_;
    if (!d.ready) return;
    bool any = false;
    for (Program& p : d.programs)
        if (p.state == Program::State::kIdle) {
            d.Start(p);
            any = true;
        }
    if (any) glFlush();
}

// Back to the state a frame starts from, after drawing out of sight.
static void EndWarmDraws() {
    glBindVertexArray(0);
    glUseProgram(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderer::WarmUp(int width, int height) {
    Impl& d = *impl_;
    if (!d.ready) return true;
    // Asking for a program's status waits for its link; with parallel
    // compiling the driver says first whether it is done.
    if (d.options.parallelCompile) {
        auto done = [](GLuint program) {
            GLint complete = GL_TRUE;
            if (program) glGetProgramiv(program, kCompletionStatus, &complete);
            return complete == GL_TRUE;
        };
        if (!d.uiChecked && !done(d.uiPending.program)) return false;
        for (const Program& p : d.programs)
            if (p.state == Program::State::kStarted && !done(p.pending.program)) return false;
    }
    // Programs are drawn with once their status is known (a program's first
    // use asks for it, which waits for its link).
    std::string error;
    if (!d.CheckUi(error)) return true;  // the first frame says so
    bool any = false;
    for (Program& p : d.programs)
        if (p.state == Program::State::kStarted || (p.state == Program::State::kReady && !p.warmed))
            any = d.Finish(p, error) || any;
    // The frame of that size made and cleared now: its memory is the GPU's
    // before the first frame (a software GPU touches every page of it once).
    // After the questions above, which wait for all that was queued before
    // them: the clears run on the GPU while the pictures are made.
    if (width > 0 && height > 0 && !d.haveTarget && d.EnsureTarget(width, height)) {
        GLuint fbos[3] = {d.fbo, d.resolveFbo, d.cacheFbo};
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        for (GLuint f : fbos) {
            if (!f) continue;
            glBindFramebuffer(GL_FRAMEBUFFER, f);
            glClear(GL_COLOR_BUFFER_BIT |
                    (f == d.fbo || (f == d.cacheFbo && d.samples <= 1) ? GL_DEPTH_BUFFER_BIT : 0));
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    if (!any && d.warmFbo) return true;
    const int samples = d.SamplesWanted();
    if (d.warmFbo) {
        // The programs compiled since: decorations and coins, drawn blended.
        glBindFramebuffer(GL_FRAMEBUFFER, d.warmFbo);
        glViewport(0, 0, 4, 4);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.warmTex);
        for (Program& p : d.programs)
            if (p.state == Program::State::kReady && !p.warmed) {
                d.Warm(&p, true, true, d.warmVao);
                p.warmed = true;
            }
        EndWarmDraws();
        glFlush();
        return true;
    }
    // A frame of the real one's formats and samples.
    glGenFramebuffers(1, &d.warmFbo);
    glGenRenderbuffers(1, &d.warmColor);
    glGenRenderbuffers(1, &d.warmDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, d.warmFbo);
    glBindRenderbuffer(GL_RENDERBUFFER, d.warmColor);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, 4, 4);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.warmColor);
    glBindRenderbuffer(GL_RENDERBUFFER, d.warmDepth);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, 4, 4);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, d.warmDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    // A picture as the game's are: RGBA, with mipmaps (made here, as theirs).
    const uint8_t px[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                            255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &d.warmTex);
    glBindTexture(GL_TEXTURE_2D, d.warmTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glGenerateMipmap(GL_TEXTURE_2D);

    // A triangle over the frame in each vertex layout, the meshes' and the
    // UI's, in clip space (the matrices are identities).
    GpuVertex mesh[3] = {};
    UiVertex quad[3] = {};
    const float corners[3][2] = {{-1, -1}, {3, -1}, {-1, 3}};
    for (int i = 0; i < 3; ++i) {
        mesh[i].position[0] = corners[i][0], mesh[i].position[1] = corners[i][1];
        mesh[i].normal[2] = -1;
        mesh[i].uv[0] = mesh[i].uv[1] = 0.5f;
        mesh[i].color[0] = mesh[i].color[1] = mesh[i].color[2] = mesh[i].color[3] = 255;
        quad[i].pos = {corners[i][0], corners[i][1]};
        quad[i].uv = {0.5f, 0.5f};
        quad[i].color = Color::White();
    }
    const uint32_t tri[3] = {0, 1, 2};
    glGenVertexArrays(1, &d.warmVao);
    glGenVertexArrays(1, &d.warmUiVao);
    glGenBuffers(1, &d.warmVbo);
    glGenBuffers(1, &d.warmUiVbo);
    glGenBuffers(1, &d.warmIbo);
    glBindVertexArray(d.warmVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.warmVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof mesh, mesh, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.warmIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    DescribeMeshVertices();
    glBindVertexArray(d.warmUiVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.warmUiVbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.warmIbo);
    DescribeUiVertices();

    // The frame's states: cleared, the programs started so far opaque, the
    // UI blended within a scissor, then resolved as a frame is.
    glViewport(0, 0, 4, 4);
    glDisable(GL_CULL_FACE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 4, 4);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, d.warmTex);
    for (Program& p : d.programs)
        if (p.state == Program::State::kReady && !p.warmed) {
            d.Warm(&p, false, true, d.warmVao);
            p.warmed = true;
        }
    glDisable(GL_SCISSOR_TEST);
    // The UI goes over the single-sampled picture: the frame itself, or what
    // the multisampled one resolves into (a frame of colour alone), which
    // is also how the kept 3D scene is copied in.
    glGenFramebuffers(1, &d.warmResolveFbo);
    glGenRenderbuffers(1, &d.warmResolve);
    glBindFramebuffer(GL_FRAMEBUFFER, d.warmResolveFbo);
    glBindRenderbuffer(GL_RENDERBUFFER, d.warmResolve);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 4, 4);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, d.warmResolve);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.warmFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, d.warmResolveFbo);
    glBlitFramebuffer(0, 0, 4, 4, 0, 0, 4, 4, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, samples > 1 ? d.warmResolveFbo : d.warmFbo);
    glEnable(GL_SCISSOR_TEST);
    glScissor(1, 1, 2, 2);
    d.Warm(nullptr, true, false, d.warmUiVao);
    glDisable(GL_SCISSOR_TEST);
    EndWarmDraws();
    glFlush();
    d.CheckGl("warm-up");
    return true;
}

void GlRenderer::PrepareTexture(const TexturePtr& texture) {
    Impl& d = *impl_;
    if (!d.ready || !texture || texture->image.rgba.empty()) return;
    GLuint id = d.EnsureTexture(texture);
    // Sampled once out of sight, as the frame will: a GPU may set a picture
    // up for sampling on its first use.
    if (d.warmFbo && d.uiProgram) {
        const int samples = d.SamplesWanted();
        glBindFramebuffer(GL_FRAMEBUFFER, samples > 1 ? d.warmResolveFbo : d.warmFbo);
        glViewport(0, 0, 4, 4);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, id);
        glEnable(GL_SCISSOR_TEST);
        glScissor(1, 1, 2, 2);
        d.Warm(nullptr, true, false, d.warmUiVao);
        glBindFramebuffer(GL_FRAMEBUFFER, d.warmFbo);
        for (const Program& p : d.programs)
            if (p.state == Program::State::kReady && p.warmed) d.Warm(&p, false, true, d.warmVao);
        glDisable(GL_SCISSOR_TEST);
        EndWarmDraws();
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glFlush();
}
