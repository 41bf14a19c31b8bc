#include "shell/ui_main.h"

#include <algorithm>
#include <cmath>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "shell/audio_manager.h"
#include "shell/camera_rig.h"
#include "shell/fade.h"
#include "shell/squish_material.h"

void UIMain::OnStart() {
    if (SceneObject* slime = object()->scene().Find("VectorGrid"))
        m_VectorGrid = slime->GetComponent<VectorGrid>();
    if (!m_VectorGrid)
        LogLine("ui_main",
                "no VectorGrid on an object \"VectorGrid\" in the scene; fingers move nothing");
    m_audio = object()->GetComponent<AudioSource>();
    if (m_audio) m_audio2 = object()->AddComponent<AudioSource>();
    initGrid();
    coin = Saved::Coins();
    time_Coin = 0;
}

void UIMain::initGrid() {
    Global::m_nPlaying = -1;  // the home's slime is none of the saved ones
    m_color = {1, 1, 1, 0};
    m_fReadyDelay = 10;
    VectorGrid* grid = m_VectorGrid.get();
    if (!grid) return;
    grid->m_RestDistanceScalar = 0.95f;
    grid->m_VelocityDamping = 0.05f;
    grid->Reset({1, 1, 1, 1});
    grid->ChangeTexture("1");
}

void UIMain::setAudio(AudioClipPtr clip) {
    if (AudioSource* a = m_audio.get()) a->SetClip(std::move(clip));
}

Sequence UIMain::FadeCanvasGroup(Ref<SceneObject> cg, float start, float end, bool active,
                                 float lerpTime) {
    // The leading :: reaches the free function, which this member of the same name hides.
    return ::FadeCanvasGroup(cg, start, end, active, lerpTime, false);
}

bool UIMain::RegisterScreen(GameScreen* s, std::optional<UI_STATE> state) {
    auto refuse = [&](const std::string& why) {
        const std::string name = s ? "\"" + std::string(s->screenName()) + "\"" : "(none)";
        LogLine("ui_main", "screen " + name + " not registered: " + why);
        if (s && !s->registered_) {
            ui::SetAlpha(s->object(), 0);
            s->object()->SetActive(false);
        }
        return false;
    };
    if (!s) return refuse("RegisterScreen was given no screen");
    if (s->screenName().empty()) return refuse("it has no name; give it a screenName()");
    if (s->registered_) return refuse("it is registered already; register each screen once");
    for (const Ref<GameScreen>& other : m_screens)
        if (GameScreen* o = other.get(); o && o->screenName() == s->screenName())
            return refuse("another screen has that name; give it a name of its own");
    if (state) {
        if (GameScreen* holder = screen(*state))
            return refuse("state " + StateText(*state) + " is the screen \"" +
                          std::string(holder->screenName()) +
                          "\" already; register it with no state to get one of its own");
        if (!HasPanel(*state))
            return refuse("state " + std::to_string(int(*state)) +
                          " has no panel; register it under SPLASH..LEVEL other than DIALOG, "
                          "or with no state to get one of its own");
    }
    s->state_ = state ? *state : UI_STATE(m_nextOwnState++);
    s->registered_ = true;
    m_screens.emplace_back(s);
    if (s->state_ != m_state) {
        ui::SetAlpha(s->object(), 0);
        s->object()->SetActive(false);
    }
    return true;
}

GameScreen* UIMain::screen(UI_STATE state) const {
    for (const Ref<GameScreen>& r : m_screens)
        if (GameScreen* s = r.get(); s && s->state_ == state) return s;
    return nullptr;
}

SceneObject* UIMain::panel(UI_STATE state) const {
    GameScreen* s = screen(state);
    return s ? s->object() : nullptr;
}

std::string UIMain::StateText(UI_STATE state) const {
    if (const char* name = StateName(state)) return name;
    if (GameScreen* s = screen(state)) return std::string(s->screenName());
    return "?";
}

void UIMain::Fade(SceneObject* p, bool in) {
    if (!p) return;
    // Starting from the panel's present alpha lets a fade that interrupts another go on from there
    // without a jump.
    StartSequence(FadeCanvasGroup(p, ui::GetAlpha(p), in ? 1.0f : 0.0f, in, 0.5f));
}

