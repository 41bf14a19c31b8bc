// The painting and sound screens played through the real binary: what the
// player sees (screenshots), what lands in the pictures folder, what plays.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "session_fixture.h"

namespace {
// From the home screen through the menu to the painting screen, faded in.
constexpr const char* kToPaint =
    "wait 1.2\ntap SlimeBtn\nwait 1\ntap Cell 1\nwait 0.6\ntap MenuBtn\nwait 0.6\n"
    "tap ASMRBtn\nwait 0.6\n";
constexpr const char* kToSounds =
    "wait 1.2\ntap SlimeBtn\nwait 1\ntap Cell 1\nwait 0.6\ntap MenuBtn\nwait 0.6\n"
    "tap SoundBtn\nwait 0.6\n";
const float kCover[4] = {0.3f, 0.3f, 0.3f, 0.6f};
// Runs that draw render in software: half the phone's size keeps them quick.
constexpr int kW = 540, kH = 960;
const std::string kScreen = std::to_string(kW) + "x" + std::to_string(kH);
// Two strokes across the middle of the slime, there and back.
constexpr const char* kRub = "drag 75 480 465 480 0.8\ndrag 465 500 75 500 0.8\n";

class CalmSession : public Session {
protected:
    void TearDown() override {
        unsetenv("XDG_PICTURES_DIR");
        Session::TearDown();
    }
    static Image Png(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), {});
        Image img;
        EXPECT_TRUE(DecodePng(bytes, img)) << p;
        return img;
    }
    std::vector<fs::path> Pictures(const fs::path& folder) {
        std::vector<fs::path> out;
        if (fs::is_directory(folder))
            for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::string LogText() {
        std::ifstream f(dir / "log.txt");
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // Mean brightness (0..255, the three channels) of a box of screen pixels.
    static double Brightness(const Image& img, int x0, int y0, int x1, int y1) {
        double sum = 0;
        int n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const uint8_t* p = &img.rgba[(size_t(y) * size_t(img.width) + size_t(x)) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++n;
            }
        return sum / n;
    }
    static void ExpectCovered(const Json& grid) {
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(grid["colorMin"][c].get<float>(), kCover[c], 1e-5) << c;
            EXPECT_NEAR(grid["colorMax"][c].get<float>(), kCover[c], 1e-5) << c;
        }
    }
};

TEST_F(CalmSession, PaintingOpensOnPictureZeroUnderTheCoverWithNothingOnTheSlime) {
    // Rubs in the simulator leave random decorations and a coin group on the slime.
    const std::string rub = "drag 300 700 800 1300 1.6\nwait 0.3\n";
    const std::string toSim = "wait 1.2\ntap SlimeBtn\nwait 1\ntap Cell 2\nwait 0.8\n";
    ASSERT_EQ(Play(toSim + rub + rub + rub + "dump @/sim.json\ntap MenuBtn\nwait 0.8\n" +
                   "tap ASMRBtn\nwait 0.8\ndump @/paint.json\ntap CloseBtn\nwait 0.6\n" +
                   "dump @/menu.json\n"),
              0);
    Json sim = Dump("sim")["game"], paint = Dump("paint")["game"], menu = Dump("menu")["game"];
    ASSERT_GT(sim["randomEffects"].get<int>(), 0);
    ASSERT_GT(sim["coins"].get<int>(), 0);

    EXPECT_EQ(paint["state"], "ASMR");
    EXPECT_EQ(paint["grid"]["texture"], "Textures/0");
    EXPECT_EQ(paint["asmr"]["picture"], 0);
    EXPECT_EQ(paint["asmr"]["marks"], Json::parse("[true, false, false]"));
    EXPECT_EQ(paint["asmr"]["dialog"], false);
    ExpectCovered(paint["grid"]);
    EXPECT_EQ(paint["effects"], 0);
    EXPECT_EQ(paint["randomEffects"], 0) << "free play's drops are gone from the picture";
    EXPECT_EQ(paint["coins"], 0) << "coins are kept out of the picture";

    EXPECT_EQ(menu["state"], "MAIN");
    EXPECT_EQ(menu["coins"], sim["coins"]) << "and are back, still to be picked up, after closing";
    ExpectCovered(menu["grid"]);  // closing leaves the slime as it is
}

