#include "app/game_scene.h"

#include <algorithm>
#include <cmath>

#include "grid/vector_grid.h"
#include "modes/ui_simulator.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/ui/build.h"
#include "platform/ui/script.h"
#include "shell/audio_manager.h"
#include "shell/camera_rig.h"
#include "shell/ddol.h"
#include "shell/menus.h"
#include "shell/res_mgr.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"

namespace {
SceneObject* BuildSlime(Scene& scene) {
    SceneObject* slime = scene.CreateObject("VectorGrid");
    slime->AddComponent<MeshHolder>();
    auto* renderer = slime->AddComponent<MeshRenderer>();
    renderer->SetMaterial(ResMgr::GetMaterial("slime"));
    auto* grid = slime->AddComponent<VectorGrid>();
    grid->m_RenderMode = RenderMode::Plane;
    grid->m_GridScale = CameraRig::kGridScale;
    grid->m_CalculateNormals = true;  // the gloss follows the dents
    return slime;
}
}  // namespace

void RegisterGameTemplates() {
    RegisterCellTemplate();
}

void BuildGameScene(Scene& scene) {
    Scene::Batch batch(scene);

    SceneObject* camObj = scene.CreateObject("Main Camera");
    camObj->AddComponent<Camera>();
    auto* rig = camObj->AddComponent<CameraRig>();

    SceneObject* slime = BuildSlime(scene);
    rig->slime = slime;

    SceneObject* canvas = ui::MakeCanvas(scene, "Canvas");

    // The persistent root measures the screen and sizes the canvas first.
    SceneObject* root = scene.CreateObject("DDOL");
    auto* ddol = root->AddComponent<DDOL>();
    ddol->Canvas = canvas;

    SceneObject* sfx = scene.CreateObject("AudioManager");
    sfx->AddComponent<AudioSource>();
    sfx->AddComponent<AudioManager>();

    SceneObject* controller = scene.CreateObject("UIMain");
    auto* slimeSound = controller->AddComponent<AudioSource>();
    slimeSound->loop = true;
    auto* main = controller->AddComponent<UIMain>();
    main->m_localCenterY = 1329 * 0.5f;

    slime->GetComponent<VectorGrid>()->m_EffectList = &DDOL::EffectList();

    // Panels, bottom to top; each registers itself with the controller. The
    // home screen is the one shown at launch.
    SceneObject* simulator = BuildSimulatorPanel(canvas, main);
    BuildMainMenu(canvas, main);
    SceneObject* create = BuildPlaceholderScreen(canvas, main, UI_STATE::CREATE, "Creator",
                                                 "Make a slime", UI_STATE::SIMULATOR);
    BuildCreateSimulationPanel(create, main);
    BuildPlaceholderScreen(canvas, main, UI_STATE::ASMR, "ASMR", "Paint a picture", UI_STATE::MAIN);
    BuildPlaceholderScreen(canvas, main, UI_STATE::SOUND, "Sound", "Calm sounds", UI_STATE::MAIN);
    BuildPlaceholderScreen(canvas, main, UI_STATE::LEVEL, "Level", "Level challenge",
                           UI_STATE::SPLASH);
    BuildSplashPanel(canvas, main);
    main->m_uiRate = BuildRateDialog(canvas, main);
    for (UI_STATE hidden : {UI_STATE::SIMULATOR, UI_STATE::MAIN, UI_STATE::CREATE, UI_STATE::ASMR,
                            UI_STATE::SOUND, UI_STATE::LEVEL})
        if (SceneObject* p = main->panel(hidden)) {
            ui::SetAlpha(p, 0);
            p->SetActive(false);
        }
    ddol->CollectionScreen = BuildPlaceholderOverlay(canvas, "Collection", "Collection");
    ddol->RewardScreen = BuildPlaceholderOverlay(canvas, "Reward", "Reward");

    if (SceneObject* pill = simulator->FindChild("CoinPill/CoinIcon")) rig->coinCounter = pill;
}

void RegisterGameDump() {
    ui::ScriptPlayer::AddDumpSection("game", [](Json& j) {
        Scene* scene = Scene::Current();
        if (!scene) return;
        UIMain* main = scene->FindComponent<UIMain>(true);
        if (!main) return;
        static const char* const kStates[] = {"SPLASH", "MAIN",  "SIMULATOR", "CREATE",
                                              "ASMR",   "SOUND", "DIALOG",    "LEVEL"};
        int state = int(main->m_state);
        j["state"] = state >= 0 && state < 8 ? kStates[state] : "?";
        j["coin"] = main->coin;
        j["timeCoin"] = main->time_Coin;
        j["gateDown"] = main->m_bDown;
        AudioSource* sound = main->m_audio.get();
        j["slimeSound"] = {{"clip", sound && sound->clip ? sound->clip->name : ""},
                           {"playing", sound && sound->isPlaying()},
                           {"time", sound ? sound->time() : 0.0f},
                           {"muted", main->m_bSound}};
        if (VectorGrid* grid = main->m_VectorGrid.get()) {
            // std::max would skip a NaN: a point that is not a number makes the
            // depth NaN (null in the JSON) and is counted.
            float depth = 0;
            int nonFinite = 0;
            for (const Vec3& v : grid->Vertices()) {
                if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
                    ++nonFinite;
                    depth = std::nanf("");
                } else if (!std::isnan(depth)) {
                    depth = std::max(depth, std::fabs(v.z));
                }
            }
            MeshRenderer* r = grid->m_meshRenderer.get();
            const MaterialPtr& m = r ? r->material() : MaterialPtr();
            j["grid"] = {{"width", grid->PointsWidth()},
                         {"height", grid->PointsHeight()},
                         {"maxDepth", depth},
                         {"nonFinite", nonFinite},
                         {"material", m ? m->name : ""},
                         {"texture", m && m->mainTexture ? m->mainTexture->name : ""}};
        }
        auto count = [&](const char* holder) {
            int n = 0;
            scene->ForEachObject(
                [&](SceneObject* o) {
                    if (o->name() == holder && !o->removing()) n += o->childCount();
                },
                false);
            return n;
        };
        j["effects"] = count("Effect");
        j["randomEffects"] = count("Effect1");
        j["coins"] = count("Coins");
        if (SceneObject* simPanel = main->panel(UI_STATE::SIMULATOR))
            if (auto* sim = simPanel->GetComponent<UISimulator>()) {
                Json cells = Json::array();
                for (auto& c : sim->m_contentsList) {
                    ui::Image* t = c ? c->m_thumb.get() : nullptr;
                    cells.push_back(t ? t->object()->transform().localScale.x : 0.0f);
                }
                j["cellScales"] = cells;
                j["picked"] = UISimulator::index;
                j["effectOn"] = UIMain::EffectOn;
            }
    });
}
