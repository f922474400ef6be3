// AdsManager: the table of platform methods and the operations that send through it.
#include "platform/AdsManager.h"

#include <cstdio>

#include "app/GameProfile.h"
#include "engine/Log.h"

#ifndef VORNIX_STORE_URL
// Takes effect only when the build has not already defined the address, so a value given on the
// compiler's command line wins.
#define VORNIX_STORE_URL ""
#endif
#ifndef VORNIX_SOCIAL_URL
#define VORNIX_SOCIAL_URL ""
#endif

namespace {

// Class paths use slashes because the JNI side passes them unchanged to FindClass, which does not
// accept dotted names.
constexpr const char* kHelper = "org/strato/lib/StratoHelper";
constexpr const char* kProduct = "com/kelda/vornix/Vornix";
constexpr const char* kSharing = "com/quor/pallanto/pallanto";

// Expands one name into a row's first two fields: OP(showMail) gives PlatformOp::showMail,
// "showMail", so the logged name cannot drift from the enumerator.
#define OP(name) PlatformOp::name, #name
// Rows must stand in enumerator order, because platformMethod indexes by the enumerator's value; a
// row moved alone would make one operation call another's method. The Java names are looked up
// exactly as spelled, even where they differ from the operation, as in moreGames and hideAdmob.
// Each signature must also fit the arguments its sender passes, since JniPlatform::call does not
// compare the two.
const std::vector<PlatformMethod> kMethods = {
    {OP(gameServicesSignIn), kHelper, "gameServicesSignIn", "()V", ""},
    {OP(showLeaderboards), kHelper, "showLeaderboards", "()V", ""},
    {OP(showAchievements), kHelper, "showAchievements", "()V", ""},
    {OP(updateTopScoreLeaderboard), kHelper, "updateTopScoreLeaderboard", "(I)V", "score"},
    {OP(updateTotalScoreLeaderboard), kHelper, "updateTotalScoreLeaderboard", "(I)V", "score"},
    {OP(updateAchievement), kHelper, "updateAchievement", "(II)V", "a, b"},
    {OP(moreGames), kHelper, "showChartBoostMoreApp", "()V", ""},
    {OP(showMail), kHelper, "showMail", "()V", ""},
    {OP(showAdMob), kHelper, "showAdMob", "()V", ""},
    {OP(showFullAdmob), kHelper, "showFullAdmob", "()V", ""},
    {OP(hideAdmob), kHelper, "hideAdMob", "()V", ""},
    {OP(postFB), kHelper, "postFB", "(II)V", "score, 0"},
    {OP(postTW), kSharing, "postToTW", "(Ljava/lang/String;)V", "share text"},
    {OP(showFacebook), kHelper, "showFacebook", "()V", ""},
    {OP(showTwitter), kHelper, "showTwitter", "()V", ""},
    {OP(showChartboost), kHelper, "ShowChartboost", "()V", ""},
    {OP(showRate), kProduct, "ShowRate", "()V", ""},
    {OP(OpenURL), kProduct, "OpenURL", "(Ljava/lang/String;)V", "web address"},
    {OP(sendBuy50Diamond), kProduct, "onRecieveBuy50Gems", "()V", ""},
    {OP(sendBuy100Diamond), kProduct, "onRecieveBuy100Gems", "()V", ""},
    {OP(sendBuy220Diamond), kProduct, "onRecieveBuy220Gems", "()V", ""},
    {OP(sendBuy550Diamond), kProduct, "onRecieveBuy550Gems", "()V", ""},
    {OP(sendBuy900Diamond), kProduct, "onRecieveBuy900Gems", "()V", ""},
    {OP(sendBuy1200Diamond), kProduct, "onRecieveBuy1200Gems", "()V", ""},
    {OP(sendBuy1500Diamond), kProduct, "onRecieveBuy1500Gems", "()V", ""},
    {OP(sendBuy2000Diamond), kProduct, "onRecieveBuy2000Gems", "()V", ""},
};
#undef OP

constexpr int kPacks = 8;

// A function-local static is built on first use, so a side can be installed without depending on
// the order in which globals are initialised.
std::unique_ptr<PlatformSide>& side() {
  static std::unique_ptr<PlatformSide> s;
  return s;
}

// Finds the operation's row and hands it to the installed side within the same call. Without a
// side the request is dropped after the log line; it is not queued for a side installed later.
void send(PlatformOp op, PlatformArgs args = {}) {
  const PlatformMethod& m = platformMethod(op);
  PlatformSide* s = platformSide();
  if (!s) {
    engine::log("Platform: no platform side for %s", m.operation);
    return;
  }
  s->call(m, args);
}

}  // namespace

