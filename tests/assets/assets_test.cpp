// The generated assets: every name the game asks for exists, output is
// deterministic, sounds are clean at their loop points and edges, pictures
// have the backgrounds and seams their use needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assetgen.h"
#include "soundcheck.h"

namespace {

using assetgen::Image;
using assetgen::Sound;

// Xors in each byte and then multiplies, wrapping modulo 2^64, so the order of the bytes counts.
// Passing an earlier result as h carries the hash on over several buffers; with n of 0, h comes
// back unchanged.
uint64_t Fnv(const void* data, size_t n, uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Counts from 0 without padding: "Textures/" with 23 gives Textures/0 to Textures/22. Textures/23
// is therefore the first name that must be refused.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> v;
    for (int i = 0; i < count; ++i) v.push_back(prefix + std::to_string(i));
    return v;
}

// Uses EXPECT because gtest's ASSERT macros can only return from void functions. After a failure
// the caller still gets an image, perhaps an empty one, so tests that index into it check its size
// first where that matters.
Image Picture(const std::string& name) {
    Image img;
    EXPECT_TRUE(assetgen::MakeImage(name, img)) << name;
    return img;
}

// Rows lie one after another with four bytes per pixel, red, green, blue, alpha: at width 1024,
// pixel (3, 2) starts at byte (2 * 1024 + 3) * 4 = 8204. There is no range check, and the pointer
// is good only while img lives.
const uint8_t* Px(const Image& img, int x, int y) {
    return &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// ------------------------------------------------------------- names

TEST(AssetNames, EveryPictureTheGameLooksUpExists) {
    // The counts 23, 32 and 23 must match what the generator offers; the refusal test below checks
    // that the next number in each series fails.
    std::vector<std::string> wanted = Numbered("Textures/", 23);
    for (auto& n : Numbered("Textures/effect", 32)) wanted.push_back(n);
    for (auto& n : Numbered("Sprites/food", 23)) wanted.push_back(n);
    for (const char* ui :
         {"button",         "panel",         "back",         "close",         "sound_on",
          "sound_off",      "hint",          "coin",         "collection",    "menu",
          "play",           "level",         "bottle_glass", "bottle_liquid", "bowl",
          "hand",           "lock",          "done",         "right",         "wrong",
          "progress_frame", "progress_fill", "slime",        "flare",         "sparkle",
          "title",          "circle",        "square",       "paint_ring",    "type0",
          "type1",          "type2"})
        wanted.push_back(std::string("Sprites/ui/") + ui);
    // The list and the generator are asked separately, so a picture that can be made but is
    // missing from the list fails too.
    const std::vector<std::string> listed = assetgen::ImageNames();
    for (const std::string& name : wanted) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(Contains(listed, name));
        Image img = Picture(name);
        EXPECT_GT(img.width, 0);
        EXPECT_GT(img.height, 0);
        EXPECT_EQ(img.rgba.size(), static_cast<size_t>(img.width) * img.height * 4);
    }
}

TEST(AssetNames, EverySoundAndMaterialTheGameLooksUpExists) {
    // As with pictures, each name must be both listed and possible to make.
    const std::vector<std::string> sounds = assetgen::SoundNames();
    for (const char* s : {"slime", "slime1", "slime2", "waves", "fire", "forest", "rain", "click",
                          "coin", "win", "lose", "done", "typing"}) {
        std::string name = std::string("Sounds/") + s;
        SCOPED_TRACE(name);
        EXPECT_TRUE(Contains(sounds, name));
        Sound snd;
        EXPECT_TRUE(assetgen::MakeSound(name, snd));
        EXPECT_FALSE(snd.samples.empty());
    }
    const std::vector<std::string> texts = assetgen::TextNames();
    for (const char* m : {"Materials/food", "Materials/slime"}) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(Contains(texts, m));
        std::string text;
        EXPECT_TRUE(assetgen::MakeText(m, text));
    }
}

