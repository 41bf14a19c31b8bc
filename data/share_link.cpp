/*
 * Turns a slime record into a text that fits in a link, and such a text back into a record. Encode
 * writes the fields as a compact JSON object whose bytes Base64Url spells in SlimeMix's alphabet,
 * and Make puts the result behind a page address. Open walks the same path backwards, then holds
 * the fields to the limits in Catalogue and SlimeMix and returns either a record or a reason. The
 * page and the offered link are the state kept between calls, each in its own function-local
 * static.
 */
#include "data/share_link.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "data/global.h"
#include "data/slime_mix.h"
#include "platform/color.h"
#include "platform/json.h"

namespace ShareLink {
namespace {

// Shared with SlimeMix because FromBase64Url reads characters back through SlimeMix::ValueOf.
constexpr std::string_view kAlphabet = SlimeMix::kAlphabet;

// Bits already written stay in acc above the waiting ones; the mask with 63 ignores them and the
// unsigned shift drops them in the end. The single byte 0x7B gives index 30, then its last two
// bits padded to 48.
std::string Base64Url(std::string_view bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    uint32_t acc = 0;
    int bits = 0;
    for (unsigned char c : bytes) {
        acc = acc << 8 | c;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 63];
        }
    }
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
    return out;
}

// Six or more bits left over mean a last character that completes no byte, as in a one-character
// text. With the padding check this leaves each byte string just one accepted spelling.
std::optional<std::string> FromBase64Url(std::string_view text) {
    std::string out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        const int v = SlimeMix::ValueOf(c);
        if (v < 0) return std::nullopt;
        acc = acc << 6 | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += char((acc >> bits) & 0xFF);
        }
    }
    // Leftover bits must be the zero padding of the last byte.
    if (bits >= 6 || (acc & ((1u << bits) - 1)) != 0) return std::nullopt;
    return out;
}

// The record's fields under one-letter keys, so the link stays short.
constexpr const char* kTexture = "t";
// Links already sent carry these letters: after a change to a required one, Open would refuse them
// for lacking the field.
constexpr const char* kRest = "r";
constexpr const char* kDamping = "d";
constexpr const char* kDelay = "w";
constexpr const char* kMaterial = "m";
constexpr const char* kColor = "c";
constexpr const char* kEffect = "e";
constexpr const char* kSound = "s";
constexpr const char* kThumb = "h";
// Only when the slime has them:
constexpr const char* kName = "n";
constexpr const char* kMixColors = "x";  // the swirled colours, an array of texts
constexpr const char* kMix = "p";        // where they lie (data/slime_mix.h)

// The shortest decimal that reads back as the same float, as a double: a
// link's 0.05 stays "0.05", not the float's 0.05000000074505806.
double Short(float f) {
    // JSON has no form for infinity or NaN. The 0 still passes Open as a damping or delay, but
    // lies below the smallest rest scale.
    if (!std::isfinite(f)) return 0;
    char buf[32];
    // Nine significant digits identify any float, so the loop ends with an exact match. For 0.55f
    // one digit gives 0.6, which reads back differently, and two give 0.55.
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
        if (std::strtof(buf, nullptr) == f) break;
    }
    return std::strtod(buf, nullptr);
}

// The length test comes first, so s[0] is not read from an empty text. The parsed colour is
// dropped; only whether it parses matters.
bool IsColorText(std::string_view s) {
    Color c;
    return s.size() == 9 && s[0] == '#' && ParseHtmlColor(s, c);
}

}  // namespace

// Checks no ranges: a record outside the game's limits still gets a code, which Open then refuses.
std::string Encode(const SlimeInfo& s) {
    Json j = {{kTexture, s.m_nTexture},
              {kRest, Short(s.m_fRestDistanceScalar)},
              {kDamping, Short(s.m_fVelocityDamping)},
              {kDelay, Short(s.m_fDelay)},
              {kMaterial, s.m_strMaterial},
              {kColor, s.m_strColor},
              {kEffect, s.m_nEffect},
              {kSound, s.m_strSound},
              {kThumb, s.m_strThumb}};
    if (!s.m_strName.empty()) j[kName] = s.m_strName;
    if (!s.m_mixColors.empty()) j[kMixColors] = s.m_mixColors;
    if (!s.m_strMix.empty()) j[kMix] = s.m_strMix;
    // A name is shown, never looked up: broken UTF-8 in it is mended, not refused here.
    return Base64Url(j.dump(-1, ' ', false, Json::error_handler_t::replace));
}

// Without a '#' find returns npos and substr keeps the whole page; "page#old" becomes
// "page#slime=" and the code.
std::string Make(const SlimeInfo& slime, std::string_view page) {
    return std::string(page.substr(0, page.find('#'))) + "#" + std::string(kKey) + Encode(slime);
}

namespace {
std::string& PageRef() {
    static std::string page(kDefaultPage);
    return page;
}
}  // namespace

// An empty page brings the default back.
void SetPage(std::string page) {
    PageRef() = page.empty() ? std::string(kDefaultPage) : std::move(page);
}

const std::string& Page() {
    return PageRef();
}

namespace {
std::optional<std::string>& Offered() {
    static std::optional<std::string> link;
    return link;
}
}  // namespace

void Offer(std::string link) {
    Offered() = std::move(link);
}

std::optional<std::string> TakeOffered() {
    // Taking empties the slot, so a second call returns nothing until another Offer.
    return std::exchange(Offered(), std::nullopt);
}

