// The settings store: a JSON object of integers and booleans with a CRC-32 of its values, in
// settings.json, and the save before it in settings.json.prev. Both are replaced atomically, so a
// crash or a power cut at any moment leaves a good current save or a good previous one. A damaged
// file is moved aside, never overwritten; one that cannot be read turns saving off.
#include "engine/Settings.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

// --- the real system calls ---------------------------------------------------------------------

int StoreFiles::open(const std::string& path, int flags, mode_t mode) {
  return ::open(path.c_str(), flags, mode);
}
ssize_t StoreFiles::read(int fd, void* buf, size_t n) {
  return ::read(fd, buf, n);
}
ssize_t StoreFiles::write(int fd, const void* buf, size_t n) {
  return ::write(fd, buf, n);
}
int StoreFiles::fsync(int fd) {
  return ::fsync(fd);
}
int StoreFiles::fstat(int fd, struct stat* st) {
  return ::fstat(fd, st);
}
int StoreFiles::close(int fd) {
  return ::close(fd);
}
int StoreFiles::lstat(const std::string& path, struct stat* st) {
  return ::lstat(path.c_str(), st);
}
int StoreFiles::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str());
}
int StoreFiles::renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
#endif
  // File systems without the flag: a hard link never replaces anything either.
  if (::link(from.c_str(), to.c_str()) == 0) return ::unlink(from.c_str());
#ifdef RENAME_NOREPLACE
  return -1;
#else
  // A C library without renameat2 (the web build's), on a file system without hard links (the
  // browser's): the game is the folder's only writer there, so a look before the rename is enough.
  if (errno != EMLINK && errno != EPERM && errno != ENOSYS) return -1;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return ::rename(from.c_str(), to.c_str());
#endif
}
int StoreFiles::unlink(const std::string& path) {
  return ::unlink(path.c_str());
}
int StoreFiles::access(const std::string& path, int mode) {
  return ::access(path.c_str(), mode);
}
bool StoreFiles::makeDirectories(const std::string& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}
std::vector<std::string> StoreFiles::listDirectory(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    names.push_back(it->path().filename().string());
  return names;
}

// --- the file format ---------------------------------------------------------------------------

namespace {

constexpr size_t kMaxFileSize = 1 << 20;  // a save is under a kilobyte; anything huge is not one

uint32_t crc32(const std::string& data) {
  static const auto table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : data) c = table[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::string checksumText(const nlohmann::json& valuesOnly) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", crc32(valuesOnly.dump()));
  return buf;
}

// A save is one flat object. Deeper nesting is no save of ours, and a value nested tens of
// thousands deep would overflow the stack when it is written back out (for the checksum, for a
// log line): such a file is turned away before it is parsed.
constexpr int kMaxDepth = 16;

bool nestedTooDeeply(const std::string& text) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

// The checksum a text made by encode() carries.
std::string checksumOf(const std::string& text) {
  const std::string field = std::string("\"") + Settings::kChecksumKey + "\": \"";
  const size_t at = text.find(field);
  return at == std::string::npos ? "" : text.substr(at + field.size(), 8);
}

int64_t saturate64(long double v) {
  if (v >= static_cast<long double>(std::numeric_limits<int64_t>::max()))
    return std::numeric_limits<int64_t>::max();
  if (v <= static_cast<long double>(std::numeric_limits<int64_t>::min()))
    return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(v);
}

}  // namespace

std::string Settings::encode(const Values& values) {
  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int64_t>(&value))
      json[key] = *i;
    else
      json[key] = std::get<bool>(value);
  }
  const std::string sum = checksumText(json);
  json[kChecksumKey] = sum;
  return json.dump(2) + "\n";
}

