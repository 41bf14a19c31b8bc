// The slime's looks: its material and texture, and the decorations and coins
// that ride on random points under the holders "Effect", "Effect1" and "Coins".
#include <algorithm>
#include <array>
#include <cfloat>
#include <string>
#include <string_view>

#include "data/global.h"
#include "grid/riders.h"
#include "grid/vector_grid.h"
#include "platform/color.h"
#include "platform/resources.h"

namespace {

constexpr int kMaxEffectAttempts = 50;
// Riders are strewn about their points, up to kScatter of a cell off each
// way (in hundredths of a cell): the best of kScatterTries offsets, the one
// farthest from the riders of its kind around it, so a set neither lines up
// with the grid nor clumps.
constexpr float kScatter = 0.28f;
constexpr int kScatterSteps = 28;
constexpr int kScatterTries = 3;
// Decorations turn up to this many degrees either way and vary in size by a
// few hundredths; coins turn less and keep their size, which their collider has.
constexpr int kEffectTurn = 24, kCoinTurn = 12;
constexpr float kEffectMinScale = 0.92f;
constexpr int kEffectScaleSteps = 16;
constexpr float kEffectMaxScale = kEffectMinScale + 0.01f * kEffectScaleSteps;
// What a rider keeps clear of the slime's rim, as a share of its size.
constexpr float kRimMargin = 0.15f;
// Drawn, the tint table's colours only nudge a decoration's shade: doubled
// over the picture, as they were written for, they made a white pearl blue,
// olive or purple, nothing like its picture in the pickers.
constexpr float kTintShare = 0.07f;
constexpr float kEffectAlpha = 0.95f;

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

// The object's own renderer wins over one further down. Null in gives null out, so the setters
// below can take the result of a failed spawn unchecked.
MeshRenderer* RendererOf(SceneObject* o) {
    if (!o) return nullptr;
    if (auto* r = o->GetComponent<MeshRenderer>()) return r;
    return o->GetComponentInChildren<MeshRenderer>(true);
}

void SetPicture(SceneObject* o, const TexturePtr& tex) {
    if (MeshRenderer* r = RendererOf(o))
        if (r->material()) r->material()->mainTexture = tex;
}

Color ShadeOf(Color tint) {
    const float top = std::max({tint.r, tint.g, tint.b});
    if (!(top > 0)) return {1, 1, 1, kEffectAlpha};
    auto nudge = [&](float c) { return 1 - kTintShare + kTintShare * c / top; };
    return {nudge(tint.r), nudge(tint.g), nudge(tint.b), kEffectAlpha};
}

void SetTint(SceneObject* o, int entry) {
    if (MeshRenderer* r = RendererOf(o))
        if (Material* m = r->material().get()) {
            const Color tint = EffectTint(entry);
            m->SetColor("_TintColor", tint);
            m->SetColor("_Color", ShadeOf(tint));
        }
}

void SetAlpha(SceneObject* o, float alpha) {
    if (MeshRenderer* r = RendererOf(o))
        if (Material* m = r->material().get()) {
            Color c = m->GetColor("_Color");
            if (c.a != alpha) m->SetColor("_Color", {c.r, c.g, c.b, alpha});
        }
}

// The owner a rider set was made for (VectorGrid::m_RiderOwner then).
class RiderSetOwner : public Component {
public:
    int owner = 0;
};

// The dice a rider is strewn with: a hash of which rider of the slime it is
// and of its point, which the game's generator chose. A seed still replays
// a run, and strewing takes nothing from the generator, so everything else
// it decides draws as it did.
class RiderDice {
public:
    RiderDice(uint32_t serial, int vertex) : state_(serial * 0x9E3779B9u ^ uint32_t(vertex)) {}
    int Roll(int lo, int hi) {  // in [lo, hi]
        state_ += 0x9E3779B9u;
        uint32_t z = state_;
        z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
        z = (z ^ (z >> 13)) * 0xC2B2AE35u;
        z ^= z >> 16;
        return lo + int(z % uint32_t(hi - lo + 1));
    }

private:
    uint32_t state_;
};

// The ancestors are checked too, because a child goes away with its parent even when only the
// parent was queued for removal. Null counts as not dying.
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

// This swaps the whole material, while the two texture setters above write into whichever material
// is current. Set the material first and the texture second, or the picture stays behind on the
// old material.
void VectorGrid::ChangeMaterial(std::string_view strMaterial) {
    if (MeshRenderer* r = m_meshRenderer.get())
        r->SetMaterial(Resources::LoadMaterial("Materials/" + std::string(strMaterial)));
}

// ---- holders ----

// Holders are root objects. One already queued for removal counts as gone:
// anything spawned under it would vanish with it at the end of the frame.
SceneObject* VectorGrid::FindHolder(std::string_view name) const {
    // An inactive holder is passed over like a dying one, so callers treat it as absent. The first
    // match among the roots wins.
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

void VectorGrid::FindSpots(int firstRow, float size, float maxScale) {
    const int w = m_VectorGridPoints.w, h = m_VectorGridPoints.h;
    firstRow = std::clamp(firstRow, 0, h);
    // However it is strewn, a rider's picture keeps within `reach` of its
    // point; its point must lie that far and a margin inside the rim.
    const float reach = 0.5f * size * maxScale + kScatter * m_GridScale;
    const float inside = reach + kRimMargin * size - 1e-4f * m_GridScale;
    const Vec3 low = RestPosition(0, 0), high = RestPosition(w - 1, h - 1);
    // Where riders hang at rest: under holders at the slime's place, unturned.
    m_SpotWorld.clear();
    m_SpotAt.clear();
    const Vec3 origin = transform().position();
    for (int x = 0; x < w; ++x)
        for (int y = firstRow; y < h; ++y) {
            const Vec3 rest = RestPosition(x, y);
            if (std::min({rest.x - low.x, high.x - rest.x, rest.y - low.y, high.y - rest.y}) <
                inside)
                continue;
            m_SpotWorld.push_back(origin + rest + kRiderOffset);
            m_SpotAt.push_back(x * h + y);
        }
    m_SpotFits.assign(m_SpotWorld.size(), 1);
    if (m_RiderSpots) m_RiderSpots(m_SpotWorld, 2 * reach, m_SpotFits);
    m_SpotColumns.clear();
    m_SpotRows.clear();
    m_SpotFirst.assign(size_t(w), 0);
    m_SpotCount.assign(size_t(w), 0);
    // The spots run column by column: each column's rows come together.
    for (size_t i = 0; i < m_SpotAt.size(); ++i) {
        if (!m_SpotFits[i]) continue;
        const int x = m_SpotAt[i] / h;
        if (m_SpotCount[size_t(x)]++ == 0) {
            m_SpotFirst[size_t(x)] = int(m_SpotRows.size());
            m_SpotColumns.push_back(x);
        }
        m_SpotRows.push_back(m_SpotAt[i] % h);
    }
}

// A column with a spot, then one of its rows.
bool VectorGrid::DrawSpot(int& x, int& y) {
    if (m_SpotColumns.empty()) return false;
    x = m_SpotColumns[size_t(Draw(0, int(m_SpotColumns.size())))];
    const size_t first = size_t(m_SpotFirst[size_t(x)]);
    y = m_SpotRows[first + size_t(Draw(0, m_SpotCount[size_t(x)]))];
    return true;
}

VectorGrid::RiderPose VectorGrid::Scatter(int x, int y, const std::vector<Ref<SceneObject>>& riders,
                                          const std::vector<RiderPose>& poses, int maxTurn,
                                          float* scale) {
    const int w = m_VectorGridPoints.w, h = m_VectorGridPoints.h;
    RiderDice dice(m_Strewn++, x * h + y);
    RiderPose best;
    float bestGap = -1;
    for (int t = 0; t < kScatterTries; ++t) {
        const float u = kScatter * float(dice.Roll(-kScatterSteps, kScatterSteps)) / kScatterSteps;
        const float v = kScatter * float(dice.Roll(-kScatterSteps, kScatterSteps)) / kScatterSteps;
        float gap = FLT_MAX;
        for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, w - 1); ++nx)
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, h - 1); ++ny) {
                const size_t k = size_t(nx * h + ny);
                if ((nx == x && ny == y) || !riders[k]) continue;
                const float dx = float(nx - x) + poses[k].u - u,
                            dy = float(ny - y) + poses[k].v - v;
                gap = std::min(gap, dx * dx + dy * dy);
            }
        if (gap > bestGap) best.u = u, best.v = v, bestGap = gap;
    }
    best.roll = Quat::AngleAxis(float(dice.Roll(-maxTurn, maxTurn)), {0, 0, 1});
    if (scale) *scale = kEffectMinScale + 0.01f * float(dice.Roll(0, kEffectScaleSteps));
    return best;
}

