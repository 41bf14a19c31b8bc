#include "system.h"

#include <cctype>
#include <cstdlib>

#include "log.h"

namespace System {
bool IsWebAddress(std::string_view url, size_t maxLength) {
    if (url.size() > maxLength) return false;
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '"' || c == '\\')
            return false;
    // The scheme in any case; the rest as given.
    auto isScheme = [url](std::string_view scheme) {
        if (url.size() < scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    size_t rest;
    if (isScheme("https://"))
        rest = 8;
    else if (isScheme("http://"))
        rest = 7;
    else
        return false;
    // The authority runs to the path, the query or the fragment: a host and
    // maybe a port; a user part ("user@", "user:password@") is refused.
    std::string_view host = url.substr(rest);
    host = host.substr(0, host.find_first_of("/?#"));
    if (host.find('@') != std::string_view::npos) return false;
    std::string_view port;
    auto isHostByte = [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c >= 0x80;
    };
    if (!host.empty() && host.front() == '[') {  // an IPv6 address
        const size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        port = host.substr(close + 1);
        if (!port.empty() && port.front() != ':') return false;
        for (char c : host.substr(1, close - 1))
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') return false;
    } else {
        const size_t colon = host.find(':');
        if (colon != std::string_view::npos) {
            port = host.substr(colon);
            host = host.substr(0, colon);
        }
        bool named = false;  // some letter or digit, not just dots and dashes
        for (char c : host) {
            if (!isHostByte(static_cast<unsigned char>(c))) return false;
            named |= std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80);
        }
        if (!named) return false;
    }
    if (!port.empty()) {
        port.remove_prefix(1);  // the ':'
        if (port.empty() || port.size() > 5) return false;
        long n = 0;
        for (char c : port) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
            n = n * 10 + (c - '0');
        }
        if (n > 65535) return false;
    }
    return true;
}

std::string SafeFileName(std::string_view name) {
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    std::string out;
    for (char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.')
            out += c;
    while (!out.empty() && out.front() == '.') out.erase(out.begin());
    if (out.empty()) out = "picture.png";
    if (out.size() < 4 || out.compare(out.size() - 4, 4, ".png") != 0) out += ".png";
    return out;
}
}  // namespace System

#ifndef __EMSCRIPTEN__
namespace System {
namespace {
std::function<bool(const std::string&)>& ClipboardWriter() {
    static std::function<bool(const std::string&)> writer;
    return writer;
}
}  // namespace

void SetClipboardWriter(std::function<bool(const std::string&)> writer) {
    ClipboardWriter() = std::move(writer);
}

Shared ShareLink(std::string_view url) {
    if (!IsWebAddress(url, kLinkLength)) {
        LogLine("system", "refused to share " + LogQuote(url) + ": not an http or https address");
        return Shared::Failed;
    }
    const std::string u(url);
    if (ClipboardWriter() && ClipboardWriter()(u)) return Shared::Copied;
    LogLine("system", "no clipboard to copy the link to (no window); the link: " + u);
    return Shared::Failed;
}
}  // namespace System
#endif

#ifndef __EMSCRIPTEN__
// The desktop side; the browser's is in platform/web/web_system.cpp.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace System {
namespace {
// Openers started and not yet reaped, with the address each was given.
struct Opener {
    pid_t pid;
    std::string url;
};
std::vector<Opener>& Openers() {
    static std::vector<Opener> openers;
    return openers;
}
}  // namespace

