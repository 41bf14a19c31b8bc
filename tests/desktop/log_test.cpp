// The log: what a run prints and where its lines are filed.
#include "platform/log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& p) {
    std::ifstream f(p);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's folders;
        // tests within one process share the path, so it is emptied first.
        dir = fs::temp_directory_path() / ("slime-log-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The log belongs to the whole process, so lines from an earlier test could otherwise be
        // filed here too.
        Log::Clear();
        Log::SetEcho(false);
    }
    void TearDown() override {
        // Close before deleting, and turn the echo back on for tests that run later in this
        // process.
        Log::CloseFile();
        Log::SetEcho(true);
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(LogFileTest, EveryKindOfLineIsFiledInAPrivateFileThatRotatesWhenFull) {
    const fs::path file = dir / "state" / "slime" / "log.txt";
    DebugLog("kept from before the file");
    std::string err;
    // The limit of 400 bytes is roomy enough for the four lines checked first and small enough for
    // the loop below to overflow.
    ASSERT_TRUE(Log::UseFile(file.string(), err, 400)) << err;
    EXPECT_EQ(Log::FilePath(), file.string());
    DebugLog("Coin Increase");
    LogInfo("sdl", "a note");
    LogLine("settings", "a warning");
    std::string first = ReadAll(file);
    for (const char* line :
         {"kept from before the file", "Coin Increase", "sdl: a note", "settings: a warning"})
        EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the log may name the player's files";
    ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    for (int i = 0; i < 40; ++i) DebugLog("line " + std::to_string(i));
    const fs::path old = file.string() + ".1";
    ASSERT_TRUE(fs::exists(old)) << "past its limit the file goes aside";
    // The limit may be overrun by up to 64 bytes, so 464 is the most either file may hold.
    EXPECT_LE(fs::file_size(file), 400u + 64u);
    EXPECT_LE(fs::file_size(old), 400u + 64u);
    EXPECT_NE(ReadAll(file).find("line 39"), std::string::npos) << "the newest line is in the file";
    int files = 0;
    for (auto& e : fs::directory_iterator(file.parent_path())) files += e.is_regular_file();
    EXPECT_EQ(files, 2) << "one old file at most";
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedSaysWhy) {
    fs::create_directories(dir);
    // The unnamed stream closes at the end of this statement, leaving a plain file where UseFile
    // needs a folder.
    std::ofstream(dir / "taken") << "a file where the folder would be";
    std::string err;
    EXPECT_FALSE(Log::UseFile((dir / "taken" / "slime" / "log.txt").string(), err));
    EXPECT_NE(err.find((dir / "taken").string()), std::string::npos) << err;
    EXPECT_EQ(Log::FilePath(), "");
}

TEST(LogPath, FollowsXdgStateHomeThenHome) {
    const char* state = std::getenv("XDG_STATE_HOME");
    const char* home = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned; after this the two pointers only
    // tell whether each variable was set.
    std::string keepState = state ? state : "", keepHome = home ? home : "";
    ::setenv("XDG_STATE_HOME", "/s", 1);
    ::setenv("HOME", "/h", 1);
    EXPECT_EQ(Log::DefaultFilePath("slime"), "/s/slime/log.txt");
    ::setenv("XDG_STATE_HOME", "relative", 1);  // the XDG rules ignore a relative one
    EXPECT_EQ(Log::DefaultFilePath("slime"), "/h/.local/state/slime/log.txt");
    ::unsetenv("XDG_STATE_HOME");
    EXPECT_EQ(Log::DefaultFilePath("slime"), "/h/.local/state/slime/log.txt");
    // A variable that was unset must be unset again, since an empty value is not the same.
    state ? ::setenv("XDG_STATE_HOME", keepState.c_str(), 1) : ::unsetenv("XDG_STATE_HOME");
    home ? ::setenv("HOME", keepHome.c_str(), 1) : ::unsetenv("HOME");
}
}  // namespace
