/*
 * Checks web addresses and file names and, on the desktop, acts on them: an address that passes
 * IsWebAddress goes to a child process running xdg-open, and a picture goes to disk. SavePicture
 * encodes first, then makes the folder, claims an unused name, writes and syncs; a failure to
 * encode, create or write is logged and returns with ok still false. The motion setting lives in
 * one file-level variable that overrides the environment. Under Emscripten just the two checks are
 * compiled.
 */
#include "system.h"

#include <cctype>
#include <cstdlib>

#include "log.h"

namespace System {
bool IsWebAddress(std::string_view url) {
    // substr clamps to the text's length, so a short address like "ht" simply compares unequal.
    auto lower = [](std::string_view s, size_t n) {
        std::string out(s.substr(0, n));
        for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    size_t rest;
    if (lower(url, 8) == "https://")
        rest = 8;
    else if (lower(url, 7) == "http://")
        rest = 7;
    else
        return false;
    if (url.size() <= rest || url.size() > 2048) return false;
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f || c == '"' || c == '\\')
            return false;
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
    // Names made of dots end up here too: "x/.." loses its folder, then both dots.
    if (out.empty()) out = "picture.png";
    // SavePicture cuts four characters off the end, so the suffix must hold here. The match is
    // case-sensitive: "a.PNG" becomes "a.PNG.png".
    if (out.size() < 4 || out.compare(out.size() - 4, 4, ".png") != 0) out += ".png";
    return out;
}
}  // namespace System

#ifndef __EMSCRIPTEN__
// The desktop side; the browser's is in platform/web/web_system.cpp.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace System {
bool OpenUrl(std::string_view url) {
    if (!IsWebAddress(url)) {
        LogLine("system", "refused to open " + LogQuote(url) +
                              ": not an http or https address without spaces or quotes");
        return false;
    }
    std::string u(url);
    char* argv[] = {const_cast<char*>("xdg-open"), u.data(), nullptr};
    pid_t pid = 0;
    // No shell in between: the address is one argument, whatever it holds.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        LogLine("system", "no xdg-open on the PATH to open " + LogQuote(u));
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
int g_reducedMotion = -1;  // -1: ask the environment
}  // namespace

void Vibrate(int milliseconds) {
    (void)milliseconds;
    static bool said = false;
    if (!said) {
        said = true;
        LogLine("system", "no vibration motor on the desktop; vibrations are left out");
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
    // Only a taken name moves on to the next: slime.png, slime-2.png, up to slime-1000.png. Any
    // other error ends the loop with errno intact for the log.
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
    // errno is saved at once because close may change it. The first failure is the one kept, and
    // close runs either way to release the descriptor.
    if (!WriteAll(fd, png) || ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (err) {
        ::unlink(out.where.c_str());
        LogLine("system", "could not write " + out.where + ": " + std::strerror(err));
        return out;
    }
    out.ok = true;
    LogLine("system", "saved " + out.where);
    return out;
}
}  // namespace System
#endif
