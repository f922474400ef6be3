// The persistent settings store: integers and booleans by key, with defaults for missing keys.
// Each flush keeps the previous good save beside the current one; both are written atomically
// (temporary file, fsync, rename, fsync of the directory) and carry a checksum of their values.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine {

// Every system call the store makes, so that tests can fail any of them or replay a flush on a
// simulated disk. The defaults are the real calls; they return -1 with errno set on failure.
class StoreFiles {
 public:
  virtual ~StoreFiles() = default;
  virtual int open(const std::string& path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buf, size_t n);
  virtual ssize_t write(int fd, const void* buf, size_t n);
  virtual int fsync(int fd);
  virtual int fstat(int fd, struct stat* st);
  virtual int close(int fd);
  virtual int lstat(const std::string& path, struct stat* st);
  virtual int rename(const std::string& from, const std::string& to);
  // Like rename, but fails with EEXIST instead of replacing an existing `to`.
  virtual int renameNoReplace(const std::string& from, const std::string& to);
  virtual int unlink(const std::string& path);
  virtual int access(const std::string& path, int mode);
  virtual bool makeDirectories(const std::string& dir);
  virtual std::vector<std::string> listDirectory(const std::string& dir);
};

class Settings {
 public:
  static Settings& instance();
  static constexpr const char* kFileName = "settings.json";
  static constexpr const char* kPreviousFileName = "settings.json.prev";
  // The field that holds the checksum of the other values (the only string a store holds).
  static constexpr const char* kChecksumKey = "#crc32";

  // Opens the store in `dir` (created if needed): the current save when it is whole and its
  // checksum holds, else the previous one, else defaults; a damaged file is moved aside as
  // "settings.json.damaged-N" (N unused so far) with a log line. A save that exists but cannot be
  // read leaves the game running without saving, and is never replaced. Returns false when
  // nothing will be saved this session (see notice()).
  bool open(const std::string& dir);
  void close();
  const std::string& directory() const { return dir_; }
  std::string path() const;
  std::string previousPath() const;

  int getInt(const std::string& key, int defaultValue) const;
  // The stored integer without narrowing (saturated at the 64-bit limits when the file held more).
  int64_t getInt64(const std::string& key, int64_t defaultValue) const;
  // The stored value for log lines about values out of range: as the file held it (a number
  // beyond 64 bits in its floating-point form).
  std::string describe(const std::string& key) const;
  bool getBool(const std::string& key, bool defaultValue) const;
  // True when the key holds an integer rather than a boolean.
  bool holdsInt(const std::string& key) const;
  void setInt(const std::string& key, int value);
  void setBool(const std::string& key, bool value);
  bool contains(const std::string& key) const { return values_.count(key) != 0; }
  // Writes every value; false on failure (logged once until a flush succeeds again).
  bool flush();
  // A value was set since the last good flush (a write without a flush: the sound option).
  bool hasUnsavedChanges() const { return unsaved_; }
  // Flushes only when something is unsaved, so that an exit or a trip to the background with
  // nothing new keeps the previous save beside the current one. True when all is on disk.
  bool flushIfUnsaved();
  int flushCount() const { return flushes_; }
  // False when this session cannot save at all (unreadable save or unwritable directory).
  bool canSave() const { return writable_; }
  // What the player should be told once, on screen, about the save as it was opened (saving
  // impossible, the previous save loaded, a new profile after damage); empty when all is well.
  const std::string& notice() const { return notice_; }

  // The file format. encode() is the text of one save; decode() reads one, false (with the
  // reason) for anything this store did not write. A file without a checksum is a save of an
  // older version and is accepted when its values are well-formed.
  using Value = std::variant<int64_t, bool>;
  using Values = std::map<std::string, Value>;
  static std::string encode(const Values& values);
  static bool decode(const std::string& text, Values& values, std::string& why,
                     std::map<std::string, std::string>* wideText = nullptr);

  // Test hooks: the system calls to use (null for the real ones); fail a flush after the
  // temporary file is written, before the rename.
  void setFilesForTesting(StoreFiles* files) { files_ = files ? files : &realFiles_; }
  void setFailBeforeRenameForTesting(bool on) { failBeforeRename_ = on; }

 private:
  enum class Load { kMissing, kLoaded, kDamaged, kUnreadable };
  Load loadFile(const std::string& file, Values& values, std::string& text, std::string& why,
                std::map<std::string, std::string>& wide);
  bool moveAside(const std::string& file, std::string& aside);
  void removeStaleTemporaries();
  // Renamed says the new file is in place (read back from now on) even when false is returned
  // because the directory could not be synced after it.
  bool replaceFile(const std::string& target, const std::string& text, std::string& why,
                   bool& renamed);
  bool syncDirectory(std::string& why);
  bool failFlush(const std::string& why);

  StoreFiles realFiles_;
  StoreFiles* files_ = &realFiles_;
  Values values_;
  std::map<std::string, std::string> wideText_;  // numbers beyond 64 bits, as read
  std::string dir_;
  std::string lastGood_;  // the text of the newest good save on disk ("" when there is none)
  std::string notice_;
  bool writable_ = true;
  bool warnedFailure_ = false;
  bool warnedSync_ = false;  // a failed directory sync has been logged this session
  bool failBeforeRename_ = false;
  bool unsaved_ = false;
  int flushes_ = 0;
  unsigned tempCounter_ = 0;
};

}  // namespace engine
