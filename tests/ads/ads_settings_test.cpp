// Hostile ads.json files: every field of the wrong type, null, a pipe, a
// device or a folder in the file's place, a file past the size cap. None may
// abort or hang the reader (each is first read in a child process with a
// deadline, so a reader that throws or blocks fails the case instead of the
// test binary); then what it keeps and what it logs are checked in-process.
#include "ads/ads_settings.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"

namespace fs = std::filesystem;

namespace {
// Runs `read` in a child process; "" when it returned within `seconds`, else
// what happened (an abort, an uncaught exception, a hang).
std::string Survives(const std::function<void()>& read, double seconds = 10) {
    // Buffered stdio output would be copied into the child with the rest of its memory and could
    // then be printed twice, so it is flushed before the fork.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return "fork failed";
    // Everything in this branch works on a copy of the process. Settings read or log lines kept
    // here vanish with the child, which is why the tests read the same input again in the parent
    // once this has returned "".
    if (pid == 0) {
        // Nothing may leave the child but its status: not an exception into
        // the test framework, which would go on running tests in it.
        Log::SetEcho(false);
        // The child must end inside this block. A `return` from here would leave a second copy of
        // the test program running the remaining cases.
        try {
            // `_exit` skips exit handlers and stdio flushing, so the parent's copied state isn't
            // torn down twice. Status 70 is this helper's own mark for an exception and has to
            // match the check on 70 below; 0 means `read` returned.
            read();
        } catch (...) {
            ::_exit(70);
        }
        ::_exit(0);
    }
    // The steady clock isn't moved by changes to the system time, so the limit is a true length of
    // waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    // With WNOHANG, waitpid gives 0 while the child is still running, so the loop polls every 5 ms
    // and can give up at the deadline. A plain waitpid would hang along with a reader that blocks.
    // When the loop ends normally, `status` is filled in and the child is already reaped.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            // The child has been killed and waited for by now, so no stuck process or zombie
            // outlives the case. The seconds are cut to a whole number for the text: 5.0 gives
            // "still reading after 5 s".
            return "still reading after " + std::to_string(int(seconds)) + " s";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // This comes first because WEXITSTATUS means something only for a child that exited by itself.
    // An abort or a stack overflow ends in a signal and is reported here.
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) == 70) return "threw an exception (the web build would abort)";
    // Reached when `read` itself ended the process with some other status, for instance by calling
    // exit.
    if (WEXITSTATUS(status) != 0)
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "";
}

// Keeps the order of the list, so comparing with the expected names also checks that dropping one
// app neither moves nor loses its neighbours.
std::vector<std::string> Names(const AdsSettings& s) {
    std::vector<std::string> out;
    for (const PromotedApp& a : s.promotedApps) out.push_back(a.name);
    return out;
}

// Two good apps around the case's fields.
std::string WithApp(const std::string& fields) {
    // `fields` is pasted between the braces of the middle entry, so it must be JSON members
    // without braces of their own. The log counts apps from 1, so the case's app is "promoted app
    // 2" in the expected lines. First and Last show that a bad entry costs only itself.
    return R"({"networkA": {"gameId": "g"}, "promotedApps": [
        {"name": "First", "address": "https://apps.example/first"},
        {)" +
           fields + R"(},
        {"name": "Last", "address": "https://apps.example/last"}]})";
}

// One text for the parser and what must come of it. `check` may be left out of a case; it is then
// empty and the test skips it.
struct TextCase {
    const char* what;
    std::string text;
    std::vector<std::string> kept;   // the promoted apps' names, in order
    std::vector<std::string> lines;  // each in some log line
    std::function<void(const AdsSettings&)> check = nullptr;
};

