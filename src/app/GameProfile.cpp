// The player's profile: the globals, the key table (with each key's range) that drives loading
// and dumping, the price tables, and the loader that keeps stored values within their ranges.
#include "app/GameProfile.h"

#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/CommonUtiles.h"
#include "app/SaturatingMath.h"
#include "app/ScreenNotice.h"
#include "engine/Log.h"
#include "engine/Settings.h"

bool bOptionMusic = false;
int g_iPlayerType = 0;
int g_iCoins = 0;
int g_iDiamonds = 0;
int g_iBestScore = 0;
int g_iToolCount1 = 0;
int g_iToolCount2 = 0;
int g_iToolCount3 = 0;
int g_iToolCount4 = 0;
int g_iToolCount5 = 0;
int g_iToolCount6 = 0;
int g_iEquip1 = 0;
int g_iEquip2 = 0;
int g_iEquip3 = 0;
int g_iEquip4 = 0;
int g_iBossWorldLevel = 0;
bool g_bBossWorldFlag = false;
bool g_bNextSceneFlag = false;
int g_iPlayerLevel[4] = {};
int g_iChildPlayerLevel[6] = {};

int g_iLevel = 0;
int g_iSceneType = 0;
int g_adsNum = 0;

const int iEquip[7] = {10, 20, 50, 100, 200, 300, 400};
const int iDiamond[7] = {0, 0, 10, 20, 30, 40, 50};
const int diamondNum[8] = {50, 100, 220, 550, 900, 1200, 1500, 2000};
const int coinDiamondNum[8] = {5, 10, 20, 50, 80, 100, 140, 180};
const int coinNum[8] = {5000, 10000, 22000, 55000, 90000, 120000, 150000, 200000};

namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max();
constexpr int kFighterCount = 4;  // fighters 1..4; PlayerType indexes g_iPlayerLevel

// A quantity: out-of-range values are clamped into min..max.
ProfileKey intKey(const char* global, const std::string& key, int* value, int def, int min, int max,
                  int index = -1) {
  return {global, index, key, ProfileKey::kInt, value, nullptr, def, min, max, false};
}
// A choice: an out-of-range value gives the default.
ProfileKey choiceKey(const char* global, const std::string& key, int* value, int def, int min,
                     int max) {
  return {global, -1, key, ProfileKey::kInt, value, nullptr, def, min, max, true};
}
ProfileKey boolKey(const char* global, const std::string& key, bool* value, bool def) {
  return {global, -1, key, ProfileKey::kBool, nullptr, value, def ? 1 : 0, 0, 1, false};
}
std::string numbered(const char* format, int n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

// The loading screen reads the keys in exactly this order.
std::vector<ProfileKey> buildTable() {
  std::vector<ProfileKey> t = {
      boolKey("bOptionMusic", "MusicOption", &bOptionMusic, true),
      choiceKey("g_iPlayerType", "PlayerType", &g_iPlayerType, 1, 1, kFighterCount),
      // "CoinS" with a capital S, as stored on every device.
      intKey("g_iCoins", "CoinS", &g_iCoins, 0, 0, kNoLimit),
      intKey("g_iDiamonds", "Diamonds", &g_iDiamonds, 20, 0, kNoLimit),
      intKey("g_iBestScore", "BestScore", &g_iBestScore, 0, 0, kNoLimit),
      intKey("g_iToolCount1", "Tool1Count", &g_iToolCount1, 0, 0, kNoLimit),
      intKey("g_iToolCount2", "Tool2Count", &g_iToolCount2, 0, 0, kNoLimit),
      intKey("g_iToolCount3", "Tool3Count", &g_iToolCount3, 0, 0, kNoLimit),
      intKey("g_iToolCount4", "Tool4Count", &g_iToolCount4, 0, 0, kNoLimit),
      intKey("g_iToolCount5", "Tool5Count", &g_iToolCount5, 0, 0, kNoLimit),
      intKey("g_iToolCount6", "Tool6Count", &g_iToolCount6, 0, 0, kNoLimit),
      intKey("g_iEquip1", "Equip1Count", &g_iEquip1, 0, 0, kNoLimit),
      intKey("g_iEquip2", "Equip2Count", &g_iEquip2, 1, 0, kNoLimit),
      intKey("g_iEquip3", "Equip3Count", &g_iEquip3, 1, 0, kNoLimit),
      intKey("g_iEquip4", "Equip4Count", &g_iEquip4, 1, 0, kNoLimit),
      intKey("g_iBossWorldLevel", "BossWorldLevel", &g_iBossWorldLevel, 1, 1, kMaxBossWorldLevel),
      boolKey("g_bBossWorldFlag", "BossWorldFlag", &g_bBossWorldFlag, false),
      boolKey("g_bNextSceneFlag", "NextSceneFlag", &g_bNextSceneFlag, false),
  };
  for (int i = 0; i < 4; ++i)
    t.push_back(intKey("g_iPlayerLevel", numbered("Player%dLevel", i + 1), &g_iPlayerLevel[i], 1, 1,
                       kMaxFighterLevel, i));
  for (int i = 0; i < 6; ++i)
    t.push_back(intKey("g_iChildPlayerLevel", numbered("ChildPlayer%dLevel", i + 1),
                       &g_iChildPlayerLevel[i], 1, 1, kMaxCompanionLevel, i));
  // Rows are found by PKey's value: one row per constant, in the constants' order (a test checks
  // that each row's key is its constant's name).
  if (t.size() != static_cast<size_t>(kProfileKeyCount)) std::abort();
  return t;
}

}  // namespace

