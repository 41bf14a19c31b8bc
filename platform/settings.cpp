/*
 * Keeps settings as int or string values under text keys and saves them as one JSON object.
 * Loading tries the strict parser first and falls back on a tolerant reader that takes members one
 * at a time; both feed Keep, which fills values_ and, for numbers that are not ints, notInts_, so
 * Serialize can write them back unrounded. Setters change these maps and raise dirty_; Flush
 * passes the serialized text to Write unless memoryOnly_ holds a reason not to. FileSettings locks
 * before it reads and replaces its file through a temporary one. Merge folds in another copy's
 * changes against a common base, and Prefs holds the store in use.
 */
#include "settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <set>

#include "json.h"
#include "log.h"
#include "utf8.h"

namespace {
// Words the kind of a member that Keep leaves out, for LoadText's log. Strings and numbers do not
// get here, since Keep has stored them by then.
std::string Describe(const Json& v) {
    if (v.is_boolean()) return "a boolean";
    if (v.is_null()) return "null";
    if (v.is_object()) return "an object";
    if (v.is_array()) return "an array";
    return v.type_name();
}

// Rounded down and held to the int range.
int NearestIntBelow(double v) {
    // The bounds are tested first because converting a double outside the int range is undefined.
    // 2.7 gives 2, -2.5 gives -3 and 3e9 gives INT_MAX.
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(std::floor(v));
}

// Dumping the key as a JSON string escapes quotes and control characters, so a key cannot break up
// a log line. The replace handler keeps a key with bad UTF-8 from throwing.
std::string Quoted(std::string_view key) {
    return Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
}
}  // namespace

// True for a key of either kind, so GetInt may still return its fallback for a key that is present
// but holds a string.
bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// No conversion is made: a string such as "5" yields the fallback. A stored 2.7 yields 2, because
// Keep puts the rounded int in values_ beside the exact number in notInts_.
int SettingsStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

// The pointer leads into notInts_, so it is good only until that key is set or deleted or the
// store is loaded again.
const SettingsStore::NotAnInt* SettingsStore::NumberNotAnInt(std::string_view key) const {
    auto it = notInts_.find(key);
    return it == notInts_.end() ? nullptr : &it->second;
}

std::string SettingsStore::GetString(std::string_view key, std::string fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return fallback;
}

// Dropping the notInts_ entry matters: Serialize prefers that entry over the value, so a leftover
// one would write the old number back in place of this one.
void SettingsStore::SetInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), Value(value));
    ForgetNotAnInt(key);
    dirty_ = true;
}

void SettingsStore::SetString(std::string_view key, std::string value) {
    values_.insert_or_assign(std::string(key), Value(std::move(value)));
    ForgetNotAnInt(key);
    dirty_ = true;
}

// Deleting an absent key leaves dirty_ alone, so it causes no save by itself. The early return
// misses nothing in notInts_, whose keys are also in values_.
void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    ForgetNotAnInt(key);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    values_.clear();
    notInts_.clear();
    dirty_ = true;
}

void SettingsStore::ForgetNotAnInt(std::string_view key) {
    if (auto it = notInts_.find(key); it != notInts_.end()) notInts_.erase(it);
}

// Writes whether or not dirty_ is set; callers that want to save only changes test the flag
// themselves, as the FileSettings destructor does.
bool SettingsStore::Flush() {
    if (!memoryOnly_.empty()) {
        LogLine("settings", "not saved: " + memoryOnly_ + "; this run's values stay in memory");
        return false;
    }
    if (!Write(Serialize())) return false;  // still dirty: the next flush tries again
    dirty_ = false;
    return true;
}

// Replaces the store's contents with what the text holds and logs what was lost or odd. The result
// tells the caller whether the text was taken whole, not whether anything was read: after a false,
// the salvaged keys are in values_.
bool SettingsStore::LoadText(std::string_view text, std::string_view where) {
    std::vector<SkippedKey> skipped;
    std::vector<std::string> duplicates;
    // On a false result Deserialize has touched neither the maps nor the two lists, so Salvage
    // starts afresh. Repeated keys then arrive among the problems, not in duplicates.
    const bool strict = Deserialize(text, &skipped, &duplicates);
    const std::string in = " in " + std::string(where);
    if (!strict) {
        std::vector<TextProblem> problems;
        Salvage(text, &skipped, &problems);
        // At most ten problems are logged one by one, so a badly damaged file does not flood the
        // log; the rest are given as a number.
        const size_t shown = std::min<size_t>(problems.size(), 10);
        for (size_t i = 0; i < shown; ++i)
            LogLine("settings", std::string(where) + " is not strict JSON at " +
                                    problems[i].Where(text) + ": " + problems[i].reason +
                                    "; reading on tolerantly");
        if (problems.size() > shown)
            LogLine("settings", std::to_string(problems.size() - shown) + " more problems" + in);
    }
    for (const std::string& key : duplicates)
        LogLine("settings", Quoted(key) + in + " is given more than once; the last is kept");
    // Both readers clear notInts_ first, so these entries all come from this text.
    for (const auto& [key, number] : notInts_)
        LogLine("settings", Quoted(key) + in + " is " + number.text +
                                ", not an int; kept as it is, read as " +
                                std::to_string(GetInt(key)));
    for (const SkippedKey& k : skipped)
        LogLine("settings", "could not read " + Quoted(k.key) + in + ": " + k.what +
                                " is not kept by the store; left it out");
    // Numbers that are not ints do not count against the text, since Serialize writes them back.
    // Skipped and repeated keys do, since the next save would lose them.
    return strict && skipped.empty() && duplicates.empty();
}

