// Progress in the browser: the data folder (the settings store and the leaderboard, the same
// files as on desktop, with the same checksum and last-good-copy recovery) lives in IndexedDB
// through IDBFS. It is read in once before the game starts and written back after every save.
#pragma once

#include <functional>
#include <string>

namespace web {

class WebStore {
 public:
  static constexpr const char* kDir = "/vornix";

  // Mounts the folder and reads it in from IndexedDB, then calls `ready` (on a later task).
  // Without IndexedDB (private mode, storage switched off) the folder is made read-only, so the
  // store says once, as for a read-only folder on desktop, that progress cannot be saved.
  void open(std::function<void()> ready);
  bool available() const { return available_; }
  // Writes the folder back to IndexedDB; a request while one runs is carried out after it.
  void persist();

  // Called from JavaScript when a read or a write ends.
  void opened(bool ok, const std::string& error);
  void persisted(bool ok, const std::string& error);

 private:
  std::function<void()> ready_;
  bool available_ = false;
  bool running_ = false, again_ = false;
  bool failureLogged_ = false;
};

WebStore& webStore();

}  // namespace web
