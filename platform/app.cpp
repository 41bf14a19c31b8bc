/*
 * Turns the command line into options and runs the game loop over a backend that supplies events,
 * pictures and wall time. AppRun::Start opens a backend, resets the engine's global state and then
 * builds the scene; Frame advances that scene by one step; Finish saves the requested screenshot,
 * drops the scene and flushes preferences. A headless run falls back to the null backend when
 * graphics cannot be had, while a windowed run fails with exit code 1. The options are copied at
 * Start, so later changes to the caller's struct have no effect.
 */
#include "app.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "audio.h"
#include "input.h"
#include "log.h"
#include "settings.h"
#include "system.h"
#include "time.h"

namespace {
// Accepts a decimal number with nothing after it, lo and hi included; out is written only on
// success. The test of end against s rejects a string without digits, and *end rejects trailing
// text such as "12x".
bool ParseInt(const char* s, long long lo, long long hi, long long& out) {
    char* end = nullptr;
    // strtoll reports overflow through errno and does not clear it on success, so a value left by
    // an earlier call would reject a good number.
    errno = 0;
    long long v = std::strtoll(s, &end, 10);
    if (errno || !end || *end || end == s || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Lets the loop run without a renderer. Since Capture fails here, asking for a screenshot on this
// backend makes Finish report an error and exit code 1.
class NullBackend : public Backend {
public:
    // No window to measure: the screen is the size the command line asked for.
    bool Open(const AppOptions& opt, std::string&) override {
        Screen::SetSize(opt.width, opt.height);
        return true;
    }
    bool Pump() override { return true; }
    bool Draw(Scene&) override { return false; }
    bool Capture(Image&) override { return false; }
    void Present() override {}
    double WallSeconds() override {
        using namespace std::chrono;
        // The steady clock has an arbitrary origin, so only differences between two readings mean
        // anything.
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    }
};
}  // namespace

std::unique_ptr<Backend> MakeNullBackend() {
    return std::make_unique<NullBackend>();
}

std::string AppUsage() {
    return "usage: slime [--headless] [--frames N | --seconds S] [--screen WxH] [--seed N]\n"
           "             [--settings FILE | --no-save] [--assets DIR] [--screenshot FILE.png]\n"
           "             [--script FILE] [--no-audio] [--demo] [--date YYYY-MM-DD]\n"
           "             [--reduced-motion] [--verbose] [--record-audio FILE.wav]\n"
           "             [--link URL | URL]\n";
}

// Options apply from left to right. On failure, out keeps whatever was set before the bad
// argument. An empty error with a false result means that help was asked for.
bool ParseAppOptions(int argc, char** argv, AppOptions& o, std::string& err) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Advances the loop's own index, so the argument taken as a value is not read again as an
        // option.
        auto value = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                err = a + " needs " + what;
                return nullptr;
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            const char* v = value("a number of frames");
            if (!v) return false;
            if (!ParseInt(v, 0, 100000000, n))
                return err = "bad --frames: " + std::string(v), false;
            o.frames = int(n);
        } else if (a == "--seconds") {
            const char* v = value("a number of seconds");
            if (!v) return false;
            char* end = nullptr;
            double s = std::strtod(v, &end);
            if (!end || *end || s < 0 || s > 1e6)
                return err = "bad --seconds: " + std::string(v), false;
            o.seconds = float(s);
        } else if (a == "--screen") {
            const char* v = value("WIDTHxHEIGHT");
            if (!v) return false;
            std::string s = v;
            // Splits at the first x: "1080x1920" gives 1080 and 1920. "100x200x300" leaves
            // "200x300" as the height, which ParseInt rejects.
            size_t x = s.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(s.substr(0, x).c_str(), 16, 16384, w) ||
                !ParseInt(s.substr(x + 1).c_str(), 16, 16384, h))
                return err = "bad --screen: " + s + " (want WIDTHxHEIGHT)", false;
            o.width = int(w);
            o.height = int(h);
            o.screenGiven = true;
        } else if (a == "--seed") {
            const char* v = value("a number");
            if (!v) return false;
            if (!ParseInt(v, 0, INT64_MAX, n)) return err = "bad --seed: " + std::string(v), false;
            o.seed = uint64_t(n);
            // Zero is a valid seed, so this flag, not the value, tells Start that a seed was
            // given.
            o.seedGiven = true;
        } else if (a == "--settings") {
            const char* v = value("a file");
            if (!v) return false;
            o.settingsPath = v;
        } else if (a == "--no-save") {
            o.memorySettings = true;
        } else if (a == "--assets") {
            const char* v = value("a folder");
            if (!v) return false;
            o.assetsDir = v;
        } else if (a == "--screenshot") {
            const char* v = value("a PNG file");
            if (!v) return false;
            o.screenshot = v;
        } else if (a == "--script") {
            const char* v = value("a script file");
            if (!v) return false;
            o.script = v;
        } else if (a == "--link") {
            const char* v = value("a link");
            if (!v) return false;
            // Once a link is set, another bare argument fails this test and ends up as an unknown
            // option.
            o.link = v;
        } else if (!a.empty() && a[0] != '-' && o.link.empty()) {
            o.link = a;  // "slime URL": what a desktop's link handler runs
        } else if (a == "--record-audio") {
            const char* v = value("a WAV file");
            if (!v) return false;
            o.recordAudio = v;
        } else if (a == "--no-audio") {
            o.noAudio = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else if (a == "--reduced-motion") {
            o.reducedMotion = true;
        } else if (a == "--demo") {
            o.demo = true;
        } else if (a == "--date") {
            const char* v = value("a date YYYY-MM-DD");
            if (!v) return false;
            Calendar::Date d;
            if (!Calendar::Parse(v, d)) return err = "bad --date: " + std::string(v), false;
            o.date = d;
        } else if (a == "--help" || a == "-h") {
            err = "";
            return false;
        } else {
            err = "unknown option " + a;
            return false;
        }
    }
    // Checked after the loop so that the two options may come in either order.
    if (!o.recordAudio.empty() && !o.headless)
        return err = "--record-audio needs --headless (a window plays to the sound card)", false;
    // With no frame limit, time limit or script, nothing in the options would end a headless run,
    // so it gets one frame. An explicit --frames 0 is not negative and stays at zero frames.
    if (o.headless && o.frames < 0 && o.seconds < 0 && o.script.empty()) o.frames = 1;
    return true;
}

