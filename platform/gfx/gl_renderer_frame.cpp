// GlRenderer's frame targets: the frame (multisampled when asked for), the
// picture it resolves into and the 3D scene's copy; the frame's samples, and
// the finished picture copied out (Present, ReadPixels).
#include <GLES3/gl3.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/gl_renderer_impl.h"
#include "platform/gfx/picture_capture.h"
#include "platform/log.h"

using namespace gl_detail;

namespace {
// Storage for `rb` (multisampled above one sample) attached to the bound frame.
void AttachRenderbuffer(GLuint rb, GLenum format, GLenum attachment, int samples, int w, int h) {
    // Storage is allocated before attaching. A sample count of 0 or 1 takes the plain path, so
    // callers can pass the 0 from SamplesWanted() unchanged.
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, rb);
}
}  // namespace

// Copes with a half-built target, since names that are still 0 are skipped; EnsureTarget relies on
// this when an attempt fails midway. `samples` keeps its old value, so readFbo() is meaningful
// only while haveTarget is set.
void GlRenderer::Impl::DeleteTarget() {
    GLuint fbos[3] = {fbo, resolveFbo, cacheFbo};
    for (GLuint f : fbos)
        if (f) glDeleteFramebuffers(1, &f);
    GLuint rbs[4] = {colorRb, depthRb, resolveRb, cacheRb};
    for (GLuint rb : rbs)
        if (rb) glDeleteRenderbuffers(1, &rb);
    fbo = resolveFbo = colorRb = depthRb = resolveRb = cacheFbo = cacheRb = 0;
    // The scene's pixels went with the renderbuffers, so a flag left set would have a later frame
    // start from a picture that is gone.
    sceneCached = msaaHoldsScene = false;
    haveTarget = false;
    width = height = 0;
    lastUi.valid = false;  // the next frame is drawn whole
}

// Returns 0 for no multisampling, otherwise the request capped by the driver: 8 wanted with a
// limit of 4 gives 4. The limit is queried once; -1 means not asked yet.
int GlRenderer::Impl::SamplesWanted() {
    if (options.samples <= 1) return 0;
    if (maxSamples < 0) glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    return std::min(options.samples, int(maxSamples));
}

// Makes at most two passes: one at the wanted sample count and, if that is incomplete, one without
// multisampling. False leaves no target and a size of 0x0, so the next call tries again. Which
// framebuffer is bound on return depends on the path taken, so callers must bind their own.
bool GlRenderer::Impl::EnsureTarget(int w, int h) {
    // Only the size is compared; a changed sample count gets through because SetSamples drops the
    // target first.
    if (w == width && h == height && haveTarget) return true;
    DeleteTarget();
    int want = SamplesWanted();
    for (;;) {
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &colorRb);
        glGenRenderbuffers(1, &depthRb);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        AttachRenderbuffer(colorRb, GL_RGBA8, GL_COLOR_ATTACHMENT0, want, w, h);
        AttachRenderbuffer(depthRb, GL_DEPTH_COMPONENT24, GL_DEPTH_ATTACHMENT, want, w, h);
        // Asking waits for the GPU to make the buffers. GL ES 3 promises
        // these formats at up to GL_MAX_SAMPLES, so unchecked builds trust it.
        bool ok = !options.checkErrors ||
                  glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        // A single-sampled colour frame, left bound.
        auto colourFrame = [&](GLuint& frame, GLuint& colour) {
            // The names are written straight into the members, so DeleteTarget can free them if a
            // later check fails.
            glGenFramebuffers(1, &frame);
            glGenRenderbuffers(1, &colour);
            glBindFramebuffer(GL_FRAMEBUFFER, frame);
            glBindRenderbuffer(GL_RENDERBUFFER, colour);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      colour);
        };
        if (ok && want > 1) {
            colourFrame(resolveFbo, resolveRb);
            ok = !options.checkErrors ||
                 glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        if (ok) {
            // The 3D scene's copy; drawn into directly when not
            // multisampling, so it shares the frame's depth buffer.
            colourFrame(cacheFbo, cacheRb);
            // Attachments must agree in sample count, so a multisampled depth buffer would make
            // this single-sampled frame incomplete.
            if (want <= 1)
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                          depthRb);
            ok = !options.checkErrors ||
                 glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        if (ok) {
            // Recorded only once every buffer is in place. After a fallback `samples` is 0 while
            // options.samples keeps the request, so the next resize tries multisampling again.
            width = w;
            height = h;
            samples = want > 1 ? want : 0;
            stats.samples = samples;
            haveTarget = true;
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

// Takes effect when EnsureTarget next builds the frame; until then Present and ReadPixels find no
// target and return early.
void GlRenderer::SetSamples(int samples) {
    Impl& d = *impl_;
    if (d.options.samples == samples) return;
    d.options.samples = samples;
    if (d.ready) d.DeleteTarget();
}

void GlRenderer::Present(uint32_t framebuffer) {
    Impl& d = *impl_;
    if (!d.ready || !d.haveTarget) return;
    // A target that keeps its pixels needs only what the frame drew again.
    Damage copy = Damage::Whole(d.width, d.height);
    // An empty damage list falls back to the whole frame.
    if (d.options.targetKeeps && d.damage.count > 0) copy = d.damage;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFbo());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    for (int k = 0; k < copy.count; ++k) {
        const PixelRect& r = copy.rects[k];
        // Source and destination rectangles are identical, so pixels are copied one to one.
        glBlitFramebuffer(r.x, r.y, r.x + r.w, r.y + r.h, r.x, r.y, r.x + r.w, r.y + r.h,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.CheckGl("present");
}

void GlRenderer::PresentScaled(uint32_t framebuffer, int targetW, int targetH, int x, int y, int w,
                               int h) {
    Impl& d = *impl_;
    if (!d.ready || !d.haveTarget) return;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
    // The scissor clips both clears and blits, so a leftover rectangle would cut the bars and the
    // picture.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, targetW, targetH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFbo());
    // The whole frame is copied whatever the damage, because the target was just cleared. An
    // 800x600 frame drawn 1440x1080 at x = 240 in a 1920x1080 target keeps black bars of 240
    // pixels on either side. Filtering is used only when the size changes.
    glBlitFramebuffer(0, 0, d.width, d.height, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT,
                      w == d.width && h == d.height ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    d.CheckGl("present");
}

bool GlRenderer::ReadPixels(Image& out) {
    Impl& d = *impl_;
    if (!d.ready || !d.haveTarget) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.readFbo());
    gfx::ReadTopDown(d.width, d.height, out);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Alpha is every fourth byte, starting at index 3.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the screen is opaque
    d.CheckGl("read-back");
    return !d.options.checkErrors || glGetError() == GL_NO_ERROR;
}