bool Settings::decode(const std::string& text, Values& values, std::string& why,
                      std::map<std::string, std::string>* wideText) {
  values.clear();
  if (wideText) wideText->clear();
  if (nestedTooDeeply(text)) return why = "it is nested far too deeply", false;
  nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) return why = "it is not JSON", false;
  if (!json.is_object()) return why = "it is not a JSON object", false;
  auto sum = json.find(kChecksumKey);
  if (sum != json.end()) {
    // Checked against the values exactly as they stand in the file, before any conversion.
    if (!sum->is_string()) return why = "its checksum is not a string", false;
    const std::string stored = sum->get<std::string>();
    json.erase(sum);
    if (stored != checksumText(json)) return why = "its checksum does not match its values", false;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    const auto& v = it.value();
    if (v.is_boolean()) {
      values[it.key()] = v.get<bool>();
    } else if (v.is_number_integer() && !v.is_number_unsigned()) {
      values[it.key()] = v.get<int64_t>();
    } else if (v.is_number_unsigned()) {
      const uint64_t u = v.get<uint64_t>();
      if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        values[it.key()] = std::numeric_limits<int64_t>::max();
        if (wideText) (*wideText)[it.key()] = v.dump();
      } else {
        values[it.key()] = static_cast<int64_t>(u);
      }
    } else if (v.is_number_float() && std::fabs(v.get<double>()) >= 0x1p63) {
      // An integer too long for 64 bits reads as a float: keep its sign and say what it was.
      // A float within range ("2.0", "2e0") is no integer this store wrote: damaged.
      values[it.key()] = saturate64(v.get<double>());
      if (wideText) (*wideText)[it.key()] = v.dump();
    } else {
      // A string (other than the checksum), a fraction, null, an array or an object: this store
      // never wrote it.
      why = "\"" + it.key() + "\" holds " + v.dump().substr(0, 40) + ", which is no setting";
      values.clear();
      if (wideText) wideText->clear();
      return false;
    }
  }
  return true;
}

// --- the store ---------------------------------------------------------------------------------

Settings& Settings::instance() {
  static Settings settings;
  return settings;
}

std::string Settings::path() const {
  return (fs::path(dir_) / kFileName).string();
}

std::string Settings::previousPath() const {
  return (fs::path(dir_) / kPreviousFileName).string();
}

Settings::Load Settings::loadFile(const std::string& file, Values& values, std::string& text,
                                  std::string& why, std::map<std::string, std::string>& wide) {
  text.clear();
  // Non-blocking, so that a FIFO or a device in its place cannot stall the game.
  int fd = files_->open(file, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Load::kMissing;
    why = std::strerror(errno);
    return Load::kUnreadable;
  }
  struct stat st {};
  if (files_->fstat(fd, &st) != 0) {
    why = std::strerror(errno);
    files_->close(fd);
    return Load::kUnreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    files_->close(fd);
    why = "it is not a regular file";
    return Load::kDamaged;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = files_->read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      why = std::strerror(errno);
      files_->close(fd);
      return Load::kUnreadable;
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    if (text.size() > kMaxFileSize) {
      files_->close(fd);
      why = "it is far too large";
      return Load::kDamaged;
    }
  }
  files_->close(fd);
  return decode(text, values, why, &wide) ? Load::kLoaded : Load::kDamaged;
}

