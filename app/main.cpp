// The game's entry point: desktop window, or headless with --headless.
#include <cstdio>
#include <memory>

#include "app/demo_scene.h"
#include "app/game_scene.h"
#include "app/game_setup.h"
#include "data/share_link.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/gfx/audio_recorder.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/script.h"

// Turns the command line into options, prepares log, settings, assets and templates from them,
// then passes a scene builder and the hooks to RunApp. The settings store and asset root are set
// before PrepareGame and the link offer, and the hooks are complete before RunApp takes them. The
// status is 2 for bad options or a script that does not load, 1 for a missing display or a failed
// recording, otherwise RunApp's own.
int main(int argc, char** argv) {
    AppOptions opt;
    std::string err;
    if (!ParseAppOptions(argc, argv, opt, err)) {
        // A false return with no message prints the usage to stdout with status 0; with one, both
        // go to stderr with status 2.
        if (!err.empty()) std::fprintf(stderr, "slime: %s\n", err.c_str());
        std::fputs(AppUsage().c_str(), err.empty() ? stdout : stderr);
        return err.empty() ? 0 : 2;
    }
    // Said before anything else starts: without a display SDL and the sound
    // server's client would each print their own puzzling complaint.
    if (!opt.headless) {
        if (std::string why = MissingDisplay(); !why.empty()) {
            std::fprintf(stderr, "slime: %s\n", why.c_str());
            return 1;
        }
    }
    Log::SetDebugEcho(opt.verbose);
    if (std::string log = Log::DefaultFilePath("slime"); !log.empty() && !Log::UseFile(log, err))
        LogLine("log", err + "; this run's log is not kept");
    if (opt.memorySettings)
        Prefs::Use(std::make_unique<MemorySettings>());
    else
        Prefs::Use(std::make_unique<FileSettings>(
            opt.settingsPath.empty() ? FileSettings::DefaultPath("slime") : opt.settingsPath));
    Resources::SetRoot(opt.assetsDir.empty() ? DefaultAssetsDir(argv[0]) : opt.assetsDir);
    PrepareGame(opt.demo);
    if (!opt.link.empty()) ShareLink::Offer(opt.link);

    AppHooks hooks;
    hooks.makeGraphics = MakeSdlGlBackend;
    // Headless runs keep the null device, so they behave the same everywhere.
    if (!opt.headless && !opt.noAudio) OpenSoundDevice();
    ui::ScriptPlayer script;
    if (!opt.script.empty()) {
        if (!script.Load(opt.script, err)) {
            std::fprintf(stderr, "slime: %s\n", err.c_str());
            return 2;
        }
        script.Install(hooks);
        for (const auto& step : script.steps())
            if (step.kind == ui::ScriptPlayer::Kind::Screenshot) opt.scriptScreenshots = true;
    }
    // Declared out here because the hook below keeps a raw pointer to it, used while RunApp runs.
    std::unique_ptr<AudioRecorder> recorder;
    if (!opt.recordAudio.empty()) {
        recorder = AudioRecorder::Open(opt.recordAudio, err);
        if (!recorder) {
            std::fprintf(stderr, "slime: %s\n", err.c_str());
            return 1;
        }
        // The capture moves the earlier hook out before the assignment replaces it, so it still
        // runs first, if set.
        hooks.afterDraw = [after = std::move(hooks.afterDraw), r = recorder.get()](Backend& b) {
            if (after) after(b);
            r->Advance(Time::NowPrecise());
        };
    }
    int code = RunApp(opt, opt.demo ? BuildDemoScene : BuildGameScene, std::move(hooks));
    if (recorder && !recorder->Finish(err)) {
        std::fprintf(stderr, "slime: %s\n", err.c_str());
        // A failed run keeps its own status: 2 stays 2, and only 0 becomes 1.
        if (code == 0) code = 1;
    }
    Audio::SetDevice(nullptr);  // close the sound device before static teardown
    return code;
}
