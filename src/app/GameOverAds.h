// The adverts of a game over, shared by both battles: the rotation over g_adsNum and the three
// platform calls it makes, which the platform side installs at start-up.
#pragma once

#include <functional>

// The platform's rate prompt and its two kinds of full-screen advert. The platform layer fills
// them in at start-up; a call left empty does nothing (a build or test without a platform).
struct GameOverAdCalls {
  std::function<void()> showRate;
  std::function<void()> showFullAdmob;
  std::function<void()> showChartboost;
};
void setGameOverAdCalls(GameOverAdCalls calls);

// One game over: g_adsNum counts up; a multiple of 4 asks for a rating first; then the full-screen
// advert on an odd count, the other kind on an even one.
void showGameOverAds();