// For an executable at /opt/bin/slime the candidates are /opt/bin/assets and
// /opt/bin/../share/slime/assets. If neither exists, the first is returned, so the result is not
// proof that the folder is there.
std::string DefaultAssetsDir(const char* argv0) {
    char buf[4096];
    // readlink does not terminate the buffer; the string below is built from the returned length.
    ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string(argv0 ? argv0 : "");
    size_t slash = exe.find_last_of('/');
    std::string dir = slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
    // A build runs beside its assets; an install (games/slime) keeps them in
    // share/slime/assets under the same prefix.
    struct stat st {};
    std::string installed = dir + "/../share/slime/assets";
    if (::stat((dir + "/assets").c_str(), &st) != 0 && ::stat(installed.c_str(), &st) == 0 &&
        S_ISDIR(st.st_mode))
        return installed;
    return dir + "/assets";
}

int RunApp(const AppOptions& opt, const std::function<void(Scene&)>& build, AppHooks hooks) {
    AppRun run;
    if (!run.Start(opt, build, std::move(hooks))) return run.exitCode();
    while (run.Frame()) {
    }
    return run.Finish();
}

AppRun::AppRun() = default;
// Covers a host that drops the run without calling Finish. A run whose Start failed before making
// a scene has nothing to finish.
AppRun::~AppRun() {
    if (scene_ && !finished_) Finish();
}

