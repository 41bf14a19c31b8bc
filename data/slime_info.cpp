#include "slime_info.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/json.h"

namespace {

using OrderedJson = nlohmann::ordered_json;

// Narrowing an out-of-range double to float is undefined, so do it by hand:
// anything that would round to a finite float is taken, the rest is refused.
bool NarrowToFloat(double d, float& out) {
    if (!std::isfinite(d)) return false;
    if (std::fabs(d) <= double(FLT_MAX)) {
        out = float(d);
        return true;
    }
    // Halfway between FLT_MAX and the next power of two still rounds down.
    if (std::fabs(d) < 0x1.ffffffp127) {
        out = std::signbit(d) ? -FLT_MAX : FLT_MAX;
        return true;
    }
    return false;
}

// The double with the fewest decimal digits that narrows back to exactly f, so
// the text says 0.55 rather than 0.550000011920929. Falls back to f itself,
// which always reads back exactly. JSON has no form for inf or NaN.
double ShortestDouble(float f) {
    if (!std::isfinite(f)) return 0.0;
    char buf[40];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        double d = std::strtod(buf, nullptr);
        float back = 0;
        if (NarrowToFloat(d, back) && back == f && std::signbit(back) == std::signbit(f)) return d;
    }
    return double(f);
}

// Each Take* leaves `out` alone when the member is missing or null and returns
// false only when the member is there with a value it cannot hold.
bool TakeInt(const Json& rec, const char* name, int& out) {
    auto it = rec.find(name);
    if (it == rec.end() || it->is_null()) return true;
    if (it->is_number_unsigned()) {
        std::uint64_t u = it->get<std::uint64_t>();
        if (u > std::uint64_t(INT_MAX)) return false;
        out = int(u);
        return true;
    }
    if (it->is_number_integer()) {
        std::int64_t i = it->get<std::int64_t>();
        if (i < INT_MIN || i > INT_MAX) return false;
        out = int(i);
        return true;
    }
    if (it->is_number_float()) {  // 5.0 is still the int 5
        double d = it->get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < double(INT_MIN) || d > double(INT_MAX))
            return false;
        out = int(d);
        return true;
    }
    return false;
}

bool TakeFloat(const Json& rec, const char* name, float& out) {
    auto it = rec.find(name);
    if (it == rec.end() || it->is_null()) return true;
    if (!it->is_number()) return false;
    return NarrowToFloat(it->get<double>(), out);
}

bool TakeString(const Json& rec, const char* name, std::string& out) {
    auto it = rec.find(name);
    if (it == rec.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

bool TakeStrings(const Json& rec, const char* name, std::vector<std::string>& out) {
    auto it = rec.find(name);
    if (it == rec.end() || it->is_null()) return true;
    if (!it->is_array()) return false;
    std::vector<std::string> taken;
    for (const Json& v : *it) {
        if (!v.is_string()) return false;
        taken.push_back(v.get<std::string>());
    }
    out = std::move(taken);
    return true;
}

}  // namespace

SlimeListRead ReadSlimeList(std::string_view text) {
    SlimeListRead r;
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        r.complete = false;
        return r;
    }
    auto list = root.find("m_slimeList");
    if (list == root.end() || list->is_null()) return r;  // "{}": no list yet
    if (!list->is_array()) {
        r.complete = false;
        return r;
    }
    r.data.m_slimeList.reserve(list->size());
    for (const Json& rec : *list) {
        if (rec.is_null()) continue;
        if (!rec.is_object()) {
            r.complete = false;
            continue;
        }
        SlimeInfo s;
        bool ok = TakeInt(rec, "m_nTexture", s.m_nTexture);
        ok &= TakeFloat(rec, "m_fRestDistanceScalar", s.m_fRestDistanceScalar);
        ok &= TakeFloat(rec, "m_fVelocityDamping", s.m_fVelocityDamping);
        ok &= TakeFloat(rec, "m_fDelay", s.m_fDelay);
        ok &= TakeString(rec, "m_strMaterial", s.m_strMaterial);
        ok &= TakeString(rec, "m_strColor", s.m_strColor);
        ok &= TakeInt(rec, "m_nEffect", s.m_nEffect);
        ok &= TakeString(rec, "m_strSound", s.m_strSound);
        ok &= TakeString(rec, "m_strThumb", s.m_strThumb);
        ok &= TakeString(rec, "m_strName", s.m_strName);
        ok &= TakeStrings(rec, "m_mixColors", s.m_mixColors);
        ok &= TakeString(rec, "m_strMix", s.m_strMix);
        if (!ok) r.complete = false;
        r.data.m_slimeList.push_back(std::move(s));
    }
    return r;
}

std::string JoinSlimeLists(std::string_view was, std::string_view here, std::string_view there) {
    const SlimeListRead base = ReadSlimeList(was), mine = ReadSlimeList(here),
                        theirs = ReadSlimeList(there);
    if (!mine.complete || !theirs.complete) return std::string(here);
    // What `there` added: its records beyond those it started from, each kept
    // as often as it was added (two like slimes are two slimes).
    std::vector<SlimeInfo> left = base.data.m_slimeList, added;
    for (const SlimeInfo& s : theirs.data.m_slimeList) {
        auto it = std::find(left.begin(), left.end(), s);
        if (it != left.end())
            left.erase(it);
        else
            added.push_back(s);
    }
    if (added.empty()) return std::string(here);
    SlimeInfoList joined;
    joined.m_slimeList = std::move(added);
    joined.m_slimeList.insert(joined.m_slimeList.end(), mine.data.m_slimeList.begin(),
                              mine.data.m_slimeList.end());
    return SlimeListToJson(joined);
}

std::string SlimeListToJson(const SlimeInfoList& list) {
    OrderedJson records = OrderedJson::array();
    for (const SlimeInfo& s : list.m_slimeList) {
        OrderedJson rec = OrderedJson::object();
        rec["m_nTexture"] = s.m_nTexture;
        rec["m_fRestDistanceScalar"] = ShortestDouble(s.m_fRestDistanceScalar);
        rec["m_fVelocityDamping"] = ShortestDouble(s.m_fVelocityDamping);
        rec["m_fDelay"] = ShortestDouble(s.m_fDelay);
        rec["m_strMaterial"] = s.m_strMaterial;
        rec["m_strColor"] = s.m_strColor;
        rec["m_nEffect"] = s.m_nEffect;
        rec["m_strSound"] = s.m_strSound;
        rec["m_strThumb"] = s.m_strThumb;
        if (!s.m_strName.empty()) rec["m_strName"] = s.m_strName;
        if (!s.m_mixColors.empty()) rec["m_mixColors"] = s.m_mixColors;
        if (!s.m_strMix.empty()) rec["m_strMix"] = s.m_strMix;
        records.push_back(std::move(rec));
    }
    OrderedJson root = OrderedJson::object();
    root["m_slimeList"] = std::move(records);
    // Strings set by code may hold broken UTF-8; dumping them must not abort
    // (the default handler throws, and the web build has no exceptions).
    return root.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}
