#include "platform/settings.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/json.h"
#include "platform/log.h"

namespace fs = std::filesystem;

namespace {
// Copies the value, since a later setenv or unsetenv may invalidate the pointer from getenv. An
// unset variable gives nullopt, which stays distinct from one set to an empty string.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

// What the process started with, to check at the end that no test leaked a change.
const std::optional<std::string> kHomeAtStart = Env("HOME");
// Both are read while statics are initialised, before main runs and so before any test can change
// them.
const std::optional<std::string> kXdgAtStart = Env("XDG_DATA_HOME");

// Puts the named variables back as they were (set or not) when it goes.
class EnvGuard {
public:
    // Only takes the snapshot. It has to be built before the first setenv or unsetenv of a test,
    // or it would save the changed value.
    EnvGuard(std::initializer_list<const char*> names) {
        for (const char* n : names) saved_.emplace_back(n, Env(n));
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT.
    ~EnvGuard() {
        for (auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    // A copy would restore the same variables a second time, at a moment of its own.
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A log line holding every one of the parts.
bool LogHas(std::initializer_list<std::string_view> parts) {
    for (const std::string& line : Log::Lines()) {
        bool all = true;
        for (std::string_view p : parts) all = all && line.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// Counts lines, not occurrences: a line that holds the part twice adds one.
int LogCount(std::string_view part) {
    int n = 0;
    for (const std::string& line : Log::Lines()) n += line.find(part) != std::string::npos;
    return n;
}

// Runs body in a child process; true when it returned true there.
bool InChild(const std::function<bool()>& body) {
    // Only the exit status comes back to the parent, so a failed EXPECT inside the child would go
    // unnoticed. That is why the body reports through its bool. The child leaves by _exit, which
    // skips the exit handlers and static destructors it inherited from the test process.
    pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        Log::SetEcho(false);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal counts as false, like one whose body returned false.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep runs at the same time out of each other's folder.
        // Leftovers of an earlier run that had the same id are removed before use.
        dir = fs::temp_directory_path() /
              ("slime-settings-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        // The folder "sub" is not created here. Tests that need a file in place first make it
        // themselves; in the others the store has to.
        path = (dir / "sub" / "settings.json").string();
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir); }
    // A file that is missing or cannot be opened reads as an empty string, not as an error.
    std::string ReadAll(const std::string& p) {
        std::ifstream f(p);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // The names in the settings file's folder.
    std::set<std::string> Folder() {
        std::set<std::string> names;
        for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
            names.insert(e.path().filename().string());
        return names;
    }
    // With exceptions off the parser returns a discarded value for broken text, so this can be
    // called on a half-written file without throwing.
    static bool Parses(const std::string& text) {
        return !Json::parse(text, nullptr, false).is_discarded();
    }
    fs::path dir;
    std::string path;
};

TEST_F(SettingsFileTest, ValuesSurviveARestart) {
    {
        FileSettings s(path);
        EXPECT_FALSE(s.HasKey("coin"));
        EXPECT_EQ(s.GetInt("coin"), 0);
        s.SetInt("coin", 41);
        s.SetInt("Level", -3);
        // Holds quotes, nested JSON and a two-byte UTF-8 character, so the value comes back whole
        // only if escaping works in both directions.
        s.SetString("slime_list", "{\"m_slimeList\":[]} \"quoted\" \xC3\xA9");
        ASSERT_TRUE(s.Flush());
        s.SetInt("coin", 42);  // unflushed: written at a normal quit
    }
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    FileSettings again(path);
    EXPECT_EQ(again.GetInt("coin"), 42);
    EXPECT_EQ(again.GetInt("Level"), -3);
    EXPECT_EQ(again.GetString("slime_list"), "{\"m_slimeList\":[]} \"quoted\" \xC3\xA9");
    EXPECT_EQ(again.GetInt("slime_list", 7), 7) << "a string is not an int";
    EXPECT_TRUE(again.movedAside().empty());
}

TEST_F(SettingsFileTest, ACrashBetweenWriteAndRenameKeepsTheOldFile) {
    {
        // The inner scope ends this store before the fork, so the child can become the owner of
        // the file and get as far as the rename.
        FileSettings s(path);
        s.SetInt("coin", 5);
        ASSERT_TRUE(s.Flush());
    }
    std::string before = ReadAll(path);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        FileSettings s(path);
        s.SetInt("coin", 999);
        // SIGKILL cannot be caught, so neither the destructor nor any cleanup runs, as in a real
        // crash at this point.
        s.beforeRename = [] { ::raise(SIGKILL); };
        s.Flush();
        ::_exit(0);  // not reached
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Proves that the hook was reached: a flush that returned early would end in _exit(0) and not
    // in a signal.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(ReadAll(path), before);
    FileSettings after(path);
    EXPECT_EQ(after.GetInt("coin"), 5);
    // The killed write's temporary file is cleared by the next owner of the file.
    EXPECT_EQ(Folder(), (std::set<std::string>{"settings.json", "settings.json.lock"}));
}

TEST_F(SettingsFileTest, AnUnreadableFileIsMovedAsideAndLogged) {
    fs::create_directories(fs::path(path).parent_path());
    // A number past a double makes the whole text unreadable.
    for (const char* bad : {"{not json", "[1, 2]", "{\"coin\": true}", "{\"coin\": 1e400}"}) {
        { std::ofstream(path) << bad; }
        Log::Clear();
        FileSettings s(path);
        EXPECT_TRUE(s.values().empty()) << bad;
        ASSERT_FALSE(s.movedAside().empty()) << bad;
        EXPECT_EQ(ReadAll(s.movedAside()), bad);
        EXPECT_TRUE(Log::Contains("could not read")) << bad;
        EXPECT_TRUE(Log::Contains(s.movedAside()));
        fs::remove(s.movedAside());
    }
}

// One bad token no longer costs the player the whole file: every member that
// can be read is kept, the original goes aside, and the log says where.
TEST_F(SettingsFileTest, AFileThatIsNotStrictJsonKeepsEveryMemberItCanRead) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string good = R"("coin": 12, "Level": 3)";
    struct Case {
        std::string text;
        std::string badAt;  // the text the log's position points at
        std::string reason;
        std::map<std::string, std::string> strings;  // further keys and what they read as
    } cases[] = {
        {"{" + good + "} and more", "and more", "text after the object", {}},
        {"{" + good + R"(, "name": "a)" + "\xff" + R"(b"})",
         "\xff",
         "not UTF-8",
         {{"name",
           "a\xEF\xBF\xBD"
           "b"}}},
        {"{" + good + R"(, "n)" + "\xC3\x28" + R"(": "x"})",
         "\xC3\x28",
         "not UTF-8",
         {{"n\xEF\xBF\xBD(", "x"}}},
        {"{" + good + R"(, "s": "\udc00x"})",
         R"(\udc00)",
         "lone surrogate",
         {{"s", "\xEF\xBF\xBDx"}}},
        {"{" + good + R"(, "s": "\ud800"})",
         R"(\ud800)",
         "lone surrogate",
         {{"s", "\xEF\xBF\xBD"}}},
        {R"({"big": 1e400, )" + good + "}", "1e400", "past what a double holds", {}},
        {"{" + good + R"(, "slime_list": "{\"m_slimeList\": [{\"m_nTex)",
         R"("{\)",
         "does not end",
         {}},
        {"{" + good + R"(, "x": tru, "kept": "yes"})", "tru,", "not JSON", {{"kept", "yes"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        { std::ofstream(path, std::ios::binary) << c.text; }
        Log::Clear();
        std::string aside;
        {
            FileSettings s(path);
            EXPECT_EQ(s.GetInt("coin"), 12);
            EXPECT_EQ(s.GetInt("Level"), 3);
            EXPECT_EQ(s.values().size(), 2 + c.strings.size());
            for (const auto& [key, value] : c.strings) EXPECT_EQ(s.GetString(key, "absent"), value);
            aside = s.movedAside();
            ASSERT_FALSE(aside.empty());
            EXPECT_EQ(ReadAll(aside), c.text);
            const size_t at = c.text.find(c.badAt);
            ASSERT_NE(at, std::string::npos);
            EXPECT_TRUE(
                LogHas({"settings: ", path, "byte " + std::to_string(at) + " (", c.reason}));
        }
        // The kept members are in the file again, as strict JSON.
        FileSettings again(path);
        EXPECT_TRUE(again.movedAside().empty());
        EXPECT_EQ(again.GetInt("coin"), 12);
        EXPECT_EQ(again.values().size(), 2 + c.strings.size());
        fs::remove(aside);
    }
}

TEST_F(SettingsFileTest, AKeyGivenTwiceIsLoggedAndTheFileKeptAside) {
    fs::create_directories(fs::path(path).parent_path());
    const std::string text = R"({"coin": 500, "Level": 2, "coin": 7})";
    { std::ofstream(path) << text; }
    FileSettings s(path);
    EXPECT_EQ(s.GetInt("coin"), 7) << "the last one, as any JSON reader takes it";
    EXPECT_EQ(s.GetInt("Level"), 2);
    EXPECT_TRUE(LogHas({"settings: ", "\"coin\"", path, "more than once"}));
    ASSERT_FALSE(s.movedAside().empty()) << "the other value is still there for a person";
    EXPECT_EQ(ReadAll(s.movedAside()), text);
}

TEST_F(SettingsFileTest, AFileOverTheCapIsNotReadAndSettingsOverItAreNotWritten) {
    fs::create_directories(fs::path(path).parent_path());
    { std::ofstream(path) << R"({"coin": 5})"; }
    fs::resize_file(path, FileSettings::kMaxBytes + 1);  // sparse: quick to make
    {
        FileSettings s(path);
        EXPECT_FALSE(s.HasKey("coin"));
        ASSERT_FALSE(s.movedAside().empty());
        EXPECT_EQ(fs::file_size(s.movedAside()), FileSettings::kMaxBytes + 1);
        EXPECT_TRUE(LogHas(
            {"settings: ", path, std::to_string(FileSettings::kMaxBytes + 1), "more than the"}));
        s.SetInt("coin", 6);
        ASSERT_TRUE(s.Flush());
        Log::Clear();
        s.SetString("list", std::string(FileSettings::kMaxBytes, 'x'));
        EXPECT_FALSE(s.Flush());
        EXPECT_TRUE(LogHas({"settings: ", "grown to", path}));
    }
    EXPECT_EQ(Json::parse(ReadAll(path)), Json::parse(R"({"coin": 6})"));
}

TEST_F(SettingsFileTest, ALinkIsWrittenThroughToItsFileOrNotAtAll) {
    fs::create_directories(dir / "elsewhere");
    fs::create_directories(fs::path(path).parent_path());
    const fs::path real = dir / "elsewhere" / "real.json";
    { std::ofstream(real) << R"({"coin": 5})"; }
    fs::create_symlink("../elsewhere/real.json", path);
    {
        FileSettings s(path);
        EXPECT_EQ(s.GetInt("coin"), 5);
        s.SetInt("coin", 6);
        ASSERT_TRUE(s.Flush());
    }
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(Json::parse(ReadAll(real.string()))["coin"], 6);
    EXPECT_EQ(FileSettings(path).GetInt("coin"), 6);

    // A link to nothing (yet) is not replaced by a plain file.
    fs::remove(real);
    Log::Clear();
    {
        FileSettings s(path);
        s.SetInt("coin", 7);
        EXPECT_FALSE(s.Flush());
    }
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(real));
    EXPECT_TRUE(LogHas({"settings: ", path, "leads to no file"}));
}

TEST_F(SettingsFileTest, AFileThatCannotBeReadIsLeftAsItIsAndTheRunStaysInMemory) {
    // One way for the path to be unreadable: make sets it up in a fresh folder, and unchanged
    // checks after the store is gone that nothing touched it.
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<bool()> unchanged;
    };
    std::vector<Case> cases = {
        {"a folder in its place",  // opens, but every read fails
         [&] {
             fs::create_directories(path);
             std::ofstream(path + "/inside") << "kept";
         },
         [&] { return fs::is_directory(path) && ReadAll(path + "/inside") == "kept"; }},
        {"a link to itself",  // cannot be opened
         [&] { fs::create_symlink("settings.json", path); },
         [&] { return fs::is_symlink(path) && fs::read_symlink(path) == "settings.json"; }},
    };
    // Root passes the permission bits, so the store would read the file and the case would not
    // arise.
    if (::geteuid() != 0)  // root reads it anyway
        cases.push_back({"no permission to read it",
                         [&] {
                             std::ofstream(path) << "{\"coin\": 500}";
                             fs::permissions(path, fs::perms::none);
                         },
                         [&] {
                             // The owner gets read access back first, since the test itself could
                             // not read the contents otherwise.
                             fs::permissions(path, fs::perms::owner_read);
                             return ReadAll(path) == "{\"coin\": 500}";
                         }});
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(fs::path(path).parent_path());
        c.make();
        Log::Clear();
        {
            FileSettings s(path);
            EXPECT_FALSE(s.memoryOnly().empty()) << c.what;
            EXPECT_TRUE(s.movedAside().empty()) << c.what;
            // Gives the store something to write; without a change, the refused flush and the
            // dirty flag below would show little.
            s.SetInt("coin", 1);
            EXPECT_FALSE(s.Flush()) << c.what;
            EXPECT_TRUE(s.dirty()) << c.what;
        }  // and nothing at quit either
        EXPECT_TRUE(c.unchanged()) << c.what;
        // Neither a temporary file nor a copy moved aside may appear next to the unreadable entry.
        EXPECT_EQ(Folder(), (std::set<std::string>{"settings.json", "settings.json.lock"}))
            << c.what;
        EXPECT_TRUE(LogHas({"settings: cannot ", path, "in memory", "left as it is"})) << c.what;
    }
}

TEST_F(SettingsFileTest, ValuesTheStoreDoesNotKeepAreSkippedAndTheOtherKeysKept) {
    fs::create_directories(fs::path(path).parent_path());
    for (const char* odd : {"true", "null", "{\"a\": 1}", "[1, 2]"}) {
        std::string text = std::string("{\"coin\": 12, \"odd\": ") + odd +
                           ", \"slime_list\": \"{}\", \"Level\": -2}";
        { std::ofstream(path) << text; }
        Log::Clear();
        std::string aside;
        {
            FileSettings s(path);
            EXPECT_FALSE(s.HasKey("odd")) << odd << " read as " << s.GetInt("odd");
            EXPECT_EQ(s.GetInt("coin"), 12) << odd;
            EXPECT_EQ(s.GetInt("Level"), -2) << odd;
            EXPECT_EQ(s.GetString("slime_list"), "{}") << odd;
            aside = s.movedAside();
            ASSERT_FALSE(aside.empty()) << odd;
            EXPECT_EQ(ReadAll(aside), text) << odd;
            EXPECT_TRUE(LogHas({"settings: ", "\"odd\"", path})) << odd;
            EXPECT_FALSE(LogHas({"\"coin\""})) << odd;
            EXPECT_TRUE(LogHas({"settings: ", aside})) << odd;
            // The kept keys are in the file again at once, not only at quit.
            Json now = Json::parse(ReadAll(path), nullptr, false);
            EXPECT_EQ(now.value("coin", 0), 12) << odd;
            EXPECT_FALSE(now.contains("odd")) << odd;
        }
        FileSettings again(path);
        EXPECT_TRUE(again.movedAside().empty()) << odd;
        EXPECT_EQ(again.GetInt("coin"), 12) << odd;
        EXPECT_EQ(again.GetInt("Level"), -2) << odd;
        EXPECT_FALSE(again.HasKey("odd")) << odd;
        fs::remove(aside);
    }
}

// A number the store cannot hold as an int is neither dropped nor moved aside:
// it reads rounded down within the int range and goes back into the file as
// it was until its key is written.
TEST_F(SettingsFileTest, NumbersThatAreNotIntsAreKeptAndWrittenBackAsTheyWere) {
    fs::create_directories(fs::path(path).parent_path());
    struct Case {
        const char* number;
        int reads;
    } cases[] = {{"150.7", 150},
                 {"-0.5", -1},
                 {"12.0", 12},
                 {"2147483648", INT_MAX},
                 {"99999999999", INT_MAX},
                 {"18446744073709551615", INT_MAX},  // above the signed 64-bit range
                 {"1e30", INT_MAX},
                 {"-2147483649", INT_MIN},
                 {"-1e30", INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const Json number = Json::parse(c.number);
        { std::ofstream(path) << "{\"coin\": 12, \"odd\": " << c.number << "}"; }
        Log::Clear();
        {
            FileSettings s(path);
            EXPECT_TRUE(s.movedAside().empty());
            EXPECT_EQ(s.GetInt("odd"), c.reads);
            const SettingsStore::NotAnInt* odd = s.NumberNotAnInt("odd");
            ASSERT_NE(odd, nullptr);
            EXPECT_EQ(odd->value, number.get<double>());
            EXPECT_EQ(s.NumberNotAnInt("coin"), nullptr);
            EXPECT_TRUE(
                LogHas({"settings: ", "\"odd\"", path, "read as " + std::to_string(c.reads)}));
            s.SetInt("coin", 13);
            ASSERT_TRUE(s.Flush());
            Json now = Json::parse(ReadAll(path));
            EXPECT_EQ(now["odd"], number);
            EXPECT_EQ(now["coin"], 13);
        }
        FileSettings again(path);
        EXPECT_EQ(again.GetInt("odd"), c.reads);
        again.SetInt("odd", 5);
        EXPECT_EQ(again.NumberNotAnInt("odd"), nullptr);
        ASSERT_TRUE(again.Flush());
        EXPECT_EQ(Json::parse(ReadAll(path))["odd"], 5);
    }
}

TEST_F(SettingsFileTest, CorruptFilesMovedAsideInTheSameSecondAllKeepTheirContents) {
    fs::create_directories(fs::path(path).parent_path());
    std::set<std::string> asides;
    for (int i = 0; i < 3; ++i) {
        { std::ofstream(path) << "{broken " << i; }
        FileSettings s(path);
        ASSERT_FALSE(s.movedAside().empty());
        // A set, so two stores choosing the same name would leave fewer than three entries, and
        // the later file would have replaced the earlier one.
        asides.insert(s.movedAside());
    }
    ASSERT_EQ(asides.size(), 3u);
    std::set<std::string> texts;
    for (const std::string& a : asides) texts.insert(ReadAll(a));
    EXPECT_EQ(texts, (std::set<std::string>{"{broken 0", "{broken 1", "{broken 2"}));
}

TEST_F(SettingsFileTest, ASecondStoreOnTheSameFileReadsItButNeverWritesIt) {
    FileSettings first(path);
    EXPECT_TRUE(first.memoryOnly().empty());
    first.SetInt("coin", 10);
    ASSERT_TRUE(first.Flush());
    {
        Log::Clear();
        FileSettings second(path);
        EXPECT_EQ(second.GetInt("coin"), 10);
        EXPECT_FALSE(second.memoryOnly().empty());
        EXPECT_TRUE(LogHas({"settings: ", "another running copy", path, "in memory"}));
        // The value changes in this store's memory only. The file keeps 10 through the refused
        // flush and through the end of the scope.
        second.SetInt("coin", 99);
        EXPECT_FALSE(second.Flush());
        EXPECT_TRUE(second.dirty());
        EXPECT_EQ(FileSettings(path).GetInt("coin"), 10) << "a third one only reads too";
    }  // nor at its quit
    EXPECT_EQ(Json::parse(ReadAll(path))["coin"], 10);
    first.SetInt("coin", 11);
    EXPECT_TRUE(first.Flush());
    EXPECT_EQ(Json::parse(ReadAll(path))["coin"], 11);
}

TEST_F(SettingsFileTest, TheOwnerIsFreedWhenItsStoreGoes) {
    { FileSettings(path).SetInt("coin", 1); }
    // The first store ended with its statement, so a new one in the same process can own the file
    // and write it.
    FileSettings next(path);
    EXPECT_TRUE(next.memoryOnly().empty());
    next.SetInt("coin", 2);
    EXPECT_TRUE(next.Flush());
}

TEST_F(SettingsFileTest, TwoRunningCopiesFlushingTogetherNeverLeaveAnUnreadableFile) {
    fs::create_directories(fs::path(path).parent_path());
    // A starting gate: each child blocks in read until the parent closes the write end and read
    // sees the end of the pipe. The children close their own copies of that end first, because a
    // single one left open would keep the gate shut.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    std::vector<pid_t> copies;
    for (char id : {'a', 'b'}) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            Log::SetEcho(false);
            ::close(go[1]);
            char c;
            (void)::read(go[0], &c, 1);  // both start together
            FileSettings s(path);
            for (int i = 0; i < 150; ++i) {
                // Lengths vary, so a torn write shows as a broken file.
                s.SetString("slime_list", std::string(size_t(500 + (i * 7919) % 20000), id));
                s.SetInt("coin", i);
                s.Flush();
            }
            ::_exit(0);
        }
        copies.push_back(pid);
    }
    ::close(go[0]);
    ::close(go[1]);
    int reads = 0, unreadable = 0, running = 2;
    while (running > 0) {
        // By reference, so a child that has been collected is set to 0 and not waited for again.
        // WNOHANG keeps the parent reading while the children write.
        for (pid_t& pid : copies) {
            int status = 0;
            if (pid > 0 && ::waitpid(pid, &status, WNOHANG) == pid) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                pid = 0;
                --running;
            }
        }
        std::string text = ReadAll(path);
        if (text.empty()) continue;  // not written yet
        ++reads;
        if (!Parses(text)) ++unreadable;
    }
    std::string last = ReadAll(path);
    ASSERT_TRUE(Parses(last));
    Json j = Json::parse(last);
    // 149 is the last value of the loop, so the file must hold a complete final flush and not an
    // earlier one.
    EXPECT_EQ(j["coin"], 149) << "the owner's last flush";
    EXPECT_EQ(unreadable, 0) << "of " << reads << " reads while they wrote";
    // The lock file is still there after both children are gone, so its presence alone does not
    // mean that the file has an owner.
    EXPECT_EQ(Folder(), (std::set<std::string>{"settings.json", "settings.json.lock"}));
}

TEST_F(SettingsFileTest, AFailedFlushStaysDirtyAndIsTriedAgainThenAndAtQuit) {
    fs::path folder = fs::path(path).parent_path();
    fs::path away = dir / "away";
    // The folder is replaced by a plain file: nothing can be written in it.
    auto breakFolder = [&] {
        // Renaming keeps the folder's own files, so mending brings back the very same settings and
        // lock file, not new ones.
        fs::rename(folder, away);
        std::ofstream(folder.string()) << "not a folder";
    };
    auto mendFolder = [&] {
        fs::remove(folder);
        fs::rename(away, folder);
    };
    {
        FileSettings s(path);
        s.SetInt("coin", 3);
        ASSERT_TRUE(s.Flush());

        breakFolder();
        Log::Clear();
        s.SetInt("coin", 4);
        EXPECT_FALSE(s.Flush());
        EXPECT_TRUE(s.dirty());
        EXPECT_FALSE(s.Flush());
        EXPECT_EQ(LogCount(path), 2) << "each failure is logged";
        EXPECT_TRUE(LogHas({"settings: ", path, "Not a directory"}));
        mendFolder();
        // The two failed flushes left the old value in place; 4 reaches the file only with the
        // flush after mending.
        EXPECT_EQ(Json::parse(ReadAll(path))["coin"], 3);
        EXPECT_TRUE(s.Flush());
        EXPECT_FALSE(s.dirty());
        EXPECT_EQ(Json::parse(ReadAll(path))["coin"], 4);

        breakFolder();
        s.SetInt("coin", 5);
        EXPECT_FALSE(s.Flush());
        // Mended before the scope ends, so the store's last attempt at quit can succeed and write
        // 5 without another call to Flush.
        mendFolder();
    }  // quit
    EXPECT_EQ(Json::parse(ReadAll(path))["coin"], 5);
}

TEST_F(SettingsFileTest, AStoreWhoseFolderWasRemovedLeavesTheNewFileToItsNewOwner) {
    FileSettings first(path);
    first.SetInt("coin", 1);
    ASSERT_TRUE(first.Flush());
    fs::remove_all(fs::path(path).parent_path());  // a person cleans up while it runs
    FileSettings second(path);
    EXPECT_TRUE(second.memoryOnly().empty());
    second.SetInt("coin", 2);
    ASSERT_TRUE(second.Flush());
    // The first store's claim went with the deleted folder, and the second has made a new one. The
    // first must notice this when it flushes, or its 3 would replace the new owner's 2.
    first.SetInt("coin", 3);
    EXPECT_FALSE(first.Flush());
    EXPECT_EQ(Json::parse(ReadAll(path))["coin"], 2);
}

TEST_F(SettingsFileTest, WithNoHomeInTheEnvironmentTheUsersHomeFolderIsUsed) {
    EnvGuard env{"XDG_DATA_HOME", "HOME"};
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    // The expected path is built from the same user's entry, so the test holds for whichever
    // account runs it.
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr) << "the test needs a password database entry";
    EXPECT_EQ(FileSettings::DefaultPath("slime"),
              std::string(pw->pw_dir) + "/.local/share/slime/settings.json");
    EXPECT_TRUE(LogHas({"settings: ", "password database", pw->pw_dir}));
}

TEST_F(SettingsFileTest, ARelativeHomeIsIgnored) {
    EnvGuard env{"XDG_DATA_HOME", "HOME"};
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "here", 1);
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr) << "the test needs a password database entry";
    EXPECT_EQ(FileSettings::DefaultPath("slime"),
              std::string(pw->pw_dir) + "/.local/share/slime/settings.json");
    EXPECT_TRUE(LogHas({"settings: ", "HOME", "\"here\"", "ignored"}));
}

TEST_F(SettingsFileTest, WithNoHomeAtAllTheSettingsStayInMemory) {
    // Switching to an arbitrary user id needs root, so the test is skipped for everyone else.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to become a user with no entry";
    uid_t nobody = 54321;
    while (::getpwuid(nobody)) ++nobody;
    fs::create_directories(dir);
    // Open to all users, so the child could write here after giving up root. Otherwise the empty
    // folder at the end would prove nothing.
    fs::permissions(dir, fs::perms::all);
    // Done in a child because the process cannot take back its change of user, and the tests that
    // follow need the old one.
    bool ok = InChild([&] {
        EnvGuard env{"XDG_DATA_HOME", "HOME"};
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("HOME");
        // The child starts inside the watched folder, so a settings file written relative to the
        // working directory would show up there.
        if (::chdir(dir.c_str()) != 0 || ::setuid(nobody) != 0) return false;
        std::string p = FileSettings::DefaultPath("slime");
        if (!p.empty() || !LogHas({"settings: ", "memory only"})) return false;
        FileSettings s(p);
        s.SetInt("coin", 1);
        bool flushed = s.Flush();
        // An empty path must give a store that works in memory and says so, with a flush that
        // reports failure.
        return !flushed && !s.memoryOnly().empty();
    });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fs::is_empty(dir)) << "nothing written where the game was started";
}

TEST(SettingsTest, DefaultPathFollowsXdgDataHome) {
    EnvGuard env{"XDG_DATA_HOME", "HOME"};
    ::setenv("XDG_DATA_HOME", "/tmp/xdg", 1);
    EXPECT_EQ(FileSettings::DefaultPath("slime"), "/tmp/xdg/slime/settings.json");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/p", 1);
    // A relative XDG_DATA_HOME is passed over and the path falls back to HOME, so the result does
    // not depend on the working directory.
    EXPECT_EQ(FileSettings::DefaultPath("slime"), "/home/p/.local/share/slime/settings.json");
    ::unsetenv("XDG_DATA_HOME");
}

TEST(SettingsTest, MemoryStoreCountsFlushesAndPrefsReachesTheInstalledStore) {
    auto mem = std::make_unique<MemorySettings>();
    // Kept because Prefs takes ownership of the store. The pointer serves to look at the installed
    // store and must not be used once Prefs is given another one.
    MemorySettings* raw = mem.get();
    Prefs::Use(std::move(mem));
    Prefs::SetInt("rateCount", 2);
    EXPECT_TRUE(Prefs::HasKey("rateCount"));
    Prefs::Flush();
    EXPECT_EQ(raw->flushCount, 1);
    EXPECT_NE(raw->lastWritten.find("rateCount"), std::string::npos);
    Prefs::DeleteKey("rateCount");
    EXPECT_FALSE(Prefs::HasKey("rateCount"));
    Prefs::Use(nullptr);
}

// Last in the file: no test above leaves its changes to the environment behind.
TEST(SettingsTest, TheEnvironmentIsAsTheProcessStartedIt) {
    // Compares optionals, so a variable that was unset and is now set to an empty string counts as
    // a change. This needs the tests to run in the order they are defined, without shuffling.
    EXPECT_EQ(Env("HOME"), kHomeAtStart);
    EXPECT_EQ(Env("XDG_DATA_HOME"), kXdgAtStart);
}
}  // namespace