void UIMain::showUI(UI_STATE state) {
    m_state = state;
    // The creator's thin swirling line is its colour step's alone.
    m_fSwirlRadius = 0;
    // A state with a panel, or a screen's own: it fades in, every other screen out.
    GameScreen* shown = screen(state);
    if (shown || HasPanel(state)) {
        // Before the fade: the screen's OnShow dresses the slime as its own.
        HandOverRiders(state);
        if (shown) Fade(shown->object(), true);
        for (const Ref<GameScreen>& r : m_screens)
            if (GameScreen* other = r.get(); other && other != shown) Fade(other->object(), false);
    }
    if (state == UI_STATE::CREATE)
        if (VectorGrid* grid = m_VectorGrid.get())
            grid->RemoveRiders(VectorGrid::Riders::AllDecorations);
    // The squish fades out by itself where the new screen does not sound it.
    if (AudioSource* a = m_audio.get(); a && a->isPlaying() && !m_squishOwned) a->Pause();
}

void UIMain::HandOverRiders(UI_STATE state) {
    VectorGrid* grid = m_VectorGrid.get();
    GameScreen* left = screen(m_shown);
    GameScreen* shown = screen(state);
    const UI_STATE before = left ? left->ridersOf() : m_shown;
    const UI_STATE now = shown ? shown->ridersOf() : state;
    if (m_shown != state) m_shownBefore = m_shown;
    m_shown = state;
    if (!grid) return;
    if (left && before != now && !left->keepsRidersWhenLeft()) grid->RemoveRidersOf(int(before));
    grid->m_RiderOwner = int(now);
    grid->ShowRidersOf(int(now));
}

void UIMain::onClickSimulator() {
    PlayClick(), showUI(UI_STATE::SIMULATOR);
}
void UIMain::onClickCreator() {
    PlayClick(), showUI(UI_STATE::CREATE);
}
void UIMain::onClickASMR() {
    PlayClick(), showUI(UI_STATE::ASMR);
}
void UIMain::onClickSound() {
    PlayClick(), showUI(UI_STATE::SOUND);
}
void UIMain::OnClickBackBtn() {
    PlayClick(), showUI(UI_STATE::SPLASH);
}
void UIMain::onClickRateYes() {
    PlayClick();
    if (SceneObject* r = m_uiRate.get()) r->SetActive(false);
}
void UIMain::onClickRateNo() {
    PlayClick();
    if (SceneObject* r = m_uiRate.get()) r->SetActive(false);
}

void UIMain::OnUpdate() {
    // Touches come first, so a release sets the delay before this frame's countdown and the grid
    // receives the state of the same frame. The countdown takes one fixed step per frame, whatever
    // the frame's real length: with a step of 0.02, a delay of 10 lasts 500 frames.
    TouchController();
    if (m_fUpDelay > 0) m_fUpDelay -= Time::FixedStep();
    if (VectorGrid* grid = m_VectorGrid.get()) grid->m_TouchGate = {m_bDown, m_fUpDelay};
}

UIMain::ScreenCircle UIMain::PaintCircle() const {
    const float height = float(Screen::Height()), width = float(Screen::Width());
    // The slime is framed whole above the banner's band, smaller by its share.
    Camera* cam = m_camera.get() ? m_camera.get() : Camera::main();
    const CameraRig* rig = cam ? cam->object()->GetComponent<CameraRig>() : nullptr;
    const float band = rig ? std::clamp(rig->bottomInset, 0.0f, 0.5f * height) : 0.0f;
    const float px = (height - band) / 1329.0f, scale = height > 0 ? (height - band) / height : 0;
    return {{width * 0.5f, band + m_localCenterY * px},
            std::min(286.0f * px, kPaintCircleWidth * width * scale)};
}

Vec2 UIMain::InPaintCircle(Vec2 screen) const {
    const ScreenCircle c = PaintCircle();
    if (!(c.radius > 0)) return {2, 0};  // no screen: outside
    return (screen - c.centre) * (1 / c.radius);
}

bool UIMain::isInCircle() const {
    return InPaintCircle(Input::PointerPosition()).Length() < 1;
}

Vec3 UIMain::PaintCircleCentre() {
    Camera* cam = MainCamera();
    if (!cam || Screen::Height() <= 0) return {-10.2f, 1.1f, 14.5f};
    return FingerPoint(cam->ScreenPointToRay(PaintCircle().centre), *cam);
}

Camera* UIMain::MainCamera() {
    Camera* cam = m_camera.get();
    if (!cam) m_camera = cam = Camera::main();
    return cam;
}

Vec3 UIMain::FingerPoint(const Ray& ray, const Camera& cam) const {
    VectorGrid* grid = m_VectorGrid.get();
    float slimeZ = grid ? grid->transform().position().z : 0.0f;
    // Where the ray meets the slime's plane: off the view axis that is further
    // along the ray than the plane's depth, or the finger lands short of
    // itself, toward the middle (a quarter of a cell at the top and bottom).
    float along = ray.direction.z > 1e-6f ? (slimeZ - ray.origin.z) / ray.direction.z
                                          : slimeZ - cam.transform().position().z;
    Vec3 p = ray.GetPoint(along);
    p.z = slimeZ;
    return p;
}