// The first reason is kept, as the later ones tend to follow from it. Once it is set, Flush
// refuses to write.
void SettingsStore::KeepInMemory(std::string why) {
    if (memoryOnly_.empty()) memoryOnly_ = std::move(why);
}

// The exact number goes out in place of its rounded int: a key read as 1.5 sits in values_ as 1
// but is written as 1.5 until someone sets it.
std::string SettingsStore::Serialize() const {
    Json j = Json::object();
    for (auto& [k, v] : values_) {
        if (const NotAnInt* n = NumberNotAnInt(k))
            j[k] = Json::parse(n->text, nullptr, false);
        else if (auto* i = std::get_if<int>(&v))
            j[k] = *i;
        else
            j[k] = std::get<std::string>(v);
    }
    return j.dump(1, '\t', false, Json::error_handler_t::replace);  // never throws on bad UTF-8
}

// Counts lines and columns from 1, and columns in characters: UTF-8 continuation bytes do not
// advance them. In a second line "é":x the x is at column 5, although five bytes and not four come
// before it.
std::string SettingsStore::TextProblem::Where(std::string_view text) const {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((uint8_t(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return "byte " + std::to_string(at) + " (line " + std::to_string(line) + ", column " +
           std::to_string(column) + ")";
}

namespace {
using NotInts = std::map<std::string, SettingsStore::NotAnInt, std::less<>>;
// One member of the stored object into the values, or into `left` when the
// store does not keep its kind.
void Keep(SettingsStore::Values& values_, NotInts& notInts_, const std::string& k, const Json& v,
          std::vector<SettingsStore::SkippedKey>& left) {
    using Value = SettingsStore::Value;
    using NotAnInt = SettingsStore::NotAnInt;
    // Salvage may pass the same key twice. If 1.5 is followed by 7, the text of the first must go,
    // or Serialize would write 1.5 for a key that now reads 7.
    notInts_.erase(k);
    if (v.is_number_unsigned()) {
        // Read as unsigned: past the signed 64-bit range it would wrap to a negative number.
        std::uint64_t n = v.get<std::uint64_t>();
        // A larger number falls through to the is_number branch below: 3000000000 is stored as
        // INT_MAX, with its own text kept in notInts_.
        if (n <= std::uint64_t(INT32_MAX)) {
            values_.insert_or_assign(k, Value(int(n)));
            return;
        }
    } else if (v.is_number_integer()) {
        std::int64_t n = v.get<std::int64_t>();
        if (n >= INT32_MIN && n <= INT32_MAX) {
            values_.insert_or_assign(k, Value(int(n)));
            return;
        }
    } else if (v.is_string()) {
        values_.insert_or_assign(k, Value(v.get<std::string>()));
        return;
    }
    if (v.is_number()) {
        // JSON numbers are finite: the parser refuses the ones past a double.
        const double d = v.get<double>();
        // Reached by fractions and by integers outside the int range. A number written 1.0 comes
        // here too, since the parser takes it as a floating one, and its text stays 1.0.
        values_.insert_or_assign(k, Value(NearestIntBelow(d)));
        notInts_.insert_or_assign(k, NotAnInt{d, v.dump()});
        return;
    }
    // The last of a repeated key counts even when the store cannot hold it, so an earlier value
    // under the same key goes as well.
    values_.erase(k);
    left.push_back({k, Describe(v)});
}
}  // namespace

// All or nothing: unless the whole text is a strict JSON object, it returns false with the store
// and both lists unchanged. On success the old contents are gone and dirty_ is cleared, since the
// store now matches the text.
bool SettingsStore::Deserialize(std::string_view text, std::vector<SkippedKey>* skipped,
                                std::vector<std::string>* duplicates) {
    // The parser keeps the last of a key given twice; the callback sees each.
    std::set<std::string, std::less<>> seen;
    // Holds each repeated key once, however often it comes, so that it is logged once.
    std::vector<std::string> twice;
    Json::parser_callback_t noteKeys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        // Depth 1 is the outer object's own keys. Keys inside nested values are ignored, as Keep
        // drops those values whole.
        if (depth == 1 && event == Json::parse_event_t::key) {
            const std::string& k = parsed.get_ref<const std::string&>();
            if (!seen.insert(k).second && std::find(twice.begin(), twice.end(), k) == twice.end())
                twice.push_back(k);
        }
        return true;
    };
    // The last argument turns exceptions off; a syntax error gives a discarded value instead,
    // which the next line tests.
    Json j = Json::parse(text.begin(), text.end(), noteKeys, false);
    if (j.is_discarded() || !j.is_object()) return false;
    values_.clear();
    notInts_.clear();
    std::vector<SkippedKey> left;
    for (auto& [k, v] : j.items()) Keep(values_, notInts_, k, v, left);
    dirty_ = false;
    if (skipped) *skipped = std::move(left);
    if (duplicates) *duplicates = std::move(twice);
    return true;
}

// ---- the tolerant reader ----

namespace {
// Reads what it can of a JSON object that the strict parser refused. Each
// member is read on its own: a bad byte in a string becomes U+FFFD, a member
// that cannot be read is passed over to the next comma at its depth, and
// whatever follows the object is left. `Member` gets each readable member.
class TolerantReader {
public:
    using Problems = std::vector<SettingsStore::TextProblem>;
    TolerantReader(std::string_view text, Problems& problems) : s_(text), problems_(problems) {}

    // Calls member with the key, the value and the byte where the key starts. A repeated key is
    // passed on each time, so telling repeats apart is the caller's part.
    template <class Member>
    void Object(Member&& member) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") {
            Problem(0, "a byte-order mark before the text");
            i_ = 3;
        }
        Space();
        if (!Take('{')) {
            Problem(i_, "the text is not an object");
            return;
        }
        for (;;) {
            Space();
            if (AtEnd()) return Problem(i_, "the text ends before the object closes");
            if (Take('}')) break;
            const size_t start = i_;
            std::string key;
            Json value;
            // The order is key, colon, value, and the chain stops at the first that fails. String
            // and Value note their own problem and set failed_; a missing colon does not, so the
            // branch below words that one.
            if (String(key) && (Space(), Take(':')) && (Space(), Value(value))) {
                member(std::move(key), value, start);
            } else {
                if (!failed_) Problem(i_, "a member that is not \"key\": value");
                failed_ = false;
                // Stops on the comma or brace without taking it, so the checks below treat a
                // skipped member like one that was read.
                SkipMember();
            }
            Space();
            if (Take(',')) continue;
            if (Take('}')) break;
            if (AtEnd()) return Problem(i_, "the text ends before the object closes");
            // Two members without a comma between them end up here, and the second is skipped: in
            // {"a":1 "b":2,"c":3} the keys a and c are kept.
            Problem(i_, "something other than a comma after a member");
            SkipMember();
            Take(',');
        }
        Space();
        if (!AtEnd()) Problem(i_, "text after the object's end");
    }

private:
    bool AtEnd() const { return i_ >= s_.size(); }
    // The zero at the end of the text looks like a real zero byte, which is why Take also asks
    // AtEnd.
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }
    bool Take(char c) {
        if (Peek() != c || AtEnd()) return false;
        ++i_;
        return true;
    }
    void Space() {
        while (!AtEnd() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    // Enough to find the first few; a file of bad bytes would make millions.
    void Problem(size_t at, std::string why) {
        if (problems_.size() < 1000) problems_.push_back({at, std::move(why)});
    }
    // For failures that give up the whole member. Faults that are mended in place call Problem
    // alone and leave failed_ unset.
    bool Fail(size_t at, std::string why) {
        Problem(at, std::move(why));
        failed_ = true;
        return false;
    }

    // Forward to the comma or the closing brace that ends this member.
    void SkipMember() {
        // Counts brackets so that a comma inside a nested value does not end the skip. At depth 0
        // a stray ] is stepped over, and only a comma or } stops it.
        int depth = 0;
        while (!AtEnd()) {
            char c = s_[i_];
            if (c == '"') {
                std::string ignored;
                const size_t before = problems_.size();
                // Strings are read whole, so that commas and braces in them do not count. One that
                // fails stops on a newline or at the end of the text; stepping over the newline
                // keeps the loop moving.
                if (!String(ignored) && !AtEnd()) ++i_;
                problems_.resize(before);  // what it holds is not kept anyway
                failed_ = false;
                continue;
            }
            if (depth == 0 && (c == ',' || c == '}')) return;
            if (c == '{' || c == '[') ++depth;
            if ((c == '}' || c == ']') && depth > 0) --depth;
            ++i_;
        }
    }

    static constexpr uint32_t kReplacement = utf8::kReplacement;

    // The value of four hex digits from `at`, or -1 if one is missing or not a digit. "00e9" gives
    // 14 * 16 + 9 = 233.
    int Hex4(size_t at) const {
        if (at + 4 > s_.size()) return -1;
        int v = 0;
        for (size_t k = at; k < at + 4; ++k) {
            const char c = s_[k];
            const int d = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
            if (d < 0) return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // The length of a well-formed UTF-8 sequence at `at`, 0 when it is not one.
    size_t Utf8Length(size_t at) const {
        // Past the end of the text this gives 0, which passes neither the tail test nor the range
        // tests, so a sequence cut short counts as malformed.
        const auto b = [&](size_t k) { return at + k < s_.size() ? uint8_t(s_[at + k]) : 0; };
        const uint8_t c = b(0);
        const auto tail = [&](size_t k) { return (b(k) & 0xC0) == 0x80; };
        // Lead bytes C0 and C1 are left out because they could only spell ASCII in two bytes,
        // which UTF-8 forbids.
        if (c >= 0xC2 && c <= 0xDF) return tail(1) ? 2 : 0;
        if (c >= 0xE0 && c <= 0xEF) {
            // The second byte has a narrower range after two leads: below A0 after E0 would be an
            // overlong form, and above 9F after ED would be a surrogate.
            const uint8_t lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
            return b(1) >= lo && b(1) <= hi && tail(2) ? 3 : 0;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            // Likewise, below 90 after F0 is overlong and above 8F after F4 lies past U+10FFFF.
            const uint8_t lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
            return b(1) >= lo && b(1) <= hi && tail(2) && tail(3) ? 4 : 0;
        }
        return 0;
    }

    // Expects i_ on the opening quote and leaves it after the closing one. Bad escapes and bytes
    // are replaced and reading goes on; only a missing quote at either end fails. `out` is
    // appended to, so callers pass an empty string.
    bool String(std::string& out) {
        const size_t start = i_;
        if (!Take('"')) return Fail(i_, "a key that is not a string");
        while (!AtEnd()) {
            const uint8_t c = uint8_t(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            if (c == '\\') {
                const char e = i_ + 1 < s_.size() ? s_[i_ + 1] : '\0';
                // The two tables run in step: the letter at index k of kFrom stands for the
                // character at index k of kTo, so n at index 5 gives a newline.
                static constexpr std::string_view kFrom = "\"\\/bfnrt", kTo = "\"\\/\b\f\n\r\t";
                if (size_t k = kFrom.find(e); e && k != std::string_view::npos) {
                    out += kTo[k];
                    i_ += 2;
                    continue;
                }
                if (e != 'u') {
                    Problem(i_, "an unknown escape in a string; replaced");
                    utf8::Append(out, kReplacement);
                    // With nothing after the backslash only that one byte is passed, which keeps
                    // i_ from running past the end.
                    i_ += e ? 2 : 1;
                    continue;
                }
                const int hi = Hex4(i_ + 2);
                if (hi < 0) {
                    Problem(i_, "a \\u escape without four hex digits; replaced");
                    utf8::Append(out, kReplacement);
                    i_ += 2;
                    continue;
                }
                uint32_t cp = uint32_t(hi);
                size_t used = 6;
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high surrogate needs a low one in the very next escape. The substr cannot
                    // throw, as Hex4 has already found four digits up to i_ + 6.
                    const int lo = s_.substr(i_ + 6, 2) == "\\u" ? Hex4(i_ + 8) : -1;
                    if (lo >= 0xDC00 && lo <= 0xDFFF) {
                        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) +
                        // 0x200 = 0x1F600. Both escapes are then passed, 12 bytes in all.
                        cp = 0x10000 + ((cp - 0xD800) << 10) + uint32_t(lo - 0xDC00);
                        used = 12;
                    } else {
                        cp = kReplacement;
                    }
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    cp = kReplacement;
                }
                if (cp == kReplacement && hi != 0xFFFD)
                    Problem(i_, "a lone surrogate in a string; replaced");
                utf8::Append(out, cp);
                i_ += used;
                continue;
            }
            if (c < 0x20) {
                if (c == '\n') {
                    // Most likely the string's closing quote is missing.
                    return Fail(start, "a string that does not end on its line");
                }
                Problem(i_, "a control character in a string; kept");
                out += char(c);
                ++i_;
                continue;
            }
            if (c < 0x80) {
                out += char(c);
                ++i_;
                continue;
            }
            if (const size_t n = Utf8Length(i_)) {
                out.append(s_.substr(i_, n));
                i_ += n;
                continue;
            }
            Problem(i_, "a byte that is not UTF-8 in a string; replaced");
            utf8::Append(out, kReplacement);
            ++i_;
        }
        return Fail(start, "a string that does not end");
    }

    // Fills `out` with a string, number or literal, or with an empty object or array that only
    // shows the kind. On false the problem is already noted.
    bool Value(Json& out) {
        const size_t start = i_;
        const char c = Peek();
        if (c == '"') {
            std::string text;
            if (!String(text)) return false;
            out = std::move(text);
            return true;
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            // Takes the longest run of characters a number may hold and lets the strict parser
            // judge it as a whole, so 1-2 is refused and not read as 1.
            while (!AtEnd() &&
                   std::string_view("+-.eE0123456789").find(s_[i_]) != std::string_view::npos)
                ++i_;
            const std::string_view token = s_.substr(start, i_ - start);
            out = Json::parse(token.begin(), token.end(), nullptr, false);
            if (out.is_discarded() || !out.is_number())
                return Fail(start, "a number that is not one or is past what a double holds (" +
                                       std::string(token.substr(0, 40)) + ")");
            return true;
        }
        for (std::string_view word : {"true", "false", "null"}) {
            // Only the start is compared: nullx gives null, and Object then reports the x as
            // something other than a comma.
            if (s_.substr(i_, word.size()) == word) {
                i_ += word.size();
                out = Json::parse(word);
                return true;
            }
        }
        if (c == '{' || c == '[') {
            // Not kept by the store whatever it holds: the kind is enough.
            out = c == '{' ? Json::object() : Json::array();
            ++i_;
            int depth = 1;
            // Brackets are counted without matching their kinds. If the text ends inside, the
            // value still stands and Object notes the early end.
            while (!AtEnd() && depth > 0) {
                const char d = s_[i_];
                if (d == '"') {
                    std::string ignored;
                    const size_t before = problems_.size();
                    if (!String(ignored) && !AtEnd()) ++i_;
                    problems_.resize(before);
                    failed_ = false;
                    continue;
                }
                depth += (d == '{' || d == '[') - (d == '}' || d == ']');
                ++i_;
            }
            return true;
        }
        return Fail(start, "a value that is not JSON");
    }

    std::string_view s_;
    Problems& problems_;
    size_t i_ = 0;
    bool failed_ = false;  // the problem of the member being read is noted
};
}  // namespace

// Unlike Deserialize, it clears the store before it knows whether anything can be read, so text
// that is no object leaves the store empty.
void SettingsStore::Salvage(std::string_view text, std::vector<SkippedKey>* skipped,
                            std::vector<TextProblem>* problems) {
    std::vector<TextProblem> found;
    std::vector<SkippedKey> left;
    std::set<std::string, std::less<>> seen;
    values_.clear();
    notInts_.clear();
    TolerantReader(text, found).Object([&](std::string key, const Json& value, size_t at) {
        // Keep has replaced nothing yet at this point; it overwrites or removes the earlier value
        // right after.
        if (!seen.insert(key).second)
            found.push_back({at, "the key " + Quoted(key) + " again; the last is kept"});
        Keep(values_, notInts_, key, value, left);
    });
    dirty_ = false;
    if (skipped) *skipped = std::move(left);
    if (problems) *problems = std::move(found);
}

// ---- merging another copy's changes ----

namespace {
// A static inside the function is built on first use, so keys can be registered from other files'
// static initializers whatever order those run in.
std::set<std::string, std::less<>>& CountedKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}

const SettingsStore::Value* Find(const SettingsStore::Values& v, std::string_view key) {
    auto it = v.find(key);
    return it == v.end() ? nullptr : &it->second;
}

// Null stands for an absent key: two absent ones are the same, and absent differs from every
// value. An int 1 and a string "1" differ too, as the variant compares kinds first.
bool Same(const SettingsStore::Value* a, const SettingsStore::Value* b) {
    return a && b ? *a == *b : a == b;
}

int IntOr0(const SettingsStore::Value* v) {
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : 0;
}

bool IntOrAbsent(const SettingsStore::Value* v) {
    return !v || std::holds_alternative<int>(*v);
}
}  // namespace

namespace {
std::map<std::string, SettingsStore::TextJoin, std::less<>>& Joins() {
    static std::map<std::string, SettingsStore::TextJoin, std::less<>> joins;
    return joins;
}
}  // namespace

// Registering a key again replaces its join. The table is shared by all stores, so it has to be
// filled before the Merge that relies on it.
void SettingsStore::JoinKey(std::string key, TextJoin join) {
    Joins()[std::move(key)] = std::move(join);
}

// Adds to the keys already counted, for all stores alike; naming a key twice does no harm.
void SettingsStore::CountKeys(std::vector<std::string> keys) {
    for (std::string& k : keys) CountedKeys().insert(std::move(k));
}

bool SettingsStore::Counted(std::string_view key) {
    return CountedKeys().count(key) != 0;
}

// A three-way merge: `base` is the common starting point, `mine` the other copy's values (called
// there below), and values_ this store's own (here). Returns the keys both sides changed in
// different ways, leaving out those settled by counting or joining. Changes go through the
// setters, so they mark the store dirty.
std::vector<std::string> SettingsStore::Merge(const Values& base, const Values& mine,
                                              bool mineWins) {
    std::set<std::string, std::less<>> keys;
    for (const auto& [k, v] : base) keys.insert(k);
    // Keys found only in values_ need no visit, as the other copy neither had nor changed them.
    for (const auto& [k, v] : mine) keys.insert(k);
    std::vector<std::string> both;
    for (const std::string& k : keys) {
        const Value* was = Find(base, k);
        const Value* there = Find(mine, k);
        if (Same(was, there)) continue;  // not changed there
        const Value* here = Find(values_, k);
        if (Counted(k) && IntOrAbsent(was) && IntOrAbsent(there) && IntOrAbsent(here)) {
            // Adds up both sides' changes: from a base of 10, with 15 here and 12 there, the
            // result is 15 + 12 - 10 = 17. An absent key counts as 0. The sum is made in long long
            // and then held to the int range.
            const long long sum = (long long)IntOr0(here) + IntOr0(there) - IntOr0(was);
            SetInt(k, int(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
            continue;
        }
        const bool changedHere = !Same(was, here);
        // Must come after the counted case: if both copies raised a counter from 10 to 15, those
        // are two gains and the result is 20, not 15.
        if (changedHere && Same(here, there)) continue;  // the same change on both sides
        auto join = Joins().find(k);
        // An absent or non-string value reads as empty text, so a join may be given an empty base.
        auto text = [](const Value* v) {
            const std::string* t = v ? std::get_if<std::string>(v) : nullptr;
            return t ? std::string_view(*t) : std::string_view();
        };
        // Joined only when both sides changed the key and the other copy still has text. If that
        // copy deleted the key, the general rule below decides.
        if (changedHere && join != Joins().end() && there && std::get_if<std::string>(there) &&
            (!here || std::get_if<std::string>(here))) {
            SetString(k, join->second(text(was), text(here), text(there)));
            continue;
        }
        if (changedHere) both.push_back(k);
        const int* a = here ? std::get_if<int>(here) : nullptr;
        const int* b = there ? std::get_if<int>(there) : nullptr;
        if (changedHere && a && b) {
            // With two differing ints the larger stays, whatever mineWins says; the key is still
            // reported in the result.
            if (*b > *a) SetInt(k, *b);
        } else if (!changedHere || mineWins) {
            // Takes the other copy's state as it is, a deletion included. When only this side's
            // change would be lost, mineWins has to allow it.
            if (!there)
                DeleteKey(k);
            else if (const int* i = std::get_if<int>(there))
                SetInt(k, *i);
            else
                SetString(k, std::get<std::string>(*there));
        }
    }
    return both;
}

// ---- FileSettings ----

namespace {
// Makes each folder on the way but not the last part: /a/b/settings.json makes /a and /a/b.
// Starting at 1 skips the root slash, and folders that already exist are fine.
bool MakeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// "settings.json" gives ".", "/x" gives "/" and "/a/b" gives "/a".
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A write may take fewer bytes than asked or be interrupted by a signal, so it goes on from `done`
// until the whole text is out.
bool WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

// Appends to `text` until the file ends or `text` holds `limit` bytes. Both count as success, so
// true does not prove that the end was reached.
bool ReadAll(int fd, std::string& text, size_t limit) {
    char buf[8192];
    while (text.size() < limit) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, limit - text.size()));
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(buf, size_t(n));
    }
    return true;
}

// Only the owner writes, so a temporary file found when the lock is taken was
// left by a copy that stopped in the middle of a write.
void RemoveLeftoverTemporaries(const std::string& path) {
    std::string prefix = path.substr(path.find_last_of('/') + 1) + ".tmp-";
    DIR* d = ::opendir(FolderOf(path).c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        // The six extra characters are those mkostemp puts in place of the X's in Write; the two
        // names have to change together.
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}
}  // namespace

// Tries XDG_DATA_HOME, then HOME, then the password database, and takes only absolute paths. With
// XDG_DATA_HOME at /data and the app named demo, the result is /data/demo/settings.json. An empty
// result makes the constructor keep to memory.
std::string FileSettings::DefaultPath(std::string_view app) {
    std::string tail = "/" + std::string(app) + "/settings.json";
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x + tail;
    if (const char* h = std::getenv("HOME"); h && *h == '/')
        return std::string(h) + "/.local/share" + tail;
    else if (h && *h)
        // It would put the settings under whatever folder the game started in.
        LogLine("settings", "HOME is not an absolute path (" + Quoted(h) + "); ignored it");
    // Started without a home (a service, a bare launcher): the place must not
    // depend on whatever folder the game happened to start in.
    uid_t uid = ::getuid();
    const passwd* pw = ::getpwuid(uid);
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') {
        std::string home = pw->pw_dir;
        LogLine("settings",
                "neither XDG_DATA_HOME nor HOME is set; using the home folder of user " +
                    std::to_string(uid) + " from the password database, " + home);
        return home + "/.local/share" + tail;
    }
    LogLine("settings", "neither XDG_DATA_HOME nor HOME is set and user " + std::to_string(uid) +
                            " has no home folder in the password database; keeping the settings "
                            "in memory only");
    return "";
}

