// The software rasteriser's thread count: the table by window size and cores, the count the
// window hands the driver, and a count the user set in LP_NUM_THREADS always standing.
#include <GLES2/gl2.h>
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "support/engine/EngineHarness.h"
#include "window/SoftwareGl.h"
#include "window/Window.h"

namespace {

TEST(SoftwareGl, ThreadsByWindowPixelsCappedByCores) {
  struct Case {
    long pixels;
    int cores, threads;
  };
  const Case cases[] = {
      {512 * 768, 15, 1},   {600'000, 15, 1},
      {600'001, 15, 2},     {1080 * 1620, 15, 2},
      {1080 * 1620, 1, 1},  {2560 * 1440, 15, 4},
      {3840 * 2160, 15, 6}, {3840 * 2160, 4, 4},
      {512 * 768, 1, 1},    {0, 0, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(desktop::rasterThreadsFor(c.pixels, c.cores), c.threads)
        << c.pixels << " pixels on " << c.cores << " cores";
}

// This process's threads: task id -> name.
std::map<std::string, std::string> threadNames() {
  std::map<std::string, std::string> names;
  DIR* dir = opendir("/proc/self/task");
  if (!dir) return names;
  while (dirent* e = readdir(dir)) {
    if (e->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + e->d_name + "/comm");
    std::string name;
    if (std::getline(comm, name)) names[e->d_name] = name;
  }
  closedir(dir);
  return names;
}

// The driver's rasteriser threads ("llvmpipe-N") among those started since `before`. Each
// names itself when it first runs, which on a loaded machine can come well after the window is
// open (until then it bears the name of the thread that made it, as the driver's other workers
// do for good). A frame drawn and finished runs every rasteriser thread, each taking its part of
// the frame, so after it every one of them has its name.
int driverThreadsSince(const std::map<std::string, std::string>& before) {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glFinish();
  int count = 0;
  for (const auto& [id, name] : threadNames())
    count += !before.count(id) && name.rfind("llvmpipe-", 0) == 0;
  return count;
}

// Runs `body` with LP_NUM_THREADS set to `value` (unset when empty), restoring the caller's.
template <typename F>
void withThreadsVariable(const std::optional<std::string>& value, F body) {
  const char* before = getenv("LP_NUM_THREADS");
  const std::optional<std::string> saved =
      before ? std::optional<std::string>(before) : std::nullopt;
  if (value)
    setenv("LP_NUM_THREADS", value->c_str(), 1);
  else
    unsetenv("LP_NUM_THREADS");
  body();
  if (saved)
    setenv("LP_NUM_THREADS", saved->c_str(), 1);
  else
    unsetenv("LP_NUM_THREADS");
}

bool openHeadless(desktop::Window& window, int w, int h) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  desktop::WindowConfig config;
  config.headless = true;
  config.width = w;
  config.height = h;
  return window.open(config);
}

TEST(SoftwareGl, TheWindowHandsTheDriverTheTableCountAndClearsTheVariable) {
  withThreadsVariable(std::nullopt, [] {
    testing_support::LogCapture log;
    desktop::Window window;
    const auto before = threadNames();
    ASSERT_TRUE(openHeadless(window, 1080, 1620));
    if (!log.contains("software GL")) GTEST_SKIP() << "not Mesa's software rasteriser";
    const int expected = desktop::rasterThreadsFor(1080L * 1620, desktop::usableCores());
    EXPECT_TRUE(log.contains(std::to_string(expected) + " rasteriser threads for 1080x1620"));
    EXPECT_EQ(driverThreadsSince(before), expected);
    // The driver has read it; nothing started later inherits it.
    EXPECT_EQ(getenv("LP_NUM_THREADS"), nullptr);
  });
}

TEST(SoftwareGl, ACountTheUserSetStands) {
  withThreadsVariable(std::string("3"), [] {
    testing_support::LogCapture log;
    desktop::Window window;
    const auto before = threadNames();
    ASSERT_TRUE(openHeadless(window, 1080, 1620));
    EXPECT_FALSE(log.contains("rasteriser threads"));
    EXPECT_STREQ(getenv("LP_NUM_THREADS"), "3");
    EXPECT_EQ(driverThreadsSince(before), 3);
  });
}

}  // namespace