const std::vector<PlatformMethod>& platformMethods() {
  return kMethods;
}

const PlatformMethod& platformMethod(PlatformOp op) {
  return kMethods[static_cast<size_t>(op)];
}

// Relies on the sendBuy enumerators being consecutive and in pack order: pack 2 gives
// sendBuy220Diamond. The pack is not range-checked here.
PlatformOp purchaseOp(int pack) {
  return static_cast<PlatformOp>(static_cast<int>(PlatformOp::sendBuy50Diamond) + pack);
}

int purchasePack(PlatformOp op) {
  const int pack = static_cast<int>(op) - static_cast<int>(PlatformOp::sendBuy50Diamond);
  // Undoes purchaseOp: sendBuy220Diamond gives 2, while showRate lies two before the first pack,
  // so its -2 becomes -1. The upper bound keeps out enumerators added after the last pack.
  return pack >= 0 && pack < kPacks ? pack : -1;
}

std::unique_ptr<PlatformSide> setPlatformSide(std::unique_ptr<PlatformSide> s) {
  // After the swap the parameter holds the old side, and the caller owns it. If the result is
  // ignored, the old side is destroyed with the new one already in place.
  std::swap(side(), s);
  return s;
}

// A borrowed pointer: it dangles once the side is replaced and the returned owner is gone.
PlatformSide* platformSide() {
  return side().get();
}

std::string shareText(int score) {
  // The fixed text takes 53 bytes and the longest int, -2147483648, takes 11, so 64 bytes and the
  // terminator fit without truncation.
  char text[128];
  std::snprintf(text, sizeof text, "Beat me!\nMy score is %d on Pallanto.\n Enjoy this game!\n",
                score);
  return text;
}

const char* storePageUrl() {
  return VORNIX_STORE_URL;
}

const char* socialPageUrl() {
  return VORNIX_SOCIAL_URL;
}

void AdsManager::gameServicesSignIn() {
  send(PlatformOp::gameServicesSignIn);
}
void AdsManager::showLeaderboards() {
  send(PlatformOp::showLeaderboards);
}
void AdsManager::showAchievements() {
  send(PlatformOp::showAchievements);
}
void AdsManager::updateTopScoreLeaderboard(int score) {
  send(PlatformOp::updateTopScoreLeaderboard, {score});
}
void AdsManager::updateTotalScoreLeaderboard(int score) {
  send(PlatformOp::updateTotalScoreLeaderboard, {score});
}
void AdsManager::updateAchievement(int a, int b) {
  send(PlatformOp::updateAchievement, {a, b});
}
void AdsManager::moreGames() {
  engine::log("Show More Games");
  send(PlatformOp::moreGames);
}
void AdsManager::showMail() {
  send(PlatformOp::showMail);
}
void AdsManager::showAdMob() {
  engine::log("AddMob Show");
  send(PlatformOp::showAdMob);
}
void AdsManager::showFullAdmob() {
  send(PlatformOp::showFullAdmob);
}
void AdsManager::hideAdmob() {
  send(PlatformOp::hideAdmob);
}
void AdsManager::postFB(int score) {
  send(PlatformOp::postFB, {score, 0});
}
void AdsManager::postTW(int score) {
  engine::log("postTW");
  std::string text = shareText(score);
  // Logged before the send, which moves the string away.
  engine::log("%s", text.c_str());
  send(PlatformOp::postTW, {std::move(text)});
}
void AdsManager::showFacebook() {
  send(PlatformOp::showFacebook);
}
void AdsManager::showTwitter() {
  send(PlatformOp::showTwitter);
}
void AdsManager::showChartboost() {
  send(PlatformOp::showChartboost);
}
void AdsManager::showRate() {
  send(PlatformOp::showRate);
}
void AdsManager::OpenURL(const char* url) {
  // The null test comes first so that a null pointer is never dereferenced.
  if (!url || !*url) {
    engine::log("Platform: OpenURL without an address");
    return;
  }
  // Copies the address, so a side that keeps its arguments, as the desktop's call record does,
  // does not depend on the caller's buffer.
  send(PlatformOp::OpenURL, {std::string(url)});
}

