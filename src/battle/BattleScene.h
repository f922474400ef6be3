// BattleScene: the layer of a normal-world battle and the base of the boss battle. It holds the
// record (fields in their fixed order) and the parts (HUD, panels, falling items, tool bar, waves),
// and does the set-up, the frame update, steering, fire, the shield timer, the owner side of the
// enemies, and the hooks later screens fill in.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/ScreenKit.h"
#include "app/StateDump.h"
#include "battle/BattleHud.h"
#include "battle/BattlePanels.h"
#include "battle/BattleRecord.h"
#include "battle/BattleToolBar.h"
#include "battle/BattleWaves.h"
#include "battle/FallingItems.h"
#include "enemies/EnemyOwner.h"
#include "engine/Engine.h"

class MyPlane;
class EnemyPlane;

// The boss battle is this class with the operations marked "virtual: the boss battle's own"
// overridden (class BossBattleScene : public Screen<BossBattleScene, BattleScene>).
class BattleScene : public Screen<BattleScene>,
                    public StateDumpable,
                    public EnemyOwner,
                    public ShopHost,
                    protected BattleRecord,
                    private battle::ToolBarOwner {
 public:
  BattleScene();            // preloads the battle's sounds
  ~BattleScene() override;  // unloads them and lets go of the six arrays
  void update(float dt) override;
  bool init() override;
  void touchesBegan(const engine::TouchSet& touches) override;
  void touchesMoved(const engine::TouchSet& touches) override;
  void touchesEnded(const engine::TouchSet& touches) override;
  void touchesCancelled(const engine::TouchSet& touches) override;
  // The areas a finished touch answers to now, for the keys: the pause panel's "resume" and
  // "leave" while it shows, the buy dialog's "yes" and "no" while one is open.
  std::vector<engine::FocusArea> focusAreas() const override;
  void keyPressed(engine::Key key) override;  // pause and sound (BattlePause.cpp)

  // --- steering (BattleTouch.cpp) ---
  // Moves the squadron by `delta` (points) as a finger's move would: clamped inside the window,
  // banking with the sideways part, ptTouch advanced for the level-out check.
  void steerBy(engine::Vec2 delta);
  // While the battle is in play (plane alive, no panel, dialog or shop over it).
  bool steersWithKeys() const override;
  // One frame of the director's held-key and stick steering.
  void steerWithKeys();

  // --- set-up, always in this order (BattleScene.cpp) ---
  virtual void initVariable();  // virtual: the boss battle's own
  void initLoadImage();
  // Music, ground, HUD, squadron, fire, warning, the enemies' start, the frame update and the
  // overlays, in this order; a variant changes only its ground and its enemies' start.
  void initBackground();
  void initMenu();

  // Digit strip of the battle: `pos` in points, one sprite per digit tagged tagBase + i, gap 1
  // point. type 1 "score.png", 3 "num_xxbig.png", 4 "num_small.png", 5 "num_money.png".
  void DrawNum(int value, engine::Vec2 pos, bool leftAligned, int z, int tagBase, int type);

  // --- fire (BattleFire.cpp) ---
  void onTimerMainShooting(float dt);   // every 0.25 s
  void onTimerChildShooting(float dt);  // every 1/6 s

  // --- shield (BattleShield.cpp) ---
  void onReleaseShield(float dt);  // the shield's 7 s (or 6 s) are up: start blinking
  void onEndShield();              // end of the 3 s blink sequence

  // The enemies' call when a stage's boss is destroyed: the next stage (the waves' onLevelUp);
  // virtual: the boss battle's own.
  void onLevelUp() override;

  // --- collision tests (BattleCollision.cpp) ---
  bool isEnemyCollision(engine::Sprite* bullet, EnemyPlane* enemy, bool pixel);
  bool isMyPlaneCollision(engine::Sprite* other, engine::Sprite* body, bool unused);
  bool isMyPlaneCollision1(EnemyPlane* enemy, engine::Sprite* body, bool unused);

  // --- the frame update's ten steps, in their order (BattleUpdate.cpp) ---
  void checkPauseRequest();  // 1. back from the background: the pause menu
  void scrollGround();       // 2. the background pair, wrapped
  void cullBullets();        // 3. bullets that have left the window
  void hitEnemies();         // 4. player bullets against enemies
  void hitMyPlane();         // 5. enemy bullets against the main plane
  void ramMyPlane();         // 6. enemies ramming the main plane
  void collectDiamonds();    // 7. diamonds pulled in, collected or lost
  void moveItems();          // 8. falling items: Heart, PowerUp, Shield (FallingItems)
  void placeShield();        // 9. the shield over the plane
  // 10. the thunder during the rush: BattleToolBar::placeThunder

  // --- frame update helpers (BattleUpdate.cpp) ---
  void hideMyPlaneExplosion(engine::Node* node);
  void refreshHPDisplay();        // bar percentage and label after any HP change
  void runMyPlaneDeath();         // explosion, hide the squadron, game over in 1 s
  void applyItem(ItemKind kind);  // a falling item caught by the main plane
  // Adds `points` to iScore, removes the score digits tagged 100 .. 99 + `eraseDigits` and draws
  // the new score at (240, 18).
  void addScore(int points, int eraseDigits);

  // --- death, save-me and the way out (BattleOutcome.cpp) ---
  void onShowGameOver(float dt);  // 1 s after the death: adverts, freeze, the game-over panel
  void onSaveMe(engine::Node* item);
  virtual void onContinue(engine::Node* item);  // virtual: the boss battle's own
  // The registered name of the screen the pause panel's leave area goes to ("menu"); virtual:
  // the boss battle's own ("underworld").
  virtual const char* pauseLeaveTarget() const { return "menu"; }
  // Whether the game-over panel leads to the result panel (the boss battle's leads straight out).
  virtual bool resultAfterGameOver() const { return true; }
  // The way out decoded ahead while a panel that leads out is up: the screen it leaves to and,
  // with `result`, the result panel; let go again when play goes on (resume, save-me).
  void prefetchWayOut(bool result);
  void releaseWayOut();

  // --- the run's result (BattleResult.cpp) ---
  virtual void onGameEnd(engine::Node* item);  // virtual: the boss battle's own
  static int starsFor(int score);              // 1 below 5000 points, one more per 5000, at most 5
  static int materialsFor(int stage);          // 0 + 1 + ... + stage, held at 2^31 - 1

  // --- pause and sound (BattlePause.cpp) ---
  void onPause(engine::Node* item);
  void onSound(engine::Node* item);
  void showPauseMenu();
  void answerPause(engine::Vec2 at);  // a touch ended on the pause panel: resume or leave
  void resumeFromPause();             // the panel's resume

  // The strike's blow to one enemy in the window: 500 from a boss, an ordinary enemy destroyed;
  // virtual: the boss battle's own.
  void strikeEnemy(EnemyPlane& enemy) override;

  // The panel showing, for the state dump: "none", "dialog", "gameover", "result" or "pause"
  // (the topmost when several are open).
  const char* shownPanel() const;

  // --- the currency shop over the battle (ShopHost) ---
  void setInputEnabled(bool on) override;  // the shop's close turns the battle's touches back on

  // --- what the enemies ask of their owner (BattleEnemyOwner.cpp) ---
  engine::Node* enemyLayer() override { return this; }
  engine::Array<EnemyPlane>* enemyList() override { return arrEnemy; }
  void addEnemyBullet(engine::Sprite* bullet) override;
  void addDiamond(engine::Sprite* diamond) override;
  void payKill(int killScore) override;
  bool isItemFalling(ItemKind kind) const override;
  void dropItem(ItemKind kind, engine::Vec2 at, const char* animation, float speedX) override;
  bool isMyPlaneDead() const override { return bMyPlaneDead; }
  bool isRushing() const override { return bEquip2Active; }
  engine::Vec2 myPlanePosition() const override;
  bool isMyPlaneHurt() const override;

  // --- state dump (BattleDump.cpp) ---
  void dumpState(nlohmann::json& out) const override;

  // The record, for the parts, the dump and the tests.
  BattleRecord& record() { return *this; }
  const BattleRecord& record() const { return *this; }
  // The parts with timers of their own and operations of the Parts' names (onEquip3,
  // onTimerEnemyAppear, ...), for the boss battle and the tests.
  battle::BattleToolBar& toolBar() { return tools_; }
  battle::BattleWaves& waves() { return waves_; }

 protected:
  // A modal panel opens: the battle flag down, the director paused, the music paused (with the
  // sound on). thawBattle undoes the three.
  void freezeBattle();
  void thawBattle();
  // The shop overlay's diamond menu at z 1000, with the battle's touches off until it closes.
  void openShopOverBattle() override;

  // Leaves the battle for the screen registered as `name`, through a cross-fade of
  // `crossFadeSeconds` or, when it is 0, a fade through black of `blackFadeSeconds`. The battle
  // flag goes up and the director runs again before the screen is built, since a menu screen
  // lowers the flag as it starts. Without a screen of that name the battle stays as it was.
  void leaveTo(const std::string& name, double crossFadeSeconds, double blackFadeSeconds = 0);

  // What a variant changes of the set-up; virtual: the boss battle's own.
  virtual std::string groundImage() const;  // the stage's ground
  virtual void startEnemies();              // the waves' start: the first now, then the timer

  // The steps initBackground is made of, in their order (BattleScene.cpp).
  void startBattleMusic();
  void initRenderTexture();
  void initHud();       // HP, items, squadron, shield, labels, score, panels
  void initSquadron();  // the squadron at rest and the start shield
  void addSquadron();   // a fresh squadron on the layer, iLastHP its maximum
  void startShooting();
  void initOverlays();  // pause title, dialog, message box, thunder

 private:
  // The battle's parts; each builds and changes its own nodes of the layer, on the record.
  battle::BattleHud hud_{*this, record()};
  battle::BattlePanels panels_{*this, record()};
  battle::FallingItems items_{*this, record()};
  battle::BattleWaves waves_{*this, record(), *this};
  battle::BattleToolBar tools_{*this, record(), hud_, panels_, *this};
};
