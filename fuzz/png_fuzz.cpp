// The picture decoder with its limits: what it decodes is within them and
// holds every pixel, and encodes and decodes again to the same pixels.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    Image img;
    std::string why;
    if (!DecodePng(bytes, img, &why)) {
        FUZZ_CHECK(!why.empty());
        return 0;
    }
    FUZZ_CHECK(img.width >= 1 && img.width <= kMaxPngSide);
    FUZZ_CHECK(img.height >= 1 && img.height <= kMaxPngSide);
    FUZZ_CHECK(img.rgba.size() == size_t(img.width) * size_t(img.height) * 4);
    std::vector<uint8_t> png;
    FUZZ_CHECK(EncodePng(img, png));
    Image back;
    FUZZ_CHECK(DecodePng(png, back, &why));
    FUZZ_CHECK(back.width == img.width && back.height == img.height && back.rgba == img.rgba);
    return 0;
}