TEST(AssetNames, EveryPicturesSizeIsKnownWithoutMakingIt) {
    for (const std::string& name : assetgen::ImageNames()) {
        SCOPED_TRACE(name);
        // ImageSize has to agree with the real picture for every listed name, so a size changed in
        // only one of the two places is caught here.
        int w = 0, h = 0;
        ASSERT_TRUE(assetgen::ImageSize(name, w, h));
        Image img = Picture(name);
        EXPECT_EQ(w, img.width);
        EXPECT_EQ(h, img.height);
    }
    int w = 0, h = 0;
    // A number past the end, an unknown name, and a name that exists but belongs to a sound.
    EXPECT_FALSE(assetgen::ImageSize("Textures/23", w, h));
    EXPECT_FALSE(assetgen::ImageSize("Sprites/ui/nope", w, h));
    EXPECT_FALSE(assetgen::ImageSize("Sounds/slime", w, h));
}

TEST(AssetNames, UnknownNamesAreRefused) {
    // Covers empty and bare prefixes, numbers just out of range, trailing characters and wrong
    // case. Leading zeros are refused as well, so that one picture has exactly one name.
    const char* bad[] = {"",
                         "Textures/",
                         "Textures/23",
                         "Textures/-1",
                         "Textures/01",
                         "Textures/1x",
                         "Textures/effect",
                         "Textures/effect32",
                         "textures/1",
                         "Sprites/food23",
                         "Sprites/ui/",
                         "Sprites/ui/nope",
                         "Sprites/food",
                         "Sounds/1",
                         "Sounds/slime3",
                         "Sounds/",
                         "Materials/nope",
                         "Textures/effect07"};
    // Each name goes to all three generators, since a name refused by one could still be accepted
    // by another.
    for (const char* name : bad) {
        SCOPED_TRACE(name);
        Image img;
        Sound snd;
        std::string text;
        EXPECT_FALSE(assetgen::MakeImage(name, img));
        EXPECT_FALSE(assetgen::MakeSound(name, snd));
        EXPECT_FALSE(assetgen::MakeText(name, text));
    }
}

TEST(AssetNames, ListsHaveNoDuplicatesAndEveryEntryGenerates) {
    // One set is shared by the three lists, so a name may not occur twice even across kinds.
    // insert reports false in second for a repeat.
    std::set<std::string> seen;
    for (const auto& list :
         {assetgen::ImageNames(), assetgen::SoundNames(), assetgen::TextNames()}) {
        for (const std::string& name : list) EXPECT_TRUE(seen.insert(name).second) << name;
    }
    // Only texts are generated here; the size test above and the level test below already make
    // every listed picture and sound.
    for (const std::string& name : assetgen::TextNames()) {
        std::string text;
        EXPECT_TRUE(assetgen::MakeText(name, text)) << name;
    }
}

// ------------------------------------------------------------- determinism

uint64_t HashEverything() {
    uint64_t h = 1469598103934665603ull;
    for (const std::string& name : assetgen::ImageNames()) {
        Image img;
        assetgen::MakeImage(name, img);
        // The inner call runs first and folds the name into the running hash, then the outer one
        // adds the pixels. Swapping the contents of two pictures therefore changes the result.
        h = Fnv(img.rgba.data(), img.rgba.size(), Fnv(name.data(), name.size(), h));
    }
    for (const std::string& name : assetgen::SoundNames()) {
        Sound snd;
        assetgen::MakeSound(name, snd);
        // Samples are 16 bits wide, so the count is doubled to give bytes.
        h = Fnv(snd.samples.data(), snd.samples.size() * 2, h);
    }
    return h;
}

TEST(AssetDeterminism, TwoRunsProduceIdenticalBytes) {
    // Both passes run in one process, which catches state carried over from one generation to the
    // next. No stored hash is compared, so changing the artwork on purpose needs no update here.
    EXPECT_EQ(HashEverything(), HashEverything());
}

// ------------------------------------------------------------- sounds

