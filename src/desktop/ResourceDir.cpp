// The resource folder's lookup: override, beside the binary, the XDG data folders, build tree.
#include "desktop/ResourceDir.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#ifndef VORNIX_RESOURCE_DIR
// Finds the resource folder in three steps: currentResourcePlaces gathers the places from the
// environment and SDL, resourceCandidates orders them into paths without touching the disk, and
// findResourceDir takes the first that is a folder. This value is the last candidate when the
// build defines none.
#define VORNIX_RESOURCE_DIR "resources"
#endif

namespace desktop {

std::vector<std::string> resourceCandidates(const ResourcePlaces& places) {
  if (!places.overrideDir.empty()) return {places.overrideDir};
  std::vector<std::string> out;
  if (!places.basePath.empty()) {
    std::string base = places.basePath;
    if (base.back() != '/') base += '/';
    out.push_back(base + "../share/vornix");
  }
  std::stringstream dirs(places.xdgDataDirs.empty() ? "/usr/local/share:/usr/share"
                                                    : places.xdgDataDirs);
  // "/opt/share:data:/srv/" gives /opt/share/vornix and /srv/vornix; empty entries are skipped
  // too.
  for (std::string dir; std::getline(dirs, dir, ':');) {
    // Relative entries are not valid in the XDG list and are ignored.
    if (!dir.empty() && dir[0] == '/')
      out.push_back(dir + (dir.back() == '/' ? "" : "/") + "vornix");
  }
  if (!places.buildTree.empty()) out.push_back(places.buildTree);
  return out;
}

ResourceLookup findResourceDir(const ResourcePlaces& places) {
  ResourceLookup lookup;
  lookup.tried = resourceCandidates(places);
  for (const auto& dir : lookup.tried) {
    // With an error code, a path that cannot be examined counts as no folder instead of throwing.
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) {
      lookup.dir = dir;
      break;
    }
  }
  return lookup;
}

ResourcePlaces currentResourcePlaces() {
  ResourcePlaces places;
  if (const char* env = std::getenv("VORNIX_RESOURCES")) places.overrideDir = env;
  if (char* base = SDL_GetBasePath()) {
    places.basePath = base;
    // SDL hands over ownership of the string, so it is freed once copied.
    SDL_free(base);
  }
  if (const char* env = std::getenv("XDG_DATA_DIRS")) places.xdgDataDirs = env;
  places.buildTree = VORNIX_RESOURCE_DIR;
  return places;
}

}  // namespace desktop
