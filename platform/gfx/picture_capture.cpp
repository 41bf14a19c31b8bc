/*
 * Draws a mesh's picture into a renderbuffer and copies the pixels back to memory. OffscreenTarget
 * brackets the GL work: Begin records the current state in saved_ and binds a new framebuffer,
 * Read copies that framebuffer out, and End rebinds what was recorded. active_ tells whether
 * saved_ holds a state still to be put back, so End does nothing without a Begin. CapturePicture
 * checks its input first, then builds its program, buffers and texture between Begin and Read, and
 * deletes them before End.
 */
#include "platform/gfx/picture_capture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/log.h"

namespace gfx {
namespace {

// The UV square fills the target: v = 1, the picture's top, at the top.
const char* const kFlatVertex = R"(#version 300 es
layout(location = 0) in vec2 aUV;
layout(location = 1) in vec4 aColor;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aUV * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Pictures are uploaded row 0 first, so the top of the picture is at t = 0.
const char* const kFlatFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uPicture, vec2(vUV.x, 1.0 - vUV.y)).rgb * vColor.rgb, 1.0);
}
)";

// One vertex as it lies in the vertex buffer. CapturePicture describes this layout to GL with
// sizeof and offsetof, so a change of field type or count needs the attribute calls changed as
// well.
struct FlatVertex {
    float uv[2];
    uint8_t color[4];
};

