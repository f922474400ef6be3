// The battle suites use the shared battle fixture of tests/support under the name BattleTest.
#pragma once

#include "support/game/ScreenFixture.h"

namespace battle_test {
using BattleTest = testing_support::BattleFixture;
}  // namespace battle_test