Opened Open(std::string_view link) {
    Opened o;
    // o.slime is filled only after the last check, so a refusal never carries a half-read record.
    auto refuse = [&](std::string why) {
        o.why = std::move(why);
        return o;
    };
    // Tested before any decoding, so the work below is bounded by kMaxLink.
    if (link.size() > kMaxLink)
        return refuse("the link is " + std::to_string(link.size()) + " characters long, over " +
                      std::to_string(kMaxLink));
    std::string_view code = link;
    // Both prefixes are optional, which lets a whole link, a fragment and a bare code share one
    // path.
    if (size_t hash = code.find('#'); hash != std::string_view::npos) code = code.substr(hash + 1);
    if (code.substr(0, kKey.size()) == kKey) code = code.substr(kKey.size());
    if (code.empty()) return refuse("the link holds no slime");
    std::optional<std::string> text = FromBase64Url(code);
    if (!text) return refuse("the link's slime is not in the link alphabet (A-Z a-z 0-9 - _)");
    // The false turns exceptions off; bad JSON comes back as a discarded value instead.
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return refuse("the link's slime is not readable");

    SlimeInfo s;
    struct Field {
        const char* key;
        bool number;
        bool whole;
    };
    // A whole field must be written as a JSON integer, so a texture of 5.0 is refused here
    // although a saved list accepts it. The other numbers may be written either way.
    const Field fields[] = {
        {kTexture, true, true}, {kRest, true, false},      {kDamping, true, false},
        {kDelay, true, false},  {kMaterial, false, false}, {kColor, false, false},
        {kEffect, true, true},  {kSound, false, false},    {kThumb, false, false}};
    for (const Field& f : fields) {
        auto it = j.find(f.key);
        if (it == j.end()) return refuse(std::string("the link's slime lacks \"") + f.key + "\"");
        const bool ok =
            f.number ? (f.whole ? it->is_number_integer() : it->is_number()) : it->is_string();
        if (!ok)
            return refuse(std::string("the link's \"") + f.key + "\" is not " +
                          (f.number ? (f.whole ? "a whole number" : "a number") : "a text"));
    }
    // Counts the recognised fields present, for the comparison with j.size() below: nine required
    // ones and a name make 10, and an eleventh, unknown key gives the refusal.
    size_t known = std::size(fields);
    for (const char* key : {kName, kMix})
        if (auto it = j.find(key); it != j.end()) {
            if (!it->is_string())
                return refuse(std::string("the link's \"") + key + "\" is not a text");
            ++known;
        }
    if (auto it = j.find(kMixColors); it != j.end()) {
        if (!it->is_array() || it->size() > size_t(SlimeMix::kMaxExtra))
            return refuse("the link's swirled colours are not a list of one or two");
        for (const Json& c : *it) {
            if (!c.is_string()) return refuse("the link's swirled colours are not texts");
            s.m_mixColors.push_back(c.get<std::string>());
        }
        ++known;
    }
    if (j.size() != known) return refuse("the link's slime has fields the game does not know");

    // Compares before narrowing to int, so 4294967296 is refused rather than wrapped to 0. The key
    // must have passed the presence and type checks above, since j[key] would add a missing one.
    auto whole = [&](const char* key, long long lo, long long hi, int& out) {
        const long long v = j[key].get<long long>();
        if (v < lo || v > hi) return false;
        out = int(v);
        return true;
    };
    // The range test is done on the double, so 1e300 never reaches the conversion to float.
    auto real = [&](const char* key, float lo, float hi, float& out) {
        const double v = j[key].get<double>();
        if (!std::isfinite(v) || v < lo || v > hi) return false;
        out = float(v);
        return true;
    };
    if (!whole(kTexture, 0, Catalogue::kTextureCount - 1, s.m_nTexture))
        return refuse("the link's texture is not one the game has");
    // Catalogue::FeelOf is documented to clamp saved records into these same ranges; a link
    // outside them is refused instead.
    if (!real(kRest, Catalogue::kMinRestScale, Catalogue::kMaxRestScale, s.m_fRestDistanceScalar) ||
        !real(kDamping, Catalogue::kMinVelocityDamping, Catalogue::kMaxVelocityDamping,
              s.m_fVelocityDamping) ||
        !real(kDelay, Catalogue::kMinDelay, Catalogue::kMaxDelay, s.m_fDelay))
        return refuse("the link's feel lies outside what a slime can have");
    // -1 is allowed too, though the decoration pictures start at 0.
    if (!whole(kEffect, -1, Catalogue::kEffectCount - 1, s.m_nEffect))
        return refuse("the link's decoration is not one the game has");
    s.m_strMaterial = j[kMaterial].get<std::string>();
    s.m_strColor = j[kColor].get<std::string>();
    s.m_strSound = j[kSound].get<std::string>();
    s.m_strThumb = j[kThumb].get<std::string>();
    // The materials a saved slime can name; a name is looked up as a file.
    if (s.m_strMaterial != "food") return refuse("the link's material is not one the game has");
    if (!IsColorText(s.m_strColor)) return refuse("the link's colour is not #RRGGBBAA");
    if (!Catalogue::IsKnownSound(s.m_strSound))
        return refuse("the link's sound is not one the game has");
    if (!Catalogue::IsKnownThumb(s.m_strThumb))
        return refuse("the link's picture is not one the game has");
    if (auto it = j.find(kMix); it != j.end()) s.m_strMix = it->get<std::string>();
    if (auto it = j.find(kName); it != j.end()) {
        s.m_strName = it->get<std::string>();
        if (!Catalogue::IsShowableName(s.m_strName))
            return refuse("the link's name is not a line of at most " +
                          std::to_string(Catalogue::kMaxNameLength) + " characters");
    }
    // Runs once both the swirled colours and the mix text are in s, as Of is given the whole
    // record. No result with an empty why is not an error; only a stated reason refuses the link.
    if (std::string why; !SlimeMix::Of(s, &why) && !why.empty())
        return refuse("the link's swirl is unusable: " + why);
    o.slime = std::move(s);
    return o;
}

}  // namespace ShareLink