bool AppRun::Start(const AppOptions& opt, const std::function<void(Scene&)>& build,
                   AppHooks hooks) {
    opt_ = opt;
    hooks_ = std::move(hooks);
    exitCode_ = 0;
    frame_ = 0;
    drawn_ = 0;
    finished_ = false;
    // A headless run asks for graphics only when some picture is wanted.
    bool wantsPicture = !opt.headless || !opt.screenshot.empty() || opt.scriptScreenshots;
    if (wantsPicture && hooks_.makeGraphics) backend_ = hooks_.makeGraphics(opt.headless);
    if (!backend_) {
        if (!opt.headless) {
            std::fprintf(stderr, "slime: no window could be opened on this machine\n");
            exitCode_ = 1;
            return false;
        }
        backend_ = MakeNullBackend();
    }
    std::string err;
    if (!backend_->Open(opt, err)) {
        std::fprintf(stderr, "slime: %s\n", err.c_str());
        if (!opt.headless) {
            exitCode_ = 1;
            return false;
        }
        // A headless run outlives a failed Open: the message is printed, and the null backend
        // still sets the screen size.
        backend_ = MakeNullBackend();
        backend_->Open(opt, err);
    }

    // Without a given seed, headless runs use 0 so that they repeat, and windowed runs use the
    // time. Seeding and the resets precede build, so the scene is made from fresh state.
    Random::Seed(opt.seedGiven ? opt.seed : (opt.headless ? 0 : uint64_t(std::time(nullptr))));
    Time::Reset();
    Input::Reset();
    Calendar::Pin(opt.date);
    if (opt.reducedMotion) System::SetReducedMotion(true);

    scene_ = std::make_unique<Scene>();
    {
        Scene::Batch batch(*scene_);
        build(*scene_);
    }
    // Read after the build, so that the time spent building does not count towards the first
    // frame.
    last_ = backend_->WallSeconds();
    return true;
}

bool AppRun::Frame() {
    if (!scene_ || finished_) return false;
    const float step = 1.0f / 60.0f;
    if (opt_.frames >= 0 && frame_ >= opt_.frames) return false;
    // Time is counted in frames of 1/60 s: with a limit of 0.5, the frame numbered 29 (0.483)
    // still runs and 30 ends the run. The small slack absorbs rounding.
    if (opt_.seconds >= 0 && double(frame_) * step >= double(opt_.seconds) - 1e-9) return false;
    if (!backend_->Pump()) return false;
    System::ReapOpeners();  // store pages opened earlier: a failed opener is logged
    Input::BeginFrame();
    // The hook writes straight into exitCode_; a nonzero code also makes Finish skip the
    // screenshot.
    if (hooks_.beforeStep && !hooks_.beforeStep(*backend_, exitCode_)) return false;
    float dt = step;
    if (!opt_.headless) {
        double now = backend_->WallSeconds();
        // Clamped to 0..0.1 s: after a stall of 2 s the scene moves on by 0.1 s instead of
        // jumping.
        dt = float(std::min(0.1, std::max(0.0, now - last_)));
        last_ = now;
    }
    scene_->Step(dt);
    Audio::Update();
    // With --screenshot each frame is drawn, because Pump or a hook may end the run at any point
    // and Capture needs the last picture.
    const bool draw =
        !opt_.headless || !opt_.screenshot.empty() || !hooks_.wantsDraw || hooks_.wantsDraw();
    if (draw && backend_->Draw(*scene_)) ++drawn_;
    // Runs even when drawing was skipped for this frame.
    if (hooks_.afterDraw) hooks_.afterDraw(*backend_);
    scene_->EndFrame();
    if (draw) backend_->Present();
    ++frame_;
    return true;
}

int AppRun::Finish() {
    // Makes a second call harmless, such as the destructor's: it just returns the stored code.
    if (finished_) return exitCode_;
    finished_ = true;
    if (scene_) {
        if (!opt_.screenshot.empty() && exitCode_ == 0) {
            Image img;
            if (!backend_->Capture(img) || !WritePng(opt_.screenshot, img)) {
                std::fprintf(stderr, "slime: could not write the screenshot %s\n",
                             opt_.screenshot.c_str());
                exitCode_ = 1;
            }
        }
        scene_.reset();
    }
    // Comes after the scene is gone, so preferences changed during its teardown are written too.
    if (Prefs::Store().dirty()) Prefs::Flush();
    return exitCode_;
}
