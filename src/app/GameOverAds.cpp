// The game-over advert rotation and its installable platform calls.
#include "app/GameOverAds.h"

#include "app/GameProfile.h"

namespace {
// Built on first use, so it is ready even for a caller running during static initialisation.
GameOverAdCalls& installed() {
  static GameOverAdCalls calls;
  return calls;
}
// Invoking an empty std::function would throw std::bad_function_call.
void run(const std::function<void()>& call) {
  if (call) call();
}
}  // namespace

void setGameOverAdCalls(GameOverAdCalls calls) {
  installed() = std::move(calls);
}

void showGameOverAds() {
  const GameOverAdCalls& calls = installed();
  ++g_adsNum;
  // At count 4 showRate runs, then showChartboost; at 5, showFullAdmob alone.
  if (g_adsNum % 4 == 0) run(calls.showRate);
  run(g_adsNum % 2 != 0 ? calls.showFullAdmob : calls.showChartboost);
}
