// Power loss during a flush: the store's system calls run on a simulated disk that keeps what
// was synced apart from what was only written. After every call, each state a power cut could
// leave (unsynced file data dropped or kept, unsynced directory changes kept up to any point)
// must load to the values before the flush or to those after it, without any file counted as
// damaged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/engine/EngineHarness.h"

namespace {

using engine::Settings;

constexpr const char* kDir = "/power-loss";

// One directory of regular files. `data` is what reads see; `synced` is what a power cut keeps
// of a file (its contents at its last fsync). Directory changes since the directory's last fsync
// are kept in order in `pending`: a power cut keeps some prefix of them.
struct Disk {
  struct File {
    std::string data, synced;
  };
  // One directory operation: its names set (inode >= 0) or removed (-1) together, as a journal
  // applies a rename.
  using Change = std::vector<std::pair<std::string, int>>;
  std::map<int, File> files;
  std::map<std::string, int> names;        // as reads see them
  std::map<std::string, int> syncedNames;  // as of the last directory fsync
  std::vector<Change> pending;             // since then, in order
  int nextInode = 1;

  static void apply(std::map<std::string, int>& dir, const Change& change) {
    for (const auto& [name, inode] : change) {
      if (inode < 0)
        dir.erase(name);
      else
        dir[name] = inode;
    }
  }
  void change(const Change& c) {
    apply(names, c);
    pending.push_back(c);
  }

  // Every state a power cut at this moment can leave.
  std::vector<Disk> afterPowerCut() const {
    std::vector<Disk> out;
    for (size_t kept = 0; kept <= pending.size(); ++kept) {
      std::map<std::string, int> dir = syncedNames;
      for (size_t i = 0; i < kept; ++i) apply(dir, pending[i]);
      // Files whose unsynced data may or may not have reached the disk.
      std::vector<int> unsynced;
      for (const auto& [name, inode] : dir)
        if (files.at(inode).data != files.at(inode).synced) unsynced.push_back(inode);
      for (unsigned mask = 0; mask < (1u << unsynced.size()); ++mask) {
        Disk d;
        d.nextInode = nextInode;
        d.names = d.syncedNames = dir;
        for (const auto& [name, inode] : dir) {
          const File& f = files.at(inode);
          std::string kept = f.synced;
          for (size_t i = 0; i < unsynced.size(); ++i)
            if (unsynced[i] == inode && (mask & (1u << i))) kept = f.data;
          d.files[inode] = {kept, kept};
        }
        out.push_back(std::move(d));
      }
    }
    return out;
  }
};

// The store's system calls on a Disk. `onChange` runs after every call that changes the disk.
class SimulatedFiles : public engine::StoreFiles {
 public:
  explicit SimulatedFiles(Disk& disk) : disk_(disk) {}
  std::function<void()> onChange;

  int open(const std::string& path, int flags, mode_t) override {
    if (path == kDir) return addFd({0, true});
    const std::string name = nameOf(path);
    auto it = disk_.names.find(name);
    if (it == disk_.names.end()) {
      if (!(flags & O_CREAT)) return fail(ENOENT);
      const int inode = disk_.nextInode++;
      disk_.files[inode] = {};
      disk_.change({{name, inode}});
      changed();
      return addFd({inode, false});
    }
    if ((flags & O_CREAT) && (flags & O_EXCL)) return fail(EEXIST);
    if (flags & O_TRUNC) {
      disk_.files[it->second].data.clear();
      changed();
    }
    return addFd({it->second, false});
  }
  ssize_t read(int fd, void* buf, size_t n) override {
    Fd& f = fds_.at(fd);
    const std::string& data = disk_.files.at(f.inode).data;
    const size_t count = f.offset >= data.size() ? 0 : std::min(n, data.size() - f.offset);
    std::memcpy(buf, data.data() + f.offset, count);
    f.offset += count;
    return static_cast<ssize_t>(count);
  }
  ssize_t write(int fd, const void* buf, size_t n) override {
    Fd& f = fds_.at(fd);
    std::string& data = disk_.files.at(f.inode).data;
    data.replace(f.offset, n, static_cast<const char*>(buf), n);
    f.offset += n;
    changed();
    return static_cast<ssize_t>(n);
  }
  int fsync(int fd) override {
    const Fd& f = fds_.at(fd);
    if (f.directory) {
      disk_.syncedNames = disk_.names;
      disk_.pending.clear();
    } else {
      disk_.files.at(f.inode).synced = disk_.files.at(f.inode).data;
    }
    changed();
    return 0;
  }
  int fstat(int fd, struct stat* st) override {
    const Fd& f = fds_.at(fd);
    *st = {};
    st->st_mode = f.directory ? (S_IFDIR | 0755) : (S_IFREG | 0644);
    if (!f.directory) st->st_size = static_cast<off_t>(disk_.files.at(f.inode).data.size());
    return 0;
  }
  int close(int fd) override { return fds_.erase(fd) ? 0 : fail(EBADF); }
  int lstat(const std::string& path, struct stat* st) override {
    if (!disk_.names.count(nameOf(path))) return fail(ENOENT);
    *st = {};
    st->st_mode = S_IFREG | 0644;
    return 0;
  }
  int rename(const std::string& from, const std::string& to) override {
    auto it = disk_.names.find(nameOf(from));
    if (it == disk_.names.end()) return fail(ENOENT);
    const int inode = it->second;
    disk_.change({{nameOf(from), -1}, {nameOf(to), inode}});
    changed();
    return 0;
  }
  int renameNoReplace(const std::string& from, const std::string& to) override {
    if (disk_.names.count(nameOf(to))) return fail(EEXIST);
    return rename(from, to);
  }
  int unlink(const std::string& path) override {
    if (!disk_.names.count(nameOf(path))) return fail(ENOENT);
    disk_.change({{nameOf(path), -1}});
    changed();
    return 0;
  }
  int access(const std::string&, int) override { return 0; }
  bool makeDirectories(const std::string& dir) override { return dir == kDir; }
  std::vector<std::string> listDirectory(const std::string&) override {
    std::vector<std::string> out;
    for (const auto& [name, inode] : disk_.names) out.push_back(name);
    return out;
  }

