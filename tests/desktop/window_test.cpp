// The window as a player resizes it: on a virtual X display (Xvfb) with a
// window manager (openbox), moved about with xdotool, its pixels read from
// the display's own frame buffer. Skipped where those tools are missing
// (scripts/install-deps installs them).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {
// A missing file reads as an empty string, which lets the waits below poll for files not yet
// written.
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}
bool Have(const char* tool) {
    return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}
// Waits for `done` up to a generous limit: the machine may be busy.
bool Eventually(const std::function<bool()>& done, double seconds = 40) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tried before the clock is looked at, so it runs at least once, and a check
    // that succeeds late still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}
// Reads four bytes with the highest first: 00 00 07 80 gives 7 * 256 + 128 = 1920. The cast to
// uint8_t keeps bytes of 128 and over from turning negative where char is signed. Callers must
// first make sure that four bytes are there.
uint32_t Big32(const std::string& s, size_t at) {
    auto b = [&](size_t i) { return uint32_t(uint8_t(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}
struct Size {
    int w = 0, h = 0;
};
// A PNG's size from its header.
Size PngSize(const fs::path& p) {
    std::string s = ReadAll(p);
    // Signature, chunk length and chunk type take 16 bytes, then come width and height, four bytes
    // each, so 24 are needed. Anything else gives 0 by 0, which fails the size checks.
    if (s.size() < 24 || s.compare(1, 3, "PNG") != 0) return {};
    return {int(Big32(s, 16)), int(Big32(s, 20))};
}
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Gives each test its own folder, virtual display and window manager, with the game's output,
// process ids and exit status passed through files in that folder. A test calls Start, looks at or
// resizes the window, then calls Quit; a second Start must follow a Quit, since both use the same
// window, game.pid and rc. The display and the game change in their own time, so changes are
// awaited with Eventually.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "openbox", "xdotool", "xwininfo"})
            if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/install-deps)";
        dir = fs::temp_directory_path() / ("slime-window-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "fb");
        // Two servers starting at once may pick the same display number, and
        // the one that loses cannot listen: start again.
        for (int attempt = 0; attempt < 3 && !StartDisplay(); ++attempt) {
            // Runs after each failed attempt, the third included, so no half-started pair is left
            // before the next one.
            Stop(dir / "openbox.pid");
            Stop(dir / "xvfb.pid");
        }
        ASSERT_FALSE(display.empty())
            << "no virtual display with a window manager: " << ReadAll(dir / "xvfb.log")
            << ReadAll(dir / "openbox.log");
    }
    bool StartDisplay() {
        display.clear();
        // A number left from the previous attempt would be taken for the new server's.
        fs::remove(dir / "display");
        // With -displayfd the server picks a free number itself and writes it to descriptor 3,
        // which the shell sends to the display file.
        Sh("Xvfb -displayfd 3 -screen 0 1920x1080x24 -fbdir " + Q(dir / "fb") +
           " -nolisten tcp 3>" + Q(dir / "display") + " 2>" + Q(dir / "xvfb.log") + " & echo $! >" +
           Q(dir / "xvfb.pid"));
        if (!Eventually([&] { return ReadAll(dir / "display").find('\n') != std::string::npos; },
                        20))
            return false;
        std::string number = ReadAll(dir / "display");
        display = ":" + number.substr(0, number.find('\n'));
        Sh(Env() + "openbox --sm-disable >" + Q(dir / "openbox.log") + " 2>&1 & echo $! >" +
           Q(dir / "openbox.pid"));
        // The desktop count comes from the window manager, so xdotool succeeds only once openbox
        // is up.
        if (Eventually([&] { return X("get_num_desktops") == 0; }, 15)) return true;
        display.clear();
        return false;
    }
    void TearDown() override {
        if (dir.empty()) return;
        for (const char* p : {"game.pid", "openbox.pid", "xvfb.pid"}) Stop(dir / p);
        if (!HasFailure()) fs::remove_all(dir);
    }

    static std::string Q(const fs::path& p) { return "'" + p.string() + "'"; }
    static int Sh(const std::string& cmd) {
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Env() const { return "DISPLAY=" + display + " "; }
    int X(const std::string& args, std::string* out = nullptr) {
        int code = Sh(Env() + "xdotool " + args + " >" + Q(dir / "xdotool.txt") + " 2>&1");
        if (out) *out = ReadAll(dir / "xdotool.txt");
        return code;
    }
    static void Stop(const fs::path& pidFile) {
        std::string text = ReadAll(pidFile);
        if (text.empty()) return;
        pid_t pid = pid_t(std::stol(text));
        ::kill(pid, SIGTERM);
        // Without its file a process is not signalled twice, when its number may already belong to
        // another.
        fs::remove(pidFile);
    }

    // Starts the game in a window; waits for it to show.
    void Start(const std::string& args) {
        // Quit waits for this file, so one left from an earlier run would end that wait at once.
        fs::remove(dir / "rc");
        // The outer shell runs in the background, so the command returns at once. Inside it the
        // game's process id is written straight away, and its exit status only after wait sees it
        // end, which is what Quit looks for.
        Sh("(" + Env() + "XDG_STATE_HOME=" + Q(dir) + " " + SLIME_BINARY +
           " --no-audio --settings " + Q(dir / "settings.json") + " " + args + " >" +
           Q(dir / "out.txt") + " 2>" + Q(dir / "err.txt") + " & echo $! >" + Q(dir / "game.pid") +
           "; wait $!; echo $? >" + Q(dir / "rc") + ") >/dev/null 2>&1 &");
        ASSERT_TRUE(Eventually([&] { return X("search --name '^Slime$'", &window) == 0; }))
            << ReadAll(dir / "err.txt");
        window = window.substr(0, window.find('\n'));
    }
    // Escape quits a window that is not full screen; the exit status.
    int Quit() {
        X("windowactivate --sync " + window + " key Escape");
        EXPECT_TRUE(
            Eventually([&] { return ReadAll(dir / "rc").find('\n') != std::string::npos; }));
        fs::remove(dir / "game.pid");
        std::string rc = ReadAll(dir / "rc");
        return rc.empty() ? -1 : std::stoi(rc);
    }
    // The window's inside on the display (xwininfo: xdotool's own answer is
    // off by the window manager's frame).
    Rect Geometry() {
        Sh(Env() + "xwininfo -id " + window + " >" + Q(dir / "xwininfo.txt") + " 2>&1");
        // Stays all zero when xwininfo fails, so a wait for a given width goes on.
        Rect r;
        std::istringstream in(ReadAll(dir / "xwininfo.txt"));
        for (std::string line; std::getline(in, line);) {
            auto val = [&](const char* key, int& to) {
                size_t at = line.find(key);
                if (at != std::string::npos) to = std::stoi(line.substr(at + std::strlen(key)));
            };
            val("Absolute upper-left X:", r.x);
            val("Absolute upper-left Y:", r.y);
            val("Width:", r.w);
            val("Height:", r.h);
        }
        return r;
    }

    // The display's pixels (XWD, 32 bits a pixel), and whether one is black.
    struct Frame {
        std::string data;
        size_t start = 0, line = 0;
        int w = 0, h = 0;
        bool Black(int x, int y) const {
            // A point off the screen is not black, so a bar expected there counts as missing.
            if (x < 0 || y < 0 || x >= w || y >= h) return false;
            // Rows are line bytes apart, a stride taken from the header, and pixels four; the
            // fourth byte is no colour and is not compared.
            size_t at = start + size_t(y) * line + size_t(x) * 4;
            return data[at] == 0 && data[at + 1] == 0 && data[at + 2] == 0;
        }
    };
    Frame Screen() {
        Frame f;
        f.data = ReadAll(dir / "fb" / "Xvfb_screen0");
        if (f.data.size() < 100) return f;
        // The header is made of 32-bit fields, highest byte first: field 0 is its own length and
        // field 19 the number of colour entries, 12 bytes each, that stand before the pixels.
        f.start = Big32(f.data, 0) + size_t(Big32(f.data, 19 * 4)) * 12;
        f.w = int(Big32(f.data, 4 * 4));
        f.h = int(Big32(f.data, 5 * 4));
        f.line = Big32(f.data, 12 * 4);
        // A file shorter than its header promises is treated as no picture, and ExpectLaidOut
        // tries again.
        if (f.data.size() < f.start + f.line * size_t(f.h)) f.w = f.h = 0;
        return f;
    }
    // Where the picture should stand in the window: as large as fits, 9:16
    // at the widest and 9:20 at the narrowest, centred.
    static Rect Picture(const Rect& win) {
        Rect p = win;
        double ratio = double(win.w) / win.h;
        // A 1200x700 window is too wide: 700 * 9 / 16 = 393.75 rounds to 394, leaving bars of 403
        // on each side.
        if (ratio > 9.0 / 16.0) p.w = int(std::lround(win.h * 9.0 / 16.0));
        // A 420x1000 window is too narrow: 420 * 20 / 9 rounds to 933, so 67 rows are left and
        // integer division puts 33 of them above.
        if (ratio < 9.0 / 20.0) p.h = int(std::lround(win.w * 20.0 / 9.0));
        p.x = win.x + (win.w - p.w) / 2;
        p.y = win.y + (win.h - p.h) / 2;
        return p;
    }
    // The window shows the picture where it should, black bars around it
    // (a pixel of slack for rounding). Empty when it does; else what is wrong.
    std::string LaidOut(const Rect& win) {
        Frame f = Screen();
        if (f.w == 0) return "no frame buffer";
        Rect p = Picture(win);
        std::ostringstream bad;
        for (double t : {0.1, 0.5, 0.9}) {
            int y = p.y + int(p.h * t), x = p.x + int(p.w * t);
            // Both points lie two pixels inside the picture's edges; p.w - 3 is that on the right,
            // as the last column is p.w - 1. The game must show something other than black there.
            if (f.Black(p.x + 2, y) || f.Black(p.x + p.w - 3, y))
                bad << "picture's side black at y " << y << "; ";
            if (f.Black(x, p.y + 2) || f.Black(x, p.y + p.h - 3))
                bad << "picture's end black at x " << x << "; ";
            // Bars under four pixels are passed over, since p.x - 3 could then fall outside the
            // window. Wider ones are tested at both ends, beside the picture and beside the
            // window's edge.
            if (p.x - win.x > 3 && (!f.Black(p.x - 3, y) || !f.Black(win.x + 1, y) ||
                                    !f.Black(p.x + p.w + 2, y) || !f.Black(win.x + win.w - 2, y)))
                bad << "no bars beside the picture at y " << y << "; ";
            if (p.y - win.y > 3 && (!f.Black(x, p.y - 3) || !f.Black(x, win.y + 1) ||
                                    !f.Black(x, p.y + p.h + 2) || !f.Black(x, win.y + win.h - 2)))
                bad << "no bars above and below the picture at x " << x << "; ";
        }
        return bad.str();
    }
    void ExpectLaidOut(const Rect& win) {
        std::string why;
        EXPECT_TRUE(Eventually([&] { return (why = LaidOut(win)).empty(); }))
            << why << " (window " << win.x << "," << win.y << " " << win.w << "x" << win.h << ")";
    }
    void ExpectFullPicture(const fs::path& png, const Rect& win) {
        Size s = PngSize(png);
        EXPECT_GE(s.w, 1080) << png;
        EXPECT_GE(s.h, 1920) << png;
        Rect p = Picture(win);
        EXPECT_NEAR(double(s.w) / s.h, double(p.w) / p.h, 0.01)
            << "the picture has the window's shape";
    }

    fs::path dir;
    std::string display, window;
};

TEST_F(WindowTest, EveryShapeOfWindowShowsThePortraitPictureBetweenBarsAndShootsItWhole) {
    const struct {
        const char* size;
        int w, h;
    } cases[] = {{"540x960", 540, 960}, {"1200x700", 1200, 700}, {"420x1000", 420, 1000}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path shot = dir / ("shot" + std::to_string(++n) + ".png");
        Start(std::string("--screen ") + c.size + " --screenshot " + Q(shot));
        Rect win = Geometry();
        EXPECT_EQ(win.w, c.w);
        EXPECT_EQ(win.h, c.h);
        ExpectLaidOut(win);
        fs::copy_file(dir / "fb" / "Xvfb_screen0", dir / ("screen" + std::to_string(n) + ".xwd"));
        // The screenshot is opened only after the exit, when the game can no longer be writing it.
        EXPECT_EQ(Quit(), 0) << ReadAll(dir / "err.txt");
        ExpectFullPicture(shot, win);
        EXPECT_EQ(ReadAll(dir / "out.txt") + ReadAll(dir / "err.txt"), "") << "a quiet terminal";
    }
    // A window the command line sized stays that run's, resized or not.
    Start("--screen 540x960");
    X("windowsize " + window + " 600 900");
    EXPECT_TRUE(Eventually([&] { return Geometry().w == 600; }));
    EXPECT_EQ(Quit(), 0);
    EXPECT_EQ(ReadAll(dir / "settings.json").find("windowWidth"), std::string::npos)
        << ReadAll(dir / "settings.json");
}

TEST_F(WindowTest, ResizedAndFullScreenTheLayoutFollowsAndTheSizeIsKept) {
    // Saved sizes no window can have are passed over for the default.
    std::ofstream(dir / "settings.json")
        << R"({"windowWidth": 100000, "windowHeight": -3, "windowFullScreen": 7})";
    Start("--screenshot " + Q(dir / "shot.png"));
    Sh(Env() + "xprop -id " + window + " WM_CLASS >" + Q(dir / "class.txt"));
    EXPECT_NE(ReadAll(dir / "class.txt").find("\"org.slimetoy.Slime\""), std::string::npos)
        << "the desktop entry's name, so the desktop shows its icon: "
        << ReadAll(dir / "class.txt");
    Rect first = Geometry();
    EXPECT_EQ(first.h, 972) << "nine tenths of the display's height";
    EXPECT_NEAR(double(first.w) / first.h, 9.0 / 16.0, 0.01);
    ExpectLaidOut(first);

    X("windowsize " + window + " 700 800");
    ASSERT_TRUE(Eventually([&] { return Geometry().w == 700; }));
    Rect resized = Geometry();
    ExpectLaidOut(resized);

    X("windowactivate --sync " + window + " key F11");
    ASSERT_TRUE(Eventually([&] { return Geometry().w == 1920; })) << "F11: full screen";
    ExpectLaidOut(Geometry());
    // In full screen Escape only leaves it; the same key quits in Quit, so the window has to be
    // back first.
    X("windowactivate --sync " + window + " key Escape");
    ASSERT_TRUE(Eventually([&] { return Geometry().w == 700; })) << "Escape: back to the window";
    EXPECT_EQ(Geometry().h, 800);
    ExpectLaidOut(Geometry());

    EXPECT_EQ(Quit(), 0) << ReadAll(dir / "err.txt");
    ExpectFullPicture(dir / "shot.png", resized);
    const std::string saved = ReadAll(dir / "settings.json");
    EXPECT_NE(saved.find("\"windowWidth\": 700"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"windowHeight\": 800"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"windowFullScreen\": 0"), std::string::npos) << saved;

    // No --screen this time, so the size can only come from settings.json.
    Start("");
    EXPECT_EQ(Geometry().w, 700) << "the next start opens at the kept size";
    EXPECT_EQ(Geometry().h, 800);
    EXPECT_EQ(Quit(), 0);
}
}  // namespace
