/*
 * The two sides of a battle: the party's members by position and the troop's monsters. StartBattle
 * settles the layout, places monsters and then actors, sets opening gauges and the escape chance.
 * Each frame, StepGauges (or RunGaugesUntilReady, to skip ahead) fills gauges by each battler's
 * share of the total agility. A full actor waits in ReadyList for a command, while a monster above
 * full goes straight to QueueAction. QueueAction counts turns, lets automatic battlers choose and
 * appends to ActionQueue. Outcome, the rewards and EndBattle close the battle.
 */
#include "battle/BattleSides.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "data/DataBaseObj.h"
#include "platform/Random.h"

namespace {

// Row offset of a front-row actor.
constexpr int kFrontRowShift = 24;

// Narrows a 64-bit sum to int, or to the given range.
int Clamp64(int64_t value, int lo = INT32_MIN, int hi = INT32_MAX) {
  return static_cast<int>(std::clamp<int64_t>(value, lo, hi));
}

// Null for ids 0 and below or without an item table, as well as for ids the table lacks.
const TLcfItemItem* FindItem(int id) { return LcfItem && id > 0 ? LcfItem->ItemById(id) : nullptr; }

}  // namespace

// --- Sides
// ---------------------------------------------------------------------------------------

TLcfgPlayerItem* TLcfBattleSides::ActorAt(int Position) const { return PartyMember(Party, Position); }

// Actors are found by identity among the party slots. A monster counts only if its troop slot
// holds this very object; anything else is -1.
int TLcfBattleSides::PositionOf(const TLcfgUnitItem& Unit) const {
  if (Unit.IsActor()) {
    for (int i = 0; i < ActorCount(); ++i)
      if (ActorAt(i) == &Unit) return i;
    return -1;
  }
  const auto* monster = dynamic_cast<const TLcfgMonsterItem*>(&Unit);
  return monster && Monsters.Items(monster->Position()) == monster ? monster->Position() : -1;
}

int TLcfBattleSides::FirstLivingActor() const {
  for (int i = 0; i < ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = ActorAt(i); actor && actor->IsAlive()) return i;
  return -1;
}

int TLcfBattleSides::LivingActorCount() const {
  int n = 0;
  for (int i = 0; i < ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = ActorAt(i); actor && actor->IsAlive()) ++n;
  return n;
}

// Empty slots are skipped, so a party with no filled slot counts as incapacitated.
bool TLcfBattleSides::AllActorsIncapacitated() const {
  for (int i = 0; i < ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = ActorAt(i); actor && !actor->IsIncapacitated()) return false;
  return true;
}

// Every filled slot counts, living or not. The result is at least 1 and divides the escape ratio,
// so it is never 0.
int TLcfBattleSides::AverageActorAgility() const {
  int64_t sum = 0;
  int count = 0;
  for (int i = 0; i < ActorCount(); ++i) {
    if (const TLcfgPlayerItem* actor = ActorAt(i)) {
      sum += actor->Agility();
      ++count;
    }
  }
  return count > 0 ? std::max(1, static_cast<int>(sum / count)) : 1;
}

// Returns 0 when nobody lives. Otherwise it redraws until a living actor comes up, which ends
// because at least one exists.
int TLcfBattleSides::RandomLivingActor() const {
  if (LivingActorCount() == 0) return 0;
  for (;;) {
    const int position = RandInt(ActorCount());
    // A slot naming an actor the table lacks is never drawn.
    if (const TLcfgPlayerItem* actor = ActorAt(position); actor && actor->IsAlive()) return position;
  }
}

// --- Battle start
// --------------------------------------------------------------------------------