// Clamps before scaling, so a colour above 1 cannot wrap round in the byte. Adding 0.5 rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, cut to 255.
uint8_t Byte(float v) {
    return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Whether a shader compiled or a program linked; its log when not.
template <class GetStatus, class GetLog>
bool Built(GLuint id, GLenum status, GetStatus getStatus, GetLog getLog, std::string& log) {
    // Starts at 0, so a query that fails and writes nothing counts as not built.
    GLint ok = 0;
    getStatus(id, status, &ok);
    if (ok) return true;
    // Holds at most 511 characters of the log and its terminator; a longer log is cut. Zeroed, so
    // it reads as an empty string if GL writes nothing.
    char buf[512] = {};
    getLog(id, GLsizei(sizeof buf), nullptr, buf);
    log = buf;
    return false;
}

// Returns 0 on failure, with the shader already deleted and `log` filled; on success `log` is
// untouched and the caller owns the shader.
GLuint Compile(GLenum kind, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    if (Built(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) return s;
    glDeleteShader(s);
    return 0;
}

// Returns 0 on failure. The fragment shader is not compiled once the vertex shader has failed, so
// `log` keeps the first error.
GLuint FlatProgram(std::string& log) {
    GLuint vs = Compile(GL_VERTEX_SHADER, kFlatVertex, log);
    GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFlatFragment, log) : 0;
    GLuint p = 0;
    if (vs && fs) {
        p = glCreateProgram();
        glAttachShader(p, vs);
        glAttachShader(p, fs);
        glLinkProgram(p);
        if (!Built(p, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) {
            glDeleteProgram(p);
            p = 0;
        }
    }
    // A linked program keeps its attached shaders alive: these calls only mark them, and they go
    // when the program is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return p;
}

int GetInt(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

void SetEnabled(GLenum cap, bool on) {
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

}  // namespace

// Covers the returns that skip End, such as a program that does not build. The GL context must
// still be current here.
OffscreenTarget::~OffscreenTarget() {
    End();
}

bool OffscreenTarget::Begin(int w, int h, Color clear) {
    // A second Begin must first undo the one before, or saved_ would record this target's own
    // bindings as the caller's.
    End();
    const int most = std::min(GetInt(GL_MAX_RENDERBUFFER_SIZE), GetInt(GL_MAX_VIEWPORT_DIMS));
    if (w <= 0 || h <= 0 || w > most || h > most) {
        LogLine("gfx", "no offscreen target of " + std::to_string(w) + " x " + std::to_string(h) +
                           " (at most " + std::to_string(most) + " a side here)");
        return false;
    }
    Saved& s = saved_;
    s.drawFbo = GetInt(GL_DRAW_FRAMEBUFFER_BINDING);
    s.readFbo = GetInt(GL_READ_FRAMEBUFFER_BINDING);
    glGetIntegerv(GL_VIEWPORT, s.viewport);
    s.program = GetInt(GL_CURRENT_PROGRAM);
    s.vao = GetInt(GL_VERTEX_ARRAY_BINDING);
    s.arrayBuffer = GetInt(GL_ARRAY_BUFFER_BINDING);
    s.activeTexture = GetInt(GL_ACTIVE_TEXTURE);
    // The texture binding belongs to the active unit, so the caller's unit is recorded first and
    // unit 0 selected before its texture is read. Only unit 0's texture is saved: drawing that
    // binds others must restore them itself.
    glActiveTexture(GL_TEXTURE0);
    s.texture = GetInt(GL_TEXTURE_BINDING_2D);
    s.unpackAlign = GetInt(GL_UNPACK_ALIGNMENT);
    s.unpackRowLength = GetInt(GL_UNPACK_ROW_LENGTH);
    s.packAlign = GetInt(GL_PACK_ALIGNMENT);
    s.depth = glIsEnabled(GL_DEPTH_TEST);
    s.blend = glIsEnabled(GL_BLEND);
    s.scissor = glIsEnabled(GL_SCISSOR_TEST);
    s.cull = glIsEnabled(GL_CULL_FACE);
    // Set before any GL object is made, so that End also cleans up when the framebuffer turns out
    // incomplete.
    active_ = true;

    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &color_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        LogLine("gfx", "the offscreen target of " + std::to_string(w) + " x " + std::to_string(h) +
                           " is incomplete");
        End();
        return false;
    }
    width_ = w;
    height_ = h;
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // Must come before glClear, which a scissor box left on would confine to a part of the target.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

bool OffscreenTarget::Read(Image& out) const {
    if (!active_ || !fbo_ || width_ <= 0) return false;
    // Drawing code may have bound another read framebuffer since Begin. This one stays bound until
    // End.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    ReadTopDown(width_, height_, out);
    return true;
}

// Sets GL_PACK_ALIGNMENT to 1 and leaves it there; when called through Read, End puts the old
// value back.
void ReadTopDown(int width, int height, Image& out) {
    const size_t row = size_t(width) * 4;
    out.width = width;
    out.height = height;
    out.rgba.resize(row * size_t(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    // GL's row 0 is the bottom.
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With height 5, rows 0 and 4 then 1 and 3 change places, and
    // the middle row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = out.rgba.data() + size_t(y) * row;
        uint8_t* b = out.rgba.data() + size_t(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

void OffscreenTarget::End() {
    if (!active_) return;
    // Cleared first, so a further End, or the destructor after it, returns at once.
    active_ = false;
    const Saved& s = saved_;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(s.drawFbo));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(s.readFbo));
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteRenderbuffers(1, &color_);
    fbo_ = color_ = 0;
    width_ = height_ = 0;
    glViewport(s.viewport[0], s.viewport[1], s.viewport[2], s.viewport[3]);
    glUseProgram(GLuint(s.program));
    // The element array buffer binding is part of the vertex array, so it comes back with it and
    // needs no field in Saved.
    glBindVertexArray(GLuint(s.vao));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(s.arrayBuffer));
    // Unit 0's texture goes back first, while that unit is selected; only then is the caller's own
    // unit made active again.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(s.texture));
    glActiveTexture(GLenum(s.activeTexture));
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.unpackAlign);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.unpackRowLength);
    glPixelStorei(GL_PACK_ALIGNMENT, s.packAlign);
    SetEnabled(GL_DEPTH_TEST, s.depth);
    SetEnabled(GL_BLEND, s.blend);
    SetEnabled(GL_SCISSOR_TEST, s.scissor);
    SetEnabled(GL_CULL_FACE, s.cull);
}

bool CapturePicture(const Mesh& mesh, const Texture* picture, int width, int height, Image& out) {
    // Emptied up front, so that the early returns below need not do it.
    out = {};
    const std::vector<Vec2>& uvs = mesh.uvs();
    const std::vector<Color>& colors = mesh.colors();
    const std::vector<int>& triangles = mesh.triangles();
    const Image* pixels = picture ? &picture->image : nullptr;
    // The byte count must match exactly, because glTexImage2D reads width x height x 4 bytes
    // whatever the vector holds: an 8 x 4 picture needs 128.
    const char* missing =
        uvs.empty() || triangles.empty() ? "the mesh has no UVs or triangles"
        : !pixels || pixels->rgba.empty() ||
                pixels->rgba.size() != size_t(pixels->width) * size_t(pixels->height) * 4
            ? "the picture has no pixels"
            : nullptr;
    if (missing) {
        LogLine("gfx", std::string("no picture of \"") + mesh.name + "\" drawn: " + missing);
        return false;
    }
    std::vector<FlatVertex> vertices(uvs.size());
    for (size_t i = 0; i < uvs.size(); ++i) {
        // Vertices beyond the end of the colours are white, which leaves the picture unchanged
        // there.
        const Color c = i < colors.size() ? colors[i] : Color::White();
        vertices[i] = {{uvs[i].x, uvs[i].y}, {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)}};
    }
    std::vector<uint32_t> indices;
    indices.reserve(triangles.size());
    for (int t : triangles)
        if (t >= 0 && size_t(t) < uvs.size()) indices.push_back(uint32_t(t));
    // Integer division keeps whole triangles only: 8 indices become 8 / 3 * 3 = 6.
    indices.resize(indices.size() / 3 * 3);

    // Only this drawing's errors count: unchecked frames may have left some.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    // Begin has to run before anything below is bound, since it records the bindings to restore.
    // Its own GL errors count towards the check at the end.
    OffscreenTarget target;
    if (!target.Begin(width, height)) return false;
    std::string log;
    GLuint program = FlatProgram(log);
    if (!program) {
        LogLine("gfx", "the flat picture's program did not build: " + log);
        return false;
    }
    GLuint vao = 0, vbo = 0, ibo = 0, tex = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(FlatVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glGenBuffers(1, &ibo);
    // Recorded in the bound vertex array, so `vao` must be bound before this.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    glEnableVertexAttribArray(1);
    // GL_TRUE scales the bytes back to 0..1, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(FlatVertex),
                          reinterpret_cast<const void*>(offsetof(FlatVertex, color)));

    glGenTextures(1, &tex);
    // Lands on unit 0, which Begin left active and which the sampler is set to below.
    glBindTexture(GL_TEXTURE_2D, tex);
    // The picture's rows are packed without gaps, and a row length of 0 means the picture's width.
    // Values left by other uploads would misread it; End restores them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels->width, pixels->height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels->rgba.data());
    // At or near its own size: filtered, without mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Keeps filtering at u = 0 or 1 from blending in the opposite edge of the picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glUseProgram(program);
    // Sets the uniform of the program in use, so it has to follow glUseProgram.
    glUniform1i(glGetUniformLocation(program, "uPicture"), 0);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    const bool read = target.Read(out);
    // Asked after Read, so a failure in the set-up, the drawing or the reading shows up here.
    const GLenum err = glGetError();

    glBindVertexArray(0);
    // Deleting a bound buffer or texture resets its binding to 0, and a program in use lives on
    // until another replaces it. End, called after these, rebinds the caller's objects and so
    // releases the program.
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
    glDeleteTextures(1, &tex);
    glDeleteProgram(program);
    target.End();
    if (!read || err != GL_NO_ERROR) {
        LogLine("gfx", "the picture of \"" + mesh.name + "\" was not drawn (GL error " +
                           std::to_string(err) + ")");
        // Read may have filled `out` although GL reported an error, so it is emptied again.
        out = {};
        return false;
    }
    return true;
}

}  // namespace gfx
