// Whole files and the word splitting of the game's small text formats
// (scripts, materials), on the C library alone: the iostreams library and its
// locales would add tens of KiB to the web build for nothing it needs.
//
//   for (std::string_view line : text::Lines(body))
//       for (std::string_view word : text::Words(line)) ...
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// The lines of `body` split at '\n', as getline gives them: a last line
// without its newline still counts, an empty end after the last one does not.
class Lines {
public:
    explicit Lines(std::string_view body) : body_(body) {}
    class iterator {
    public:
        iterator(std::string_view rest, bool end) : rest_(rest), end_(end) { Next(); }
        std::string_view operator*() const { return line_; }
        iterator& operator++() {
            Next();
            return *this;
        }
        bool operator!=(const iterator& o) const { return end_ != o.end_; }

    private:
        void Next() {
            if (rest_.empty()) {
                end_ = true;
                return;
            }
            const size_t nl = rest_.find('\n');
            line_ = rest_.substr(0, nl);
            rest_ = nl == std::string_view::npos ? std::string_view() : rest_.substr(nl + 1);
        }
        std::string_view rest_, line_;
        bool end_;
    };
    iterator begin() const { return {body_, false}; }
    iterator end() const { return {{}, true}; }

private:
    std::string_view body_;
};

// The words of a line, split at ASCII white space.
std::vector<std::string_view> Words(std::string_view line);

// A whole number or a finite float spelled exactly by `word` (nothing after it).
bool ParseFloat(std::string_view word, float& out);

// The file's bytes; false when it cannot be read or (with `why` said) when
// it has more than `limit` bytes. With a limit only a regular file is read,
// and nothing waits: a folder, a pipe, a device or a socket in its place is
// refused at once (with `why` said), as is one that cannot be opened for
// another reason than being missing.
bool ReadFile(const std::string& path, std::string& out, size_t limit = SIZE_MAX,
              std::string* why = nullptr);
bool ReadFile(const std::string& path, std::vector<uint8_t>& out, size_t limit = SIZE_MAX,
              std::string* why = nullptr);
// Writes the bytes as the whole file; false when any of them did not reach it.
bool WriteFile(const std::string& path, std::string_view bytes);

}  // namespace text
