#pragma once
// BattleBalance: how hard each fight of a game is, measured with the player's own battle rules
// (the battle simulation of src/battle): many seeded battles of a party against a troop, each
// actor following a plain strategy (heal an ally below a third of its HP with the strongest
// affordable healing skill or a healing item, else the strongest affordable attacking skill,
// else attack), summed up with 95 % confidence intervals. Needs the game's database loaded.

#include <cstdint>
#include <string>
#include <vector>

struct BalanceMember {
  int actorId = 0;
  int level = 1;
};

// The party that meets a troop: its members at their levels and the items it carries.
struct BalanceParty {
  std::vector<BalanceMember> members;
  std::vector<std::pair<int, int>> items;  // item id, count
  // How the party was found, for the report ("given with --party", "estimated: ...").
  std::string source;
};

// A mean with the half-width of its 95 % confidence interval.
struct BalanceMean {
  double mean = 0, margin = 0;
};

struct BalanceResult {
  int battles = 0, wins = 0;
  // The win rate and its 95 % Wilson score interval, 0 to 1.
  double winRate = 0, winLow = 0, winHigh = 0;
  BalanceMean turns;
  // HP and MP the party has left at the end, in percent of its maximum, over every battle.
  BalanceMean hpLeft, mpLeft;
  BalanceMean itemsUsed;
};

// The starting party at its initial levels with an empty inventory, as a new game forms it, after
// gaining `exp` experience (each member); `meeting` says where it meets the troop, for the
// party's description.
BalanceParty EstimatedParty(int exp, const std::string& meeting);
// The same party with every member at `level`.
BalanceParty AtLevel(BalanceParty party, int level);

// Runs `battles` battles of `party` against troop `troopId`, the random generator seeded from
// `seed`, the troop and the party's levels, so that a run gives the same figures whatever else
// runs before it. Raises std::runtime_error for a troop or actor the database lacks.
BalanceResult SimulateTroop(int troopId, const BalanceParty& party, int battles, uint32_t seed);
