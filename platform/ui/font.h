// Fonts for labels: TrueType faces rasterised on demand into one shared
// atlas texture (white, coverage in alpha).
//
//   ui::Font* f = ui::Font::Get("Quicksand-Bold");
//   const ui::Glyph* g = f->GetGlyph('A', 48);   // 48 px em size
//
// Faces load from the asset folder (Fonts/<name>.ttf, which the build copies
// in), else from the system's font folders; a character the face lacks comes
// from the fallback face (DejaVu), and one neither has shows as U+FFFD's
// mark. When the atlas is full it starts over and
// its generation changes, so cached layouts know to ask again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/resources.h"

namespace ui {

struct Glyph {
    // Bitmap box relative to the pen on the baseline, pixels, y up.
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    Vec2 uv0, uv1;      // atlas corners: uv0 top-left, uv1 bottom-right
    bool empty = true;  // nothing to draw (a space)
};

class Font {
public:
    ~Font();
    // nullptr when neither the face nor the fallback can be found.
    static Font* Get(std::string_view name);

    // Metrics in em units (1 = the font size).
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineGap() const { return lineGap_; }
    float Advance(uint32_t cp);
    float Kern(uint32_t a, uint32_t b);
    // Rasterises on first use; a character no face has gets U+FFFD's glyph
    // (nullptr for a control, or when no face has that either).
    const Glyph* GetGlyph(uint32_t cp, int pixelSize);

    static TexturePtr AtlasTexture();
    static uint32_t AtlasGeneration();
    static void ResetAtlas();  // drops every glyph (tests)

private:
    struct Face;
    Font() = default;
    Face* FaceFor(uint32_t cp, int& glyphIndex);
    Face* ShownFace(uint32_t cp, int& glyphIndex);  // FaceFor, else the replacement mark's

    std::unique_ptr<Face> face_;
    Font* fallback_ = nullptr;
    float ascent_ = 0.8f, descent_ = -0.2f, lineGap_ = 0;
    std::unordered_map<uint64_t, Glyph> glyphs_;  // (pixel size, codepoint)
    bool warmingDigits_ = false;
    uint32_t glyphsGen_ = 0;
};

// UTF-8 to code points as utf8::Next reads them (each malformed part one
// U+FFFD). Keeps out's capacity.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out);

}  // namespace ui
