// A slime from a link, as a player opens it: the game offers it once it is
// up, and Add puts exactly that slime at the front of the list. A link that
// holds no usable slime adds nothing and says why.
#include "data/global.h"
#include "data/share_link.h"
#include "session_fixture.h"

namespace {

// Runs the whole game from a script of taps, waits and dumps, then judges it by the JSON dumps and
// the log. Open writes the offer dump before the caller's own steps, so a test can set the state
// at the offer against a later dump of the same run.
class LinkSession : public Session {
protected:
    // Starts the game with the link, waits for the offer and dumps it.
    int Open(const std::string& link, const std::string& then = "") {
        // The single quotes keep the link one argument, with its # and % as they are, so a link
        // passed here must not hold a single quote itself.
        extraArgs = " --link '" + link + "'";
        return Play("wait 2.5\ndump @/offer.json\n" + then);
    }
    // The dump keeps the slime list as a string that is JSON in its own right, so it needs a
    // second parse before its entries can be counted.
    static size_t ListSize(const Json& dump) {
        // With false as the last argument a malformed text gives a discarded value instead of an
        // exception, and the next line counts that as 0 slimes.
        const Json list =
            Json::parse(dump["settings"]["slime_list"].get<std::string>(), nullptr, false);
        return list.is_discarded() ? 0 : list["m_slimeList"].size();
    }
};

TEST_F(LinkSession, AddPutsExactlyTheLinkedSlimeFirst) {
    const SlimeInfo shared{12, 0.55f,   0.1f,     0,  "food", "#EF70BFFF",
                           11, "waves", "food12", "", {},     ""};
    ASSERT_EQ(Open(ShareLink::Make(shared, "https://example.org/slime/"),
                   "tap AddBtn\nwait 0.6\ndump @/added.json\n"),
              0)
        << Log();
    const Json offer = Dump("offer"), added = Dump("added");
    EXPECT_TRUE(Object(offer, "LinkOffer/Card/AddBtn")) << "the offer is up";
    EXPECT_EQ(Label(offer, "LinkOffer/Card/Message"), "A friend shared \"Bubblegum Putty\".");
    EXPECT_EQ(offer["game"]["grid"]["texture"], "Textures/12") << "the slime itself on show";
    EXPECT_FALSE(Object(offer, "LinkOffer/Card/Picture")) << "not its picture";
    // Stops the test here unless the list grew by one, so it holds at least one entry when front()
    // is read below.
    ASSERT_EQ(ListSize(added), ListSize(offer) + 1);
    const SlimeListRead list = ReadSlimeList(added["settings"]["slime_list"].get<std::string>());
    EXPECT_EQ(list.data.m_slimeList.front(), shared);
    // A missing coin entry reads as 0 on both sides.
    EXPECT_EQ(added["settings"].value("coin", 0), offer["settings"].value("coin", 0))
        << "a link carries no coins";
    // Its premium colour (Bubblegum) and decoration (11) show, and stay locked.
    EXPECT_FALSE(added["settings"].contains("color0"));
    // The check is that the key is absent, so an entry written with any value, even 0, fails it.
    EXPECT_FALSE(added["settings"].contains("effect2"));
    EXPECT_FALSE(Object(added, "LinkOffer/Card")) << "the card is gone";
    EXPECT_EQ(added["game"]["grid"]["texture"], "Textures/12");
    EXPECT_EQ(added["game"]["playing"], 0) << "the slime on show is the one added";
}

TEST_F(LinkSession, NoThanksAddsNothing) {
    // Index 3 is the catalogue's fourth slime and shows Textures/3, which differs from the home's
    // Textures/1, so the change back after the refusal can be seen.
    const SlimeInfo shared = Global::FirstRunCatalogue()[3];
    ASSERT_EQ(Open(ShareLink::Make(shared, "https://x.example/"),
                   "tap NoBtn\nwait 0.6\ndump @/after.json\n"),
              0)
        << Log();
    EXPECT_EQ(ListSize(Dump("after")), ListSize(Dump("offer")));
    EXPECT_EQ(Dump("offer")["game"]["grid"]["texture"], "Textures/3");
    EXPECT_EQ(Dump("after")["game"]["grid"]["texture"], "Textures/1") << "the home's slime again";
}

// The first two links fail as text, by their alphabet and their length. The last two are built by
// ShareLink::Make around a bad field, so they are refused for what they hold.
TEST_F(LinkSession, AnUnusableLinkAddsNothingAndSaysWhy) {
    const struct {
        const char* what;
        // Owns its text, because some of the links are put together at run time.
        std::string link;
        // A piece of the reason, looked for anywhere in the log; the card's message is the same in
        // each case.
        const char* why;
    } cases[] = {
        {"bad encoding", "https://x.example/#slime=%%%", "alphabet"},
        {"huge", "https://x.example/#slime=" + std::string(10000, 'A'), "characters long"},
        {"an unknown texture",
         ShareLink::Make(
             {99, 0.95f, 0.8f, 10, "food", "#FFFFFF00", -1, "slime", "food0", "", {}, ""},
             "https://x.example/"),
         "texture"},
        {"a path for a material",
         ShareLink::Make({1,
                          0.95f,
                          0.8f,
                          10,
                          "../../etc/passwd",
                          "#FFFFFF00",
                          -1,
                          "slime",
                          "food1",
                          "",
                          {},
                          ""},
                         "https://x.example/"),
         "material"},
    };
    // Each case is a run of its own. A run that does not return 0 ends the whole test, leaving the
    // later cases untried.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(Open(c.link, "wait 0.5\ndump @/after.json\n"), 0) << Log();
        const Json offer = Dump("offer");
        EXPECT_FALSE(Object(offer, "LinkOffer/Card/AddBtn")) << "nothing to add";
        EXPECT_EQ(Label(offer, "LinkOffer/Card/Message"), "This link holds no slime we can open.");
        EXPECT_EQ(ListSize(Dump("after")), Global::FirstRunCatalogue().size());
        EXPECT_NE(Log().find(c.why), std::string::npos) << Log();
    }
}