TEST_F(CalmSession, RubbingRevealsThePictureAndAnotherPictureCoversItAgain) {
    // The painted colour eases in within half a second.
    ASSERT_EQ(Play(std::string(kToPaint) + "screenshot @/covered.png\n" + kRub +
                       "wait 0.6\nscreenshot @/rubbed.png\ndump @/rubbed.json\n" +
                       "tap PictureBtn 3\nwait 0.6\nscreenshot @/second.png\ndump @/second.json\n",
                   kScreen),
              0);
    ASSERT_EQ(Play(std::string(kToPaint) + "tap PictureBtn 3\nwait 0.6\nscreenshot @/fresh.png\n",
                   kScreen),
              0);
    Image covered = Png(dir / "covered.png"), rubbed = Png(dir / "rubbed.png");
    Image second = Png(dir / "second.png"), fresh = Png(dir / "fresh.png");
    ASSERT_EQ(rubbed.width, kW);

    const int band[4] = {150, 460, 390, 520}, away[4] = {150, 200, 390, 260};
    EXPECT_GT(Brightness(rubbed, band[0], band[1], band[2], band[3]),
              Brightness(covered, band[0], band[1], band[2], band[3]) + 60)
        << "the rubbed band is much whiter";
    EXPECT_NEAR(Brightness(rubbed, away[0], away[1], away[2], away[3]),
                Brightness(covered, away[0], away[1], away[2], away[3]), 2)
        << "away from the finger the cover stays";
    Json rubbedGrid = Dump("rubbed")["game"]["grid"];
    EXPECT_GT(rubbedGrid["colorMax"][0].get<float>(), 0.95f);
    EXPECT_NEAR(rubbedGrid["maxDepth"].get<float>(), 0, 1e-6) << "painting does not push";

    Json second2 = Dump("second")["game"];
    EXPECT_EQ(second2["grid"]["texture"], "Textures/2");
    EXPECT_EQ(second2["asmr"]["marks"], Json::parse("[false, false, true]"));
    ExpectCovered(second2["grid"]);
    EXPECT_NEAR(Brightness(second, band[0], band[1], band[2], band[3]),
                Brightness(fresh, band[0], band[1], band[2], band[3]), 1)
        << "the rubbing is gone: the band looks as on a fresh picture 2";
}

TEST_F(CalmSession, SavingWritesTheScreenWithoutItsControlsAndSaysWhere) {
    const fs::path pics = dir / "pictures" / "slimes";  // missing folders are made
    setenv("XDG_PICTURES_DIR", pics.c_str(), 1);
    // Long enough after the rub for the paint to have eased in to the last level.
    ASSERT_EQ(Play(std::string(kToPaint) + kRub + "wait 1.5\nscreenshot @/before.png\n" +
                       "dump @/before.json\ntap SaveBtn\nwait 0.2\ndump @/saved.json\n" +
                       "tap OkBtn\nwait 0.1\ndump @/closed.json\ntap SaveBtn\nwait 0.2\n" +
                       "dump @/again.json\n",
                   kScreen),
              0);
    std::vector<fs::path> files = Pictures(pics);
    ASSERT_EQ(files.size(), 2u) << "two saves, two files";
    Json saved = Dump("saved");
    const std::string where = saved["game"]["asmr"]["where"];
    const std::string again = Dump("again")["game"]["asmr"]["where"];
    EXPECT_NE(where, again);
    EXPECT_EQ(std::set<std::string>({where, again}),
              std::set<std::string>({files[0].string(), files[1].string()}));
    EXPECT_EQ(where.substr(where.size() - 4), ".png");

    EXPECT_EQ(saved["game"]["asmr"]["saved"], true);
    EXPECT_EQ(saved["game"]["asmr"]["dialog"], true);
    EXPECT_EQ(saved["game"]["asmr"]["controls"], true) << "the controls are back after the shot";
    EXPECT_EQ(Label(saved, "CompleteDialog/Card/Title"), "Saved!");
    EXPECT_EQ(Label(saved, "CompleteDialog/Card/Where"), where);
    EXPECT_EQ(Dump("closed")["game"]["asmr"]["dialog"], false) << "OK closes the dialog";

    // The file is the frame without the controls and the banner: the same
    // pixels as the screenshot before the save everywhere but under them.
    Image shot = Png(where), before = Png(dir / "before.png");
    ASSERT_EQ(shot.width, kW);
    ASSERT_EQ(shot.height, kH);
    std::vector<uint8_t> underControls(size_t(kW) * kH, 0);
    const Json beforeDump = Dump("before");
    for (const Json& o : beforeDump["objects"]) {
        const std::string path = o["path"];
        // The ads' banner is left out of the file as the controls are.
        const bool leftOut =
            path.find("ASMR/Controls/") != std::string::npos || path.rfind("BannerCanvas/", 0) == 0;
        if (!leftOut || !o.contains("rect")) continue;
        const Json& r = o["rect"];
        // Shadows and anti-aliasing reach a little past each rectangle.
        int x0 = std::max(0, int(r[0].get<float>()) - 12),
            y0 = std::max(0, int(r[1].get<float>()) - 12);
        int x1 = std::min(kW, int(r[0].get<float>() + r[2].get<float>()) + 12);
        int y1 = std::min(kH, int(r[1].get<float>() + r[3].get<float>()) + 12);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) underControls[size_t(y) * kW + size_t(x)] = 1;
    }
    int maxOutside = 0;
    long changedUnder = 0, under = 0;
    for (size_t i = 0; i < underControls.size(); ++i) {
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(shot.rgba[i * 4 + c] - before.rgba[i * 4 + c]));
        if (underControls[i]) {
            ++under;
            changedUnder += d > 24;
        } else {
            maxOutside = std::max(maxOutside, d);
        }
    }
    EXPECT_LE(maxOutside, 1) << "outside the controls the file is the frame before the save";
    EXPECT_GT(double(changedUnder) / double(under), 0.3) << "the controls are not in the file";
}