void TLcfBattleSides::StartBattle(int TroopId, int BattleLayout, bool PartyFirstStrike, bool AutoBattle) {
  Layout = BattleLayout;
  // A back attack or pincer cancels the party's first strike.
  FirstStrike = PartyFirstStrike && Layout != blBackAttack && Layout != blPincer;
  Escaped = false;
  // -1 marks a free slot, so the ready list starts empty.
  ReadyList.fill(-1);
  ActionQueue.clear();
  Monsters.SetUpMonsters(TroopId);
  const bool autoPlacement = LcfBattle && LcfBattle->AutoPlacement != 0;
  // Surround falls back to initiative without automatic placement or with fewer than two actors;
  // pincer falls back to back attack with fewer than two present monsters.
  if (Layout == blSurround && (!autoPlacement || ActorCount() < 2)) Layout = blInitiative;
  if (Layout == blPincer && (!autoPlacement || Monsters.PresentCount() < 2)) Layout = blBackAttack;
  // Monsters are placed before the party, and turns are reset before the gauges are set.
  PlaceMonsters(LcfMonGroup->Get(TroopId).AutoArrange != 0);
  ArrangeParty(AutoBattle);
  Party.ResetTurns();
  SetInitialGauges();
  EscapeChance = EscapeChanceAtStart();
}

void TLcfBattleSides::PlaceMonsters(bool TroopArranges) {
  // Automatic placement is tried when the troop asks for it or for surround and pincer. If the
  // hook declines, the troop's position stays, mirrored around x = 320 on a back attack.
  const bool automatic = TroopArranges || Layout == blSurround || Layout == blPincer;
  int presentBefore = 0;
  for (int i = 0; i < MonsterCount(); ++i) {
    TLcfgMonsterItem& monster = *Monsters.Items(i);
    const bool placed = automatic && Hooks->AutoPlace(monster, i);
    if (!placed && Layout == blBackAttack) monster.PosX = 320 - monster.PosX;
    const int half = std::max(0, Hooks->PictureHeight(monster)) / 2;
    // Keeps the picture inside 0 to 230 vertically. A height of 60 bounds PosY to 30-200, and a
    // picture taller than 230 is pinned at half its height.
    monster.PosY = std::clamp(monster.PosY, half, std::max(half, 230 - half));
    monster.HomeX = monster.PosX;
    monster.HomeY = monster.PosY;
    switch (Layout) {
      case blInitiative:
      case blBackAttack:
      case blSurround: monster.Facing = 1; break;
      // Pincer faces alternate among present monsters only, so absent ones do not shift the
      // pattern.
      case blPincer: monster.Facing = presentBefore % 2 == 0 ? 1 : 0; break;
      default: monster.Facing = 0; break;
    }
    presentBefore += monster.Present != 0;
  }
}

void TLcfBattleSides::ArrangeParty(bool AutoBattle) {
  // If no able actor stands in the front row, everyone is moved to the front row.
  bool ableInFront = false;
  for (int i = 0; i < ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Row == 0 && !actor->IsIncapacitated())
      ableInFront = true;
  for (int i = 0; i < ActorCount(); ++i) {
    TLcfgPlayerItem* actor = ActorAt(i);
    if (!actor) continue;
    if (!ableInFront) actor->Row = 0;
    PlaceActor(*actor, i, AutoBattle);
    actor->Facing = Layout == blSurround ? (i % 2 == 0 ? 1 : 0) : 0;
  }
}

void TLcfBattleSides::PlaceActor(TLcfgPlayerItem& Actor, int Position, bool AutoBattle) {
  Actor.ResetBattleMembers();
  Actor.ClearBattleChanges();
  Actor.Act.Reset();
  // The position is clamped into the array, so an out-of-range position shares an edge slot.
  AutomaticActors[static_cast<size_t>(std::clamp(Position, 0, TLcfgPartyInfo::kMaxMembers - 1))] =
      AutoBattle || Actor.AutoBattle;
  const bool placed = LcfBattle && LcfBattle->AutoPlacement != 0 && Hooks->AutoPlace(Actor, Position);
  if (!placed) {
    const TLcfPlayerItem& record = Actor.ActorRecord();
    Actor.PosX = Layout == blBackAttack ? 320 - record.BattleX : record.BattleX;
    Actor.PosY = record.BattleY;
    // The front row stands 24 pixels left of the record's position; after any placement, x is
    // never below 24.
    if (Actor.Row == 0) Actor.PosX -= kFrontRowShift;
  }
  Actor.PosX = std::max(Actor.PosX, kFrontRowShift);
  Actor.HomeX = Actor.PosX;
  Actor.HomeY = Actor.PosY;
}

