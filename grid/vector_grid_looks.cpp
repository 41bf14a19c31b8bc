// The slime's looks: its material and texture, and the decorations and coins
// that ride on random points under the holders "Effect", "Effect1" and "Coins".
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "data/global.h"
#include "grid/riders.h"
#include "grid/vector_grid.h"
#include "platform/color.h"
#include "platform/resources.h"

namespace {

constexpr int kMaxEffectAttempts = 50;
constexpr int kFullHolder = 50;
constexpr std::string_view kEffectHolder = "Effect";
constexpr std::string_view kRevealHolder = "Effect1";
constexpr std::string_view kCoinHolder = "Coins";

// The slime's resource folders, as the game's loader names them.
TexturePtr LoadTexture(std::string_view name) {
    return Resources::LoadTexture("Textures/" + std::string(name));
}
const Template* Prefab(std::string_view name) {
    return Resources::LoadTemplate("Prefabs/" + std::string(name));
}

// Decoration tints come from the saved-data tables; an entry outside them is white.
Color EffectTint(int entry) {
    return Catalogue::EffectTint(entry).value_or(Color::White());
}

MeshRenderer* RendererOf(SceneObject* o) {
    if (!o) return nullptr;
    if (auto* r = o->GetComponent<MeshRenderer>()) return r;
    return o->GetComponentInChildren<MeshRenderer>(true);
}

void SetPicture(SceneObject* o, const TexturePtr& tex) {
    if (MeshRenderer* r = RendererOf(o))
        if (r->material()) r->material()->mainTexture = tex;
}

void SetTint(SceneObject* o, int entry) {
    if (MeshRenderer* r = RendererOf(o))
        if (r->material()) r->material()->SetColor("_TintColor", EffectTint(entry));
}

// The owner a rider set was made for (VectorGrid::m_RiderOwner then).
class RiderSetOwner : public Component {
public:
    int owner = 0;
};

bool Dying(const SceneObject* o) {
    for (; o; o = o->parent())
        if (o->removing()) return true;
    return false;
}

}  // namespace

// ---- the slime's material and texture ----

void VectorGrid::ChangeTexture(std::string_view strTexture) {
    MeshRenderer* r = m_meshRenderer.get();
    if (r && r->material()) r->material()->mainTexture = LoadTexture(strTexture);
}

void VectorGrid::SetTexture(TexturePtr tex) {
    MeshRenderer* r = m_meshRenderer.get();
    if (r && r->material()) r->material()->mainTexture = std::move(tex);
}

void VectorGrid::ChangeMaterial(std::string_view strMaterial) {
    if (MeshRenderer* r = m_meshRenderer.get())
        r->SetMaterial(Resources::LoadMaterial("Materials/" + std::string(strMaterial)));
}

// ---- holders ----

// Holders are root objects. One already queued for removal counts as gone:
// anything spawned under it would vanish with it at the end of the frame.
SceneObject* VectorGrid::FindHolder(std::string_view name) const {
    for (SceneObject* o : object()->scene().roots())
        if (o->name() == name && o->activeSelf() && !Dying(o)) return o;
    return nullptr;
}

template <class F>
void VectorGrid::ForEachHolder(Riders which, F&& f) const {
    const auto has = [which](Riders kind) { return (uint8_t(which) & uint8_t(kind)) != 0; };
    for (SceneObject* o : object()->scene().roots()) {
        if (Dying(o)) continue;
        const std::string_view name = o->name();
        if ((has(Riders::Decorations) && name == kEffectHolder) ||
            (has(Riders::Loose) && name == kRevealHolder) ||
            (has(Riders::Coins) && name == kCoinHolder))
            f(o);
    }
}

void VectorGrid::RemoveRiders(Riders which) {
    Scene& scene = object()->scene();
    ForEachHolder(which, [&](SceneObject* holder) { scene.Remove(holder); });
}

int VectorGrid::OwnerOf(const SceneObject* holder) {
    const RiderSetOwner* tag = holder->GetComponent<RiderSetOwner>();
    return tag ? tag->owner : 0;
}

void VectorGrid::ShowRidersOf(int owner) {
    ForEachHolder(Riders::All,
                  [&](SceneObject* holder) { holder->SetActive(OwnerOf(holder) == owner); });
}

void VectorGrid::RemoveRidersOf(int owner) {
    Scene& scene = object()->scene();
    ForEachHolder(Riders::All, [&](SceneObject* holder) {
        if (OwnerOf(holder) == owner) scene.Remove(holder);
    });
}

int VectorGrid::CountRiders(Riders which) const {
    int n = 0;
    ForEachHolder(which, [&](SceneObject* holder) {
        if (holder->activeSelf()) n += holder->childCount();
    });
    return n;
}

void VectorGrid::MoveTo(Vec3 world) {
    const Vec3 delta = world - transform().position();
    transform().SetPosition(world);
    if (delta.SqrMagnitude() == 0) return;
    ForEachHolder(Riders::All, [&](SceneObject* holder) {
        holder->transform().SetPosition(holder->transform().position() + delta);
    });
}

SceneObject* VectorGrid::MakeHolder(std::string_view name) {
    SceneObject* holder = object()->scene().CreateObject(std::string(name));
    holder->transform().localPosition = transform().position();
    holder->AddComponent<RiderSetOwner>()->owner = m_RiderOwner;
    return holder;
}

// ---- decorations and coins ----

