// The game's entry point: desktop window, or headless with --headless.
#include <cstdio>
#include <memory>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/settings.h"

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
    return RunApp(opt, [](Scene&) {});
}
