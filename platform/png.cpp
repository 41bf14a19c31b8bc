// PNG in and out. Pictures come from the asset folder, so a file is checked
// before the decoder sees it, and the decoder's memory is held to what the
// picture's header says it needs.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/text.h"
#include "resources.h"

namespace {
// The largest single allocation the decoder may make for the picture now
// being decoded; 0 outside a decode. Its zlib stage grows its buffer by
// doubling without a bound of its own, so a small file of compressed zeros
// could otherwise ask for gigabytes.
thread_local size_t gDecodeBudget = 0;

void* BudgetMalloc(size_t n) {
    return n <= gDecodeBudget ? std::malloc(n) : nullptr;
}
void* BudgetRealloc(void* p, size_t n) {
    return n <= gDecodeBudget ? std::realloc(p, n) : nullptr;
}
}  // namespace

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MALLOC(n) BudgetMalloc(n)
#define STBI_REALLOC(p, n) BudgetRealloc(p, n)
#define STBI_FREE(p) std::free(p)
#define STBI_MAX_DIMENSIONS kMaxPngSide
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {
uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

std::string ChunkName(const uint8_t* p) {
    std::string s;
    for (int i = 0; i < 4; ++i) s += p[i] >= 32 && p[i] < 127 ? char(p[i]) : '?';
    return s;
}

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}  // namespace

std::string CheckPng(const std::vector<uint8_t>& b, PngLayout* layout) {
    PngLayout l;
    if (b.size() > kMaxPngBytes)
        return "it has " + std::to_string(b.size()) + " bytes, more than the " +
               std::to_string(kMaxPngBytes) + " a picture may have";
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return "it is not a PNG";
    size_t pos = 8;
    bool ended = false;
    while (!ended) {
        if (b.size() - pos < 12)
            return "it ends at byte " + std::to_string(b.size()) + " without an end chunk";
        const uint32_t length = Be32(&b[pos]);
        const std::string name = ChunkName(&b[pos + 4]);
        const size_t left = b.size() - pos - 12;
        // The decoder would first make room for what a chunk claims, then find it missing.
        if (length > left)
            return "its chunk '" + name + "' at byte " + std::to_string(pos) + " claims " +
                   std::to_string(length) + " bytes, and only " + std::to_string(left) + " follow";
        const uint8_t* body = &b[pos + 8];
        if (pos == 8) {
            if (name != "IHDR" || length != 13) return "it does not start with its header chunk";
            l.width = Be32(body);
            l.height = Be32(body + 4);
            if (l.width == 0 || l.height == 0) return "its header gives it no pixels";
            if (l.width > uint32_t(kMaxPngSide) || l.height > uint32_t(kMaxPngSide) ||
                uint64_t(l.width) * l.height > kMaxPngPixels)
                return "its header claims " + std::to_string(l.width) + " x " +
                       std::to_string(l.height) + " pixels, more than the " +
                       std::to_string(kMaxPngSide) + " x " + std::to_string(kMaxPngSide) +
                       " a picture may have";
        } else if (name == "IDAT") {
            l.dataBytes += length;
            if (length == 0) ++l.emptyDataChunks;
        } else if (name == "IEND") {
            ended = true;
        } else if (name == "CgBI") {
            return "it is in a phone maker's own variant of PNG";
        }
        pos += 12 + size_t(length);
    }
    if (l.dataBytes == 0) return "it has no image data";
    if (layout) *layout = l;
    return {};
}

bool DecodePng(const std::vector<uint8_t>& bytes, Image& out, std::string* why) {
#if SLIME_NO_PNG_FILES
    // The browser's pictures are all made in code: no decoder ships there.
    (void)bytes;
    (void)out;
    if (why) *why = "this build reads no picture files";
    return false;
#else
    PngLayout l;
    std::string refused = CheckPng(bytes, &l);
    if (!refused.empty()) {
        if (why) *why = refused;
        return false;
    }
    const std::vector<uint8_t>* input = &bytes;
    // An empty data chunk before the first full one makes the decoder copy
    // zero bytes to a buffer it has not made yet. Such chunks say nothing:
    // leave them out.
    std::vector<uint8_t> trimmed;
    if (l.emptyDataChunks) {
        trimmed.assign(bytes.begin(), bytes.begin() + 8);
        for (size_t pos = 8; pos + 12 <= bytes.size();) {
            const size_t length = Be32(&bytes[pos]);
            const bool empty = length == 0 && std::memcmp(&bytes[pos + 4], "IDAT", 4) == 0;
            if (!empty)
                trimmed.insert(trimmed.end(), bytes.begin() + long(pos),
                               bytes.begin() + long(pos + 12 + length));
            if (std::memcmp(&bytes[pos + 4], "IEND", 4) == 0) break;  // checked up to here
            pos += 12 + length;
        }
        input = &trimmed;
    }
    // Every buffer the decoder makes is at most about twice the larger of the
    // compressed data and the decoded picture at 16 bits per channel.
    const uint64_t pixels = uint64_t(l.width) * l.height;
    const uint64_t need = std::max<uint64_t>(l.dataBytes, pixels * 8 + l.height);
    gDecodeBudget = size_t(2 * need + 65536);
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(input->data(), int(input->size()), &w, &h, &n, 4);
    gDecodeBudget = 0;
    if (!px) {
        if (why) *why = std::string("the decoder refused it (") + stbi_failure_reason() + ")";
        return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + size_t(w) * size_t(h) * 4);
    stbi_image_free(px);
    return true;
#endif
}

namespace {
void AppendBytes(void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    auto* p = static_cast<uint8_t*>(data);
    v->insert(v->end(), p, p + size);
}
}  // namespace

bool EncodePng(const Image& img, std::vector<uint8_t>& out) {
    out.clear();
    if (img.empty() || img.rgba.size() < size_t(img.width) * size_t(img.height) * 4) return false;
    return stbi_write_png_to_func(AppendBytes, &out, img.width, img.height, 4, img.rgba.data(),
                                  img.width * 4) != 0;
}

bool WritePng(const std::string& path, const Image& img) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(img, bytes)) return false;
    return text::WriteFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}
