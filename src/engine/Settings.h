// The persistent settings store: integers and booleans by key, with defaults for missing keys.
// A flush writes every value atomically (temporary file, fsync, rename, fsync of the directory).
#pragma once

#include <map>
#include <string>
#include <variant>

namespace engine {

class Settings {
 public:
  static Settings& instance();
  static constexpr const char* kFileName = "settings.json";

  // Opens the store in `dir` (created if needed). An unreadable store is moved aside as
  // "settings.json.damaged-N" and the store starts empty, with a log line. Returns false when
  // the directory cannot be written: the game goes on and says once that progress is not saved.
  bool open(const std::string& dir);
  void close();
  const std::string& directory() const { return dir_; }
  std::string path() const;

  int getInt(const std::string& key, int defaultValue) const;
  bool getBool(const std::string& key, bool defaultValue) const;
  void setInt(const std::string& key, int value);
  void setBool(const std::string& key, bool value);
  bool contains(const std::string& key) const { return values_.count(key) != 0; }
  // Writes every value; false on failure (after one log line).
  bool flush();
  int flushCount() const { return flushes_; }

  // Test hook: fail a flush after the temporary file is written, before the rename.
  void setFailBeforeRenameForTesting(bool on) { failBeforeRename_ = on; }

 private:
  std::map<std::string, std::variant<int, bool>> values_;
  std::string dir_;
  bool writable_ = true;
  bool warnedUnwritable_ = false;
  bool failBeforeRename_ = false;
  int flushes_ = 0;
};

}  // namespace engine