FileSettings::FileSettings(std::string path) : path_(std::move(path)) {
    if (path_.empty()) {
        KeepInMemory("there is no place to keep the settings");
        return;
    }
    // The lock comes before the read: what this copy reads is then what it
    // alone may write back.
    if (MakeParents(path_)) HoldLock();
    // Runs even without the lock, so a second copy still starts with the saved values, though it
    // will not write them back.
    Load();
}

// The last flush has to happen here: in a base class destructor the call to Write would no longer
// reach this class. Closing the descriptor then gives up the lock, so the write comes first.
FileSettings::~FileSettings() {
    if (dirty_) Flush();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Checked again before each write: if the folder was removed and made anew,
// the lock held is on a file nobody else sees any more.
bool FileSettings::HoldLock() {
    // The lock is a separate file because Write renames a new file over the settings, and a lock
    // on the old one would go with it.
    std::string lockPath = path_ + ".lock";
    if (lockFd_ >= 0) {
        struct stat held {};
        struct stat named {};
        if (::stat(lockPath.c_str(), &named) != 0) {
            if (errno != ENOENT) return true;  // the write itself will say what is wrong
        } else if (::fstat(lockFd_, &held) == 0 && held.st_dev == named.st_dev &&
                   held.st_ino == named.st_ino) {
            return true;
        }
        ::close(lockFd_);
        lockFd_ = -1;
    }
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogLine("settings", "cannot create the lock file " + lockPath + " (" +
                                std::strerror(errno) + "); " + path_ +
                                " is not written until it can be");
        return false;
    }
    // LOCK_NB makes a held lock fail at once rather than stall the game until the other copy ends.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        RemoveLeftoverTemporaries(path_);
        // Write puts its temporary file beside the link's target, so that folder has to be swept
        // as well.
        if (std::string target = Target(); !target.empty() && target != path_)
            RemoveLeftoverTemporaries(target);
        return true;
    }
    int err = errno;
    if (err == EWOULDBLOCK) {
        ::close(fd);
        // Lasts for this store's lifetime: even if the other copy ends, this one has old values
        // and must not write over the newer file.
        KeepInMemory("another running copy of the game owns " + path_);
        LogLine("settings", "another running copy of the game holds " + lockPath +
                                "; playing on in memory, " + path_ + " is left to it");
        return false;
    }
    // A file system without locks: better written unguarded than never.
    LogLine("settings", "cannot lock " + lockPath + " (" + std::strerror(err) + "); writing " +
                            path_ + " without a guard against a second running copy");
    // Kept as if locked, so later calls take the short way above. Leftover temporaries are not
    // swept here, because without a lock they may belong to a running copy.
    lockFd_ = fd;
    return true;
}

