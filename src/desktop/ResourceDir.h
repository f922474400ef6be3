// Where the images and sounds are: $VORNIX_RESOURCES over everything, else beside the binary
// (<its folder>/../share/vornix), else vornix/ in each $XDG_DATA_DIRS folder, else the build tree.
#pragma once

#include <string>
#include <vector>

namespace desktop {

struct ResourcePlaces {
  std::string overrideDir;  // $VORNIX_RESOURCES; empty when unset
  std::string basePath;     // the binary's folder (SDL_GetBasePath); empty when unknown
  std::string xdgDataDirs;  // $XDG_DATA_DIRS; empty means /usr/local/share:/usr/share
  std::string buildTree;    // the source tree's resources/, built in
};

// The folders to try, in order. An override is the only one.
std::vector<std::string> resourceCandidates(const ResourcePlaces& places);

struct ResourceLookup {
  std::string dir;                 // the first candidate that is a folder; empty when none is
  std::vector<std::string> tried;  // every candidate, in order
};
ResourceLookup findResourceDir(const ResourcePlaces& places);

// This process's places: its environment, its binary's folder, the build tree.
ResourcePlaces currentResourcePlaces();

}  // namespace desktop
