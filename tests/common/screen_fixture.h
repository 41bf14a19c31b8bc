// What the screen tests build their small scenes from: a fixture that puts
// every piece of process state back to a run's start, plain assets, a
// stand-in decoration, and the slime as the game's scene sets it up.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "data/global.h"
#include "grid/riders.h"
#include "grid/vector_grid.h"
#include "modes/ui_simulator.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/calendar.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/script.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/touch_feel.h"
#include "shell/ui_main.h"

namespace screen_fixture {

// Everything the game keeps for the whole process, as a run starts: the
// clock, the input, a 1080 x 1920 screen, random draws from seed 0, the
// machine's calendar, no reduced motion, an empty log echoed to stderr,
// settings in memory, resources with no generator, cache or templates (the
// asset folder kept), no dump sections, an empty saved list, the class-wide values of the
// screens (no random drops, the first slime picked, no instances) and the
// vibration's and the ad stand-in's memory. A test's own painting state
// lives with its scene's controller. TearDown puts the saved list, the asset
// folder and the log's echo back and drops the settings.
template <class Base = ::testing::Test>
class ScreenTestOf : public Base {
protected:
    void SetUp() override {
        savedList_ = Global::m_slimeData;
        assetRoot_ = Resources::Root();
        Reset();
        Global::m_slimeData = {};
        Prefs::Use(std::make_unique<MemorySettings>());
    }
    void TearDown() override {
        Reset();
        Global::m_slimeData = savedList_;
        Resources::SetRoot(assetRoot_);
        Prefs::Use(nullptr);
    }

private:
    static void Reset() {
        Time::Reset();
        Input::Reset();
        Screen::SetSize(1080, 1920);
        Random::Seed(0);
        Calendar::Pin({});
        System::SetReducedMotion(false);
        Log::Clear();
        Log::SetEcho(true);
        Log::SetDebugEcho(false);
        Resources::SetGenerator({});
        Resources::ClearCache();
        Resources::ClearTemplates();
        SetRiderSizes({});
        ui::ScriptPlayer::ClearDumpSections();
        UIMain::EffectOn = false;
        UISimulator::index = 0;
        DDOL::instance = nullptr;
        AudioManager::instance = nullptr;
        Haptics::Reset();
        Haptics::sink = &System::Vibrate;
        Ads::StandIn().Reset();
        Ads::StandIn().loadDelay = 1.0f;
        Ads::StandIn().failingIds.clear();
    }
    SlimeInfoList savedList_;
    std::string assetRoot_;
};
using ScreenTest = ScreenTestOf<>;

// Every picture a white 2 x 2 square (missing where `pictureExists` says so),
// every sound a second of silence and every material plain, so what a screen
// loads can be told apart only by name.
inline void UsePlainAssets(std::function<bool(std::string_view)> pictureExists = {}) {
    AssetGenerator gen;
    gen.image = [pictureExists](std::string_view path, Image& out) {
        out.width = out.height = 2;
        out.rgba.assign(16, 255);
        return !pictureExists || pictureExists(path);
    };
    gen.sound = [](std::string_view, AudioClip& out) {
        out.samples.assign(22050, 0);
        return true;
    };
    gen.text = [](std::string_view path, std::string& out) {
        out = "shader slime\n";
        return path.substr(0, 10) == "Materials/";
    };
    Resources::SetGenerator(gen);
}

// The decoration template: one tintable quad named `name`.
inline void RegisterDecorationQuad(const char* name = "Decoration") {
    Resources::RegisterTemplate("Prefabs/Effect", [name](Scene& s, SceneObject* parent) {
        SceneObject* o = s.CreateObject(name, parent);
        o->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
        return o;
    });
}

// A flat slime of width x height cells (0 keeps the grid's own size).
inline VectorGrid* AddSlime(Scene& scene, int width = 0, int height = 0) {
    SceneObject* slime = scene.CreateObject("VectorGrid");
    slime->AddComponent<MeshHolder>();
    slime->AddComponent<MeshRenderer>()->SetMaterial(std::make_shared<Material>());
    VectorGrid* grid = slime->AddComponent<VectorGrid>();
    grid->m_RenderMode = RenderMode::Plane;
    grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
    if (width > 0) grid->m_GridWidth = width;
    if (height > 0) grid->m_GridHeight = height;
    return grid;
}

// The screens' surroundings as the game's scene has them: the canvas under
// the persistent root, the sound-effect player and the controller with the
// slime's looping source. Returns the canvas; the controller goes to `main`.
inline SceneObject* AddController(Scene& scene, UIMain*& main) {
    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");
    scene.CreateObject("DDOL")->AddComponent<DDOL>()->Canvas = canvas;
    SceneObject* sfx = scene.CreateObject("AudioManager");
    sfx->AddComponent<AudioSource>();
    sfx->AddComponent<AudioManager>();
    SceneObject* c = scene.CreateObject("UIMain");
    c->AddComponent<AudioSource>()->loop = true;
    main = c->AddComponent<UIMain>();
    main->m_localCenterY = 1329 * 0.5f;
    return canvas;
}

}  // namespace screen_fixture
