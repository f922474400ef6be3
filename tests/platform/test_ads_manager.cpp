// AdsManager: every operation reaches its platform class, method and signature with the right
// arguments; the log lines; the game-over ad rotation; the ranking call; the two web pages.
#include <gtest/gtest.h>

#include <functional>

#include "app/GameProfile.h"
#include "platform/AdsManager.h"
#include "support/game/GameHarness.h"

namespace {

// Replaces the platform side with a recorder, calls AdsManager and compares what arrived with the
// expected class, method, signature and arguments. A call passes from AdsManager to the installed
// side, which appends one record to the fixture's vector; tests that make several calls clear that
// vector in between, so a count or an index refers to the latest one. The ad rotation and the
// ranking also depend on global game values, which their tests set first.
struct Sent {
  std::string operation, classPath, method, signature;
  PlatformArgs args;
};

// The recording side the tests install: it only writes down what reaches it.
class RecordingSide : public PlatformSide {
 public:
  explicit RecordingSide(std::vector<Sent>* out) : out_(out) {}
  void call(const PlatformMethod& m, const PlatformArgs& args) override {
    // The values fill Sent in the order its members are declared. Four of them are strings, so
    // reordering those members would still compile but mix up the fields.
    out_->push_back({m.operation, m.classPath, m.method, m.signature, args});
  }

 private:
  // Not owned: it points at the fixture's `sent`, so the recorder must be out of use before the
  // fixture is destroyed.
  std::vector<Sent>* out_;
};

class AdsManagerTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  std::vector<Sent> sent;
  // The side that was installed before is kept and handed back in TearDown, so the recorder does
  // not stay installed for later tests.
  void SetUp() override { previous_ = setPlatformSide(std::make_unique<RecordingSide>(&sent)); }
  void TearDown() override { setPlatformSide(std::move(previous_)); }
  std::vector<std::string> operations() const {
    std::vector<std::string> ops;
    for (const Sent& s : sent) ops.push_back(s.operation);
    return ops;
  }

 private:
  std::unique_ptr<PlatformSide> previous_;
};

// JNI writes class names with slashes instead of dots.
constexpr const char* kHelper = "org/strato/lib/StratoHelper";
constexpr const char* kProduct = "com/kelda/vornix/Vornix";

// Counts the parameters of a JNI method signature and checks each against an argument.
bool argsFitSignature(const std::string& signature, const PlatformArgs& args) {
  // `i` starts past the opening parenthesis and `n` counts parameters. For "(II)V" with {3, 8},
  // the two I's take i to 3 and n to 2; the loop stops at the closing parenthesis and the rest is
  // ")V", so the arguments fit.
  size_t i = 1, n = 0;
  for (; signature[i] != ')'; ++n) {
    // Stops a signature with more parameters than arguments before args[n] is read out of range.
    if (n >= args.size()) return false;
    if (signature[i] == 'I') {
      if (!std::holds_alternative<int>(args[n])) return false;
      ++i;
    } else if (signature.compare(i, 18, "Ljava/lang/String;") == 0) {
      if (!std::holds_alternative<std::string>(args[n])) return false;
      i += 18;
    } else {
      return false;
    }
  }
  // Catches surplus arguments, such as two ints for "(I)V", where n ends at 1, and a return type
  // other than void.
  return n == args.size() && signature.substr(i) == ")V";
}

