/*
 * Keeps the slime list in memory in step with its stored text, and turns records into the names,
 * colours and feel values used elsewhere. loadData fills the list from the store or from a
 * built-in catalogue; after that, saveData writes the whole list out again. The Catalogue
 * functions keep no state: they look things up in fixed tables and answer a bad index or text with
 * an empty value, -1, false or a default. Names and feel both rest on a slime's kind, an index
 * into parallel tables.
 */
#include "global.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "platform/color.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/utf8.h"

// Stops at INT_MAX, because adding one more would overflow a signed int.
void Global::increaseRate() {
    int n = Saved::RateCount();
    Prefs::SetInt(Saved::kRateCount, n < INT_MAX ? n + 1 : n);
    Prefs::Flush();
}

void Global::saveData() {
    Saved::SetSlimeListText(SlimeListToJson(m_slimeData));
    Prefs::Flush();
}

// Inserting at the front moves every slime up one place, so m_nPlaying moves too: index 2 becomes
// 3 and still means the same slime. A negative index is left alone.
void Global::AddSlimeFirst(SlimeInfo slime) {
    m_slimeData.m_slimeList.insert(m_slimeData.m_slimeList.begin(), std::move(slime));
    if (m_nPlaying >= 0) ++m_nPlaying;
    saveData();
}

// Each call also raises the rate count, and replaces the list in memory, so unsaved changes to it
// are lost.
void Global::loadData() {
    increaseRate();
    std::string text = Saved::SlimeListText();
    SlimeListRead read = ReadSlimeList(text);
    m_slimeData = std::move(read.data);
    if (!read.complete) {
        // The next save replaces "slime_list"; keep the player's text first.
        Prefs::SetString(Saved::kSlimeListBackup, text);
        LogLine("data",
                "could not read all of \"slime_list\"; its text is kept under \"slime_list.bad\"");
    }
    // Tested after the read, so a stored list with no slimes is refilled just like a missing one.
    bool empty = m_slimeData.m_slimeList.empty();
    if (empty) m_slimeData.m_slimeList = FirstRunCatalogue();
    // A complete list with entries is not written back. After an incomplete read the save comes
    // last, once the backup holds the old text.
    if (empty || !read.complete) saveData();
}

// Makes one slime per entry of m_consitencyType, using the position as texture and thumb number
// and the entry's value as the row in the three feel tables. A new entry therefore needs a value
// those tables cover.
std::vector<SlimeInfo> Global::FirstRunCatalogue() {
    std::vector<SlimeInfo> list;
    list.reserve(m_consitencyType.size());
    for (size_t i = 0; i < m_consitencyType.size(); ++i) {
        size_t kind = size_t(m_consitencyType[i]);
        SlimeInfo s;
        s.m_nTexture = int(i);
        s.m_fRestDistanceScalar = m_RestDistanceScalar[kind];
        s.m_fVelocityDamping = m_VelocityDamping[kind];
        s.m_fDelay = m_fDelays[kind];
        s.m_strMaterial = "food";
        s.m_strColor = "#FFFFFF00";
        // IsKnownEffect rejects -1, so the slime carries no decoration.
        s.m_nEffect = -1;
        s.m_strSound = "slime";
        s.m_strThumb = "food" + std::to_string(i);
        list.push_back(std::move(s));
    }
    return list;
}

