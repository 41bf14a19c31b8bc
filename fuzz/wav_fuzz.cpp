// The sound decoder: what it takes is 16-bit PCM, mono or stereo, and
// encodes and decodes again to the same samples.
#include <cstdint>
#include <vector>

#include "fuzz_check.h"
#include "platform/resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    AudioClip clip;
    if (!DecodeWav(bytes, clip)) return 0;
    FUZZ_CHECK(clip.channels == 1 || clip.channels == 2);
    FUZZ_CHECK(clip.sampleRate > 0);
    FUZZ_CHECK(clip.samples.size() <= size / 2);
    std::vector<uint8_t> wav;
    FUZZ_CHECK(EncodeWav(clip, wav));
    AudioClip back;
    FUZZ_CHECK(DecodeWav(wav, back));
    FUZZ_CHECK(back.channels == clip.channels && back.sampleRate == clip.sampleRate &&
               back.samples == clip.samples);
    return 0;
}
