// The settings file's parser: whatever it keeps writes out and reads back
// as the very same values, with nothing left out the second time.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MemorySettings first;
    std::vector<SettingsStore::SkippedKey> skipped;
    if (!first.Deserialize(text, &skipped)) {
        FUZZ_CHECK(first.values().empty());
        return 0;
    }
    FUZZ_CHECK(!first.dirty());
    MemorySettings second;
    FUZZ_CHECK(second.Deserialize(first.Serialize(), &skipped));
    FUZZ_CHECK(skipped.empty());
    FUZZ_CHECK(second.values() == first.values());
    return 0;
}
