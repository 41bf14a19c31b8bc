#include "app/game_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_networks.h"
#include "ads/house_banner.h"
#include "collection/daily_gift.h"
#include "collection/reward_popup.h"
#include "collection/ui_collection.h"
#include "collection/widgets.h"
#include "data/global.h"
#include "grid/vector_grid.h"
#include "level/ui_level.h"
#include "modes/ui_asmr.h"
#include "modes/ui_create.h"
#include "modes/ui_simulator.h"
#include "modes/ui_sound.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/render.h"
#include "platform/time.h"
#include "platform/ui/build.h"
#include "platform/ui/script.h"
#include "share/link_offer.h"
#include "shell/audio_manager.h"
#include "shell/camera_rig.h"
#include "shell/ddol.h"
#include "shell/menus.h"
#include "shell/paint_ring.h"
#include "shell/res_mgr.h"
#include "shell/step_painting.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"

namespace {
SceneObject* BuildSlime(Scene& scene) {
    // The "ads" dump section finds the slime by this object name; the two have to change together.
    SceneObject* slime = scene.CreateObject("VectorGrid");
    slime->AddComponent<MeshHolder>();
    auto* renderer = slime->AddComponent<MeshRenderer>();
    renderer->SetMaterial(ResMgr::GetMaterial("slime"));
    auto* grid = slime->AddComponent<VectorGrid>();
    grid->m_RenderMode = RenderMode::Plane;
    // The spacing is the camera rig's own constant, so the grid and the camera work to the same
    // scale.
    grid->m_GridScale = CameraRig::kGridScale;
    grid->m_CalculateNormals = true;  // the gloss follows the dents
    return slime;
}
}  // namespace

// PrepareGame calls this before a scene is built, for the demo as well.
void RegisterGameTemplates() {
    RegisterCellTemplate();
}

