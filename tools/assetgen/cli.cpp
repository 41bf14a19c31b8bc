// Writes every generated asset to a folder for inspection, optionally with a
// contact sheet of all pictures and a measurement report of all sounds.
//
//   assetgen_cli OUTDIR [--contact-sheet FILE.png] [--report FILE.txt] [--only PREFIX]
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "assetgen.h"
#include "soundcheck.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_easy_font.h>
#include <stb/stb_image_write.h>

namespace fs = std::filesystem;
using assetgen::Image;
using assetgen::Sound;

namespace {

// Each byte is XORed in before the multiply, so the result depends on byte order as well as
// content. The product wraps modulo 2^64 by unsigned arithmetic, and n = 0 returns the start value
// unchanged.
uint64_t Fnv(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Returns true only if every byte was accepted and the close succeeded. fclose stands first in the
// return so the handle is released even after a short write, and because buffered data may fail
// only when it is flushed there. Binary mode keeps newline bytes as they are; n = 0 makes an empty
// file and succeeds.
bool WriteFile(const fs::path& path, const void* data, size_t n) {
    FILE* f = std::fopen(path.string().c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data, 1, n, f) == n;
    return std::fclose(f) == 0 && ok;
}

// Appends the low byte first whatever the host's byte order: 0x11223344 becomes 44 33 22 11. Wav
// relies on this for its header fields.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// Builds a 44-byte header followed by 16-bit mono samples. The RIFF size leaves out its own first
// 8 bytes, hence 36 + data: 1000 samples give data = 2000, a RIFF size of 2036 and a file of 2044
// bytes. Both sizes are 32-bit fields, which limits the clip length.
std::vector<uint8_t> Wav(const Sound& s) {
    std::vector<uint8_t> b;
    uint32_t data = static_cast<uint32_t>(s.samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 1);  // mono
    Put32(b, static_cast<uint32_t>(s.sampleRate));
    // Bytes per second: one channel of 2 bytes per sample. This, the block size of 2 and the 16
    // bits below must change together if the sample format does.
    Put32(b, static_cast<uint32_t>(s.sampleRate * 2));
    Put16(b, 2);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    // The cast keeps the two's complement bits, so -2 is stored as 0xFFFE, bytes FE FF.
    for (int16_t v : s.samples) Put16(b, static_cast<uint16_t>(v));
    return b;
}

// Callback for stbi_write_png_to_func; ctx is the vector main passes in. It appends, so that
// vector has to start empty for each picture.
void PngToMemory(void* ctx, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(ctx);
    const auto* p = static_cast<const uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}

// ---------------------------------------------------------------- contact sheet

struct Sheet {
    // px holds w * h * 4 bytes, RGBA, row by row from the top. WriteSheet sizes it before anything
    // is drawn.
    int w, h;
    std::vector<uint8_t> px;
    // Mixes a straight-alpha colour over the sheet; pixels outside are dropped, so callers need
    // not clip. Adding 127 rounds the division: 20 at alpha 128 over 200 gives (2560 + 25400 +
    // 127) / 255 = 110. Alpha 0 leaves the colour as it was.
    void Blend(int x, int y, const uint8_t* c) {
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        uint8_t* d = &px[(static_cast<size_t>(y) * w + x) * 4];
        int a = c[3];
        for (int k = 0; k < 3; ++k)
            d[k] = static_cast<uint8_t>((c[k] * a + d[k] * (255 - a) + 127) / 255);
        d[3] = 255;
    }
    // The font library returns quads of four 16-byte vertices, each x, y, z and a colour. Floats 0
    // and 1 are therefore the first corner and floats 8 and 9 the opposite one, which is all an
    // axis-aligned rectangle needs. The static buffer has room for 937 quads and is shared by all
    // calls, so two threads must not draw text at once.
    void Text(int x, int y, const std::string& s, const uint8_t* col) {
        static char buf[60000];
        // The library takes a non-const char pointer, so it gets a copy.
        std::string t = s;
        int quads = stb_easy_font_print(0, 0, t.data(), nullptr, buf, sizeof buf);
        for (int q = 0; q < quads; ++q) {
            const float* v = reinterpret_cast<const float*>(buf + q * 4 * 16);
            int x0 = static_cast<int>(v[0]), y0 = static_cast<int>(v[1]);
            int x1 = static_cast<int>(v[8]), y1 = static_cast<int>(v[9]);
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx) Blend(x + xx, y + yy, col);
        }
    }
};

// Fits the picture into a square cell without ever enlarging it, then centres it. A 352 x 176
// picture in a 176 box gets k = 0.5, is drawn at 176 x 88 and moves down by 44. Width and height
// must not be zero.
void DrawInto(Sheet& s, const Image& img, int ox, int oy, int box) {
    float k = std::min(
        1.f, std::min(static_cast<float>(box) / img.width, static_cast<float>(box) / img.height));
    // A very thin picture could round down to no pixels at all: 1000 x 2 scales to a height of
    // 0.35, which max raises to 1.
    int dw = std::max(1, static_cast<int>(img.width * k)),
        dh = std::max(1, static_cast<int>(img.height * k));
    ox += (box - dw) / 2;
    oy += (box - dh) / 2;
    for (int y = 0; y < dh; ++y) {
        for (int x = 0; x < dw; ++x) {
            // Box filter over the source footprint.
            int sx0 = x * img.width / dw, sx1 = std::max(sx0 + 1, (x + 1) * img.width / dw);
            // Each output row starts where the previous one ended, so source rows are neither
            // skipped nor counted twice. With 256 rows shrunk to 176, output rows 0, 1 and 2 cover
            // source rows 0, 1 and 2-3.
            int sy0 = y * img.height / dh, sy1 = std::max(sy0 + 1, (y + 1) * img.height / dh);
            double acc[4] = {0, 0, 0, 0};
            int n = 0;
            for (int yy = sy0; yy < sy1; ++yy) {
                for (int xx = sx0; xx < sx1; ++xx) {
                    const uint8_t* p = &img.rgba[(static_cast<size_t>(yy) * img.width + xx) * 4];
                    double a = p[3] / 255.0;
                    // Colours are weighted by alpha so that hidden colour in transparent pixels
                    // cannot bleed into the edges. One opaque red and one clear green pixel
                    // average to pure red at alpha 128.
                    for (int c = 0; c < 3; ++c) acc[c] += p[c] * a;
                    acc[3] += a;
                    ++n;
                }
            }
            uint8_t c[4] = {0, 0, 0, 0};
            // A fully transparent footprint would divide by zero; c then stays at alpha 0 and the
            // checkerboard shows through.
            if (acc[3] > 0) {
                for (int i = 0; i < 3; ++i) c[i] = static_cast<uint8_t>(acc[i] / acc[3] + 0.5);
                c[3] = static_cast<uint8_t>(255.0 * acc[3] / n + 0.5);
            }
            s.Blend(ox + x, oy + y, c);
        }
    }
}

// Lays the pictures out in list order, 12 to a row. The row count rounds up, so 25 pictures need 3
// rows and a sheet of 2190 x 594; an empty list still writes a strip 6 pixels high.
bool WriteSheet(const fs::path& file, const std::vector<std::pair<std::string, Image>>& images) {
    const int box = 176, label = 14, pad = 6, cols = 12;
    int rows = static_cast<int>((images.size() + cols - 1) / cols);
    Sheet s{cols * (box + pad) + pad, rows * (box + label + pad) + pad, {}};
    // This also sets every alpha byte to 255, which is why the checkerboard loop writes only the
    // three colour bytes.
    s.px.assign(static_cast<size_t>(s.w) * s.h * 4, 255);
    for (int y = 0; y < s.h; ++y) {
        for (int x = 0; x < s.w; ++x) {
            uint8_t* d = &s.px[(static_cast<size_t>(y) * s.w + x) * 4];
            uint8_t v = ((x / 8 + y / 8) % 2) ? 200 : 150;  // checks show transparency
            d[0] = d[1] = d[2] = v;
        }
    }
    const uint8_t ink[4] = {20, 20, 40, 255}, paper[4] = {250, 250, 250, 255};
    for (size_t i = 0; i < images.size(); ++i) {
        int cx = pad + static_cast<int>(i % cols) * (box + pad);
        int cy = pad + static_cast<int>(i / cols) * (box + label + pad);
        DrawInto(s, images[i].second, cx, cy, box);
        // Names are not clipped to their cell. The strip of the next cell is painted later and
        // covers what spilled into it.
        for (int y = cy + box; y < cy + box + label; ++y)
            for (int x = cx; x < cx + box; ++x) s.Blend(x, y, paper);
        std::string name = images[i].first;
        size_t slash = name.find('/');
        // Drops the folder part. Without a slash, find returns npos and npos + 1 wraps to 0, so
        // the whole name is shown.
        s.Text(cx + 3, cy + box + 3, name.substr(slash + 1), ink);
    }
    return stbi_write_png(file.string().c_str(), s.w, s.h, 4, s.px.data(), s.w * 4) != 0;
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// rfind(prefix, 0) == 0 tests whether the name starts with the prefix. The longer prefixes must be
// tested first, or "Textures/" would claim the effects and "Sprites/" the food pictures.
std::string Kind(const std::string& name) {
    if (name.rfind("Textures/effect", 0) == 0) return "decorations";
    if (name.rfind("Textures/", 0) == 0) return "slime textures";
    if (name.rfind("Sprites/food", 0) == 0) return "thumbnails";
    if (name.rfind("Sprites/", 0) == 0) return "ui sprites";
    if (name.rfind("Sounds/", 0) == 0) return "sounds";
    return "materials";
}

}  // namespace

// Returns 2 for bad usage, 1 if any asset or file failed and 0 otherwise. One failed asset does
// not stop the rest.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(
            stderr,
            "usage: %s OUTDIR [--contact-sheet FILE.png] [--report FILE.txt] [--only PREFIX]\n",
            argv[0]);
        return 2;
    }
    fs::path out = argv[1];
    std::string sheetFile, reportFile, only;
    // Options are read as name and value pairs; the i + 1 < argc test keeps argv[i + 1] inside the
    // arguments.
    for (int i = 2; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--contact-sheet"))
            sheetFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--report"))
            reportFile = argv[i + 1];
        else if (!std::strcmp(argv[i], "--only"))
            only = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    // The prefix is compared with the full asset name, folder included, and applies to pictures,
    // sounds and texts alike.
    auto wanted = [&](const std::string& n) { return only.empty() || n.rfind(only, 0) == 0; };
    std::map<std::string, double> kindMs;
    std::map<std::string, int> kindCount;
    size_t pngBytes = 0, wavBytes = 0;
    std::string hashes;
    char line[512];
    bool ok = true;

    std::vector<std::pair<std::string, Image>> images;
    for (const std::string& name : assetgen::ImageNames()) {
        if (!wanted(name)) continue;
        Image img;
        auto t0 = std::chrono::steady_clock::now();
        // Only generation is timed; encoding, hashing and disk writes fall outside the two clock
        // readings.
        bool made = assetgen::MakeImage(name, img);
        auto t1 = std::chrono::steady_clock::now();
        if (!made) {
            std::fprintf(stderr, "no picture %s\n", name.c_str());
            ok = false;
            continue;
        }
        kindMs[Kind(name)] += Ms(t0, t1);
        kindCount[Kind(name)]++;
        fs::path file = out / (name + ".png");
        fs::create_directories(file.parent_path());
        std::vector<uint8_t> png;
        stbi_write_png_to_func(PngToMemory, &png, img.width, img.height, 4, img.rgba.data(),
                               img.width * 4);
        // WriteFile comes before && so the file is still written after an earlier failure, while
        // ok can never return to true.
        ok = WriteFile(file, png.data(), png.size()) && ok;
        pngBytes += png.size();
        // The hash covers the raw pixels, so a change of PNG compression does not alter it.
        std::snprintf(line, sizeof line, "%016llx %s %dx%d\n",
                      static_cast<unsigned long long>(Fnv(img.rgba.data(), img.rgba.size())),
                      name.c_str(), img.width, img.height);
        hashes += line;
        // The move empties img, so this has to stay after the last use of its pixels.
        images.emplace_back(name, std::move(img));
    }

    std::string report =
        "sound                 seconds  loop  peak dBFS  rms dBFS  seam jump  p99 step\n";
    for (const std::string& name : assetgen::SoundNames()) {
        if (!wanted(name)) continue;
        Sound snd;
        auto t0 = std::chrono::steady_clock::now();
        bool made = assetgen::MakeSound(name, snd);
        auto t1 = std::chrono::steady_clock::now();
        if (!made) {
            std::fprintf(stderr, "no sound %s\n", name.c_str());
            ok = false;
            continue;
        }
        kindMs["sounds"] += Ms(t0, t1);
        kindCount["sounds"]++;
        fs::path file = out / (name + ".wav");
        fs::create_directories(file.parent_path());
        std::vector<uint8_t> wav = Wav(snd);
        ok = WriteFile(file, wav.data(), wav.size()) && ok;
        wavBytes += wav.size();
        assetgen::SoundStats st = assetgen::Measure(snd);
        std::snprintf(line, sizeof line, "%-20s %8.2f  %-4s  %9.2f  %8.2f  %9.4f  %8.4f\n",
                      name.c_str(), st.seconds, snd.loop ? "yes" : "no", st.peakDb, st.rmsDb,
                      st.seamJump, st.p99Step);
        report += line;
        std::snprintf(
            line, sizeof line, "%016llx %s %zu samples\n",
            static_cast<unsigned long long>(Fnv(snd.samples.data(), snd.samples.size() * 2)),
            name.c_str(), snd.samples.size());
        hashes += line;
    }
    report +=
        "(seam jump: |last - first| sample at the loop point, full scale = 1;\n"
        " p99 step: 99th percentile of |sample - previous| over the clip)\n";

    // Text assets are neither timed nor hashed; they affect only the output folder and the exit
    // code.
    for (const std::string& name : assetgen::TextNames()) {
        if (!wanted(name)) continue;
        std::string text;
        if (!assetgen::MakeText(name, text)) {
            ok = false;
            continue;
        }
        fs::path file = out / (name + ".mat");
        fs::create_directories(file.parent_path());
        ok = WriteFile(file, text.data(), text.size()) && ok;
    }

    report += "\ngeneration time by kind:\n";
    double total = 0;
    // Both maps are updated together, so every kind listed here has a count of at least 1 and the
    // average cannot divide by zero.
    for (auto& [kind, ms] : kindMs) {
        std::snprintf(line, sizeof line, "  %-15s %3d items %8.1f ms  (%.2f ms each)\n",
                      kind.c_str(), kindCount[kind], ms, ms / kindCount[kind]);
        report += line;
        total += ms;
    }
    std::snprintf(line, sizeof line, "  total %.1f ms; PNG bytes %zu, WAV bytes %zu\n", total,
                  pngBytes, wavBytes);
    report += line;
    // The hashes go last because the console output is cut at this heading. The search text near
    // the end of main must match it.
    report += "\ncontent hashes (FNV-1a 64 of the pixels or samples):\n" + hashes;

    // Needed when the filter matched nothing and no earlier step made the folder.
    fs::create_directories(out);
    ok = WriteFile(out / "hashes.txt", hashes.data(), hashes.size()) && ok;
    if (!reportFile.empty()) ok = WriteFile(reportFile, report.data(), report.size()) && ok;
    if (!sheetFile.empty()) ok = WriteSheet(sheetFile, images) && ok;
    std::fputs(report.substr(0, report.find("\ncontent hashes")).c_str(), stdout);
    return ok ? 0 : 1;
}
