// What the screen tests build their small scenes from: plain assets, a
// stand-in decoration, and the slime as the game's scene sets it up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "grid/vector_grid.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "shell/audio_manager.h"
#include "shell/ddol.h"
#include "shell/ui_main.h"

namespace screen_fixture {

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
