// The resource folder's lookup order, and what is tried when none is there.
#include <gtest/gtest.h>

#include "desktop/ResourceDir.h"
#include "support/TempDir.h"

namespace {

using desktop::ResourcePlaces;
using Dirs = std::vector<std::string>;

// The four strings of `places` are, in order, the override, the binary's folder, the XDG_DATA_DIRS
// value and the build tree; `what` is printed when a case fails.
struct Case {
  const char* what;
  ResourcePlaces places;
  Dirs expected;
};

TEST(ResourceDir, CandidatesComeInTheirOrder) {
  // In the third case "/a:/b/:rel::/c" splits at the colons: "/b/" loses its slash before
  // "/vornix" is joined, while "rel" and the empty entry are dropped. The base path gives the same
  // candidate with or without its trailing slash.
  const Case cases[] = {
      {"an override is the only place", {"/my/res", "/opt/v/bin/", "/a", "/src/res"}, {"/my/res"}},
      {"beside the binary, the default data folders, the build tree",
       {"", "/opt/v/bin/", "", "/src/res"},
       {"/opt/v/bin/../share/vornix", "/usr/local/share/vornix", "/usr/share/vornix", "/src/res"}},
      {"each absolute XDG_DATA_DIRS entry, relative ones skipped",
       {"", "/opt/v/bin", "/a:/b/:rel::/c", "/src/res"},
       {"/opt/v/bin/../share/vornix", "/a/vornix", "/b/vornix", "/c/vornix", "/src/res"}},
      {"no base path known", {"", "", "/a", "/src/res"}, {"/a/vornix", "/src/res"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(desktop::resourceCandidates(c.places), c.expected) << c.what;
}

class ResourceDirOnDisk : public ::testing::Test {
 protected:
  std::string make(const std::string& sub) const { return temp.make(sub); }
  testing_support::TempDir temp{"vornix-res"};
  // Initialised from `temp`, so it has to stay declared after it.
  const std::string root = temp.path();
};

TEST_F(ResourceDirOnDisk, TheFirstFolderThatExistsWins) {
  const std::string base = make("prefix/bin");
  const std::string build = make("build-tree");
  // The folders are made from the last candidate to the first, so each new one must take over from
  // the one found before; xdg1 is never made and has to be passed over.
  ResourcePlaces places{"", base, root + "/xdg1:" + root + "/xdg2", build};
  EXPECT_EQ(desktop::findResourceDir(places).dir, build);
  make("xdg2/vornix");
  EXPECT_EQ(desktop::findResourceDir(places).dir, root + "/xdg2/vornix");
  make("prefix/share/vornix");
  EXPECT_EQ(desktop::findResourceDir(places).dir, base + "/../share/vornix");
}

TEST_F(ResourceDirOnDisk, NoFolderGivesNoneAndEveryPlaceTried) {
  ResourcePlaces places{"", root + "/bin", root + "/xdg", root + "/gone"};
  const auto lookup = desktop::findResourceDir(places);
  EXPECT_EQ(lookup.dir, "");
  EXPECT_EQ(lookup.tried,
            (Dirs{root + "/bin/../share/vornix", root + "/xdg/vornix", root + "/gone"}));
  // A missing override is not replaced by anything else.
  places.overrideDir = root + "/nowhere";
  // This folder would now be found if the override were empty, so the empty result shows that the
  // override shuts it out.
  make("xdg/vornix");
  EXPECT_EQ(desktop::findResourceDir(places).dir, "");
}

}  // namespace
