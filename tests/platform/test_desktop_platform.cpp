// The desktop platform side and the purchase report: the call record in the state dump, the
// browser, the sandbox store (0.5 s of game time, accept or decline), ignored and saturating
// amounts, and reports from another thread applied on the game thread.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/GameProfile.h"
#include "app/StateDump.h"
#include "engine/Engine.h"
#include "platform/AdsManager.h"
#include "platform/DesktopPlatform.h"
#include "platform/PurchaseReport.h"
#include "support/game/GameHarness.h"

namespace {

class DesktopPlatformTest : public ::testing::Test {
 protected:
  testing_support::GameHarness harness;
  std::vector<std::string> opened;
  DesktopPlatform* side = nullptr;

  void SetUp() override {
    harness.director().runWithScene(engine::Scene::create());
    install(true);
  }
  void TearDown() override {
    uninstallDesktopPlatform();
    setPurchaseReceiver(nullptr);
  }
  void install(bool accepts, std::function<double()> clock = nullptr) {
    uninstallDesktopPlatform();
    DesktopPlatform::Config config;
    config.openUrl = [this](const std::string& url) { opened.push_back(url); };
    config.storeAccepts = accepts;
    config.clock = std::move(clock);
    side = installDesktopPlatform(std::move(config));
  }
  // A new process on the same store: the old side goes without completing anything.
  void restart() {
    uninstallDesktopPlatform();
    harness.restartProfile();
    install(true);
  }
  int savedDiamonds() { return engine::Settings::instance().getInt("Diamonds", -1); }
};

TEST_F(DesktopPlatformTest, EveryCallIsRecordedWithItsFrameAndListedInTheStateDump) {
  const int64_t f0 = static_cast<int64_t>(harness.director().frameCount());
  harness.step(3);
  AdsManager::updateAchievement(2, 9);
  harness.step(2);
  AdsManager::showMail();
  AdsManager::postTW(1);
  const nlohmann::json calls = dumpGameState()["platform_calls"];
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0],
            (nlohmann::json{{"op", "updateAchievement"}, {"args", {2, 9}}, {"frame", f0 + 3}}));
  EXPECT_EQ(
      calls[1],
      (nlohmann::json{{"op", "showMail"}, {"args", nlohmann::json::array()}, {"frame", f0 + 5}}));
  EXPECT_EQ(calls[2]["args"][0], shareText(1));
  uninstallDesktopPlatform();
  EXPECT_FALSE(dumpGameState().contains("platform_calls"));
}

TEST_F(DesktopPlatformTest, OpenUrlGoesToTheBrowserOrOnlyToTheRecordWhenHeadless) {
  AdsManager::OpenURL("https://example.org/vornix");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/vornix"}));
  uninstallDesktopPlatform();
  side = installDesktopPlatform({});  // headless: no opener
  testing_support::LogCapture log;
  AdsManager::OpenURL("https://example.org/x");
  EXPECT_EQ(opened.size(), 1u);
  EXPECT_EQ(side->calls().size(), 1u);
  EXPECT_TRUE(log.contains("would open https://example.org/x"));
}

TEST_F(DesktopPlatformTest, AdvertsRatingSharingAndMailChangeNothing) {
  g_iDiamonds = 3;
  const int flushes = engine::Settings::instance().flushCount();
  for (auto op : {AdsManager::showFullAdmob, AdsManager::showChartboost, AdsManager::showRate,
                  AdsManager::showMail, AdsManager::showFacebook, AdsManager::hideAdmob})
    op();
  harness.step(60);
  EXPECT_EQ(side->calls().size(), 6u);
  EXPECT_EQ(g_iDiamonds, 3);
  EXPECT_EQ(engine::Settings::instance().flushCount(), flushes);
  EXPECT_EQ(side->notice(), nullptr);
}

TEST_F(DesktopPlatformTest, SandboxStoreCompletesHalfASecondOfGameTimeLaterEvenWhilePaused) {
  g_iDiamonds = 10;
  AdsManager::sendBuy550Diamond();
  harness.director().pause();  // a battle's panel under the shop pauses the director
  harness.step(29);
  EXPECT_EQ(g_iDiamonds, 10);
  EXPECT_EQ(side->pendingPurchases(), 1);
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 560);
  EXPECT_EQ(savedDiamonds(), 560);
  ASSERT_NE(side->notice(), nullptr);
  EXPECT_NE(side->notice()->text().find("no money was charged"), std::string::npos);
  EXPECT_EQ(side->notice()->parent()->parent(), harness.director().runningScene());  // on its plate
  harness.step(119);
  EXPECT_NE(side->notice(), nullptr);
  harness.step(1);
  EXPECT_EQ(side->notice(), nullptr);
  harness.restartProfile();
  EXPECT_EQ(g_iDiamonds, 560);
}

TEST_F(DesktopPlatformTest, SandboxStoreCompletesEveryRequestAndCreditsThroughTheReceiver) {
  std::vector<int> received;
  setPurchaseReceiver([&](int d) {
    received.push_back(d);
    return true;  // an open overlay took it
  });
  g_iDiamonds = 0;
  AdsManager::sendBuy50Diamond();
  harness.step(10);
  AdsManager::sendBuy2000Diamond();
  harness.step(30);
  EXPECT_EQ(received, (std::vector<int>{50, 2000}));
  EXPECT_EQ(g_iDiamonds, 0);  // the overlay credits, not the bridge
}

