// The desktop's side of the platform seam: every call recorded with its frame, web pages in the
// default browser, a local top ten for the leaderboards, and a sandbox store that completes
// purchases itself without charging money.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/AdsManager.h"
#include "platform/LocalLeaderboard.h"

namespace engine {
class Label;
class Layer;
}  // namespace engine

// One call that reached the desktop side.
struct PlatformCall {
  std::string operation;  // the AdsManager name
  PlatformArgs args;      // as the platform method takes them
  int64_t frame;          // frames the director had stepped when the call was made
};

class DesktopPlatform : public PlatformSide {
 public:
  struct Config {
    // Opens a web address in the default browser; empty records only (headless runs).
    std::function<void(const std::string& url)> openUrl;
    // The sandbox store completes a purchase (true) or drops it as a cancelled one (false).
    bool storeAccepts = true;
    // The clock the store's delay is counted on, in seconds. Empty: 1/60 s per frame stepped,
    // the clock of a headless run (fixed frames), so that replays stay exact. A window gives
    // the real clock: a paused battle draws few frames a second, and a purchase still takes
    // half a second.
    std::function<double()> clock;
  };
  // Seconds between a purchase request and its report.
  static constexpr double kPurchaseDelay = 0.5;
  // Seconds the "no money was charged" notice stays on screen.
  static constexpr double kNoticeSeconds = 2.0;

  explicit DesktopPlatform(Config config);
  ~DesktopPlatform() override;

  void call(const PlatformMethod& method, const PlatformArgs& args) override;
  // A request of this pack was asked for and has not been credited yet.
  bool purchasePending(int pack) const override;
  // The store key that marks a request of pack 0..7 as asked for and not yet credited.
  static std::string pendingKey(int pack);

  const std::vector<PlatformCall>& calls() const { return calls_; }
  // [{"op": name, "args": [...], "frame": n}, ...] in call order.
  nlohmann::json callsJson() const;
  int pendingPurchases() const { return static_cast<int>(pending_.size()); }
  // The notice on the running scene, or null.
  engine::Label* notice() const;
  // The scores submitted on this machine (read from the data directory at first use).
  LocalLeaderboard& leaderboard();
  // The leaderboard overlay while it is open, or null.
  engine::Layer* leaderboardOverlay();

 private:
  void onFrame();
  double now() const;
  void completePurchase(int pack);
  void showBoard();

  Config config_;
  std::vector<PlatformCall> calls_;
  // A request asked for and written to the store as pending; a real store re-delivers what the
  // game has not taken, so one left pending by a quit or a kill is completed at the next start.
  struct Pending {
    int pack;
    double due;  // on the clock, seconds
  };
  std::vector<Pending> pending_;
  int hook_ = 0;
  std::unique_ptr<LocalLeaderboard> board_;
  engine::Layer* boardOverlay_ = nullptr;  // retained while we may still ask about it
};

// Opens a web page through the engine's browser backend, with a log line when it fails.
void openInBrowser(const std::string& url);

// Installs a DesktopPlatform as the platform side, lists its calls in the state dump as
// "platform_calls", and makes the calling thread the game thread. Returns the installed side
// (owned by the seam). uninstallDesktopPlatform undoes all three.
DesktopPlatform* installDesktopPlatform(DesktopPlatform::Config config);
void uninstallDesktopPlatform();