TEST(AssetSounds, LevelsFormatAndLengths) {
    // The flag must match this set both ways: a loop missing from it fails just as a listed sound
    // without the flag does.
    const std::set<std::string> loops = {"Sounds/slime", "Sounds/slime1", "Sounds/slime2",
                                         "Sounds/waves", "Sounds/fire",   "Sounds/forest",
                                         "Sounds/rain"};
    for (const std::string& name : assetgen::SoundNames()) {
        SCOPED_TRACE(name);
        Sound snd;
        ASSERT_TRUE(assetgen::MakeSound(name, snd));
        assetgen::SoundStats st = assetgen::Measure(snd);
        EXPECT_EQ(snd.sampleRate, 22050);
        EXPECT_LE(st.peakDb, -1.0);
        EXPECT_GT(st.rmsDb, -40.0);  // audible, not a silent placeholder
        EXPECT_EQ(snd.loop, loops.count(name) == 1);
        // Loops last 2 to 8 seconds and one-shot clips at most 2.
        if (snd.loop) {
            EXPECT_GE(st.seconds, 2.0);
            EXPECT_LE(st.seconds, 8.0);
        } else {
            EXPECT_LE(st.seconds, 2.0);
        }
    }
}

TEST(AssetSounds, LoopSeamsAreNoLouderThanOrdinarySteps) {
    for (const std::string& name : assetgen::SoundNames()) {
        Sound snd;
        ASSERT_TRUE(assetgen::MakeSound(name, snd));
        if (!snd.loop) continue;
        SCOPED_TRACE(name);
        assetgen::SoundStats st = assetgen::Measure(snd);
        // The step from the last sample back to the first may be no larger than the 99th
        // percentile step within the clip.
        EXPECT_LE(st.seamJump, st.p99Step);
        // The few samples around the seam also move like the rest of the clip:
        // compare the seam's slope change with the clip's typical one.
        const auto& s = snd.samples;
        const size_t n = s.size();
        // Reads the clip as a ring, scaled to -1..1. For n = 5, index -1 gives -1 % 5 = -1, plus 5
        // is 4, the last sample. n is cast to long because mixing a negative index with size_t
        // would turn it into a huge positive number.
        auto at = [&](long i) {
            return static_cast<double>(s[(i % static_cast<long>(n) + n) % n]) / 32768.0;
        };
        // Adds the second differences of the two triples that straddle the seam. A steady slope
        // such as 1, 2, 3 gives 0, while a kink such as 1, 2, 1 gives 2 in size, so this finds a
        // bend even where the step itself is small.
        double seamCurve =
            std::fabs(at(0) - 2 * at(-1) + at(-2)) + std::fabs(at(1) - 2 * at(0) + at(-1));
        std::vector<double> curves;
        // Starts at 2 so that every triple lies inside the clip and the seam's own bends do not
        // raise the limit they are judged by.
        for (size_t i = 2; i < n; ++i)
            curves.push_back(std::fabs(at(i) - 2 * at(i - 1) + at(i - 2)));
        // Puts the 99th percentile value in its sorted place without sorting the rest: with 1000
        // curves that is index 990. Only that element may be relied on afterwards.
        std::nth_element(curves.begin(), curves.begin() + curves.size() * 99 / 100, curves.end());
        // The factor 2 is there because seamCurve is the sum of two bends.
        EXPECT_LE(seamCurve, 2 * curves[curves.size() * 99 / 100]);
    }
}

TEST(AssetSounds, ClipsStartAndEndInSilence) {
    for (const std::string& name : assetgen::SoundNames()) {
        Sound snd;
        ASSERT_TRUE(assetgen::MakeSound(name, snd));
        // Loops are left to the seam test, as they need not pass through silence. A one-shot clip
        // that starts or stops away from zero would be heard as a click.
        if (snd.loop) continue;
        SCOPED_TRACE(name);
        EXPECT_LE(assetgen::Measure(snd).edge, 0.001);
    }
}

// ------------------------------------------------------------- pictures

