// Pieces shared between the generator files; not part of the public API.
#pragma once

#include <string_view>

#include "raster.h"

namespace assetgen {

// The slime sheet is a 9 by 16 point grid (8 by 15 cells) with the texture
// pinned to it, so a portrait texture keeps round things round.
inline constexpr int kTexW = 256;
inline constexpr int kTexH = 480;
inline constexpr int kSlimeTextureCount = 23;
inline constexpr int kEffectCount = 32;
inline constexpr int kEffectSize = 128;
inline constexpr int kThumbSize = 256;
// The painting screen's pictures: full size on the slime and in a saved
// picture, small in its picker.
inline constexpr int kPictureCount = 3;
inline constexpr int kPictureW = 1080, kPictureH = 1920;
inline constexpr int kPictureThumbW = 234, kPictureThumbH = 416;

// Opaque, tileable slime surface number index at any size (same look, scaled).
Canvas SlimeTexture(int index, int w, int h);
// Opaque painting-screen picture number index at any size (same layout, scaled).
Canvas Picture(int index, int w, int h);
// Decoration picture on a transparent background.
Canvas Effect(int index);
// Catalogue thumbnail: slime index in a little bowl.
Canvas FoodThumb(int index);

struct UiSprite {
    const char* name;   // below "Sprites/ui/"
    int border;         // nine-slice border in pixels, 0 when not nine-slice
    int width, height;  // what draw() makes (the title: at its default width)
    Canvas (*draw)();
};
const UiSprite* UiSprites(int& count);
// What the title's draw() makes now (SetTitleWidth).
void TitleSize(int& width, int& height);

// Shared drawing for sprites: a glossy slime blob whose surface is the
// given texture, centred at (cx, cy).
void DrawSlimeBlob(Canvas& c, const Canvas& tex, float cx, float cy, float rx, float ryTop,
                   float ryBottom);

bool Synth(std::string_view name, Sound& out);
const char* const* SoundList(int& count);

}  // namespace assetgen
