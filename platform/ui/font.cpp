#include "platform/ui/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/log.h"
#include "platform/utf8.h"

namespace ui {

namespace {
constexpr int kAtlasSize = 1024;
constexpr const char* kFallbackFace = "DejaVuSans-Bold";

// One shared atlas, packed in shelves; starting over when full is cheaper
// than a second texture and only happens when many sizes are on screen.
struct Atlas {
    TexturePtr texture;
    uint32_t generation = 1;
    // Next free spot and the height of the current shelf. Starting at 1 and stepping by size plus
    // 1 keeps a clear pixel between glyphs, so filtering does not blend neighbours: a glyph 10
    // wide at x = 1 fills columns 1 to 10, and the next starts at 12.
    int x = 1, y = 1, rowH = 0;

    void Ensure() {
        if (texture) return;
        ::Image img;
        img.width = img.height = kAtlasSize;
        // White and clear: one row, copied down (4 MB a byte at a time cost
        // the web build's start-up several milliseconds).
        const size_t row = size_t(kAtlasSize) * 4;
        img.rgba.resize(row * kAtlasSize);
        uint8_t* px = img.rgba.data();
        for (size_t i = 0; i < row; i += 4) px[i] = px[i + 1] = px[i + 2] = 255;
        for (size_t y = 1; y < size_t(kAtlasSize); ++y) std::memcpy(px + y * row, px, row);
        texture = Texture::FromImage("ui font atlas", std::move(img));
        texture->mipmaps = false;  // glyphs are made at the size they are drawn
    }
    void Reset() {
        Ensure();
        auto& px = texture->image.rgba;
        // Coverage lives in alpha alone; the colour channels keep the 255 that Ensure gave them.
        for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
        x = y = 1;
        rowH = 0;
        ++generation;
        ++texture->version;
    }
    // Space for w x h pixels; false when the atlas is full.
    bool Allocate(int w, int h, int& outX, int& outY) {
        Ensure();
        // Too big even for an empty atlas. A size that passes this test fits right after Reset,
        // which is why GetGlyph retries just once.
        if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
        if (x + w + 1 > kAtlasSize) {
            x = 1;
            y += rowH + 1;
            rowH = 0;
        }
        if (y + h + 1 > kAtlasSize) return false;
        outX = x;
        outY = y;
        x += w + 1;
        rowH = std::max(rowH, h);
        return true;
    }
};
Atlas& TheAtlas() {
    static Atlas a;
    return a;
}

// Desktop runs from the source tree and tests may have no asset folder.
constexpr const char* kSystemFontDirs[] = {"/usr/share/fonts/truetype/quicksand/",
                                           "/usr/share/fonts/truetype/dejavu/"};

bool ReadFont(std::string_view name, std::vector<uint8_t>& bytes) {
    std::string file = std::string(name) + ".ttf";
    if (Resources::ReadFile(Resources::Root() + "/Fonts/" + file, bytes)) return true;
    for (const char* dir : kSystemFontDirs)
        if (Resources::ReadFile(dir + file, bytes)) return true;
    return false;
}

std::string FontPlaces(std::string_view name) {
    std::string places = Resources::Root() + "/Fonts/";
    for (const char* dir : kSystemFontDirs) places += std::string(", ") + dir;
    return "no " + std::string(name) + ".ttf in " + places;
}
}  // namespace

struct Font::Face {
    std::vector<uint8_t> bytes;
    // Keeps a pointer into bytes, so that buffer must stay alive and unchanged for as long as the
    // face is used.
    stbtt_fontinfo info{};
    float emScale = 0;  // font units -> em
};

Font::~Font() = default;

// Both outcomes are remembered, so a missing font is searched for and logged once, and later calls
// go straight to the fallback. The fallback's own failure returns nullptr, which ends the
// recursion. Loaded fonts stay in the static map, so the returned pointer can be kept.
Font* Font::Get(std::string_view name) {
    static std::map<std::string, std::unique_ptr<Font>, std::less<>> fonts;
    static std::map<std::string, bool, std::less<>> missing;
    if (auto it = fonts.find(name); it != fonts.end()) return it->second.get();
    if (missing.count(name)) return name == kFallbackFace ? nullptr : Get(kFallbackFace);

    auto face = std::make_unique<Face>();
    std::string why;
    if (!Resources::IsSafePath(name))
        why = "the name would leave the font folders";
    else if (!ReadFont(name, face->bytes))
        why = FontPlaces(name);
    else if (!stbtt_InitFont(&face->info, face->bytes.data(),
                             stbtt_GetFontOffsetForIndex(face->bytes.data(), 0)))
        why = "its file is not a font it can read";
    if (!why.empty()) {
        LogLine("ui", "no font " + LogQuote(name) + " (" + why + ")" +
                          (name == kFallbackFace ? "; labels stay empty"
                                                 : "; using " + std::string(kFallbackFace)));
        missing.emplace(std::string(name), true);
        return name == kFallbackFace ? nullptr : Get(kFallbackFace);
    }
    std::unique_ptr<Font> f(new Font());
    // Scaling an em to 1 pixel gives em units per font unit: with 2048 units per em, an ascent of
    // 1536 becomes 0.75.
    face->emScale = stbtt_ScaleForMappingEmToPixels(&face->info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&face->info, &asc, &desc, &gap);
    f->ascent_ = float(asc) * face->emScale;
    f->descent_ = float(desc) * face->emScale;
    f->lineGap_ = float(gap) * face->emScale;
    f->face_ = std::move(face);
    // The fallback has no fallback of its own, so FaceFor recurses one level at most.
    if (name != kFallbackFace) f->fallback_ = Get(kFallbackFace);
    Font* raw = f.get();
    fonts.emplace(std::string(name), std::move(f));
    return raw;
}

// Glyph index 0 means the face lacks the character. The index belongs to the returned face, so the
// two must be used together; nullptr means neither face has it.
Font::Face* Font::FaceFor(uint32_t cp, int& glyph) {
    glyph = stbtt_FindGlyphIndex(&face_->info, int(cp));
    if (glyph != 0 || !fallback_) return glyph != 0 ? face_.get() : nullptr;
    return fallback_->FaceFor(cp, glyph);
}

Font::Face* Font::ShownFace(uint32_t cp, int& glyph) {
    if (Face* f = FaceFor(cp, glyph)) return f;
    // A character no face has shows as the replacement mark, not as
    // nothing: a name of emoji the fonts lack is still seen to be there.
    return cp >= 0x20 && cp != 0xFFFD ? FaceFor(0xFFFD, glyph) : nullptr;
}

float Font::Advance(uint32_t cp) {
    int g = 0;
    Face* f = ShownFace(cp, g);
    if (!f) return 0;
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&f->info, g, &adv, &lsb);
    return float(adv) * f->emScale;
}