void UIMain::TouchController() {
    m_squishHeld = false;
    m_fingerSpeed = 0;
    m_secondSpeed = 0;
    Fingers();
    Squish();
}

void UIMain::Fingers() {
    // Press.
    if (Input::PointerDown()) {
        // The finger that went down, not whichever finger is first in the list.
        if (!Input::IsOverUI(Input::PointerFingerId())) {
            m_bSlimeEnable = true;
            m_bDown = true;
            m_prePos.clear();
        } else if (m_state == UI_STATE::CREATE && !ui::PopupHolds()) {
            // The paint circle shows through the screen's controls, not through a popup.
            m_bSlimeEnable = isInCircle();
            if (m_bSlimeEnable) {
                m_bDown = true;
                m_prePos.clear();
            }
        } else {
            m_bSlimeEnable = false;
        }
        if (m_bSlimeEnable) Haptics::Buzz(Haptics::Kind::Press, m_bSound);
    }

    // Release: the squish fades out by itself.
    if (Input::PointerUp()) {
        m_bSlimeEnable = false;
        m_bDown = false;
        m_fUpDelay = m_fReadyDelay;
        if (m_state != UI_STATE::CREATE) {
            DebugLog("Coin Increase");
            if (double(time_Coin) / 1.5 >= 1.0) {
                time_Coin = 0;
                ++coinCounter;
                if (coinCounter == 2) {
                    CoinGenerate = true;
                    coinCounter = 0;
                } else {
                    effectGenerates = true;
                }
            }
        }
    }

    // Hold.
    if (Input::TouchCount() < 1 || !Input::PointerHeld() || !m_bSlimeEnable) return;
    bool sounding = m_state == UI_STATE::SIMULATOR || (m_state == UI_STATE::CREATE && isInCircle());
    m_squishHeld = sounding && !m_bSound;
    // Another sound on the slime's source (the creator's taste of one) stops
    // where the slime does not sound.
    if (AudioSource* a = m_audio.get(); a && !sounding && !m_squishOwned && a->isPlaying())
        a->Pause();
    // The moment the rubbing has earned its drop.
    const float before = time_Coin;
    time_Coin += Time::Delta();
    if (m_state == UI_STATE::SIMULATOR && before < 1.5f && time_Coin >= 1.5f)
        Haptics::Buzz(Haptics::Kind::Tick, m_bSound);
    const float dt = Time::Delta();
    const float height = float(Screen::Height() > 0 ? Screen::Height() : 1);

    VectorGrid* grid = m_VectorGrid.get();
    Camera* cam = MainCamera();
    // Fingers are matched to their last point by id: a finger that takes a
    // lifted one's place in the list must not start with its motion.
    const size_t known = m_prePos.size();
    for (int i = 0; i < Input::TouchCount(); ++i) {
        if (!cam) break;
        const Touch& touch = Input::GetTouch(i);
        Ray ray = cam->ScreenPointToRay(touch.position);
        Vec3 p = FingerPoint(ray, *cam);
        const PrePos* last = nullptr;
        for (size_t k = 0; k < known; ++k)
            if (m_prePos[k].fingerId == touch.fingerId) last = &m_prePos[k];
        // Each finger rubs the steps with its own move, as far as it lies in the circle.
        if (m_state == UI_STATE::CREATE)
            m_StepPainting.Rub(InPaintCircle(last ? last->pixel : touch.position),
                               InPaintCircle(touch.position), dt);
        if (m_state == UI_STATE::SIMULATOR && grid) {
            if (CoinGenerate) {
                grid->SetCoins(Random::Range(1, 6), false);
                CoinGenerate = false;
            }
            if (EffectOn && effectGenerates) {
                GameScreen* sim = screen(UI_STATE::SIMULATOR);
                grid->RandomEffect(sim ? sim->RandomEffectIndex() : -1, Random::Range(1, 10), true);
                effectGenerates = false;
            }
            if (Physics::Raycast(ray, 100.0f, hit) && hit.object &&
                hit.object->name().find("coin") != std::string::npos) {
                if (increaseCount++ == 0) Wait(hit.object);
            }
        }
        Vec3 previous = p;
        if (last) {
            previous = last->point;
            if (dt > 0) {
                const float v = Vec2::Distance(touch.position, last->pixel) / height / dt;
                m_secondSpeed = std::max(m_secondSpeed, std::min(v, m_fingerSpeed));
                m_fingerSpeed = std::max(m_fingerSpeed, v);
            }
        }
        if (grid) {
            if (m_state == UI_STATE::ASMR)
                grid->AddGridColor(p, -0.5f * m_ImplosiveForce, 0.4f, {1, 1, 1, 1});
            else
                grid->AddGridForce(p, previous, -0.5f * m_ImplosiveForce, m_ForceRadius, m_color,
                                   m_bPaint && !(m_fSwirlRadius > 0));
            if (m_state != UI_STATE::ASMR && m_bPaint && m_fSwirlRadius > 0)
                grid->AddGridPaint(p, m_fSwirlRadius, m_color);
        }
        m_prePos.push_back({touch.fingerId, p, touch.position});
    }
    // Only this frame's fingers are kept: a lifted finger's id may come back elsewhere.
    m_prePos.erase(m_prePos.begin(), m_prePos.begin() + long(known));
}