bool Settings::moveAside(const std::string& file, std::string& aside) {
  // The first unused number: an older damaged file is never replaced.
  for (int n = 1; n <= 1000000; ++n) {
    aside = file + ".damaged-" + std::to_string(n);
    if (files_->renameNoReplace(file, aside) == 0) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

namespace {

// Our temporaries: "<file>.tmp-vornix-<pid>-<n>", the process that wrote it and its count.
constexpr const char* kTempMarker = ".tmp-vornix-";

std::string temporaryName(const std::string& target, unsigned count) {
  return target + kTempMarker + std::to_string(::getpid()) + "-" + std::to_string(count);
}

bool allDigits(const std::string& s) {
  return !s.empty() && s.size() <= 19 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The writer's process id when `name` is one of our temporaries of `file`, else -1.
long long temporaryOwner(const std::string& name, const std::string& file) {
  const std::string prefix = file + kTempMarker;
  if (name.rfind(prefix, 0) != 0) return -1;
  const std::string rest = name.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == std::string::npos) return -1;
  const std::string pid = rest.substr(0, dash), count = rest.substr(dash + 1);
  if (!allDigits(pid) || !allDigits(count)) return -1;
  return std::stoll(pid);
}

}  // namespace

void Settings::removeStaleTemporaries() {
  // Left by a flush of ours that was cut short; the save it was writing never replaced anything.
  // Any other file is the player's, and a temporary of a game still running (another window on
  // the same folder) is that game's.
  for (const std::string& name : files_->listDirectory(dir_)) {
    long long owner = temporaryOwner(name, kFileName);
    if (owner < 0) owner = temporaryOwner(name, kPreviousFileName);
    if (owner < 0) continue;
    if (owner != ::getpid() && owner <= std::numeric_limits<pid_t>::max() &&
        ::kill(static_cast<pid_t>(owner), 0) == 0)
      continue;
    const std::string p = (fs::path(dir_) / name).string();
    struct stat st {};
    if (files_->lstat(p, &st) == 0 && S_ISREG(st.st_mode) && files_->unlink(p) == 0)
      log("settings: removed %s, left by a save that was cut short (the save before it stands)",
          p.c_str());
  }
}

bool Settings::open(const std::string& dir) {
  close();
  dir_ = dir;
  const bool made = files_->makeDirectories(dir);
  writable_ = made && files_->access(dir, W_OK | X_OK) == 0;
  if (!writable_) {
    log("settings: %s is not writable; progress cannot be saved", dir.c_str());
    notice_ = "Progress cannot be saved: the save folder is not writable";
    warnedFailure_ = true;
  } else {
    removeStaleTemporaries();
  }

  Values current, previous;
  std::string currentText, previousText, currentWhy, previousWhy;
  std::map<std::string, std::string> currentWide, previousWide;
  const Load c = loadFile(path(), current, currentText, currentWhy, currentWide);
  const Load p = loadFile(previousPath(), previous, previousText, previousWhy, previousWide);

  auto unreadable = [this](const std::string& file, const std::string& why) {
    log("settings: %s exists but cannot be read (%s); progress cannot be saved this session and "
        "the file is left as it is",
        file.c_str(), why.c_str());
    if (notice_.empty()) notice_ = "Progress cannot be saved: the save file cannot be read";
    writable_ = false;
    warnedFailure_ = true;
  };
  auto damaged = [this](const std::string& file, const std::string& why) {
    std::string aside;
    if (writable_ && moveAside(file, aside)) {
      log("settings: %s is damaged (%s); moved aside as %s", file.c_str(), why.c_str(),
          aside.c_str());
      return;
    }
    // It stays where it is, so nothing may be written over it.
    log("settings: %s is damaged (%s) and cannot be moved aside (%s); progress cannot be saved",
        file.c_str(), why.c_str(), writable_ ? std::strerror(errno) : "read-only directory");
    if (notice_.empty()) notice_ = "Progress cannot be saved: the save file is damaged";
    writable_ = false;
    warnedFailure_ = true;
  };

  if (c == Load::kUnreadable) unreadable(path(), currentWhy);
  if (p == Load::kUnreadable) unreadable(previousPath(), previousWhy);
  if (c == Load::kDamaged) damaged(path(), currentWhy);
  if (p == Load::kDamaged) damaged(previousPath(), previousWhy);

  if (c == Load::kLoaded) {
    values_ = std::move(current);
    wideText_ = std::move(currentWide);
    lastGood_ = currentText;
  } else if (p == Load::kLoaded) {
    values_ = std::move(previous);
    wideText_ = std::move(previousWide);
    lastGood_ = previousText;
    log("settings: using the previous save %s (%s)", previousPath().c_str(),
        c == Load::kMissing ? "the current one is missing" : "the current one is not usable");
    if (notice_.empty()) notice_ = "Your last save was damaged: the one before it was loaded";
  } else if (c != Load::kMissing || p != Load::kMissing) {
    log("settings: no usable save in %s; starting from defaults", dir.c_str());
    if (notice_.empty()) notice_ = "Your save was damaged: a new profile was started";
  }
  return writable_;
}

void Settings::close() {
  values_.clear();
  wideText_.clear();
  dir_.clear();
  lastGood_.clear();
  notice_.clear();
  writable_ = true;
  warnedFailure_ = false;
  warnedSync_ = false;
  failBeforeRename_ = false;
  unsaved_ = false;
  flushes_ = 0;
}

int64_t Settings::getInt64(const std::string& key, int64_t defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int64_t>(&it->second)) return *i;
  return std::get<bool>(it->second) ? 1 : 0;
}

int Settings::getInt(const std::string& key, int defaultValue) const {
  const int64_t v = getInt64(key, defaultValue);
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

std::string Settings::describe(const std::string& key) const {
  auto wide = wideText_.find(key);
  if (wide != wideText_.end()) return wide->second;
  auto it = values_.find(key);
  if (it == values_.end()) return "nothing";
  if (auto* b = std::get_if<bool>(&it->second)) return *b ? "true" : "false";
  return std::to_string(std::get<int64_t>(it->second));
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return std::get<int64_t>(it->second) != 0;
}

bool Settings::holdsInt(const std::string& key) const {
  auto it = values_.find(key);
  return it != values_.end() && std::holds_alternative<int64_t>(it->second);
}

void Settings::setInt(const std::string& key, int value) {
  values_[key] = static_cast<int64_t>(value);
  wideText_.erase(key);
  unsaved_ = true;
}
void Settings::setBool(const std::string& key, bool value) {
  values_[key] = value;
  wideText_.erase(key);
  unsaved_ = true;
}

bool Settings::flushIfUnsaved() {
  return !unsaved_ || flush();
}

bool Settings::syncDirectory(std::string& why) {
  int fd = files_->open(dir_, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    why = std::string("the directory cannot be opened to sync it: ") + std::strerror(errno);
    return false;
  }
  const bool ok = files_->fsync(fd) == 0;
  const int err = errno;
  files_->close(fd);
  if (!ok)
    why = std::string("the directory could not be synced (") + std::strerror(err) +
          "), so the save may not survive a power cut";
  return ok;
}

bool Settings::replaceFile(const std::string& target, const std::string& text, std::string& why,
                           bool& renamed) {
  renamed = false;
  // A fresh name each time: a leftover temporary, or a directory squatting on a name, is skipped.
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temporaryName(target, ++tempCounter_);
    fd = files_->open(temp, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno != EEXIST) {
      why = std::string("cannot create ") + temp + ": " + std::strerror(errno);
      return false;
    }
  }
  if (fd < 0) {
    why = "no free name for a temporary file beside " + target;
    return false;
  }
  auto fail = [&](const std::string& reason) {
    why = reason;
    files_->close(fd);
    files_->unlink(temp);
    return false;
  };
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = files_->write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(std::string("writing failed: ") + std::strerror(errno));
    if (n == 0) return fail("writing made no progress (is the disk full?)");
    done += static_cast<size_t>(n);
  }
  if (files_->fsync(fd) != 0) return fail(std::string("fsync failed: ") + std::strerror(errno));
  if (files_->close(fd) != 0) {
    why = std::string("closing failed: ") + std::strerror(errno);
    files_->unlink(temp);
    return false;
  }
  if (failBeforeRename_ && target == path()) {
    why = "failed before the rename (test hook); " + target + " is unchanged";
    return false;  // the temporary stays, as after a crash
  }
  if (files_->rename(temp, target) != 0) {
    why = std::string("renaming failed: ") + std::strerror(errno);
    files_->unlink(temp);
    return false;
  }
  renamed = true;
  return syncDirectory(why);
}