TEST(AssetPictures, SlimeTexturesAreOpaqueAndTile) {
    for (const std::string& name : Numbered("Textures/", 23)) {
        SCOPED_TRACE(name);
        Image img = Picture(name);
        ASSERT_GT(img.width, 2);
        bool opaque = true;
        // Alpha is every fourth byte, starting at index 3. Gathering the result in one flag gives
        // a single failure per picture and not one per pixel.
        for (size_t i = 3; i < img.rgba.size(); i += 4) opaque = opaque && img.rgba[i] == 255;
        EXPECT_TRUE(opaque);
        // Colour step across the wrap-around seam versus between ordinary
        // neighbours: a tileable picture shows no jump where it repeats.
        auto diff = [&](int x0, int y0, int x1, int y1) {
            const uint8_t *a = Px(img, x0, y0), *b = Px(img, x1, y1);
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        };
        // seam adds up the steps from last to first column and row, inner the steps across the
        // middle ones. Both cover w + h pairs of pixels, so the sums compare directly.
        double seam = 0, inner = 0;
        const int w = img.width, h = img.height;
        for (int y = 0; y < h; ++y) {
            seam += diff(w - 1, y, 0, y);
            inner += diff(w / 2 - 1, y, w / 2, y);
        }
        for (int x = 0; x < w; ++x) {
            seam += diff(x, h - 1, x, 0);
            inner += diff(x, h / 2 - 1, x, h / 2);
        }
        // The second term allows 2 levels per pair, so an almost flat picture with inner near 0
        // does not fail over rounding. At 256 x 256 that is 1024 levels over 512 pairs.
        EXPECT_LE(seam, 2.0 * inner + 2.0 * (w + h));
    }
}

TEST(AssetPictures, PlainSlimeIsLightAndNeutral) {
    Image img = Picture("Textures/0");
    double luma = 0, sat = 0;
    const size_t n = static_cast<size_t>(img.width) * img.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &img.rgba[i * 4];
        int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
        // The usual luma weights for red, green and blue. A pixel of (240, 235, 230) has a luma of
        // about 0.925 and a saturation of 10 / 240, about 0.042, so it lies within both limits.
        luma += (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255.0;
        // Black has no saturation to speak of, and the test on mx avoids dividing by zero.
        sat += mx > 0 ? (mx - mn) / static_cast<double>(mx) : 0.0;
    }
    EXPECT_GE(luma / n, 0.88);
    EXPECT_LE(sat / n, 0.08);
}

// 8x8 block means, to compare pictures by their look rather than their bytes.
std::vector<double> Thumbprint(const Image& img) {
    // Gives 192 numbers, three colours for each of 64 blocks, so pictures of different sizes can
    // be compared. Integer division picks the block: at height 256, row 32 falls in block row 32 *
    // 8 / 256 = 1. Alpha is left out.
    std::vector<double> v(8 * 8 * 3, 0.0);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            for (int c = 0; c < 3; ++c)
                v[((y * 8 / img.height) * 8 + x * 8 / img.width) * 3 + c] += Px(img, x, y)[c];
    // The number of pixels in a block times 255, which turns the sums into means from 0 to 1.
    const double cell = static_cast<double>(img.width) * img.height / 64.0 * 255.0;
    for (double& d : v) d /= cell;
    return v;
}

// Every pair of pictures differs by more than a shade on average.
void ExpectDistinct(const std::vector<std::string>& names) {
    // Each print is made once and then compared with all later ones, so no picture is generated
    // again for every pair.
    std::vector<std::vector<double>> prints;
    for (const std::string& name : names) prints.push_back(Thumbprint(Picture(name)));
    for (size_t i = 0; i < prints.size(); ++i) {
        for (size_t j = i + 1; j < prints.size(); ++j) {
            double d = 0;
            for (size_t k = 0; k < prints[i].size(); ++k)
                d += std::fabs(prints[i][k] - prints[j][k]);
            // A mean difference of 0.03 is about 7.7 of 255 levels per block and colour.
            EXPECT_GT(d / prints[i].size(), 0.03)
                << names[i] << " and " << names[j] << " look alike";
        }
    }
}

TEST(AssetPictures, SlimeTexturesAreDistinct) {
    ExpectDistinct(Numbered("Textures/", 23));
}