TEST_F(CalmSession, APicturesFolderThatCannotBeWrittenIsReportedNotSaved) {
    // A folder inside a regular file cannot be made, whoever runs the test.
    std::ofstream(dir / "not-a-folder") << "x";
    const fs::path pics = dir / "not-a-folder" / "Pictures";
    setenv("XDG_PICTURES_DIR", pics.c_str(), 1);
    ASSERT_EQ(Play(std::string(kToPaint) + "screenshot @/before.png\ntap SaveBtn\nwait 0.2\n" +
                       "dump @/failed.json\n",
                   kScreen),
              0);
    Json failed = Dump("failed");
    EXPECT_EQ(failed["game"]["asmr"]["captured"], true);
    EXPECT_EQ(failed["game"]["asmr"]["saved"], false);
    EXPECT_EQ(failed["game"]["asmr"]["dialog"], true);
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Title"), "Not saved");
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Message"), "Could not write to this folder:");
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Where"), pics.string());
    EXPECT_NE(LogText().find("system: could not create " + pics.string() + "/slime-"),
              std::string::npos)
        << LogText();
    EXPECT_NE(LogText().find("asmr: the picture was not saved"), std::string::npos) << LogText();
}

TEST_F(CalmSession, ARunThatDrawsNothingReportsThatNoPictureWasTaken) {
    const fs::path pics = dir / "pictures";
    setenv("XDG_PICTURES_DIR", pics.c_str(), 1);
    // No screenshot step: a headless run without a renderer.
    ASSERT_EQ(Play(std::string(kToPaint) + "tap SaveBtn\nwait 0.2\ndump @/failed.json\n"), 0);
    Json failed = Dump("failed");
    EXPECT_EQ(failed["game"]["asmr"]["captured"], false);
    EXPECT_EQ(failed["game"]["asmr"]["dialog"], true);
    EXPECT_EQ(failed["game"]["asmr"]["controls"], true);
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Title"), "Not saved");
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Message"),
              "The screen could not be captured on this device.");
    EXPECT_TRUE(Pictures(pics).empty());
    EXPECT_NE(LogText().find("asmr: no picture of the screen to save"), std::string::npos)
        << LogText();
}

TEST_F(CalmSession, OneAmbienceAtATimeTheSameButtonRestartsAndCloseStops) {
    ASSERT_EQ(Play(std::string(kToSounds) + "dump @/none.json\ntap RainBtn\nwait 1\n" +
                   "dump @/rain.json\ntap FireBtn\nwait 1\ndump @/fire.json\ntap FireBtn\n" +
                   "wait 0.2\ndump @/again.json\ntap CloseBtn\nwait 0.6\ndump @/closed.json\n"),
              0);
    Json none = Dump("none"), rain = Dump("rain"), fire = Dump("fire"), again = Dump("again"),
         closed = Dump("closed");
    EXPECT_EQ(none["game"]["state"], "SOUND");
    EXPECT_EQ(none["game"]["ambience"]["playing"], false);
    EXPECT_EQ(Label(none, "Sound/Sounds/NowPlaying"), "Tap a sound to play it");

    EXPECT_EQ(rain["game"]["ambience"]["clip"], "rain");
    EXPECT_EQ(rain["game"]["ambience"]["playing"], true);
    EXPECT_EQ(rain["game"]["ambience"]["loop"], true);
    EXPECT_TRUE(Object(rain, "Sounds/RainPlaying"));
    EXPECT_EQ(Label(rain, "Sound/Sounds/NowPlaying"), "Now playing: Rain");

    // The screen has one source: fire replaced rain, and the slime is quiet.
    EXPECT_EQ(fire["game"]["ambience"]["clip"], "fire");
    EXPECT_EQ(fire["game"]["ambience"]["playing"], true);
    EXPECT_EQ(fire["game"]["slimeSound"]["playing"], false);
    EXPECT_FALSE(Object(fire, "Sounds/RainPlaying"));
    EXPECT_TRUE(Object(fire, "Sounds/FirePlaying"));
    EXPECT_TRUE(Object(fire, "Sounds/FireBtn/SoundOn"));
    EXPECT_FALSE(Object(fire, "Sounds/RainBtn/SoundOn"));
    EXPECT_EQ(Label(fire, "Sound/Sounds/NowPlaying"), "Now playing: Fire");

    EXPECT_EQ(again["game"]["ambience"]["clip"], "fire");
    EXPECT_LT(again["game"]["ambience"]["time"].get<float>(),
              fire["game"]["ambience"]["time"].get<float>())
        << "pressing fire again starts it over";

    EXPECT_EQ(closed["game"]["state"], "MAIN");
    EXPECT_EQ(closed["game"]["ambience"]["playing"], false);
}
}  // namespace
