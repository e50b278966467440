#pragma once
// The battle test started from the command line: the troop, background, battle
// condition and terrain of arguments 4 to 7, checked against the database, and
// the backdrop they choose.

#include <string>

#include "app/PlayerOptions.h"

// The message of a battle test whose arguments are missing, not numbers, or
// name no troop.
inline constexpr const char* kBattleTestTroopError = "Event script referenced a monster group that does not exist.";

struct TBattleTestSetup {
  int TroopId = 0;
  int BackgroundChoice = 0;  // 0: the terrain's backdrop when the layout places by terrain
  int Condition = 0;         // battle layout 0 normal to 4 pincer
  int TerrainId = 0;
  std::string Backdrop;  // the backdrop picture the battle shows
};

// Reads arguments 4 to 7 and checks them with the loaded database. Raises
// std::runtime_error(kBattleTestTroopError) for a missing or non-decimal
// argument, a troop the database lacks or a condition outside 0 to 4, the
// terrain table's error for a terrain the backdrop needs but the database
// lacks, and the actor table's error for a test party member the database
// lacks.
TBattleTestSetup PrepareBattleTest(const PlayerOptions& options);

class TLcfgPartyState;

// Forms the test party from the system record's test members: each joins at the level of its
// entry (down to level 1 first, then up without a level-up message), wears the entry's
// equipment where it may, and is fully restored; the party then holds 99 of every item that can
// be used in the current scene (the battle: the caller selects it first).
void FormBattleTestParty(TLcfgPartyState& state);