// Each text is parsed twice: in a child, to learn whether the parser returns at all, then here,
// where the settings and the log can be looked at.
TEST(AdsSettingsTest, NoFieldOfTheWrongTypeStopsTheReaderAndEachIsReadAsMissing) {
    // A wrong name or address drops the app, which leaves `both`. A wrong colour or picture only
    // falls back to its default, so the app stays and the result is `all`.
    const std::vector<std::string> both = {"First", "Last"}, all = {"First", "Candy", "Last"};
    // Expected lines may be just part of a log line. The load delay is kept within 0 to 60: 1e300
    // and 18446744073709551615 both give 60, and -5 gives 0. The deeply nested text at the end
    // asks for no log line; it has only to return and promote nothing.
    const std::vector<TextCase> cases = {
        {"testMode a string",
         R"({"networkA": {"gameId": "g", "testMode": "yes"}})",
         {},
         {"ads: t.json: \"networkA.testMode\" is a string, not true or false; read as missing"},
         [](const AdsSettings& s) {
             // "yes" isn't taken for true: a value of the wrong type counts as missing, and the
             // flag stays off.
             EXPECT_FALSE(s.networkATestMode);
             EXPECT_EQ(s.networkAGameId, "g") << "the rest of the group is read";
         }},
        {"testMode null",
         R"({"networkA": {"testMode": null}})",
         {},
         {"ads: t.json: \"networkA.testMode\" is null, not true or false; read as missing"},
         [](const AdsSettings& s) { EXPECT_FALSE(s.networkATestMode); }},
        {"testMode a number",
         R"({"networkA": {"testMode": 1}})",
         {},
         {"\"networkA.testMode\" is a number, not true or false"},
         [](const AdsSettings& s) { EXPECT_FALSE(s.networkATestMode); }},
        {"name a number",
         WithApp(R"("name": 5, "address": "https://apps.example/candy")"),
         both,
         {"ads: t.json: promoted app 2's \"name\" is a number, not a string; read as missing",
          "ads: promoted app 2 in t.json has no name; left out"}},
        {"name null",
         WithApp(R"("name": null, "address": "https://apps.example/candy")"),
         both,
         {"promoted app 2's \"name\" is null, not a string",
          "promoted app 2 in t.json has no name; left out"}},
        {"name an object",
         WithApp(R"("name": {"en": "Candy"}, "address": "https://apps.example/candy")"),
         both,
         {"promoted app 2's \"name\" is an object, not a string"}},
        {"address a number",
         WithApp(R"("name": "Candy", "address": 5)"),
         both,
         {"ads: t.json: promoted app 2's \"address\" is a number, not a string; read as missing",
          "ads: promoted app 2 in t.json ('Candy') has no http or https address; left out"}},
        {"address null",
         WithApp(R"("name": "Candy", "address": null)"),
         both,
         {"promoted app 2's \"address\" is null, not a string"}},
        {"address an array",
         WithApp(R"("name": "Candy", "address": ["https://apps.example/candy"])"),
         both,
         {"promoted app 2's \"address\" is an array, not a string"}},
        {"color a number",
         WithApp(R"("name": "Candy", "address": "https://apps.example/candy", "color": 5)"),
         all,
         {"ads: t.json: promoted app 2's \"color\" is a number, not a string; read as missing"},
         [](const AdsSettings& s) {
             // Index 1 is Candy, between First and Last. The default comes from a fresh
             // PromotedApp, so this line needs no change if the default tile gets another colour.
             EXPECT_EQ(s.promotedApps[1].color.r, PromotedApp{}.color.r) << "the default tile";
         }},
        {"color not a colour",
         WithApp(R"("name": "Candy", "address": "https://apps.example/candy", "color": "pink")"),
         all,
         {"promoted app 2's \"color\" 'pink' is not #RGB"}},
        {"picture an array",
         WithApp(R"("name": "Candy", "address": "https://apps.example/candy", "picture": [1])"),
         all,
         {"ads: t.json: promoted app 2's \"picture\" is an array, not a string; read as missing"},
         [](const AdsSettings& s) { EXPECT_EQ(s.promotedApps[1].picture, ""); }},
        {"picture null",
         WithApp(R"("name": "Candy", "address": "https://apps.example/candy", "picture": null)"),
         all,
         {"promoted app 2's \"picture\" is null"}},
        {"every app field wrong",
         WithApp(R"("name": true, "address": false, "picture": 1.5, "color": [])"),
         both,
         {"promoted app 2's \"name\" is true or false", "promoted app 2's \"address\" is true",
          "promoted app 2's \"picture\" is a number", "promoted app 2's \"color\" is an array"}},
        {"apps that are no objects",
         R"({"promotedApps": [5, null, "x", [], {"name": "Ok", "address": "http://a.example"}]})",
         {"Ok"},
         {"ads: promoted app 1 in t.json is a number, not an object; left out",
          "ads: promoted app 2 in t.json is null, not an object; left out",
          "ads: promoted app 3 in t.json is a string, not an object; left out",
          "ads: promoted app 4 in t.json is an array, not an object; left out"}},
        {"promotedApps an object",
         R"({"promotedApps": {"name": "X", "address": "https://apps.example/x"}})",
         {},
         {"ads: t.json: \"promotedApps\" is an object, not an array; read as missing",
          "ads: t.json has no list \"promotedApps\"; nothing is promoted"}},
        {"promotedApps null", R"({"promotedApps": null})", {}, {"\"promotedApps\" is null"}},
        {"groups of the wrong type",
         R"({"networkA": 5, "networkB": null, "standIn": "x", "promotedApps": []})",
         {},
         {"ads: t.json: \"networkA\" is a number, not an object; read as missing",
          "ads: t.json: \"networkB\" is null, not an object; read as missing",
          "ads: t.json: \"standIn\" is a string, not an object; read as missing",
          "ads: t.json has no string \"networkA.gameId\"; network A starts without one"},
         [](const AdsSettings& s) {
             // A group that is no object leaves its fields at their defaults, just as if the group
             // weren't there.
             EXPECT_EQ(s.standInLoadDelay, AdsSettings{}.standInLoadDelay);
             EXPECT_TRUE(s.standInFailingIds.empty());
         }},
        {"ids of the wrong type",
         R"({"networkA": {"gameId": 5, "bannerPlacement": null},
             "networkB": {"bannerUnit": [], "testDeviceId": {}}})",
         {},
         {"ads: t.json: \"networkA.gameId\" is a number, not a string; read as missing",
          "ads: t.json has no string \"networkA.gameId\"; network A starts without one",
          "\"networkA.bannerPlacement\" is null, not a string",
          "\"networkB.bannerUnit\" is an array, not a string",
          "\"networkB.testDeviceId\" is an object, not a string"},
         [](const AdsSettings& s) {
             // The ids end up empty; the number 5 isn't turned into the text "5".
             EXPECT_EQ(s.networkAGameId, "");
             EXPECT_EQ(s.networkBBannerUnit, "");
             EXPECT_EQ(s.networkBTestDevice, "");
         }},
        {"the stand-in's fields of the wrong type",
         R"({"standIn": {"loadDelay": "2", "failingIds": "house/no-fill"}})",
         {},
         {"\"standIn.loadDelay\" is a string, not a number",
          "\"standIn.failingIds\" is a string, not an array"},
         [](const AdsSettings& s) {
             // The string "2" isn't converted to a number, so the delay stays at its default of 1
             // second. Likewise the lone string isn't taken as a list of one id.
             EXPECT_EQ(s.standInLoadDelay, 1.0f);
             EXPECT_TRUE(s.standInFailingIds.empty());
         }},
        {"failing ids that are no strings",
         R"({"standIn": {"loadDelay": null, "failingIds": [1, "a", null, ["b"], "c"]}})",
         {},
         {"ads: t.json: item 1 of \"standIn.failingIds\" is a number, not a string; left out",
          "item 3 of \"standIn.failingIds\" is null",
          "item 4 of \"standIn.failingIds\" is an array",
          "\"standIn.loadDelay\" is null, not a number"},
         [](const AdsSettings& s) {
             // Items 1, 3 and 4 of the five are dropped and the two strings keep their order. The
             // log numbers an item by its place in the file, not among those kept.
             EXPECT_EQ(s.standInFailingIds, (std::vector<std::string>{"a", "c"}));
         }},
        {"a load delay past float's range",
         R"({"standIn": {"loadDelay": 1e300}})",
         {},
         {"\"standIn.loadDelay\" is outside 0 to 60 seconds; kept to 60"},
         [](const AdsSettings& s) { EXPECT_EQ(s.standInLoadDelay, 60.0f); }},
        {"a negative load delay",
         R"({"standIn": {"loadDelay": -5}})",
         {},
         {"kept to 0"},
         [](const AdsSettings& s) { EXPECT_EQ(s.standInLoadDelay, 0.0f); }},
        {"a whole number as load delay",
         R"({"standIn": {"loadDelay": 18446744073709551615}})",
         {},
         {"kept to 60"},
         [](const AdsSettings& s) { EXPECT_EQ(s.standInLoadDelay, 60.0f); }},
        {"a top-level array", "[1, 2]", {}, {"ads: t.json is not a JSON object"}},
        {"null", "null", {}, {"ads: t.json is not a JSON object"}},
        {"empty", "", {}, {"ads: t.json is not a JSON object"}},
        {"cut short", R"({"promotedApps": [{"name": "X")", {}, {"is not a JSON object"}},
        {"not UTF-8", "{\"promotedApps\": [{\"name\": \"\xff\"}]}", {}, {"is not a JSON object"}},
        {"nested deep", std::string(100000, '[') + std::string(100000, ']'), {}, {}},
    };
    Log::SetEcho(false);
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The child has its own copy of `c`, so capturing by reference holds across the fork.
        const std::string died = Survives([&] { ParseAdsSettings(c.text, "t.json"); });
        // This must be an ASSERT: the same parse runs next in this process, where a hang or an
        // abort would take the whole test binary with it. It also ends the test, so later cases
        // don't run.
        ASSERT_EQ(died, "") << "the reader must return";
        // Without this, a line logged for an earlier case could satisfy this one's expectations.
        Log::Clear();
        const AdsSettings s = ParseAdsSettings(c.text, "t.json");
        EXPECT_EQ(Names(s), c.kept);
        for (const std::string& line : c.lines) EXPECT_TRUE(Log::Contains(line)) << line;
        if (c.check) c.check(s);
    }
}

// Gives each test an empty folder on disk, as pipes, links and folders can't be passed in as text.
class AdsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test binaries running at the same time out of each other's folders.
        dir = fs::temp_directory_path() / ("slime-ads-files-" + std::to_string(::getpid()));
        // Ids are reused, so a run that was cut off may have left a folder of this name.
        fs::remove_all(dir);
        fs::create_directories(dir);
        Log::SetEcho(false);
    }
    // remove_all deletes a symbolic link itself and doesn't follow it, so the links to /dev/zero
    // and /dev/urandom go and the devices stay.
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

// What each stands in the place of ads.json: made by `make`, then read.
TEST_F(AdsFileTest, OnlyARegularFileUpToTheCapIsReadAndNothingElseWaitsOrStops) {
    const std::string good =
        R"({"promotedApps": [{"name": "Kept", "address": "https://a.example"}]})";
    // Valid JSON of exactly `size` bytes.
    auto padded = [&](size_t size) {
        // `size` must be at least the length of the text with its empty pad; below that the
        // unsigned subtraction would wrap round to a huge count.
        std::string text = good;
        // Goes in before the final brace, so the text now ends in `"pad": ""}`.
        text.insert(text.size() - 1, ", \"pad\": \"\"");
        // Two characters from the end lies between the pad's quotes. The missing bytes go in there
        // as spaces, so the text stays valid JSON and a refusal can come only from its size.
        text.insert(text.size() - 2, std::string(size - text.size(), ' '));
        return text;
    };
    // `line` is nullptr where no particular log line is asked for.
    struct FileCase {
        const char* what;
        std::function<void(const std::string& path)> make;
        bool read;         // the file's apps are kept
        const char* line;  // in some log line
    };
    // The cap itself is still read and one byte more isn't: 262144 against 262145. For a link the
    // target's kind counts, so one to /dev/zero is reported as a device and one to nothing the
    // same as no file.
    const FileCase cases[] = {
        {"a regular file", [&](const std::string& p) { std::ofstream(p) << good; }, true, nullptr},
        {"a file of the most bytes allowed",
         [&](const std::string& p) { std::ofstream(p) << padded(kMaxAdsSettingsBytes); }, true,
         nullptr},
        {"one byte more",
         [&](const std::string& p) { std::ofstream(p) << padded(kMaxAdsSettingsBytes + 1); }, false,
         "is not read: it has 262145 bytes, more than the 262144 it may have"},
        {"a pipe with no writer",
         [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, false,
         "is not read: it is a pipe, not a regular file"},
        {"/dev/zero behind the name",
         [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, false,
         "is not read: it is a device, not a regular file"},
        {"/dev/urandom behind the name",
         [](const std::string& p) { fs::create_symlink("/dev/urandom", p); }, false,
         "it is a device"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, false,
         "is not read: it is a folder, not a regular file"},
        {"a link to nothing", [](const std::string& p) { fs::create_symlink("/nonexistent", p); },
         false, "ads: no settings file"},
        {"nothing", [](const std::string&) {}, false, "ads: no settings file"},
        {"wrong types on disk",
         [](const std::string& p) {
             // The first app is dropped for its name. The second has a wrong colour and picture
             // but a good name and address, so just "Kept" remains and the file counts as read.
             std::ofstream(p) << R"({"networkA": {"testMode": "yes"}, "promotedApps": [
                 {"name": 5, "address": "https://a.example/5"},
                 {"name": "Kept", "address": "https://a.example", "color": 5, "picture": [1]}]})";
         },
         true, "promoted app 1's \"name\" is a number, not a string"},
    };
    int n = 0;
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case has a folder of its own, since what an earlier one put under the name
        // ads.json would be in the way of the next.
        const std::string path = (dir / ("case" + std::to_string(++n)) / "ads.json").string();
        // Only the parent folder is made; `make` needs the name ads.json itself to be free for its
        // pipe, link or folder.
        fs::create_directories(fs::path(path).parent_path());
        c.make(path);
        // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so a
        // reader that tried either would run into the 5 s limit.
        const std::string died = Survives([&] { ReadAdsSettings(path); }, 5);
        ASSERT_EQ(died, "") << "the reader must return";
        Log::Clear();
        const AdsSettings s = ReadAdsSettings(path);
        // The file that is one byte too long also holds the app "Kept", so an empty list here
        // shows that its content wasn't used.
        EXPECT_EQ(Names(s), c.read ? std::vector<std::string>{"Kept"} : std::vector<std::string>{});
        if (!c.read) {
            // A refused file must leave nothing half filled in: these are the values of settings
            // that were never read.
            EXPECT_TRUE(s.networkAGameId.empty() && s.networkBBannerUnit.empty() &&
                        !s.networkATestMode && s.standInLoadDelay == 1.0f)
                << "the defaults";
            // Asked for in every refusal, a missing file included, so the log tells what follows
            // from it and not just the cause.
            EXPECT_TRUE(Log::Contains("; the networks get empty ids and nothing is promoted"));
        }
        if (c.line) {
            EXPECT_TRUE(Log::Contains(c.line)) << c.line;
            if (!c.read) {
                EXPECT_TRUE(Log::Contains(path)) << "the log names the file";
            }
        }
    }
}
}  // namespace
