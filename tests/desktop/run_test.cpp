// The runner as a player's terminal sees it: quiet unless asked, its log
// filed, a plain message without a display.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is added so that a folder kept after one failure is not reused by the
        // next test in the same process.
        dir = fs::temp_directory_path() /
              ("slime-run-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Opens the slime list: "...Enable..." and the ads' texts on the way.
        std::ofstream(dir / "script.txt") << "wait 1.5\ntap SlimeBtn\nwait 0.5\n";
    }
    void TearDown() override {
        // After a failure the output, settings and log stay on disk to be looked at.
        if (!HasFailure()) fs::remove_all(dir);
    }
    // The game with `env` before it and `args` after it; stdout and stderr
    // kept apart. The exit status.
    int Run(const std::string& env, const std::string& args) {
        // The caller's part comes first because env takes its -u options before any assignments.
        // The state folder is set last, so the game files its log under dir.
        std::string cmd = "env " + env + " XDG_STATE_HOME=" + dir.string() + " " +
                          std::string(SLIME_BINARY) + " --settings " +
                          (dir / "settings.json").string() + " " + args + " > " +
                          (dir / "out.txt").string() + " 2> " + (dir / "err.txt").string();
        int status = std::system(cmd.c_str());
        // Each run overwrites both, so expectations speak of the latest run only.
        out = ReadAll(dir / "out.txt");
        err = ReadAll(dir / "err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Script() const { return " --script " + (dir / "script.txt").string(); }
    // Matches the path the log picks from XDG_STATE_HOME, which Run sets to dir.
    fs::path LogFile() const { return dir / "slime" / "log.txt"; }
    fs::path dir;
    std::string out, err;
};

TEST_F(RunTest, ANormalRunIsQuietAndFilesItsDebugTextsWhichVerbosePrints) {
    ASSERT_EQ(Run("", "--headless" + Script()), 0) << err;
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "") << "nothing went wrong, so nothing is said";
    const std::string log = ReadAll(LogFile());
    EXPECT_NE(log.find("...Enable..."), std::string::npos) << log;

    ASSERT_EQ(Run("", "--headless --verbose" + Script()), 0) << err;
    EXPECT_NE(out.find("...Enable..."), std::string::npos) << out;
    EXPECT_EQ(err, "");
}

TEST_F(RunTest, AFullLogGoesAsideAtTheStart) {
    fs::create_directories(LogFile().parent_path());
    const std::string old(600 * 1024, 'x');
    // Closed at the end of the statement, so all 614400 bytes are written before the game starts.
    std::ofstream(LogFile()) << old;
    ASSERT_EQ(Run("", "--headless" + Script()), 0) << err;
    // Comparing the whole text shows that the old log was moved untouched, with nothing of the new
    // run added to it.
    EXPECT_EQ(ReadAll(LogFile().string() + ".1"), old);
    const std::string log = ReadAll(LogFile());
    EXPECT_LT(log.size(), 64u * 1024u);
    EXPECT_NE(log.find("...Enable..."), std::string::npos) << log;
}

TEST_F(RunTest, WithoutADisplayOneLineSaysWhichAndHeadlessStillRuns) {
    const struct {
        const char* env;
        std::vector<std::string> named;
    } cases[] = {
        {"-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", {"DISPLAY", "WAYLAND_DISPLAY"}},
        // Named but not there: SDL would fall back on a driver that shows nothing.
        {"-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:9999", {"DISPLAY=:9999"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.env);
        EXPECT_EQ(Run(c.env, "--frames 5"), 1);
        EXPECT_EQ(out, "");
        for (const std::string& name : c.named) EXPECT_NE(err.find(name), std::string::npos) << err;
        EXPECT_NE(err.find("--headless"), std::string::npos) << err;
        // The first newline must be the last character: in a 40-character message that is index
        // 39. An empty err would pass here, as npos equals size() - 1 at size zero, but the search
        // for --headless has already failed on it.
        EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line:\n" << err;

        // The same environment again, so the missing display is shown to matter only for a window.
        EXPECT_EQ(Run(c.env, "--headless --frames 60"), 0) << err;
        EXPECT_EQ(out + err, "");
    }
}
}  // namespace
