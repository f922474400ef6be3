// The process tools/kill-test.sh kills: "save DIR" writes the profile as fast as it can, several
// keys together per flush, until it is killed; "check DIR LAST" loads what a kill left and says
// whether it is one whole save, not older than save LAST.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/GameProfile.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace {

// Save n writes these together; any mix of two saves breaks one of the relations.
void setSave(int n) {
  g_iCoins = n;
  g_iDiamonds = 20 + 2 * (n % 1000000);
  g_iToolCount1 = n % 977;
  g_iPlayerLevel[1] = 1 + n % 8;
  g_bBossWorldFlag = n % 2 == 1;
}

bool isSave(int n) {
  return g_iDiamonds == 20 + 2 * (n % 1000000) && g_iToolCount1 == n % 977 &&
         g_iPlayerLevel[1] == 1 + n % 8 && g_bBossWorldFlag == (n % 2 == 1);
}

int save(const std::string& dir) {
  auto& store = engine::Settings::instance();
  if (!store.open(dir)) return 2;
  loadProfile();
  for (int n = g_iCoins + 1; n < 2000000000; ++n) {
    setSave(n);
    if (!saveProfile({PKey::CoinS, PKey::Diamonds, PKey::Tool1Count, PKey::Player2Level,
                      PKey::BossWorldFlag}))
      return 3;
  }
  return 0;
}

int check(const std::string& dir, int last) {
  std::string trouble;
  engine::setLogQuiet(true);
  // A temporary the kill cut short is removed with a line of its own: that is no trouble.
  engine::setLogSink([&](const std::string& line) {
    if (line.find("left by a save that was cut short") == std::string::npos) trouble += line + "\n";
  });
  auto& store = engine::Settings::instance();
  const bool writable = store.open(dir);
  clearProfileGlobals();
  loadProfile();
  const int n = g_iCoins;
  engine::setLogSink({});
  // A kill leaves the page cache intact: the newest finished save must load, whole, at once.
  if (!writable || !trouble.empty() || !isSave(n) || n < last) {
    std::fprintf(stderr, "kill test: after save %d the store loads as save %d%s\n%s", last, n,
                 isSave(n) ? "" : " with values of different saves", trouble.c_str());
    return 1;
  }
  std::printf("%d\n", n);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "save") == 0) return save(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "check") == 0) return check(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: %s save DIR | check DIR LAST\n", argv[0]);
  return 2;
}
