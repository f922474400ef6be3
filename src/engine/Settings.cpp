// The settings store: a JSON object of integers and booleans in settings.json, written
// atomically. A damaged file is moved aside, never overwritten; an unwritable directory only
// costs persistence.
#include "engine/Settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool fsyncDirectory(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
}  // namespace

Settings& Settings::instance() {
  static Settings settings;
  return settings;
}

std::string Settings::path() const {
  return (fs::path(dir_) / kFileName).string();
}

bool Settings::open(const std::string& dir) {
  close();
  dir_ = dir;
  std::error_code ec;
  fs::create_directories(dir, ec);
  writable_ = ::access(dir.c_str(), W_OK | X_OK) == 0;

  std::ifstream in(path(), std::ios::binary);
  if (in) {
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    bool damaged = false;
    try {
      auto json = nlohmann::json::parse(text.str());
      if (!json.is_object()) damaged = true;
      for (auto it = json.begin(); !damaged && it != json.end(); ++it) {
        const auto& v = it.value();
        if (v.is_boolean()) {
          values_[it.key()] = v.get<bool>();
        } else if (v.is_number_integer() && v.get<long long>() >= INT_MIN &&
                   v.get<long long>() <= INT_MAX) {
          values_[it.key()] = static_cast<int>(v.get<long long>());
        } else {
          damaged = true;  // not something this store ever writes
        }
      }
    } catch (const nlohmann::json::exception&) {
      damaged = true;
    }
    if (damaged) {
      values_.clear();
      std::string aside;
      for (int n = 1; n < 1000; ++n) {
        aside = path() + ".damaged-" + std::to_string(n);
        if (!fs::exists(aside, ec)) break;
      }
      if (::rename(path().c_str(), aside.c_str()) == 0)
        log("settings: %s could not be read; moved aside as %s, starting from defaults",
            path().c_str(), aside.c_str());
      else
        log("settings: %s could not be read (%s); starting from defaults", path().c_str(),
            std::strerror(errno));
    }
  }

  if (!writable_) {
    log("settings: %s is not writable; progress cannot be saved", dir.c_str());
    warnedUnwritable_ = true;
  }
  return writable_;
}

void Settings::close() {
  values_.clear();
  dir_.clear();
  writable_ = true;
  warnedUnwritable_ = false;
  failBeforeRename_ = false;
  flushes_ = 0;
}

int Settings::getInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return std::get<bool>(it->second) ? 1 : 0;
}

bool Settings::getBool(const std::string& key, bool defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (auto* b = std::get_if<bool>(&it->second)) return *b;
  return std::get<int>(it->second) != 0;
}

void Settings::setInt(const std::string& key, int value) {
  values_[key] = value;
}
void Settings::setBool(const std::string& key, bool value) {
  values_[key] = value;
}

bool Settings::flush() {
  if (dir_.empty()) return false;
  auto cannotSave = [this](const char* why) {
    if (!warnedUnwritable_) log("settings: %s; progress cannot be saved", why);
    warnedUnwritable_ = true;
    return false;
  };
  if (!writable_) return cannotSave("the directory is not writable");

  nlohmann::json json = nlohmann::json::object();
  for (const auto& [key, value] : values_) {
    if (auto* i = std::get_if<int>(&value))
      json[key] = *i;
    else
      json[key] = std::get<bool>(value);
  }
  const std::string text = json.dump(2) + "\n";
  // Same directory, so that the rename is atomic; the old store stays until it happens.
  const std::string temp = path() + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return cannotSave(std::strerror(errno));
  bool ok = writeAll(fd, text) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return cannotSave(std::strerror(errno));
  }
  if (failBeforeRename_) {
    log("settings: flush failed before the rename (test hook); %s is unchanged", path().c_str());
    return false;
  }
  if (::rename(temp.c_str(), path().c_str()) != 0) {
    ::unlink(temp.c_str());
    return cannotSave(std::strerror(errno));
  }
  fsyncDirectory(dir_);
  ++flushes_;
  return true;
}

}  // namespace engine