void VectorGrid::Strew(SceneObject* deco, int x, int y) {
    if (!deco) return;
    float scale = 1;
    m_EffectPose[size_t(x * m_VectorGridPoints.h + y)] =
        Scatter(x, y, m_VectorGridPoints.effect, m_EffectPose, kEffectTurn, &scale);
    deco->transform().localScale = {scale, scale, scale};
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
    m_EffectPose.assign(size_t(m_VectorGridPoints.count()), RiderPose{});
    FindSpots(FirstFreeRow(fFull), GetRiderSizes().effect, kEffectMaxScale);
    int tint = 0, x = 0, y = 0;
    for (int attempt = 0; attempt < kMaxEffectAttempts && DrawSpot(x, y); ++attempt) {
        Ref<SceneObject>& slot = m_VectorGridPoints.effect[size_t(x * h + y)];
        if (slot) continue;
        SceneObject* deco = tmpl ? scene.Spawn(*tmpl, holder) : nullptr;
        slot = deco;
        Strew(deco, x, y);
        SetPicture(deco, picture);
        if (generated && deco) generated->emplace_back(deco);
        tint = (tint + 1) % 3;
        SetTint(deco, tint);
    }
}

void VectorGrid::SetEffect(int nIndex, bool fFull) {
    PlaceEffects(nIndex, kEffectHolder, nullptr, fFull);
}

