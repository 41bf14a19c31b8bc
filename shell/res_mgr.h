// The game's resource loader: one call per kind, each from its own folder.
// Names come from saved data and are used unchanged; anything not found (or
// trying to leave the asset folder) gives nothing.
#pragma once

#include <string>
#include <string_view>

#include "platform/resources.h"

struct ResMgr {
    static SpritePtr GetSprite(std::string_view name) {
        return Resources::LoadSprite(Path("Sprites/", name));
    }
    static const Template* GetTemplate(std::string_view name) {
        return Resources::LoadTemplate(Path("Prefabs/", name));
    }
    static TexturePtr GetTexture(std::string_view name) {
        return Resources::LoadTexture(Path("Textures/", name));
    }
    static MaterialPtr GetMaterial(std::string_view name) {
        return Resources::LoadMaterial(Path("Materials/", name));
    }
    // The list cell template; the same folder as GetTemplate.
    static const Template* GetCell(std::string_view name) { return GetTemplate(name); }
    static AudioClipPtr GetAudio(std::string_view name) {
        return Resources::LoadAudio(Path("Sounds/", name));
    }

private:
    static std::string Path(std::string_view folder, std::string_view name) {
        std::string p(folder);
        p += name;
        return p;
    }
};
