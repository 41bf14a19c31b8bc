/*
 * Turns asset names into shared textures, sprites, materials, sounds and templates, and converts
 * sounds to and from WAV bytes. Textures and materials take one path: refuse a name that could
 * leave the asset folder, answer from the cache, then from the remembered misses, then read a
 * mounted or disk file, and last ask the generator. Sounds ask for a stream before any file,
 * sprites build on textures, and templates come only from registration. All state sits in one
 * Store reached through S(), without a lock, so calls must not overlap between threads.
 */
#include "resources.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "log.h"
#include "platform/text.h"

// ---- pictures ----

std::shared_ptr<Texture> Texture::FromImage(std::string name, Image img) {
    auto t = std::make_shared<Texture>();
    t->name = std::move(name);
    t->image = std::move(img);
    return t;
}

// ---- materials ----

std::shared_ptr<Material> Material::Parse(std::string name, std::string_view text,
                                          std::string_view source) {
    // A material comes back even for empty or wholly bad text, with the class defaults for
    // whatever was not set. A repeated key overrides the earlier line, so a second 'texture' that
    // fails to load leaves the material with none.
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    int number = 0;
    // The line stays as far as it was understood; the rest of the material loads.
    auto bad = [&](const std::string& why) {
        // number is captured by reference, so the message names the line being read at the time,
        // counted from 1 with blank and comment lines included.
        LogLine("resources",
                "material '" + m->name + "' line " + std::to_string(number) + ": " + why + " (in " +
                    (source.empty() ? std::string("its text") : std::string(source)) + ")");
    };
    for (std::string_view line : text::Lines(text)) {
        ++number;
        const std::vector<std::string_view> words = text::Words(line);
        // Only a first word that begins with '#' makes a comment; further along a line it is an
        // ordinary word.
        if (words.empty() || words[0][0] == '#') continue;
        const std::string key(words[0]);
        if (key == "shader") {
            if (words.size() < 2)
                bad("'shader' without a name");
            else
                m->shader = words[1];
        } else if (key == "texture") {
            if (words.size() < 2) {
                bad("'texture' without a name");
                continue;
            }
            const std::string path(words[1]);
            // Loading through the store makes materials that name the same path share one Texture.
            // A miss leaves the pointer null and the material still loads.
            m->mainTexture = Resources::LoadTexture(path);
            if (!m->mainTexture) bad("no texture '" + path + "'");
        } else if (key == "color" || key == "tint") {
            // Read as far as the numbers go; what follows a bad one stays 1.
            Color c{1, 1, 1, 1};
            float* channel[] = {&c.r, &c.g, &c.b, &c.a};
            size_t read = 0;
            // For "color 1 0.5 0" there are four words: read reaches 3, where read + 1 is no
            // longer below 4, so alpha stays 1. The line is logged and the color is still set from
            // what was read.
            while (read < 4 && read + 1 < words.size() &&
                   text::ParseFloat(words[read + 1], *channel[read]))
                ++read;
            if (read < 4)
                bad("'" + key + "' wants four numbers R G B A: '" + std::string(line) + "'");
            m->SetColor(key == "color" ? "_Color" : "_TintColor", c);
        } else {
            bad("unknown key '" + key + "'");
        }
    }
    return m;
}

// ---- sounds ----

namespace {
// Little-endian whatever the host's byte order or alignment: 44 AC 00 00 (hex) gives 44100. Each
// byte is widened to unsigned before its shift, since a large top byte shifted by 24 would not fit
// a signed int. The caller guarantees four readable bytes.
uint32_t U32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
// Lowest byte first, the inverse of U32: 36 is written as 24 00 00 00 in hex.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
}  // namespace