bool Settings::failFlush(const std::string& why) {
  if (!warnedFailure_)
    log("settings: saving to %s failed: %s; progress is not saved until a save succeeds",
        dir_.c_str(), why.c_str());
  warnedFailure_ = true;
  return false;
}

bool Settings::flush() {
  if (dir_.empty()) return false;
  if (!writable_) {
    if (!warnedFailure_) log("settings: progress cannot be saved");
    warnedFailure_ = true;
    return false;
  }
  const std::string text = encode(values_);
  std::string why;
  bool renamed = false;
  // A directory that cannot be synced still holds the renamed file for every later read; only a
  // power cut might undo the rename. The save goes on, and that is said once.
  auto unsynced = [this](const std::string& reason) {
    if (!warnedSync_) log("settings: %s; saving goes on", reason.c_str());
    warnedSync_ = true;
  };
  // The previous generation first: whenever the current one is replaced, the one before it is
  // already whole on disk.
  if (!lastGood_.empty() && !replaceFile(previousPath(), lastGood_, why, renamed)) {
    if (!renamed) return failFlush(why);
    unsynced(why);
  }
  if (!replaceFile(path(), text, why, renamed)) {
    if (!renamed) return failFlush(why);
    unsynced(why);
  }
  lastGood_ = text;
  warnedFailure_ = false;
  unsaved_ = false;
  ++flushes_;
  // Detail only (the log file): which save is on disk, by its checksum, once it is whole there.
  logDebug("settings: saved %s (%s)", checksumOf(text).c_str(), path().c_str());
  return true;
}

}  // namespace engine
