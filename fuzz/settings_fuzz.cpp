// The settings file's parser: whatever it keeps writes out and reads back
// as the very same values, with nothing left out the second time. The
// tolerant reader, which gets every text the strict one refuses, keeps to the
// same rule, and on a text the strict one takes it reads the same values.
#include <cstdint>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/settings.h"

namespace {
void ReadsBackTheSame(const MemorySettings& first) {
    FUZZ_CHECK(!first.dirty());
    MemorySettings second;
    std::vector<SettingsStore::SkippedKey> skipped;
    FUZZ_CHECK(second.Deserialize(first.Serialize(), &skipped));
    FUZZ_CHECK(skipped.empty());
    FUZZ_CHECK(second.values() == first.values());
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    MemorySettings strict;
    MemorySettings tolerant;
    std::vector<SettingsStore::TextProblem> problems;
    tolerant.Salvage(text, nullptr, &problems);
    for (const SettingsStore::TextProblem& p : problems) FUZZ_CHECK(p.at <= size);
    ReadsBackTheSame(tolerant);
    if (!strict.Deserialize(text)) {
        FUZZ_CHECK(strict.values().empty());
        return 0;
    }
    ReadsBackTheSame(strict);
    FUZZ_CHECK(tolerant.values() == strict.values());
    FUZZ_CHECK(tolerant.Serialize() == strict.Serialize());
    return 0;
}
