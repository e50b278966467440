// A whole battle run by the rules alone: four actors against eight monsters,
// every choice automatic on both sides, until one side falls. Target: 10,000
// battles per second or more on one core (the "battles/s" counter).
#include <benchmark/benchmark.h>

#include <memory>

#include "battle/BattleSimulation.h"
#include "data/DataBaseObj.h"
#include "platform/Random.h"

namespace {

// Fills the database in place with what one battle needs: four states, three skills, four actors,
// two monster kinds and one monster group of eight.
void FillDatabase(TSTJMBPCWUWX& database) {
  database.Status.SetCount(4);
  database.Status.Need(1).Name = "Dead";
  TLcfStatusItem& poison = database.Status.Need(2);
  poison.Name = "Poison";
  poison.Priority = 20;
  poison.HpTurnPercent = 5;
  poison.ReleaseChance = 20;
  poison.HoldTurns = 3;
  TLcfStatusItem& sleep = database.Status.Need(3);
  sleep.Name = "Sleep";
  sleep.Restriction = TLcfStatusItem::srCannotAct;
  sleep.ReleaseChance = 50;
  sleep.DamageReleaseChance = 60;
  database.Status.Need(4).Name = "Confusion";
  database.Status.Need(4).Restriction = TLcfStatusItem::srAttackAllies;
  database.Status.Need(4).ReleaseChance = 40;

  database.Skill.SetCount(3);
  TLcfSkillItem& fire = database.Skill.Need(1);
  fire.Name = "Fire";
  fire.AffectsHp = 1;
  fire.Power = 20;
  fire.MpCost = 4;
  TLcfSkillItem& heal = database.Skill.Need(2);
  heal.Name = "Heal";
  heal.Scope = TLcfSkillItem::ssOneAlly;
  heal.AffectsHp = 1;
  heal.Power = 40;
  heal.MpCost = 5;
  TLcfSkillItem& sting = database.Skill.Need(3);
  sting.Name = "Sting";
  sting.HitRate = 60;
  // Three flag bytes, the first clear and the other two set; Count is kept equal to the vector's
  // length.
  sting.States.Bytes = {0, 1, 1};
  sting.States.Count = 3;

  database.Player.SetCount(4);
  // Actors 1 to 4 start at levels 11 to 14. Odd ids learn skill 1 (Fire) and even ids skill 2
  // (Heal), both at level 1; for example, id 3 gives 3 % 2 = 1, so Fire.
  for (int id = 1; id <= 4; ++id) {
    TLcfPlayerItem& actor = database.Player.Need(id);
    actor.InitialLevel = 10 + id;
    auto& learn = static_cast<TLcfPlayerLearningItem&>(actor.Learning.Append());
    learn.Level = 1;
    learn.SkillId = id % 2 ? 1 : 2;
  }
  database.System.PartyCount = 4;
  // Holds the actor ids 1 to 4, each followed by a 0, to match PartyCount of 4.
  database.System.PartyBlock = {1, 0, 2, 0, 3, 0, 4, 0};

  database.Monster.SetCount(2);
  TLcfMonsterItem& goblin = database.Monster.Need(1);
  goblin.Name = "Goblin";
  goblin.MaxHp = 120;
  goblin.Attack = 45;
  goblin.Agility = 25;
  goblin.Exp = 10;
  TLcfMonsterItem& witch = database.Monster.Need(2);
  witch.Name = "Witch";
  witch.MaxHp = 90;
  witch.MaxMp = 40;
  witch.Agility = 30;
  auto& cast = witch.Actions.Append();
  cast.Kind = TLcfMonsterActItem::akSkill;
  cast.SkillId = 3;
  auto& mend = witch.Actions.Append();
  mend.Kind = TLcfMonsterActItem::akSkill;
  mend.SkillId = 2;
  database.MonGroup.SetCount(1);
  // Member i is a Witch when i % 3 == 2, that is i = 2 and 5, so the group holds two Witches and
  // six Goblins. X runs from 40 to 180 and Y from 60 to 165.
  for (int i = 0; i < 8; ++i) {
    auto& member = database.MonGroup.Need(1).Members.Append();
    member.MonsterId = i % 3 == 2 ? 2 : 1;
    member.X = 40 + 20 * i;
    member.Y = 60 + 15 * i;
  }
}

// Builds the world, party, monsters and scene once, then fights the same group-1 battle on every
// iteration.
void BM_BattleOfFourActorsAgainstEightMonsters(benchmark::State& state) {
  TSTJMBPCWUWX database;
  FillDatabase(database);
  TLcfgWorldWithoutMap world(scBattle);
  TLcfgPartyState party;
  // The world is a local that lives for the whole benchmark, so the link stays valid through every
  // battle.
  party.Party.Links.Set(&world);
  party.NewGame();
  TLcfgMonster monsters;
  TSimulatedBattle scene;
  TLcfBattleRules battle(party.Party, monsters);
  // scene is declared before battle, so it is destroyed after it and the hook never outlives its
  // target.
  battle.Hooks.Set(&scene);
  // A fixed seed makes the sequence of battles, and so the "won" ratio, repeat from run to run.
  SeedRandom(1);
  int64_t actorWins = 0;
  for (auto _ : state) {
    // Restores every member before each battle, so one battle's damage and states do not carry
    // into the next.
    for (int i = 0; i < party.Party.MemberCount(); ++i) PartyMember(party.Party, i)->FullRecover();
    battle.StartBattle(1, blNormal, false, true);
    // The comparison yields 1 on Victory and 0 otherwise, so actorWins counts the actors' wins.
    actorWins += SimulateBattle(battle, {}) == TLcfBattleRules::TOutcome::Victory;
  }
  // kIsRate divides the iteration count by the elapsed seconds, giving battles per second.
  state.counters["battles/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // The share of battles the actors won, from 0 to 1; for example, 750 wins in 1,000 battles gives
  // 0.75.
  state.counters["won"] = static_cast<double>(actorWins) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BattleOfFourActorsAgainstEightMonsters);

}  // namespace
