// Effective parameters of a party: four actors with all five equipment slots filled and five
// states each, every one of the four parameters (attack, defence, spirit, agility) read.
// Target: 1 microsecond or less per actor.
#include <benchmark/benchmark.h>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"

namespace {

// Twenty states, all of priority 50, each changing the parameters its id selects. For example, id
// 12 changes defence (12 % 3 == 0) and spirit (12 % 4 == 0) but not attack or agility, and has
// ParamChangeType 0.
void FillDatabase(TSTJMBPCWUWX& database) {
  database.Status.SetCount(20);
  for (int id = 1; id <= 20; ++id) {
    TLcfStatusItem& state = database.Status.Need(id);
    state.Priority = 50;
    state.ChangesAttack = id % 2;
    state.ChangesDefence = id % 3 == 0;
    state.ChangesSpirit = id % 4 == 0;
    state.ChangesAgility = id % 5 == 0;
    state.ParamChangeType = id % 2;
  }
  database.Item.SetCount(5);
  const uint8_t types[] = {1, 2, 3, 4, 5};
  for (int id = 1; id <= 5; ++id) {
    TLcfItemItem& item = database.Item.Need(id);
    // Item ids 1 to 5 get types 1 to 5 and every bonus equal to the id.
    item.Type = types[id - 1];
    item.AttackBonus = item.DefenceBonus = item.SpiritBonus = item.AgilityBonus = id;
  }
  database.Player.SetCount(4);
  for (int id = 1; id <= 4; ++id) {
    TLcfPlayerItem& actor = database.Player.Need(id);
    // Slot s holds item s + 1, so all five slots are filled.
    for (int slot = 0; slot < 5; ++slot) actor.InitialEquipment[slot] = static_cast<uint16_t>(slot + 1);
    actor.InitialLevel = 20 + id;
  }
}

void BM_EffectiveParametersOfFourActors(benchmark::State& state) {
  TSTJMBPCWUWX database;
  FillDatabase(database);
  TLcfgPartyState party;
  party.Players.ResetAll();
  for (int id = 1; id <= 4; ++id) {
    TLcfgPlayerItem& actor = party.Players.Get(id);
    // The five state ids are 2 + 3s + id % 3. For actor 1 this gives 3, 6, 9, 12 and 15; across
    // all actors the ids stay between 2 and 16.
    for (int s = 0; s < 5; ++s) actor.SetStateTurns(2 + 3 * s + id % 3, 1);
    benchmark::DoNotOptimize(actor.EquipmentAt(4));
  }
  for (auto _ : state) {
    int sum = 0;
    for (int id = 1; id <= 4; ++id) {
      // Items takes a zero-based index, while Get above takes the one-based id.
      const TLcfgPlayerItem& actor = *party.Players.Items(id - 1);
      sum += actor.Attack() + actor.Defence() + actor.Spirit() + actor.Agility();
    }
    benchmark::DoNotOptimize(sum);
  }
  // Four actors per iteration, so the reported time is per actor, as the target is.
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_EffectiveParametersOfFourActors);

}  // namespace
