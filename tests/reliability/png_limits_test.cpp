// Pictures from the asset folder with headers that lie: each is refused (or
// decoded) without the decoder asking for more memory than the picture needs,
// and the log says which file and what was wrong with it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "largest_alloc.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Crc(const uint8_t* p, size_t n) {
    uint32_t c = 0xffffffffu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}
void Put32(Bytes& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
}
uint32_t Get32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The chunks of an encoded picture, in order: type and body.
struct Chunk {
    std::string type;
    Bytes body;
    uint32_t claimed = 0;  // the length written, when it lies; 0: the body's
};
std::vector<Chunk> Chunks(const Bytes& png) {
    std::vector<Chunk> out;
    for (size_t pos = 8; pos + 12 <= png.size();) {
        uint32_t n = Get32(png, pos);
        out.push_back({std::string(png.begin() + long(pos + 4), png.begin() + long(pos + 8)),
                       Bytes(png.begin() + long(pos + 8), png.begin() + long(pos + 8 + n))});
        pos += 12 + n;
    }
    return out;
}
Bytes Join(const std::vector<Chunk>& chunks) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const Chunk& c : chunks) {
        Put32(b, c.claimed ? c.claimed : uint32_t(c.body.size()));
        Bytes typed(c.type.begin(), c.type.end());
        typed.insert(typed.end(), c.body.begin(), c.body.end());
        b.insert(b.end(), typed.begin(), typed.end());
        Put32(b, Crc(typed.data(), typed.size()));
    }
    return b;
}
Bytes Encoded(int w, int h, uint8_t value = 90) {
    Image img{w, h, Bytes(size_t(w) * size_t(h) * 4, value)};
    Bytes png;
    EXPECT_TRUE(EncodePng(img, png));
    return png;
}
// The same picture with its header's size replaced.
Bytes Claiming(Bytes png, uint32_t w, uint32_t h) {
    auto chunks = Chunks(png);
    Bytes& ihdr = chunks[0].body;
    for (int i = 0; i < 4; ++i) ihdr[size_t(i)] = uint8_t(w >> (24 - 8 * i));
    for (int i = 0; i < 4; ++i) ihdr[size_t(4 + i)] = uint8_t(h >> (24 - 8 * i));
    return Join(chunks);
}

constexpr size_t kMiB = size_t(1) << 20;

TEST(PngLimits, PicturesThatLieAboutTheirSizeAreRefusedWithoutAskingForTheirLie) {
    // 128 x 128 in its header, about 5.7 KB of data, and a data chunk that
    // claims a gigabyte.
    auto lying = Chunks(Encoded(128, 128));
    lying[1].body.resize(5600, 7);
    lying[1].claimed = 1u << 30;
    lying.resize(2);
    // 16 x 16 in its header, with the compressed data of a 2048 x 2048
    // picture behind it: 16 MiB of pixels from a few KB.
    const Bytes bomb = Claiming(Encoded(2048, 2048, 0), 16, 16);
    auto unended = Chunks(Encoded(4, 4));
    unended.pop_back();
    struct Case {
        const char* what;
        Bytes png;
        const char* why;  // the start of what DecodePng says
    } cases[] = {
        {"a chunk claiming a gigabyte", Join(lying),
         "its chunk 'IDAT' at byte 33 claims 1073741824 bytes, and only 5600 follow"},
        {"a header of 30000 x 30000", Claiming(Encoded(4, 4), 30000, 30000),
         "its header claims 30000 x 30000 pixels, more than the 4096 x 4096 a picture may have"},
        {"a header of 4097 x 1", Claiming(Encoded(4, 4), 4097, 1), "its header claims 4097 x 1"},
        {"a header of no pixels", Claiming(Encoded(4, 4), 0, 4), "its header gives it no pixels"},
        {"16 x 16 with 16 MiB of data behind it", bomb, "the decoder refused it"},
        {"no end chunk", Join(unended), "it ends at byte "},
        {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}, "it is not a PNG"},
        {"nothing", Bytes{}, "it is not a PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        std::string why;
        if (largest_alloc::available()) largest_alloc::Start();
        EXPECT_FALSE(DecodePng(c.png, img, &why));
        const size_t largest = largest_alloc::Stop();
        EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
        EXPECT_TRUE(img.empty());
        if (largest_alloc::available()) {
            EXPECT_LT(largest, kMiB) << "bytes asked for at once";
        }
    }
}

// What the limits let through still decodes, and an empty data chunk (legal,
// if odd) changes nothing.
TEST(PngLimits, PicturesWithinTheLimitsDecodeAsBefore) {
    const Bytes small = Encoded(3, 2, 200);
    auto chunks = Chunks(small);
    std::vector<Chunk> withEmpty = chunks;
    withEmpty.insert(withEmpty.begin() + 1, Chunk{"IDAT", {}});
    withEmpty.insert(withEmpty.end() - 1, Chunk{"IDAT", {}});
    struct Case {
        const char* what;
        Bytes png;
        int w, h;
    } cases[] = {
        {"a small picture", small, 3, 2},
        {"empty data chunks before and after the data", Join(withEmpty), 3, 2},
        {"the largest side", Encoded(kMaxPngSide, 1), kMaxPngSide, 1},
        {"bytes after the end chunk",
         [&] {
             Bytes b = small;
             b.insert(b.end(), {0xff, 0xff, 0xff, 0xff, 'I', 'D', 'A', 'T'});
             return b;
         }(),
         3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        std::string why;
        ASSERT_TRUE(DecodePng(c.png, img, &why)) << why;
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        ASSERT_EQ(img.rgba.size(), size_t(c.w) * size_t(c.h) * 4);
        EXPECT_EQ(img.rgba[0], c.w == 3 ? 200 : 90);
    }
}

// From the asset folder: one line naming the file and what was wrong, then
// the generator's picture.
TEST(PngLimits, ARefusedFileIsLoggedOnceAndTheGeneratorStandsIn) {
    const fs::path root =
        fs::temp_directory_path() / ("slime-png-limits-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Textures");
    const Bytes png = Claiming(Encoded(4, 4), 30000, 30000);
    std::ofstream(root / "Textures" / "5.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    Resources::ClearCache();
    Resources::SetRoot(root.string());
    AssetGenerator gen;
    gen.image = [](std::string_view, Image& out) {
        out = {1, 1, {1, 2, 3, 4}};
        return true;
    };
    Resources::SetGenerator(gen);
    Log::SetEcho(false);
    Log::Clear();
    auto tex = Resources::LoadTexture("Textures/5");
    ASSERT_TRUE(tex);
    EXPECT_EQ(tex->width(), 1) << "the generator's picture";
    EXPECT_EQ(Log::Count("resources: unreadable picture " + (root / "Textures" / "5.png").string() +
                         " (its header claims 30000 x 30000 pixels, more than the 4096 x 4096 a "
                         "picture may have)"),
              1);
    Log::SetEcho(true);
    Resources::SetGenerator({});
    Resources::ClearCache();
    fs::remove_all(root);
}

}  // namespace