bool OpenUrl(std::string_view url) {
    ReapOpeners();
    if (!IsWebAddress(url)) {
        LogLine("system", "refused to open " + LogQuote(url) +
                              ": not an http or https address with a host and no user part, "
                              "without spaces or quotes");
        return false;
    }
    std::string u(url);
    char* argv[] = {const_cast<char*>("xdg-open"), u.data(), nullptr};
    // Detached: nothing waits for the opener (it may take seconds, or stay
    // with the browser it starts). It gets a session of its own, so the
    // game's terminal and its signals leave it be, no input, and the default
    // signal mask; the frame loop reaps it (ReapOpeners) and logs a failure.
    posix_spawn_file_actions_t files;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_init(&attr);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    // No shell in between: the address is one argument, whatever it holds.
    const int err = posix_spawnp(&pid, "xdg-open", &files, &attr, argv, environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (err == ENOENT) {
        LogLine("system", "no xdg-open on the PATH to open " + LogQuote(u));
        return false;
    }
    if (err != 0) {
        LogLine("system",
                "could not start xdg-open to open " + LogQuote(u) + ": " + std::strerror(err));
        return false;
    }
    Openers().push_back({pid, std::move(u)});
    return true;
}

void ReapOpeners() {
    std::vector<Opener>& openers = Openers();
    for (size_t i = 0; i < openers.size();) {
        int status = 0;
        const pid_t r = ::waitpid(openers[i].pid, &status, WNOHANG);
        if (r == 0 || (r < 0 && errno == EINTR)) {  // still running: next frame
            ++i;
            continue;
        }
        // r < 0 (ECHILD): reaped elsewhere; nothing is known of it.
        const std::string what = "xdg-open could not open " + LogQuote(openers[i].url);
        if (r > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            LogLine("system",
                    what + " (it exited with status " + std::to_string(WEXITSTATUS(status)) + ")");
        else if (r > 0 && WIFSIGNALED(status))
            LogLine("system",
                    what + " (it was ended by signal " + std::to_string(WTERMSIG(status)) + ")");
        openers.erase(openers.begin() + long(i));
    }
}

namespace {
int g_reducedMotion = -1;  // -1: ask the environment
}  // namespace

void Vibrate(int milliseconds) {
    (void)milliseconds;
    static bool said = false;
    if (!said) {
        said = true;
        LogInfo("system", "no vibration motor on the desktop; vibrations are left out");
    }
}

bool PrefersReducedMotion() {
    // A set value wins even when it is 0, so SetReducedMotion(false) hides a yes from the
    // environment.
    if (g_reducedMotion >= 0) return g_reducedMotion == 1;
    const char* e = std::getenv("SLIME_REDUCED_MOTION");
    return e && *e && std::strcmp(e, "0") != 0;
}

void SetReducedMotion(bool on) {
    g_reducedMotion = on ? 1 : 0;
}

namespace {
std::string PicturesFolder() {
    // A relative XDG_PICTURES_DIR is invalid by the XDG rules: ignore it.
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p == '/') return p;
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/Pictures";
    return ".";
}

// Creates the folder and any missing parents; an existing folder is fine.
void MakeFolders(const std::string& dir) {
    // Starts at 1 so the root slash makes no empty path: "/a/b" tries "/a", then "/a/b". Results
    // are ignored; a folder that is still missing shows up when SavePicture opens the file.
    for (size_t at = 1; at <= dir.size(); ++at)
        if (at == dir.size() || dir[at] == '/') ::mkdir(dir.substr(0, at).c_str(), 0700);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, and SavePicture takes an errno of 0 as success.
        if (n == 0) errno = EIO;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}
}  // namespace

SavedPicture SavePicture(std::string_view fileName, const Image& image) {
    SavedPicture out;
    const std::string dir = PicturesFolder();
    const std::string name = SafeFileName(fileName);
    out.where = dir + "/" + name;
    std::vector<uint8_t> png;
    if (!EncodePng(image, png)) {
        LogLine("system", "could not encode the picture for " + out.where);
        return out;
    }
    MakeFolders(dir);
    // O_EXCL claims a name atomically, so an earlier picture is never replaced.
    const std::string stem = name.substr(0, name.size() - 4);
    int fd = -1;
    for (int n = 1; n <= 1000; ++n) {
        out.where = dir + "/" + (n == 1 ? name : stem + "-" + std::to_string(n) + ".png");
        fd = ::open(out.where.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) {
        LogLine("system", "could not create " + out.where + ": " + std::strerror(errno));
        return out;
    }
    // fsync and close report what a full or failing disk held back from write.
    int err = 0;
    if (!WriteAll(fd, png) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        ::unlink(out.where.c_str());
        LogLine("system", "could not write " + out.where + ": " + std::strerror(err));
        return out;
    }
    out.ok = true;
    LogInfo("system", "saved " + out.where);
    return out;
}
}  // namespace System
#endif
