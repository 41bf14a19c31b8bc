// The saved slime list through the game's own loader (Global::loadData), as a
// start of the game would meet it: every record's physics come out of the
// sanitiser finite and in range, every lookup stays in its table, and what
// is saved back reads back whole and the same.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "data/global.h"
#include "data/slime_mix.h"
#include "fuzz_check.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/settings.h"
#include "platform/utf8.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // As a settings file brings it: a JSON string, so bytes that are not
    // UTF-8 arrive replaced (a file holding them raw does not parse at all).
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string file = Json{{std::string(Saved::kSlimeList), text}}.dump(
        -1, ' ', false, Json::error_handler_t::replace);
    auto store = std::make_unique<MemorySettings>();
    FUZZ_CHECK(store->Deserialize(file));
    Prefs::Use(std::move(store));
    Global::m_slimeData = {};
    Global::loadData();
    const auto& list = Global::m_slimeData.m_slimeList;
    FUZZ_CHECK(!list.empty());  // an empty or unreadable list gives the first-run catalogue
    for (const SlimeInfo& rec : list) {
        const SlimeFeel f = Catalogue::FeelOf(rec);
        FUZZ_CHECK(f.velocityDamping >= Catalogue::kMinVelocityDamping &&
                   f.velocityDamping <= Catalogue::kMaxVelocityDamping);
        FUZZ_CHECK(f.restDistanceScalar >= Catalogue::kMinRestScale &&
                   f.restDistanceScalar <= Catalogue::kMaxRestScale);
        FUZZ_CHECK(f.delay >= Catalogue::kMinDelay && f.delay <= Catalogue::kMaxDelay);
        const int kind = Catalogue::KindOf(rec);
        FUZZ_CHECK(kind >= 0 && kind <= 2);
        const std::string tex = Catalogue::TextureName(rec.m_nTexture);
        FUZZ_CHECK(tex.empty() ==
                   (rec.m_nTexture < 0 || rec.m_nTexture >= Catalogue::kTextureCount));
        FUZZ_CHECK(Catalogue::EffectPictureName(rec.m_nEffect).empty() ==
                   !Catalogue::IsKnownEffect(rec.m_nEffect));
        (void)Catalogue::ParseColorOr(rec.m_strColor, Color(1, 1, 1, 0));
        (void)Catalogue::IsKnownThumb(rec.m_strThumb);
        (void)Catalogue::IsKnownSound(rec.m_strSound);
        // The name shown is a clean line; a swirl shown is a whole lattice
        // whose colours are numbers at every corner of the slime.
        const std::string name = Catalogue::NameOf(rec);
        FUZZ_CHECK(!name.empty() && utf8::IsValid(name) &&
                   utf8::CodePoints(name) <= Catalogue::kMaxNameLength);
        FUZZ_CHECK(utf8::CleanLine(name, Catalogue::kMaxNameLength) == name);
        if (const std::optional<SlimeMix> mix = SlimeMix::Of(rec)) {
            FUZZ_CHECK(mix->nodes.size() == SlimeMix::kNodes);
            for (float u : {0.0f, 0.37f, 1.0f})
                for (float v : {0.0f, 0.61f, 1.0f}) {
                    const Color c = mix->At(u, v);
                    FUZZ_CHECK(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) &&
                               std::isfinite(c.a));
                }
        }
    }
    // What the game saved reads back complete, record for record.
    const SlimeListRead again = ReadSlimeList(Saved::SlimeListText());
    FUZZ_CHECK(again.complete);
    const SlimeListRead saved = ReadSlimeList(SlimeListToJson(Global::m_slimeData));
    FUZZ_CHECK(saved.complete);
    FUZZ_CHECK(saved.data == Global::m_slimeData);
    // Lines kept from one input to the next look like a leak to libFuzzer,
    // which then runs the leak checker after every input.
    Log::Clear();
    return 0;
}
