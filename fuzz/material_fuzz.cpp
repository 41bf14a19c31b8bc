// The material reader: any text gives a material; a texture it names is
// looked up (and found nowhere here) without leaving the asset folder.
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "platform/log.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    Resources::SetRoot("/nonexistent/slime-fuzz-assets");
    Resources::SetGenerator({});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto m = Material::Parse("fuzz", text, "the fuzzer's input");
    FUZZ_CHECK(m != nullptr);
    FUZZ_CHECK(!m->mainTexture);
    for (const auto& [name, c] : m->colors()) FUZZ_CHECK(name == "_Color" || name == "_TintColor");
    Resources::ClearCache();  // its remembered misses would grow with every input
    // Lines kept from one input to the next look like a leak to libFuzzer,
    // which then runs the leak checker after every input.
    Log::Clear();
    return 0;
}