void AdsManager::sendBuy50Diamond() {
  send(PlatformOp::sendBuy50Diamond);
}
void AdsManager::sendBuy100Diamond() {
  send(PlatformOp::sendBuy100Diamond);
}
void AdsManager::sendBuy220Diamond() {
  send(PlatformOp::sendBuy220Diamond);
}
void AdsManager::sendBuy550Diamond() {
  send(PlatformOp::sendBuy550Diamond);
}
void AdsManager::sendBuy900Diamond() {
  send(PlatformOp::sendBuy900Diamond);
}
void AdsManager::sendBuy1200Diamond() {
  send(PlatformOp::sendBuy1200Diamond);
}
void AdsManager::sendBuy1500Diamond() {
  send(PlatformOp::sendBuy1500Diamond);
}
void AdsManager::sendBuy2000Diamond() {
  send(PlatformOp::sendBuy2000Diamond);
}

bool AdsManager::purchasePending(int pack) {
  // Without an installed side the answer is false.
  return platformSide() && platformSide()->purchasePending(pack);
}

void AdsManager::sendBuyDiamondPack(int pack) {
  using Request = void (*)();
  // Must keep the order of the sendBuy enumerators: the desktop side turns the operation back into
  // a pack with purchasePack and credits that pack's diamonds.
  static constexpr Request kRequests[kPacks] = {
      &sendBuy50Diamond,  &sendBuy100Diamond,  &sendBuy220Diamond,  &sendBuy550Diamond,
      &sendBuy900Diamond, &sendBuy1200Diamond, &sendBuy1500Diamond, &sendBuy2000Diamond,
  };
  // Checked before the array is indexed.
  if (pack < 0 || pack >= kPacks) {
    engine::log("Platform: no diamond pack %d", pack);
    return;
  }
  kRequests[pack]();
}

void AdsManager::showGameOverAds() {
  // Counted before the tests: going from 3 to 4 asks for a rating and then shows Chartboost, and
  // going from 4 to 5 shows only the full-screen advert. Multiples of 4 are even, so a rating is
  // never paired with showFullAdmob.
  ++g_adsNum;
  if (g_adsNum % 4 == 0) showRate();
  if (g_adsNum % 2 != 0)
    showFullAdmob();
  else
    showChartboost();
}

void AdsManager::showRanking() {
  // Submitted before the board opens, because the desktop overlay is built from the scores held at
  // that moment.
  if (g_iBestScore > 0) updateTopScoreLeaderboard(g_iBestScore);
  showLeaderboards();
}

bool AdsManager::openStorePage() {
  if (!*storePageUrl()) {
    engine::log("Platform: no web address is configured for the store page");
    return false;
  }
  OpenURL(storePageUrl());
  // True means only that an address was passed on; OpenURL returns nothing, so a missing side or a
  // browser failure does not show here.
  return true;
}

bool AdsManager::openSocialPage() {
  // Tested here as well as in OpenURL, because only this test can give the caller a false result.
  if (!*socialPageUrl()) {
    engine::log("Platform: no web address is configured for the social page");
    return false;
  }
  OpenURL(socialPageUrl());
  return true;
}
