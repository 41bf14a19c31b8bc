// Resource names and the dispatch from a name to its generator.
#include <string>

#include "internal.h"

namespace assetgen {
namespace {

// "12" -> 12; rejects empty text, signs, leading zeros and anything too big.
bool ParseIndex(std::string_view s, int limit, int& out) {
    // At most three digits, so the value stays below 1000 and can't overflow.
    if (s.empty() || s.size() > 3) return false;
    // Gives each index a single spelling: "0" and "7" pass, "07" doesn't.
    if (s.size() > 1 && s[0] == '0') return false;
    int v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return false;
        v = v * 10 + (ch - '0');
    }
    // The limit is exclusive, and out is written only on success, so a caller's value survives a
    // rejected name.
    if (v >= limit) return false;
    out = v;
    return true;
}

bool StartsWith(std::string_view s, std::string_view p) {
    // substr stops at the end of s, so a text shorter than the prefix compares unequal instead of
    // reading past its end.
    return s.substr(0, p.size()) == p;
}

// Returns an entry inside the table that UiSprites gives, not a copy, or nullptr when the folder
// or the name doesn't match exactly.
const UiSprite* FindUi(std::string_view path) {
    constexpr std::string_view kUi = "Sprites/ui/";
    if (!StartsWith(path, kUi)) return nullptr;
    std::string_view name = path.substr(kUi.size());
    int n = 0;
    const UiSprite* all = UiSprites(n);
    for (int i = 0; i < n; ++i) {
        if (name == all[i].name) return &all[i];
    }
    return nullptr;
}

struct Material {
    const char* name;
    const char* text;
};

// Slime materials: the mesh multiplies the texture by the vertex colours and
// adds its own gloss; decorations multiply by their tint.
const Material kMaterials[] = {
    {"Materials/food", "shader slime\ntexture Textures/0\ncolor 1 1 1 1\n"},
    {"Materials/slime", "shader slime\ntexture Textures/1\ncolor 1 1 1 1\n"},
    {"Materials/effect", "shader tint\ntexture Textures/effect0\ncolor 1 1 1 1\ntint 1 1 1 1\n"},
};

}  // namespace

// Tries the name families by prefix and draws only the picture asked for. The effect and asmr
// names must be tested before plain "Textures/", which is a prefix of both: "Textures/effect7"
// would otherwise be parsed as the index "effect7" and rejected. On false, out is left as it was.
bool MakeImage(std::string_view path, Image& out) {
    int i = 0;
    if (StartsWith(path, "Textures/effect")) {
        // 15 is the length of "Textures/effect", so "Textures/effect7" leaves "7" to parse. The
        // offsets below are likewise their prefixes' lengths and must change with them.
        if (!ParseIndex(path.substr(15), kEffectCount, i)) return false;
        out = Effect(i).ToImage();
        return true;
    }
    if (StartsWith(path, "Textures/asmr")) {
        if (!ParseIndex(path.substr(13), kPictureCount, i)) return false;
        out = Picture(i, kPictureW, kPictureH).ToImage();
        return true;
    }
    if (StartsWith(path, "Sprites/asmr")) {
        if (!ParseIndex(path.substr(12), kPictureCount, i)) return false;
        // The same picture as the texture of that index, drawn at thumbnail size.
        out = Picture(i, kPictureThumbW, kPictureThumbH).ToImage();
        return true;
    }
    if (StartsWith(path, "Textures/")) {
        if (!ParseIndex(path.substr(9), kSlimeTextureCount, i)) return false;
        out = SlimeTexture(i, kTexW, kTexH).ToImage();
        return true;
    }
    if (StartsWith(path, "Sprites/food")) {
        // Shares its limit with the slime textures, so each of them has a thumbnail of the same
        // index.
        if (!ParseIndex(path.substr(12), kSlimeTextureCount, i)) return false;
        out = FoodThumb(i).ToImage();
        return true;
    }
    if (const UiSprite* ui = FindUi(path)) {
        out = ui->draw().ToImage();
        return true;
    }
    return false;
}

constexpr std::string_view kSounds = "Sounds/";

