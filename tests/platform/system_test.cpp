// What the system calls accept: only web addresses are opened, and a saved
// picture's name cannot leave its folder.
#include "platform/system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace {
TEST(SystemTest, OpensOnlyWebAddresses) {
    for (const char* ok :
         {"https://example.org/app?id=3", "http://example.org", "HTTPS://Example.org/x"})
        EXPECT_TRUE(System::IsWebAddress(ok)) << ok;
    for (const char* bad :
         {"", "https://", "javascript:alert(1)", "file:///etc/passwd", "market://details?id=x",
          "https://a b", "https://a\"b", "https://a\nb", " https://a", "ftp://x"})
        EXPECT_FALSE(System::IsWebAddress(bad)) << bad;
    EXPECT_FALSE(System::IsWebAddress("https://" + std::string(3000, 'a')));
    EXPECT_FALSE(System::OpenUrl("javascript:alert(1)"));  // refused before anything starts
}

// A web address: http or https in any case, then a host, maybe a port, no
// user part; the rest is taken as given.
TEST(SystemTest, AWebAddressHasAHostAndNoUserPart) {
    struct Case {
        const char* url;
        bool web;
    } cases[] = {
        // The scheme in any case.
        {"https://apps.example/x", true},
        {"HTTPS://apps.example/x", true},
        {"HtTp://apps.example", true},
        {"https://APPS.example/Path?Q=A#Frag", true},
        {"httpx://apps.example", false},
        {"https:apps.example", false},
        {"https:/apps.example", false},
        // A host.
        {"https:///etc/passwd", false},
        {"HTTPS:///etc/passwd", false},
        {"http:///", false},
        {"https://?q=1", false},
        {"https://#x", false},
        {"https://:443/", false},
        {"https://./", false},
        {"https://-/", false},
        {"https://a", true},
        {"https://localhost:8080/", true},
        {"https://127.0.0.1/x", true},
        {"https://[::1]:8443/x", true},
        {"https://[]/", false},
        {"https://[::1/", false},
        {"https://[::1]x/", false},
        {"https://[::g]/", false},
        {"https://xn--bcher-kva.example/", true},
        {"https://b\xc3\xbc"
         "cher.example/",
         true},
        {"https://my_host.example/", true},
        // No user part.
        {"https://user@apps.example/", false},
        {"HTTPS://user@apps.example/", false},
        {"https://user:secret@apps.example/", false},
        {"https://@apps.example/", false},
        {"https://apps.example@evil.example/", false},
        {"https://apps.example/a@b", true},  // in the path: no user part
        {"https://apps.example/?to=a@b", true},
        {"https://apps.example#@evil.example", true},
        // A port, when given, of digits up to 65535.
        {"https://apps.example:65535/", true},
        {"https://apps.example:65536/", false},
        {"https://apps.example:/", false},
        {"https://apps.example:http/", false},
        {"https://apps.example:123456/", false},
        // Characters a host cannot hold, and what no address may.
        {"https://apps.example%2f/", false},
        {"https://apps!.example/", false},
        {"https://apps.example\\@evil.example/", false},
        {"https://apps.example/\x7f", false},
        {"https://apps.example/\t", false},
    };
    for (const Case& c : cases) EXPECT_EQ(System::IsWebAddress(c.url), c.web) << c.url;
    Log::SetEcho(false);
    Log::Clear();
    EXPECT_FALSE(System::OpenUrl("https://user@apps.example/")) << "refused, nothing started";
    EXPECT_TRUE(Log::Contains("system: refused to open 'https://user@apps.example/'"));
}

