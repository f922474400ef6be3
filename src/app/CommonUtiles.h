// Shared helpers of every screen: the scale globals and design-canvas conversions, the two sprite
// scaling rules, background/effect sound helpers, digit-strip numbers and the game's angle measure.
#pragma once

#include <string>
#include <vector>

#include "engine/Base.h"
#include "engine/Node.h"

namespace engine {
class Layer;
class Sprite;
}  // namespace engine

// Set once at launch (setupScaleGlobals) and never changed afterwards.
extern engine::Size winSize;  // window size in points
extern float fScaleX;         // winSize.width / 512 (design units across)
extern float fScaleY;         // winSize.height / 768 (design units down)
extern float fScaleN;         // the smaller of fScaleX and fScaleY
extern float fScaleRetina;    // window width in pixels / window width in points

// A battle is running and not paused or in a dialog.
extern bool g_bBattleSceneFlag;
// The game came back from the background while a battle was running; the battle's next frame
// opens its pause menu and clears it.
extern bool g_bPauseflag;

// Design canvas: 512 x 768 units, y measured down from the top edge.
// Design x -> window points.
float getX(int x);
// Design y -> window points with the origin at the bottom (getY(0) = top edge, getY(768) = 0).
float getY(int y);

// Computes winSize, fScaleX, fScaleY, fScaleN and fScaleRetina from the window size in points and
// in pixels, exactly as launch does.
void setupScaleGlobals(engine::Size points, engine::Size pixels);

// The direction from `from` to `to`, counter-clockwise from +x, in the game's own degrees: the
// angle in radians times 57 (not 57.2958), truncated; a full turn is about 358 units. Both
// differences are truncated to whole points first; coincident points give 90.
int getDegreeTwoPoints(engine::Vec2 from, engine::Vec2 to);

// Digit alignments of the screens' DrawNum members.
enum DigitAlign { kDigitCentred = 0, kDigitLeft = 1, kDigitRight = 2 };

// The one digit-strip routine behind every screen's DrawNum member. `stripImage` holds the ten
// digits 0..9 in equal cells and must already be in the texture cache (it is added if not).
// With S the strip's size in points and d = S.width * fScaleX / 10 (the digit step, points), the
// number |value| with n digits is drawn least significant digit first, one sprite per digit:
//   - kDigitLeft:    units digit at pos.x + n*d + (n-1)*gap (leftmost centre at pos.x + d);
//   - kDigitRight:   units digit at pos.x;
//   - kDigitCentred: units digit at pos.x + (n/2 - 0.5)*(d+gap) for even n,
//                    pos.x + ((n-1)/2)*(d+gap) for odd n;
// each further digit (d + gap) points to the left. Every digit is a sub-rectangle sprite of its
// cell, centre anchor, at y = pos.y, scaled with setNormalScale, added to `parent` at z-order `z`
// with tag tagBase + i (i = 0 for the units digit). `gap` is in points: 1 in battles, 0 elsewhere.
// Callers erase the previous number first by removing tags tagBase .. tagBase + k - 1.
void drawDigitStrip(engine::Node* parent, int value, engine::Vec2 pos, int alignment, float gap,
                    int z, int tagBase, const std::string& stripImage);

// Digit count of |value| (at least 1), as drawDigitStrip counts it.
int digitCount(int value);

class CommonUtiles {
 public:
  // Stretch per axis: x scale fScaleX * fScaleRetina, y scale fScaleY * fScaleRetina (a label,
  // laid out in points at the content scale already, takes no retina factor).
  static void setNormalScale(engine::Node* node);
  // Uniform: fScaleN * fScaleRetina on both axes (a label: fScaleN).
  static void setAdjustScale(engine::Node* node);
  // A sprite of `fileName`, normal-scaled, centred in the window, added to `layer` at `z`.
  static void loadBKGImage(engine::Node* layer, const std::string& fileName, int z);
  // Music volume 1.0, then play `fileName` ("sound/....mp3"). Callers test bOptionMusic.
  static void playBKGSound(const std::string& fileName, bool loop);
  // Effects volume 1.0, then play `fileName` as an effect. Callers test bOptionMusic.
  static void playEffectSound(const std::string& fileName, bool loop);
  // The sound switch: bOptionMusic flipped; off stops every effect and pauses the music, on
  // resumes it; stored under "MusicOption" (no flush). The battle's sound button and the sound
  // key of every screen.
  static void toggleSound();
  // Generic centred digit strip without gaps: clears `sprites` (removing each from its parent),
  // then draws `value` with cells of w x h points of `image`, adjust-scaled, centred on x; the
  // list afterwards holds exactly the new digit sprites.
  static void DrawNumber(engine::Node* layer, std::vector<engine::Sprite*>& sprites, int value,
                         float x, float y, float w, float h, const std::string& image, int z);
};
