// The script reader: a script either reads whole, with every step's numbers
// finite and its lines in order, or is refused naming the bad line.
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/ui/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    ui::ScriptPlayer player;
    std::string error;
    if (!player.Parse(text, error)) {
        FUZZ_CHECK(error.rfind("line ", 0) == 0);
        return 0;
    }
    int line = 0;
    for (const ui::ScriptPlayer::Step& s : player.steps()) {
        FUZZ_CHECK(s.line > line);
        line = s.line;
        FUZZ_CHECK(std::isfinite(s.seconds) && s.seconds >= 0);
        FUZZ_CHECK(std::isfinite(s.from.x) && std::isfinite(s.from.y));
        FUZZ_CHECK(std::isfinite(s.to.x) && std::isfinite(s.to.y));
        FUZZ_CHECK(s.index >= 1 && s.fingers >= 1);
    }
    return 0;
}
