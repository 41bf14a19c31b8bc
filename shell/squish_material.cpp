/*
 * Chooses the slime's material and finds the matching variant of its sound. Texture is tested
 * before the springs, so a beaded texture wins over the type, and the result becomes the suffix of
 * the clip name to load.
 */
#include "shell/squish_material.h"

#include <array>
#include <cmath>
#include <string>

#include "data/global.h"
#include "grid/vector_grid.h"
#include "shell/res_mgr.h"

namespace {
// The types in the order of Global's feel tables.
constexpr std::array<std::string_view, 3> kTypeMaterial{"wet", "fluffy", "putty"};
// Textures full of bits (glitter, chips, berries, cookie crumbs, sprinkles)
// click like beads whatever their type.
constexpr std::array<std::string_view, 5> kBeadTextures{"3", "6", "11", "12", "16"};
}  // namespace

// A missing renderer, material or texture falls through to the type.
std::string_view SquishMaterial(const VectorGrid& grid) {
    const MeshRenderer* r = grid.m_meshRenderer.get();
    const Material* m = r ? r->material().get() : nullptr;
    if (m && m->mainTexture)
        for (std::string_view t : kBeadTextures)
            if (m->mainTexture->name == t || m->mainTexture->name == "Textures/" + std::string(t))
                return "beads";
    // The kind is used directly as an index, so the table must keep the order of NearestKind's
    // results.
    return kTypeMaterial[size_t(
        Catalogue::NearestKind(grid.m_RestDistanceScalar, grid.m_VelocityDamping))];
}

AudioClipPtr MaterialVoice(const AudioClipPtr& sound, std::string_view material) {
    if (!sound) return sound;
    const std::string_view name = sound->name;
    // Drops an earlier voice: "slime1-wet" gives "slime1", ready for "slime1-beads". Without a
    // dash the whole name stays.
    const std::string_view base = name.substr(0, name.find('-'));
    if (base != "slime" && base != "slime1" && base != "slime2") return sound;
    AudioClipPtr voiced = ResMgr::GetAudio(std::string(base) + "-" + std::string(material));
    return voiced && voiced->streamed() ? voiced : sound;
}
