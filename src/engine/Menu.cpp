// Image menu items and menus. The director routes touches to them (see Director.cpp); here
// are the item's images, hit test and firing.
#include "engine/Menu.h"

#include "engine/Director.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Callback callback) {
  auto* item = new MenuItemImage();
  item->setAnchorPoint({0.5f, 0.5f});
  if (!normalFile.empty()) item->setNormalImage(Sprite::create(normalFile));
  if (!selectedFile.empty()) item->setSelectedImage(Sprite::create(selectedFile));
  if (!disabledFile.empty()) item->setDisabledImage(Sprite::create(disabledFile));
  item->callback_ = std::move(callback);
  item->autorelease();
  return item;
}

MenuItemImage::~MenuItemImage() = default;  // the images are children; the tree frees them

void MenuItemImage::replace(Sprite*& slot, Sprite* s) {
  if (slot == s) return;
  if (slot) removeChild(slot, true);
  slot = s;
  if (s) {
    // The images fill the item's box: bottom-left at the item's origin.
    s->setAnchorPoint({0, 0});
    s->setPosition(0, 0);
    addChild(s);
  }
  refreshImages();
}

void MenuItemImage::setNormalImage(Sprite* s) {
  replace(normal_, s);
  setContentSize(normal_ ? normal_->contentSize() : Size{});
}
void MenuItemImage::setSelectedImage(Sprite* s) {
  replace(selected_, s);
}
void MenuItemImage::setDisabledImage(Sprite* s) {
  replace(disabled_, s);
}

void MenuItemImage::refreshImages() {
  // One image at a time; a missing selected or disabled image falls back to the normal one.
  Sprite* shown = normal_;
  if (!enabled_ && disabled_)
    shown = disabled_;
  else if (enabled_ && selected_state_ && selected_)
    shown = selected_;
  for (Sprite* s : {normal_, selected_, disabled_})
    if (s) s->setVisible(s == shown);
}

void MenuItemImage::select() {
  selected_state_ = true;
  refreshImages();
}

void MenuItemImage::unselect() {
  selected_state_ = false;
  refreshImages();
}

void MenuItemImage::activate() {
  if (!enabled_ || !callback_) return;
  // The callback may remove this item or replace the scene: keep it and the callback alive.
  retain();
  Callback cb = callback_;
  cb(this);
  release();
}

bool MenuItemImage::containsWorldPoint(Vec2 world) const {
  Vec2 local = convertToNodeSpace(world);
  return Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(local);
}

std::string MenuItemImage::imageName() const {
  return normal_ ? normal_->imageName() : "";
}

Menu* Menu::create(std::initializer_list<MenuItemImage*> items) {
  return create(std::vector<MenuItemImage*>(items));
}

Menu* Menu::create(const std::vector<MenuItemImage*>& items) {
  auto* menu = new Menu();
  if (!menu->init()) {
    menu->release();
    return nullptr;
  }
  for (MenuItemImage* item : items)
    if (item) menu->addChild(item);
  menu->autorelease();
  return menu;
}

bool Menu::init() {
  // A full-window node at the origin: item positions are window points.
  setContentSize(Director::instance().winSize());
  return true;
}

std::vector<MenuItemImage*> Menu::items() const {
  std::vector<MenuItemImage*> out;
  for (Node* child : children_)
    if (auto* item = dynamic_cast<MenuItemImage*>(child)) out.push_back(item);
  return out;
}

MenuItemImage* Menu::itemAt(Vec2 world) const {
  // Topmost first: children are kept in drawing order.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    auto* item = dynamic_cast<MenuItemImage*>(*it);
    if (!item || !item->isVisible() || !item->isEnabled()) continue;
    if (item->containsWorldPoint(world)) return item;
  }
  return nullptr;
}

}  // namespace engine
