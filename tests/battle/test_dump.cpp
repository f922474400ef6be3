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
      {"iTiltDir", &b->record().iTiltDir},
      {"iScore", &b->record().iScore},
      {"iSaveMeCount", &b->record().iSaveMeCount},
      {"iLastHP", &b->record().iLastHP},
      {"iHeartItemState", &b->record().iHeartItemState},
      {"iShieldItemState", &b->record().iShieldItemState},
      {"iPowerUpItemState", &b->record().iPowerUpItemState},
      {"iPendingTool", &b->record().iPendingTool},
      {"iWaveCount", &b->record().iWaveCount},
  };
  const FlagField flags[] = {
      {"bMyPlaneDead", &b->record().bMyPlaneDead},   {"bTouching", &b->record().bTouching},
      {"bBossAppeared", &b->record().bBossAppeared}, {"bEquip2Active", &b->record().bEquip2Active},
      {"bShieldActive", &b->record().bShieldActive}, {"bPaused", &b->record().bPaused},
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
  b->record().pMyPlane->setPosition(12.5f, -7.25f);
  b->dumpState(out);
  EXPECT_EQ(out["squadron"]["iFrameCount"], b->record().pMyPlane->iFrameCount);
  EXPECT_GE(b->record().pMyPlane->iFrameCount, 7);
  EXPECT_EQ(out["squadron"]["x"], 12.5);
  EXPECT_EQ(out["squadron"]["y"], -7.25);

  const MainPlane* m = plane();
  EXPECT_EQ(out["main_plane"]["iPowerLevel"], m->iPowerLevel);
  EXPECT_EQ(out["main_plane"]["iMaxHP"], m->iMaxHP);
  ASSERT_EQ(out["child_planes"].size(), 6u);
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(out["child_planes"][i]["iIndex"], b->record().pMyPlane->arrChildPlane[i]->iIndex);
}

}  // namespace
}  // namespace battle_test