void TLcfBattleSides::PrepareJoiningActor(int Position, bool AutoBattle) {
  TLcfgPlayerItem* actor = ActorAt(Position);
  if (!actor) return;
  PlaceActor(*actor, Position, AutoBattle);
  // A newcomer waits for a full gauge like everyone else and starts counting turns now.
  actor->Gauge = 0;
  actor->Turns = 0;
  FaceActor(Position);
}

// Incapacitated actors keep their gauge. In the normal layout, actors start at half unless there
// is a first strike or they have preemptive, while monsters start at half, or at 0 on a first
// strike.
void TLcfBattleSides::SetInitialGauges() {
  for (int i = 0; i < ActorCount(); ++i) {
    TLcfgPlayerItem* actor = ActorAt(i);
    if (!actor || actor->IsIncapacitated()) continue;
    switch (Layout) {
      case blInitiative:
      case blSurround: actor->Gauge = kGaugeMax; break;
      case blBackAttack:
      case blPincer: actor->Gauge = 0; break;
      default: actor->Gauge = FirstStrike || actor->HasPreemptive() ? kGaugeMax : kGaugeMax / 2; break;
    }
  }
  for (int i = 0; i < MonsterCount(); ++i) {
    TLcfgMonsterItem& monster = *Monsters.Items(i);
    // An absent monster starts empty whatever the layout is.
    if (!monster.Present) {
      monster.Gauge = 0;
      continue;
    }
    switch (Layout) {
      case blInitiative:
      case blSurround: monster.Gauge = 0; break;
      case blBackAttack:
      case blPincer: monster.Gauge = kGaugeMax; break;
      default: monster.Gauge = FirstStrike ? 0 : kGaugeMax / 2; break;
    }
  }
}

// Surround and pincer alternate facing. Otherwise a monster turns to face 1 when an actor stands
// at its x or beyond on the side the layout puts the party.
void TLcfBattleSides::FaceEachOther() {
  auto someActor = [&](auto&& test) {
    for (int i = 0; i < ActorCount(); ++i)
      if (const TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Present && test(*actor)) return true;
    return false;
  };
  const bool alternate = Layout == blSurround || Layout == blPincer;
  int presentBefore = 0;
  for (int i = 0; i < MonsterCount(); ++i) {
    TLcfgMonsterItem& m = *Monsters.Items(i);
    if (alternate) {
      m.Facing = presentBefore % 2 == 0 ? 1 : 0;
    } else if (Layout == blBackAttack) {
      m.Facing = someActor([&](const TLcfgUnitItem& a) { return a.PosX <= m.PosX; }) ? 1 : 0;
    } else {
      m.Facing = someActor([&](const TLcfgUnitItem& a) { return a.PosX >= m.PosX; }) ? 0 : 1;
    }
    presentBefore += m.Present != 0;
  }
  for (int i = 0; i < ActorCount(); ++i) FaceActor(i);
}

void TLcfBattleSides::FaceActor(int Position) {
  TLcfgPlayerItem* a = ActorAt(Position);
  if (!a) return;
  auto someMonster = [&](auto&& test) {
    for (int i = 0; i < MonsterCount(); ++i)
      if (const TLcfgMonsterItem* m = Monsters.Items(i); m->Present && test(*m)) return true;
    return false;
  };
  if (Layout == blSurround || Layout == blPincer) {
    a->Facing = Position % 2 == 0 ? 1 : 0;
  } else if (Layout == blBackAttack) {
    a->Facing = someMonster([&](const TLcfgUnitItem& m) { return m.PosX >= a->PosX; }) ? 1 : 0;
  } else {
    a->Facing = someMonster([&](const TLcfgUnitItem& m) { return m.PosX <= a->PosX; }) ? 0 : 1;
  }
}

// 150 minus the agility ratio in percent, kept in 0-100. Example: monster average 60 against party
// 50 gives ratio 1.2 and 30; against 50 with 30 it gives 90.
int TLcfBattleSides::EscapeChanceAtStart() const {
  const double ratio = static_cast<double>(Monsters.AverageAgility()) / AverageActorAgility();
  // nearbyint rounds halves to even in the default rounding mode.
  const double chance = 150 - std::nearbyint(100 * ratio);
  return static_cast<int>(std::clamp(chance, 0.0, 100.0));
}