namespace Catalogue {

namespace {
// What COLOR_EFFECT is parsed as: the entries themselves, except the fourth,
// which lost a digit of its alpha (see Global::COLOR_EFFECT).
constexpr std::array<std::string_view, 4> kEffectTintText{
    Global::COLOR_EFFECT[0], Global::COLOR_EFFECT[1], Global::COLOR_EFFECT[2], "#9550CF5A"};

// "food12" -> 12; -1 when the text is not a prefix plus a plain decimal
// (no sign, no leading zero).
int NumberAfter(std::string_view text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return -1;
    std::string_view digits = text.substr(prefix.size());
    // Nine digits at most reach 999999999, which fits an int. "food0" gives 0, while "food07"
    // gives -1.
    if (digits.empty() || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int n = -1;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Parsing must stop exactly at the end, so "food1x" is refused instead of read as 1.
    if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return -1;
    return n;
}
}  // namespace

// DefaultName passes the -1 of a failed palette search straight in and relies on getting an empty
// name back.
std::string_view ColorName(int index) {
    return index >= 0 && size_t(index) < kColorNames.size() ? kColorNames[size_t(index)]
                                                            : std::string_view();
}

std::optional<Color> PaletteColor(int index) {
    std::string_view text = PaletteText(index);
    Color c;
    if (text.empty() || !ParseHtmlColor(text, c)) return std::nullopt;
    return c;
}

std::string_view PaletteText(int index) {
    if (index < 0 || index >= int(kPalette.size())) return {};
    return kPalette[size_t(index)];
}

std::optional<Color> EffectTint(int entry) {
    Color c;
    if (entry < 0 || entry >= int(kEffectTintText.size()) ||
        !ParseHtmlColor(kEffectTintText[size_t(entry)], c))
        return std::nullopt;
    return c;
}

Color ParseColorOr(std::string_view text, Color fallback) {
    ParseHtmlColor(text, fallback);  // leaves fallback alone on failure
    return fallback;
}

std::string TextureName(int texture) {
    if (texture < 0 || texture >= kTextureCount) return {};
    return std::to_string(texture);
}

bool IsKnownEffect(int effect) {
    return effect >= 0 && effect < kEffectCount;
}

std::string EffectPictureName(int effect) {
    if (!IsKnownEffect(effect)) return {};
    return "effect" + std::to_string(effect);
}

bool IsKnownThumb(std::string_view name) {
    int n = NumberAfter(name, "food");
    return n >= 0 && n < kTextureCount;
}

bool IsKnownSound(std::string_view name) {
    for (std::string_view s : kSounds)
        if (s == name) return true;
    return false;
}

// An unknown texture counts as kind 1, the same default NearestKind starts from. FeelOf uses the
// result as a table index without a further check.
int KindOf(const SlimeInfo& rec) {
    if (rec.m_nTexture < 0 || rec.m_nTexture >= int(Global::m_consitencyType.size())) return 1;
    return Global::m_consitencyType[size_t(rec.m_nTexture)];
}

// Adds the absolute differences in rest distance and damping and keeps the smallest sum. On a tie
// the lower kind wins, since only a strictly smaller distance replaces it.
int NearestKind(float rest, float damping) {
    int best = 1;  // what the slime starts as, for values that are not numbers
    float bestDistance = INFINITY;
    for (size_t k = 0; k < kKindNames.size(); ++k) {
        const float d = std::fabs(rest - Global::m_RestDistanceScalar[k]) +
                        std::fabs(damping - Global::m_VelocityDamping[k]);
        // A NaN distance compares false here, so kind 1 stands.
        if (d < bestDistance) bestDistance = d, best = int(k);
    }
    return best;
}

// Compares spelling, not colour: letter case is ignored, but the same colour written with an added
// alpha does not match. The length test must come first, because std::equal reads as many palette
// characters as the text has.
int PaletteIndexOf(std::string_view text) {
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (size_t i = 0; i < kPalette.size(); ++i)
        if (kPalette[i].size() == text.size() &&
            std::equal(text.begin(), text.end(), kPalette[i].begin(),
                       [&](char a, char b) { return upper(a) == upper(b); }))
            return int(i);
    return -1;
}

std::string DefaultName(const SlimeInfo& rec) {
    // A ready-made slime's kind is its texture's; a made one is always on
    // texture 0 and feels like the type it was given.
    const int kind = rec.m_nTexture == 0
                         ? NearestKind(rec.m_fRestDistanceScalar, rec.m_fVelocityDamping)
                         : KindOf(rec);
    const std::string kindName(kKindNames[size_t(std::clamp(kind, 0, 2))]);
    const std::string_view color = ColorName(PaletteIndexOf(rec.m_strColor));
    // A colour outside the palette has no name, so only the kind is used, whatever the mix colours
    // are.
    if (color.empty()) return kindName + " Slime";
    const std::string first(color);
    const std::string_view second = rec.m_mixColors.empty()
                                        ? std::string_view()
                                        : ColorName(PaletteIndexOf(rec.m_mixColors[0]));
    // Both names appear only for a single mix colour that is in the palette and a result that
    // fits. A longer, unnamed or multiple mix falls through to "Swirl".
    if (rec.m_mixColors.size() == 1 && !second.empty()) {
        std::string two = first + " & " + std::string(second) + " " + kindName;
        if (two.size() <= kMaxNameLength) return two;  // palette names are ASCII
    }
    if (!rec.m_mixColors.empty()) return first + " Swirl " + kindName;
    return first + " " + kindName;
}

bool IsShowableName(std::string_view name) {
    return utf8::CleanLine(name, kMaxNameLength) == name;
}

// The default is worked out on each call and not stored in the record, so it follows later changes
// to colour or feel.
std::string NameOf(const SlimeInfo& rec) {
    std::string name = utf8::CleanLine(rec.m_strName, kMaxNameLength);
    return name.empty() ? DefaultName(rec) : name;
}

namespace {
std::string Number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

// One value into [lo, hi]; a non-finite one becomes `fallback`. Says what it
// did in `adjusted`.
float Keep(float v, float lo, float hi, float fallback, const char* name, std::string& adjusted) {
    // Infinities take the fallback too, not the nearest bound. With bounds 0 and 1, a value of 1.5
    // is kept as 1 and noted as "1.5 lies outside 0..1, took 1".
    float kept = std::isfinite(v) ? std::min(std::max(v, lo), hi) : fallback;
    if (kept == v) return v;
    if (!adjusted.empty()) adjusted += "; ";
    adjusted += std::string(name) + " " + Number(v) +
                (std::isfinite(v) ? " lies outside " + Number(lo) + ".." + Number(hi)
                                  : " is not a number; the kind's default is") +
                ", took " + Number(kept);
    return kept;
}
}  // namespace

// Leaves the record untouched and returns corrected copies. The three calls append to the same
// text, which stays empty when nothing had to change.
SlimeFeel FeelOf(const SlimeInfo& rec) {
    const size_t kind = size_t(KindOf(rec));
    SlimeFeel f;
    f.restDistanceScalar =
        Keep(rec.m_fRestDistanceScalar, kMinRestScale, kMaxRestScale,
             Global::m_RestDistanceScalar[kind], "m_fRestDistanceScalar", f.adjusted);
    f.velocityDamping = Keep(rec.m_fVelocityDamping, kMinVelocityDamping, kMaxVelocityDamping,
                             Global::m_VelocityDamping[kind], "m_fVelocityDamping", f.adjusted);
    f.delay =
        Keep(rec.m_fDelay, kMinDelay, kMaxDelay, Global::m_fDelays[kind], "m_fDelay", f.adjusted);
    return f;
}

}  // namespace Catalogue
