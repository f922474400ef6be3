// AdsManager: the game's static calls to the platform's services (adverts, leaderboards, rating,
// sharing, mail, diamond purchases, web pages), one table row each, over one swappable side.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Every operation of AdsManager, in table order.
enum class PlatformOp {
  gameServicesSignIn,
  showLeaderboards,
  showAchievements,
  updateTopScoreLeaderboard,
  updateTotalScoreLeaderboard,
  updateAchievement,
  moreGames,
  showMail,
  showAdMob,
  showFullAdmob,
  hideAdmob,
  postFB,
  postTW,
  showFacebook,
  showTwitter,
  showChartboost,
  showRate,
  OpenURL,
  sendBuy50Diamond,
  sendBuy100Diamond,
  sendBuy220Diamond,
  sendBuy550Diamond,
  sendBuy900Diamond,
  sendBuy1200Diamond,
  sendBuy1500Diamond,
  sendBuy2000Diamond,
};

// One row: which static method of which platform class an operation calls, and how.
struct PlatformMethod {
  PlatformOp op;
  const char* operation;  // the AdsManager name ("showLeaderboards")
  const char* classPath;  // JNI class path ("org/strato/lib/StratoHelper")
  const char* method;     // static method name
  const char* signature;  // JNI signature; every method returns void
  const char* arguments;  // what the game passes, in order
};

// The whole table, in PlatformOp order.
const std::vector<PlatformMethod>& platformMethods();
const PlatformMethod& platformMethod(PlatformOp op);
// The row of a purchase request of pack 0..7, and the diamonds its report brings.
PlatformOp purchaseOp(int pack);
// Pack 0..7 of a purchase request, or -1 for any other operation.
int purchasePack(PlatformOp op);

// An argument exactly as the platform method takes it: an int (I) or a text (String).
using PlatformArg = std::variant<int, std::string>;
using PlatformArgs = std::vector<PlatformArg>;

// One side of the seam: the phone's Java side (JNI) or the desktop's own services. Calls arrive
// on the game thread, except OpenURL, which any thread may send. A side never reports back
// except through deliverPurchaseReport (PurchaseReport.h).
class PlatformSide {
 public:
  virtual ~PlatformSide() = default;
  virtual void call(const PlatformMethod& method, const PlatformArgs& args) = 0;
  // True while a purchase of pack 0..7 was asked for and not yet credited, on a side that knows
  // (the phone's store answers in its own screens; its side says false).
  virtual bool purchasePending(int pack) const {
    (void)pack;
    return false;
  }
};

// Installs the side every later call goes to; null installs nothing (calls are then dropped with
// a log line). Returns the previous side.
std::unique_ptr<PlatformSide> setPlatformSide(std::unique_ptr<PlatformSide> side);
PlatformSide* platformSide();

class AdsManager {
 public:
  AdsManager() = delete;

  static void gameServicesSignIn();
  static void showLeaderboards();
  static void showAchievements();
  static void updateTopScoreLeaderboard(int score);
  static void updateTotalScoreLeaderboard(int score);
  static void updateAchievement(int a, int b);
  static void moreGames();  // logs "Show More Games" first
  static void showMail();
  static void showAdMob();  // logs "AddMob Show" first
  static void showFullAdmob();
  static void hideAdmob();
  // The second integer of the platform method has no agreed meaning; the game sends 0.
  static void postFB(int score);
  // Logs "postTW" and the share text, then sends the text.
  static void postTW(int score);
  static void showFacebook();
  static void showTwitter();
  static void showChartboost();
  static void showRate();
  // A web address as NUL-terminated UTF-8; null or empty sends nothing.
  static void OpenURL(const char* url);

  static void sendBuy50Diamond();
  static void sendBuy100Diamond();
  static void sendBuy220Diamond();
  static void sendBuy550Diamond();
  static void sendBuy900Diamond();
  static void sendBuy1200Diamond();
  static void sendBuy1500Diamond();
  static void sendBuy2000Diamond();
  // The request of diamond pack 0..7 (the shop's pack rows); out of range sends nothing.
  static void sendBuyDiamondPack(int pack);
  // A request of pack 0..7 is on its way (see PlatformSide::purchasePending).
  static bool purchasePending(int pack);

  // What the screens do with these calls, kept next to them so both battles and the menu share
  // one copy:
  // Game over: counts g_adsNum up; a multiple of 4 asks for a rating first; then a full-screen
  // advert on an odd count, the other advert wall on an even one.
  static void showGameOverAds();
  // Ranking button: submits g_iBestScore when it is above 0, then opens the leaderboards.
  static void showRanking();
  // The two web pages of the main menu, set at build time; an empty address logs and opens
  // nothing. True when the page was asked for.
  static bool openStorePage();
  static bool openSocialPage();
};

// The share text of postTW for `score` (at most 127 bytes).
std::string shareText(int score);
// The build's web addresses (empty when not configured).
const char* storePageUrl();
const char* socialPageUrl();