TEST_F(LinkSession, TheSlimeBeingPlayedIsItsShareLinkAndOpensAsIt) {
    // The note is dumped 0.3 s after the tap on ShareBtn and again 3 s later, once to read it and
    // once to see it gone.
    ASSERT_EQ(Play("wait 1.2\ntap SlimeBtn\nwait 1\ntap Cell 2\nwait 0.8\ndump @/play.json\n"
                   "tap ShareBtn\nwait 0.3\ndump @/shared.json\nwait 3\ndump @/later.json\n"),
              0)
        << Log();
    const Json play = Dump("play");
    const std::string link = play["game"]["shareLink"];
    const SlimeListRead list = ReadSlimeList(play["settings"]["slime_list"].get<std::string>());
    // Guards the reads of index 1 below, the entry behind the second cell tapped.
    ASSERT_GT(list.data.m_slimeList.size(), 2u);
    EXPECT_EQ(link, ShareLink::Make(list.data.m_slimeList[1], ShareLink::kDefaultPage));
    const ShareLink::Opened o = ShareLink::Open(link);
    // Ends the test with the reason when the link does not open, since the slime is dereferenced
    // next.
    ASSERT_TRUE(o.slime) << o.why;
    EXPECT_EQ(*o.slime, list.data.m_slimeList[1]);
    // Headless there is no clipboard: the player is told, the log keeps the link.
    EXPECT_EQ(Label(Dump("shared"), "Simulator/ShareNote/Text"),
              "The link could not be shared here");
    EXPECT_NE(Log().find(link), std::string::npos);
    EXPECT_FALSE(Object(Dump("later"), "Simulator/ShareNote")) << "the note goes after a moment";
}

}  // namespace