TEST_F(AdsManagerTest, EveryOperationReachesItsClassMethodAndSignatureWithItsArguments) {
  struct Case {
    std::function<void()> call;
    const char* operation;
    const char* classPath;
    const char* method;
    const char* signature;
    PlatformArgs args;
  };
  const std::string share = "Beat me!\nMy score is 77 on Pallanto.\n Enjoy this game!\n";
  // JNI looks methods up by exact name and signature, so letter case counts: hideAdmob must reach
  // hideAdMob, and showChartboost must reach ShowChartboost. postFB takes one score but sends a
  // second int, 0, to fill "(II)V".
  const Case cases[] = {
      {AdsManager::gameServicesSignIn,
       "gameServicesSignIn",
       kHelper,
       "gameServicesSignIn",
       "()V",
       {}},
      {AdsManager::showLeaderboards, "showLeaderboards", kHelper, "showLeaderboards", "()V", {}},
      {AdsManager::showAchievements, "showAchievements", kHelper, "showAchievements", "()V", {}},
      {[] { AdsManager::updateTopScoreLeaderboard(4321); },
       "updateTopScoreLeaderboard",
       kHelper,
       "updateTopScoreLeaderboard",
       "(I)V",
       {4321}},
      {[] { AdsManager::updateTotalScoreLeaderboard(99); },
       "updateTotalScoreLeaderboard",
       kHelper,
       "updateTotalScoreLeaderboard",
       "(I)V",
       {99}},
      {[] { AdsManager::updateAchievement(3, 8); },
       "updateAchievement",
       kHelper,
       "updateAchievement",
       "(II)V",
       {3, 8}},
      {AdsManager::moreGames, "moreGames", kHelper, "showChartBoostMoreApp", "()V", {}},
      {AdsManager::showMail, "showMail", kHelper, "showMail", "()V", {}},
      {AdsManager::showAdMob, "showAdMob", kHelper, "showAdMob", "()V", {}},
      {AdsManager::showFullAdmob, "showFullAdmob", kHelper, "showFullAdmob", "()V", {}},
      {AdsManager::hideAdmob, "hideAdmob", kHelper, "hideAdMob", "()V", {}},
      {[] { AdsManager::postFB(1200); }, "postFB", kHelper, "postFB", "(II)V", {1200, 0}},
      {[] { AdsManager::postTW(77); },
       "postTW",
       "com/quor/pallanto/pallanto",
       "postToTW",
       "(Ljava/lang/String;)V",
       {share}},
      {AdsManager::showFacebook, "showFacebook", kHelper, "showFacebook", "()V", {}},
      {AdsManager::showTwitter, "showTwitter", kHelper, "showTwitter", "()V", {}},
      {AdsManager::showChartboost, "showChartboost", kHelper, "ShowChartboost", "()V", {}},
      {AdsManager::showRate, "showRate", kProduct, "ShowRate", "()V", {}},
      {[] { AdsManager::OpenURL("https://example.org/a b"); },
       "OpenURL",
       kProduct,
       "OpenURL",
       "(Ljava/lang/String;)V",
       {std::string("https://example.org/a b")}},
      {AdsManager::sendBuy50Diamond, "sendBuy50Diamond", kProduct, "onRecieveBuy50Gems", "()V", {}},
      {AdsManager::sendBuy100Diamond,
       "sendBuy100Diamond",
       kProduct,
       "onRecieveBuy100Gems",
       "()V",
       {}},
      {AdsManager::sendBuy220Diamond,
       "sendBuy220Diamond",
       kProduct,
       "onRecieveBuy220Gems",
       "()V",
       {}},
      {AdsManager::sendBuy550Diamond,
       "sendBuy550Diamond",
       kProduct,
       "onRecieveBuy550Gems",
       "()V",
       {}},
      {AdsManager::sendBuy900Diamond,
       "sendBuy900Diamond",
       kProduct,
       "onRecieveBuy900Gems",
       "()V",
       {}},
      {AdsManager::sendBuy1200Diamond,
       "sendBuy1200Diamond",
       kProduct,
       "onRecieveBuy1200Gems",
       "()V",
       {}},
      {AdsManager::sendBuy1500Diamond,
       "sendBuy1500Diamond",
       kProduct,
       "onRecieveBuy1500Gems",
       "()V",
       {}},
      {AdsManager::sendBuy2000Diamond,
       "sendBuy2000Diamond",
       kProduct,
       "onRecieveBuy2000Gems",
       "()V",
       {}},
  };
  // An operation added to the platform table without a case here fails at this count.
  ASSERT_EQ(std::size(cases), platformMethods().size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    sent.clear();
    c.call();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].operation, c.operation);
    EXPECT_EQ(sent[0].classPath, c.classPath);
    EXPECT_EQ(sent[0].method, c.method);
    EXPECT_EQ(sent[0].signature, c.signature);
    EXPECT_EQ(sent[0].args, c.args);
    // Checks the pair against itself: a wrong signature copied into both the table and the case
    // would pass the comparisons above.
    EXPECT_TRUE(argsFitSignature(sent[0].signature, sent[0].args));
  }
}

TEST_F(AdsManagerTest, TheTableIsInOperationOrderAndPacksMapToTheirRequests) {
  // A row's position must equal the numeric value of its op, so a new operation needs the same
  // place in the enum and in the table.
  for (size_t i = 0; i < platformMethods().size(); ++i)
    EXPECT_EQ(static_cast<size_t>(platformMethods()[i].op), i) << platformMethods()[i].operation;
  for (int pack = 0; pack < 8; ++pack) {
    SCOPED_TRACE(pack);
    sent.clear();
    AdsManager::sendBuyDiamondPack(pack);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "onRecieveBuy" + std::to_string(diamondNum[pack]) + "Gems");
    EXPECT_EQ(purchasePack(purchaseOp(pack)), pack);
  }
  sent.clear();
  // The indexes just outside 0 to 7 must send nothing.
  AdsManager::sendBuyDiamondPack(8);
  AdsManager::sendBuyDiamondPack(-1);
  EXPECT_TRUE(sent.empty());
  // An operation that buys nothing gives -1, which cannot be confused with pack 0.
  EXPECT_EQ(purchasePack(PlatformOp::showRate), -1);
}

