/*
 * Builds the game's scene in code and adds a section on its state to the script player's dump.
 * BuildGameScene creates the camera rig, slime, canvas, persistent root and audio, then the UIMain
 * controller, and hands the panels to the controller and the overlays to DDOL. Menu and dialog
 * buttons hold a Ref to UIMain and resolve it at each press, so a press after the controller is
 * gone calls nothing on it. The dump finds the same objects again through the current scene, so it
 * keeps no pointers between calls.
 */
#include "shell/game_scene.h"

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
#include "shell/res_mgr.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"
#include "shell/widgets_common.h"

namespace {
void Click() {
    if (AudioManager::instance) AudioManager::instance->PlayButtonClick();
}

SceneObject* BuildSlime(Scene& scene) {
    SceneObject* slime = scene.CreateObject("VectorGrid");
    slime->AddComponent<MeshHolder>();
    auto* renderer = slime->AddComponent<MeshRenderer>();
    renderer->SetMaterial(ResMgr::GetMaterial("slime"));
    auto* grid = slime->AddComponent<VectorGrid>();
    grid->m_RenderMode = RenderMode::Plane;
    // The spacing comes from CameraRig's constant, so a change to the touch feel there reaches the
    // grid too.
    grid->m_GridScale = CameraRig::kGridScale;
    grid->m_CalculateNormals = true;  // the gloss follows the dents
    return slime;
}

SceneObject* BuildMainMenu(SceneObject* canvas, UIMain* main) {
    SceneObject* panel = MakeTitledPanel(canvas, "MainMenu", "Play modes");
    Ref<UIMain> m(main);
    SceneObject* card = ui::MakePanel(panel, "Buttons", ui::At({0.5f, 0.5f}, {0, 40}, {600, 760}),
                                      "Sprites/ui/panel", Color(1, 1, 1, 0.9f));
    struct Entry {
        const char* name;
        const char* label;
        Color color;
        void (UIMain::*handler)();
    } entries[] = {
        {"SimulatorBtn", "Slimes", ui::kPink, &UIMain::onClickSimulator},
        {"CreatorBtn", "Make a slime", ui::kSun, &UIMain::onClickCreator},
        {"ASMRBtn", "Paint", ui::kMint, &UIMain::onClickASMR},
        {"SoundBtn", "Sounds", ui::kSky, &UIMain::onClickSound},
    };
    // The offsets run -60, -230, -400, -570: each step is the button height of 150 plus a gap of
    // 20.
    float y = -60;
    for (const Entry& e : entries) {
        // Copied out so the button's callback holds the member pointer itself; entries is a local
        // array and is gone by the first press.
        auto handler = e.handler;
        ui::MakeButton(
            card, e.name, ui::At({0.5f, 1}, {0, y}, {500, 150}), e.label,
            [m, handler] {
                if (UIMain* u = m.get()) (u->*handler)();
            },
            e.color);
        y -= 170;
    }
    ui::MakeIconButton(panel, "BackBtn", ui::At({0, 0}, {28, 150}, {132, 132}), "Sprites/ui/back",
                       [m] {
                           if (UIMain* u = m.get()) u->OnClickBackBtn();
                       });
    return panel;
}

// A screen whose content comes later: a title and a way back.
SceneObject* BuildLaterPanel(SceneObject* canvas, UIMain* main, const char* name, const char* title,
                             UI_STATE back) {
    SceneObject* panel = MakeTitledPanel(canvas, name, title);
    Ref<UIMain> m(main);
    // The callback keeps its own copy of back, so one builder serves panels with different ways
    // out: SIMULATOR for the creator, SPLASH for the level screen, MAIN for painting and sounds.
    ui::MakeIconButton(panel, "BackBtn", ui::At({0, 0}, {28, 150}, {132, 132}), "Sprites/ui/back",
                       [m, back] {
                           Click();
                           if (UIMain* u = m.get()) u->showUI(back);
                       });
    return panel;
}

// Returns the full-screen backdrop, not the card, so switching that one object shows or hides the
// whole dialog. It starts inactive by itself and needs no place in BuildGameScene's hiding loop.
SceneObject* BuildRateDialog(SceneObject* canvas, UIMain* main) {
    SceneObject* dim = ui::MakePanel(canvas, "RateDialog", ui::Stretch(), "Sprites/ui/square",
                                     Color(0.2f, 0.1f, 0.3f, 0.45f));
    SceneObject* card =
        ui::MakePanel(dim, "Card", ui::At({0.5f, 0.5f}, {}, {620, 520}), "Sprites/ui/panel");
    ui::MakeImage(card, "Slime", ui::At({0.5f, 1}, {0, -30}, {180, 180}), "Sprites/ui/slime")
        ->preserveAspect = true;
    ui::MakeText(card, "Question", ui::At({0.5f, 0.5f}, {0, -10}, {540, 120}),
                 "Enjoying your slimes?", 48);
    Ref<UIMain> m(main);
    ui::MakeButton(
        card, "YesBtn", ui::At({0.5f, 0}, {-140, 40}, {240, 120}), "Yes!",
        [m] {
            if (UIMain* u = m.get()) u->onClickRateYes();
        },
        ui::kPink);
    ui::MakeButton(
        card, "NoBtn", ui::At({0.5f, 0}, {140, 40}, {240, 120}), "Later",
        [m] {
            if (UIMain* u = m.get()) u->onClickRateNo();
        },
        ui::kSky);
    dim->SetActive(false);
    return dim;
}

// Builds a hidden overlay that an opener fades in through DDOL's FadeCanvasGroup. It is left both
// inactive and at alpha 0, so an opening that starts from the current alpha begins fully
// transparent.
SceneObject* BuildOverlay(SceneObject* canvas, const char* name, const char* title) {
    SceneObject* panel = ui::MakePanel(canvas, name, ui::Stretch(), "Sprites/ui/square",
                                       Color(0.2f, 0.1f, 0.3f, 0.45f));
    SceneObject* card =
        ui::MakePanel(panel, "Card", ui::At({0.5f, 0.5f}, {}, {640, 560}), "Sprites/ui/panel");
    ui::MakeText(card, "Title", ui::At({0.5f, 1}, {0, -40}, {560, 90}), title, 56);
    Ref<SceneObject> self(panel);
    ui::MakeIconButton(
        card, "CloseBtn", ui::At({1, 1}, {-16, -16}, {100, 100}), "Sprites/ui/close", [self] {
            Click();
            SceneObject* p = self.get();
            // The fade runs on DDOL because active = false hides the panel in the first step, and
            // a sequence started on the panel would stop with it. The alpha still runs down to 0
            // over the next half second, ready for the next opening.
            if (p && DDOL::instance)
                DDOL::instance->StartSequence(
                    DDOL::instance->FadeCanvasGroup(p, ui::GetAlpha(p), 0, false, 0.5f));
        });
    ui::SetAlpha(panel, 0);
    panel->SetActive(false);
    return panel;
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
    // DDOL::OnCreate reads Canvas to set the scaler, so the reference has to be in place before
    // that call runs.
    ddol->Canvas = canvas;

    SceneObject* sfx = scene.CreateObject("AudioManager");
    sfx->AddComponent<AudioSource>();
    sfx->AddComponent<AudioManager>();

    SceneObject* controller = scene.CreateObject("UIMain");
    auto* slimeSound = controller->AddComponent<AudioSource>();
    slimeSound->loop = true;
    auto* main = controller->AddComponent<UIMain>();
    main->m_localCenterY = 1329 * 0.5f;

    // Panels, bottom to top; the home screen is the one shown at launch.
    main->m_uiSimulator = BuildSimulatorPanel(canvas, main);
    main->m_uiMain = BuildMainMenu(canvas, main);
    SceneObject* create =
        BuildLaterPanel(canvas, main, "Creator", "Make a slime", UI_STATE::SIMULATOR);
    BuildCreateSimulationPanel(create, main);
    main->m_uiCreate = create;
    main->m_uiASMR = BuildLaterPanel(canvas, main, "ASMR", "Paint a picture", UI_STATE::MAIN);
    main->m_uiSound = BuildLaterPanel(canvas, main, "Sound", "Calm sounds", UI_STATE::MAIN);
    main->m_uiLevel = BuildLaterPanel(canvas, main, "Level", "Level challenge", UI_STATE::SPLASH);
    main->m_uiSplash = BuildSplashPanel(canvas, main);
    main->m_uiRate = BuildRateDialog(canvas, main);
    // The splash is left out because it is the screen on view at launch, and the rate dialog has
    // already hidden itself. Alpha 0 lets the first fade of each panel start from nothing.
    for (const Ref<SceneObject>* p : {&main->m_uiSimulator, &main->m_uiMain, &main->m_uiCreate,
                                      &main->m_uiASMR, &main->m_uiSound, &main->m_uiLevel}) {
        ui::SetAlpha(p->get(), 0);
        p->get()->SetActive(false);
    }
    // Built after all the panels, so both overlays lie above them, the rate dialog included.
    ddol->CollectionScreen = BuildOverlay(canvas, "Collection", "Collection");
    ddol->RewardScreen = BuildOverlay(canvas, "Reward", "Reward");

    // Without this child the rig's coinCounter stays unset.
    if (SceneObject* pill = main->m_uiSimulator->FindChild("CoinPill/CoinIcon"))
        rig->coinCounter = pill;
}

void RegisterGameDump() {
    ui::ScriptPlayer::AddDumpSection("game", [](Json& j) {
        Scene* scene = Scene::Current();
        if (!scene) return;
        UIMain* main = scene->FindComponent<UIMain>(true);
        if (!main) return;
        // Indexed by the numeric value of UI_STATE, so the names must keep that enum's order; a
        // value outside 0 to 7 is written as "?".
        static const char* const kStates[] = {"SPLASH", "MAIN",  "SIMULATOR", "CREATE",
                                              "ASMR",   "SOUND", "DIALOG",    "LEVEL"};
        int state = int(main->m_state);
        j["state"] = state >= 0 && state < 8 ? kStates[state] : "?";
        j["coin"] = main->coin;
        j["timeCoin"] = main->time_Coin;
        j["gateDown"] = UIMain::m_bDown;
        AudioSource* sound = main->m_audio.get();
        j["slimeSound"] = {{"clip", sound && sound->clip ? sound->clip->name : ""},
                           {"playing", sound && sound->isPlaying()},
                           {"time", sound ? sound->time() : 0.0f},
                           {"muted", main->m_bSound}};
        if (VectorGrid* grid = main->m_VectorGrid.get()) {
            // The sign is dropped: vertices at z = -0.4 and 0.3 give a maxDepth of 0.4.
            float depth = 0;
            for (const Vec3& v : grid->Vertices()) depth = std::max(depth, std::fabs(v.z));
            MeshRenderer* r = grid->m_meshRenderer.get();
            // Either branch yields a value of its own here, which the const reference keeps alive
            // to the end of the block.
            const MaterialPtr& m = r ? r->material() : MaterialPtr();
            j["grid"] = {{"width", grid->PointsWidth()},
                         {"height", grid->PointsHeight()},
                         {"maxDepth", depth},
                         {"material", m ? m->name : ""},
                         {"texture", m && m->mainTexture ? m->mainTexture->name : ""}};
        }
        // Sums the children of the visited objects that carry the holder's name, so two holders
        // with 3 and 2 children count 5. A holder that is being removed is skipped.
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
        if (SceneObject* simPanel = main->m_uiSimulator.get())
            if (auto* sim = simPanel->GetComponent<UISimulator>()) {
                Json cells = Json::array();
                // An item without a thumbnail still adds a 0, so position i in cellScales stays
                // item i of m_contentsList.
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