// Outer ring transparent, something solid in the middle, and a fair amount of
// the picture actually drawn.
void ExpectCutOut(const Image& img, int ring, double minCover, double maxCover) {
    // ring is the width in pixels of the border in which every alpha must be exactly 0; even a
    // faint shadow reaching into it fails.
    bool clear = true;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (x < ring || y < ring || x >= img.width - ring || y >= img.height - ring)
                clear = clear && Px(img, x, y)[3] == 0;
    EXPECT_TRUE(clear);
    // Counts pixels more than half opaque, so soft edges and glows add little. For a 100 x 100
    // picture, limits of 0.15 and 0.85 mean 1500 to 8500 such pixels.
    size_t solid = 0;
    for (size_t i = 3; i < img.rgba.size(); i += 4) solid += img.rgba[i] > 128;
    double cover = static_cast<double>(solid) / (img.rgba.size() / 4);
    EXPECT_GE(cover, minCover);
    EXPECT_LE(cover, maxCover);
}

TEST(AssetPictures, DecorationsAndThumbnailsHaveTransparentBackgrounds) {
    for (const std::string& name : Numbered("Textures/effect", 32)) {
        SCOPED_TRACE(name);
        // The lower limit is half that of the food pictures, which leaves room for thinner
        // decorations.
        ExpectCutOut(Picture(name), 2, 0.15, 0.85);
    }
    for (const std::string& name : Numbered("Sprites/food", 23)) {
        SCOPED_TRACE(name);
        ExpectCutOut(Picture(name), 2, 0.3, 0.85);
    }
}

// The creator's type cards: each its own slime, on a clear background.
TEST(AssetPictures, SlimeTypePicturesAreCutOutAndDistinct) {
    const std::vector<std::string> types = Numbered("Sprites/ui/type", 3);
    for (const std::string& name : types) {
        SCOPED_TRACE(name);
        ExpectCutOut(Picture(name), 2, 0.3, 0.85);
    }
    ExpectDistinct(types);
}

TEST(AssetPictures, NineSlicesStretchWithoutSeams) {
    for (const char* name : {"Sprites/ui/button", "Sprites/ui/panel", "Sprites/ui/progress_frame",
                             "Sprites/ui/progress_fill"}) {
        SCOPED_TRACE(name);
        Image img = Picture(name);
        int b = assetgen::NineSliceBorder(name);
        ASSERT_GT(b, 0);
        // The two borders may meet but not overlap, so 2 * b may equal the smaller side. No middle
        // is then left in that direction.
        ASSERT_LT(2 * b, std::min(img.width, img.height) + 1);
        // Every row is constant across the horizontally stretched middle.
        bool flat = true;
        for (int y = 0; y < img.height; ++y)
            for (int x = b; x < img.width - b; ++x)
                flat = flat && std::equal(Px(img, x, y), Px(img, x, y) + 4, Px(img, b, y));
        EXPECT_TRUE(flat);
    }
    // Ordinary pictures and unknown names both report a border of 0.
    for (const char* name : {"Sprites/ui/coin", "Textures/1", "Sprites/food0", "nothing"}) {
        EXPECT_EQ(assetgen::NineSliceBorder(name), 0) << name;
    }
}