// Walks the chunks after the 12-byte RIFF header and stops at the first "data" chunk, which must
// come after "fmt ". out is written only once everything has been checked, and LoadAudio relies on
// that: after a failure it hands the same clip to the generator.
bool DecodeWav(const std::vector<uint8_t>& b, AudioClip& out) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return false;
    size_t pos = 12;
    int channels = 0, rate = 0, bits = 0, format = 0;
    bool haveFmt = false;
    while (pos + 8 <= b.size()) {
        uint32_t size = U32(&b[pos + 4]);
        const uint8_t* body = &b[pos + 8];
        // The loop condition keeps this subtraction from going below zero. Every read of body
        // below depends on this test.
        if (size > b.size() - pos - 8) return false;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16) {
            // The fields sit at fixed offsets: format 0, channels 2, rate 4, bits 14. The byte
            // rate and block size between them are not read. A rate too big for int turns negative
            // and fails the range test under "data".
            format = U16(body);
            channels = U16(body + 2);
            rate = int(U32(body + 4));
            bits = U16(body + 14);
            haveFmt = true;
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (!haveFmt || format != 1 || bits != 16 || channels < 1 || channels > 2 ||
                rate < kMinWavRate || rate > kMaxWavRate)
                return false;
            out.channels = channels;
            out.sampleRate = rate;
            // An odd last byte is dropped: 5 bytes of data make 2 samples.
            out.samples.resize(size / 2);
            for (size_t i = 0; i < out.samples.size(); ++i)
                out.samples[i] = int16_t(U16(body + 2 * i));
            return true;
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a chunk of
        // size 5 moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

// v is emptied first, so it holds nothing after a refusal. A clip without samples, such as a
// streamed one, gives just the 44-byte header.
bool EncodeWav(const AudioClip& c, std::vector<uint8_t>& v) {
    v.clear();
    // The header's 32-bit sizes and rates must hold what the clip says.
    const uint64_t byteRate = uint64_t(uint32_t(c.sampleRate)) * uint32_t(c.channels) * 2;
    if (c.sampleRate <= 0 || c.channels < 1 || c.channels > 2 || byteRate > UINT32_MAX ||
        c.samples.size() > (UINT32_MAX - 36) / 2)
        return false;
    uint32_t dataBytes = uint32_t(c.samples.size() * 2);
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the "fmt " chunk and 8
    // for the "data" header make 36. One second of mono at 22050 Hz has 44100 data bytes, so 44136
    // is written.
    Put32(v, 36 + dataBytes);
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, 1);
    Put16(v, uint16_t(c.channels));
    Put32(v, uint32_t(c.sampleRate));
    Put32(v, uint32_t(byteRate));
    Put16(v, uint16_t(c.channels * 2));
    Put16(v, 16);
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, dataBytes);
    for (int16_t s : c.samples) Put16(v, uint16_t(s));
    return true;
}

// ---- the store ----

