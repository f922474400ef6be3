// The local leaderboard: load, rank, atomic save, and the overlay.
#include "platform/LocalLeaderboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/CommonUtiles.h"
#include "engine/Engine.h"

namespace {

constexpr int kOverlayZ = 90000;  // over every screen's overlays, under the store's notice
constexpr float kRowSize = 22;    // points
// Design units of "leaderboard_bg.png" (the generator draws the troughs there): the first row's
// centre and the step between rows, the rank's medal, the score's column, the close button.
constexpr int kRow0 = 236, kRowStep = 36, kRankX = 104, kScoreX = 270;
constexpr int kCloseX = 70, kCloseY = 150;
const engine::Color3B kRankInk{20, 22, 40};  // on the gold medals
const engine::Color3B kScoreInk{255, 244, 214};

bool writeAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

LocalLeaderboard::LocalLeaderboard(std::string dir) : dir_(std::move(dir)) {
  load();
}

void LocalLeaderboard::load() {
  scores_.clear();
  if (dir_.empty()) return;  // no data directory: the board lives only in this process
  std::ifstream in(path());
  if (!in) return;  // nothing submitted yet
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  in.close();
  bool ok = j.is_object() && j.contains("scores") && j["scores"].is_array();
  if (ok) {
    for (const auto& s : j["scores"]) {
      if (!s.is_number_integer() || s.get<long long>() <= 0 || s.get<long long>() > INT32_MAX) {
        ok = false;
        break;
      }
      scores_.push_back(s.get<int>());
    }
  }
  if (!ok) {
    scores_.clear();
    const std::string aside = path() + ".damaged";
    std::rename(path().c_str(), aside.c_str());
    engine::log("Leaderboard: %s cannot be read; moved to %s, starting empty", path().c_str(),
                aside.c_str());
    return;
  }
  std::stable_sort(scores_.begin(), scores_.end(), std::greater<int>());
  if (scores_.size() > kSize) scores_.resize(kSize);
}

bool LocalLeaderboard::submit(int score) {
  if (score <= 0) return false;
  const auto at = std::upper_bound(scores_.begin(), scores_.end(), score, std::greater<int>());
  if (at == scores_.end() && scores_.size() >= kSize) return false;
  scores_.insert(at, score);
  if (scores_.size() > kSize) scores_.resize(kSize);
  save();
  return true;
}

bool LocalLeaderboard::save() const {
  if (dir_.empty()) return false;  // never a file at the root for want of a directory
  // Temporary file, fsync, rename: a crash leaves the old board or the new one.
  const std::string tmp = path() + ".tmp";
  const std::string data = nlohmann::json{{"scores", scores_}}.dump() + "\n";
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  bool ok = fd >= 0 && writeAll(fd, data) && ::fsync(fd) == 0;
  if (fd >= 0) ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(tmp.c_str(), path().c_str()) == 0;
  if (!ok) {
    std::remove(tmp.c_str());
    engine::log("Leaderboard: cannot save %s", path().c_str());
  }
  return ok;
}

engine::Layer* showLeaderboardOverlay(const std::vector<int>& scores) {
  engine::Scene* scene = engine::Director::instance().runningScene();
  if (!scene) return nullptr;
  const engine::Size win = engine::Director::instance().winSize();
  engine::Layer* overlay = engine::Layer::create();
  auto close = [overlay](engine::Node*) { overlay->removeFromParent(true); };

  // One window-sized item takes every tap and closes the board; the X in the panel's corner
  // shows that it closes.
  engine::MenuItemImage* shade =
      engine::MenuItemImage::create("black_alpha.png", "black_alpha.png", close);
  CommonUtiles::setNormalScale(shade);
  shade->setPosition(win.width * 0.5f, win.height * 0.5f);
  engine::MenuItemImage* closeButton =
      engine::MenuItemImage::create("charge_back.png", "charge_back.png", close);
  CommonUtiles::setNormalScale(closeButton);
  closeButton->setPosition(getX(kCloseX), getY(kCloseY));
  // The dim under the panel, the X over it: two menus, the X's on top takes its taps first.
  engine::Menu* shadeMenu = engine::Menu::create({shade});
  shadeMenu->setPosition(0, 0);
  overlay->addChild(shadeMenu, 0);
  engine::Sprite* panel = engine::Sprite::create("leaderboard_bg.png");
  CommonUtiles::setNormalScale(panel);
  panel->setPosition(win.width * 0.5f, win.height * 0.5f);
  overlay->addChild(panel, 1);
  engine::Menu* closeMenu = engine::Menu::create({closeButton});
  closeMenu->setPosition(0, 0);
  overlay->addChild(closeMenu, 2);

  auto text = [&](const std::string& s, int x, int y, engine::Color3B ink) {
    engine::Label* label = engine::Label::create(s, "arial", kRowSize * fScaleN);
    label->setColor(ink);
    label->setPosition(getX(x), getY(y));
    overlay->addChild(label, 3);
  };
  if (scores.empty()) text("No scores yet", 256, kRow0, kScoreInk);
  for (size_t i = 0; i < scores.size(); ++i) {
    const int y = kRow0 + kRowStep * static_cast<int>(i);
    text(std::to_string(i + 1), kRankX, y, i < 3 ? kRankInk : kScoreInk);  // the top 3 on gold
    text(std::to_string(scores[i]), kScoreX, y, kScoreInk);
  }
  scene->addChild(overlay, kOverlayZ);
  return overlay;
}