// The title made for a smaller screen is the full-size one made smaller:
// the same letters, rims and gloss in the same places.
TEST(AssetPictures, TheTitleAtAnyWidthLooksLikeTheFullOneScaledDown) {
    // The full-size picture is made first, because SetTitleWidth changes what the generator gives
    // from then on.
    const Image full = Picture("Sprites/ui/title");
    ASSERT_EQ(full.width, 1024);
    ASSERT_EQ(full.height, 400);
    assetgen::SetTitleWidth(512);
    int w = 0, h = 0;
    ASSERT_TRUE(assetgen::ImageSize("Sprites/ui/title", w, h));
    const Image half = Picture("Sprites/ui/title");
    // Setting 0 brings back the default width. This comes before the size checks below, so a wrong
    // size there cannot leave the small title behind for later tests.
    assetgen::SetTitleWidth(0);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 200);
    ASSERT_EQ(half.width, 512);
    ASSERT_EQ(half.height, 200);
    // Against the full picture averaged over 2 x 2 blocks (colour weighted by
    // alpha): mean difference of a few levels, at edges only.
    double sum = 0;
    int far = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 512; ++x) {
            // Sums over the 2 x 2 block: three colours weighted by alpha, then alpha itself. With
            // two opaque pixels of 200 and two clear ones, 102000 / 510 gives 200, where a plain
            // mean would be darkened by the clear pair.
            double ref[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t* p = Px(full, 2 * x + dx, 2 * y + dy);
                    for (int k = 0; k < 3; ++k) ref[k] += p[k] * p[3];
                    ref[3] += p[3];
                }
            const uint8_t* q = Px(half, x, y);
            // a is the block's mean alpha, and d begins with the difference in alpha.
            double a = ref[3] / 4, d = std::fabs(a - q[3]);
            for (int k = 0; k < 3; ++k)
                if (ref[3] > 0)
                    d += std::fabs(ref[k] / ref[3] - q[k]) * std::min(a, double(q[3])) / 255;
            sum += d;
            far += d > 96;
        }
    EXPECT_LT(sum / (512 * 200), 4.0);
    // At most 1 in 100 pixels, fewer than 1024 here, may be far off, so a shifted letter cannot
    // hide behind a low mean.
    EXPECT_LT(far, 512 * 200 / 100);
    EXPECT_EQ(Picture("Sprites/ui/title").width, 1024) << "back to the default";
}

TEST(AssetPictures, BottleLiquidSitsInsideTheGlass) {
    Image glass = Picture("Sprites/ui/bottle_glass"), liquid = Picture("Sprites/ui/bottle_liquid");
    // The two pictures are compared at the same coordinates, so they must have the same size
    // before the loop reads them.
    ASSERT_EQ(glass.width, liquid.width);
    ASSERT_EQ(glass.height, liquid.height);
    size_t inside = 0, outside = 0;
    for (int y = 0; y < glass.height; ++y) {
        for (int x = 0; x < glass.width; ++x) {
            // Any trace of liquid counts, however faint, and must have some glass at the same
            // pixel.
            if (Px(liquid, x, y)[3] == 0) continue;
            (Px(glass, x, y)[3] > 0 ? inside : outside)++;
        }
    }
    // Without this lower bound an empty liquid picture would pass the check that nothing lies
    // outside.
    EXPECT_GT(inside, 1000u);
    EXPECT_EQ(outside, 0u);
}

TEST(AssetMaterials, KeysAreKnownAndTexturesExist) {
    for (const std::string& name : assetgen::TextNames()) {
        SCOPED_TRACE(name);
        std::string text;
        ASSERT_TRUE(assetgen::MakeText(name, text));
        std::istringstream in(text);
        std::string line;
        std::set<std::string> keys;
        // Each line is a key followed by its values. A blank line leaves key empty and so fails at
        // the shader check below.
        while (std::getline(in, line)) {
            std::istringstream ls(line);
            std::string key;
            ls >> key;
            keys.insert(key);
            if (key == "texture") {
                std::string path;
                ls >> path;
                Image img;
                // The path must be a name the picture generator accepts, which ties the materials
                // to the same names the lists hold.
                EXPECT_TRUE(assetgen::MakeImage(path, img)) << path;
            } else if (key == "color" || key == "tint") {
                float v[4];
                // Four numbers are required; a short or malformed line makes the stream fail, and
                // the message shows that line.
                for (float& f : v) EXPECT_TRUE(static_cast<bool>(ls >> f)) << line;
            } else {
                EXPECT_EQ(key, "shader");
            }
        }
        // Every material must name a shader and a texture, while color and tint may be absent.
        EXPECT_EQ(keys.count("shader"), 1u);
        EXPECT_EQ(keys.count("texture"), 1u);
    }
}

}  // namespace
