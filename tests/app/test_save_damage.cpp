// A real save (every profile key, two generations) damaged as disks and people damage files:
// each byte flipped, cut short at every length, zeroed, removed; the current save, the previous
// one, or both. Whatever the damage, the game starts with the last state, the one before it or,
// with both gone, a new profile, never a mix or a changed value, and says which in the log and
// in the notice the loading screen shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "app/GameProfile.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "support/TempDir.h"
#include "support/game/GameHarness.h"

namespace {

namespace fs = std::filesystem;
using engine::Settings;
using testing_support::GameHarness;
using testing_support::LogCapture;

using testing_support::readFile;
using testing_support::writeFile;

// Profile state n (1, 2, 3, ...): every key a value of its own range, each key different from
// one state to the next, so that a mix of two saves shows in some key.
int stateValue(const ProfileKey& k, int row, int n) {
  if (k.type == ProfileKey::kBool) return (n + row) % 2;
  const int span = static_cast<int>(std::min<int64_t>(int64_t{k.maxValue} - k.minValue + 1, 1000));
  return k.minValue + (n * 31 + row * 7) % span;
}

void setState(int n) {
  int row = 0;
  for (const ProfileKey& k : profileKeys()) {
    const int v = stateValue(k, row++, n);
    if (k.intValue)
      *k.intValue = v;
    else
      *k.boolValue = v != 0;
  }
}

// The state the globals hold: n for setState(n), 0 for a new profile's defaults, -1 for anything
// else.
int heldState(int last) {
  for (int n = 0; n <= last; ++n) {
    bool all = true;
    int row = 0;
    for (const ProfileKey& k : profileKeys()) {
      const int want = n == 0 ? k.defaultValue : stateValue(k, row, n);
      const int got = k.intValue ? *k.intValue : *k.boolValue ? 1 : 0;
      all = all && got == want;
      ++row;
    }
    if (all) return n;
  }
  return -1;
}

std::vector<PKey> allKeys() {
  std::vector<PKey> keys;
  for (int i = 0; i < kProfileKeyCount; ++i) keys.push_back(static_cast<PKey>(i));
  return keys;
}

// What happens to one file: kept, gone, or replaced by the text a damage makes of it.
using Damage = std::function<std::optional<std::string>(const std::string&, size_t)>;
const Damage kKept = [](const std::string& t, size_t) { return t; };
const Damage kGone = [](const std::string&, size_t) { return std::nullopt; };
// One bit of byte i, the bit turning with the byte, so that every bit position is met.
const Damage kFlip = [](const std::string& t, size_t i) {
  std::string d = t;
  d[i] = static_cast<char>(d[i] ^ (1 << (i * 3 % 8)));
  return d;
};
const Damage kCut = [](const std::string& t, size_t i) { return t.substr(0, i); };
// What a power cut after an unsynced size change can leave: the length, but zeros.
const Damage kZeros = [](const std::string& t, size_t) { return std::string(t.size(), '\0'); };

enum Outcome { kLast = 1, kBefore = 2, kFresh = 4 };

TEST(SaveDamage, NoDamageToEitherSaveLosesMoreThanOneSaveOrGoesUnsaid) {
  GameHarness h;
  engine::setLogQuiet(true);
  auto& store = engine::Settings::instance();
  const fs::path dir = h.dataDir();
  setState(1);
  ASSERT_TRUE(saveProfile(allKeys()));
  setState(2);
  ASSERT_TRUE(saveProfile(allKeys()));
  const std::string last = readFile(dir / "settings.json");
  const std::string before = readFile(dir / "settings.json.prev");
  ASSERT_GT(last.size(), 500u);  // every key is in it

  const struct {
    const char* what;
    Damage current, previous;
    bool eachByte;   // run once for every byte of the save
    int allowed;     // outcomes that lose nothing more than this damage must
    Outcome mostly;  // the one the damage gives when it hits (met at least once)
  } cases[] = {
      {"a bit of the current save flipped", kFlip, kKept, true, kLast | kBefore, kBefore},
      {"the current save cut short", kCut, kKept, true, kLast | kBefore, kBefore},
      {"the current save zeroed", kZeros, kKept, false, kBefore, kBefore},
      {"the current save gone", kGone, kKept, false, kBefore, kBefore},
      {"a bit of the previous save flipped", kKept, kFlip, true, kLast, kLast},
      {"the previous save cut short", kKept, kCut, true, kLast, kLast},
      {"the previous save zeroed", kKept, kZeros, false, kLast, kLast},
      {"the current save gone, a bit of the previous flipped", kGone, kFlip, true, kBefore | kFresh,
       kFresh},
      {"the current save gone, the previous cut short", kGone, kCut, true, kBefore | kFresh,
       kFresh},
      {"both saves flipped at the same byte", kFlip, kFlip, true, kLast | kBefore | kFresh, kFresh},
      {"both saves zeroed", kZeros, kZeros, false, kFresh, kFresh},
  };
  int runs = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int seen = 0;
    for (size_t i = 0; i < (c.eachByte ? last.size() : 1); ++i) {
      for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
      const auto current = c.current(last, i);
      const auto previous = c.previous(before, std::min(i, before.size() - 1));
      if (current) writeFile(dir / "settings.json", *current);
      if (previous) writeFile(dir / "settings.json.prev", *previous);
      LogCapture log;
      store.close();
      ASSERT_TRUE(store.open(dir)) << i;
      clearProfileGlobals();
      loadProfile();
      const int held = heldState(2);
      ASSERT_GE(held, 0) << "byte " << i << ": values of no save";
      const Outcome outcome = held == 2 ? kLast : held == 1 ? kBefore : kFresh;
      ASSERT_TRUE(c.allowed & outcome) << "byte " << i << ": loaded state " << held;
      seen |= outcome;
      // Said as it is: in the log, and in the notice the loading screen shows.
      const std::string& notice = store.notice();
      if (outcome == kLast) {
        ASSERT_EQ(notice, "") << i;
      } else if (outcome == kBefore) {
        ASSERT_TRUE(log.contains("using the previous save")) << i;
        ASSERT_NE(notice.find("the one before it was loaded"), std::string::npos) << i;
      } else {
        ASSERT_TRUE(log.contains("no usable save")) << i;
        ASSERT_NE(notice.find("a new profile was started"), std::string::npos) << i;
      }
      // A file that is no whole save is kept aside as it was, for a human to look at, and said.
      Settings::Values values;
      std::string why;
      for (const auto& [name, text] :
           {std::pair{"settings.json", current}, std::pair{"settings.json.prev", previous}}) {
        if (!text || Settings::decode(*text, values, why)) continue;
        ASSERT_EQ(readFile(dir / (std::string(name) + ".damaged-1")), *text) << name << " " << i;
        ASSERT_TRUE(log.contains(std::string(name) + " is damaged")) << name << " " << i;
      }
      // The next save makes a whole pair again (checked on a sample: each one is a flush).
      if (i % 97 == 0) {
        setState(3);
        ASSERT_TRUE(saveProfile(allKeys()));
        LogCapture again;
        h.restartProfile();
        ASSERT_EQ(heldState(3), 3) << i;
        ASSERT_FALSE(again.contains("damaged")) << i;
        ASSERT_EQ(store.notice(), "") << i;
      }
      ++runs;
    }
    // The damage really hit: the row's usual outcome occurred.
    EXPECT_TRUE(seen & c.mostly) << seen;
  }
  engine::setLogQuiet(false);
  RecordProperty("damaged_starts", runs);
}

}  // namespace