const std::vector<ProfileKey>& profileKeys() {
  static const std::vector<ProfileKey> table = buildTable();
  return table;
}

const ProfileKey& profileKey(PKey key) {
  return profileKeys()[static_cast<size_t>(key)];
}

const ProfileKey* findProfileKey(const std::string& key) {
  for (const auto& k : profileKeys())
    if (k.key == key) return &k;
  return nullptr;
}

namespace {

// The stored value of `k` within its range; logs one line when it was not.
int loadInRange(const engine::Settings& store, const ProfileKey& k) {
  const char* kind = k.type == ProfileKey::kBool ? "flag" : "number";
  if (!store.contains(k.key)) return k.defaultValue;
  if ((k.type == ProfileKey::kBool) != !store.holdsInt(k.key)) {
    engine::log("Profile: stored %s %s is not a %s; using %d", k.key.c_str(),
                store.describe(k.key).c_str(), kind, k.defaultValue);
    return k.defaultValue;
  }
  const int64_t v = store.getInt64(k.key, k.defaultValue);
  if (v >= k.minValue && v <= k.maxValue) return static_cast<int>(v);
  const int taken =
      k.defaultWhenOutOfRange ? k.defaultValue : sat::clamp(v, k.minValue, k.maxValue);
  engine::log("Profile: stored %s %s is outside %d..%d; using %d", k.key.c_str(),
              store.describe(k.key).c_str(), k.minValue, k.maxValue, taken);
  return taken;
}

}  // namespace

void loadProfile() {
  const auto& store = engine::Settings::instance();
  for (const auto& k : profileKeys()) {
    const int v = loadInRange(store, k);
    if (k.type == ProfileKey::kBool)
      *k.boolValue = v != 0;
    else
      *k.intValue = v;
  }
}

void writeProfileKey(PKey key) {
  const ProfileKey& k = profileKey(key);
  auto& store = engine::Settings::instance();
  if (k.type == ProfileKey::kBool)
    store.setBool(k.key, *k.boolValue);
  else
    store.setInt(k.key, *k.intValue);
}

namespace {

// Saves that begin failing in a session (a full disk) are said on screen once, until one
// succeeds again; the store logs the reason. A session that could never save was told at start.
bool g_toldSaveFailure = false;

bool saveKeys(const PKey* first, const PKey* last) {
  for (const PKey* key = first; key != last; ++key) writeProfileKey(*key);
  engine::Settings& store = engine::Settings::instance();
  const bool saved = store.flush();
  if (saved) {
    g_toldSaveFailure = false;
  } else if (store.canSave() && !store.directory().empty() && !g_toldSaveFailure) {
    g_toldSaveFailure = true;
    showScreenNotice("Saving failed: progress is not being saved", 3.0);
  }
  return saved;
}

}  // namespace

bool saveProfile(std::initializer_list<PKey> keys) {
  return saveKeys(keys.begin(), keys.end());
}

bool saveProfile(const std::vector<PKey>& keys) {
  return saveKeys(keys.data(), keys.data() + keys.size());
}

void clearProfileGlobals() {
  for (const auto& k : profileKeys()) {
    if (k.type == ProfileKey::kBool)
      *k.boolValue = false;
    else
      *k.intValue = 0;
  }
  g_iLevel = 0;
  g_iSceneType = 0;
  g_adsNum = 0;
  g_bBattleSceneFlag = false;
  g_bPauseflag = false;
  g_toldSaveFailure = false;
}
