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

#include "assetgen.h"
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
// The thumbnails are folded away behind their button.
constexpr const char* kPickThird = "tap PicturesBtn\nwait 0.3\ntap PictureBtn 3\n";

class CalmSession : public Session {
protected:
    void TearDown() override {
        unsetenv("XDG_PICTURES_DIR");
        Session::TearDown();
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
    EXPECT_EQ(paint["grid"]["texture"], "Textures/asmr0");
    EXPECT_EQ(paint["asmr"]["picture"], 0);
    EXPECT_EQ(paint["asmr"]["marks"], Json::parse("[true, false, false]"));
    EXPECT_EQ(paint["asmr"]["dialog"], false);
    EXPECT_EQ(paint["asmr"]["tray"], false) << "the thumbnails leave the picture free";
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
                       "wait 0.6\nscreenshot @/rubbed.png\ndump @/rubbed.json\n" + kPickThird +
                       "wait 0.6\nscreenshot @/second.png\ndump @/second.json\n",
                   kScreen),
              0);
    ASSERT_EQ(
        Play(std::string(kToPaint) + kPickThird + "wait 0.6\nscreenshot @/fresh.png\n", kScreen),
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
    EXPECT_EQ(second2["grid"]["texture"], "Textures/asmr2");
    EXPECT_EQ(second2["asmr"]["marks"], Json::parse("[false, false, true]"));
    EXPECT_EQ(second2["asmr"]["tray"], false) << "a pick folds the thumbnails away again";
    ExpectCovered(second2["grid"]);
    EXPECT_NEAR(Brightness(second, band[0], band[1], band[2], band[3]),
                Brightness(fresh, band[0], band[1], band[2], band[3]), 1)
        << "the rubbing is gone: the band looks as on a fresh picture 2";
}