// A stand-in for the system's opener first on the PATH, written as `body`
// (a shell script), in a folder of the test's own.
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("slime-opener-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        ::setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        for (int pid : Lines("pids"))
            if (pid > 0) ::kill(pid, SIGKILL);
        // The openers this test started: reaped, so none is left for the next.
        for (int i = 0; i < 40; ++i) {
            System::ReapOpeners();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ::setenv("PATH", oldPath.c_str(), 1);
        std::filesystem::remove_all(dir);
    }
    void Opener(const std::string& body, int mode = 0755) {
        const std::string file = (dir / "xdg-open").string();
        std::ofstream(file) << "#!/bin/sh\n" << body;
        ::chmod(file.c_str(), mode);
    }
    // The numbers written to dir/name, one a line.
    std::vector<int> Lines(const std::string& name) const {
        std::vector<int> out;
        std::ifstream f(dir / name);
        for (int n; f >> n;) out.push_back(n);
        return out;
    }
    std::string Text(const std::string& name) const {
        std::ifstream f(dir / name);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // Until `done` holds (reaping the openers meanwhile), for at most 10 s.
    static bool Within10s(const std::function<bool()>& done) {
        for (int i = 0; i < 2000; ++i) {
            System::ReapOpeners();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::filesystem::path dir;
    std::string oldPath;
};

// An opener that takes 8 s (a browser starting): opening two store pages
// returns at once, and the openers are reaped later without waiting.
TEST_F(OpenerTest, OpeningAStorePageDoesNotWaitForTheOpener) {
    Opener("printf '%s\\n' \"$*\" >> '" + (dir / "args").string() + "'\necho $$ >> '" +
           (dir / "pids").string() + "'\nexec </dev/null >/dev/null 2>&1\nexec sleep 8\n");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(System::OpenUrl("https://apps.example/one"));
    EXPECT_TRUE(System::OpenUrl("https://apps.example/two?a=1&b=$(id)"));
    System::ReapOpeners();
    const double took =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 2.0) << "the opener sleeps 8 s; OpenUrl must not wait for it";
    ASSERT_TRUE(Within10s([&] { return Lines("pids").size() == 2; })) << "both openers ran";
    EXPECT_EQ(Text("args"), "https://apps.example/one\nhttps://apps.example/two?a=1&b=$(id)\n")
        << "each address one argument, as given, through no shell";
    System::ReapOpeners();
    EXPECT_FALSE(Log::Contains("xdg-open could not open")) << "still running is no failure";
    for (int pid : Lines("pids")) ::kill(pid, SIGTERM);
    EXPECT_TRUE(Within10s([] {
        return Log::Count(
                   "system: xdg-open could not open "
                   "'https://apps.example/one' (it was ended by "
                   "signal 15)") == 1;
    }));
}

// An opener that fails is named in the log when it is reaped; one that
// cannot start at all, at once.
TEST_F(OpenerTest, AFailingOpenerIsLogged) {
    Opener("exit 3\n");
    EXPECT_TRUE(System::OpenUrl("https://apps.example/x"));
    EXPECT_TRUE(Within10s([] {
        return Log::Contains(
            "system: xdg-open could not open 'https://apps.example/x' (it exited with status 3)");
    }));

    Opener("exit 0\n");
    EXPECT_TRUE(System::OpenUrl("https://apps.example/fine"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    System::ReapOpeners();
    EXPECT_FALSE(Log::Contains("'https://apps.example/fine'")) << "success says nothing";

    Opener("exit 0\n", 0644);  // not executable
    ::setenv("PATH", dir.string().c_str(), 1);
    EXPECT_FALSE(System::OpenUrl("https://apps.example/y"));
    EXPECT_TRUE(
        Log::Contains("system: could not start xdg-open to open 'https://apps.example/y': "));

    std::filesystem::remove(dir / "xdg-open");
    EXPECT_FALSE(System::OpenUrl("https://apps.example/z"));
    EXPECT_TRUE(Log::Contains("system: no xdg-open on the PATH to open 'https://apps.example/z'"));
}

TEST(SystemTest, PictureNamesStayFileNames) {
    EXPECT_EQ(System::SafeFileName("slime.png"), "slime.png");
    EXPECT_EQ(System::SafeFileName("../../etc/my slime!.png"), "myslime.png");
    EXPECT_EQ(System::SafeFileName("C:\\x\\shot"), "shot.png");
    EXPECT_EQ(System::SafeFileName("...hidden.png"), "hidden.png");
    EXPECT_EQ(System::SafeFileName(""), "picture.png");
    EXPECT_EQ(System::SafeFileName("/"), "picture.png");
}

TEST(SystemTest, ARefusedAddressIsNamedInTheLog) {
    Log::Clear();
    EXPECT_FALSE(System::OpenUrl("market://details?id=x\n"));
    EXPECT_TRUE(
        Log::Contains("system: refused to open 'market://details?id=x\\x0a': not an http "
                      "or https address"));
}

// The game's frames reap the openers: a failure is logged while it plays on.
TEST_F(OpenerTest, TheFrameLoopLogsAFailedOpener) {
    Opener("exit 4\n");
    AppOptions o;
    o.headless = true;
    AppRun run;
    ASSERT_TRUE(run.Start(o, [](Scene&) {}));
    EXPECT_TRUE(System::OpenUrl("https://apps.example/loop"));
    const std::string line =
        "system: xdg-open could not open 'https://apps.example/loop' (it exited with status 4)";
    for (int i = 0; i < 2000 && !Log::Contains(line); ++i) {
        ASSERT_TRUE(run.Frame());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(Log::Contains(line));
    EXPECT_EQ(run.Finish(), 0);
}

// The desktop asks the environment, unless the runner's flag (or a test) said.
// Last in the file: once set, the process keeps the answer.
TEST(SystemTest, ReducedMotionComesFromTheEnvironmentOrTheRunnersFlag) {
    struct Case {
        const char* env;  // nullptr: unset
        bool reduced;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.env)
            ::setenv("SLIME_REDUCED_MOTION", c.env, 1);
        else
            ::unsetenv("SLIME_REDUCED_MOTION");
        EXPECT_EQ(System::PrefersReducedMotion(), c.reduced) << (c.env ? c.env : "unset");
    }

    AppOptions o;
    std::string err;
    char a0[] = "slime", a1[] = "--headless", a2[] = "--reduced-motion", a3[] = "--no-save";
    char* argv[] = {a0, a1, a2, a3};
    ASSERT_TRUE(ParseAppOptions(4, argv, o, err)) << err;
    EXPECT_TRUE(o.reducedMotion);
    ::setenv("SLIME_REDUCED_MOTION", "0", 1);
    EXPECT_EQ(RunApp(o, [](Scene&) {}), 0);
    EXPECT_TRUE(System::PrefersReducedMotion()) << "the flag wins over the environment";
    System::SetReducedMotion(false);
    ::unsetenv("SLIME_REDUCED_MOTION");
}
}  // namespace
