// The game loop and its command line, shared by the desktop, headless and web
// entry points.
//
//   AppOptions opt;
//   if (!ParseAppOptions(argc, argv, opt, err)) ...
//   return RunApp(opt, [](Scene& s) { BuildGame(s); });
//
// One frame: backend events -> Input::BeginFrame -> hooks.beforeStep ->
// Scene::Step -> backend draws -> hooks.afterDraw -> Scene::EndFrame.
// Headless runs advance the clock by exactly 1/60 s per frame.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "calendar.h"
#include "resources.h"
#include "scene.h"

struct AppOptions {
    bool headless = false;
    int frames = -1;                  // stop after this many frames (-1: no limit)
    float seconds = -1;               // or after this much engine time
    int width = 1080, height = 1920;  // headless screen
    bool screenGiven = false;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string settingsPath;        // empty: the default place
    std::string assetsDir;           // empty: next to the executable
    std::string screenshot;          // write the last frame here (PNG)
    std::string script;              // scripted input
    bool scriptScreenshots = false;  // the script takes pictures: headless runs need GL
    bool noAudio = false;
    std::string link;                    // --link URL, or a bare URL: a shared slime to offer
    std::string recordAudio;             // --record-audio: the mix into this WAV (headless)
    bool demo = false;                   // --demo: the bare slime playground instead of the game
    bool reducedMotion = false;          // --reduced-motion: calmer buttons, no vibration
    bool memorySettings = false;         // --no-save: the settings stay in memory
    bool verbose = false;                // --verbose: debug texts on stdout too
    std::optional<Calendar::Date> date;  // --date: the game's today instead of the clock's
};

// Returns false with a message for a bad command line.
bool ParseAppOptions(int argc, char** argv, AppOptions& out, std::string& error);
std::string AppUsage();

// What stands behind the loop: a window and GL, an offscreen context, or nothing.
class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Open(const AppOptions& opt, std::string& error) = 0;
    // Feeds input events; false when the player closed the game.
    virtual bool Pump() = 0;
    // False when nothing new was drawn (the frame looked like the last one):
    // the last picture stands, and Present may leave the screen alone.
    virtual bool Draw(Scene& scene) = 0;
    // The last drawn frame, row 0 at the top; false without a renderer.
    virtual bool Capture(Image& out) = 0;
    virtual void Present() = 0;
    virtual double WallSeconds() = 0;
};

std::unique_ptr<Backend> MakeNullBackend();  // no window, no drawing

struct AppHooks {
    // SDL + GL (a window, or offscreen); nullptr or unset when unavailable.
    std::function<std::unique_ptr<Backend>(bool offscreen)> makeGraphics;
    // Before the scene steps, after input is applied: scripted input lives here.
    // Return false to stop the run; set exitCode for a failure.
    std::function<bool(Backend& backend, int& exitCode)> beforeStep;
    // After the frame is drawn.
    std::function<void(Backend& backend)> afterDraw;
    // A headless run without --screenshot draws only the frames this asks
    // for (the script's pictures): drawing in software is nearly all of a
    // run's time and changes nothing else. Unset: every frame is drawn.
    std::function<bool()> wantsDraw;
};

int RunApp(const AppOptions& opt, const std::function<void(Scene&)>& build, AppHooks hooks = {});

// The same loop one frame at a time, for hosts that own the loop (the browser
// calls Frame from its animation frame). RunApp is Start, Frame until false,
// Finish.
class AppRun {
public:
    AppRun();
    ~AppRun();
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // Opens the backend and builds the scene; false when the run cannot start
    // (exitCode() says why).
    bool Start(const AppOptions& opt, const std::function<void(Scene&)>& build,
               AppHooks hooks = {});
    // One frame; false when the run is over (frame limit, quit, a hook).
    bool Frame();
    // The last screenshot, the scene torn down, settings flushed; the exit code.
    int Finish();
    int exitCode() const { return exitCode_; }
    int frames() const { return frame_; }
    int framesDrawn() const { return drawn_; }  // the others looked like the frame before
    Backend* backend() const { return backend_.get(); }
    Scene* scene() const { return scene_.get(); }

private:
    AppOptions opt_;
    AppHooks hooks_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Scene> scene_;
    int frame_ = 0;
    int drawn_ = 0;
    double last_ = 0;
    int exitCode_ = 0;
    bool finished_ = false;
};

// The asset folder next to the running executable, else the installed one
// (share/slime/assets beside the folder of the executable).
std::string DefaultAssetsDir(const char* argv0);