TEST_F(DesktopPlatformTest, DeclinedPurchasesProduceNoReportAndSaySoOnScreen) {
  install(false);
  g_iDiamonds = 7;
  testing_support::LogCapture log;
  AdsManager::sendBuy100Diamond();
  ASSERT_NE(side->notice(), nullptr);
  EXPECT_EQ(side->notice()->text(), "Purchase cancelled");
  EXPECT_EQ(side->notice()->parent()->parent(), harness.director().runningScene());  // on its plate
  harness.step(120);
  EXPECT_EQ(g_iDiamonds, 7);
  EXPECT_EQ(side->pendingPurchases(), 0);
  EXPECT_EQ(side->notice(), nullptr);
  EXPECT_TRUE(log.contains("declined"));
  EXPECT_EQ(side->calls().size(), 1u);
}

// The delay is half a second of the clock the host gives, however few frames it draws (a paused
// battle in a window draws a handful a second).
TEST_F(DesktopPlatformTest, TheDelayIsCountedOnTheClockNotInFrames) {
  double clock = 100;
  install(true, [&] { return clock; });
  g_iDiamonds = 0;
  AdsManager::sendBuy220Diamond();
  clock += 0.26;
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 0);
  clock += 0.25;
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 220);
}

// A purchase is on disk as pending from the moment it is asked for; the credit and its mark as
// done are one save. One left pending by a quit or a kill completes at the next start, once.
TEST_F(DesktopPlatformTest, APendingPurchaseSurvivesARestartAndIsCreditedOnce) {
  g_iDiamonds = 10;
  saveProfile({PKey::Diamonds});
  AdsManager::sendBuy550Diamond();
  EXPECT_TRUE(AdsManager::purchasePending(3));
  EXPECT_FALSE(AdsManager::purchasePending(2));
  harness.step(5);
  restart();  // killed within the half second
  EXPECT_EQ(g_iDiamonds, 10);
  EXPECT_EQ(side->pendingPurchases(), 1);
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 560);
  EXPECT_EQ(side->pendingPurchases(), 0);
  restart();
  restart();
  harness.step(60);
  EXPECT_EQ(g_iDiamonds, 560);

  // Completed in one save: a restart straight after it finds the credit and nothing pending.
  const int flushes = engine::Settings::instance().flushCount();
  AdsManager::sendBuy50Diamond();
  EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);  // the pending mark
  harness.step(30);
  EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 2);  // credit and mark together
  restart();
  harness.step(60);
  EXPECT_EQ(g_iDiamonds, 610);
}

TEST_F(DesktopPlatformTest, ASecondRequestOfAPackOnItsWayAsksForNothingMore) {
  g_iDiamonds = 0;
  AdsManager::sendBuy100Diamond();
  harness.step(10);
  AdsManager::sendBuy100Diamond();
  EXPECT_EQ(side->pendingPurchases(), 1);
  harness.step(60);
  EXPECT_EQ(g_iDiamonds, 100);
  AdsManager::sendBuy100Diamond();  // done: a new request is a new purchase
  harness.step(30);
  EXPECT_EQ(g_iDiamonds, 200);
}

TEST_F(DesktopPlatformTest, ReportsOfZeroOrLessAreIgnoredAndSumsSaturate) {
  g_iDiamonds = 40;
  testing_support::LogCapture log;
  deliverPurchaseReport(0);
  deliverPurchaseReport(-550);
  EXPECT_EQ(g_iDiamonds, 40);
  EXPECT_TRUE(log.contains("Purchase report of -550 diamonds ignored"));
  g_iDiamonds = INT_MAX - 100;
  deliverPurchaseReport(550);
  EXPECT_EQ(g_iDiamonds, INT_MAX);
  EXPECT_EQ(savedDiamonds(), INT_MAX);
}

TEST_F(DesktopPlatformTest, TwoReportsCreditTwiceAndAReportWithoutARequestCreditsToo) {
  g_iDiamonds = 0;
  deliverPurchaseReport(550);
  deliverPurchaseReport(550);
  EXPECT_EQ(g_iDiamonds, 1100);
}

TEST_F(DesktopPlatformTest, AReportFromAnotherThreadIsAppliedOnTheGameThreadAtTheNextFrame) {
  const std::thread::id game = std::this_thread::get_id();
  std::vector<std::thread::id> appliedOn;
  setPurchaseReceiver([&](int d) {
    appliedOn.push_back(std::this_thread::get_id());
    g_iDiamonds += d;
    return true;
  });
  g_iDiamonds = 0;
  std::thread billing([] { deliverPurchaseReport(220); });
  billing.join();
  EXPECT_EQ(g_iDiamonds, 0);
  EXPECT_EQ(queuedPurchaseReports(), 1);
  harness.step(1);
  EXPECT_EQ(g_iDiamonds, 220);
  EXPECT_EQ(queuedPurchaseReports(), 0);
  EXPECT_EQ(appliedOn, (std::vector<std::thread::id>{game}));
  deliverPurchaseReport(50);  // on the game thread: at once
  EXPECT_EQ(g_iDiamonds, 270);
}

// The reports queued for one frame are one save, whether the profile or an open overlay takes
// them, and every one of them is on disk after it.
TEST_F(DesktopPlatformTest, AFramesQueuedReportsAreSavedInOneFlush) {
  for (bool overlay : {false, true}) {
    SCOPED_TRACE(overlay);
    setPurchaseReceiver(overlay ? PurchaseReceiver([](int d) {
      creditDiamonds(d);  // as the shop overlay does
      return true;
    })
                                : nullptr);
    g_iDiamonds = 0;
    saveProfile({PKey::Diamonds});
    std::thread billing([] {
      for (int i = 0; i < 3200; ++i) deliverPurchaseReport(50);
    });
    billing.join();
    const int flushes = engine::Settings::instance().flushCount();
    harness.step(1);
    EXPECT_EQ(engine::Settings::instance().flushCount(), flushes + 1);
    EXPECT_EQ(g_iDiamonds, 160000);
    harness.restartProfile();
    EXPECT_EQ(g_iDiamonds, 160000);
  }
}

}  // namespace
