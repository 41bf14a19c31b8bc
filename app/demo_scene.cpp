#include "app/demo_scene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "grid/riders.h"
#include "grid/vector_grid.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"

namespace {

constexpr Color kPaints[] = {
    {1.00f, 0.35f, 0.55f, 1}, {0.30f, 0.65f, 1.00f, 1}, {1.00f, 0.85f, 0.25f, 1},
    {0.35f, 0.90f, 0.55f, 1}, {0.70f, 0.40f, 1.00f, 1}, {1.00f, 0.55f, 0.20f, 1},
};

// Two pastel squares, for when the asset generator has not made the pictures.
TexturePtr Checker() {
    Image img;
    img.width = img.height = 256;
    img.rgba.resize(size_t(img.width) * size_t(img.height) * 4);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            bool odd = ((x / 32) + (y / 32)) % 2 != 0;
            uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
            p[0] = odd ? 250 : 200, p[1] = odd ? 225 : 235, p[2] = odd ? 240 : 250, p[3] = 255;
        }
    return Texture::FromImage("demo checker", std::move(img));
}

MaterialPtr SlimeMaterial() {
    MaterialPtr m = Resources::LoadMaterial("Materials/slime");
    if (!m) {
        m = std::make_shared<Material>();
        m->name = "slime";
        m->shader = "slime";
    }
    return m;
}

Sequence FlyAway(Scene* scene, SceneObject* coin) {
    Ref<SceneObject> ref(coin);
    scene->MoveTo(coin, coin->transform().position() + Vec3{2.5f, 9.0f, -1.0f}, 0.6f,
                  Scene::Ease::InSine);
    co_await WaitSeconds{0.6f};
    if (ref) scene->Remove(ref.get());
}

// The finger on the slime: every touch pushes into the screen along its
// motion and paints with the colour of the press; a touch on a coin picks it.
class DemoController : public Component {
public:
    Ref<SceneObject> slime;
    Ref<Camera> camera;
    Ref<VectorGrid> grid;
    float force = -1.0f;         // as the game: -0.5 x the implosive force 2
    float radius = 0.5f;         // compared with squared local distances
    float releaseDelay = 10.0f;  // seconds the springs keep working after a release
    AudioSource* sound = nullptr;

protected:
    void OnStart() override {
        if (!grid) return;
        grid->Reset(Color::White());
        grid->ChangeTexture("1");
        auto* r = grid->m_meshRenderer.get();
        if (r && r->material() && !r->material()->mainTexture) grid->SetTexture(Checker());
        grid->RandomEffect(3, 7, true);
        grid->SetCoins(4, true);
    }

    void OnUpdate() override {
        if (!camera || !slime) return;
        if (Input::PointerDown()) paint_ = kPaints[size_t(presses_++) % std::size(kPaints)];
        // The springs work while a finger is down and for a while after, as
        // the game's controller keeps them.
        if (grid) {
            TouchGate& gate = grid->m_TouchGate;
            if (Input::PointerDown()) gate.m_bDown = true;
            if (Input::PointerUp()) gate.m_bDown = false, gate.m_fUpDelay = releaseDelay;
            if (gate.m_fUpDelay > 0) gate.m_fUpDelay -= Time::FixedStep();
        }
        if (sound) {
            if (Input::PointerHeld() && !sound->isPlaying()) {
                if (sound->isPaused())
                    sound->UnPause();
                else
                    sound->Play();
            } else if (!Input::PointerHeld() && sound->isPlaying()) {
                sound->Pause();
            }
        }
        float slimeZ = slime->transform().position().z;
        // Where a ray meets the slime's plane.
        auto onSlime = [slimeZ](const Ray& r) {
            Vec3 p = r.GetPoint(r.direction.z > 1e-6f ? (slimeZ - r.origin.z) / r.direction.z : 0);
            p.z = slimeZ;
            return p;
        };
        for (const Touch& t : Input::Touches()) {
            Ray ray = camera->ScreenPointToRay(t.position);
            Vec3 p = onSlime(ray);
            Vec3 prev = p;
            if (t.delta.x != 0 || t.delta.y != 0)
                prev = onSlime(camera->ScreenPointToRay(t.position - t.delta));
            RaycastHit hit;
            if (Input::PointerDown() && Physics::Raycast(ray, 100, hit) &&
                hit.object->name().find("coin") != std::string::npos) {
                hit.collider->SetEnabled(false);
                StartSequence(FlyAway(&object()->scene(), hit.object));
            }
            if (grid) grid->AddGridForce(p, prev, force, radius, paint_, true);
        }
    }

private:
    Color paint_ = kPaints[0];
    int presses_ = 0;
};

}  // namespace

void BuildDemoScene(Scene& scene) {
    SetRiderSizes({0.9f, 0.7f});
    SceneObject* camObj = scene.CreateObject("Main Camera");
    camObj->transform().localPosition = {0, 0, -10};
    auto* cam = camObj->AddComponent<Camera>();
    cam->background = {0.97f, 0.92f, 0.96f, 1};

    SceneObject* slime = scene.CreateObject("VectorGrid");
    // The grid sits half a cell left of and below its object: shift it back
    // to the middle of the screen.
    slime->transform().localPosition = {kDemoGridScale * 0.5f, kDemoGridScale * 0.5f, 0};
    auto* holder = slime->AddComponent<MeshHolder>();
    slime->AddComponent<MeshRenderer>()->SetMaterial(SlimeMaterial());

    SceneObject* ctlObj = scene.CreateObject("Demo");
    auto* ctl = ctlObj->AddComponent<DemoController>();
    ctl->slime = slime;
    ctl->camera = cam;
    ctl->sound = ctlObj->AddComponent<AudioSource>();
    ctl->sound->SetClip(Resources::LoadAudio("Sounds/slime"));
    ctl->sound->loop = true;

    auto* grid = slime->AddComponent<VectorGrid>();
    grid->m_RenderMode = RenderMode::Plane;
    grid->m_Surroundings = {Time::Now, Screen::Width, Screen::Height, Random::Range};
    grid->m_GridScale = kDemoGridScale;
    grid->m_GridHeight = kDemoGridRows;
    grid->m_CalculateNormals = true;
    // A firm slime (as the catalogue's first kind): springs a little short, so
    // the sheet is taut, and a sluggish velocity that does not wobble for long.
    grid->m_RestDistanceScalar = 0.95f;
    grid->m_VelocityDamping = 0.8f;
    ctl->grid = grid;
    (void)holder;
}