void VectorGrid::FindSpots(int firstRow, float size) {
    const int w = m_VectorGridPoints.w, h = m_VectorGridPoints.h;
    firstRow = std::clamp(firstRow, 0, h);
    // Where riders hang at rest: under holders at the slime's place, unturned.
    m_SpotWorld.clear();
    const Vec3 origin = transform().position();
    for (int x = 0; x < w; ++x)
        for (int y = firstRow; y < h; ++y)
            m_SpotWorld.push_back(origin + RestPosition(x, y) + kRiderOffset);
    m_SpotFits.assign(m_SpotWorld.size(), 1);
    if (m_RiderSpots) m_RiderSpots(m_SpotWorld, size, m_SpotFits);
    m_SpotColumns.clear();
    m_SpotRows.clear();
    m_SpotFirst.assign(size_t(w), 0);
    m_SpotCount.assign(size_t(w), 0);
    size_t i = 0;
    for (int x = 0; x < w; ++x) {
        m_SpotFirst[size_t(x)] = int(m_SpotRows.size());
        for (int y = firstRow; y < h; ++y)
            if (m_SpotFits[i++]) m_SpotRows.push_back(y);
        m_SpotCount[size_t(x)] = int(m_SpotRows.size()) - m_SpotFirst[size_t(x)];
        if (m_SpotCount[size_t(x)] > 0) m_SpotColumns.push_back(x);
    }
}

// With every spot free this is the plain draw: a column, then a row from the first free one.
bool VectorGrid::DrawSpot(int& x, int& y) {
    if (m_SpotColumns.empty()) return false;
    x = m_SpotColumns[size_t(Draw(0, int(m_SpotColumns.size())))];
    const size_t first = size_t(m_SpotFirst[size_t(x)]);
    y = m_SpotRows[first + size_t(Draw(0, m_SpotCount[size_t(x)]))];
    return true;
}

void VectorGrid::PlaceEffects(int nIndex, std::string_view holderName,
                              std::vector<Ref<SceneObject>>* generated, bool fFull) {
    Scene& scene = object()->scene();
    if (SceneObject* old = FindHolder(holderName)) scene.Remove(old);
    // A number with no picture (a list position, say) applies nothing, as a negative one.
    if (!Catalogue::IsKnownEffect(nIndex)) return;
    for (auto& ref : m_VectorGridPoints.effect) ref.reset();
    SceneObject* holder = MakeHolder(holderName);
    const Template* tmpl = Prefab("Effect");
    const TexturePtr picture = LoadTexture(Catalogue::EffectPictureName(nIndex));
    const int h = m_VectorGridPoints.h;
    FindSpots(FirstFreeRow(fFull), GetRiderSizes().effect);
    int tint = 0, x = 0, y = 0;
    for (int attempt = 0; attempt < kMaxEffectAttempts && DrawSpot(x, y); ++attempt) {
        Ref<SceneObject>& slot = m_VectorGridPoints.effect[size_t(x * h + y)];
        if (slot) continue;
        SceneObject* deco = tmpl ? scene.Spawn(*tmpl, holder) : nullptr;
        slot = deco;
        SetPicture(deco, picture);
        if (generated && deco) generated->emplace_back(deco);
        tint = (tint + 1) % 3;
        SetTint(deco, tint);
    }
}

void VectorGrid::SetEffect(int nIndex, bool fFull) {
    PlaceEffects(nIndex, kEffectHolder, nullptr, fFull);
}

void VectorGrid::SetEffectAndHide(int nIndex, std::vector<Ref<SceneObject>>& generatedEffects,
                                  bool fFull) {
    PlaceEffects(nIndex, kRevealHolder, &generatedEffects, fFull);
}

void VectorGrid::RandomEffect(int nIndex, int randomNo, bool fFull) {
    if (FindHolder(kEffectHolder)) return;
    SceneObject* holder = FindHolder(kRevealHolder);
    if (!Catalogue::IsKnownEffect(nIndex)) return;
    if (!holder) holder = MakeHolder(kRevealHolder);
    // Equality on purpose: a holder that grew past 50 keeps taking decorations.
    if (holder->childCount() == kFullHolder) return;
    Scene& scene = object()->scene();
    const Template* tmpl = Prefab("Effect");
    const TexturePtr picture = LoadTexture(Catalogue::EffectPictureName(nIndex));
    nColorIndex = 0;
    nLimitYTop = FirstFreeRow(fFull);
    const int h = m_VectorGridPoints.h;
    FindSpots(nLimitYTop, GetRiderSizes().effect);
    int x = 0, y = 0;
    for (int attempt = 0; attempt < randomNo && DrawSpot(x, y); ++attempt) {
        Ref<SceneObject>& slot = m_VectorGridPoints.effect[size_t(x * h + y)];
        if (slot) continue;
        nColorIndex = (nColorIndex + 1) % 4;
        SceneObject* deco = tmpl ? scene.Spawn(*tmpl, holder) : nullptr;
        slot = deco;
        SetPicture(deco, picture);
        if (deco && m_EffectList) m_EffectList->emplace_back(deco);
        SetTint(deco, nColorIndex);
    }
}

void VectorGrid::SetCoins(int randomNo, bool fFull) {
    Scene& scene = object()->scene();
    SceneObject* holder = FindHolder(kCoinHolder);
    for (auto& ref : m_VectorGridPoints.coins) ref.reset();
    if (!holder) holder = MakeHolder(kCoinHolder);
    holder->transform().SetPosition(transform().position());
    const Template* tmpl = Prefab("coin");
    const int h = m_VectorGridPoints.h;
    FindSpots(FirstFreeRow(fFull), GetRiderSizes().coin);
    int x = 0, y = 0;
    for (int attempt = 0; attempt < randomNo && DrawSpot(x, y); ++attempt) {
        Ref<SceneObject>& slot = m_VectorGridPoints.coins[size_t(x * h + y)];
        if (slot) continue;
        slot = tmpl ? scene.Spawn(*tmpl, holder) : nullptr;
    }
}

void VectorGrid::DestroyEffect() {
    RemoveRiders(Riders::AllDecorations);
}
