#include "app/demo_scene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/input.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/time.h"
#if SLIME_HAVE_GRID
#include "grid/riders.h"
#include "grid/vector_grid.h"
#endif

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
#if SLIME_HAVE_GRID
    Ref<VectorGrid> grid;
#else
    MeshPtr sheet;  // a stand-in slime: painted, not pushed
#endif
    float force = -1.0f;         // as the game: -0.5 x the implosive force 2
    float radius = 0.5f;         // compared with squared local distances
    float releaseDelay = 10.0f;  // seconds the springs keep working after a release
    AudioSource* sound = nullptr;

protected:
    void OnStart() override {
#if SLIME_HAVE_GRID
        if (!grid) return;
        grid->Reset(Color::White());
        grid->ChangeTexture("1");
        auto* r = grid->m_meshRenderer.get();
        if (r && r->material() && !r->material()->mainTexture) grid->SetTexture(Checker());
        grid->RandomEffect(3, 7, true);
        grid->SetCoins(4, true);
#endif
    }

    void OnUpdate() override {
        if (!camera || !slime) return;
        if (Input::PointerDown()) paint_ = kPaints[size_t(presses_++) % std::size(kPaints)];
#if SLIME_HAVE_GRID
        // The springs work while a finger is down and for a while after, as
        // the game's controller keeps them.
        if (grid) {
            TouchGate& gate = grid->m_TouchGate;
            if (Input::PointerDown()) gate.m_bDown = true;
            if (Input::PointerUp()) gate.m_bDown = false, gate.m_fUpDelay = releaseDelay;
            if (gate.m_fUpDelay > 0) gate.m_fUpDelay -= Time::FixedStep();
        }
#endif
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
        float camZ = camera->transform().position().z;
        for (const Touch& t : Input::Touches()) {
            Ray ray = camera->ScreenPointToRay(t.position);
            Vec3 p = ray.GetPoint(slimeZ - camZ);
            p.z = slimeZ;
            Vec3 prev = p;
            if (t.delta.x != 0 || t.delta.y != 0) {
                Ray before = camera->ScreenPointToRay(t.position - t.delta);
                prev = before.GetPoint(slimeZ - camZ);
                prev.z = slimeZ;
            }
            RaycastHit hit;
            if (Input::PointerDown() && Physics::Raycast(ray, 100, hit) &&
                hit.object->name().find("coin") != std::string::npos) {
                hit.collider->SetEnabled(false);
                StartSequence(FlyAway(&object()->scene(), hit.object));
            }
#if SLIME_HAVE_GRID
            if (grid) grid->AddGridForce(p, prev, force, radius, paint_, true);
#else
            PaintSheet(p);
#endif
        }
    }

private:
#if !SLIME_HAVE_GRID
    void PaintSheet(Vec3 world) {
        if (!sheet) return;
        Vec3 local = slime->transform().InverseTransformPoint(world);
        colors_ = sheet->colors();
        const auto& v = sheet->vertices();
        for (size_t i = 0; i < v.size(); ++i) {
            float d2 =
                (v[i].x - local.x) * (v[i].x - local.x) + (v[i].y - local.y) * (v[i].y - local.y);
            if (d2 < radius)
                colors_[i] = colors_[i] + (paint_ - colors_[i]) * Clamp01((radius - d2) * 0.5f);
        }
        sheet->SetColors(colors_);
    }
    std::vector<Color> colors_;
#endif
    Color paint_ = kPaints[0];
    int presses_ = 0;
};

}  // namespace

void BuildDemoScene(Scene& scene) {
#if SLIME_HAVE_GRID
    SetRiderSizes({0.9f, 0.7f});
#endif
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

#if SLIME_HAVE_GRID
    auto* grid = slime->AddComponent<VectorGrid>();
    grid->m_RenderMode = RenderMode::Plane;
    grid->m_GridScale = kDemoGridScale;
    grid->m_GridHeight = kDemoGridRows;
    grid->m_CalculateNormals = true;
    // A firm slime (as the catalogue's first kind): springs a little short, so
    // the sheet is taut, and a sluggish velocity that does not wobble for long.
    grid->m_RestDistanceScalar = 0.95f;
    grid->m_VelocityDamping = 0.8f;
    ctl->grid = grid;
#else
    // A flat sheet in the grid's layout, for a tree without the slime.
    const int H = kDemoGridRows, W = Screen::Width() * H / std::max(1, Screen::Height());
    const float s = kDemoGridScale;
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<int> tri;
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y) {
            v.push_back({s * float(x) - 0.5f * s * W, s * float(y) - 0.5f * s * H, 0});
            uv.push_back({float(x) / float(W - 1), float(y) / float(H - 1)});
            if (x > 0 && y > 0)
                for (int k : {(x - 1) * H + (y - 1), (x - 1) * H + y, x * H + y, x * H + y,
                              x * H + (y - 1), (x - 1) * H + (y - 1)})
                    tri.push_back(k);
        }
    auto mesh = std::make_shared<Mesh>("VectorGrid Mesh");
    mesh->dynamic = true;
    mesh->SetVertices(v);
    mesh->SetColors(std::vector<Color>(v.size(), Color::White()));
    mesh->SetUVs(uv);
    mesh->SetTriangles(tri);
    mesh->RecalculateBounds();
    mesh->RecalculateNormals();
    holder->mesh = mesh;
    ctl->sheet = mesh;
    auto* r = slime->GetComponent<MeshRenderer>();
    if (!r->material()->mainTexture)
        r->material()->mainTexture = Resources::LoadTexture("Textures/1");
    if (!r->material()->mainTexture) r->material()->mainTexture = Checker();
#endif
    (void)holder;
}
