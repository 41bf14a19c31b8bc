/*
 * Drives the sound manager in a scene with no output device and reads the results off the
 * AudioSource on the same object. That one source carries the sounds, so starting another replaces
 * what was playing. The fixture hands in clips of known length, while the tests without it install
 * a process-wide sound generator and watch clips load by name, on request or spread over frames.
 * They then remove the generator and clear the cache, so nothing leaks into later tests.
 */
#include "shell/audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"
#include "platform/time.h"

namespace {

// Silent samples are enough, because the tests look only at which clip is set, whether it plays
// and how far it has got.
AudioClipPtr Clip(const char* name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->samples.assign(size_t(seconds * float(c->sampleRate)), 0);
    return c;
}

class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Audio::SetDevice(nullptr);
        SceneObject* o = scene.CreateObject("AudioManager");
        source = o->AddComponent<AudioSource>();
        {
            Scene::Batch batch(scene);
            manager = o->AddComponent<AudioManager>();
            manager->Click = Clip("click", 0.3f);
            manager->Coin = Clip("coin", 0.2f);
        }
        scene.Frame(1.0f / 60);
    }
    Scene scene;
    AudioSource* source = nullptr;
    AudioManager* manager = nullptr;
};

TEST_F(AudioManagerTest, TheCoinSoundCutsTheClickOff) {
    EXPECT_EQ(AudioManager::instance, manager);
    manager->PlayButtonClick();
    // Three frames put the click 0.05 s in, so the check for time 0 below can tell a restart from
    // a mere swap of clips.
    for (int f = 0; f < 3; ++f) scene.Frame(1.0f / 60);
    ASSERT_TRUE(source->isPlaying());
    manager->playCoinSound();
    EXPECT_EQ(source->clip, manager->Coin);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(source->time(), 0) << "from its start";
    // The 0.2 s coin takes 12 of these 15 frames, which leaves three in which a resumed click
    // would show as a playing source.
    for (int f = 0; f < 15; ++f)
        scene.Frame(1.0f / 60);  // 0.25 s: past the coin, inside the old click
    EXPECT_FALSE(source->isPlaying()) << "the click does not come back";
}

TEST_F(AudioManagerTest, SoundsPlayBeforeTheStartStepToo) {
    SceneObject* o = scene.CreateObject("LateManager");
    AudioSource* src = o->AddComponent<AudioSource>();
    // No frame follows this, so the play call has to reach the AudioSource without any setup from
    // the start step.
    auto* m = o->AddComponent<AudioManager>();
    m->Done = Clip("done", 0.5f);
    m->playDoneSound();  // its start step has not run yet
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip, m->Done);
}

TEST(AudioManagerClipsTest, EachSoundPlaysItsClipLoadedByName) {
    Resources::ClearCache();
    AssetGenerator gen;
    gen.sound = [](std::string_view path, AudioClip& out) {
        out.samples.assign(2205, 0);
        return path.substr(0, 7) == "Sounds/";
    };
    Resources::SetGenerator(gen);
    Time::Reset();
    Audio::SetDevice(nullptr);
    {
        Scene scene;
        SceneObject* o = scene.CreateObject("AudioManager");
        AudioSource* src = o->AddComponent<AudioSource>();
        auto* m = o->AddComponent<AudioManager>();
        struct Case {
            void (AudioManager::*play)();
            const char* clip;
        } cases[] = {
            {&AudioManager::PlayButtonClick, "click"}, {&AudioManager::playCoinSound, "coin"},
            {&AudioManager::playWinSound, "win"},      {&AudioManager::playLoseSound, "lose"},
            {&AudioManager::playDoneSound, "done"},    {&AudioManager::keyboardSound, "typing"},
        };
        // No frame runs in this test either, so each clip has to be loaded by the play call
        // itself.
        for (const Case& c : cases) {
            (m->*c.play)();
            ASSERT_NE(src->clip, nullptr) << c.clip;
            EXPECT_EQ(src->clip->name, c.clip);
            EXPECT_TRUE(src->isPlaying()) << c.clip;
        }
    }
    Resources::SetGenerator({});
    Resources::ClearCache();
}

}  // namespace

namespace {
// Sounds are made after the first frame, one a frame, or when first asked for.
TEST(AudioManagerClipsTest, ClipsAreMadeAfterTheFirstFrameOneAFrameOrOnDemand) {
    Resources::ClearCache();
    // Static so that the generator's lambda can use it without a capture; it outlives a run of the
    // test, hence the clear.
    static std::vector<std::string> made;
    made.clear();
    AssetGenerator gen;
    gen.sound = [](std::string_view path, AudioClip& out) {
        made.emplace_back(path);
        out.samples.assign(2205, 0);
        return true;
    };
    Resources::SetGenerator(gen);
    Time::Reset();
    Audio::SetDevice(nullptr);
    {
        Scene scene;
        SceneObject* o = scene.CreateObject("AudioManager");
        AudioSource* src = o->AddComponent<AudioSource>();
        auto* m = o->AddComponent<AudioManager>();
        EXPECT_TRUE(made.empty()) << "nothing at creation";
        scene.Frame(1.0f / 60);
        EXPECT_TRUE(made.empty()) << "nothing in the first frame";
        // Asked for before its turn: made there and then, and it plays.
        m->playDoneSound();
        EXPECT_EQ(made, std::vector<std::string>{"Sounds/done"});
        EXPECT_TRUE(src->isPlaying());
        // With "done" already made, the list grows from 1 to 4 here. The ten frames after that
        // have room for the last two clips and eight more in which a repeated load would push the
        // count past 6.
        for (int f = 0; f < 3; ++f) {
            const size_t before = made.size();
            scene.Frame(1.0f / 60);
            EXPECT_EQ(made.size(), before + 1) << "one a frame";
        }
        for (int f = 0; f < 10; ++f) scene.Frame(1.0f / 60);
        EXPECT_EQ(made.size(), 6u) << "each once";
        for (AudioClipPtr* c :
             {&m->Click, &m->Coin, &m->Win, &m->Lose, &m->Done, &m->keyboardClick})
            EXPECT_TRUE(*c);
    }
    Resources::SetGenerator({});
    Resources::ClearCache();
}
}  // namespace