namespace {
TEST(SettingsStoreTest, ANumberThatIsNotAnIntLastsUntilItsKeyIsWritten) {
    MemorySettings first;
    ASSERT_TRUE(first.Deserialize(R"({"a": 1.5, "b": -1e30, "c": 2.5, "d": 7, "e": "x"})"));
    EXPECT_EQ(first.GetInt("a"), 1);
    EXPECT_EQ(first.GetInt("b"), INT_MIN);
    EXPECT_EQ(first.GetString("a", "none"), "none");
    EXPECT_EQ(first.NumberNotAnInt("d"), nullptr);
    EXPECT_EQ(first.NumberNotAnInt("e"), nullptr);
    MemorySettings second;
    std::vector<SettingsStore::SkippedKey> skipped;
    ASSERT_TRUE(second.Deserialize(first.Serialize(), &skipped));
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(second.values(), first.values());
    ASSERT_NE(second.NumberNotAnInt("b"), nullptr);
    EXPECT_EQ(second.NumberNotAnInt("b")->value, -1e30);

    first.SetString("a", "now text");
    first.DeleteKey("c");
    EXPECT_EQ(first.NumberNotAnInt("a"), nullptr);
    EXPECT_EQ(first.NumberNotAnInt("c"), nullptr);
    first.Flush();
    Json written = Json::parse(first.lastWritten);
    EXPECT_EQ(written["a"], "now text");
    EXPECT_FALSE(written.contains("c"));
    EXPECT_EQ(written["b"], -1e30) << "the number untouched";
    first.DeleteAll();
    EXPECT_EQ(first.NumberNotAnInt("b"), nullptr);
}

TEST(SettingsStoreTest, AStringThatIsNotUtf8IsSavedReplacedInsteadOfThrowing) {
    MemorySettings store;
    // The bytes ff and fe never occur in valid UTF-8, so the text cannot be written as JSON
    // unchanged.
    store.SetString("name", "slime \xff\xfe");
    std::string text;
    ASSERT_NO_THROW(text = store.Serialize());
    MemorySettings back;
    ASSERT_TRUE(back.Deserialize(text));
    // rfind from position 0 tests for a prefix. The readable part must survive; what stands in for
    // the two bad bytes is left open.
    EXPECT_EQ(back.GetString("name").rfind("slime ", 0), 0u);
}
}  // namespace

