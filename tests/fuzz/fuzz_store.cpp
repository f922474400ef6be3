// Fuzz target: the store loader. The input is the current save, and after its first NUL byte the
// previous one. Whatever the bytes, opening must not crash or trip a sanitizer; what decodes must
// load as decoded, survive a flush and a reopen unchanged, and a current save that does not
// decode must be kept aside, never lost.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/engine/SimulatedDisk.h"

namespace {

using engine::Settings;
using testing_support::Disk;
using testing_support::kSimulatedDir;
using testing_support::SimulatedFiles;

void require(bool ok) {
  if (!ok) std::abort();
}

// Every decoded value reads back the same from `s`.
bool holds(const Settings& s, const Settings::Values& values) {
  for (const auto& [key, value] : values) {
    if (auto* i = std::get_if<int64_t>(&value)) {
      if (!s.holdsInt(key) || s.getInt64(key, 0) != *i) return false;
    } else if (s.holdsInt(key) || s.getBool(key, false) != std::get<bool>(value)) {
      return false;
    }
  }
  return true;
}

void put(Disk& disk, const std::string& name, const std::string& data) {
  const int inode = disk.nextInode++;
  disk.files[inode] = {data, data};
  disk.names[name] = disk.syncedNames[name] = inode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::setLogQuiet(true), true);
  (void)quiet;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string current = input.substr(0, nul);

  Disk disk;
  put(disk, Settings::kFileName, current);
  if (nul != std::string::npos) put(disk, Settings::kPreviousFileName, input.substr(nul + 1));

  Settings::Values decoded;
  std::string why;
  const bool whole = Settings::decode(current, decoded, why);
  // Encoding what decodes gives a save that decodes to the same values.
  if (whole) {
    Settings::Values again;
    require(Settings::decode(Settings::encode(decoded), again, why) && again == decoded);
  }

  SimulatedFiles files(disk);
  Settings s;
  s.setFilesForTesting(&files);
  require(s.open(kSimulatedDir));  // the simulated disk reads and writes everything
  if (whole) {
    require(holds(s, decoded));
  } else {
    require(disk.names.count(std::string(Settings::kFileName) + ".damaged-1") == 1);
    require(disk.files.at(disk.names.at(std::string(Settings::kFileName) + ".damaged-1")).data ==
            current);
  }
  // Whatever was loaded is saved and loads again unchanged.
  s.setInt("CoinS", 12345);
  require(s.flush());
  Settings::Values saved;
  require(Settings::decode(disk.files.at(disk.names.at(Settings::kFileName)).data, saved, why));
  Settings reopened;
  reopened.setFilesForTesting(&files);
  require(reopened.open(kSimulatedDir) && holds(reopened, saved) &&
          reopened.getInt("CoinS", 0) == 12345);
  return 0;
}
