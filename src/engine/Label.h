// TrueType text labels (the host's font backend): font name and size, an optional box with
// horizontal and vertical alignment, colour. "arial"/"Arial" map to Liberation Sans, which has
// Arial's metrics.
#pragma once

#include <string>

#include "engine/Node.h"

namespace engine {

class Texture;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

class Label : public Node {
 public:
  // `box` in points; a zero box sizes the label to its text. Anchor is the centre.
  static Label* create(const std::string& text, const std::string& font, float size, Size box = {},
                       HAlign h = HAlign::Center, VAlign v = VAlign::Center);
  Label();
  ~Label() override;

  void setText(const std::string& text);
  const std::string& text() const { return text_; }
  void setColor(Color3B c) override;
  float fontSize() const { return fontSize_; }
  const std::string& fontName() const { return font_; }

  void draw(Renderer& renderer, const Affine& nodeToWorld) override;
  std::string labelText() const override { return text_; }

  // Path of the TrueType file used for a font name ("arial" -> Liberation Sans).
  static std::string fontPath(const std::string& fontName);

 private:
  void rebuild();  // re-renders the text texture when text, font or colour changed
  std::string text_, font_;
  float fontSize_ = 12;
  Size box_;
  HAlign hAlign_ = HAlign::Center;
  VAlign vAlign_ = VAlign::Center;
  Texture* texture_ = nullptr;  // retained
  Size textSize_;               // points
  bool dirty_ = true;
};

}  // namespace engine