void FileSettings::Load() {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return;  // first run
    struct stat st {};
    // Only a regular file's size is tested, since for other kinds st_size need not tell how much
    // can be read.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        uint64_t(st.st_size) > kMaxBytes) {
        ::close(fd);
        // Read and written back at every save, it would hold up the game.
        LogLine("settings", path_ + " has " + std::to_string(uint64_t(st.st_size)) +
                                " bytes, more than the " + std::to_string(kMaxBytes) +
                                " a settings file may have; not read");
        MoveAside(0);
        return;
    }
    std::string text;
    const char* failed = fd < 0 ? "open" : ReadAll(fd, text, kMaxBytes + 1) ? nullptr : "read";
    // Saved before close and the log call, either of which may change errno.
    int err = errno;
    if (fd >= 0) ::close(fd);
    if (failed) {
        // The player's coins and slimes may well be in there: never replace
        // it with a first run.
        KeepInMemory(path_ + " could not be read at the start");
        LogLine("settings", std::string("cannot ") + failed + " " + path_ + " (" +
                                std::strerror(err) +
                                "); playing on in memory, the file is left as it is");
        return;
    }
    // A text taken whole needs nothing more. Otherwise the file is moved aside, so the next save
    // does not destroy what could not be read.
    if (LoadText(text, path_)) return;
    MoveAside(values_.size());
}

