#include "web_backend.h"

#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "web_renderer.h"

namespace {
constexpr const char* kCanvas = "#canvas";
class WebBackend;
WebBackend* g_backend = nullptr;  // the open one, for slime_debug_render
// Phones report up to 3 (some 3.5); more pixels than that cost fill rate and
// look no sharper.
constexpr double kMaxPixelRatio = 3.0;
constexpr int kMaxFingers = 10;

// Multisampling only where pixels are big enough to see steps. At two or
// more device pixels per CSS pixel the frame without it differs from the 4x
// one by well under one colour level on average (the slime, its riders and
// the UI are textured and alpha-edged; only the sheet's rim is a hard edge),
// and 4x at DPR 3 costs about 95 MB of buffers and a fifth of the frame.
int SamplesFor(double ratio) {
    return ratio >= 2 ? 0 : 4;
}

class WebBackend : public Backend {
public:
    explicit WebBackend(WebBackendOptions options) : options_(std::move(options)) {}
    ~WebBackend() override {
        if (g_backend == this) g_backend = nullptr;
        RemoveCallbacks();
#if SLIME_WEB_HAVE_GFX
        ScreenCapture::SetReader(nullptr);
#endif
        renderer_.reset();
        if (ctx_) emscripten_webgl_destroy_context(ctx_);
    }

    bool Open(const AppOptions&, std::string& error) override {
        if (renderer_) return true;  // opened before the run started (web_main)
        EmscriptenWebGLContextAttributes attrs;
        emscripten_webgl_init_context_attributes(&attrs);
        attrs.majorVersion = 2;
        attrs.minorVersion = 0;
        attrs.alpha = EM_FALSE;  // opaque: the page behind never shows through
        // The renderer draws into its own frame (multisampled by pixel
        // density) and copies it to the canvas, which needs neither depth nor
        // antialiasing. The canvas keeps its pixels between frames, so a
        // frame that changes one button copies one button.
        attrs.depth = EM_FALSE;
        attrs.stencil = EM_FALSE;
        attrs.antialias = EM_FALSE;
        attrs.premultipliedAlpha = EM_TRUE;
        attrs.preserveDrawingBuffer = EM_TRUE;
        attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
        attrs.failIfMajorPerformanceCaveat = EM_FALSE;
        // WebGL 2 has all the renderer needs; asking for every extension
        // costs tens of milliseconds at start.
        attrs.enableExtensionsByDefault = EM_FALSE;
        // Sized first: a context made on the final size never reallocates
        // its drawing buffer.
        Resize();
        ctx_ = emscripten_webgl_create_context(kCanvas, &attrs);
        if (ctx_ <= 0) {
            error =
                "this browser gives no WebGL 2 context (error " + std::to_string(int(ctx_)) + ")";
            ctx_ = 0;
            return false;
        }
        emscripten_webgl_make_context_current(ctx_);
        const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        std::string v = version ? version : "";
        // A request for 2 can silently give 1 when the link flags are wrong.
        if (v.find("WebGL 2") == std::string::npos && v.find("OpenGL ES 3") == std::string::npos) {
            error = "expected WebGL 2, got \"" + v + "\"";
            return false;
        }
#ifndef NDEBUG
        LogLine("web", "GL " + v);
#endif
        // Programs compile in the background and say when they are done.
        const bool parallel =
            emscripten_webgl_enable_extension(ctx_, "KHR_parallel_shader_compile") == EM_TRUE;
        renderer_ = MakeWebRenderer();
        WebRenderer::Options ro;
        ro.parallelCompile = parallel;
        ro.samples = samples_;
        ro.firstPrograms = options_.firstPrograms;
        ro.fillTexture = options_.fillTexture;
#ifndef NDEBUG
        ro.checkErrors = true;
#endif
        std::string rerr;
        if (!renderer_->Init(ro, rerr)) {
            error = "renderer: " + rerr;
            return false;
        }

        AddCallbacks();
        g_backend = this;
#if SLIME_WEB_HAVE_GFX
        ScreenCapture::SetReader([this](Image& out) { return renderer_ && renderer_->Read(out); });
#endif
        return true;
    }

    bool Pump() override {
        Resize();
        return true;
    }

    bool Draw(Scene& scene) override {
        if (undrawn_ > 0) {  // a step before the first frame: nothing is drawn
            --undrawn_;
            drawn_ = false;
            return false;
        }
        drawn_ = renderer_->Draw(scene, width_, height_);
        return drawn_;
    }

    void StepUndrawn(int frames) {
        undrawn_ = frames;
    }

