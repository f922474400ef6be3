// The player's profile: plain globals mirrored key by key in the settings store, the one table
// (global, key, type, default) that drives loading, state dumps and tests, screen codes, prices.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// --- persisted globals (defaults apply when a key is missing) ---
extern bool bOptionMusic;  // "MusicOption": sound on (music and every effect)
extern int g_iPlayerType;  // "PlayerType": the selected fighter, 1..4
extern int g_iCoins;       // "CoinS"
extern int g_iDiamonds;    // "Diamonds"
extern int g_iBestScore;   // "BestScore": highest normal-world run score
extern int g_iToolCount1;  // "Tool1Count" .. "Tool6Count": upgrade materials
extern int g_iToolCount2;
extern int g_iToolCount3;
extern int g_iToolCount4;
extern int g_iToolCount5;
extern int g_iToolCount6;
extern int g_iEquip1;               // "Equip1Count": equipment item 1 (no battle consumes it)
extern int g_iEquip2;               // "Equip2Count": tool behind the first battle tool button
extern int g_iEquip3;               // "Equip3Count": second button
extern int g_iEquip4;               // "Equip4Count": third button
extern int g_iBossWorldLevel;       // "BossWorldLevel": current Underworld level
extern bool g_bBossWorldFlag;       // "BossWorldFlag": that level is unlocked and not yet beaten
extern bool g_bNextSceneFlag;       // "NextSceneFlag": the next battle is a boss battle
extern int g_iPlayerLevel[4];       // "Player%dLevel": element i is fighter i + 1
extern int g_iChildPlayerLevel[6];  // "ChildPlayer%dLevel": element i is companion i + 1

// --- not persisted ---
extern int g_iLevel;      // current normal-world stage, from 0
extern int g_iSceneType;  // SceneType of the screen showing; 0 until the main menu first shows
extern int g_adsNum;      // game-over screens shown in this process

// Codes kept in g_iSceneType; each screen stores its own at the start of its set-up.
enum SceneType {
  kSceneNone = 0,         // loading and title screens set no code
  kSceneMainMenu = 1,     // MainMenuScene
  kSceneAirplane = 2,     // AirplaneScene, fighter upgrade
  kSceneEquipShop = 3,    // EquipShopScene, equipment shop
  kSceneBossSetting = 4,  // BossSettingScene, Underworld select
  kSceneAnimal = 5,       // AnimalScene, companion upgrade
  kSceneBattle = 6,       // BattleScene
  kSceneBossBattle = 7,   // BossBattleScene
};

// --- price tables ---
extern const int iEquip[7];          // material-2 cost of a fighter upgrade, by level - 1
extern const int iDiamond[7];        // diamond cost of the same upgrade, by level - 1
extern const int diamondNum[8];      // diamonds in each purchasable pack, menu order
extern const int coinDiamondNum[8];  // diamonds paid for coin pack 0..7
extern const int coinNum[8];         // coins received for coin pack 0..7

// The profile's keys, one constant per stored value, named exactly as the store names them and
// in the order the loading screen reads them. Saving takes these, so a misspelt key does not
// compile.
enum class PKey : int {
  MusicOption,
  PlayerType,
  CoinS,
  Diamonds,
  BestScore,
  Tool1Count,
  Tool2Count,
  Tool3Count,
  Tool4Count,
  Tool5Count,
  Tool6Count,
  Equip1Count,
  Equip2Count,
  Equip3Count,
  Equip4Count,
  BossWorldLevel,
  BossWorldFlag,
  NextSceneFlag,
  Player1Level,
  Player2Level,
  Player3Level,
  Player4Level,
  ChildPlayer1Level,
  ChildPlayer2Level,
  ChildPlayer3Level,
  ChildPlayer4Level,
  ChildPlayer5Level,
  ChildPlayer6Level,
};
constexpr int kProfileKeyCount = static_cast<int>(PKey::ChildPlayer6Level) + 1;

// The key of an array element or a numbered material: fighter f (1..4), companion c (1..6),
// material k (1..6). A number outside its range is held to the nearest key of the same kind, never
// one of another kind.
constexpr PKey playerLevelKey(int f) {
  return static_cast<PKey>(static_cast<int>(PKey::Player1Level) + (f < 1 ? 0 : f > 4 ? 3 : f - 1));
}
constexpr PKey childPlayerLevelKey(int c) {
  return static_cast<PKey>(static_cast<int>(PKey::ChildPlayer1Level) + (c < 1   ? 0
                                                                        : c > 6 ? 5
                                                                                : c - 1));
}
constexpr PKey toolCountKey(int k) {
  return static_cast<PKey>(static_cast<int>(PKey::Tool1Count) + (k < 1 ? 0 : k > 6 ? 5 : k - 1));
}

// One persisted value. Scalars have index -1; array elements name their array and index.
struct ProfileKey {
  enum Type { kInt, kBool };
  const char* global;  // code name of the global ("g_iPlayerLevel")
  int index;           // element of an array global, or -1
  std::string key;     // settings-store key ("Player2Level")
  Type type;
  int* intValue;     // the global (kInt), else null
  bool* boolValue;   // the global (kBool), else null
  int defaultValue;  // for kBool: 0 or 1
  int minValue;      // the range a stored value must lie in (0..1 for kBool)
  int maxValue;
  // Out of range: false clamps to the nearer limit (a quantity); true takes the default (a
  // choice such as the fighter, where the nearer limit means nothing).
  bool defaultWhenOutOfRange;
};

// Upper limits of the levels. Fighters have eight; companion and Underworld levels have no
// limit in play, so theirs only keeps every price and stat derived from them inside 32 bits.
constexpr int kMaxFighterLevel = 8;
constexpr int kMaxCompanionLevel = 9999;
constexpr int kMaxBossWorldLevel = 9999;

// Every persisted key, in the order the loading screen reads them: element i is PKey i.
const std::vector<ProfileKey>& profileKeys();
const ProfileKey& profileKey(PKey key);
// The row of a stored key name, or null (the state dump and tests go by name).
const ProfileKey* findProfileKey(const std::string& key);

// Reads every key of profileKeys() from the settings store into its global, in table order.
// A stored value outside its key's range is clamped (or, for "PlayerType", which indexes
// g_iPlayerLevel, taken as fighter 1), and a value of the wrong type gives the default: one log
// line per key either way.
void loadProfile();
// Writes the global behind `key` into the store without a flush: only the sound option is saved
// this way (it reaches the disk with the next flush).
void writeProfileKey(PKey key);
// Write-through of one action: writes the globals behind `keys`, then flushes the store once, so
// that everything one action earns or spends is on disk together or not at all. Returns the
// flush's result (false: nothing of it was saved; the store has logged why).
bool saveProfile(std::initializer_list<PKey> keys);
bool saveProfile(const std::vector<PKey>& keys);

// Every global (persisted and not) back to zero, as before the loading screen ran (tests).
void clearProfileGlobals();
