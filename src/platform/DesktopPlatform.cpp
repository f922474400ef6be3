// The desktop platform side: the call record, the browser, and the sandbox store.
#include "platform/DesktopPlatform.h"

#include <nlohmann/json.hpp>

#include "app/GameProfile.h"
#include "app/StateDump.h"
#include "engine/Backends.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/PurchaseReport.h"

namespace {
constexpr int kNoticeZ = 100000;       // above every overlay of every screen
constexpr float kNoticeFontSize = 18;  // points
DesktopPlatform* g_installed = nullptr;
}  // namespace

DesktopPlatform::DesktopPlatform(Config config) : config_(std::move(config)) {
  hook_ = engine::Director::instance().addFrameHook([this](double dt) { onFrame(dt); });
}

DesktopPlatform::~DesktopPlatform() {
  engine::Director::instance().removeFrameHook(hook_);
  hideNotice();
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
    return;
  }
  pending_.push_back({diamondNum[pack], kPurchaseDelay});
}

void DesktopPlatform::onFrame(double dt) {
  constexpr double kEpsilon = 1e-9;  // thirty frames of 1/60 s make 0.5 s
  // Completing may open or close nodes but never adds a purchase, so a plain loop is safe.
  std::vector<int> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    it->left -= dt;
    if (it->left <= kEpsilon) {
      due.push_back(it->diamonds);
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // The notice's time runs before a completion of this frame shows a fresh one.
  if (notice_) {
    noticeLeft_ -= dt;
    if (noticeLeft_ <= kEpsilon) hideNotice();
  }
  for (int diamonds : due) completePurchase(diamonds);
}

void DesktopPlatform::completePurchase(int diamonds) {
  engine::log("Sandbox store: %d diamonds bought, no money was charged", diamonds);
  showNotice("Sandbox store: " + std::to_string(diamonds) + " diamonds, no money was charged");
  // The same path as the phone's report; this runs on the game thread.
  deliverPurchaseReport(diamonds);
}

void DesktopPlatform::showNotice(const std::string& text) {
  hideNotice();
  engine::Scene* scene = engine::Director::instance().runningScene();
  if (!scene) return;
  const engine::Size win = engine::Director::instance().winSize();
  notice_ = engine::Label::create(text, "arial", kNoticeFontSize);
  notice_->retain();
  notice_->setColor({255, 230, 120});
  notice_->setPosition(win.width * 0.5f, win.height * 0.06f);
  scene->addChild(notice_, kNoticeZ);
  noticeLeft_ = kNoticeSeconds;
}

void DesktopPlatform::hideNotice() {
  if (!notice_) return;
  notice_->removeFromParent();
  notice_->release();
  notice_ = nullptr;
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