bool MakeSound(std::string_view path, Sound& out) {
    if (!StartsWith(path, kSounds)) return false;
    // The folder is cut off and Synth judges the rest, so "Sounds/slime" asks it for "slime".
    return Synth(path.substr(kSounds.size()), out);
}

bool HasSound(std::string_view path) {
    if (!StartsWith(path, kSounds)) return false;
    int n = 0;
    // Compares with the list of names and makes no samples. The list has to agree with what Synth
    // accepts, or this answer and MakeSound's would differ.
    const char* const* names = SoundList(n);
    for (int i = 0; i < n; ++i)
        if (path.substr(kSounds.size()) == names[i]) return true;
    return false;
}

bool MakeText(std::string_view path, std::string& out) {
    for (const Material& m : kMaterials) {
        if (path == m.name) {
            out = m.text;
            return true;
        }
    }
    return false;
}

// The order is that of the loops, then of the sprite table. Numbers are written without leading
// zeros, as ParseIndex demands. A new family of pictures needs a loop here and a branch in both
// MakeImage and ImageSize.
std::vector<std::string> ImageNames() {
    std::vector<std::string> v;
    for (int i = 0; i < kSlimeTextureCount; ++i) v.push_back("Textures/" + std::to_string(i));
    for (int i = 0; i < kEffectCount; ++i) v.push_back("Textures/effect" + std::to_string(i));
    for (int i = 0; i < kSlimeTextureCount; ++i) v.push_back("Sprites/food" + std::to_string(i));
    for (int i = 0; i < kPictureCount; ++i) v.push_back("Textures/asmr" + std::to_string(i));
    for (int i = 0; i < kPictureCount; ++i) v.push_back("Sprites/asmr" + std::to_string(i));
    int n = 0;
    const UiSprite* ui = UiSprites(n);
    for (int i = 0; i < n; ++i) v.push_back(std::string("Sprites/ui/") + ui[i].name);
    return v;
}

std::vector<std::string> SoundNames() {
    std::vector<std::string> v;
    int n = 0;
    const char* const* names = SoundList(n);
    for (int i = 0; i < n; ++i) v.push_back(std::string("Sounds/") + names[i]);
    return v;
}

std::vector<std::string> TextNames() {
    std::vector<std::string> v;
    for (const Material& m : kMaterials) v.push_back(m.name);
    return v;
}

// Follows MakeImage branch by branch, with the same prefixes, order and limits, so both accept the
// same names. A change to one has to be made in the other. On false, width and height keep their
// values.
bool ImageSize(std::string_view path, int& width, int& height) {
    int i = 0;
    if (StartsWith(path, "Textures/effect")) {
        if (!ParseIndex(path.substr(15), kEffectCount, i)) return false;
        width = height = kEffectSize;
        return true;
    }
    if (StartsWith(path, "Textures/asmr")) {
        if (!ParseIndex(path.substr(13), kPictureCount, i)) return false;
        width = kPictureW;
        height = kPictureH;
        return true;
    }
    if (StartsWith(path, "Sprites/asmr")) {
        if (!ParseIndex(path.substr(12), kPictureCount, i)) return false;
        width = kPictureThumbW;
        height = kPictureThumbH;
        return true;
    }
    if (StartsWith(path, "Textures/")) {
        if (!ParseIndex(path.substr(9), kSlimeTextureCount, i)) return false;
        width = kTexW;
        height = kTexH;
        return true;
    }
    if (StartsWith(path, "Sprites/food")) {
        if (!ParseIndex(path.substr(12), kSlimeTextureCount, i)) return false;
        width = height = kThumbSize;
        return true;
    }
    if (const UiSprite* ui = FindUi(path)) {
        width = ui->width;
        height = ui->height;
        // The title's size can be changed by SetTitleWidth, so the table's figures are overwritten
        // with the current ones.
        if (path == "Sprites/ui/title") TitleSize(width, height);
        return true;
    }
    return false;
}

int NineSliceBorder(std::string_view path) {
    const UiSprite* ui = FindUi(path);
    // Only UI sprites have a border, so an unknown name and a picture such as "Textures/3" both
    // give 0.
    return ui ? ui->border : 0;
}

}  // namespace assetgen
