/*
 * Sends each log line through Add, which echoes it to the terminal if its kind is switched on,
 * writes it to the open file and keeps it in memory. The logging calls only shape the text and
 * pick the kind. The kept lines, echo switches and single file are globals without a lock, so
 * calls must not overlap between threads. UseFile replays the lines still kept, so those logged
 * before it reach the file too.
 */
#include "log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {
std::vector<std::string> g_lines;
bool g_echo = true;
// A debug web build shows everything in the console; a player's run keeps
// the game's chatter to its file.
#if defined(__EMSCRIPTEN__) && !defined(NDEBUG)
bool g_debugEcho = true;
#else
bool g_debugEcho = false;
#endif
constexpr size_t kKeep = 4096;

struct LogFile {
    std::string path;
    int fd = -1;
    size_t limit = Log::kFileLimit;

    bool Open(std::string& error) {
        // O_APPEND puts each write at the file's current end even when several processes hold it
        // open; O_CLOEXEC keeps the descriptor out of programs this one starts.
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) error = std::strerror(errno);
        return fd >= 0;
    }
    void Close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    // The file past its limit goes aside. Another copy of the game may have
    // done it already: then the path is a new file and this one is its ".1".
    void RotateIfFull() {
        struct stat mine, named;
        // The size is tested before a line is written, so a file may run past the limit by its
        // last line.
        if (::fstat(fd, &mine) != 0 || size_t(mine.st_size) < limit) return;
        // Device and inode together identify a file. If the path now names another one, a rename
        // would push that fresh file over the ".1", so only the reopen happens.
        bool same = ::stat(path.c_str(), &named) == 0 && named.st_ino == mine.st_ino &&
                    named.st_dev == mine.st_dev;
        Close();
        if (same) ::rename(path.c_str(), (path + ".1").c_str());
        std::string ignored;
        Open(ignored);
    }
    void Write(const std::string& line) {
        if (fd < 0) return;
        RotateIfFull();
        // When the reopen after a rotation fails, fd is -1 and the line skips the file.
        if (fd < 0) return;
        timespec ts{};
        ::clock_gettime(CLOCK_REALTIME, &ts);
        tm local{};
        ::localtime_r(&ts.tv_sec, &local);
        // snprintf, not strftime: the browser's build then carries no strftime.
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%02d:%02d:%02d.%03d ", local.tm_hour, local.tm_min,
                      local.tm_sec, int(ts.tv_nsec / 1000000));
        std::string text = stamp + line + "\n";
        // One write per line, so copies of the game sharing the file never
        // interleave within a line.
        ssize_t w = ::write(fd, text.data(), text.size());
        (void)w;  // a full disk loses log lines, nothing else
    }
};
LogFile g_file;

enum class Kind { Debug, Info, Warning };

void Add(std::string line, Kind kind) {
    if (kind == Kind::Warning ? g_echo : g_debugEcho) {
        std::FILE* to = kind == Kind::Warning ? stderr : stdout;
        std::fprintf(to, "%s\n", line.c_str());
        // A piped stdout is block-buffered: keep the two streams in order.
        if (to == stdout) std::fflush(stdout);
    }
    g_file.Write(line);
    // At 4096 kept lines the oldest 2048 go in one step and the push leaves 2049; erasing one per
    // call would shift the whole vector each time.
    if (g_lines.size() >= kKeep) g_lines.erase(g_lines.begin(), g_lines.begin() + kKeep / 2);
    g_lines.push_back(std::move(line));
}

std::string Tagged(std::string_view tag, std::string_view text) {
    std::string s(tag);
    s += ": ";
    s += text;
    return s;
}

// Each missing folder of `dir` made, 0700 (the log may name the player's files).
bool MakeFolders(const std::string& dir, std::string& error) {
    // Starts at 1 so a leading slash is not taken as a folder, and runs to dir.size() so the last
    // part is made too: "/a/b" makes "/a" at 2 and "/a/b" at 4.
    for (size_t at = 1; at <= dir.size(); ++at) {
        if (at < dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}
}  // namespace

void DebugLog(std::string_view text) {
    Add(std::string(text), Kind::Debug);
}

void LogLine(std::string_view tag, std::string_view text) {
    Add(Tagged(tag, text), Kind::Warning);
}

void LogInfo(std::string_view tag, std::string_view text) {
    Add(Tagged(tag, text), Kind::Info);
}

std::string LogQuote(std::string_view text) {
    constexpr size_t kMax = 120;
    std::string q = "'";
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
        // With a signed char, a byte such as 0xe9 would widen to a negative int and print as
        // ffffffe9, of which hex has room for two digits.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            q += char(c);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            q += hex;
        }
    }
    if (text.size() > kMax) q += "...";
    return q + "'";
}

namespace Log {
const std::vector<std::string>& Lines() {
    return g_lines;
}
bool Contains(std::string_view text) {
    for (auto& l : g_lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
int Count(std::string_view exact) {
    int n = 0;
    for (auto& l : g_lines) n += l == exact ? 1 : 0;
    return n;
}
void Clear() {
    g_lines.clear();
}
void SetEcho(bool on) {
    g_echo = on;
}
void SetDebugEcho(bool on) {
    g_debugEcho = on;
}

bool UseFile(const std::string& path, std::string& error, size_t maxBytes) {
    // Closing first means a failure below leaves no file open, even if one was before.
    CloseFile();
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !MakeFolders(path.substr(0, slash), error))
        return false;
    g_file.path = path;
    g_file.limit = maxBytes;
    if (!g_file.Open(error)) {
        error = "cannot open " + path + ": " + error;
        g_file.path.clear();
        return false;
    }
    std::time_t now = std::time(nullptr);
    tm local{};
    ::localtime_r(&now, &local);
    char day[32];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    // Line stamps hold only the time of day, so the date goes in this header.
    g_file.Write(std::string("---- ") + day + ": process " + std::to_string(::getpid()) +
                 " started");
    // Replayed lines are stamped with the time of the replay, not of when they were logged.
    for (const std::string& line : g_lines) g_file.Write(line);
    return true;
}

void CloseFile() {
    g_file.Close();
    g_file.path.clear();
}

const std::string& FilePath() {
    return g_file.path;
}

std::string DefaultFilePath(std::string_view app) {
    const std::string tail = "/" + std::string(app) + "/log.txt";
    // A relative XDG_STATE_HOME is ignored, and an empty HOME falls through to the password
    // database.
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x == '/') return x + tail;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) {
        home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
        home = pw->pw_dir;
    }
    return home.empty() ? std::string() : home + "/.local/state" + tail;
}
}  // namespace Log
