#include "app/game_setup.h"

#include "app/asset_bridge.h"
#include "app/game_scene.h"
#include "data/global.h"
#include "grid/riders.h"
#include "platform/audio.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_audio.h"
#else
#include "platform/gfx/openal_device.h"
#endif
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"

void PrepareGameUndumped(bool demo) {
    Resources::SetGenerator(BuiltInAssets());
    RegisterRiderTemplates();
    // Decorations and coins about a cell of the game's slime across; the
    // demo keeps the templates' own sizes for its larger cells.
    if (!demo) SetRiderSizes({0.5f, 0.5f});
    RegisterGameTemplates();
    // Earned in two browser tabs at once, these add up when the tabs' changes meet.
    SettingsStore::CountKeys({std::string(Saved::kCoin), std::string(Saved::kRateCount)});
    // And a slime made in either keeps its place in the list.
    SettingsStore::JoinKey(std::string(Saved::kSlimeList), JoinSlimeLists);
}

void PrepareGame(bool demo) {
    PrepareGameUndumped(demo);
    RegisterGameDump();
}

void OpenSoundDevice() {
    std::string err;
#ifdef __EMSCRIPTEN__
    if (auto dev = WebAudioDevice::Open(err))
#else
    if (auto dev = OpenAlDevice::OpenDefault(err))
#endif
        Audio::SetDevice(std::move(dev));
    else
        LogLine("audio", err + "; playing silently");
}
