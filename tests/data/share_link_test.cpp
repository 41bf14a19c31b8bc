// A slime in a link: every slime the game makes comes back whole, and a link
// from anyone else is refused, with a reason, unless every field is one the
// game has.
#include "data/share_link.h"

#include <gtest/gtest.h>

#include <string>

#include "data/global.h"
#include "data/slime_mix.h"
#include "platform/json.h"

namespace {

constexpr const char* kPage = "https://example.org/slime/";

// The code of an arbitrary JSON text, as a link would carry it.
std::string CodeOf(const std::string& text) {
    // Encode's own base64url, reached through a record whose fields are the text.
    static const char a[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    unsigned acc = 0;
    int bits = 0;
    for (unsigned char c : text) {
        // New bits enter at the low end, and old ones may fall off the top because only the lowest
        // few are still needed. The text {" shows the flow: { is 01111011, giving 011110 = 30 =
        // 'e' with 11 left over; the quote is 00100010, giving 110010 = 50 = 'y' with 0010 left
        // over.
        acc = acc << 8 | c;
        bits += 8;
        while (bits >= 6) out += a[(acc >> (bits -= 6)) & 63];
    }
    // The last two or four bits are filled up with zeros to make six, and no = signs are added.
    if (bits) out += a[(acc << (6 - bits)) & 63];
    return out;
}

// A record with each required field and none of the optional n, x and p. The refusal cases below
// change it in one respect, so the reason given can be tied to that change.
Json Good() {
    return Json::parse(R"({"t":4,"r":0.95,"d":0.8,"w":10,"m":"food","c":"#FF1493FF","e":3,
                           "s":"rain","h":"food4"})");
}

TEST(ShareLinkTest, EverySlimeTheGameMakesComesBackWhole) {
    std::vector<SlimeInfo> slimes = Global::FirstRunCatalogue();
    slimes.push_back(
        {0, 0.55f, 0.1f, 0, "food", "#163ECCFF", 14, "forest", "food0", "", {}, ""});  // created
    for (const SlimeInfo& s : slimes) {
        const std::string link = ShareLink::Make(s, kPage);
        SCOPED_TRACE(link);
        // rfind from position 0 can only match at the very start, which makes this a test for a
        // prefix.
        EXPECT_EQ(link.rfind(std::string(kPage) + "#slime=", 0), 0u);
        EXPECT_LT(link.size(), 200u) << "short enough to paste in a message";
        // The 7 is the length of "#slime=". Without skipping it, the search would stop at the
        // marker's own = sign.
        EXPECT_EQ(link.find_first_of("+/=% ", std::string(kPage).size() + 7), std::string::npos)
            << "nothing a URL would have to escape";
        const ShareLink::Opened o = ShareLink::Open(link);
        ASSERT_TRUE(o.slime) << o.why;
        EXPECT_EQ(*o.slime, s);
    }
}

TEST(ShareLinkTest, ANamedSwirledSlimeComesBackWhole) {
    SlimeInfo s{0, 0.55f, 0.1f, 0, "food", "#163ECCFF", 14, "forest", "food0", "", {}, ""};
    // Each of these characters takes four bytes, so the name is at the limit in characters and
    // four times that in bytes. It has to be accepted, which means the limit counts characters.
    for (size_t i = 0; i < Catalogue::kMaxNameLength; ++i) s.m_strName += "\xF0\x9F\x8C\x99";
    s.m_mixColors = {"#FF1493FF", "#FFD300FF"};
    // 37 is odd and so shares no factor with 64: the indexes go 0, 37, 10, 47 and reach each of
    // the 64 symbols once before they repeat.
    for (size_t i = 0; i < SlimeMix::kNodes; ++i)  // the link alphabet at its busiest
        s.m_strMix += SlimeMix::kAlphabet[(i * 37) % 64];
    const std::string link = ShareLink::Make(s, kPage);
    EXPECT_LT(link.size(), 3500u) << "the longest link the game makes: " << link.size();
    const ShareLink::Opened o = ShareLink::Open(link);
    ASSERT_TRUE(o.slime) << o.why;
    EXPECT_EQ(*o.slime, s);
}

TEST(ShareLinkTest, TheSlimeIsFoundInAnyFormOfTheLink) {
    const SlimeInfo s = Global::FirstRunCatalogue()[7];
    const std::string code = ShareLink::Encode(s);
    // The marker may come with or without its #, or be left out altogether. The last form starts
    // from a page address that already has a query and a fragment, and the link made from it must
    // still open.
    for (const std::string& form :
         {"https://x.example/#slime=" + code, "#slime=" + code, "slime=" + code, code,
          ShareLink::Make(s, "https://x.example/?a=1#old")}) {
        SCOPED_TRACE(form);
        const ShareLink::Opened o = ShareLink::Open(form);
        ASSERT_TRUE(o.slime) << o.why;
        EXPECT_EQ(*o.slime, s);
    }
}

TEST(ShareLinkTest, AHostileLinkAddsNothingAndSaysWhy) {
    // Puts one bad or additional field into a good record and returns it as a link.
    auto with = [](const char* key, Json value) {
        Json j = Good();
        j[key] = std::move(value);
        return "#slime=" + CodeOf(j.dump());
    };
    Json extra = Good();
    extra["coins"] = 100000;
    Json missing = Good();
    missing.erase("s");
    const struct {
        const char* what;
        std::string link;
        // Checked besides the refusal itself, so a link turned down for some other reason still
        // fails its case.
        const char* why;  // a part of the reason
    } cases[] = {
        {"bad encoding", "#slime=ab$cd", "alphabet"},
        {"stray bits", "#slime=" + CodeOf(Good().dump()) + "B", "alphabet"},
        {"not JSON", "#slime=" + CodeOf("{\"t\":4,"), "not readable"},
        {"not an object", "#slime=" + CodeOf("[4,0.95]"), "not readable"},
        {"NaN", "#slime=" + CodeOf(R"({"t":4,"r":NaN})"), "not readable"},
        {"huge", "#slime=" + std::string(10000, 'A'), "characters long"},
        {"empty", "#slime=", "no slime"},
        {"a text for a number", with("t", "4"), "whole number"},
        {"a fraction for a whole number", with("e", 2.5), "whole number"},
        {"a number for a text", with("s", 3), "text"},
        {"out of range feel", with("r", 1e30), "feel"},
        {"damping that runs off", with("d", 2.0), "feel"},
        {"unknown texture", with("t", 99), "texture"},
        {"unknown decoration", with("e", 40), "decoration"},
        {"path-like material", with("m", "../../../etc/passwd"), "material"},
        {"path-like sound", with("s", "Sounds/../../x"), "sound"},
        {"path-like picture", with("h", "food0/../../x"), "picture"},
        {"a colour name", with("c", "red"), "colour"},
        {"a field it does not know", "#slime=" + CodeOf(extra.dump()), "does not know"},
        {"a field missing", "#slime=" + CodeOf(missing.dump()), "lacks"},
        {"a number for a name", with("n", 7), "\"n\" is not a text"},
        {"a name too long", with("n", std::string(25, 'a')), "name"},
        {"a name with a control character", with("n", "Bob\x1b[31m"), "name"},
        {"a name with broken UTF-8",
         [] {
             std::string text = Good().dump();
             // Goes in just before the closing brace of the finished text, so the bytes reach the
             // link as they stand. \xC3 opens a two-byte character, and the quote after it cannot
             // finish one.
             text.insert(text.size() - 1, ",\"n\":\"Bob\xC3\"");
             return "#slime=" + CodeOf(text);
         }(),
         "not readable"},
        {"swirled colours not a list", with("x", "#163ECCFF"), "swirled colours"},
        {"three swirled colours", with("x", {"#163ECCFF", "#163ECCFF", "#163ECCFF"}), "one or two"},
        {"a swirled colour name", with("x", {"blue"}), "swirl"},
        {"a swirl without its colours", with("p", std::string(SlimeMix::kNodes, 'A')), "swirl"},
        {"a swirl cut short",
         [&] {
             Json j = Good();
             // The colours are given so that the short pattern is the only thing wrong; a swirl
             // without colours is a case of its own above.
             j["x"] = {"#163ECCFF"};
             j["p"] = "AAAA";
             return "#slime=" + CodeOf(j.dump());
         }(),
         "swirl"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ShareLink::Opened o = ShareLink::Open(c.link);
        EXPECT_FALSE(o.slime);
        EXPECT_NE(o.why.find(c.why), std::string::npos) << o.why;
    }
    // If Good() or CodeOf were broken, the refusals above could pass without testing what they
    // name.
    EXPECT_TRUE(ShareLink::Open("#slime=" + CodeOf(Good().dump())).slime)
        << "the fixture itself is good";
}

}  // namespace
