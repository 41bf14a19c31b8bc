// The kill test: the writer (save_loop) is started on a settings file and
// killed with SIGKILL at a random moment, over and over. After every kill the
// file must be one whole version the writer saved (never an older one than
// before), mode 0600, and the next start must find that version; now and
// then the next start is the game itself, whose dump must show the same
// coins and slimes.
//
// SLIME_KILLS sets the number of kills (300 by default; `make kill` runs
// thousands), SLIME_KILL_SEED the random moments, SLIME_KILL_REPORT a file
// for the figures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>

#include "platform/json.h"
#include "save_versions.h"

namespace fs = std::filesystem;

namespace {

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The version the file holds, or -1 (with why) when it is not a whole one.
int VersionIn(const fs::path& file, std::string& why) {
    Json j = Json::parse(ReadAll(file), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return why = "not a JSON object", -1;
    if (!j.contains("coin") || !j["coin"].is_number_integer()) return why = "no coins", -1;
    const int v = j["coin"].get<int>();
    if (!j.contains("slime_list") || !j["slime_list"].is_string() ||
        j["slime_list"].get<std::string>() != SlimeListToJson(SlimeListOfVersion(v)))
        return why = "its slime list is not version " + std::to_string(v) + "'s", -1;
    return v;
}

struct Writer {
    pid_t pid = -1;
    int out = -1;  // the writer's stdout
};

Writer Start(const std::string& file) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::close(fds[0]);
        ::close(fds[1]);
        ::execl(SAVE_LOOP_BINARY, SAVE_LOOP_BINARY, file.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

TEST(KillTest, EveryKillLeavesAWholeVersionAndTheNextStartKeepsIt) {
    const int kills = EnvInt("SLIME_KILLS", 300);
    const int gameEvery = EnvInt("SLIME_KILL_GAME_EVERY", 50);
    std::mt19937 rng(uint32_t(EnvInt("SLIME_KILL_SEED", 1)));
    const fs::path dir = fs::temp_directory_path() / ("slime-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "settings.json";
    {
        // Version 1, as the store would write it.
        Json first = {{"coin", 1}, {"slime_list", SlimeListToJson(SlimeListOfVersion(1))}};
        std::ofstream(file) << first.dump(1, '\t');
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    }

    int last = 1, startsSeen = 0, gameStarts = 0;
    std::set<std::string> leftBehind;  // temporaries a killed write left
    for (int k = 1; k <= kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k));
        Writer w = Start(file.string());
        ASSERT_GT(w.pid, 0);
        // Every other kill waits for the start to finish, so that a loaded
        // machine (slow starts) still sees kills in the middle of saves.
        char buf[128] = {};
        ssize_t n = 0;
        if (k % 2 == 0) {
            pollfd started{w.out, POLLIN, 0};
            if (::poll(&started, 1, 10000) == 1) n = ::read(w.out, buf, sizeof buf - 1);
        }
        ::usleep(std::uniform_int_distribution<unsigned>(0, 25000)(rng));
        ::kill(w.pid, SIGKILL);
        int status = 0;
        ::waitpid(w.pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
        // What the start said it found: the version the file held before it.
        if (n <= 0) n = ::read(w.out, buf, sizeof buf - 1);
        ::close(w.out);
        if (n > 0) {
            ++startsSeen;
            EXPECT_EQ(std::string(buf), "found " + std::to_string(last) + " whole\n");
        }
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("settings.json.tmp-", 0) == 0)
                leftBehind.insert(e.path().filename().string());

        std::string why;
        const int v = VersionIn(file, why);
        ASSERT_GE(v, 0) << "the file is not a whole version: " << why;
        ASSERT_GE(v, last) << "a kill lost saved progress";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        ASSERT_EQ(st.st_mode & 0777, 0600u);
        last = v;

        if (gameEvery > 0 && (k % gameEvery == 0 || k == kills)) {
            // The game's own start on what the kill left: same coins, same slimes.
            ++gameStarts;
            const fs::path dump = dir / "start.json";
            std::ofstream(dir / "start.script") << "wait 0.2\ndump " << dump.string() << "\n";
            const std::string cmd = "XDG_STATE_HOME=" + dir.string() + " " +
                                    std::string(SLIME_BINARY) + " --headless --settings " +
                                    file.string() + " --script " + (dir / "start.script").string() +
                                    " > " + (dir / "game.log").string() + " 2>&1";
            ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadAll(dir / "game.log");
            Json d = Json::parse(ReadAll(dump), nullptr, false);
            ASSERT_FALSE(d.is_discarded());
            EXPECT_EQ(d["settings"]["coin"], v);
            EXPECT_EQ(d["settings"]["slime_list"], SlimeListToJson(SlimeListOfVersion(v)));
            EXPECT_EQ(d["game"]["state"], "SPLASH");
            for (const auto& e : fs::directory_iterator(dir))
                EXPECT_NE(e.path().filename().string().rfind("settings.json.tmp-", 0), 0u)
                    << "the start cleared what a killed write left";
            EXPECT_EQ(VersionIn(file, why), v) << why;
        }
        if (HasFatalFailure()) break;
    }
    const Json figures = {{"kills", kills},
                          {"killedMidWrite", leftBehind.size()},
                          {"startsThatReported", startsSeen},
                          {"gameStarts", gameStarts},
                          {"lastVersion", last}};
    std::printf("kill test: %s\n", figures.dump().c_str());
    if (const char* r = std::getenv("SLIME_KILL_REPORT"); r && *r)
        std::ofstream(r) << figures.dump(1);
    EXPECT_GT(leftBehind.size(), 0u) << "some kills landed in the middle of a write";
    // How far the writer gets depends on the machine's load; that it saved
    // at all, and was killed inside saves, is what makes the kills count.
    EXPECT_GT(last, kills / 20) << "the writer got to save between kills";
    if (!HasFailure()) fs::remove_all(dir);
}

}  // namespace