TEST_F(AdsManagerTest, LogLinesComeBeforeTheCall) {
  testing_support::LogCapture log;
  AdsManager::moreGames();
  AdsManager::showAdMob();
  AdsManager::postTW(5);
  // The share text is one entry despite its inner line breaks, and it lacks the final newline that
  // the sent text has.
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"Show More Games", "AddMob Show", "postTW",
                                      "Beat me!\nMy score is 5 on Pallanto.\n Enjoy this game!"}));
}

TEST_F(AdsManagerTest, ShareTextIsCutToItsBufferWithoutOverflow) {
  // Written as a subtraction because 2147483648 does not fit an int. This score has the most
  // characters an int can print, 11, and makes a text of 64.
  EXPECT_EQ(shareText(-2147483647 - 1),
            "Beat me!\nMy score is -2147483648 on Pallanto.\n Enjoy this game!\n");
  EXPECT_LT(shareText(2147483647).size(), 128u);
}

TEST_F(AdsManagerTest, GameOverAdsRotateOverEightGameOvers) {
  // The rotation follows this global counter, so the expected order holds only from a known start.
  g_adsNum = 0;
  std::vector<std::vector<std::string>> perGameOver;
  for (int i = 0; i < 8; ++i) {
    sent.clear();
    AdsManager::showGameOverAds();
    perGameOver.push_back(operations());
  }
  using V = std::vector<std::string>;
  const V full{"showFullAdmob"}, wall{"showChartboost"}, rateWall{"showRate", "showChartboost"};
  // The pattern repeats after four game overs: the rate request joins on the 4th and 8th.
  EXPECT_EQ(perGameOver, (std::vector<V>{full, wall, full, rateWall, full, wall, full, rateWall}));
  EXPECT_EQ(g_adsNum, 8);
}

TEST_F(AdsManagerTest, RankingSubmitsOnlyAScoreAboveZero) {
  g_iBestScore = 0;
  AdsManager::showRanking();
  EXPECT_EQ(operations(), (std::vector<std::string>{"showLeaderboards"}));
  sent.clear();
  g_iBestScore = 18250;
  AdsManager::showRanking();
  // The score must be submitted before the leaderboards open.
  EXPECT_EQ(operations(),
            (std::vector<std::string>{"updateTopScoreLeaderboard", "showLeaderboards"}));
  EXPECT_EQ(sent[0].args, (PlatformArgs{18250}));
}

TEST_F(AdsManagerTest, WebPagesOpenTheBuildsAddressOrSayNoneIsConfigured) {
  struct Case {
    bool (*open)();
    const char* url;
    const char* logged;
  };
  for (Case c : {Case{AdsManager::openStorePage, storePageUrl(), "the store page"},
                 Case{AdsManager::openSocialPage, socialPageUrl(), "the social page"}}) {
    SCOPED_TRACE(c.logged);
    sent.clear();
    testing_support::LogCapture log;
    // The result tells whether an address is set. The pointer is dereferenced, so an unset address
    // has to be an empty string, not null.
    EXPECT_EQ(c.open(), *c.url != '\0');
    if (*c.url) {
      ASSERT_EQ(operations(), (std::vector<std::string>{"OpenURL"}));
      EXPECT_EQ(sent[0].args, (PlatformArgs{std::string(c.url)}));
    } else {
      EXPECT_TRUE(sent.empty());
      EXPECT_TRUE(log.contains(std::string("no web address is configured for ") + c.logged));
    }
  }
}

TEST_F(AdsManagerTest, AnEmptyAddressOrNoSideSendsNothing) {
  AdsManager::OpenURL("");
  AdsManager::OpenURL(nullptr);
  EXPECT_TRUE(sent.empty());
  // `mine` keeps the recorder alive while no side is installed, and it goes back at the end so
  // that TearDown finds the usual state.
  auto mine = setPlatformSide(nullptr);
  testing_support::LogCapture log;
  AdsManager::showRate();
  EXPECT_TRUE(log.contains("no platform side for showRate"));
  setPlatformSide(std::move(mine));
}

}  // namespace
