// The desktop platform side: the call record, the browser, and the sandbox store.
#include "platform/DesktopPlatform.h"

#include <nlohmann/json.hpp>

#include "app/GameProfile.h"
#include "app/ScreenNotice.h"
#include "app/StateDump.h"
#include "engine/Backends.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/PurchaseReport.h"

namespace {
constexpr int kPacks = 8;
constexpr double kFrameSeconds = 1.0 / 60;
constexpr double kEpsilon = 1e-9;  // thirty frames of 1/60 s make 0.5 s
DesktopPlatform* g_installed = nullptr;
}  // namespace

DesktopPlatform::DesktopPlatform(Config config) : config_(std::move(config)) {
  hook_ = engine::Director::instance().addFrameHook([this](double) { onFrame(); });
  // Asked for in an earlier session and never credited: completed at the first frame, once the
  // profile they are credited to has been read.
  const engine::Settings& store = engine::Settings::instance();
  for (int pack = 0; pack < kPacks; ++pack) {
    if (!store.getBool(pendingKey(pack), false)) continue;
    engine::log("Sandbox store: %d diamonds asked for in an earlier session are credited now",
                diamondNum[pack]);
    pending_.push_back({pack, now()});
  }
}

DesktopPlatform::~DesktopPlatform() {
  engine::Director::instance().removeFrameHook(hook_);
  hideScreenNotice();
  if (leaderboardOverlay()) boardOverlay_->removeFromParent(true);
  leaderboardOverlay();  // lets go of it
}

void DesktopPlatform::call(const PlatformMethod& method, const PlatformArgs& args) {
  calls_.push_back(
      {method.operation, args, static_cast<int64_t>(engine::Director::instance().frameCount())});
  if (method.op == PlatformOp::OpenURL) {
    const std::string& url = std::get<std::string>(args.at(0));
    if (config_.openUrl)
      config_.openUrl(url);
    else
      engine::log("Platform: would open %s (headless)", url.c_str());
    return;
  }
  if (method.op == PlatformOp::updateTopScoreLeaderboard) {
    leaderboard().submit(std::get<int>(args.at(0)));
    return;
  }
  if (method.op == PlatformOp::showLeaderboards) {
    showBoard();
    return;
  }
  const int pack = purchasePack(method.op);
  if (pack < 0) return;  // adverts, rating, sharing, mail, achievements: the record is all
  if (!config_.storeAccepts) {
    engine::log("Sandbox store: purchase of %d diamonds declined", diamondNum[pack]);
    showScreenNotice("Purchase cancelled", kNoticeSeconds);
    return;
  }
  if (purchasePending(pack)) {
    engine::log("Sandbox store: %d diamonds already on their way", diamondNum[pack]);
    return;
  }
  // On disk before it can complete: a quit or a kill in the next half second loses nothing.
  engine::Settings& store = engine::Settings::instance();
  store.setBool(pendingKey(pack), true);
  store.flush();
  engine::logDebug("Sandbox store: %d diamonds asked for, pending", diamondNum[pack]);
  pending_.push_back({pack, now() + kPurchaseDelay});
}

bool DesktopPlatform::purchasePending(int pack) const {
  for (const Pending& p : pending_)
    if (p.pack == pack) return true;
  return false;
}

std::string DesktopPlatform::pendingKey(int pack) {
  return "SandboxPurchasePending" + std::to_string(pack + 1);
}

double DesktopPlatform::now() const {
  if (config_.clock) return config_.clock();
  return static_cast<double>(engine::Director::instance().frameCount()) * kFrameSeconds;
}

engine::Label* DesktopPlatform::notice() const {
  return screenNotice();
}

void DesktopPlatform::onFrame() {
  // Completing may open or close nodes but never adds a purchase, so a plain loop is safe.
  std::vector<int> due;
  const double t = now();
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (it->due - t <= kEpsilon) {
      due.push_back(it->pack);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (int pack : due) completePurchase(pack);
}

void DesktopPlatform::completePurchase(int pack) {
  const int diamonds = diamondNum[pack];
  engine::Settings& store = engine::Settings::instance();
  // Marked done in the flush that credits it, so it is credited once whatever moment a kill
  // comes; the same path as the phone's report, on the game thread.
  store.setBool(pendingKey(pack), false);
  const int flushes = store.flushCount();
  deliverPurchaseReport(diamonds);
  if (store.flushCount() == flushes) store.flush();  // a report that credited nothing
  engine::log("Sandbox store: %d diamonds bought, no money was charged", diamonds);
  showScreenNotice("Sandbox store: " + std::to_string(diamonds) + " diamonds, no money was charged",
                   kNoticeSeconds);
}

LocalLeaderboard& DesktopPlatform::leaderboard() {
  if (!board_)
    board_ = std::make_unique<LocalLeaderboard>(engine::Settings::instance().directory());
  return *board_;
}

engine::Layer* DesktopPlatform::leaderboardOverlay() {
  // A tap, or the scene going away, takes the overlay off its parent.
  if (boardOverlay_ && !boardOverlay_->parent()) {
    boardOverlay_->release();
    boardOverlay_ = nullptr;
  }
  return boardOverlay_;
}

void DesktopPlatform::showBoard() {
  if (leaderboardOverlay()) boardOverlay_->removeFromParent(true);
  leaderboardOverlay();
  boardOverlay_ = showLeaderboardOverlay(leaderboard().scores());
  if (boardOverlay_) boardOverlay_->retain();
}

nlohmann::json DesktopPlatform::callsJson() const {
  nlohmann::json out = nlohmann::json::array();
  for (const PlatformCall& c : calls_) {
    nlohmann::json args = nlohmann::json::array();
    for (const PlatformArg& a : c.args) std::visit([&](const auto& v) { args.push_back(v); }, a);
    out.push_back({{"op", c.operation}, {"args", args}, {"frame", c.frame}});
  }
  return out;
}

void openInBrowser(const std::string& url) {
  std::string error = "this machine has no web browser";
  const auto open = engine::backends().openUrl;
  if (!open || !open(url, &error))
    engine::log("Platform: cannot open %s: %s", url.c_str(), error.c_str());
}

DesktopPlatform* installDesktopPlatform(DesktopPlatform::Config config) {
  auto side = std::make_unique<DesktopPlatform>(std::move(config));
  DesktopPlatform* raw = side.get();
  setPlatformSide(std::move(side));
  g_installed = raw;
  setStateDumpSection("platform_calls", [] {
    return g_installed ? g_installed->callsJson() : nlohmann::json::array();
  });
  attachGameThread();
  return raw;
}

void uninstallDesktopPlatform() {
  detachGameThread();
  setStateDumpSection("platform_calls", nullptr);
  if (g_installed && platformSide() == g_installed) setPlatformSide(nullptr);
  g_installed = nullptr;
}
