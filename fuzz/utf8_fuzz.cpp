// A line cleaned for a label: always valid UTF-8, within its bound, and the
// same when cleaned again, whatever the bytes (the first picks the bound and
// whether the end keeps its space, as a field being typed into does).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t max = data[0] & 0x3F;
    const bool typing = (data[0] & 0x40) != 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string line = utf8::CleanLine(text, max, typing);
    FUZZ_CHECK(utf8::IsValid(line));
    FUZZ_CHECK(utf8::CodePoints(line) <= max);
    FUZZ_CHECK(line.empty() || line[0] != ' ');
    FUZZ_CHECK(utf8::CleanLine(line, max, typing) == line);
    FUZZ_CHECK(line.find("  ") == std::string::npos);
    if (!typing) FUZZ_CHECK(line.empty() || line.back() != ' ');
    std::string shorter = line;
    utf8::DropLast(shorter);
    FUZZ_CHECK(utf8::IsValid(shorter));
    FUZZ_CHECK(line.empty() || utf8::CodePoints(shorter) + 1 == utf8::CodePoints(line));
    return 0;
}
