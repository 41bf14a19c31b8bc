#include "grid/riders.h"

#include "platform/render.h"
#include "platform/resources.h"

namespace {
RiderSizes g_sizes;

// One mesh per size and one original material for all copies: renderers
// copy the material, and nothing changes the shared mesh.
struct QuadCache {
    MeshPtr mesh;
    float size = 0;
};
const MeshPtr& Quad(QuadCache& cache, const char* name, float size) {
    if (!cache.mesh || cache.size != size) cache = {MakeQuadMesh(name, size), size};
    return cache.mesh;
}
const MeshPtr& EffectQuad() {
    static QuadCache c;
    return Quad(c, "Effect Quad", g_sizes.effect);
}
const MeshPtr& CoinQuad() {
    static QuadCache c;
    return Quad(c, "coin Quad", g_sizes.coin);
}
const MaterialPtr& EffectMaterial() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "Effect";
        mat->shader = "unlit";
        mat->SetColor("_Color", Color::White());
        mat->SetColor("_TintColor", {0.5f, 0.5f, 0.5f, 0.5f});  // the tint table's neutral
        return mat;
    }();
    return m;
}
const MaterialPtr& CoinMaterial() {
    static MaterialPtr m = [] {
        auto mat = std::make_shared<Material>();
        mat->name = "coin";
        mat->shader = "coin";
        mat->SetColor("_Color", Color::White());
        return mat;
    }();
    return m;
}
}  // namespace

SceneObject* MakeEffect(Scene& scene, SceneObject* parent) {
    // Not "Effect": the screens find the decoration holders by that name.
    SceneObject* o = scene.CreateObject("Decoration", parent);
    o->AddComponent<MeshHolder>()->mesh = EffectQuad();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMaterial(EffectMaterial());
    r->transparent = true;
    return o;
}

SceneObject* MakeCoin(Scene& scene, SceneObject* parent) {
    SceneObject* o = scene.CreateObject("coin", parent);
    o->AddComponent<MeshHolder>()->mesh = CoinQuad();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMaterial(CoinMaterial());
    r->transparent = true;
    r->sortingOrder = 1;  // above the decorations it may overlap
    o->AddComponent<SphereCollider>()->radius = g_sizes.coin * 0.5f;
    return o;
}

void SetRiderSizes(RiderSizes sizes) {
    g_sizes = sizes;
}
RiderSizes GetRiderSizes() {
    return g_sizes;
}

void RegisterRiderTemplates() {
    Resources::RegisterTemplate("Prefabs/Effect", MakeEffect);
    Resources::RegisterTemplate("Prefabs/coin", MakeCoin);
}