// --- Gauges and the queue
// ------------------------------------------------------------------------

int TLcfBattleSides::GaugeStep(int Agility, int Total) {
  // share = Total * 100 / (Agility + 1), step = kGaugeMax / share, both truncated. Example: total
  // 200 and agility 49 give share 400, so a step of kGaugeMax / 400; a larger agility means a
  // larger step.
  const int64_t share = int64_t{Total} * 100 / (int64_t{Agility} + 1);
  // A battler faster than the whole field fills at once rather than dividing
  // by zero.
  return share > 0 ? static_cast<int>(std::min<int64_t>(kGaugeMax / share, kGaugeMax)) : kGaugeMax;
}

// Only present battlers count, living or not, and the sum is clamped into int.
int TLcfBattleSides::TotalAgility() const {
  int64_t total = 0;
  for (int i = 0; i < ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Present) total += actor->Agility();
  for (int i = 0; i < MonsterCount(); ++i)
    if (const TLcfgMonsterItem* m = Monsters.Items(i); m->Present) total += m->Agility();
  return Clamp64(total);
}

// Positions are never listed twice. A new one takes the first free slot; with no free slot it is
// not added.
void TLcfBattleSides::AddReady(int Position) {
  for (int& slot : ReadyList) {
    if (slot == Position) return;
    if (slot == -1) {
      slot = Position;
      return;
    }
  }
}

// Removes only the first entry whose slot is empty or whose actor cannot act, shifting later
// entries forward, so it removes one per call.
void TLcfBattleSides::DropFirstUnableReady() {
  for (size_t i = 0; i < ReadyList.size(); ++i) {
    if (ReadyList[i] < 0) continue;
    const TLcfgPlayerItem* actor = ActorAt(ReadyList[i]);
    if (actor && actor->CanAct()) continue;
    std::copy(ReadyList.begin() + static_cast<ptrdiff_t>(i) + 1, ReadyList.end(),
              ReadyList.begin() + static_cast<ptrdiff_t>(i));
    ReadyList.back() = -1;
    return;
  }
}

TLcfgMonsterItem* TLcfBattleSides::StepGauges(const TGaugeFrame& Frame) {
  // Nothing moves while every actor is incapacitated.
  if (AllActorsIncapacitated()) return nullptr;
  const int total = TotalAgility();
  return RunGaugeFrame(Frame, [&](const TLcfgUnitItem& unit) { return GaugeStep(unit.Agility(), total); });
}

template <class StepOf>
TLcfgMonsterItem* TLcfBattleSides::RunGaugeFrame(const TGaugeFrame& Frame, StepOf&& Step) {
  // Gauges grow only when the phase is not 0, no animation plays, and either the wait setting is
  // off or the phase is 1.
  const bool filling = Frame.Phase != 0 && !Frame.AnimationPlaying && (!Frame.WaitSetting || Frame.Phase == 1);
  for (int i = 0; i < ActorCount(); ++i) {
    TLcfgPlayerItem* actor = ActorAt(i);
    // An actor that cannot act, or already has a pending action, is neither filled nor listed as
    // ready.
    if (!actor || !actor->CanAct() || actor->ActState != 0) continue;
    if (filling) actor->Gauge = Clamp64(int64_t{actor->Gauge} + Step(*actor), 0, kGaugeMax);
    if (actor->Gauge >= kGaugeMax && !Frame.AnimationPlaying) AddReady(i);
  }
  TLcfgMonsterItem* ready = nullptr;
  const bool monstersStart = Frame.MonstersMayAct && !Frame.AnimationPlaying;
  for (int i = 0; i < MonsterCount(); ++i) {
    TLcfgMonsterItem& m = *Monsters.Items(i);
    if (!m.IsAlive()) continue;
    // A monster must pass strictly above full to act. Only the first such monster in troop order
    // is queued per frame, and QueueAction empties its gauge; the others keep filling up to twice
    // full.
    if (m.Gauge > kGaugeMax && monstersStart && !ready) {
      ready = &m;
      QueueAction(m);
    } else if (filling && m.ActState == 0 && m.CanAct()) {
      // Held above full while monsters may not start; never beyond twice full.
      m.Gauge = Clamp64(int64_t{m.Gauge} + Step(m), 0, 2 * kGaugeMax);
    }
  }
  if (Frame.Phase == 1) DropFirstUnableReady();
  return ready;
}