void UIMain::Squish() {
    m_heldSeconds = m_squishHeld ? m_heldSeconds + Time::Delta() : 0;
    if (AudioSource* a = m_audio.get())
        SoundFinger(*a, m_squish, m_squishOwned, m_squishHeld, m_fingerSpeed);
    if (AudioSource* b = m_audio2.get()) {
        const bool second = m_squishHeld && Input::TouchCount() > 1;
        if (second && !m_squish2Owned && m_audio && b->clip != m_audio->clip)
            b->SetClip(m_audio->clip);
        SoundFinger(*b, m_squish2, m_squish2Owned, second, m_secondSpeed);
    }
}

void UIMain::SoundFinger(AudioSource& a, SquishVoice& voice, bool& owned, bool held, float speed) {
    // A press deepens the dent for the first moments: the squish grows thicker.
    const float pressure = std::min(1.0f, m_heldSeconds / 0.8f);
    if (held && !owned) {
        // From silence: the first frame is heard at volume 0, the fade follows.
        owned = true;
        voice.Reset();
        if (VectorGrid* grid = m_VectorGrid.get()) {
            AudioClipPtr voiced = MaterialVoice(a.clip, SquishMaterial(*grid));
            if (voiced != a.clip) a.SetClip(std::move(voiced));
        }
        a.volume = 0;
        a.pitch = voice.pitch();
        a.Sync();
        if (a.isPaused())
            a.UnPause();
        else if (!a.isPlaying())
            a.Play();
        voice.Step(Time::Delta(), true, speed);
        a.Drive(voice.speed() / SquishVoice::kFullSpeed, pressure);
        return;
    }
    if (!owned) return;
    voice.Step(Time::Delta(), held, speed);
    a.Drive(voice.speed() / SquishVoice::kFullSpeed, pressure);
    if (voice.silent()) {
        // One frame at volume 0 before the pause, so the pause cuts nothing off.
        if (a.volume > 0) {
            a.volume = 0;
            a.Sync();
        } else {
            ReleaseSquish(&a, voice, owned);
        }
        return;
    }
    a.volume = voice.volume();
    // A pitch change reschedules the browser's playback: only steps one can hear.
    if (std::fabs(voice.pitch() - a.pitch) > 0.003f) a.pitch = voice.pitch();
    a.Sync();
}

void UIMain::ReleaseSquish(AudioSource* a, SquishVoice& voice, bool& owned) {
    owned = false;
    voice.Reset();
    if (!a) return;
    if (a->isPlaying()) a->Pause();
    a->volume = 1;
    a->pitch = 1;
    a->Sync();
}

void UIMain::Wait(SceneObject* hitObj) {
    // The pickup runs on for 0.8 s, so it holds a Ref, which can be checked again after the wait,
    // and not the bare pointer.
    StartSequence(PickUp(Ref<SceneObject>(hitObj)));
}

Sequence UIMain::PickUp(Ref<SceneObject> coinObj) {
    if (SceneObject* c = coinObj.get())
        object()->scene().MoveTo(c, kCoinTarget, 0.8f, Scene::Ease::Linear);
    if (AudioManager::instance) AudioManager::instance->playCoinSound();
    Haptics::Buzz(Haptics::Kind::Coin, m_bSound);
    // Matches the length of the flight, so the coin is removed and counted on arrival. The balance
    // grows even if the object has gone by then.
    co_await WaitSeconds{0.8f};
    if (SceneObject* c = coinObj.get()) object()->scene().Remove(c);
    coin = Saved::AddCoins(1);
    // Kept at once: a coin the player saw land must survive a closed tab.
    Prefs::Flush();
    std::string text = std::to_string(coin);
    for (const Ref<ui::Text>& label : m_coinLabels)
        if (ui::Text* t = label.get()) t->text = text;
    // Reset last, so the next coin can be picked up only after this one is counted and shown.
    increaseCount = 0;
}
