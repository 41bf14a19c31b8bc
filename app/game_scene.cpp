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
#include "shell/audio_manager.h"
#include "shell/camera_rig.h"
#include "shell/ddol.h"
#include "shell/menus.h"
#include "shell/res_mgr.h"
#include "shell/step_painting.h"
#include "shell/ui_main.h"
#include "shell/ui_splash.h"

namespace {
// "#RRGGBBAA", each channel clamped to 0..1.
std::string ColorText(Color c) {
    char out[10];
    auto byte = [](float v) { return unsigned(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    std::snprintf(out, sizeof out, "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return out;
}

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

namespace {
// What the parts of the build hand on to the later ones.
struct Built {
    CameraRig* rig = nullptr;
    SceneObject* canvas = nullptr;
    DDOL* ddol = nullptr;
    UIMain* main = nullptr;
    SceneObject* simulator = nullptr;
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

void BuildModes(Scene&, Built& b) {
    SceneObject* create = BuildCreatePanel(b.canvas, b.main);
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
    for (UI_STATE hidden : {UI_STATE::SIMULATOR, UI_STATE::MAIN, UI_STATE::CREATE, UI_STATE::ASMR,
                            UI_STATE::SOUND, UI_STATE::LEVEL})
        if (SceneObject* p = main->panel(hidden)) {
            ui::SetAlpha(p, 0);
            p->SetActive(false);
        }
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
}
}  // namespace

std::vector<std::function<void(Scene&)>> GameSceneParts() {
    auto built = std::make_shared<Built>();
    return {[built](Scene& s) { BuildCore(s, *built); },
            [built](Scene& s) { BuildModes(s, *built); },
            [built](Scene& s) { BuildScreens(s, *built); },
            [built](Scene& s) { BuildOverlays(s, *built); }};
}

void BuildGameScene(Scene& scene) {
    Scene::Batch batch(scene);
    for (const auto& part : GameSceneParts()) part(scene);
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
            // The range of the vertex colours, channel by channel: one colour
            // when min equals max.
            Color lo{1e9f, 1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f, -1e9f};
            for (const Color& c : grid->VertexColors()) {
                lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b),
                      std::min(lo.a, c.a)};
                hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b),
                      std::max(hi.a, c.a)};
            }
            j["grid"] = {{"width", grid->PointsWidth()},
                         {"height", grid->PointsHeight()},
                         {"maxDepth", depth},
                         {"nonFinite", nonFinite},
                         {"material", m ? m->name : ""},
                         {"texture", m && m->mainTexture ? m->mainTexture->name : ""},
                         {"colorMin", {lo.r, lo.g, lo.b, lo.a}},
                         {"colorMax", {hi.r, hi.g, hi.b, hi.a}}};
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
                if (!sim->m_contentsList.empty())
                    if (Cell* c = sim->m_contentsList.front().get()) {
                        ui::Image* t = c->m_thumb.get();
                        Json marks = Json::array();
                        for (auto& m : c->ThumbEffect)
                            if (ui::Image* img = m.get(); img && img->object()->activeSelf())
                                marks.push_back(img->spriteName());
                        j["firstCell"] = {{"thumb", t ? t->spriteName() : ""},
                                          {"tint", t ? ColorText(t->color) : ""},
                                          {"marks", marks}};
                    }
            }
        if (auto* asmr = dynamic_cast<UIASMR*>(main->screen(UI_STATE::ASMR))) {
            Json marks = Json::array();
            for (const Ref<ui::Image>& m : asmr->m_thumbSel)
                marks.push_back(m && m->object()->activeSelf());
            SceneObject* controls = asmr->m_objRoot.get();
            SceneObject* dialog = asmr->m_dlgComplete.get();
            j["asmr"] = {{"picture", asmr->picture()},
                         {"marks", marks},
                         {"controls", controls && controls->activeSelf()},
                         {"dialog", dialog && dialog->activeSelf()},
                         {"captured", asmr->lastCaptured()},
                         {"saved", asmr->lastSave().ok},
                         {"where", asmr->lastSave().where}};
        }
        if (auto* sound = dynamic_cast<UISound*>(main->screen(UI_STATE::SOUND))) {
            AudioSource* src = sound->m_audioSource.get();
            j["ambience"] = {{"clip", src && src->clip ? src->clip->name : ""},
                             {"playing", src && src->isPlaying()},
                             {"loop", src && src->loop},
                             {"time", src ? src->time() : 0.0f}};
        }
        if (SceneObject* createPanel = main->panel(UI_STATE::CREATE))
            if (auto* c = createPanel->GetComponent<UICreate>()) {
                int revealed = 0;
                for (auto& e : UICreate::generatedEffects)
                    if (SceneObject* o = e.get(); o && o->activeSelf()) ++revealed;
                Json creator = {{"step", c->m_nStep},
                                {"type", c->m_nMatIndex},
                                {"color", c->m_nColorIndex},
                                {"effect", c->m_nEffectIndex},
                                {"sound", c->m_nSoundIndex},
                                {"colorSelect", UICreate::ColorSelect},
                                {"effectSelect", UICreate::EffectSelect},
                                {"levelColorSelect", UILevelFlags::ColorSelect},
                                {"levelEffectSelect", UILevelFlags::EffectSelect},
                                {"dragPos", StepPainting::DragPos.size()},
                                {"effectsPos", StepPainting::EffectsPos.size()},
                                {"cnt", StepPainting::cnt},
                                {"hidden", UICreate::generatedEffects.size()},
                                {"revealed", revealed},
                                {"paint", ColorText(main->m_color)}};
                // The slime's colour in the middle of the paint circle.
                if (VectorGrid* grid = main->m_VectorGrid.get())
                    if (auto p = grid->Point(grid->PointsWidth() / 2, grid->PointsHeight() / 2)) {
                        Color k = p->m_Color;
                        creator["middle"] = {k.r, k.g, k.b, k.a};
                    }
                j["creator"] = creator;
            }
        if (auto* level = dynamic_cast<UILevel*>(main->screen(UI_STATE::LEVEL))) {
            int revealed = 0;
            for (auto& e : UILevel::generatedEffects)
                if (SceneObject* o = e.get(); o && o->activeSelf()) ++revealed;
            AudioManager* sfx = AudioManager::instance;
            AudioSource* sfxSource = sfx ? sfx->object()->GetComponent<AudioSource>() : nullptr;
            j["level"] = {{"phase", level->Phase()},
                          {"question", level->Question},
                          {"answer", level->Answer},
                          {"color", level->x},
                          {"effect", level->y},
                          {"step", level->m_nStep},
                          {"colorSelect", UILevel::ColorSelect},
                          {"effectSelect", UILevel::EffectSelect},
                          {"dragPos", StepPainting::DragPos.size()},
                          {"effectsPos", StepPainting::EffectsPos.size()},
                          {"hidden", UILevel::generatedEffects.size()},
                          {"revealed", revealed},
                          {"lastSound", sfxSource && sfxSource->clip ? sfxSource->clip->name : ""}};
        }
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
    ui::ScriptPlayer::AddDumpSection("ads", [](Json& j) {
        const Ads::LocalNetworks& net = Ads::StandIn();
        j["bannerShown"] = net.BannerShown();
        j["bannerExpected"] = net.BannerExpected();
        j["bannerRequests"] = net.bannerRequests();
        j["bannerUnit"] = net.lastRequestUnit();
        j["networkAInitialized"] = net.initialized();
        Scene* scene = Scene::Current();
        if (!scene) return;
        if (auto* banner = scene->FindComponent<HouseBanner>(true))
            j["houseBanner"] = banner->shownCreative();
        if (SceneObject* c = scene->Find("Canvas"))
            if (auto* canvas = c->GetComponent<ui::Canvas>())
                j["canvasBottomInset"] = canvas->bottomInset;
        if (auto* cam = scene->FindComponent<CameraRig>(true))
            j["slimeBottomInset"] = cam->bottomInset;
        // Where the slime is drawn ([x, y, w, h], pixels, origin top-left), to
        // check the banner against.
        Camera* camera = Camera::main();
        SceneObject* slime = scene->Find("VectorGrid");
        VectorGrid* grid = slime ? slime->GetComponent<VectorGrid>() : nullptr;
        if (camera && grid && !grid->Vertices().empty()) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (const Vec3& v : grid->Vertices()) {
                Vec3 p = camera->WorldToScreenPoint(slime->transform().TransformPoint(v));
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            }
            float h = float(Screen::Height());
            j["slimeRect"] = {x0, h - y1, x1 - x0, y1 - y0};
        }
        auto* promos = DDOL::instance
                           ? dynamic_cast<CrossPromotion*>(DDOL::instance->promotions.get())
                           : nullptr;
        Json apps = Json::array(), opened = Json::array();
        if (promos) {
            for (const PromotedApp& a : promos->apps()) apps.push_back(a.name);
            for (const std::string& a : promos->opened()) opened.push_back(a);
        }
        j["promotedApps"] = apps;
        j["opened"] = opened;
    });
    ui::ScriptPlayer::AddDumpSection("collection", [](Json& j) {
        Scene* scene = Scene::Current();
        if (!scene) return;
        if (auto* col = scene->FindComponent<UICollection>(true))
            j["shop"] = {{"coin", col->coin},
                         {"colorIndex", col->colorIndex},
                         {"effectIndex", col->effectIndex}};
        if (auto* reward = scene->FindComponent<RewardPopup>(true)) {
            int flying = 0;
            for (const Ref<SceneObject>& c : reward->genCoins) flying += c ? 1 : 0;
            j["reward"] = {{"c", reward->c}, {"flying", flying}, {"claiming", reward->claiming()}};
        }
        j["today"] = DailyGift::Today();
        j["giftDue"] = DailyGift::Due(DailyGift::Today());
    });
}
