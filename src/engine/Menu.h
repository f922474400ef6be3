// Menus of image items. A touch that begins on a visible, enabled item of a visible, enabled
// menu belongs to that menu: the item shows its selected image while pressed and fires its
// callback when the touch ends inside it.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/Sprite.h"

namespace engine {

class MenuItemImage : public Node {
 public:
  using Callback = std::function<void(Node* item)>;
  // `disabledFile` may be empty. Anchor is the centre; the size is the normal image's.
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               const std::string& disabledFile, Callback callback);
  static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                               Callback callback) {
    return create(normalFile, selectedFile, "", std::move(callback));
  }
  ~MenuItemImage() override;

  void setNormalImage(Sprite* s);
  void setSelectedImage(Sprite* s);
  void setDisabledImage(Sprite* s);
  Sprite* normalImage() const { return normal_; }
  Sprite* selectedImage() const { return selected_; }
  Sprite* disabledImage() const { return disabled_; }
  void setEnabled(bool on) {
    enabled_ = on;
    refreshImages();
  }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_state_; }
  void setCallback(Callback cb) { callback_ = std::move(cb); }

  void select();
  void unselect();
  void activate();  // runs the callback
  // Hit test in world points against the item's box.
  bool containsWorldPoint(Vec2 world) const;
  std::string imageName() const override;

 private:
  MenuItemImage() = default;
  void replace(Sprite*& slot, Sprite* s);
  void refreshImages();
  Sprite* normal_ = nullptr;  // children of the item
  Sprite* selected_ = nullptr;
  Sprite* disabled_ = nullptr;
  bool enabled_ = true;
  bool selected_state_ = false;
  Callback callback_;
};

class Menu : public Node {
 public:
  static Menu* create(std::initializer_list<MenuItemImage*> items);
  static Menu* create(const std::vector<MenuItemImage*>& items);
  bool init() override;
  void setEnabled(bool on) { enabled_ = on; }
  bool isEnabled() const { return enabled_; }
  std::vector<MenuItemImage*> items() const;
  // The enabled, visible item under a world point, or null.
  MenuItemImage* itemAt(Vec2 world) const;

 private:
  bool enabled_ = true;
};

}  // namespace engine
