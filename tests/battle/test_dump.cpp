// The battle's state dump: every number and flag of the record, the squadron's ring phase and the
// planes' statistics appear under their names with their current values.
#include <nlohmann/json.hpp>

#include "BattleFixture.h"

namespace battle_test {
namespace {

TEST_F(BattleTest, DumpCarriesEveryNumberAndFlagOfTheRecordWithItsValue) {
  start();
  quiet();
  h->step(7);

  struct IntField {
    const char* name;
    int* field;
  };
  struct FlagField {
    const char* name;
    bool* field;
  };
  const IntField ints[] = {
      {"iTiltDir", &b->iTiltDir},
      {"iScore", &b->iScore},
      {"iSaveMeCount", &b->iSaveMeCount},
      {"iLastHP", &b->iLastHP},
      {"iHeartItemState", &b->iHeartItemState},
      {"iShieldItemState", &b->iShieldItemState},
      {"iPowerUpItemState", &b->iPowerUpItemState},
      {"iPendingTool", &b->iPendingTool},
      {"iWaveCount", &b->iWaveCount},
  };
  const FlagField flags[] = {
      {"bMyPlaneDead", &b->bMyPlaneDead},   {"bTouching", &b->bTouching},
      {"bBossAppeared", &b->bBossAppeared}, {"bEquip2Active", &b->bEquip2Active},
      {"bShieldActive", &b->bShieldActive}, {"bPaused", &b->bPaused},
  };
  // Distinct values, so a field dumped under another's name shows.
  int value = 11;
  for (const IntField& f : ints) *f.field = value++;
  for (const FlagField& f : flags) *f.field = !*f.field;

  nlohmann::json out;
  b->dumpState(out);
  value = 11;
  for (const IntField& f : ints) EXPECT_EQ(out["battle"][f.name], value++) << f.name;
  for (const FlagField& f : flags) EXPECT_EQ(out["battle"][f.name], *f.field) << f.name;

  // The squadron: its ring phase counts the frames it has lived, and where steering put it.
  b->pMyPlane->setPosition(12.5f, -7.25f);
  b->dumpState(out);
  EXPECT_EQ(out["squadron"]["iFrameCount"], b->pMyPlane->iFrameCount);
  EXPECT_GE(b->pMyPlane->iFrameCount, 7);
  EXPECT_EQ(out["squadron"]["x"], 12.5);
  EXPECT_EQ(out["squadron"]["y"], -7.25);

  const MainPlane* m = plane();
  EXPECT_EQ(out["main_plane"]["iPowerLevel"], m->iPowerLevel);
  EXPECT_EQ(out["main_plane"]["iMaxHP"], m->iMaxHP);
  ASSERT_EQ(out["child_planes"].size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(out["child_planes"][i]["iIndex"], b->pMyPlane->arrChildPlane[i]->iIndex);
}

}  // namespace
}  // namespace battle_test