namespace {
// What the parts of the build hand on to the later ones.
struct Built {
    // Plain pointers that own nothing, null until their step has run: BuildCore fills rig to
    // simulator, BuildModes createPlay, BuildScreens home and level.
    CameraRig* rig = nullptr;
    SceneObject* canvas = nullptr;
    DDOL* ddol = nullptr;
    UIMain* main = nullptr;
    SceneObject* simulator = nullptr;
    // The create panel's SimulationUI object, not the panel itself.
    SceneObject* createPlay = nullptr;
    SceneObject* home = nullptr;
    SceneObject* level = nullptr;
};

void BuildCore(Scene& scene, Built& b) {
    SceneObject* camObj = scene.CreateObject("Main Camera");
    camObj->AddComponent<Camera>();
    b.rig = camObj->AddComponent<CameraRig>();

    SceneObject* slime = BuildSlime(scene);
    b.rig->slime = slime;

    b.canvas = ui::MakeCanvas(scene, "Canvas");

    // The persistent root measures the screen and sizes the canvas first.
    SceneObject* root = scene.CreateObject("DDOL");
    b.ddol = root->AddComponent<DDOL>();
    b.ddol->Canvas = b.canvas;

    SceneObject* sfx = scene.CreateObject("AudioManager");
    sfx->AddComponent<AudioSource>();
    sfx->AddComponent<AudioManager>();

    SceneObject* controller = scene.CreateObject("UIMain");
    auto* slimeSound = controller->AddComponent<AudioSource>();
    slimeSound->loop = true;
    b.main = controller->AddComponent<UIMain>();
    b.main->m_localCenterY = 1329 * 0.5f;
    BuildPaintRing(scene, b.main);

    auto* grid = slime->GetComponent<VectorGrid>();
    grid->m_EffectList = &DDOL::EffectList();
    grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
    // Riders only where the camera shows them whole, clear of the controls.
    grid->m_RiderSpots = [rigRef = Ref<CameraRig>(b.rig)](std::span<const Vec3> spots, float size,
                                                          std::span<uint8_t> fits) {
        if (CameraRig* r = rigRef.get()) r->JudgeRiderSpots(spots, size, fits);
    };

    // Panels, bottom to top; each registers itself with the controller.
    b.simulator = BuildSimulatorPanel(b.canvas, b.main);
    BuildMainMenu(b.canvas, b.main);
}

// Takes only the canvas and the controller from the record, and adds its panels after the
// simulator and main menu, so they come later in the canvas's order.
void BuildModes(Scene&, Built& b) {
    SceneObject* create = BuildCreatePanel(b.canvas, b.main);
    // BuildOverlays looks for a coin pill directly under this object, so it is kept here. The line
    // relies on BuildCreatePanel having put a UICreate on the panel it returns; the SimulationUI
    // itself may be null, which BuildOverlays checks.
    b.createPlay = create->GetComponent<UICreate>()->SimulationUI.get();
    BuildASMRPanel(b.canvas, b.main);
    BuildSoundPanel(b.canvas, b.main);
}

void BuildScreens(Scene&, Built& b) {
    UIMain* main = b.main;
    SceneObject* canvas = b.canvas;
    SceneObject* level = BuildLevelPanel(canvas, main);
    // The home screen is the one shown at launch.
    SceneObject* home = BuildSplashPanel(canvas, main);
    main->m_uiRate = BuildRateDialog(canvas, main);
    b.home = home;
    b.level = level;
}

void BuildOverlays(Scene& scene, Built& b) {
    UIMain* main = b.main;
    SceneObject* canvas = b.canvas;
    SceneObject* home = b.home;
    SceneObject* level = b.level;
    // The overlays the persistent root opens over any screen; the reward
    // popup above the collection, the daily gift on the home screen.
    b.ddol->CollectionScreen = BuildCollectionPanel(canvas, main);
    SceneObject* reward = BuildRewardPopup(canvas, main);
    b.ddol->RewardScreen = reward;
    // A won level's coins, stored already, fly in through the same popup.
    b.ddol->showStoredReward = [popup = Ref<RewardPopup>(reward->GetComponent<RewardPopup>())](
                                   int coins, std::string heading) {
        RewardPopup* p = popup.get();
        if (!p || p->claiming()) return;
        p->Offer(coins, std::move(heading), true);
        if (DDOL* root = DDOL::instance)
            root->StartSequence(root->FadeCanvasGroup(p->object(), 0, 1, true, 0.5f));
    };
    BuildDailyGift(home, reward->GetComponent<RewardPopup>());
    // Every coin display follows the stored balance, whoever changed it.
    for (SceneObject* panel : {home, b.simulator, b.createPlay, level})
        if (SceneObject* label = panel ? panel->FindChild("CoinPill/CoinText") : nullptr)
            label->AddComponent<counter>();

    if (SceneObject* pill = b.simulator->FindChild("CoinPill/CoinIcon")) b.rig->coinCounter = pill;

    // The ad networks, the banner at the bottom and the promoted apps the
    // hosts' panels show; ids and apps come from the asset folder's ads.json.
    b.ddol->promotions =
        BuildAds(scene, canvas, b.rig, ReadAdsSettings(Resources::Root() + "/ads.json"));
    if (auto* banner = scene.FindComponent<HouseBanner>(true))
        b.ddol->notInPictures.emplace_back(banner->object());
    // Last: a slime from a link is offered over everything.
    BuildLinkOffer(canvas, main);
}
}  // namespace

// Each call makes a fresh record, owned jointly by the four functions. It therefore outlives this
// call and lasts as long as any of them is kept, which the web build needs, since it runs them in
// separate tasks.
std::vector<std::function<void(Scene&)>> GameSceneParts() {
    auto built = std::make_shared<Built>();
    return {[built](Scene& s) { BuildCore(s, *built); },
            [built](Scene& s) { BuildModes(s, *built); },
            [built](Scene& s) { BuildScreens(s, *built); },
            [built](Scene& s) { BuildOverlays(s, *built); }};
}

// The batch opens before the first part and closes on return, after the last. The loop keeps the
// temporary vector, and so the shared record, alive until it ends.
void BuildGameScene(Scene& scene) {
    Scene::Batch batch(scene);
    for (const auto& part : GameSceneParts()) part(scene);
}

void RegisterGameDump() {
    ui::ScriptPlayer::AddDumpSection("game", [](Json& j) {
        Scene* scene = Scene::Current();
        if (!scene) return;
        if (UIMain* main = scene->FindComponent<UIMain>(true)) main->Dump(j);
        const auto& list = Global::m_slimeData.m_slimeList;
        j["slimeCount"] = list.size();
        if (!list.empty()) {
            const SlimeInfo& r = list.front();
            j["firstSlime"] = {r.m_nTexture,         r.m_fRestDistanceScalar,
                               r.m_fVelocityDamping, r.m_fDelay,
                               r.m_strMaterial,      r.m_strColor,
                               r.m_nEffect,          r.m_strSound,
                               r.m_strThumb};
        }
    });
    ui::ScriptPlayer::AddDumpSection("ads", DumpAds);
    ui::ScriptPlayer::AddDumpSection("collection", DumpCollection);
}
