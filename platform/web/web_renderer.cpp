/*
 * Supplies the object the web backend draws through, picked at build time: with SLIME_WEB_HAVE_GFX
 * nonzero it is a thin adapter over GlRenderer, and with it zero or undefined a class that only
 * clears the screen. Both sit in an unnamed namespace, so callers reach them only through
 * MakeWebRenderer and the WebRenderer interface. The adapter keeps no state besides the GlRenderer
 * it owns; the other remembers the last drawn size, which reading back depends on.
 */
#include "web_renderer.h"

#include <GLES3/gl3.h>

#include <cstring>
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

#if SLIME_WEB_HAVE_GFX
#include "platform/gfx/gl_renderer.h"
#endif

namespace {
#if SLIME_WEB_HAVE_GFX
class GlWebRenderer : public WebRenderer {
public:
    bool Init(const Options& options, std::string& error) override {
        GlRenderer::Options o;
        o.samples = options.samples;
        o.checkErrors = options.checkErrors;
        // The canvas is made with preserveDrawingBuffer: what a frame drew
        // again is all Present copies.
        o.targetKeeps = true;
        o.firstPrograms = options.firstPrograms;
        o.fillTexture = options.fillTexture;
        o.parallelCompile = options.parallelCompile;
        return gl_.Init(o, error);
    }
    bool Draw(Scene& scene, int width, int height) override {
        return gl_.Render(scene, width, height);
    }
    void Present() override { gl_.Present(0); }
    void SetSamples(int samples) override { gl_.SetSamples(samples); }
    void CompileRest() override { gl_.CompileRest(); }
    bool WarmUp(int width, int height) override { return gl_.WarmUp(width, height); }
    void PrepareTexture(const TexturePtr& t) override { gl_.PrepareTexture(t); }
    bool Read(Image& out) override { return gl_.ReadPixels(out); }
    Counts counts() const override {
        const GlRenderer::Stats& st = gl_.stats();
        Counts c;
        c.drawn = st.framesDrawn;
        c.skipped = st.framesSkipped;
        c.partial = st.partialFrames;
        c.textureUploads = st.textureUploads;
        c.damagedPixels = st.damagedPixels;
        c.drawCalls = st.drawCalls;
        c.samples = st.samples;
        return c;
    }

private:
    GlRenderer gl_;
};
#else
// Until a scene renderer is linked: the camera's background only.
class ClearRenderer : public WebRenderer {
public:
    // Nothing is created here, so it cannot fail and leaves the error text untouched.
    bool Init(const Options&, std::string&) override { return true; }
    bool Draw(Scene&, int width, int height) override {
        // Used as it is when the scene has no main camera.
        Color bg{0.96f, 0.91f, 0.95f, 1};
        if (Camera* cam = Camera::main()) bg = cam->background;
        glViewport(0, 0, width, height);
        // Alpha is fixed at 1, so the camera's own background alpha has no effect.
        glClearColor(bg.r, bg.g, bg.b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // Read takes its size from here, so before the first Draw it returns false.
        width_ = width;
        height_ = height;
        // Every call clears again, so no frame is ever reported as unchanged.
        return true;
    }
    void Present() override {}
    void SetSamples(int) override {}
    void CompileRest() override {}
    bool Read(Image& out) override {
        // The canvas's buffer: valid until the browser presents it.
        if (width_ <= 0 || height_ <= 0) return false;
        out.width = width_;
        out.height = height_;
        out.rgba.resize(size_t(width_) * size_t(height_) * 4);
        // Rows are packed without padding, to match the width * 4 stride below; the setting stays
        // in the context afterwards.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
        size_t row = size_t(width_) * 4;
        std::vector<uint8_t> tmp(row);
        // Swaps rows from both ends towards the middle, giving row 0 at the top. With height 5,
        // rows 0 and 4 swap, then 1 and 3, and row 2 stays put.
        for (int y = 0; y < height_ / 2; ++y) {  // GL's row 0 is the bottom
            uint8_t* a = out.rgba.data() + size_t(y) * row;
            uint8_t* b = out.rgba.data() + size_t(height_ - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
        return true;
    }

private:
    int width_ = 0, height_ = 0;
};
#endif
}  // namespace

std::unique_ptr<WebRenderer> MakeWebRenderer() {
#if SLIME_WEB_HAVE_GFX
    return std::make_unique<GlWebRenderer>();
#else
    return std::make_unique<ClearRenderer>();
#endif
}
