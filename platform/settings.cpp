#include "settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "json.h"
#include "log.h"

bool SettingsStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    if (auto* v = std::get_if<int>(&it->second)) return *v;
    return fallback;
}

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

bool SettingsStore::Flush() {
    if (!memoryOnly_.empty()) {
        LogLine("settings", "not saved: " + memoryOnly_ + "; this run's values stay in memory");
        return false;
    }
    if (!Write(Serialize())) return false;  // still dirty: the next flush tries again
    dirty_ = false;
    return true;
}

bool SettingsStore::LoadText(std::string_view text, std::string_view where) {
    std::vector<SkippedKey> skipped;
    const bool isObject = Deserialize(text, &skipped);
    for (const auto& [key, number] : notInts_)
        LogLine("settings", Json(key).dump(-1, ' ', false, Json::error_handler_t::replace) +
                                " in " + std::string(where) + " is " + number.text +
                                ", not an int; kept as it is, read as " +
                                std::to_string(GetInt(key)));
    if (isObject && skipped.empty()) return true;
    for (const SkippedKey& k : skipped)
        LogLine("settings", "could not read " +
                                Json(k.key).dump(-1, ' ', false, Json::error_handler_t::replace) +
                                " in " + std::string(where) + ": " + k.what +
                                " is not kept by the store; left it out");
    if (!isObject) values_.clear();
    return false;
}

void SettingsStore::KeepInMemory(std::string why) {
    if (memoryOnly_.empty()) memoryOnly_ = std::move(why);
}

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

namespace {
std::string Describe(const Json& v) {
    if (v.is_boolean()) return "a boolean";
    if (v.is_null()) return "null";
    if (v.is_object()) return "an object";
    if (v.is_array()) return "an array";
    return v.type_name();
}

// Rounded down and held to the int range.
int NearestIntBelow(double v) {
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(std::floor(v));
}
}  // namespace

bool SettingsStore::Deserialize(std::string_view text, std::vector<SkippedKey>* skipped) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return false;
    std::map<std::string, Value, std::less<>> parsed;
    std::map<std::string, NotAnInt, std::less<>> notInts;
    std::vector<SkippedKey> left;
    for (auto& [k, v] : j.items()) {
        if (v.is_number_unsigned()) {
            // Read as unsigned: past the signed 64-bit range it would wrap to a negative number.
            std::uint64_t n = v.get<std::uint64_t>();
            if (n <= std::uint64_t(INT32_MAX)) {
                parsed.emplace(k, Value(int(n)));
                continue;
            }
        } else if (v.is_number_integer()) {
            std::int64_t n = v.get<std::int64_t>();
            if (n >= INT32_MIN && n <= INT32_MAX) {
                parsed.emplace(k, Value(int(n)));
                continue;
            }
        } else if (v.is_string()) {
            parsed.emplace(k, Value(v.get<std::string>()));
            continue;
        }
        if (v.is_number()) {
            // JSON numbers are finite: the parser refuses the ones past a double.
            const double d = v.get<double>();
            parsed.emplace(k, Value(NearestIntBelow(d)));
            notInts.emplace(k, NotAnInt{d, v.dump()});
            continue;
        }
        left.push_back({k, Describe(v)});
    }
    values_ = std::move(parsed);
    notInts_ = std::move(notInts);
    dirty_ = false;
    if (skipped) *skipped = std::move(left);
    return true;
}

// ---- FileSettings ----

namespace {
bool MakeParents(const std::string& path) {
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        std::string dir = path.substr(0, i);
        if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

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

bool ReadAll(int fd, std::string& text) {
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.append(buf, size_t(n));
    }
}

// Only the owner writes, so a temporary file found when the lock is taken was
// left by a copy that stopped in the middle of a write.
void RemoveLeftoverTemporaries(const std::string& path) {
    std::string prefix = path.substr(path.find_last_of('/') + 1) + ".tmp-";
    DIR* d = ::opendir(FolderOf(path).c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            ::unlinkat(::dirfd(d), e->d_name, 0);
    }
    ::closedir(d);
}
}  // namespace

std::string FileSettings::DefaultPath(std::string_view app) {
    std::string tail = "/" + std::string(app) + "/settings.json";
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x == '/') return x + tail;
    if (const char* h = std::getenv("HOME"); h && *h)
        return std::string(h) + "/.local/share" + tail;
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
    Load();
}

FileSettings::~FileSettings() {
    if (dirty_) Flush();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Checked again before each write: if the folder was removed and made anew,
// the lock held is on a file nobody else sees any more.
bool FileSettings::HoldLock() {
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
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        lockFd_ = fd;
        RemoveLeftoverTemporaries(path_);
        return true;
    }
    int err = errno;
    if (err == EWOULDBLOCK) {
        ::close(fd);
        KeepInMemory("another running copy of the game owns " + path_);
        LogLine("settings", "another running copy of the game holds " + lockPath +
                                "; playing on in memory, " + path_ + " is left to it");
        return false;
    }
    // A file system without locks: better written unguarded than never.
    LogLine("settings", "cannot lock " + lockPath + " (" + std::strerror(err) + "); writing " +
                            path_ + " without a guard against a second running copy");
    lockFd_ = fd;
    return true;
}

void FileSettings::Load() {
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) return;  // first run
    std::string text;
    const char* failed = fd < 0 ? "open" : ReadAll(fd, text) ? nullptr : "read";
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
    if (LoadText(text, path_)) return;
    MoveAside(values_.size());
}

// Keeps the file for a person to look at. The name is claimed first (O_EXCL)
// and the file renamed onto the claim, so no earlier copy is ever replaced.
void FileSettings::MoveAside(size_t keptKeys) {
    if (!memoryOnly().empty()) {
        LogLine("settings", "left " + path_ + " as it is for the copy of the game that owns it");
        return;
    }
    std::string base = path_ + ".corrupt-" + std::to_string(long(std::time(nullptr)));
    std::string aside;
    for (int n = 1; n < 1000 && aside.empty(); ++n) {
        std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            aside = name;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (aside.empty() || std::rename(path_.c_str(), aside.c_str()) != 0) {
        int err = errno;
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

bool FileSettings::Write(const std::string& text) {
    if (!MakeParents(path_)) {
        LogLine("settings", "cannot create the folder of " + path_ + ": " + std::strerror(errno));
        return false;
    }
    if (!HoldLock()) return false;
    // A name of its own: two writers never share a half-written file.
    std::string tmp = path_ + ".tmp-XXXXXX";
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        LogLine("settings",
                "cannot create a temporary file beside " + path_ + ": " + std::strerror(errno));
        return false;
    }
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok) {
        LogLine("settings", "writing " + tmp + " failed: " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    if (beforeRename) beforeRename();
    if (std::rename(tmp.c_str(), path_.c_str()) != 0) {
        LogLine("settings", "cannot replace " + path_ + ": " + std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// ---- Prefs ----

namespace {
std::unique_ptr<SettingsStore>& Current() {
    static std::unique_ptr<SettingsStore> s = std::make_unique<MemorySettings>();
    return s;
}
}  // namespace

namespace Prefs {
void Use(std::unique_ptr<SettingsStore> store) {
    Current() = store ? std::move(store) : std::make_unique<MemorySettings>();
}
SettingsStore& Store() {
    return *Current();
}
}  // namespace Prefs
