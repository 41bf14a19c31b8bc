// What the game plays, recorded by the runner (--record-audio) while a
// script rubs slimes of different materials in free play.
#include <cstdio>

#include "session_fixture.h"
#include "sound_analysis.h"

namespace sa = sound_analysis;

namespace {

constexpr const char* kToList = "wait 1.2\ntap SlimeBtn\nwait 1\n";

class SoundSession : public Session {
protected:
    // Saves a list of one slime of this first-run texture and type, picks
    // it, rubs it for 1.6 s with `fingers` fingers and lets go; the
    // recording of it all.
    sa::Recording Rub(int texture, int type, int fingers = 1) {
        const float rest[] = {0.95f, 0.95f, 0.55f}, damping[] = {0.8f, 0.05f, 0.1f},
                    delay[] = {10, 10, 0};
        Json slime = {{"m_nTexture", texture},
                      {"m_fRestDistanceScalar", rest[type]},
                      {"m_fVelocityDamping", damping[type]},
                      {"m_fDelay", delay[type]},
                      {"m_strMaterial", "food"},
                      {"m_strColor", "#FFFFFF00"},
                      {"m_nEffect", -1},
                      {"m_strSound", "slime"},
                      {"m_strThumb", "food" + std::to_string(texture)}};
        Json list = {{"m_slimeList", Json::array({slime})}};
        std::ofstream(dir / "settings.json") << Json{{"slime_list", list.dump()}}.dump();
        const fs::path wav =
            dir / ("slime" + std::to_string(texture) + "-" + std::to_string(fingers) + ".wav");
        extraArgs = " --record-audio " + wav.string();
        const std::string script = std::string(kToList) +
                                   "tap Cell 1\nwait 0.8\ndrag 200 500 900 1500 1.2 " +
                                   std::to_string(fingers) + "\nwait 0.6\n";
        EXPECT_EQ(Play(script), 0) << Log();
        return sa::ReadWav(wav.string());
    }
};

// The squish: the longest stretch in which every 10 ms is heard (the taps'
// clicks on the way are short).
struct Heard {
    size_t first = 0, last = 0;
};
Heard Span(const std::vector<float>& s) {
    constexpr size_t kBlock = 480;
    constexpr double kHush = 4.0 / 32768;
    Heard best, now;
    for (size_t at = 0; at + kBlock <= s.size(); at += kBlock) {
        if (sa::Rms(s, at, at + kBlock) < kHush) {
            now = {at + kBlock, at + kBlock};
            continue;
        }
        now.last = at + kBlock;
        if (now.last - now.first > best.last - best.first) best = now;
    }
    // To the very first and last sample above the hush.
    while (best.first > 0 && std::fabs(s[best.first - 1]) >= kHush) --best.first;
    while (best.last < s.size() && std::fabs(s[best.last]) >= kHush) ++best.last;
    return best;
}

TEST_F(SoundSession, EachMaterialItsOwnSquishWithoutAClick) {
    // Textures of the first-run list: Honey, Ocean, Pearl, Sprinkles; types
    // 0 (jelly), 2 (putty), 1 (fluffy).
    struct Slime {
        int texture, type;
        const char* material;
        sa::Recording heard;
        std::vector<double> shape;
    } slimes[] = {{4, 0, "wet", {}, {}},
                  {5, 2, "putty", {}, {}},
                  {0, 1, "fluffy", {}, {}},
                  {16, 1, "beads", {}, {}}};
    for (Slime& s : slimes) {
        SCOPED_TRACE(s.material);
        s.heard = Rub(s.texture, s.type);
        ASSERT_EQ(s.heard.rate, 48000);
        const std::vector<float>& l = s.heard.left;
        const Heard h = Span(l);
        ASSERT_GT(h.last, h.first + 48000) << "the rub is heard for over a second";
        // The steady middle of the rub, against its first and last 10 ms.
        const size_t mid0 = h.first + 12000, mid1 = h.last - 24000;
        const float steady = sa::MaxStep(l, mid0, mid1);
        const float start = sa::MaxStep(l, h.first, h.first + 480);
        const float stop = sa::MaxStep(l, h.last - 480, h.last + 1);
        std::printf("%s: rms %.4f, largest step steady %.4f, at the start %.4f, at the stop %.4f\n",
                    s.material, sa::Rms(l, mid0, mid1), steady, start, stop);
        EXPECT_GT(sa::Rms(l, mid0, mid1), 0.01);
        EXPECT_LE(start, steady) << "no click as the squish starts";
        EXPECT_LE(stop, steady) << "no click as it stops";
        s.shape = sa::OctaveShares(l, mid0, mid1, 48000);
    }
    for (size_t i = 0; i < std::size(slimes); ++i)
        for (size_t j = i + 1; j < std::size(slimes); ++j) {
            const double d = sa::ShapeDistance(slimes[i].shape, slimes[j].shape);
            std::printf("%s vs %s: %.3f\n", slimes[i].material, slimes[j].material, d);
            EXPECT_GT(d, 0.2) << slimes[i].material << " and " << slimes[j].material
                              << " sound alike";
        }
}

TEST_F(SoundSession, TwoFingersSoundLikeTwo) {
    // A fluffy slime: its dense crackle makes a steady measure.
    const sa::Recording one = Rub(0, 1, 1), two = Rub(0, 1, 2);
    const Heard h1 = Span(one.left), h2 = Span(two.left);
    ASSERT_GT(h1.last, h1.first + 48000);
    ASSERT_GT(h2.last, h2.first + 48000);
    const double a = sa::Rms(one.left, h1.first + 12000, h1.last - 24000);
    const double b = sa::Rms(two.left, h2.first + 12000, h2.last - 24000);
    std::printf("one finger %.4f, two %.4f (%.1f dB)\n", a, b, 20 * std::log10(b / a));
    EXPECT_GT(b, a * 1.25) << "a second finger adds a voice of its own";
}

TEST_F(SoundSession, AnAmbiencePlaysOnItsScreenOnlyAndLoudEnough) {
    const fs::path wav = dir / "rain.wav";
    extraArgs = " --record-audio " + wav.string();
    ASSERT_EQ(Play(std::string(kToList) +
                   "tap Cell 1\nwait 0.8\ntap MenuBtn\nwait 0.8\ntap SoundBtn\nwait 1\n"
                   "tap RainBtn\nwait 3\ntap CloseBtn\nwait 1.5\n"),
              0)
        << Log();
    const sa::Recording r = sa::ReadWav(wav.string());
    const Heard rain = Span(r.left);
    const double seconds = double(rain.last - rain.first) / r.rate;
    const double level = sa::Rms(r.left, rain.first, rain.last);
    std::printf("rain: %.2f s at rms %.3f; %.2f s of silence after it\n", seconds, level,
                double(r.left.size() - rain.last) / r.rate);
    EXPECT_GT(seconds, 2.8) << "it plays from the tap until the screen is left";
    EXPECT_LT(seconds, 3.6) << "and not after";
    EXPECT_GT(level, 0.03);
    EXPECT_GT(r.left.size() - rain.last, size_t(r.rate)) << "home is quiet";
}

}  // namespace
