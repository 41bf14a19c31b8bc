#include "platform/gfx/sdl_backend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/gl_renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/time.h"

namespace {
constexpr int kWindowWidth = 540, kWindowHeight = 960;  // portrait desktop default
constexpr SDL_FingerID kMouse = -1;                     // the mouse's key among the fingers
}  // namespace

struct SdlGlBackend::Impl {
    bool offscreen;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
    GlRenderer renderer;
    int drawW = 0, drawH = 0;
    bool quit = false;

    // SDL's finger ids are large and arbitrary; the game sees small ones,
    // the lowest free one for each new finger (so a lone mouse is 0).
    struct Finger {
        SDL_FingerID key;
        int id;
    };
    std::vector<Finger> fingers;

    explicit Impl(bool off) : offscreen(off) {}

    int Find(SDL_FingerID key) const {
        for (const Finger& f : fingers)
            if (f.key == key) return f.id;
        return -1;
    }
    int Acquire(SDL_FingerID key) {
        int id = Find(key);
        if (id >= 0) return id;
        for (id = 0;; ++id) {
            bool used = false;
            for (const Finger& f : fingers) used = used || f.id == id;
            if (!used) break;
        }
        fingers.push_back({key, id});
        return id;
    }
    void Release(SDL_FingerID key) {
        for (size_t i = 0; i < fingers.size(); ++i)
            if (fingers[i].key == key) {
                fingers.erase(fingers.begin() + long(i));
                return;
            }
    }
    // Lifts every finger, e.g. when the window loses focus mid-drag.
    void ReleaseAll() {
        for (const Finger& f : fingers)
            Input::Queue(Input::EventKind::Up, f.id, Input::PointerPosition());
        fingers.clear();
    }

    void UpdateSize() {
        if (!window) return;
        SDL_GL_GetDrawableSize(window, &drawW, &drawH);
        if (drawW > 0 && drawH > 0) Screen::SetSize(drawW, drawH);
    }
    // Window coordinates (points, y down) to screen pixels (y up).
    Vec2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = float(drawW) / float(ww > 0 ? ww : 1),
              sy = float(drawH) / float(wh > 0 ? wh : 1);
        return {(float(x) + 0.5f) * sx, (float(wh) - (float(y) + 0.5f)) * sy};
    }
    // Touch coordinates are 0..1 over the window, y down.
    Vec2 FromTouch(float x, float y) const { return {x * float(drawW), (1.0f - y) * float(drawH)}; }

    void Event(const SDL_Event& e) {
        using Input::EventKind;
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateSize();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                Input::Queue(EventKind::Down, Acquire(kMouse), FromWindow(e.button.x, e.button.y));
                break;
            case SDL_MOUSEMOTION: {
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                int id = Find(kMouse);
                // A hover only moves the pointer, and only while nothing is down.
                if (id >= 0 || fingers.empty())
                    Input::Queue(EventKind::Move, id >= 0 ? id : 0,
                                 FromWindow(e.motion.x, e.motion.y));
                break;
            }
            case SDL_MOUSEBUTTONUP: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                int id = Find(kMouse);
                if (id < 0) break;
                Input::Queue(EventKind::Up, id, FromWindow(e.button.x, e.button.y));
                Release(kMouse);
                break;
            }
            case SDL_FINGERDOWN:
                Input::Queue(EventKind::Down, Acquire(e.tfinger.fingerId),
                             FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            case SDL_FINGERMOTION: {
                int id = Find(e.tfinger.fingerId);
                if (id >= 0) Input::Queue(EventKind::Move, id, FromTouch(e.tfinger.x, e.tfinger.y));
                break;
            }
            case SDL_FINGERUP: {
                int id = Find(e.tfinger.fingerId);
                if (id < 0) break;
                Input::Queue(EventKind::Up, id, FromTouch(e.tfinger.x, e.tfinger.y));
                Release(e.tfinger.fingerId);
                break;
            }
            default:
                break;
        }
    }

    void Close() {
        ScreenCapture::SetReader(nullptr);
        if (context) {
            SDL_GL_MakeCurrent(window, context);
            renderer.Shutdown();
            SDL_GL_DeleteContext(context);
            context = nullptr;
        }
        if (window) SDL_DestroyWindow(window);
        window = nullptr;
        if (videoUp) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoUp = false;
    }
};

