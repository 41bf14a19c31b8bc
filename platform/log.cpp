/*
 * Keeps recent log lines in memory and echoes them to stderr. DebugLog and LogLine both end in
 * Add, which stores a line whether or not it was echoed, so the echo switches do not change what
 * Contains and Count find.
 */
#include "log.h"

#include <cstdio>

namespace {
std::vector<std::string> g_lines;
bool g_echo = true;
bool g_debugEcho = true;
constexpr size_t kKeep = 4096;

void Add(std::string line, bool debug) {
    if (g_echo && (g_debugEcho || !debug)) std::fprintf(stderr, "%s\n", line.c_str());
    // Dropping 2048 lines at once, when 4096 are held, saves shifting the whole vector on each
    // later line.
    if (g_lines.size() >= kKeep) g_lines.erase(g_lines.begin(), g_lines.begin() + kKeep / 2);
    g_lines.push_back(std::move(line));
}
}  // namespace

void DebugLog(std::string_view text) {
    Add(std::string(text), true);
}

void LogLine(std::string_view tag, std::string_view text) {
    std::string s(tag);
    s += ": ";
    s += text;
    Add(std::move(s), false);
}

std::string LogQuote(std::string_view text) {
    constexpr size_t kMax = 120;
    std::string q = "'";
    // The limit counts input bytes, not output: a newline is one byte here but comes out as the
    // four characters \x0a.
    for (size_t i = 0; i < text.size() && i < kMax; ++i) {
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
}  // namespace Log
