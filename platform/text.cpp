/*
 * Splits a line into words, reads a word as a number, and moves whole files between disk and
 * memory. Both ReadFile overloads go through ReadInto, which takes a plain stdio path when the
 * limit is SIZE_MAX and ReadLimited for any other limit. Failure is told by a false return, and
 * the functions here keep no state between calls.
 */
#include "platform/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace text {

namespace {
// A fixed set, independent of the locale; bytes from 0x80 up are not spaces, so UTF-8 letters stay
// whole.
bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// What a limited read refuses to wait on: anything but a regular file.
const char* NotRegular(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "it is a pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return S_ISREG(mode) ? nullptr : "it is not a regular file";
}

// A limited read: a regular file of at most `limit` bytes, opened without
// waiting (a pipe with no writer, a device), never more than limit + 1 bytes
// read (a file that grows, /dev/zero behind a name).
template <class Bytes>
bool ReadLimited(const std::string& path, Bytes& out, size_t limit, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Failing here leaves out as it was; the failures past this point go through fail, which
    // closes fd and empties out.
    if (fd < 0) {
        // A missing file is no error of the file's: the caller says what it does without.
        if (why && errno != ENOENT && errno != ENOTDIR)
            *why = std::string("it cannot be opened (") + std::strerror(errno) + ")";
        return false;
    }
    auto fail = [&](std::string reason) {
        if (why) *why = std::move(reason);
        ::close(fd);
        out.clear();
        return false;
    };
    auto tooLarge = [&](const std::string& size) {
        return fail("it has " + size + " bytes, more than the " + std::to_string(limit) +
                    " it may have");
    };
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail(std::string("fstat failed: ") + std::strerror(errno));
    if (const char* no = NotRegular(st.st_mode)) return fail(no);
    // Refuses by the reported size before reading anything; the check in the loop catches a file
    // that grows meanwhile.
    if (st.st_size < 0 || uint64_t(st.st_size) > limit) return tooLarge(std::to_string(st.st_size));
    out.clear();
    char buf[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::string("reading failed: ") + std::strerror(errno));
        if (n == 0) break;
        out.insert(out.end(), buf, buf + n);
        if (out.size() > limit) return tooLarge("more than " + std::to_string(limit));
    }
    ::close(fd);
    return true;
}

template <class Bytes>
bool ReadInto(const std::string& path, Bytes& out, size_t limit, std::string* why) {
    // SIZE_MAX stands for no limit: the path below does not check the kind of file and leaves why
    // untouched.
    if (limit != SIZE_MAX) return ReadLimited(path, out, limit, why);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    char buf[16384];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
        out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart, so a partial
    // read is not passed off as the file.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}
}  // namespace

// The words are views into line, so its text must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && Space(line[i])) ++i;
        const size_t start = i;
        while (i < line.size() && !Space(line[i])) ++i;
        // Trailing spaces leave start at line.size(), and no empty word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ParseFloat(std::string_view word, float& out) {
    if (word.empty() || word.size() > 64) return false;
    // strtod needs a terminating zero, which a view may lack: 64 characters and the zero fill buf.
    char buf[65];
    word.copy(buf, word.size());
    buf[word.size()] = '\0';
    char* end = nullptr;
    const double v = std::strtod(buf, &end);
    // The whole word must be used: "1.5x" stops after 3 of 4 characters and is refused, leaving
    // out unchanged.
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
    // fclose comes first so the file is closed even after a short write; it also flushes buffered
    // bytes, so a full disk may show only here.
    return std::fclose(f) == 0 && wrote;
}

}  // namespace text
