/*
 * Gives each battle monster its battler values by looking up its database record through
 * MonsterId, and builds, counts and indexes the troop's monsters. SetUpMonsters fills the catalog
 * from a troop, copying picture, hue and full HP and MP from each member's record. After that,
 * every stat getter reads the record again on each call, so a Transform that changes MonsterId
 * changes all of them at once. AdvanceFrame has to run once per battle frame for the damage,
 * vanish and death timers to reach zero.
 */
#include "battle/LGD_Monster.h"

#include <algorithm>

#include "battle/BattleChoices.h"
#include "data/DataBaseObj.h"
#include "platform/Random.h"

namespace {

// The white flash of a transformation.
constexpr int kTransformFlashFrames = 20;
constexpr double kTransformFlashStrength = 31;

// Stands in for a monster id that the table lacks.
const TLcfMonsterItem& NoMonster() {
  // One default-built record shared by every failed lookup, so Record can hand out a reference
  // without allocating.
  static const TLcfMonsterItem empty;
  return empty;
}

}  // namespace

// The constructor calls this, so a new monster starts with MonsterId 0 and Record gives the empty
// record until an id is set.
void TLcfgMonsterItem::Reset() {
  ClearUnit();
  MonsterId = 0;
  PictureName.clear();
  Hue = 0;
  DamageTimer = VanishTimer = DeathTimer = 0;
  Row = 0;
}

const TLcfMonsterItem& TLcfgMonsterItem::Record() const {
  // A missing table and a missing id both fall back to the empty record, so none of the getters
  // below dereferences null.
  const TLcfMonsterItem* record = LcfMonster ? LcfMonster->ItemById(MonsterId) : nullptr;
  return record ? *record : NoMonster();
}

std::string TLcfgMonsterItem::GetName() const { return Record().Name; }
int TLcfgMonsterItem::MaxHp() const { return Record().MaxHp; }
int TLcfgMonsterItem::MaxMp() const { return Record().MaxMp; }
int TLcfgMonsterItem::BaseAttack() const { return Record().Attack; }
int TLcfgMonsterItem::BaseDefence() const { return Record().Defence; }
int TLcfgMonsterItem::BaseSpirit() const { return Record().Spirit; }
int TLcfgMonsterItem::BaseAgility() const { return Record().Agility; }
int TLcfgMonsterItem::AttributeRank(int AttributeId) const { return Record().AttributeRank(AttributeId); }
int TLcfgMonsterItem::StateRank(int StateId) const { return Record().StateRank(StateId); }

// Example: CriticalChance 25 gives 100 / 25 = 4.0; with CriticalHits off the rate is 0 whatever
// the chance.
double TLcfgMonsterItem::CriticalRate() const {
  const TLcfMonsterItem& record = Record();
  // "One in zero" is no chance at all rather than a division by zero.
  return record.CriticalHits && record.CriticalChance > 0 ? 100.0 / record.CriticalChance : 0;
}

int TLcfgMonsterItem::HitRate() const { return Record().UsuallyMisses ? 70 : 90; }

// With no battle in progress the pending action is cleared instead of chosen.
void TLcfgMonsterItem::ChooseAction() {
  if (TLcfBattleRules* battle = TLcfBattleRules::Current()) {
    ChooseMonsterAction(*battle, *this);
  } else {
    Act.Reset();
  }
}

void TLcfgMonsterItem::Transform(int NewMonsterId) {
  // Get rather than Record, so an unknown id raises before any field has changed.
  const TLcfMonsterItem& record = LcfMonster->Get(NewMonsterId);
  MonsterId = NewMonsterId;
  // HP only ever falls here: 120 HP into a form with MaxHp 80 leaves 80, while 50 stays 50.
  Hp = std::min(Hp, record.MaxHp);
  // MP rises to the new form's maximum and, like everywhere else, never stays above it.
  Mp = std::min(std::max(Mp, record.MaxMp), record.MaxMp);
  PictureName = record.PictureName;
  Hue = record.Hue;
  StartFlash(31, 31, 31, kTransformFlashStrength, kTransformFlashFrames);
}

void TLcfgMonsterItem::AdvanceFrame() {
  // Each timer counts down to 0 and stays there; after Vanish, VanishTimer 36 reaches 0 on the
  // 36th call.
  AdvanceBattleFrame(1);
  if (DamageTimer > 0) --DamageTimer;
  if (VanishTimer > 0) --VanishTimer;
  if (DeathTimer > 0) --DeathTimer;
}

// --- The troop
// ----------------------------------------------------------------------------------

void TLcfgMonster::SetUpMonsters(int TroopId) {
  // Cleared first so the catalog holds only this troop's members, in troop order.
  Clear();
  const TLcfMonGroupItem& troop = LcfMonGroup->Get(TroopId);
  bool anyPresent = false;
  for (int i = 0; i < troop.Members.Count(); ++i) {
    const TLcfMonGroupMonsterItem& member = *troop.Members.Items(i);
    const TLcfMonsterItem& record = LcfMonster->Get(member.MonsterId);
    TLcfgMonsterItem& monster = Append();
    monster.MonsterId = member.MonsterId;
    monster.PictureName = record.PictureName;
    monster.Hue = record.Hue;
    monster.Hp = record.MaxHp;
    monster.Mp = record.MaxMp;
    monster.FrameCounter = RandInt(64);
    monster.StartFlash(100, 100, 100, 0, 0);
    monster.Present = member.Hidden ? 0 : 1;
    // With random appearance, the first shown member always appears; each later one stays only
    // when RandInt(15) < 9. Hidden members stay absent either way.
    if (monster.Present && troop.RandomAppearance && anyPresent) monster.Present = RandInt(15) < 9;
    anyPresent |= monster.Present != 0;
    monster.PosX = member.X;
    monster.PosY = member.Y;
  }
}

TLcfgMonsterItem& TLcfgMonster::MonsterAt(int Position) const {
  TLcfgMonsterItem* monster = Items(Position);
  if (!monster) throw ERecordNotFound("Event script referenced a monster that does not exist.");
  return *monster;
}

// An empty troop gives 1 and a mean below 1 is raised to 1, so the result is never 0. Example:
// agilities 10, 15, 20 give 45 / 3 = 15; 1 and 2 give 3 / 2 = 1.
int TLcfgMonster::AverageAgility() const {
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Items(i)->Agility();
  return std::max<int>(1, static_cast<int>(sum / Count()));
}

int TLcfgMonster::LivingCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Items(i)->IsAlive();
  return n;
}

int TLcfgMonster::PresentCount() const {
  int n = 0;
  for (int i = 0; i < Count(); ++i) n += Items(i)->Present != 0;
  return n;
}

int TLcfgMonster::FirstLiving() const {
  for (int i = 0; i < Count(); ++i)
    if (Items(i)->IsAlive()) return i;
  return -1;
}
