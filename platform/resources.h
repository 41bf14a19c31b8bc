// The resource store: pictures, materials, sounds and templates by path.
//
//   auto tex = Resources::LoadTexture("Textures/1");   // nullptr when missing
//   auto mat = Resources::LoadMaterial("Materials/food");
//   Resources::RegisterTemplate("Prefabs/coin", MakeCoin);
//
// A path is a folder plus a name without extension. The store looks for a file
// of the requested kind under the asset folder (.png, .mat, .wav), then asks
// the built-in generator, and caches what it finds. Paths come from saved data,
// so anything that could leave the asset folder ("..", absolute, backslashes)
// finds nothing. Each miss and each refused name is logged once ("resources:
// no texture 'Textures/7' (no file <dir>/Textures/7.png, the generator has
// none)") and the miss is remembered, so asking every frame costs a lookup.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "math.h"
#include "scene.h"

// 8-bit RGBA, row 0 at the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
};

// Pictures the game has no use for are refused before decoding: a file over
// kMaxPngBytes, more than kMaxPngSide pixels on a side, or a chunk that
// claims more bytes than the file holds. The decoder's buffers are held to
// what the header's size needs, so a small file cannot make it ask for more.
inline constexpr int kMaxPngSide = 4096;
inline constexpr uint64_t kMaxPngPixels = uint64_t(kMaxPngSide) * kMaxPngSide;
inline constexpr size_t kMaxPngBytes = size_t(64) << 20;
// All the pictures decoded from files together hold at most this many bytes
// (a few pictures of the largest size); a file past it is left to the
// generator, logged.
inline constexpr uint64_t kPictureFileBudget = uint64_t(256) << 20;
struct PngLayout {
    uint32_t width = 0, height = 0;
    uint64_t dataBytes = 0;   // compressed image data, all chunks together
    int emptyDataChunks = 0;  // image data chunks of no bytes
};
// Why the bytes are not a PNG the game decodes ("its header claims 30000 x
// 30000 pixels, ..."); "" when they may be decoded, with `layout` filled.
std::string CheckPng(const std::vector<uint8_t>& bytes, PngLayout* layout = nullptr);
// False when the picture is refused or does not decode; `why` says which.
bool DecodePng(const std::vector<uint8_t>& bytes, Image& out, std::string* why = nullptr);
bool EncodePng(const Image& img, std::vector<uint8_t>& out);
bool WritePng(const std::string& path, const Image& img);

