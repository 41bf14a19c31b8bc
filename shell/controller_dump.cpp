// The controller's part of the script player's dump: the state, the coins,
// the slime's grid, look and sound, and what rides on it; then each
// registered screen adds its own.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "grid/vector_grid.h"
#include "platform/ui/canvas.h"
#include "shell/ui_main.h"

namespace {
// FNV-1a over the bit patterns of every point's position, as hex: two runs
// that moved the slime alike give the same text, to the last bit.
std::string PointsHash(const VectorGrid& grid) {
    uint64_t h = 1469598103934665603ull;
    for (const Vec3& v : grid.Vertices())
        for (float f : {v.x, v.y, v.z}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            for (int i = 0; i < 4; ++i) h = (h ^ ((bits >> (8 * i)) & 0xFF)) * 1099511628211ull;
        }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

Json DumpGrid(const VectorGrid& grid) {
    // std::max would skip a NaN: a point that is not a number makes the
    // depth NaN (null in the JSON) and is counted.
    float depth = 0;
    int nonFinite = 0;
    for (const Vec3& v : grid.Vertices()) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            ++nonFinite;
            depth = std::nanf("");
        } else if (!std::isnan(depth)) {
            depth = std::max(depth, std::fabs(v.z));
        }
    }
    MeshRenderer* r = grid.m_meshRenderer.get();
    const MaterialPtr& m = r ? r->material() : MaterialPtr();
    // The range of the vertex colours, channel by channel: one colour when
    // min equals max.
    Color lo{1e9f, 1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f, -1e9f};
    for (const Color& c : grid.VertexColors()) {
        lo = {std::min(lo.r, c.r), std::min(lo.g, c.g), std::min(lo.b, c.b), std::min(lo.a, c.a)};
        hi = {std::max(hi.r, c.r), std::max(hi.g, c.g), std::max(hi.b, c.b), std::max(hi.a, c.a)};
    }
    return {{"width", grid.PointsWidth()},
            {"height", grid.PointsHeight()},
            {"maxDepth", depth},
            {"restDistanceScale", grid.RestScaleInEffect()},
            {"velocityDamping", grid.m_VelocityDamping},
            {"nonFinite", nonFinite},
            {"material", m ? m->name : ""},
            {"texture", m && m->mainTexture ? m->mainTexture->name : ""},
            {"colorMin", {lo.r, lo.g, lo.b, lo.a}},
            {"colorMax", {hi.r, hi.g, hi.b, hi.a}},
            {"pointsHash", PointsHash(grid)}};
}
}  // namespace

void UIMain::Dump(Json& j) const {
    j["state"] = StateText(m_state);
    Json screens = Json::object();
    for (const Ref<GameScreen>& r : m_screens)
        if (GameScreen* s = r.get())
            screens[std::string(s->screenName())] = {{"state", int(s->screenState())},
                                                     {"shown", s->object()->activeSelf()},
                                                     {"alpha", ui::GetAlpha(s->object())}};
    j["screens"] = screens;
    j["coin"] = coin;
    j["timeCoin"] = time_Coin;
    j["gateDown"] = m_bDown;
    AudioSource* sound = m_audio.get();
    j["slimeSound"] = {{"clip", sound && sound->clip ? sound->clip->name : ""},
                       {"playing", sound && sound->isPlaying()},
                       {"time", sound ? sound->time() : 0.0f},
                       {"muted", m_bSound}};
    if (const VectorGrid* grid = m_VectorGrid.get()) {
        j["grid"] = DumpGrid(*grid);
        j["effects"] = grid->CountRiders(VectorGrid::Riders::Decorations);
        j["randomEffects"] = grid->CountRiders(VectorGrid::Riders::Loose);
        j["coins"] = grid->CountRiders(VectorGrid::Riders::Coins);
    }
    for (const Ref<GameScreen>& r : m_screens)
        if (GameScreen* s = r.get()) s->Dump(j);
}
