#include "platform/gfx/sdl_backend.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/gl_renderer.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/text_input.h"
#include "platform/time.h"

namespace {
constexpr int kWindowWidth = 540, kWindowHeight = 960;  // without a display to measure
constexpr int kMinWidth = 180, kMinHeight = 320;
constexpr SDL_FingerID kMouse = -1;  // the mouse's key among the fingers
constexpr std::string_view kWidthKey = "windowWidth", kHeightKey = "windowHeight",
                           kFullScreenKey = "windowFullScreen";
// The picture's shapes: from a 9:16 phone to the tallest (9:20).
constexpr double kWidest = 9.0 / 16.0, kNarrowest = 9.0 / 20.0;
constexpr int kPictureMinW = 1080, kPictureMinH = 1920, kPictureMax = 4096;

// The size the window opens at: the one kept from the last run when it is
// one a window can have on this display, else nine tenths of the display's
// height in 9:16.
void OpeningSize(int& w, int& h, bool& fullScreen) {
    SDL_Rect usable{0, 0, 0, 0};
    bool measured = SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0;
    int keptW = Prefs::GetInt(kWidthKey), keptH = Prefs::GetInt(kHeightKey);
    fullScreen = Prefs::GetInt(kFullScreenKey) == 1;
    if (keptW >= kMinWidth && keptH >= kMinHeight && keptW <= 16384 && keptH <= 16384) {
        w = measured ? std::min(keptW, usable.w) : keptW;
        h = measured ? std::min(keptH, usable.h) : keptH;
        return;
    }
    w = kWindowWidth, h = kWindowHeight;
    if (!measured) return;
    h = std::max(kMinHeight, usable.h * 9 / 10);
    w = int(std::lround(h * kWidest));
    if (w > usable.w * 9 / 10) {
        w = std::max(kMinWidth, usable.w * 9 / 10);
        h = int(std::lround(w / kWidest));
    }
}
}  // namespace

WindowLayout LayOutWindow(int dw, int dh) {
    WindowLayout l;
    dw = std::max(1, dw), dh = std::max(1, dh);
    l.w = dw, l.h = dh;
    double ratio = double(dw) / double(dh);
    if (ratio > kWidest) l.w = std::max(1, int(std::lround(dh * kWidest)));
    if (ratio < kNarrowest) l.h = std::max(1, int(std::lround(dw / kNarrowest)));
    l.x = (dw - l.w) / 2;
    l.y = (dh - l.h) / 2;
    double k = std::max({1.0, double(kPictureMinW) / l.w, double(kPictureMinH) / l.h});
    k = std::min(k, double(kPictureMax) / std::max(l.w, l.h));
    l.pictureW = std::max(1, int(std::ceil(l.w * k - 1e-6)));
    l.pictureH = std::max(1, int(std::ceil(l.h * k - 1e-6)));
    return l;
}

namespace {
// SDL falls back on drivers that show nothing when the display cannot be
// reached: the game would run unseen.
bool ShowsNothing(const char* driver) {
    std::string d = driver ? driver : "";
    return d.empty() || d == "offscreen" || d == "dummy";
}
std::string Named(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(name) + "=" + v : std::string();
}
// Only the kind of display that is named: SDL would probe the other too,
// and its client library complains on stderr when there is none.
void TryOnlyTheNamedDisplay() {
    if (std::getenv("SDL_VIDEODRIVER")) return;
    bool x = !Named("DISPLAY").empty(), w = !Named("WAYLAND_DISPLAY").empty();
    if (x != w) SDL_SetHint(SDL_HINT_VIDEODRIVER, x ? "x11" : "wayland");
}
std::string DisplayNames() {
    std::string x = Named("DISPLAY"), w = Named("WAYLAND_DISPLAY");
    return x.empty() ? w : w.empty() ? x : x + ", " + w;
}
}  // namespace