class Texture {
public:
    std::string name;
    Image image;           // kept for the renderer's upload and for tests
    uint32_t gpu = 0;      // the renderer's texture object, 0 until uploaded
    uint32_t version = 1;  // bump after changing `image` to re-upload
    // Drawn at about its own size (a glyph atlas): no mipmaps to make.
    bool mipmaps = true;
    int width() const { return image.width; }
    int height() const { return image.height; }
    // Rows [first, end) of `image` changed: a new version, of which a
    // renderer holding the version it last uploaded (Uploaded) sends only
    // the rows changed since (ChangedRowsSince). A version bumped by hand
    // means all of it.
    void RowsChanged(int first, int end) {
        if (rowsVersion_ != version) {  // bumped by hand: counted from here
            rowsSince_ = version;
            rowsFirst_ = first;
            rowsEnd_ = end;
        } else if (rowsFirst_ < rowsEnd_) {
            rowsFirst_ = first < rowsFirst_ ? first : rowsFirst_;
            rowsEnd_ = end > rowsEnd_ ? end : rowsEnd_;
        } else {
            rowsFirst_ = first;
            rowsEnd_ = end;
        }
        rowsVersion_ = ++version;
    }
    // A renderer holds this version now: rows are counted from it.
    void Uploaded() {
        rowsSince_ = rowsVersion_ = version;
        rowsFirst_ = rowsEnd_ = 0;
    }
    // For a renderer holding version `held`: the rows to send to bring it to
    // `version`; false when all of them.
    bool ChangedRowsSince(uint32_t held, int& first, int& end) const {
        if (held != rowsSince_ || version != rowsVersion_ || rowsFirst_ >= rowsEnd_) return false;
        first = rowsFirst_ < 0 ? 0 : rowsFirst_;
        end = rowsEnd_ > image.height ? image.height : rowsEnd_;
        return first < end;
    }
    static std::shared_ptr<Texture> FromImage(std::string name, Image img);

private:
    uint32_t rowsSince_ = 0, rowsVersion_ = 0;
    int rowsFirst_ = 0, rowsEnd_ = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

struct Sprite {
    std::string name;
    TexturePtr texture;
    int border = 0;  // nine-slice border in pixels on every side; 0 = plain
};
using SpritePtr = std::shared_ptr<Sprite>;

// A shader name plus named properties. Renderers hold their own copy.
class Material {
public:
    std::string name;
    std::string shader = "unlit";
    TexturePtr mainTexture;
    void SetColor(std::string_view prop, Color c) {
        colors_.insert_or_assign(std::string(prop), c);
    }
    bool HasColor(std::string_view prop) const { return colors_.find(prop) != colors_.end(); }
    Color GetColor(std::string_view prop, Color fallback = Color::White()) const {
        auto it = colors_.find(prop);
        return it == colors_.end() ? fallback : it->second;
    }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    // "shader NAME", "texture PATH", "color R G B A", "tint R G B A", one per line;
    // "#" starts a comment. A bad line is logged with its number and `source`
    // (where the text came from) and skipped as far as it was not understood.
    static std::shared_ptr<Material> Parse(std::string name, std::string_view text,
                                           std::string_view source = {});

private:
    std::map<std::string, Color, std::less<>> colors_;
};
using MaterialPtr = std::shared_ptr<Material>;

// A sound made while it plays (ambience that never repeats, a squish that
// follows the finger): the device pulls stereo frames as it needs them.
class SoundStream {
public:
    virtual ~SoundStream() = default;
    // The next `frames` interleaved stereo frames, each sample in -1..1.
    virtual void Fill(float* stereo, int frames) = 0;
    // How it is played, each 0..1: the finger's speed and how deep it
    // presses. A stream that follows no finger ignores it.
    virtual void Drive(float speed, float pressure) {
        (void)speed;
        (void)pressure;
    }
};

struct AudioClip {
    std::string name;
    int sampleRate = 22050;
    int channels = 1;
    std::vector<int16_t> samples;  // interleaved
    bool loop = false;             // a hint of the asset; sources decide
    // Set for a streamed sound: each play starts a fresh stream (stereo, at
    // sampleRate, seeded by the play) that plays until stopped; `samples`
    // stay empty.
    std::function<std::unique_ptr<SoundStream>(uint64_t seed)> stream;
    bool streamed() const { return bool(stream); }
    float length() const {
        return sampleRate > 0 && channels > 0
                   ? float(samples.size() / size_t(channels)) / float(sampleRate)
                   : 0.0f;
    }
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

// 16-bit PCM, mono or stereo, at a rate a sound device plays.
inline constexpr int kMinWavRate = 1000, kMaxWavRate = 192000;
bool DecodeWav(const std::vector<uint8_t>& bytes, AudioClip& out);
// False for a clip a WAV header cannot describe.
bool EncodeWav(const AudioClip& clip, std::vector<uint8_t>& out);

// What the built-in asset generator offers; any member may be empty.
struct AssetGenerator {
    std::function<bool(std::string_view path, Image& out)> image;
    std::function<bool(std::string_view path, AudioClip& out)> sound;
    // A sound made while it plays (AudioClip::stream): asked before files.
    std::function<bool(std::string_view path, AudioClip& out)> stream;
    std::function<bool(std::string_view path, std::string& out)> text;
    std::function<int(std::string_view path)> nineSliceBorder;
};

namespace Resources {
void SetRoot(std::string dir);  // the asset folder
const std::string& Root();
void SetGenerator(AssetGenerator gen);
bool IsSafePath(std::string_view path);
// False when the file cannot be opened, or (with `why` said) when it is
// larger than `limit` bytes; with a limit, also (with `why` said) when it is
// not a regular file, without waiting on it (text::ReadFile).
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = SIZE_MAX,
              std::string* why = nullptr);
// Files held in memory, read in place of the disk's by ReadFile and the
// asset loads: the browser's site has no file system and fetches its few
// files (the fonts, ads.json) as one pack, written by web/tools/pack.mjs:
//   "slimepack\n", a line "<bytes> <name>\n" a file, an empty line, the
//   files' bytes in that order.
// Each name is put under `folder` ("/assets" + "/" + "Fonts/a.ttf"). A pack
// that is not one keeps none of its files: false, and `why` says what is wrong.
bool MountPack(std::string_view pack, const std::string& folder, std::string* why = nullptr);
void UnmountPacks();  // tests

TexturePtr LoadTexture(std::string_view path);
SpritePtr LoadSprite(std::string_view path);
MaterialPtr LoadMaterial(std::string_view path);  // the shared original; copy before changing
AudioClipPtr LoadAudio(std::string_view path);
const Template* LoadTemplate(std::string_view path);
void RegisterTemplate(std::string path, Template t);

void ClearCache();  // drops cached pictures, materials and sounds (tests)
uint64_t SetPictureFileBudget(uint64_t bytes);  // the budget before (tests)
void ClearTemplates();
}  // namespace Resources
