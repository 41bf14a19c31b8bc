#include "system.h"

#include <cctype>
#include <cstdlib>

#include "log.h"

namespace System {
bool IsWebAddress(std::string_view url) {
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
    if (out.empty()) out = "picture.png";
    if (out.size() < 4 || out.compare(out.size() - 4, 4, ".png") != 0) out += ".png";
    return out;
}
}  // namespace System

#ifndef __EMSCRIPTEN__
// The desktop side; the browser's is in platform/web/web_system.cpp.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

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

bool SavePicture(std::string_view fileName, const Image& image) {
    std::string dir;
    if (const char* p = std::getenv("XDG_PICTURES_DIR"); p && *p == '/')
        dir = p;
    else if (const char* h = std::getenv("HOME"); h && *h)
        dir = std::string(h) + "/Pictures";
    else
        dir = ".";
    ::mkdir(dir.c_str(), 0700);  // first picture; an existing folder is fine
    std::string path = dir + "/" + SafeFileName(fileName);
    if (!WritePng(path, image)) {
        LogLine("system", "could not write the picture " + path);
        return false;
    }
    LogLine("system", "saved " + path);
    return true;
}
}  // namespace System
#endif
