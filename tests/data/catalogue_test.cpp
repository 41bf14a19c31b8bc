/*
 * Checks the Catalogue lookups that turn indices and strings from saved data into colours, tints,
 * picture and sound names, and the name a slime is shown under. Each test walks a table of inputs
 * beside the results expected of them and keeps no state, so the tests can run in any order. Valid
 * entries sit next to the nearest invalid ones, because a lookup has to answer bad input with an
 * empty optional, an empty string, false or a fallback.
 */
#include <gtest/gtest.h>

#include <climits>

#include "data/global.h"
#include "platform/color.h"

namespace {

// Takes channels as bytes and scales them to 0..1, so an alpha of 0x5A, or 90, becomes about
// 0.353.
Color Rgba(int r, int g, int b, int a) {
    return Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

TEST(DataCatalogue, PaletteLookupsStayInsideTheTable) {
    // The game's colours by colour index: ten basic, then premium 0 to 4.
    const char* const texts[15] = {"#FFD300FF", "#F77329FF", "#163ECCFF", "#0FA013FF", "#FF1E0BFF",
                                   "#0FA08CFF", "#A00F97FF", "#FF1493FF", "#000000FF", "#FFFFFFFF",
                                   "#EF70BFFF", "#ADFF2FFF", "#00FFFFFF", "#808000FF", "#964B00FF"};
    // Must stop the test on a mismatch: the loop below indexes kPalette up to 14 and would read
    // past a shorter table.
    ASSERT_EQ(Catalogue::kPalette.size(), 15u);
    EXPECT_EQ(Catalogue::kBasicColorCount, 10);
    EXPECT_EQ(Catalogue::kPremiumColorCount, 5);
    for (int i = 0; i < 15; ++i) {
        SCOPED_TRACE(i);
        auto c = Catalogue::PaletteColor(i);
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->a, 1.0f) << "every palette colour is opaque";
        EXPECT_EQ(Catalogue::PaletteText(i), Catalogue::kPalette[size_t(i)]);
        EXPECT_EQ(Catalogue::PaletteText(i), texts[i]);
        Color want;
        ASSERT_TRUE(ParseHtmlColor(texts[i], want));
        EXPECT_EQ(*c, want);
    }
    // Written as numbers, not parsed, so a parser mistake that shifted both sides of the loop's
    // comparison alike would still show here.
    EXPECT_EQ(*Catalogue::PaletteColor(12), Rgba(0, 255, 255, 255));
    EXPECT_EQ(Catalogue::PaletteText(3), "#0FA013FF");
    // -1 and 15 are the first indices off either end; the INT limits would expose index arithmetic
    // that overflows.
    for (int i : {-1, 15, 16, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Catalogue::PaletteColor(i).has_value());
        EXPECT_EQ(Catalogue::PaletteText(i), "");
    }
}

TEST(DataCatalogue, EveryDecorationTintParsesAndTheShortOneGetsTheSharedAlpha) {
    EXPECT_EQ(Global::COLOR_EFFECT[3], "#9550CFA") << "stored as it always was";
    Color untouched(0.5f, 0.5f, 0.5f, 0.5f);
    // Seven hex digits are neither RRGGBB nor RRGGBBAA, so the plain parser refuses them and the
    // tint at index 3 below depends on EffectTint's own handling.
    EXPECT_FALSE(ParseHtmlColor(Global::COLOR_EFFECT[3], untouched));
    // The last entry keeps the first six digits, 95 50 CF, and takes 5A as its alpha like the
    // other three; the stray seventh digit is dropped.
    const Color want[] = {Rgba(0x1E, 0x92, 0xE5, 0x5A), Rgba(0x89, 0x8A, 0x5E, 0x5A),
                          Rgba(0x89, 0x10, 0x57, 0x5A), Rgba(0x95, 0x50, 0xCF, 0x5A)};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto tint = Catalogue::EffectTint(i);
        ASSERT_TRUE(tint.has_value());
        EXPECT_EQ(*tint, want[i]);
    }
    for (int i : {-1, 4, INT_MAX}) EXPECT_FALSE(Catalogue::EffectTint(i).has_value()) << i;
}

TEST(DataCatalogue, RecordColoursFallBackWhenTheyDoNotParse) {
    const Color fallback(1, 1, 1, 0);
    EXPECT_EQ(Catalogue::ParseColorOr("#0FA013FF", fallback), Rgba(0x0F, 0xA0, 0x13, 0xFF));
    // This text parses to the very value of fallback, so opaque black is passed instead to tell a
    // real parse from a fall back.
    EXPECT_EQ(Catalogue::ParseColorOr("#FFFFFF00", Color(0, 0, 0, 1)), Rgba(255, 255, 255, 0));
    for (const char* bad : {"", "#", "red", "#9550CFA", "#GG0000FF", "0FA013FF", "#0FA013FF00"})
        EXPECT_EQ(Catalogue::ParseColorOr(bad, fallback), fallback) << bad;
}