// Frames until the first battler is ready, or -1 when none is. It also records each growing
// gauge's step and cap in growing_.
int64_t TLcfBattleSides::CollectGaugeSteps() const {
  growing_.clear();
  if (AllActorsIncapacitated()) return -1;
  const int total = TotalAgility();
  int64_t best = -1;
  auto consider = [&](int64_t frames) { best = best < 0 ? frames : std::min(best, frames); };
  for (int i = 0; i < ActorCount(); ++i) {
    TLcfgPlayerItem* actor = ActorAt(i);
    if (!actor || !actor->CanAct() || actor->ActState != 0) continue;
    const int step = GaugeStep(actor->Agility(), total);
    growing_.push_back({actor, step, kGaugeMax});
    if (actor->Gauge >= kGaugeMax) {
      consider(0);
    } else if (step > 0) {
      // An actor needs full: rounded-up frames, for example 100 short at step 30 takes 4. A
      // monster must pass above full, so floor + 1: 90 short at step 30 takes 4, since 3 frames
      // only reach exactly full.
      consider((kGaugeMax - actor->Gauge + step - 1) / step);
    }
  }
  for (int i = 0; i < MonsterCount(); ++i) {
    TLcfgMonsterItem& m = *Monsters.Items(i);
    if (!m.IsAlive()) continue;
    if (m.Gauge > kGaugeMax) {
      consider(0);
    } else if (m.ActState == 0 && m.CanAct()) {
      const int step = GaugeStep(m.Agility(), total);
      growing_.push_back({&m, step, 2 * kGaugeMax});
      if (step > 0) consider((kGaugeMax - m.Gauge) / step + 1);
    }
  }
  return best;
}

int TLcfBattleSides::FramesUntilReady() const {
  return static_cast<int>(std::min<int64_t>(CollectGaugeSteps(), INT32_MAX));
}

bool TLcfBattleSides::RunGaugesUntilReady() {
  const int64_t frames = CollectGaugeSteps();
  if (frames < 0) return false;
  // All frames but the last are added in bulk, each gauge clamped to its cap; with 0 frames
  // nothing is added.
  for (const GrowingGauge& g : growing_)
    g.unit->Gauge = Clamp64(g.unit->Gauge + g.step * std::max<int64_t>(frames - 1, 0), 0, g.cap);
  // The last frame runs in full, with the steps just found.
  RunGaugeFrame(TGaugeFrame{}, [&](const TLcfgUnitItem& unit) {
    for (const GrowingGauge& g : growing_)
      if (g.unit == &unit) return static_cast<int>(g.step);
    return 0;
  });
  return true;
}

void TLcfBattleSides::AdvanceFrame() {
  for (int i = 0; i < ActorCount(); ++i) {
    TLcfgPlayerItem* actor = ActorAt(i);
    if (!actor) continue;
    // A row change asked during battle moves both the current and home x, so later returns land in
    // the new row.
    if (actor->BattleRow != actor->Row) {
      // The front row stands 24 pixels further left, as at the arrangement.
      const int shift = actor->BattleRow == 0 ? -kFrontRowShift : kFrontRowShift;
      actor->PosX += shift;
      actor->HomeX += shift;
      actor->Row = actor->BattleRow;
    }
    actor->AdvanceBattleFrame(2);
    actor->TopStates = actor->TopStatesForDisplay();
  }
  for (int i = 0; i < MonsterCount(); ++i) {
    TLcfgMonsterItem& monster = *Monsters.Items(i);
    monster.AdvanceFrame();
    monster.TopStates = monster.TopStatesForDisplay();
  }
}

