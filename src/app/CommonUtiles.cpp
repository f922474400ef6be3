// Shared helpers of every screen: scale globals, design-canvas conversions, sprite scaling,
// sound helpers, digit strips and the game's angle measure.
#include "app/CommonUtiles.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "app/GameProfile.h"
#include "engine/Audio.h"
#include "engine/Label.h"
#include "engine/Maths.h"
#include "engine/Settings.h"
#include "engine/Sprite.h"

engine::Size winSize;
float fScaleX = 0;
float fScaleY = 0;
float fScaleN = 0;
float fScaleRetina = 0;
bool g_bBattleSceneFlag = false;
bool g_bPauseflag = false;

namespace {
constexpr float kDesignWidth = 512;          // design units
constexpr float kDesignHeight = 768;         // design units
constexpr float kGameDegreesPerRadian = 57;  // the game's own factor, not 180/pi
constexpr double kPi = 3.14159265358979323846;
}  // namespace

float getX(int x) {
  return static_cast<float>(x) * winSize.width * 0.001953125f;
}

float getY(int y) {
  return (kDesignHeight - static_cast<float>(y)) * winSize.height / kDesignHeight;
}

void setupScaleGlobals(engine::Size points, engine::Size pixels) {
  winSize = points;
  fScaleX = winSize.width * (1.0f / kDesignWidth);
  fScaleY = winSize.height / kDesignHeight;
  fScaleN = fScaleX > fScaleY ? fScaleY : fScaleX;
  fScaleRetina = winSize.width > 0 ? pixels.width / winSize.width : 1.0f;
}

int getDegreeTwoPoints(engine::Vec2 from, engine::Vec2 to) {
  // Differences truncated toward zero first, as the game always did.
  const float dy = static_cast<float>(static_cast<int>(to.y - from.y));
  const float dx = static_cast<float>(static_cast<int>(to.x - from.x));
  double radians;
  if (dy >= 0) {
    if (dx > 0)
      radians = engine::maths::atan(dy / dx);
    else if (dx < 0)
      radians = kPi + engine::maths::atan(dy / dx);
    else
      return 90;
  } else {
    if (dx > 0)
      radians = 2 * kPi + engine::maths::atan(dy / dx);
    else if (dx < 0)
      radians = kPi + engine::maths::atan(dy / dx);
    else
      return 270;
  }
  return static_cast<int>(radians * kGameDegreesPerRadian);
}

int digitCount(int value) {
  long long v = std::llabs(static_cast<long long>(value));
  int n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

void drawDigitStrip(engine::Node* parent, int value, engine::Vec2 pos, int alignment, float gap,
                    int z, int tagBase, const std::string& stripImage) {
  if (!parent) return;
  long long v = std::llabs(static_cast<long long>(value));
  engine::Texture* strip = engine::TextureCache::instance().get(stripImage);
  if (!strip) strip = engine::TextureCache::instance().add(stripImage);
  const engine::Size S = strip ? strip->contentSize() : engine::Size{};
  const float cell = S.width / 10;  // points of the image
  // Digit step on screen, points: the width a digit is drawn at. Each digit carries the display's
  // factor in its scale, so the step does too; without it a dense display (a phone's browser at
  // three pixels a point) drew the digits over one another.
  const float d = S.width * fScaleX * fScaleRetina / 10;
  const int n = digitCount(value);

  float x0 = pos.x;
  switch (alignment) {
    case kDigitLeft:
      x0 = pos.x + static_cast<float>(n) * d + static_cast<float>(n - 1) * gap;
      break;
    case kDigitRight:
      x0 = pos.x;
      break;
    default:  // centred
      if (n % 2 == 0)
        x0 = pos.x + (static_cast<float>(n) / 2 - 0.5f) * (d + gap);
      else
        x0 = pos.x + static_cast<float>((n - 1) / 2) * (d + gap);
      break;
  }

  for (int i = 0; i < n; ++i) {
    const int digit = static_cast<int>(v % 10);
    engine::Sprite* s =
        strip ? engine::Sprite::createWithTexture(strip, {digit * cell, 0, cell, S.height})
              : engine::Sprite::create(stripImage);
    if (!s) break;
    s->setPosition(x0, pos.y);
    CommonUtiles::setNormalScale(s);
    parent->addChild(s, z, tagBase + i);
    v /= 10;
    x0 -= d + gap;
  }
}

namespace {
// An image is sized in points as its pixels over the content scale, which the retina factor
// gives back; a label is laid out in points at the content scale already, so on a display of
// several pixels per point (a phone's browser) the factor would draw its text that many times
// too large.
float retinaFactor(const engine::Node* node) {
  return dynamic_cast<const engine::Label*>(node) ? 1.0f : fScaleRetina;
}
}  // namespace

void CommonUtiles::setNormalScale(engine::Node* node) {
  if (!node) return;
  node->setScaleX(fScaleX * retinaFactor(node));
  node->setScaleY(fScaleY * retinaFactor(node));
}

void CommonUtiles::setAdjustScale(engine::Node* node) {
  if (!node) return;
  node->setScale(fScaleN * retinaFactor(node));
}

void CommonUtiles::loadBKGImage(engine::Node* layer, const std::string& fileName, int z) {
  engine::Sprite* bg = engine::Sprite::create(fileName);
  if (!bg || !layer) return;
  setNormalScale(bg);
  bg->setPosition(winSize.width / 2, winSize.height / 2);
  layer->addChild(bg, z);
}

void CommonUtiles::playBKGSound(const std::string& fileName, bool loop) {
  auto& audio = engine::Audio::instance();
  audio.setMusicVolume(1.0f);
  audio.playMusic(fileName, loop);
}

void CommonUtiles::playEffectSound(const std::string& fileName, bool loop) {
  auto& audio = engine::Audio::instance();
  audio.setEffectsVolume(1.0f);
  audio.playEffect(fileName, loop);
}

void CommonUtiles::toggleSound() {
  engine::Audio& audio = engine::Audio::instance();
  bOptionMusic = !bOptionMusic;
  if (bOptionMusic) {
    audio.resumeMusic();
  } else {
    audio.stopAllEffects();
    audio.pauseMusic();
  }
  writeProfileKey(PKey::MusicOption);  // no flush: the next save takes it along
}

void CommonUtiles::DrawNumber(engine::Node* layer, std::vector<engine::Sprite*>& sprites, int value,
                              float x, float y, float w, float h, const std::string& image, int z) {
  for (engine::Sprite* s : sprites) s->removeFromParent();
  sprites.clear();
  if (!layer) return;
  char text[16];
  const int n = std::snprintf(text, sizeof text, "%d", value);
  for (int i = 0; i < n; ++i) {
    // Negative values draw the cells of their remainders; no caller passes one.
    const int digit = std::abs(value % 10);
    engine::Sprite* s = engine::Sprite::create(image, {w * static_cast<float>(digit), 0, w, h});
    if (!s) break;
    setAdjustScale(s);
    s->setPosition(x + (static_cast<float>(n) * 0.5f - static_cast<float>(i) - 0.5f) * w * fScaleX,
                   y);
    s->setAnchorPoint({0.5f, 0.5f});
    layer->addChild(s, z);
    sprites.push_back(s);
    value /= 10;
  }
}
