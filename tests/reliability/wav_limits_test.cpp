// Sounds from the asset folder with headers that lie about their rate: the
// decoder takes only what a sound device plays, and the encoder refuses a clip
// its header cannot hold instead of overflowing.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/resources.h"

namespace {

std::vector<uint8_t> WavAt(int rate, int channels = 1) {
    AudioClip c;
    c.sampleRate = 22050;
    c.channels = channels;
    c.samples = {1, -1, 2, -2};
    std::vector<uint8_t> b;
    EXPECT_TRUE(EncodeWav(c, b));
    std::memcpy(&b[24], &rate, 4);  // the format chunk's rate, little-endian
    return b;
}

TEST(WavLimits, OnlyRatesASoundDevicePlaysAreDecoded) {
    struct Case {
        int rate;
        bool decodes;
    } cases[] = {{22050, true},   {kMinWavRate, true}, {kMaxWavRate, true}, {999, false},
                 {192001, false}, {1082130463, false}, {INT_MAX, false},    {0, false}};
    for (const Case& c : cases) {
        AudioClip clip;
        EXPECT_EQ(DecodeWav(WavAt(c.rate), clip), c.decodes) << c.rate;
        if (c.decodes) {
            EXPECT_EQ(clip.sampleRate, c.rate);
        }
    }
}

TEST(WavLimits, AClipTheHeaderCannotDescribeIsNotEncoded) {
    struct Case {
        int rate, channels;
        bool encodes;
    } cases[] = {{44100, 2, true},    {1082130463, 1, true}, {1082130463, 2, false},
                 {INT_MAX, 2, false}, {0, 1, false},         {-5, 1, false},
                 {22050, 3, false},   {22050, 0, false}};
    for (const Case& c : cases) {
        AudioClip clip;
        clip.sampleRate = c.rate;
        clip.channels = c.channels;
        clip.samples = {1, 2};
        std::vector<uint8_t> b;
        EXPECT_EQ(EncodeWav(clip, b), c.encodes) << c.rate << " Hz, " << c.channels;
        if (!c.encodes) {
            EXPECT_TRUE(b.empty());
        }
    }
}

}  // namespace