TEST(DataCatalogue, NumbersFromSavedDataNameOnlyWhatExists) {
    struct Case {
        int n;
        const char* texture;
        const char* effect;
    };
    // Textures end at 22 and effects at 31, so 23 and 31 name an effect but no texture.
    const Case cases[] = {{0, "0", "effect0"},  {5, "5", "effect5"},  {22, "22", "effect22"},
                          {23, "", "effect23"}, {31, "", "effect31"}, {32, "", ""},
                          {-1, "", ""},         {INT_MIN, "", ""},    {INT_MAX, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(Catalogue::TextureName(c.n), c.texture);
        EXPECT_EQ(Catalogue::EffectPictureName(c.n), c.effect);
        EXPECT_EQ(Catalogue::IsKnownEffect(c.n), *c.effect != '\0');
    }
}

TEST(DataCatalogue, ThumbnailAndSoundNames) {
    struct Case {
        const char* name;
        bool known;
    };
    // The number must be a texture's and spelled exactly as printed: no leading zero, sign, space
    // or trailing letter. The long one does not fit an int.
    const Case thumbs[] = {{"food0", true},   {"food5", true},   {"food22", true},
                           {"food23", false}, {"food05", false}, {"food", false},
                           {"food-1", false}, {"food+1", false}, {"Food1", false},
                           {"food1x", false}, {"", false},       {"food99999999999", false},
                           {" food1", false}};
    for (const Case& c : thumbs) EXPECT_EQ(Catalogue::IsKnownThumb(c.name), c.known) << c.name;
    // Sounds match whole and by case, so a prefix such as "wave" is unknown.
    const Case sounds[] = {{"slime", true},  {"waves", true},         {"fire", true},
                           {"forest", true}, {"rain", true},          {"Slime", false},
                           {"", false},      {"Bubble Slime", false}, {"wave", false}};
    for (const Case& c : sounds) EXPECT_EQ(Catalogue::IsKnownSound(c.name), c.known) << c.name;
}

}  // namespace

namespace {

// What the list calls a slime: the name given, cleaned as saved data is, or
// one from its colour and type; never longer than a name may be.
TEST(DataCatalogue, ASlimeIsCalledByItsNameOrItsColourAndType) {
    // The type, 0 to 2, enters the record only through its rest distance and damping, the values
    // looked up here.
    auto made = [](const char* color, int type, std::vector<std::string> mix = {},
                   std::string name = "") {
        SlimeInfo s;
        s.m_nTexture = 0;
        s.m_fRestDistanceScalar = Global::m_RestDistanceScalar[size_t(type)];
        s.m_fVelocityDamping = Global::m_VelocityDamping[size_t(type)];
        s.m_strColor = color;
        s.m_mixColors = std::move(mix);
        s.m_strName = std::move(name);
        return s;
    };
    SlimeInfo ready = Global::FirstRunCatalogue()[5];  // texture 5, a putty, no colour
    // Names are held to 24 characters: "Bubblegum & Purple Fluffy" would be 25, so it turns into
    // the Swirl form, as does any mix of two here. The Bob literal is split because the e of
    // "evil" would otherwise be read as another hex digit of \xAE.
    const struct {
        SlimeInfo rec;
        const char* called;
    } cases[] = {
        {made("#FF1493FF", 0), "Pink Jelly"},
        {made("#ff1493ff", 1), "Pink Fluffy"},
        {made("#163ECCFF", 2, {"#FFD300FF"}), "Blue & Yellow Putty"},
        {made("#EF70BFFF", 1, {"#0FA08CFF"}), "Bubblegum & Teal Fluffy"},
        {made("#EF70BFFF", 1, {"#A00F97FF"}), "Bubblegum Swirl Fluffy"},  // 25 would not fit
        {made("#EF70BFFF", 1, {"#0FA08CFF", "#FF1493FF"}), "Bubblegum Swirl Fluffy"},
        {made("#123456FF", 0), "Jelly Slime"},
        {ready, "Putty Slime"},
        {made("#FF1493FF", 0, {}, "Blobby"), "Blobby"},
        {made("#FF1493FF", 0, {},
              "  Bob\x1b[2J\n\xE2\x80\xAE"
              "evil "),
         "Bob[2J evil"},
        {made("#FF1493FF", 0, {}, std::string(100, 'x')), "xxxxxxxxxxxxxxxxxxxxxxxx"},
        {made("#FF1493FF", 0, {}, "\xE2\x80\x8B\t"), "Pink Jelly"},  // nothing to show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.called);
        EXPECT_EQ(Catalogue::NameOf(c.rec), c.called);
        // size() counts bytes, and a UTF-8 character takes up to four of them.
        EXPECT_LE(Catalogue::NameOf(c.rec).size(), 4 * Catalogue::kMaxNameLength);
    }
    EXPECT_TRUE(Catalogue::IsShowableName("Blue Moon \xF0\x9F\x8C\x99"));
    EXPECT_FALSE(Catalogue::IsShowableName("Blue\xE2\x80\xAEMoon"));
    // NameOf trims outer spaces, as with Bob above, but this check refuses them.
    EXPECT_FALSE(Catalogue::IsShowableName(" Moon"));
}

}  // namespace