SdlGlBackend::SdlGlBackend(bool offscreen) : impl_(std::make_unique<Impl>(offscreen)) {}
SdlGlBackend::~SdlGlBackend() {
    impl_->Close();
    SDL_Quit();
}

GlRenderer& SdlGlBackend::renderer() {
    return impl_->renderer;
}
int SdlGlBackend::drawableWidth() const {
    return impl_->drawW;
}
int SdlGlBackend::drawableHeight() const {
    return impl_->drawH;
}

namespace {
// The libraries loaded into the process, by file name.
std::vector<std::string> LoadedLibraries() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            if (info->dlpi_name && *info->dlpi_name)
                static_cast<std::vector<std::string>*>(out)->push_back(info->dlpi_name);
            return 0;
        },
        &names);
    return names;
}

// The GL driver keeps a little state of its own (240 bytes with Mesa) for
// good and never frees it. EGL unloads the driver when the video subsystem
// quits, and that state is then held by nothing: the leak checker reports it
// after every run that drew. One more reference to each library that opening
// GL brought in keeps it mapped, and its state reachable, until the process ends.
void HoldWhatGlLoaded(const std::vector<std::string>& before) {
    static bool held = false;
    if (held) return;
    held = true;
    for (const std::string& name : LoadedLibraries())
        if (std::find(before.begin(), before.end(), name) == before.end())
            dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD);  // kept on purpose
}
}  // namespace

bool SdlGlBackend::Open(const AppOptions& opt, std::string& error) {
    Impl& d = *impl_;
    d.Close();
    // Without a display SDL would probe Wayland and X first and fail; the
    // offscreen driver gives a GL ES context through EGL on any machine.
    if (d.offscreen) SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Touches arrive as fingers and the mouse as a finger of its own: no
    // synthetic events in either direction.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    const std::vector<std::string> loaded = LoadedLibraries();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return false;
    }
    d.videoUp = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own buffers
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = kWindowWidth, h = kWindowHeight;
    if (d.offscreen || opt.screenGiven) w = opt.width, h = opt.height;
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= d.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    d.window =
        SDL_CreateWindow("Slime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d.window) {
        error = std::string("window: ") + SDL_GetError();
        d.Close();
        return false;
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context || SDL_GL_MakeCurrent(d.window, d.context) != 0) {
        error = std::string("GL ES 3.0 context: ") + SDL_GetError();
        d.Close();
        return false;
    }
    HoldWhatGlLoaded(loaded);
    if (!d.offscreen && SDL_GL_SetSwapInterval(1) != 0)
        LogLine("sdl", std::string("no vsync (SDL_GL_SetSwapInterval: ") + SDL_GetError() + ")");
    if (!d.renderer.Init({}, error)) {
        d.Close();
        return false;
    }
    d.UpdateSize();
    ScreenCapture::SetReader([this](Image& out) { return impl_->renderer.ReadPixels(out); });
    return true;
}

bool SdlGlBackend::Pump() {
    Impl& d = *impl_;
    SDL_Event e;
    while (SDL_PollEvent(&e)) d.Event(e);
    d.UpdateSize();
    return !d.quit;
}

bool SdlGlBackend::Draw(Scene& scene) {
    Impl& d = *impl_;
    if (!d.context) return false;
    return d.renderer.Render(scene, d.drawW, d.drawH);
}

bool SdlGlBackend::Capture(Image& out) {
    return impl_->context && impl_->renderer.ReadPixels(out);
}

void SdlGlBackend::Present() {
    Impl& d = *impl_;
    if (!d.context) return;
    // Also after a skipped frame: the window's back buffer is undefined after
    // a swap, and the swap's wait for the display paces the loop.
    d.renderer.Present(0);
    SDL_GL_SwapWindow(d.window);
}

double SdlGlBackend::WallSeconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

std::unique_ptr<Backend> MakeSdlGlBackend(bool offscreen) {
    return std::make_unique<SdlGlBackend>(offscreen);
}
