// The game with its banner and promotions, played by script: the slime
// menu's promotion on a fixed seed, its buttons, and the banner's band
// against the screens' layouts and the slime on three screen shapes.
#include <sys/stat.h>

#include <cstdlib>

#include "session_fixture.h"

namespace {
// Five visits to the slime list from home; on the second a slime is played
// with (its decorations draw from the same random numbers). With seed 7 the
// fifth visit draws the promotion.
std::string FiveVisits() {
    // The home screen's play button becomes active about 1 s after the reveal starts, so the
    // script waits 1.5 s here and 2 s after each return home before tapping it.
    std::string s = "wait 1.5\n";
    for (int i = 0; i < 5; ++i) {
        s += "tap SlimeBtn\nwait 1.5\n";
        // The drag goes out and back. Changing its path or length can change how many random
        // numbers the decorations draw, and with that the visit on which the promotion appears.
        if (i == 1)
            s += "tap Cell 1\nwait 1\ndrag 300 1300 800 900 2\nwait 0.5\ndrag 800 900 300 1300 2\n"
                 "wait 1\ntap BackBtn\nwait 1.5\n";
        // The fifth visit does not go home, so the script ends on the slime list and callers can
        // append taps on the promotion.
        if (i < 4) s += "tap HomeBtn\nwait 2\n";
    }
    return s;
}

// Adds to Session a recorder for opened addresses and a lookup of dumped objects by the end of
// their path.
class AdsSession : public Session {
protected:
    // A stand-in for the system's opener on the PATH that writes down what
    // it was given, so nothing really opens.
    void FakeOpener() {
        fs::path fake = dir / "xdg-open";
        // Each argument goes on a line of its own and is appended, so a second open would show up
        // in the file rather than replace the first.
        std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '"
                            << (dir / "opened.txt").string() << "'\n";
        ::chmod(fake.c_str(), 0755);
        // The test's folder goes in front of the old PATH, so the fake is found first while other
        // commands still resolve. The old value is kept for TearDown.
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        // It is empty when a test did not call FakeOpener, as in the banner test, and PATH is then
        // left alone.
        if (!oldPath.empty()) ::setenv("PATH", oldPath.c_str(), 1);
        Session::TearDown();
    }
    // A file that was not written reads as an empty string, which is how the test sees that
    // nothing was opened.
    std::string Opened() {
        std::ifstream f(dir / "opened.txt");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Compares the end of the path, so "SlimeMenu/CustomAds" finds the panel but not the entries
    // below it. An object missing from the dump counts as hidden. The pointers lead into dump,
    // which must outlive the result.
    static std::vector<const Json*> Active(const Json& dump, const std::string& pathEnd) {
        std::vector<const Json*> out;
        for (const Json& o : dump["objects"])
            if (o.contains("path")) {
                std::string p = o["path"].get<std::string>();
                if (p.size() >= pathEnd.size() &&
                    p.compare(p.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0)
                    out.push_back(&o);
            }
        return out;
    }
    std::string oldPath;
};

TEST_F(AdsSession, TheFifthVisitShowsOneFilledPromotionThatClosesAndOpensItsAddress) {
    FakeOpener();
    ASSERT_EQ(Play(FiveVisits() + "dump @/shown.json\ntap PromoCloseBtn\nwait 0.2\ndump "
                                  "@/closed.json\n"),
              0)
        << std::ifstream(dir / "log.txt").rdbuf();
    Json shown = Dump("shown"), closed = Dump("closed");
    ASSERT_EQ(Active(shown, "SlimeMenu/CustomAds").size(), 1u) << "the promotion is up";
    ASSERT_EQ(Active(shown, "CustomAds/PromoEntry").size(), 1u) << "one entry at a time";
    const std::string name = Label(shown, "CustomAds/PromoEntry/Name");
    const Json& apps = shown["ads"]["promotedApps"];
    EXPECT_NE(std::find(apps.begin(), apps.end(), name), apps.end()) << name;
    EXPECT_TRUE(Active(closed, "SlimeMenu/CustomAds").empty()) << "its close button hid it";
    EXPECT_TRUE(Active(closed, "SlimeMenu/ListCard").size() == 1) << "the list stays";
    EXPECT_EQ(Opened(), "") << "closing opens nothing";

    // The same script on the same seed brings up the same promotion, so the name read in the first
    // run still tells which address to expect here.
    ASSERT_EQ(Play(FiveVisits() + "tap PromoOpenBtn\nwait 0.2\ndump @/opened.json\n"), 0)
        << std::ifstream(dir / "log.txt").rdbuf();
    Json opened = Dump("opened");
    ASSERT_EQ(opened["ads"]["opened"].size(), 1u);
    const std::string address = opened["ads"]["opened"][0];
    // The newline comes from the fake opener's printf. Equality therefore also shows that it got a
    // single argument in a single call.
    EXPECT_EQ(Opened(), address + "\n") << "the table's address, and only it, reached the opener";
    const std::string expected = name == "Cloud Dough Pals"
                                     ? "https://apps.example/cloud-dough-pals"
                                     : "https://apps.example/candy-swirl-studio";
    EXPECT_EQ(address, expected) << name;
}

TEST_F(AdsSession, TheBannerKeepsClearOfEveryControlAndOfTheSlime) {
    for (const char* screen : {"1080x1920", "1080x2340", "1536x2048"}) {
        SCOPED_TRACE(screen);
        fs::remove(dir / "settings.json");  // each a first start: no rating dialog
        ASSERT_EQ(Play("wait 1.5\ndump @/home.json\ntap SlimeBtn\nwait 1.5\ndump @/list.json\n"
                       "tap Cell 1\nwait 1\ndump @/play.json\ntap MenuBtn\nwait 1\ndump "
                       "@/menu.json\n",
                       screen),
                  0)
            << std::ifstream(dir / "log.txt").rdbuf();
        for (const char* name : {"home", "list", "play", "menu"}) {
            SCOPED_TRACE(name);
            Json d = Dump(name);
            ASSERT_TRUE(d["ads"]["bannerShown"].get<bool>());
            const Json* band = Object(d, "BannerCanvas/BannerBand");
            const Json* card = Object(d, "BannerBand/HouseBannerBtn");
            ASSERT_TRUE(band && card);
            const float screenH = d["screen"][1].get<float>();
            const float bandTop = (*band)["rect"][1].get<float>();
            // Dumped rects are x, y, width and height with y growing downward, so top plus height
            // is the lower edge.
            EXPECT_NEAR(bandTop + (*band)["rect"][3].get<float>(), screenH, 0.5f)
                << "at the bottom";
            EXPECT_GE((*card)["rect"][1].get<float>(), bandTop);
            const Json& slime = d["ads"]["slimeRect"];
            EXPECT_LE(slime[1].get<float>() + slime[3].get<float>(), bandTop + 0.5f)
                << "the slime is drawn above the band";
            // Without this a slime shrunk to nothing would pass the check above. On a screen 1920
            // high it must be taller than 1152 pixels.
            EXPECT_GT(slime[3].get<float>(), 0.6f * screenH) << "and still fills the screen";
            for (const Json& o : d["objects"]) {
                std::string p = o["path"].get<std::string>();
                // The match is at the start of the path, so "BannerCanvas/..." does not count and
                // the banner is not compared with itself.
                if (p.rfind("Canvas/", 0) != 0 || !o.contains("rect")) continue;
                const Json& r = o["rect"];
                // Objects without an area cover nothing, so where they lie does not matter.
                if (r[2].get<float>() <= 0 || r[3].get<float>() <= 0) continue;
                EXPECT_LE(r[1].get<float>() + r[3].get<float>(), bandTop + 0.5f) << p;
            }
        }
    }
}
}  // namespace
