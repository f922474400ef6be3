// A simulated disk for the settings store's system calls: one directory of regular files that
// keeps what was synced apart from what was only written, and lists every state a power cut
// could leave. Used by the power-loss test and the store's fuzz target.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/Settings.h"

namespace testing_support {

// The one directory, as the store is told to open it.
constexpr const char* kSimulatedDir = "/simulated";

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
    if (path == kSimulatedDir) return addFd({0, true});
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
  bool makeDirectories(const std::string& dir) override { return dir == kSimulatedDir; }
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

}  // namespace testing_support