float Font::Kern(uint32_t a, uint32_t b) {
    int ga = 0, gb = 0;
    Face* fa = ShownFace(a, ga);
    Face* fb = ShownFace(b, gb);
    if (!fa || fa != fb) return 0;
    return float(stbtt_GetGlyphKernAdvance(&fa->info, ga, gb)) * fa->emScale;
}

const Glyph* Font::GetGlyph(uint32_t cp, int pixelSize) {
    Atlas& atlas = TheAtlas();
    if (glyphsGen_ != atlas.generation) {
        glyphs_.clear();
        glyphsGen_ = atlas.generation;
    }
    uint64_t key = uint64_t(uint32_t(pixelSize)) << 32 | cp;
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    // Counting labels (the coin balance) meet new digits in play: the first
    // digit of a size brings all ten, so counting never rasterises mid-game.
    if (cp - '0' < 10u && !warmingDigits_) {
        warmingDigits_ = true;
        for (uint32_t d = '0'; d <= '9'; ++d) GetGlyph(d, pixelSize);
        warmingDigits_ = false;
        if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    }

    int g = 0;
    Face* f = ShownFace(cp, g);
    if (!f) return nullptr;
    float scale = f->emScale * float(pixelSize);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f->info, g, scale, scale, &x0, &y0, &x1, &y1);
    Glyph out;
    int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        int ax = 0, ay = 0;
        if (!atlas.Allocate(w, h, ax, ay)) {
            // Full: start over. Glyphs already handed out this frame are
            // stale; the caller sees the new generation and lays out again.
            LogInfo("ui", "font atlas full (" + std::to_string(kAtlasSize) + "x" +
                              std::to_string(kAtlasSize) + ") at a " + std::to_string(w) + "x" +
                              std::to_string(h) + " glyph of size " + std::to_string(pixelSize) +
                              "; starting over");
            atlas.Reset();
            glyphs_.clear();
            glyphsGen_ = atlas.generation;
            if (!atlas.Allocate(w, h, ax, ay)) return nullptr;
        }
        static std::vector<uint8_t> coverage;
        coverage.assign(size_t(w) * size_t(h), 0);
        stbtt_MakeGlyphBitmap(&f->info, coverage.data(), w, h, w, scale, scale, g);
        auto& px = atlas.texture->image.rgba;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                px[(size_t(ay + r) * kAtlasSize + size_t(ax + c)) * 4 + 3] =
                    coverage[size_t(r) * w + c];
        atlas.texture->RowsChanged(ay, ay + h);
        const float inv = 1.0f / float(kAtlasSize);
        out.x0 = float(x0);
        out.x1 = float(x1);
        out.y0 = float(-y1);  // stb's boxes grow downwards
        out.y1 = float(-y0);
        out.uv0 = {float(ax) * inv, float(ay) * inv};
        out.uv1 = {float(ax + w) * inv, float(ay + h) * inv};
        out.empty = false;
    }
    return &glyphs_.emplace(key, out).first->second;
}

TexturePtr Font::AtlasTexture() {
    TheAtlas().Ensure();
    return TheAtlas().texture;
}
uint32_t Font::AtlasGeneration() {
    return TheAtlas().generation;
}
void Font::ResetAtlas() {
    TheAtlas().Reset();
}

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    for (size_t i = 0; i < s.size();) out.push_back(utf8::Next(s, i));
}

}  // namespace ui