TEST_F(CalmSession, SavingWritesThePaintedPictureAloneAtFullSizeAndSaysWhere) {
    const fs::path pics = dir / "pictures" / "slimes";  // missing folders are made
    setenv("XDG_PICTURES_DIR", pics.c_str(), 1);
    // A stroke pressed where the lower third of the slime is, and one along
    // its bottom edge, under the pictures' button; neither reaches the sides.
    const std::string rub = "drag 270 720 420 720 0.5\ndrag 120 848 420 848 0.8\n";
    // A run that draws: it takes a screenshot, long enough after the rub for
    // the paint to have eased in to the last level.
    ASSERT_EQ(Play(std::string(kToPaint) + rub +
                       "wait 1.5\nscreenshot @/before.png\ntap SaveBtn\nwait 0.2\n" +
                       "dump @/saved.json\ntap OkBtn\nwait 0.1\ndump @/closed.json\n" +
                       "tap SaveBtn\nwait 0.2\ndump @/again.json\n",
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

    // The file is the picture itself at its own size, from a half-size
    // window: every pixel is the picture under the cover or rubbed white.
    Image shot = Png(where);
    assetgen::Image picture;
    ASSERT_TRUE(assetgen::MakeImage("Textures/asmr0", picture));
    ASSERT_EQ(shot.width, picture.width);
    ASSERT_EQ(shot.height, picture.height);
    EXPECT_GE(shot.width, 1080);
    EXPECT_GE(shot.height, 1920);
    const int W = shot.width, H = shot.height;
    // How far a pixel is from the picture as the cover dims it, and from the
    // picture itself.
    auto off = [&](int x, int y, float k) {
        const size_t i = (size_t(y) * size_t(W) + size_t(x)) * 4;
        int d = 0;
        for (int c = 0; c < 3; ++c)
            d = std::max(d, std::abs(int(shot.rgba[i + c]) - int(picture.rgba[i + c] * k + 0.5f)));
        return d;
    };
    const float cover = kCover[0];
    int worstEdge = 0;
    for (int x = 0; x < W; ++x) worstEdge = std::max(worstEdge, off(x, 0, cover));
    for (int y = 0; y < H * 3 / 4; ++y)
        worstEdge = std::max({worstEdge, off(0, y, cover), off(W - 1, y, cover)});
    EXPECT_LE(worstEdge, 8) << "the edges are the covered picture: no margin, no banner";

    // Rubbed: where the lower third was under the thumbnails, and the
    // picture's last rows. A pixel counts as revealed when it shows at least
    // 80 % of the picture's light, where the picture is bright enough to tell.
    auto revealed = [&](int y0, int y1, int x0, int x1) {
        int shown = 0, n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) {
                const size_t i = (size_t(y) * size_t(W) + size_t(x)) * 4;
                const int pic = picture.rgba[i] + picture.rgba[i + 1] + picture.rgba[i + 2];
                if (pic < 150) continue;
                ++n;
                shown += shot.rgba[i] + shot.rgba[i + 1] + shot.rgba[i + 2] >= 0.8 * pic;
            }
        return n ? double(shown) / n : 0.0;
    };
    double band = 0;
    for (int y = H / 2; y + 40 < H * 9 / 10; y += 40)
        band = std::max(band, revealed(y, y + 40, W / 2, W * 3 / 4));
    EXPECT_GT(band, 0.9) << "a stroke pressed in the lower third paints it";
    EXPECT_GT(revealed(H - 24, H, W / 4, W * 3 / 4), 0.9) << "the bottom rows can be rubbed";
}

TEST_F(CalmSession, APicturesFolderThatCannotBeWrittenIsReportedNotSaved) {
    // A folder inside a regular file cannot be made, whoever runs the test.
    std::ofstream(dir / "not-a-folder") << "x";
    // The temporary stream above closes at the end of its statement, so the regular file is on
    // disk before the game starts.
    const fs::path pics = dir / "not-a-folder" / "Pictures";
    setenv("XDG_PICTURES_DIR", pics.c_str(), 1);
    // The screenshot step is there to make the run draw. Without it the capture itself would fail
    // and the write would not be reached; before.png is not read.
    ASSERT_EQ(Play(std::string(kToPaint) + "screenshot @/before.png\ntap SaveBtn\nwait 0.2\n" +
                       "dump @/failed.json\n",
                   kScreen),
              0);
    Json failed = Dump("failed");
    // captured and saved are separate results: here the first stage works and the second fails,
    // which decides the message shown.
    EXPECT_EQ(failed["game"]["asmr"]["captured"], true);
    EXPECT_EQ(failed["game"]["asmr"]["saved"], false);
    EXPECT_EQ(failed["game"]["asmr"]["dialog"], true);
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Title"), "Not saved");
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Message"), "Could not write to this folder:");
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Where"), pics.string());
    // The match stops at "/slime-" because the rest of the file name is not known to the test.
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
    // The controls must come back after a failed capture too, or the player would be stuck without
    // buttons.
    EXPECT_EQ(failed["game"]["asmr"]["controls"], true);
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Title"), "Not saved");
    EXPECT_EQ(Label(failed, "CompleteDialog/Card/Message"),
              "The screen could not be captured on this device.");
    // Also holds if the folder was never made.
    EXPECT_TRUE(Pictures(pics).empty());
    EXPECT_NE(LogText().find("asmr: no picture of the screen to save"), std::string::npos)
        << LogText();
}

TEST_F(CalmSession, OneAmbienceAtATimeTheSameButtonRestartsAndCloseStops) {
    // The dumps are timed on purpose: fire.json comes about 1 s after fire's first tap, again.json
    // about 0.2 s after the second.
    ASSERT_EQ(Play(std::string(kToSounds) + "dump @/none.json\ntap RainBtn\nwait 1\n" +
                   "dump @/rain.json\ntap FireBtn\nwait 1\ndump @/fire.json\ntap FireBtn\n" +
                   "wait 0.2\ndump @/again.json\ntap CloseBtn\nwait 0.6\ndump @/closed.json\n"),
              0);
    Json none = Dump("none"), rain = Dump("rain"), fire = Dump("fire"), again = Dump("again"),
         closed = Dump("closed");
    EXPECT_EQ(none["game"]["state"], "SOUND");
    // The baseline before any tap: opening the screen starts no sound.
    EXPECT_EQ(none["game"]["ambience"]["playing"], false);
    EXPECT_EQ(Label(none, "Sound/Sounds/NowPlaying"), "Tap a sound to play it");

    EXPECT_EQ(rain["game"]["ambience"]["clip"], "rain");
    EXPECT_EQ(rain["game"]["ambience"]["playing"], true);
    EXPECT_EQ(rain["game"]["ambience"]["loop"], true);
    // The label, the playing sign and the source's state are checked separately, since each could
    // fall out of step with the others.
    EXPECT_TRUE(Object(rain, "Sounds/RainPlaying"));
    EXPECT_EQ(Label(rain, "Sound/Sounds/NowPlaying"), "Now playing: Rain");

    // The screen has one source: fire replaced rain, and the slime is quiet.
    EXPECT_EQ(fire["game"]["ambience"]["clip"], "fire");
    EXPECT_EQ(fire["game"]["ambience"]["playing"], true);
    EXPECT_EQ(fire["game"]["slimeSound"]["playing"], false);
    // Rain's signs must go as fire's appear, or two buttons would look active for one source.
    EXPECT_FALSE(Object(fire, "Sounds/RainPlaying"));
    EXPECT_TRUE(Object(fire, "Sounds/FirePlaying"));
    EXPECT_TRUE(Object(fire, "Sounds/FireBtn/SoundOn"));
    EXPECT_FALSE(Object(fire, "Sounds/RainBtn/SoundOn"));
    EXPECT_EQ(Label(fire, "Sound/Sounds/NowPlaying"), "Now playing: Fire");

    EXPECT_EQ(again["game"]["ambience"]["clip"], "fire");
    // Had the clip simply played on, its time would be about 1.2 s, more than in fire.json. A
    // restart leaves about 0.2 s.
    EXPECT_LT(again["game"]["ambience"]["time"].get<float>(),
              fire["game"]["ambience"]["time"].get<float>())
        << "pressing fire again starts it over";

    EXPECT_EQ(closed["game"]["state"], "MAIN");
    // Leaving the screen has to stop a looping clip, which would not end by itself.
    EXPECT_EQ(closed["game"]["ambience"]["playing"], false);
}
}  // namespace
