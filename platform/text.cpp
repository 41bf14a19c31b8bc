/*
 * Reads and writes whole files through C stdio, and splits and parses small pieces of text. Both
 * ReadFile overloads share ReadInto, which checks the size when a limit is given and then reads in
 * chunks. Words returns views into the caller's line, so that text must outlive them.
 */
#include "platform/text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace text {

namespace {
bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

template <class Bytes>
bool ReadInto(const std::string& path, Bytes& out, size_t limit, std::string* why) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    // This check comes before out is cleared, so a refused file leaves the caller's old contents;
    // a read error further down empties them.
    if (limit != SIZE_MAX) {
        const long size = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
        if (size < 0 || uint64_t(size) > limit) {
            if (why)
                *why = "it has " + std::to_string(size) + " bytes, more than the " +
                       std::to_string(limit) + " it may have";
            std::fclose(f);
            return false;
        }
        std::rewind(f);
    }
    out.clear();
    char buf[16384];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        out.insert(out.end(), buf, buf + n);
    // fread returns 0 at the end and on an error alike; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}
}  // namespace

std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Space(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !Space(line[i])) ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseFloat(std::string_view word, float& out) {
    // 64 characters and the terminator strtod needs just fill buf.
    if (word.empty() || word.size() > 64) return false;
    char buf[65];
    word.copy(buf, word.size());
    buf[word.size()] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    // Refuses trailing text such as "1.5x", and also "inf", "nan" and "1e999", which overflows to
    // infinity.
    if (end != buf + word.size() || !std::isfinite(v)) return false;
    out = float(v);
    return true;
}

bool ReadFile(const std::string& path, std::string& out, size_t limit, std::string* why) {
    return ReadInto(path, out, limit, why);
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit, std::string* why) {
    return ReadInto(path, out, limit, why);
}

bool WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose goes first so the file is closed even after a short write; it also flushes, so it can
    // fail by itself.
    return std::fclose(f) == 0 && wrote;
}

}  // namespace text