std::string MissingDisplay() {
    if (std::getenv("SDL_VIDEODRIVER")) return "";  // the player picked a driver
    if (DisplayNames().empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (start the game from a "
               "desktop session, or use --headless)";
    std::string why;
    TryOnlyTheNamedDisplay();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = SDL_GetError();
    } else {
        if (ShowsNothing(SDL_GetCurrentVideoDriver())) why = "no driver reached it";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (why.empty()) return "";
    return "no display: cannot reach the one named by " + DisplayNames() + " (" + why +
           "); start the game from a desktop session, or use --headless";
}

struct SdlGlBackend::Impl {
    bool offscreen;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoUp = false;
    GlRenderer renderer;
    int drawW = 0, drawH = 0;  // the window's pixels
    WindowLayout layout;       // the picture in them
    bool quit = false;
    bool fullScreen = false;
    bool keepSize = false;  // resizes are the player's, kept for the next start
    bool vsync = true;
    double nextFrame = 0;  // without vsync: when the next frame may show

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
        if (drawW <= 0 || drawH <= 0) return;
        if (offscreen) {
            layout = {0, 0, drawW, drawH, drawW, drawH};
        } else {
            layout = LayOutWindow(drawW, drawH);
        }
        Screen::SetSize(layout.pictureW, layout.pictureH);
    }
    void KeepSize() {
        if (!keepSize || fullScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED)) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w < kMinWidth || h < kMinHeight) return;
        if (Prefs::GetInt(kWidthKey) != w) Prefs::SetInt(kWidthKey, w);
        if (Prefs::GetInt(kHeightKey) != h) Prefs::SetInt(kHeightKey, h);
    }
    void SetFullScreen(bool on) {
        if (on == fullScreen) return;
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            LogLine("sdl", std::string("no full screen (") + SDL_GetError() + ")");
            return;
        }
        fullScreen = on;
        if (Prefs::GetInt(kFullScreenKey) != int(on)) Prefs::SetInt(kFullScreenKey, int(on));
    }
    // Window pixels (y down) to picture pixels (y up).
    Vec2 FromDrawable(float px, float py) const {
        float ax = px - float(layout.x), ay = float(drawH) - py - float(layout.y);
        return {ax * float(layout.pictureW) / float(std::max(1, layout.w)),
                ay * float(layout.pictureH) / float(std::max(1, layout.h))};
    }
    // Window coordinates (points, y down) to picture pixels.
    Vec2 FromWindow(int x, int y) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        float sx = float(drawW) / float(ww > 0 ? ww : 1),
              sy = float(drawH) / float(wh > 0 ? wh : 1);
        return FromDrawable((float(x) + 0.5f) * sx, (float(y) + 0.5f) * sy);
    }
    // Touch coordinates are 0..1 over the window, y down.
    Vec2 FromTouch(float x, float y) const {
        return FromDrawable(x * float(drawW), y * float(drawH));
    }
    // A press on the bars beside the picture touches nothing.
    static bool OnPicture(Vec2 p) {
        // Edges included: a touch at 1.0 is on the window's last pixel.
        return p.x >= 0 && p.y >= 0 && p.x <= float(Screen::Width()) &&
               p.y <= float(Screen::Height());
    }

    // The keys a field being edited takes; false for the rest (F11 among
    // them). Backspace repeats while held; Escape ends the editing, so it
    // neither leaves full screen nor quits.
    static bool TypingKey(const SDL_KeyboardEvent& k) {
        using TextInput::Key;
        const SDL_Keycode sym = k.keysym.sym;
        const bool ctrl = (k.keysym.mod & KMOD_CTRL) != 0, shift = (k.keysym.mod & KMOD_SHIFT) != 0;
        if (sym == SDLK_BACKSPACE) {
            TextInput::QueueKey(Key::Backspace);
        } else if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_RETURN2) {
            if (!k.repeat) TextInput::QueueKey(Key::Enter);
        } else if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
            if (!k.repeat) TextInput::QueueKey(Key::Escape);
        } else if ((ctrl && sym == SDLK_v) || (shift && sym == SDLK_INSERT)) {
            // Pasted as typed text: the field cleans it like any other.
            if (!k.repeat && SDL_HasClipboardText())
                if (char* text = SDL_GetClipboardText()) {
                    TextInput::QueueText(text);
                    SDL_free(text);
                }
        } else {
            return false;
        }
        return true;
    }

    void Event(const SDL_Event& e) {
        using Input::EventKind;
        switch (e.type) {
            case SDL_QUIT:
                quit = true;
                break;
            case SDL_TEXTINPUT:
                if (TextInput::Active()) TextInput::QueueText(e.text.text);
                break;
            case SDL_KEYDOWN:
                if (TextInput::Active() && TypingKey(e.key)) break;
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_F11 && !offscreen) {
                    SetFullScreen(!fullScreen);
                } else if (e.key.keysym.sym == SDLK_ESCAPE && fullScreen) {
                    SetFullScreen(false);
                } else if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK) {
                    quit = true;
                }
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateSize();
                    KeepSize();
                }
                break;
            case SDL_MOUSEBUTTONDOWN: {
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                Vec2 at = FromWindow(e.button.x, e.button.y);
                if (OnPicture(at)) Input::Queue(EventKind::Down, Acquire(kMouse), at);
                break;
            }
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
            case SDL_FINGERDOWN: {
                Vec2 at = FromTouch(e.tfinger.x, e.tfinger.y);
                if (OnPicture(at)) Input::Queue(EventKind::Down, Acquire(e.tfinger.fingerId), at);
                break;
            }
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
        if (videoUp) TextInput::SetPlatformHook(nullptr);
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
    if (d.offscreen)
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    else
        TryOnlyTheNamedDisplay();
    // Touches arrive as fingers and the mouse as a finger of its own: no
    // synthetic events in either direction.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef SLIME_APP_ID
    // The window's class (X) and app id (Wayland) name the desktop entry.
    // SDL reads them from the environment; one the player set stays.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", SLIME_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", SLIME_APP_ID, 0);