    bool Capture(Image& out) override {
        return renderer_ && renderer_->Read(out);
    }

    // The browser shows the canvas when the frame callback returns; a canvas
    // not drawn to keeps showing its last picture.
    void Present() override {
        if (!drawn_) return;
        renderer_->Present();
    }

    double WallSeconds() override {
        return emscripten_get_now() / 1000.0;
    }

    void PrepareTexture(const TexturePtr& texture) {
        if (renderer_) renderer_->PrepareTexture(texture);
    }
    bool WarmUp() {
        return !renderer_ || renderer_->WarmUp(width_, height_);
    }

    WebRenderer::Counts counts() const {
        return renderer_ ? renderer_->counts() : WebRenderer::Counts{};
    }

private:
    // ---- canvas size ----
    void Resize() {
        double cssW = 0, cssH = 0;
        emscripten_get_element_css_size(kCanvas, &cssW, &cssH);
        double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0,
                                  std::clamp(options_.maxPixelRatio, 1.0, kMaxPixelRatio));
        int w = std::max(1, int(std::lround(cssW * ratio)));
        int h = std::max(1, int(std::lround(cssH * ratio)));
        cssW_ = std::max(1.0, cssW);
        cssH_ = std::max(1.0, cssH);
        int samples = options_.samples >= 0 ? options_.samples : SamplesFor(ratio);
        if (samples != samples_) {
            samples_ = samples;
            if (renderer_) renderer_->SetSamples(samples);
        }
        if (w == width_ && h == height_) return;
        width_ = w;
        height_ = h;
        emscripten_set_canvas_element_size(kCanvas, w, h);
        Screen::SetSize(w, h);
    }

    Vec2 ToPixels(double cssX, double cssY) const {
        float x = float(cssX * double(width_) / cssW_);
        float y = float(double(height_) - cssY * double(height_) / cssH_);
        return {x, y};
    }

    // ---- fingers ----
    int FingerFor(long touchId) const {
        for (int i = 0; i < kMaxFingers; ++i)
            if (slots_[size_t(i)].used && !slots_[size_t(i)].mouse &&
                slots_[size_t(i)].touchId == touchId)
                return i;
        return -1;
    }
    int FreeFinger() const {
        for (int i = 0; i < kMaxFingers; ++i)
            if (!slots_[size_t(i)].used) return i;
        return -1;
    }

    void Gesture() {
        if (!options_.firstTouch) return;
        auto once = std::move(options_.firstTouch);
        options_.firstTouch = nullptr;
        once();
        // The programs the first frames did not need (decorations, coins),
        // which the player's touches bring: the driver compiles them while
        // the finger rubs (a software GPU would hold frames of an untouched
        // home screen up for them).
        if (renderer_) renderer_->CompileRest();
    }