// The new decorations are appended to generatedEffects, and entries already in it stay. Nothing is
// hidden here; the list gives the caller the means to do so.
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
    m_EffectPose.resize(size_t(m_VectorGridPoints.count()));
    FindSpots(nLimitYTop, GetRiderSizes().effect, kEffectMaxScale);
    int x = 0, y = 0;
    for (int attempt = 0; attempt < randomNo && DrawSpot(x, y); ++attempt) {
        Ref<SceneObject>& slot = m_VectorGridPoints.effect[size_t(x * h + y)];
        if (slot) continue;
        nColorIndex = (nColorIndex + 1) % 4;
        SceneObject* deco = tmpl ? scene.Spawn(*tmpl, holder) : nullptr;
        slot = deco;
        Strew(deco, x, y);
        SetPicture(deco, picture);
        if (deco && m_EffectList) m_EffectList->emplace_back(deco);
        SetTint(deco, nColorIndex);
    }
}

void VectorGrid::SetCoins(int randomNo, bool fFull) {
    Scene& scene = object()->scene();
    SceneObject* holder = FindHolder(kCoinHolder);
    const float now = Now();
    for (size_t i = 0; i < m_VectorGridPoints.coins.size(); ++i) {
        Ref<SceneObject>& ref = m_VectorGridPoints.coins[i];
        if (SceneObject* coin = ref.get(); coin && !Dying(coin)) {
            if (m_LeftCoins.size() >= size_t(kMaxLeftCoins)) {
                if (SceneObject* oldest = m_LeftCoins.front().coin.get()) scene.Remove(oldest);
                m_LeftCoins.erase(m_LeftCoins.begin());
            }
            const RiderPose pose = i < m_CoinPose.size() ? m_CoinPose[i] : RiderPose{};
            m_LeftCoins.push_back({coin, now, int(i), pose, coin->transform().localPosition});
        }
        ref.reset();
    }
    if (!holder) holder = MakeHolder(kCoinHolder);
    holder->transform().SetPosition(transform().position());
    const Template* tmpl = Prefab("coin");
    const int h = m_VectorGridPoints.h;
    m_CoinPose.resize(size_t(m_VectorGridPoints.count()));
    FindSpots(FirstFreeRow(fFull), GetRiderSizes().coin, 1);
    int x = 0, y = 0;
    for (int attempt = 0; attempt < randomNo && DrawSpot(x, y); ++attempt) {
        const size_t at = size_t(x * h + y);
        Ref<SceneObject>& slot = m_VectorGridPoints.coins[at];
        if (slot || LeftCoinOn(int(at))) continue;
        slot = tmpl ? scene.Spawn(*tmpl, holder) : nullptr;
        if (slot)
            m_CoinPose[at] =
                Scatter(x, y, m_VectorGridPoints.coins, m_CoinPose, kCoinTurn, nullptr);
    }
}

bool VectorGrid::LeftCoinOn(int vertex) const {
    for (const LeftCoin& left : m_LeftCoins)
        if (left.at == vertex && left.coin) return true;
    return false;
}

// A coin of an earlier group rides on, then fades; one that moved from where
// it was put is on its way to the counter and flies on whole.
void VectorGrid::FadeLeftCoins() {
    if (m_LeftCoins.empty()) return;
    const float now = Now();
    const bool carried = m_RenderMode == RenderMode::Plane &&
                         m_Vertices.size() == size_t(m_VectorGridPoints.count());
    size_t kept = 0;
    for (LeftCoin& left : m_LeftCoins) {
        SceneObject* coin = left.coin.get();
        if (!coin || Dying(coin)) continue;
        if (!(coin->transform().localPosition == left.place)) {
            SetAlpha(coin, 1);
            continue;
        }
        const float age = now - left.since;
        if (age >= kLeftCoinStay + kLeftCoinFade) {
            object()->scene().Remove(coin);
            continue;
        }
        if (age > kLeftCoinStay) SetAlpha(coin, 1 - (age - kLeftCoinStay) / kLeftCoinFade);
        if (carried && left.at < m_VectorGridPoints.count()) {
            Carry(coin, size_t(left.at), left.pose);
            left.place = coin->transform().localPosition;
        }
        m_LeftCoins[kept++] = left;
    }
    m_LeftCoins.erase(m_LeftCoins.begin() + long(kept), m_LeftCoins.end());
}

void VectorGrid::DestroyEffect() {
    RemoveRiders(Riders::AllDecorations);
}
