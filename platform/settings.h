// The key-value settings store: ints and strings by key, flushed explicitly.
//
//   Prefs::SetInt("coin", Prefs::GetInt("coin") + 1);
//   Prefs::Flush();
//
// Prefs reaches the store the app installed (Prefs::Use); a fresh process has
// an in-memory one, which is what tests use. The desktop store keeps one JSON
// file and replaces it atomically on flush; the web store keeps localStorage.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class SettingsStore {
public:
    using Value = std::variant<int, std::string>;
    virtual ~SettingsStore() = default;

    bool HasKey(std::string_view key) const;
    // Fallback when absent or not a number; a number that is not an int reads
    // as described at NotAnInt.
    int GetInt(std::string_view key, int fallback = 0) const;
    std::string GetString(std::string_view key, std::string fallback = "") const;
    void SetInt(std::string_view key, int value);
    void SetString(std::string_view key, std::string value);
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes the values to the backend; false (and a log line) on failure, and
    // the store stays dirty so the next flush tries again.
    bool Flush();
    bool dirty() const { return dirty_; }
    const std::map<std::string, Value, std::less<>>& values() const { return values_; }
    // Why this run never writes its values (the file could not be read, another
    // copy of the game owns it); empty while flushes write.
    const std::string& memoryOnly() const { return memoryOnly_; }

    // A stored number that is not an int: a fraction, or a whole number past
    // the int range. Its key is kept and reads as an int rounded down and held
    // to the int range (150.7 as 150, -0.5 as -1, 99999999999 as 2147483647,
    // -1e30 as -2147483648); the number is written back as it was until the
    // key is set or deleted, so a reader with a rule of its own (the balance,
    // the level) still finds it.
    struct NotAnInt {
        double value = 0;
        std::string text;  // as JSON writes it: "150.7", "99999999999", "1e+30"
    };
    const NotAnInt* NumberNotAnInt(std::string_view key) const;  // nullptr for any other value

    // A stored key whose value is neither a number nor a string.
    struct SkippedKey {
        std::string key;
        std::string what;  // "a boolean", "an array"
    };
    // The JSON text of all values, and the reverse: false (and the values as
    // they were) when the text is not a JSON object. Keys of values the store
    // does not keep are left out and, when skipped is given, listed there; of
    // a key given more than once the last is kept, and duplicates lists it.
    std::string Serialize() const;
    bool Deserialize(std::string_view text, std::vector<SkippedKey>* skipped = nullptr,
                     std::vector<std::string>* duplicates = nullptr);

    // A place in a stored text and what is wrong there.
    struct TextProblem {
        size_t at = 0;  // byte offset
        std::string reason;
        std::string Where(std::string_view text) const;  // "byte 57 (line 3, column 12)"
    };
    // Reads every member it can of a text that Deserialize refused: a
    // byte-order mark and whatever follows the object are passed over, bytes
    // that are not UTF-8 and lone surrogates become U+FFFD, and a member that
    // cannot be read (a number past a double, a string that does not end)
    // is left out, the reading going on at the next member. On a text
    // Deserialize takes, the values are the same.
    void Salvage(std::string_view text, std::vector<SkippedKey>* skipped = nullptr,
                 std::vector<TextProblem>* problems = nullptr);

    using Values = std::map<std::string, Value, std::less<>>;
    // Puts another copy's changes (from `base`, what it read, to `mine`, what
    // it holds now) onto these values. A counted key gains what it gained
    // there (absent counting as 0); a key the other copy did not change keeps
    // its value here, one that changed only there takes its new value, and one
    // changed on both sides takes the larger of two ints, else `mine` when
    // mineWins, or, for a key with a join (JoinKey), the joined text. Returns
    // the keys that changed on both sides and were not joined.
    std::vector<std::string> Merge(const Values& base, const Values& mine, bool mineWins);
    // Keys that count something up (the coins, the starts) and so are
    // merged by adding; process-wide.
    static void CountKeys(std::vector<std::string> keys);
    static bool Counted(std::string_view key);
    // A text key whose two changed versions are joined by `join` (what it
    // was, the value here, the value there) instead of one winning: the saved
    // slimes, so a slime made in either tab is kept. Process-wide.
    using TextJoin = std::function<std::string(std::string_view was, std::string_view here,
                                               std::string_view there)>;
    static void JoinKey(std::string key, TextJoin join);