namespace {
// The values index kKindNames, missing and refused. A new kind goes before kKinds, which is the
// count, with its name at the same place in the list below.
enum Kind { kTexture, kSprite, kMaterial, kSound, kTemplate, kKinds };
constexpr const char* kKindNames[kKinds] = {"texture", "sprite", "material", "sound", "template"};

// The transparent std::less<> lets the maps and sets be searched with a string_view without
// building a string for each lookup.
struct Store {
    std::string root = "assets";
    AssetGenerator gen;
    std::map<std::string, TexturePtr, std::less<>> textures;
    std::map<std::string, SpritePtr, std::less<>> sprites;
    std::map<std::string, MaterialPtr, std::less<>> materials;
    std::map<std::string, AudioClipPtr, std::less<>> sounds;
    std::map<std::string, Template, std::less<>> templates;
    // Names looked up and not found, and names refused, per kind: each is
    // reported once, and a miss is not looked for again.
    std::set<std::string, std::less<>> missing[kKinds];
    std::set<std::string, std::less<>> refused[kKinds];
    // Folders of the asset folder, looked for once each: a build that ships
    // no pictures or sounds (the web's) asks the file system nothing more for
    // them, where every failed open costs (in the browser, a thrown error).
    std::map<std::string, bool, std::less<>> folders;
    // Bytes of the pictures decoded from files so far, against their budget.
    uint64_t pictureBytes = 0;
    uint64_t pictureBudget = kPictureFileBudget;
    // Files held in memory (Resources::MountPack), by path, and their folders.
    std::map<std::string, std::string, std::less<>> mounted;
    std::set<std::string, std::less<>> mountedFolders;
};
// Built on first use, so a call made while other static objects are being set up finds a ready
// store.
Store& S() {
    static Store s;
    return s;
}

// Why a name could leave the asset folder, or nullptr when it cannot.
const char* Unsafe(std::string_view p) {
    // Each reason is a string literal, so the pointer stays valid for the caller to log.
    if (p.empty()) return "it is empty";
    if (p.front() == '/') return "it is absolute";
    // On Windows a backslash separates folders and a colon follows a drive letter, so the split at
    // '/' below would not see those parts.
    if (p.find('\\') != std::string_view::npos || p.find(':') != std::string_view::npos)
        return "it holds a backslash or a colon";
    // A NUL would cut the name short in a C call such as stat, and the path opened would differ
    // from the one checked.
    if (p.find('\0') != std::string_view::npos) return "it holds a NUL";
    size_t start = 0;
    // The bound is <= so that a name ending in '/' is caught: for "a/" the second round starts at
    // 2, the size, and finds an empty part. "a/../b" is refused at its second part.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string_view part = p.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty()) return "it holds an empty part";
        if (part == "." || part == "..") return "it holds a '.' or '..' part";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return nullptr;
}

// False (after one line per name) when the name could leave the asset folder.
bool Allowed(Kind kind, std::string_view path) {
    const char* why = Unsafe(path);
    if (!why) return true;
    // The set is per kind, so a name refused both as a sprite and as a texture is logged once for
    // each.
    if (S().refused[kind].count(path)) return false;
    S().refused[kind].emplace(path);
    LogLine("resources", std::string("refused ") + kKindNames[kind] + " name " + LogQuote(path) +
                             " (" + why + "; names stay inside the asset folder " + S().root + ")");
    return false;
}

bool Missing(Kind kind, std::string_view path) {
    return S().missing[kind].count(path) != 0;
}
// Remembers the miss and says once what was looked for where.
void MarkMissing(Kind kind, std::string_view path, const std::string& where) {
    S().missing[kind].emplace(path);
    LogLine("resources",
            std::string("no ") + kKindNames[kind] + " " + LogQuote(path) + " (" + where + ")");
}
std::string FilePath(std::string_view path, std::string_view ext) {
    return S().root + "/" + std::string(path) + std::string(ext);
}
// Called whenever an old "not there" may have become wrong: a new root, a new generator or a
// cleared cache. Loaded assets are not touched, so after SetRoot a cached name still gives the
// asset from the old folder until ClearCache.
void ForgetMisses() {
    for (auto& m : S().missing) m.clear();
    for (auto& r : S().refused) r.clear();
    S().folders.clear();
}

// False when the asset file's folder does not exist (remembered).
bool FolderThere(const std::string& file) {
    // "assets/Textures/1.png" gives "assets/Textures/". The slash stays because MountPack cuts its
    // folder names the same way, and the two must match as keys.
    const std::string folder = file.substr(0, file.find_last_of('/') + 1);
    if (S().mountedFolders.count(folder)) return true;
    auto it = S().folders.find(folder);
    if (it == S().folders.end()) {
        struct stat st {};
        it = S().folders.emplace(folder, ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                 .first;
    }
    return it->second;
}

// A mounted file's bytes: false when there is none of that path.
bool ReadMounted(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why,
                 bool& found) {
    // found separates "not in a pack" from "in a pack but over the limit". Callers turn to the
    // disk only in the first case, so a mounted file that is too large is not replaced by one on
    // disk.
    auto it = S().mounted.find(path);
    found = it != S().mounted.end();
    if (!found) return false;
    if (it->second.size() > limit) {
        if (why) *why = "more than " + std::to_string(limit);
        return false;
    }
    out.assign(it->second.begin(), it->second.end());
    return true;
}

// An asset file's bytes (see Resources::ReadFile).
bool ReadAssetFile(const std::string& file, std::vector<uint8_t>& out, size_t limit = SIZE_MAX,
                   std::string* why = nullptr) {
    bool found = false;
    const bool read = ReadMounted(file, out, limit, why, found);
    if (found) return read;
    return FolderThere(file) && text::ReadFile(file, out, limit, why);
}

// What the generator said about a name it was asked for.
std::string GeneratorMiss(bool hasGenerator) {
    return hasGenerator ? "the generator has none" : "no generator for this kind";
}
}  // namespace

namespace Resources {
void SetRoot(std::string dir) {
    S().root = std::move(dir);
    ForgetMisses();
}
const std::string& Root() {
    return S().root;
}
void SetGenerator(AssetGenerator gen) {
    S().gen = std::move(gen);
    ForgetMisses();
}

bool IsSafePath(std::string_view p) {
    return Unsafe(p) == nullptr;
}

// Takes a full path, not an asset name: no root or extension is added, and the name rules are the
// caller's to apply.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why) {
    bool found = false;
    const bool read = ReadMounted(path, out, limit, why, found);
    return found ? read : text::ReadFile(path, out, limit, why);
}

// The whole list is checked before the first file is stored, which is what keeps a bad pack from
// being half mounted. With folder "/assets", the list "3 a.txt", "2 b/c", an empty line and then
// "abcde" stores "abc" as /assets/a.txt and "de" as /assets/b/c.
bool MountPack(std::string_view pack, const std::string& folder, std::string* why) {
    auto fail = [&](const std::string& what) {
        if (why) *why = what;
        return false;
    };
    constexpr std::string_view kMagic = "slimepack\n";
    if (pack.substr(0, kMagic.size()) != kMagic) return fail("it does not start with 'slimepack'");
    size_t at = kMagic.size();
    std::vector<std::pair<std::string, size_t>> files;
    uint64_t total = 0;
    for (;;) {
        const size_t end = pack.find('\n', at);
        if (end == std::string_view::npos) return fail("its list of files has no end");
        const std::string_view line = pack.substr(at, end - at);
        at = end + 1;
        if (line.empty()) break;
        const size_t space = line.find(' ');
        const std::string_view digits = line.substr(0, space);
        uint64_t size = 0;
        // Twelve digits at most keep size far inside 64 bits, so the multiplication below cannot
        // overflow.
        if (space == std::string_view::npos || digits.empty() || digits.size() > 12)
            return fail("a line of its list is not '<bytes> <name>'");
        for (char c : digits) {
            if (c < '0' || c > '9') return fail("a line of its list is not '<bytes> <name>'");
            size = size * 10 + uint64_t(c - '0');
        }
        const std::string_view name = line.substr(space + 1);
        if (const char* unsafe = Unsafe(name))
            return fail("the name " + LogQuote(name) + " is refused (" + unsafe + ")");
        total += size;
        // Tested on every line, so total never grows far past the pack's size and cannot wrap
        // around.
        if (total > pack.size()) return fail("its files run past its end");
        files.emplace_back(std::string(name), size_t(size));
    }
    if (total != pack.size() - at) return fail("its files and its length disagree");
    for (auto& [name, size] : files) {
        std::string path = folder + "/" + name;
        // The folder is cut out before path is moved from on the next line. A path mounted twice
        // keeps the later bytes.
        S().mountedFolders.insert(path.substr(0, path.find_last_of('/') + 1));
        S().mounted[std::move(path)] = std::string(pack.substr(at, size));
        at += size;
    }
    return true;
}

void UnmountPacks() {
    S().mounted.clear();
    S().mountedFolders.clear();
}

// On a miss, `where` says what was tried.
static bool LoadImage(std::string_view path, Image& img, std::string& where) {
    std::vector<uint8_t> bytes;
    const std::string file = FilePath(path, ".png");
    std::string why;
    PngLayout layout;
    // CheckPng reads the dimensions first, so the budget is weighed before memory is spent on
    // decoding. From here an empty why means no file could be opened, a filled one means an
    // unreadable file, and a filled where means over the budget.
    if (ReadAssetFile(file, bytes, kMaxPngBytes, &why) &&
        (why = CheckPng(bytes, &layout)).empty()) {
        const uint64_t size = uint64_t(layout.width) * layout.height * 4;
        // A picture of 4096 x 4096 takes 64 MiB, so four fill the default 256 MiB exactly and are
        // accepted, while a fifth goes to the generator.
        if (S().pictureBytes + size > S().pictureBudget) {
            LogLine("resources", "not decoding " + file + ": its " + std::to_string(size) +
                                     " bytes would take the pictures from files past their " +
                                     std::to_string(S().pictureBudget) + " (" +
                                     std::to_string(S().pictureBytes) + " taken)");
            where = "over the budget " + file;
        } else if (DecodePng(bytes, img, &why)) {
            // Counted only after a successful decode. Pictures from the generator are not counted,
            // and the sum goes back down only in ClearCache.
            S().pictureBytes += size;
            return true;
        }
    }
    if (!where.empty()) {
        // Over the budget: said above.
    } else if (why.empty()) {
        where = "no file " + file;
    } else {
        LogLine("resources", "unreadable picture " + file + " (" + why + ")");
        where = "unreadable " + file;
    }
    if (S().gen.image && S().gen.image(path, img)) return true;
    where += ", " + GeneratorMiss(bool(S().gen.image));
    return false;
}

TexturePtr LoadTexture(std::string_view path) {
    if (!Allowed(kTexture, path)) return nullptr;
    // The cache holds a strong reference, so a texture lives until ClearCache even when nothing
    // else uses it.
    if (auto it = S().textures.find(path); it != S().textures.end()) return it->second;
    if (Missing(kTexture, path)) return nullptr;
    Image img;
    std::string where;
    if (!LoadImage(path, img, where)) {
        MarkMissing(kTexture, path, where);
        return nullptr;
    }
    auto t = Texture::FromImage(std::string(path), std::move(img));
    S().textures.emplace(std::string(path), t);
    return t;
}

SpritePtr LoadSprite(std::string_view path) {
    if (!Allowed(kSprite, path)) return nullptr;
    if (auto it = S().sprites.find(path); it != S().sprites.end()) return it->second;
    TexturePtr tex = LoadTexture(path);
    // No miss is recorded here: LoadTexture has already logged and remembered it under its own
    // kind.
    if (!tex) return nullptr;
    auto s = std::make_shared<Sprite>();
    // Without a slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole path becomes
    // the name.
    s->name = std::string(path.substr(path.find_last_of('/') + 1));
    s->texture = tex;
    s->border = S().gen.nineSliceBorder ? S().gen.nineSliceBorder(path) : 0;
    S().sprites.emplace(std::string(path), s);
    return s;
}

MaterialPtr LoadMaterial(std::string_view path) {
    if (!Allowed(kMaterial, path)) return nullptr;
    if (auto it = S().materials.find(path); it != S().materials.end()) return it->second;
    if (Missing(kMaterial, path)) return nullptr;
    std::string text;
    std::vector<uint8_t> bytes;
    std::string source = FilePath(path, ".mat");
    if (ReadAssetFile(source, bytes)) {
        text.assign(bytes.begin(), bytes.end());
    } else if (S().gen.text && S().gen.text(path, text)) {
        // Replaced so that Parse's messages name the generator instead of a file that was not
        // read.
        source = "the generator's text for " + std::string(path);
    } else {
        MarkMissing(kMaterial, path,
                    "no file " + source + ", " + GeneratorMiss(bool(S().gen.text)));
        return nullptr;
    }
    auto m = Material::Parse(std::string(path.substr(path.find_last_of('/') + 1)), text, source);
    S().materials.emplace(std::string(path), m);
    return m;
}

AudioClipPtr LoadAudio(std::string_view path) {
    if (!Allowed(kSound, path)) return nullptr;
    if (auto it = S().sounds.find(path); it != S().sounds.end()) return it->second;
    if (Missing(kSound, path)) return nullptr;
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::string(path.substr(path.find_last_of('/') + 1));
    if (S().gen.stream && S().gen.stream(path, *clip)) {
        S().sounds.emplace(std::string(path), clip);
        return clip;
    }
    std::vector<uint8_t> bytes;
    const std::string file = FilePath(path, ".wav");
    bool read = ReadAssetFile(file, bytes);
    bool ok = read && DecodeWav(bytes, *clip);
    // Logged apart from the miss, because the generator may still supply the sound and then no
    // miss is reported.
    if (read && !ok)
        LogLine("resources", "unreadable sound " + file +
                                 " (not 16-bit PCM WAV, mono or stereo, at 1000 to 192000 Hz)");
    if (!ok) ok = S().gen.sound && S().gen.sound(path, *clip);
    if (!ok) {
        MarkMissing(
            kSound, path,
            (read ? "unreadable " : "no file ") + file + ", " + GeneratorMiss(bool(S().gen.sound)));
        return nullptr;
    }
    S().sounds.emplace(std::string(path), clip);
    return clip;
}

// The pointer leads into the map. Registering other paths leaves it valid, registering the same
// path replaces what it points at, and ClearTemplates ends it.
const Template* LoadTemplate(std::string_view path) {
    if (!Allowed(kTemplate, path)) return nullptr;
    auto it = S().templates.find(path);
    if (it != S().templates.end()) return &it->second;
    // Not remembered as a miss: one may be registered later.
    if (!Missing(kTemplate, path)) MarkMissing(kTemplate, path, "none registered");
    return nullptr;
}

void RegisterTemplate(std::string path, Template t) {
    S().templates.insert_or_assign(std::move(path), std::move(t));
}

uint64_t SetPictureFileBudget(uint64_t bytes) {
    // Handing back the old budget lets a caller restore it afterwards. Bytes already counted stay
    // counted.
    return std::exchange(S().pictureBudget, bytes);
}

// Assets still held elsewhere stay alive, but the next load of the same name makes a new one.
// Templates are kept.
void ClearCache() {
    S().pictureBytes = 0;
    S().textures.clear();
    S().sprites.clear();
    S().materials.clear();
    S().sounds.clear();
    ForgetMisses();
}
void ClearTemplates() {
    S().templates.clear();
}
}  // namespace Resources