bool TLcfBattleSides::ActsOnItsOwn(const TLcfgUnitItem& Unit) const {
  // Random-attack states make any battler act on its own. Otherwise only an actor whose slot was
  // marked automatic at placement does.
  if (Unit.AttacksEnemiesAtRandom() || Unit.AttacksAlliesAtRandom()) return true;
  const int position = PositionOf(Unit);
  return Unit.IsActor() && position >= 0 && position < TLcfgPartyInfo::kMaxMembers &&
         AutomaticActors[static_cast<size_t>(position)];
}

void TLcfBattleSides::QueueAction(TLcfgUnitItem& Unit) {
  // The turns are counted before the action is chosen, so turn-based conditions see the new count.
  Party.CountTurn();
  ++Unit.Turns;
  if (Unit.IsActor()) {
    const int position = PositionOf(Unit);
    auto at = std::find(ReadyList.begin(), ReadyList.end(), position);
    if (at != ReadyList.end()) {
      std::copy(at + 1, ReadyList.end(), at);
      ReadyList.back() = -1;
    }
    // An automatic actor's kind is overwritten, so its own command is replaced by a fresh choice;
    // monsters always choose.
    if (ActsOnItsOwn(Unit)) Unit.Act.Kind = TLcfgUnitActItem::akAutomatic;
    if (Unit.Act.Kind == TLcfgUnitActItem::akAutomatic) Unit.ChooseAction();
  } else {
    Unit.ChooseAction();
  }
  Unit.Gauge = 0;
  // ActState 1 marks the action as pending, which keeps the gauge frames from filling or
  // re-listing this battler.
  Unit.ActState = 1;
  ActionQueue.push_back(&Unit);
}

TLcfBattleSides::TOutcome TLcfBattleSides::Outcome() const {
  // Escape is checked first, and a party with no present actor also counts as escaped. Defeat is
  // checked before victory, so when both sides are down it is a defeat.
  if (Escaped) return TOutcome::Escaped;
  bool anyPresent = false;
  for (int i = 0; i < ActorCount(); ++i)
    if (const TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Present) anyPresent = true;
  if (!anyPresent) return TOutcome::Escaped;
  if (AllActorsIncapacitated()) return TOutcome::Defeat;
  if (Monsters.LivingCount() == 0) return TOutcome::Victory;
  return TOutcome::Running;
}

// --- Victory
// -------------------------------------------------------------------------------------

TBattleRewards TLcfBattleSides::CollectRewards() const {
  int64_t exp = 0, gold = 0;
  TBattleRewards rewards;
  for (int i = 0; i < MonsterCount(); ++i) {
    const TLcfgMonsterItem& m = *Monsters.Items(i);
    // Only present monsters give experience, gold and drops. The drop's RandInt is drawn only for
    // monsters with a drop item, and the totals are summed in 64 bits before clamping.
    if (!m.Present) continue;
    const TLcfMonsterItem& record = m.Record();
    exp += std::max(0, record.Exp);
    gold += std::max(0, record.Gold);
    // The chance is in percent: 0 never drops, 100 always does. A drop the
    // item table lacks is left out.
    if (record.DropItem > 0 && RandInt(100) < record.DropChance && FindItem(record.DropItem))
      rewards.Items.push_back(record.DropItem);
  }
  rewards.Exp = Clamp64(exp, 0, TLcfgPlayerItem::kMaxExp);
  rewards.Gold = Clamp64(gold, 0, TLcfgPartyInfo::kMaxGold);
  return rewards;
}

void TLcfBattleSides::GiveRewards(const TBattleRewards& Rewards) {
  for (int i = 0; i < ActorCount(); ++i)
    if (TLcfgPlayerItem* actor = ActorAt(i); actor && actor->Hp > 0) actor->GainExp(Rewards.Exp, true);
  Party.GainGold(Rewards.Gold);
  for (int item : Rewards.Items) Party.GainItem(item, 1);
}

void TLcfBattleSides::EndBattle() {
  // Actors who left the party during the battle end it too.
  if (auto* actors = dynamic_cast<TLcfgPlayer*>(Party.Roster)) actors->EndBattleCleanup();
}