protected:
    virtual bool Write(const std::string& text) = 0;
    // Reads a stored text into the values; true when all of it was kept,
    // false (each skipped key logged, `where` naming the text's place) when
    // the original should be moved aside: a key left out or given twice, or
    // a text that is not strict JSON, which is then salvaged (Salvage), each
    // problem logged with its byte, line and column. A number that is not an
    // int is kept, and logged.
    bool LoadText(std::string_view text, std::string_view where);
    // From now on flushes write nothing; the first reason given is kept.
    void KeepInMemory(std::string why);

    std::map<std::string, Value, std::less<>> values_;
    bool dirty_ = false;

private:
    void ForgetNotAnInt(std::string_view key);
    std::string memoryOnly_;
    std::map<std::string, NotAnInt, std::less<>> notInts_;
};

class MemorySettings : public SettingsStore {
public:
    int flushCount = 0;
    std::string lastWritten;

protected:
    bool Write(const std::string& text) override {
        ++flushCount;
        lastWritten = text;
        return true;
    }
};

// One file, written to a temporary file of its own, synced, and renamed over
// the old one, so a crash leaves either the old or the new contents. Mode 0600.
//
// One running copy of the game owns the file: the store holds a lock on
// "<path>.lock" for its lifetime, and a store that cannot take it reads the
// file but never writes it (memoryOnly() says so). A file that exists but
// cannot be read is never written over in that run either. A file with values
// the store does not keep, or that is not strict JSON, is moved aside; the
// keys it could read stay. A path that is a link is written through to the
// file it leads to.
class FileSettings : public SettingsStore {
public:
    explicit FileSettings(std::string path);  // "" keeps the values in memory only
    ~FileSettings() override;                 // flushes unflushed values (a normal quit)
    FileSettings(const FileSettings&) = delete;
    FileSettings& operator=(const FileSettings&) = delete;
    const std::string& path() const { return path_; }
    // Where an unreadable file was moved, empty when the load was clean.
    const std::string& movedAside() const { return movedAside_; }
    // The default place: $XDG_DATA_HOME (or ~/.local/share)/<app>/settings.json,
    // with the home folder from the password database when the environment has
    // neither; "" (memory only) when that has none either.
    static std::string DefaultPath(std::string_view app);

    // A larger file is not read (it is moved aside, and the run starts empty)
    // and settings that have grown past it are not written.
    static constexpr size_t kMaxBytes = size_t(16) << 20;

    // Test hook: called after the temporary file is synced, before the rename.
    void (*beforeRename)() = nullptr;

protected:
    bool Write(const std::string& text) override;

private:
    void Load();
    bool HoldLock();
    void MoveAside(size_t keptKeys);
    std::string Target() const;
    std::string path_;
    std::string movedAside_;
    int lockFd_ = -1;
};

namespace Prefs {
void Use(std::unique_ptr<SettingsStore> store);
SettingsStore& Store();
inline bool HasKey(std::string_view k) {
    return Store().HasKey(k);
}
inline int GetInt(std::string_view k, int fallback = 0) {
    return Store().GetInt(k, fallback);
}
inline std::string GetString(std::string_view k, std::string fallback = "") {
    return Store().GetString(k, std::move(fallback));
}
inline void SetInt(std::string_view k, int v) {
    Store().SetInt(k, v);
}
inline void SetString(std::string_view k, std::string v) {
    Store().SetString(k, std::move(v));
}
inline void DeleteKey(std::string_view k) {
    Store().DeleteKey(k);
}
inline bool Flush() {
    return Store().Flush();
}
}  // namespace Prefs
