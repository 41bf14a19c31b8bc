// The game with its banner and promotions, played by script: the slime
// menu's promotion on a fixed seed, its buttons, and the banner's band
// against the screens' layouts and the slime on three screen shapes.
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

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

class AdsSession : public Session {
protected:
    // A stand-in for the system's opener on the PATH that writes down what
    // it was given, so nothing really opens.
    void FakeOpener() {
        fs::path fake = dir / "xdg-open";
        std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '"
                            << (dir / "opened.txt").string() << "'\n";
        ::chmod(fake.c_str(), 0755);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    void TearDown() override {
        if (!oldPath.empty()) ::setenv("PATH", oldPath.c_str(), 1);
        Session::TearDown();
    }
    std::string Opened() {
        std::ifstream f(dir / "opened.txt");
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // The opener runs detached, and may write after the game has ended: what
    // it wrote once it has written a line, waiting up to 10 s for one.
    std::string OpenedOnce() {
        for (int i = 0; i < 1000 && Opened().find('\n') == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Opened();
    }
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

    ASSERT_EQ(Play(FiveVisits() + "tap PromoOpenBtn\nwait 0.2\ndump @/opened.json\n"), 0)
        << std::ifstream(dir / "log.txt").rdbuf();
    Json opened = Dump("opened");
    ASSERT_EQ(opened["ads"]["opened"].size(), 1u);
    const std::string address = opened["ads"]["opened"][0];
    EXPECT_EQ(OpenedOnce(), address + "\n")
        << "the table's address, and only it, reached the opener";
    const std::string expected = name == "Cloud Dough Pals"
                                     ? "https://apps.example/cloud-dough-pals"
                                     : "https://apps.example/candy-swirl-studio";
    EXPECT_EQ(address, expected) << name;
}

// An opener that takes 20 s (a slow browser): two taps on the banner open
// two store pages, and the game plays on to its end without waiting for them.
TEST_F(AdsSession, StorePagesOpenWithoutHoldingUpTheGame) {
    FakeOpener();
    std::ofstream(dir / "xdg-open")
        << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << (dir / "opened.txt").string()
        << "'\necho $$ >> '" << (dir / "pids").string()
        << "'\nexec </dev/null >/dev/null 2>&1\nexec sleep 20\n";
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(Play("wait 1.5\ntap HouseBannerBtn\nwait 0.5\ntap HouseBannerBtn\nwait 0.5\n"
                   "dump @/after.json\n"),
              0)
        << Log();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<int> pids;
    for (int i = 0; i < 1000 && pids.size() < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        pids.clear();
        std::ifstream f(dir / "pids");
        for (int pid; f >> pid;) pids.push_back(pid);
    }
    for (int pid : pids)
        if (pid > 0) ::kill(pid, SIGKILL);
    EXPECT_LT(took, 15) << "two openers of 20 s each; the game must not wait for them";
    EXPECT_EQ(pids.size(), 2u) << "both openers ran";
    EXPECT_EQ(Dump("after")["ads"]["opened"].size(), 2u);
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
            EXPECT_NEAR(bandTop + (*band)["rect"][3].get<float>(), screenH, 0.5f)
                << "at the bottom";
            EXPECT_GE((*card)["rect"][1].get<float>(), bandTop);
            const Json& slime = d["ads"]["slimeRect"];
            EXPECT_LE(slime[1].get<float>() + slime[3].get<float>(), bandTop + 0.5f)
                << "the slime is drawn above the band";
            EXPECT_GT(slime[3].get<float>(), 0.6f * screenH) << "and still fills the screen";
            for (const Json& o : d["objects"]) {
                std::string p = o["path"].get<std::string>();
                if (p.rfind("Canvas/", 0) != 0 || !o.contains("rect")) continue;
                const Json& r = o["rect"];
                if (r[2].get<float>() <= 0 || r[3].get<float>() <= 0) continue;
                EXPECT_LE(r[1].get<float>() + r[3].get<float>(), bandTop + 0.5f) << p;
            }
        }
    }
}
// The game started on an asset folder whose ads.json is hostile: a file of
// wrongly typed fields, a pipe no one writes, /dev/zero, a folder, a file past
// the size cap. Each run must start, draw and dump within its time limit.
TEST_F(AdsSession, AHostileAdsFileNeitherStopsNorStallsTheGame) {
    // The build's asset folder, its ads.json replaced by each case's.
    const fs::path real = fs::path(SLIME_BINARY).parent_path() / "assets";
    ASSERT_TRUE(fs::is_regular_file(real / "ads.json")) << real;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::vector<std::string> promoted;
        const char* line;  // in the game's log
    };
    const Case cases[] = {
        {"wrong types",
         [](const fs::path& p) {
             std::ofstream(p) << R"({"networkA": {"gameId": "g", "testMode": "yes"},
                 "networkB": {"bannerUnit": "house/slime-toy/bottom-banner", "testDeviceId": null},
                 "standIn": {"loadDelay": "soon", "failingIds": [1, null]},
                 "promotedApps": [
                     {"name": 5, "address": "https://apps.example/five"},
                     {"name": null, "address": "https://apps.example/null"},
                     {"name": "No Address", "address": 5},
                     {"name": "Kept Pals", "address": "https://apps.example/kept",
                      "color": 5, "picture": [1]}]})";
         },
         {"Kept Pals"},
         "ads: promoted app 1 in "},
        {"a pipe",
         [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         {},
         "is not read: it is a pipe, not a regular file"},
        {"/dev/zero",
         [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         {},
         "is not read: it is a device, not a regular file"},
        {"a folder",
         [](const fs::path& p) { fs::create_directory(p); },
         {},
         "is not read: it is a folder, not a regular file"},
        {"too large",
         [](const fs::path& p) {
             std::ofstream(p) << "{\"pad\": \"" << std::string(300 * 1024, 'x') << "\"}";
         },
         {},
         "is not read: it has 307211 bytes, more than the 262144 it may have"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path assets = dir / ("assets" + std::to_string(++n));
        fs::create_directories(assets);
        for (const fs::directory_entry& e : fs::directory_iterator(real))
            if (e.path().filename() != "ads.json")
                fs::create_symlink(e.path(), assets / e.path().filename());
        c.make(assets / "ads.json");
        fs::remove(dir / "settings.json");
        fs::remove(dir / "home.json");
        fs::remove(dir / "shot.png");
        extraArgs = " --assets " + assets.string() + " --screenshot " + (dir / "shot.png").string();
        timeLimit = 60;
        ASSERT_EQ(Play("wait 1.5\ndump @/home.json\ntap SlimeBtn\nwait 1\n"), 0) << Log();
        Json home = Dump("home");
        EXPECT_EQ(home["ads"]["promotedApps"], Json(c.promoted));
        EXPECT_TRUE(fs::is_regular_file(dir / "shot.png") && fs::file_size(dir / "shot.png") > 0)
            << "a frame was drawn";
        EXPECT_NE(Log().find(c.line), std::string::npos) << c.line << "\n" << Log();
    }
}
}  // namespace
