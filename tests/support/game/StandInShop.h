// Stands in for the currency shop overlay while it lives: each opening lays an empty layer over
// the screen and records what it was opened with, so a test can check the opening and play the
// overlay's part (redraw the header, close) through the recorded host.
#pragma once

#include "app/ScreenKit.h"
#include "engine/Engine.h"

namespace testing_support {

class StandInShop {
 public:
  // Registers over whatever overlay the game registered (make it after the GameHarness).
  StandInShop() {
    registerShopOverlay([this](engine::Node* parent, ShopHost* host, int kind, int z) {
      ++opened;
      this->parent = parent;
      this->host = host;
      this->kind = kind;
      this->z = z;
      overlay = engine::Layer::create();
      parent->addChild(overlay, z);
      return overlay;
    });
  }
  ~StandInShop() { registerShopOverlay(nullptr); }
  StandInShop(const StandInShop&) = delete;
  StandInShop& operator=(const StandInShop&) = delete;

  // Of the last opening; `opened` counts them all.
  int opened = 0;
  engine::Node* parent = nullptr;
  ShopHost* host = nullptr;
  int kind = 0, z = 0;
  engine::Layer* overlay = nullptr;  // owned by the node tree
};

}  // namespace testing_support