namespace {
// What one copy of the game changed, put onto what another holds: the
// browser's tabs meet this way.
TEST(SettingsStoreTest, AnotherCopysChangesAreMergedKeyByKey) {
    using V = SettingsStore::Values;
    SettingsStore::CountKeys({"coin", "rateCount"});
    struct Case {
        const char* what;
        V here, base, mine;
        bool mineWins;
        V merged;
        std::vector<std::string> both;
    } cases[] = {
        {"coins earned on both sides add up",
         {{"coin", 70}},
         {{"coin", 20}},
         {{"coin", 21}},
         false,
         {{"coin", 71}},
         {}},
        {"coins from none", {{"coin", 50}}, {}, {{"coin", 3}}, false, {{"coin", 53}}, {}},
        {"coins spent there",
         {{"coin", 300}},
         {{"coin", 260}},
         {{"coin", 160}, {"color2", 1}},
         false,
         {{"coin", 200}, {"color2", 1}},
         {}},
        {"counts held to the int range",
         {{"coin", INT_MAX - 1}},
         {{"coin", 0}},
         {{"coin", 5}},
         false,
         {{"coin", INT_MAX}},
         {}},
        {"a key changed only here stays",
         {{"Level", 4}},
         {{"Level", 3}},
         {{"Level", 3}},
         false,
         {{"Level", 4}},
         {}},
        {"the same first value on both sides is taken once",
         {{"Level", 1}},
         {},
         {{"Level", 1}},
         false,
         {{"Level", 1}},
         {}},
        {"an int changed on both sides takes the larger",
         {{"Level", 4}},
         {{"Level", 3}},
         {{"Level", 6}},
         false,
         {{"Level", 6}},
         {"Level"}},
        {"text changed there",
         {{"slime_list", "a"}},
         {{"slime_list", "a"}},
         {{"slime_list", "b"}},
         false,
         {{"slime_list", "b"}},
         {}},
        {"text changed on both sides, ours kept",
         {{"slime_list", "c"}},
         {{"slime_list", "a"}},
         {{"slime_list", "b"}},
         false,
         {{"slime_list", "c"}},
         {"slime_list"}},
        {"text changed on both sides, theirs taken",
         {{"slime_list", "c"}},
         {{"slime_list", "a"}},
         {{"slime_list", "b"}},
         true,
         {{"slime_list", "b"}},
         {"slime_list"}},
        {"a key deleted there",
         {{"Level.bad", "x"}, {"coin", 1}},
         {{"Level.bad", "x"}},
         {},
         false,
         {{"coin", 1}},
         {}},
    };
    for (const Case& c : cases) {
        MemorySettings store;
        for (const auto& [k, v] : c.here) {
            if (const int* i = std::get_if<int>(&v))
                store.SetInt(k, *i);
            else
                store.SetString(k, std::get<std::string>(v));
        }
        EXPECT_EQ(store.Merge(c.base, c.mine, c.mineWins), c.both) << c.what;
        EXPECT_EQ(store.values(), c.merged) << c.what;
    }
}

TEST(SettingsStoreTest, AJoinedKeyChangedOnBothSidesIsJoinedNotWon) {
    SettingsStore::JoinKey(
        "list", [](std::string_view was, std::string_view here, std::string_view there) {
            return std::string(there.substr(0, there.size() - was.size())) + std::string(here);
        });
    MemorySettings store;
    store.SetString("list", "b,a");
    store.SetString("other", "mine");
    using V = SettingsStore::Values;
    const std::vector<std::string> both = store.Merge(
        V{{"list", "a"}, {"other", "x"}}, V{{"list", "c,a"}, {"other", "theirs"}}, false);
    EXPECT_EQ(both, std::vector<std::string>{"other"}) << "only the key without a join conflicts";
    EXPECT_EQ(store.GetString("list", ""), "c,b,a");
    EXPECT_EQ(store.GetString("other", ""), "mine");
}

// The tolerant reader reads a strict text as the strict one does; the fuzz
// target checks the same on every input it makes.
TEST(SettingsStoreTest, TheTolerantReaderAgreesWithTheStrictOneOnStrictJson) {
    for (
        const char* text :
        {R"({})",
         R"( {"coin": 12, "a": [1, {"b": "}"}], "s": "\u00e9\ud83d\ude00\"", "n": -1.5e3, "u": 18446744073709551615, "z": null} )",
         R"({"k": 1, "k": "two"})", "\xEF\xBB\xBF{\"bom\": 1}"}) {
        MemorySettings strict, tolerant;
        std::vector<SettingsStore::SkippedKey> a, b;
        std::vector<SettingsStore::TextProblem> problems;
        ASSERT_TRUE(strict.Deserialize(text, &a)) << text;
        tolerant.Salvage(text, &b, &problems);
        EXPECT_EQ(tolerant.values(), strict.values()) << text;
        EXPECT_EQ(tolerant.Serialize(), strict.Serialize()) << text;
        EXPECT_EQ(a.size(), b.size()) << text;
    }
}
}  // namespace