// Keeps the file for a person to look at. The name is claimed first (O_EXCL)
// and the file renamed onto the claim, so no earlier copy is ever replaced.
void FileSettings::MoveAside(size_t keptKeys) {
    // Without the right to write, this copy must not rename the file either, as the owner is still
    // using it.
    if (!memoryOnly().empty()) {
        LogLine("settings", "left " + path_ + " as it is for the copy of the game that owns it");
        return;
    }
    const std::string target = Target();
    if (target.empty()) {
        KeepInMemory(path_ + " could not be moved aside");
        return;
    }
    // The time has a resolution of one second, so a second file in the same second gets -2, the
    // next -3, and so on up to -999.
    std::string base = target + ".corrupt-" + std::to_string(long(std::time(nullptr)));
    std::string aside;
    for (int n = 1; n < 1000 && aside.empty(); ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            aside = name;
        } else if (errno != EEXIST) {
            // Only a name already taken is worth another try; a full disk or a read-only folder
            // would fail for the other names too.
            break;
        }
    }
    if (aside.empty() || std::rename(target.c_str(), aside.c_str()) != 0) {
        int err = errno;
        // Removes the empty file made as a claim, or it would pass for a saved copy.
        if (!aside.empty()) ::unlink(aside.c_str());
        // Written over, it would be gone: this run keeps to memory instead.
        KeepInMemory(path_ + " could not be moved aside");
        LogLine("settings", "could not read " + path_ + " and could not move it aside (" +
                                std::strerror(err) + "); playing on in memory with " +
                                (keptKeys ? "the keys it could read" : "empty settings") +
                                ", the file is left as it is");
        return;
    }
    movedAside_ = aside;
    if (keptKeys == 0) {
        LogLine("settings", "could not read " + path_ + "; moved it to " + aside +
                                " and started with empty settings");
        return;
    }
    LogLine("settings", "moved " + path_ + " to " + aside + "; kept the " +
                            std::to_string(keptKeys) + " keys it could read");
    // Saved at once, so they are not lost to a first run if the game stops early.
    dirty_ = true;
    Flush();
}

