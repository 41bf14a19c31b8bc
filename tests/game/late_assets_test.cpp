// Pictures and sounds handed out before they are made (the web build's
// start-up): each is made on first use or between frames, and comes out the
// same as one made at once.
#include <gtest/gtest.h>

#include "app/asset_bridge.h"
#include "assetgen.h"
#include "platform/audio.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace {

class LateAssetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetRoot("/nonexistent-late-assets");  // everything from the generator
        Resources::SetGenerator(BuiltInAssets());
        Resources::ClearCache();
        LateAssets::SetOn(true);
        Audio::SetClipMaker([](AudioClip& c) { LateAssets::Make(c); });
    }
    void TearDown() override {
        while (LateAssets::MakeSome(1000) > 0) {
        }
        LateAssets::SetOn(false);
        Audio::SetClipMaker({});
        Resources::ClearCache();
    }
};

TEST_F(LateAssetsTest, SoundIsMadeWhenFirstPlayedAndMatchesOneMadeAtOnce) {
    AudioClipPtr clip = Resources::LoadAudio("Sounds/slime");
    ASSERT_TRUE(clip);
    EXPECT_TRUE(clip->samples.empty());
    EXPECT_EQ(LateAssets::Waiting(), 1);

    Scene scene;
    auto* src = scene.CreateObject("speaker")->AddComponent<AudioSource>();
    src->SetClip(clip);
    src->loop = true;
    src->Play();
    assetgen::Sound made;
    ASSERT_TRUE(assetgen::MakeSound("Sounds/slime", made));
    EXPECT_EQ(clip->samples, made.samples);
    EXPECT_EQ(clip->sampleRate, made.sampleRate);
    EXPECT_TRUE(clip->loop);
    EXPECT_TRUE(src->isPlaying());
    // Already made: the slices pass over it.
    EXPECT_EQ(LateAssets::MakeSome(1000), 0);
    EXPECT_EQ(LateAssets::Waiting(), 0);
}

TEST_F(LateAssetsTest, UnknownSoundsAreMissingNotWaiting) {
    for (const char* path : {"Sounds/nope", "Sounds/x/rain", "Music/rain"})
        EXPECT_FALSE(Resources::LoadAudio(path)) << path;
    EXPECT_EQ(LateAssets::Waiting(), 0);
}

TEST_F(LateAssetsTest, SlicesMakeWhatWaitsOldestFirstAtLeastOneEach) {
    TexturePtr tex = Resources::LoadTexture("Sprites/ui/lock");
    AudioClipPtr coin = Resources::LoadAudio("Sounds/coin");
    ASSERT_TRUE(tex && coin);
    EXPECT_GT(tex->image.width, 0);
    EXPECT_TRUE(tex->image.rgba.empty());
    EXPECT_EQ(LateAssets::Waiting(), 2);

    // No time at all still makes one, the oldest.
    EXPECT_EQ(LateAssets::MakeSome(0), 1);
    EXPECT_FALSE(tex->image.rgba.empty());
    EXPECT_TRUE(coin->samples.empty());
    EXPECT_EQ(LateAssets::MakeSome(0), 1);
    EXPECT_FALSE(coin->samples.empty());
    EXPECT_EQ(LateAssets::Waiting(), 0);

    assetgen::Image img;
    ASSERT_TRUE(assetgen::MakeImage("Sprites/ui/lock", img));
    EXPECT_EQ(tex->image.rgba, img.rgba);
}

}  // namespace