#endif
    const std::vector<std::string> loaded = LoadedLibraries();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return false;
    }
    d.videoUp = true;
    // SDL starts taking text (and an input method's window) with the video;
    // the game wants it only while a field is being edited.
    SDL_StopTextInput();
    TextInput::SetPlatformHook([](bool on) { on ? SDL_StartTextInput() : SDL_StopTextInput(); });
    if (!d.offscreen && !std::getenv("SDL_VIDEODRIVER") &&
        ShowsNothing(SDL_GetCurrentVideoDriver())) {
        error = "no display: cannot reach one (" + DisplayNames() + ")";
        d.Close();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the renderer draws into its own buffers
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    int w = kWindowWidth, h = kWindowHeight;
    bool fullScreen = false;
    if (d.offscreen || opt.screenGiven)
        w = opt.width, h = opt.height;
    else
        OpeningSize(w, h, fullScreen);
    Uint32 flags = SDL_WINDOW_OPENGL;
    flags |= d.offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    d.window =
        SDL_CreateWindow("Slime", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
    if (!d.window) {
        error = std::string("window: ") + SDL_GetError();
        d.Close();
        return false;
    }
    if (!d.offscreen) {
        SDL_SetWindowMinimumSize(d.window, kMinWidth, kMinHeight);
        // A size asked for on the command line is this run's, not the player's.
        d.keepSize = !opt.screenGiven;
        if (fullScreen) d.SetFullScreen(true);
        // A shared slime's link goes to the window's clipboard.
        System::SetClipboardWriter(
            [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; });
    }
    d.context = SDL_GL_CreateContext(d.window);
    if (!d.context || SDL_GL_MakeCurrent(d.window, d.context) != 0) {
        error = std::string("GL ES 3.0 context: ") + SDL_GetError();
        d.Close();
        return false;
    }
    HoldWhatGlLoaded(loaded);
    d.vsync = d.offscreen || SDL_GL_SetSwapInterval(1) == 0;
    if (!d.vsync)
        LogInfo("sdl", std::string("no vsync (SDL_GL_SetSwapInterval: ") + SDL_GetError() +
                           "); frames are paced at 60 a second");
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
    return d.renderer.Render(scene, d.layout.pictureW, d.layout.pictureH);
}

bool SdlGlBackend::Capture(Image& out) {
    return impl_->context && impl_->renderer.ReadPixels(out);
}

void SdlGlBackend::Present() {
    Impl& d = *impl_;
    if (!d.context) return;
    // Also after a skipped frame: the window's back buffer is undefined after
    // a swap, and the swap's wait for the display paces the loop.
    if (d.offscreen)
        d.renderer.Present(0);
    else
        d.renderer.PresentScaled(0, d.drawW, d.drawH, d.layout.x, d.layout.y, d.layout.w,
                                 d.layout.h);
    SDL_GL_SwapWindow(d.window);
    if (d.vsync) return;
    // Without the display's wait the loop would spin a core drawing frames
    // nobody sees.
    double now = WallSeconds();
    if (d.nextFrame > now) SDL_Delay(Uint32((d.nextFrame - now) * 1000.0));
    d.nextFrame = std::max(now, d.nextFrame) + 1.0 / 60.0;
}

double SdlGlBackend::WallSeconds() {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

std::unique_ptr<Backend> MakeSdlGlBackend(bool offscreen) {
    return std::make_unique<SdlGlBackend>(offscreen);
}