// The file the settings go to: the path itself, or the file a link there
// leads to; "" (logged) when the link leads nowhere.
std::string FileSettings::Target() const {
    struct stat st {};
    // lstat looks at the link itself, not at what it leads to. If nothing is there yet, the path
    // is returned as it is, which is the first save.
    if (::lstat(path_.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path_;
    char* real = ::realpath(path_.c_str(), nullptr);
    if (!real) {
        LogLine("settings", path_ + " is a link that leads to no file (" + std::strerror(errno) +
                                "); not written, the link is left as it is");
        return "";
    }
    std::string target = real;
    std::free(real);
    return target;
}

// Steps run from lock to size check to temporary file to rename, so a failure before the rename
// leaves the old file as it was. Flush keeps dirty_ set on false, and the next flush tries again.
bool FileSettings::Write(const std::string& text) {
    if (!MakeParents(path_)) {
        LogLine("settings", "cannot create the folder of " + path_ + ": " + std::strerror(errno));
        return false;
    }
    // May also turn the store to memory only, if another copy has locked a newly made lock file in
    // the meantime.
    if (!HoldLock()) return false;
    if (text.size() > kMaxBytes) {
        LogLine("settings", "the settings have grown to " + std::to_string(text.size()) +
                                " bytes, more than the " + std::to_string(kMaxBytes) +
                                " a settings file may have; " + path_ + " is left as it was");
        return false;
    }
    // Replacing a link would leave its target with the old values.
    const std::string target = Target();
    if (target.empty()) return false;
    // A name of its own: two writers never share a half-written file.
    std::string tmp = target + ".tmp-XXXXXX";
    // Writes the chosen name into tmp. The file sits in the target's own folder because rename
    // cannot cross file systems.
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        LogLine("settings",
                "cannot create a temporary file beside " + path_ + ": " + std::strerror(errno));
        return false;
    }
    // The data must be on disk before the rename, or a crash could leave the settings' name on an
    // empty or partial file.
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        LogLine("settings", "writing " + tmp + " failed: " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // An optional hook, called when the new file is complete and the old one is still in place.
    if (beforeRename) beforeRename();
    // The rename swaps the files in one step, so a reader sees either the old text or the new, not
    // a mixture.
    if (std::rename(tmp.c_str(), target.c_str()) != 0) {
        LogLine("settings", "cannot replace " + target + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failure here does not fail the write, because the new file is already in place under its
    // name.
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// ---- Prefs ----

namespace {
// Starts with a memory store, so Prefs works before any Use, and nothing reaches the disk until a
// file store is set.
std::unique_ptr<SettingsStore>& Current() {
    static std::unique_ptr<SettingsStore> s = std::make_unique<MemorySettings>();
    return s;
}
}  // namespace

namespace Prefs {
// The new store is built before the old one is destroyed. Two file stores on one path therefore
// overlap, and the new one finds the lock held and stays in memory; pass null first to let the old
// one flush and unlock. References from Store end here.
void Use(std::unique_ptr<SettingsStore> store) {
    Current() = store ? std::move(store) : std::make_unique<MemorySettings>();
}
// The reference is good until the next Use, so fetch it anew rather than keep it.
SettingsStore& Store() {
    return *Current();
}
}  // namespace Prefs
