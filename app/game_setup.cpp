#include "app/game_setup.h"

#include "app/asset_bridge.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "shell/game_scene.h"
#if SLIME_HAVE_GFX
#include "platform/gfx/openal_device.h"
#include "platform/gfx/templates.h"
#endif

void PrepareGame(bool demo) {
    Resources::SetGenerator(BuiltInAssets());
#if SLIME_HAVE_GFX
    RegisterRenderTemplates();
    // Decorations and coins about a cell of the game's slime across; the
    // demo keeps the templates' own sizes for its larger cells.
    if (!demo) SetRenderTemplateSizes({0.5f, 0.5f});
#else
    (void)demo;
#endif
    RegisterGameTemplates();
    RegisterGameDump();
}

void OpenSoundDevice() {
#if SLIME_HAVE_GFX
    std::string err;
    if (auto dev = OpenAlDevice::OpenDefault(err))
        Audio::SetDevice(std::move(dev));
    else
        LogLine("audio", err + "; playing silently");
#endif
}
