// The game's entry point: desktop window, or headless with --headless.
#include <cstdio>
#include <memory>

#include "app/demo_scene.h"
#include "platform/app.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/settings.h"
#if SLIME_HAVE_GFX
#include "platform/gfx/openal_device.h"
#include "platform/gfx/sdl_backend.h"
#include "platform/gfx/templates.h"
#endif

int main(int argc, char** argv) {
    AppOptions opt;
    std::string err;
    if (!ParseAppOptions(argc, argv, opt, err)) {
        if (!err.empty()) std::fprintf(stderr, "slime: %s\n", err.c_str());
        std::fputs(AppUsage().c_str(), err.empty() ? stdout : stderr);
        return err.empty() ? 0 : 2;
    }
    if (opt.memorySettings)
        Prefs::Use(std::make_unique<MemorySettings>());
    else
        Prefs::Use(std::make_unique<FileSettings>(opt.settingsPath.empty() ? FileSettings::DefaultPath("slime")
                                                                           : opt.settingsPath));
    Resources::SetRoot(opt.assetsDir.empty() ? DefaultAssetsDir(argv[0]) : opt.assetsDir);

    AppHooks hooks;
#if SLIME_HAVE_GFX
    RegisterRenderTemplates();
    hooks.makeGraphics = MakeSdlGlBackend;
    // Headless runs keep the null device, so they behave the same everywhere.
    if (!opt.headless && !opt.noAudio) {
        std::string audioErr;
        if (auto dev = OpenAlDevice::OpenDefault(audioErr))
            Audio::SetDevice(std::move(dev));
        else
            LogLine("audio", audioErr + "; playing silently");
    }
#endif
    // The demo stands in for the game's screens until they exist.
    int code = RunApp(opt, BuildDemoScene, std::move(hooks));
    Audio::SetDevice(nullptr);  // close the sound device before static teardown
    return code;
}