 private:
  struct Fd {
    int inode;
    bool directory;
    size_t offset = 0;
  };
  static std::string nameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  static int fail(int e) {
    errno = e;
    return -1;
  }
  int addFd(Fd f) {
    fds_[nextFd_] = f;
    return nextFd_++;
  }
  void changed() {
    if (onChange) onChange();
  }
  Disk& disk_;
  std::map<int, Fd> fds_;
  int nextFd_ = 100;
};

// The values of save number n: several keys written together, so a mix would show.
Settings::Values valuesOf(int n) {
  return {{"CoinS", int64_t{1000 + n}},
          {"Diamonds", int64_t{2 * n + 1}},
          {"Tool1Count", int64_t{7 * n}},
          {"MusicOption", n % 2 == 0}};
}

void setAll(Settings& s, const Settings::Values& values) {
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int64_t>(&value))
      s.setInt(key, static_cast<int>(*i));
    else
      s.setBool(key, std::get<bool>(value));
  }
}

// The save number the store in `disk` loads to, or -1 when it matches none of first..last;
// sets `damaged` when opening it had to move a file aside.
int loadedSave(Disk disk, int first, int last, bool& damaged) {
  SimulatedFiles files(disk);
  Settings s;  // a second process, as after a restart
  s.setFilesForTesting(&files);
  testing_support::LogCapture log;
  s.open(kDir);
  damaged = log.contains("damaged");
  int found = -1;
  for (int n = first; n <= last && found < 0; ++n) {
    bool all = true;
    for (const auto& [key, value] : valuesOf(n)) {
      if (auto* i = std::get_if<int64_t>(&value))
        all = all && s.holdsInt(key) && s.getInt64(key, -1) == *i;
      else
        all = all && s.contains(key) && !s.holdsInt(key) &&
              s.getBool(key, false) == std::get<bool>(value);
    }
    if (all) found = n;
  }
  return found;
}

TEST(SettingsPowerLoss, EveryCutDuringAFlushLoadsTheOldOrTheNewValues) {
  engine::setLogQuiet(true);
  Disk disk;
  // Save 0 is a store of an older version: one file, no checksum, on disk for a long time.
  const int oldFile = disk.nextInode++;
  disk.files[oldFile].data = disk.files[oldFile].synced =
      "{\n  \"CoinS\": 1000,\n  \"Diamonds\": 1,\n  \"MusicOption\": true,\n  \"Tool1Count\": "
      "0\n}\n";
  disk.names = disk.syncedNames = {{"settings.json", oldFile}};

  SimulatedFiles files(disk);
  Settings s;
  s.setFilesForTesting(&files);
  ASSERT_TRUE(s.open(kDir));
  std::vector<Disk> snapshots;
  files.onChange = [&] { snapshots.push_back(disk); };

  int states = 0, cuts = 0;
  std::set<int> seen;
  constexpr int kSaves = 4;
  for (int n = 1; n <= kSaves; ++n) {
    SCOPED_TRACE(n);
    snapshots.clear();
    setAll(s, valuesOf(n));
    ASSERT_TRUE(s.flush());
    const std::vector<Disk> points = snapshots;
    // The calls are replayed on copies: the store under test keeps the live disk.
    for (size_t k = 0; k < points.size(); ++k) {
      ++cuts;
      for (const Disk& after : points[k].afterPowerCut()) {
        ++states;
        bool damaged = false;
        const int loaded = loadedSave(after, n - 1, n, damaged);
        ASSERT_GE(loaded, n - 1) << "cut after call " << k;
        EXPECT_FALSE(damaged) << "cut after call " << k;
        seen.insert(loaded - (n - 1));
      }
    }
  }
  engine::setLogQuiet(false);
  // Both outcomes occur: the simulation really cuts before and after the new save lands.
  EXPECT_EQ(seen, (std::set<int>{0, 1}));
  EXPECT_GT(cuts, 4 * kSaves);
  EXPECT_GT(states, cuts);
  RecordProperty("cuts", cuts);
  RecordProperty("states", states);
}

}  // namespace