    bool OnTouch(int type, const EmscriptenTouchEvent& e) {
        Gesture();
        for (int i = 0; i < e.numTouches; ++i) {
            const EmscriptenTouchPoint& t = e.touches[i];
            if (!t.isChanged) continue;
            Vec2 p = ToPixels(double(t.targetX), double(t.targetY));
            int f = FingerFor(t.identifier);
            if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
                if (f >= 0) continue;  // a repeated start: already down
                f = FreeFinger();
                if (f < 0) continue;  // more fingers than we track
                slots_[size_t(f)] = {true, false, t.identifier, p};
                Input::Queue(Input::EventKind::Down, f, p);
            } else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
                if (f < 0) continue;
                slots_[size_t(f)].pos = p;
                Input::Queue(Input::EventKind::Move, f, p);
            } else {  // end or cancel
                if (f < 0) continue;
                slots_[size_t(f)] = {};
                Input::Queue(Input::EventKind::Up, f, p);
            }
        }
        return true;  // preventDefault: no scrolling, zooming or emulated mouse events
    }

    bool OnMouse(int type, const EmscriptenMouseEvent& e) {
        // The canvas sits at the viewport's origin, so client coordinates are
        // canvas coordinates, also when the pointer leaves the canvas.
        Vec2 p = ToPixels(double(e.clientX), double(e.clientY));
        if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
            Gesture();
            if (e.button != 0 || mouseFinger_ >= 0) return false;
            int f = slots_[0].used ? FreeFinger() : 0;
            if (f < 0) return false;
            slots_[size_t(f)] = {true, true, -1, p};
            mouseFinger_ = f;
            Input::Queue(Input::EventKind::Down, f, p);
            return true;
        }
        if (mouseFinger_ < 0) return false;
        if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
            slots_[size_t(mouseFinger_)].pos = p;
            Input::Queue(Input::EventKind::Move, mouseFinger_, p);
        } else if (type == EMSCRIPTEN_EVENT_MOUSEUP && e.button == 0) {
            Input::Queue(Input::EventKind::Up, mouseFinger_, p);
            slots_[size_t(mouseFinger_)] = {};
            mouseFinger_ = -1;
        }
        return false;
    }

    void ReleaseAll() {
        for (int i = 0; i < kMaxFingers; ++i) {
            if (!slots_[size_t(i)].used) continue;
            Input::Queue(Input::EventKind::Up, i, slots_[size_t(i)].pos);
            slots_[size_t(i)] = {};
        }
        mouseFinger_ = -1;
    }

    void OnHidden() {
        // A finger held while the tab went away would otherwise stay down, and
        // a phone may end a hidden tab without another chance to save.
        ReleaseAll();
        if (Prefs::Store().dirty()) Prefs::Flush();
    }

    static EM_BOOL TouchCb(int type, const EmscriptenTouchEvent* e, void* self) {
        return static_cast<WebBackend*>(self)->OnTouch(type, *e);
    }
    static EM_BOOL MouseCb(int type, const EmscriptenMouseEvent* e, void* self) {
        return static_cast<WebBackend*>(self)->OnMouse(type, *e);
    }
    static EM_BOOL VisibilityCb(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
        if (e->hidden) static_cast<WebBackend*>(self)->OnHidden();
        return false;
    }
    static EM_BOOL BlurCb(int, const EmscriptenFocusEvent*, void* self) {
        static_cast<WebBackend*>(self)->ReleaseAll();
        return false;
    }
    static EM_BOOL ContextLostCb(int, const void*, void*) {
        LogLine("web", "the WebGL context was lost");
        return true;
    }

    void AddCallbacks() {
        emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, TouchCb);
        emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, TouchCb);
        emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, TouchCb);
        emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, TouchCb);
        emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, MouseCb);
        // Move and up on the document: a drag that leaves the canvas still ends.
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, MouseCb);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, MouseCb);
        emscripten_set_visibilitychange_callback(this, EM_FALSE, VisibilityCb);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, BlurCb);
        emscripten_set_webglcontextlost_callback(kCanvas, this, EM_FALSE, ContextLostCb);
    }

    void RemoveCallbacks() {
        emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, nullptr);
        emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                          nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE,
                                        nullptr);
        emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
        emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
        emscripten_set_webglcontextlost_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    }

    struct Slot {
        bool used = false;
        bool mouse = false;
        long touchId = -1;
        Vec2 pos{};  // last known, for a release the browser never sent
    };

    WebBackendOptions options_;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE ctx_ = 0;
    bool drawn_ = false;
    int undrawn_ = 0;  // frames to step without drawing (StepUndrawn)
    std::unique_ptr<WebRenderer> renderer_;
    int width_ = 0, height_ = 0;
    int samples_ = 0;
    double cssW_ = 1, cssH_ = 1;
    std::array<Slot, kMaxFingers> slots_{};
    int mouseFinger_ = -1;
};
}  // namespace

void WebPrepareTexture(const TexturePtr& texture) {
    if (g_backend) g_backend->PrepareTexture(texture);
}

bool WebWarmUp() {
    return !g_backend || g_backend->WarmUp();
}

void WebStepUndrawn(int frames) {
    if (g_backend) g_backend->StepUndrawn(frames);
}

// JSON of the renderer's counts, for the page (window.slime.render()) and
// the browser tests: frames drawn, skipped and drawn in part, the pixels the
// last frame drew, texture uploads.
extern "C" EMSCRIPTEN_KEEPALIVE const char* slime_debug_render() {
    static std::string out;
    WebRenderer::Counts c = g_backend ? g_backend->counts() : WebRenderer::Counts{};
    out = "{\"drawn\":" + std::to_string(c.drawn) + ",\"skipped\":" + std::to_string(c.skipped) +
          ",\"partial\":" + std::to_string(c.partial) +
          ",\"textureUploads\":" + std::to_string(c.textureUploads) +
          ",\"damagedPixels\":" + std::to_string(c.damagedPixels) +
          ",\"drawCalls\":" + std::to_string(c.drawCalls) +
          ",\"samples\":" + std::to_string(c.samples) + "}";
    return out.c_str();
}

std::unique_ptr<Backend> MakeWebBackend(WebBackendOptions options) {
    return std::make_unique<WebBackend>(std::move(options));
}
