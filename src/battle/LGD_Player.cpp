/*
 * Keeps each hero's saved state and answers battler questions from three sources: the hero's
 * database record, the class record that replaces it once ClassId is 1 or more, and the hero's own
 * bonuses and equipment. Names, titles, sprite and face are stored only when they differ from the
 * record, so otherwise the record shows through. ExpForLevel computes the experience curve from
 * Source(), and GainExp and LoseExp move Level to match, teaching listed skills and capping HP and
 * MP. Skills and states live in vectors; BeforeSave packs them into word blocks with their counts
 * and AfterLoad unpacks them, so those two calls must bracket saving and loading. TLcfgPartyState
 * hooks the hero catalog and the party into the globals GameActors and GamePartyInfo for its
 * lifetime.
 */
#include "battle/LGD_Player.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleChoices.h"
#include "data/DataBaseObj.h"
#include "data/GameTranslation.h"
#include "data/LD_RecordParts.h"
#include "platform/Assertion.h"

TLcfgPlayer* GameActors = nullptr;

namespace {

constexpr int32_t kAlways = TCatalogVarData::kNoDefault;
// ExpForLevel returns this as soon as a need exceeds kMaxExp.
constexpr int kExpCap = 10000000;
// Vocabulary terms of the level-up report.
constexpr int kLevelUpTerm = 36, kSkillLearnedTerm = 37, kLevelWordTerm = 123;
// Battle poses an actor keeps when its states end.
constexpr uint8_t kAttackPoses[] = {1, 2, 13};

// Sums are made in 64 bits and then clamped, so adding two ints can never wrap, e.g. Exp plus
// INT32_MAX clamps to hi.
int Clamp64(int64_t value, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(value, lo, hi)); }

// Ids of 0 or below give nullptr, so an empty equipment slot reads as no item.
const TLcfItemItem* FindItem(int id) { return id > 0 && LcfItem ? LcfItem->ItemById(id) : nullptr; }

// Actor that stands in for a database record the table lacks.
const TLcfPlayerItem& NoActor() {
  static const TLcfPlayerItem empty;
  return empty;
}

// Bytes of a block of `count` 16-bit words; a count read from a damaged save
// (or the unset count during a reset) must not overflow.
int32_t WordBlockSize(int32_t count) {
  // Example: a count of 5 gives 10 bytes, a count of -3 gives 0, and a huge count stops at
  // INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{count} * 2, 0, INT32_MAX));
}

// Field readers handed to ParameterWithEquipment to pick which item bonus is summed.
int AttackOf(const TLcfItemItem& item) { return item.AttackBonus; }
int DefenceOf(const TLcfItemItem& item) { return item.DefenceBonus; }
int SpiritOf(const TLcfItemItem& item) { return item.SpiritBonus; }
int AgilityOf(const TLcfItemItem& item) { return item.AgilityBonus; }

}  // namespace

// --- Record
// --------------------------------------------------------------------------------------

void TLcfgPlayerItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  // Each saved field id is tied to a member, its stored name and its default. The Skills and
  // States buffer sizes come from skillCount_ and stateCount_ at the moment of the call, so those
  // counts must already hold the saved values.
  switch (Id) {
    case 1: V.SetStringVar(Name, false, "Name"); break;
    case 2: V.SetStringVar(Title, false, "Title"); break;
    case 11: V.SetStringVar(CharSetName, true, "CharSetName"); break;
    case 12: V.SetIntVar(CharSetIndex, 0, "CharSetIndex"); break;
    case 13: V.SetIntVar(CharSetFlags, 0, "CharSetFlags"); break;
    case 21: V.SetStringVar(FaceName, true, "FaceName"); break;
    case 22: V.SetIntVar(FaceIndex, 0, "FaceIndex"); break;
    case 31: V.SetIntVar(Level, kAlways, "Level"); break;
    case 32: V.SetIntVar(Exp, kAlways, "Exp"); break;
    case 33: V.SetIntVar(MaxHpBonus, kAlways, "MaxHpBonus"); break;
    case 34: V.SetIntVar(MaxMpBonus, kAlways, "MaxMpBonus"); break;
    case 41: V.SetIntVar(AttackBonus, 0, "AttackBonus"); break;
    case 42: V.SetIntVar(DefenceBonus, 0, "DefenceBonus"); break;
    case 43: V.SetIntVar(SpiritBonus, 0, "SpiritBonus"); break;
    case 44: V.SetIntVar(AgilityBonus, 0, "AgilityBonus"); break;
    case 51: V.SetIntVar(skillCount_, kAlways, "SkillCount"); break;
    case 52: V.SetBufferVar(skillBlock_, WordBlockSize(skillCount_), "Skills", FieldShape::UInt16Array); break;
    case 61: V.SetFixedVar(Equipment, sizeof Equipment, "Equipment", FieldShape::UInt16Array); break;
    case 71: V.SetIntVar(Hp, kAlways, "Hp"); break;
    case 72: V.SetIntVar(Mp, kAlways, "Mp"); break;
    case 80: V.SetFixedVar(BattleCommands, sizeof BattleCommands, "BattleCommands", FieldShape::Int32Array); break;
    case 81: V.SetIntVar(stateCount_, 0, "StateCount"); break;
    case 82: V.SetBufferVar(stateBlock_, WordBlockSize(stateCount_), "States", FieldShape::UInt16Array); break;
    case 83: V.SetByteVar(BattleCommandsSet, 0, "BattleCommandsSet"); break;
    case 90: V.SetIntVar(ClassId, -1, "ClassId"); break;
    case 91: V.SetIntVar(Row, 0, "Row"); break;
    case 92: V.SetByteVar(TwoWeapons, 0, "TwoWeapons"); break;
    case 93: V.SetByteVar(LockEquipment, 0, "LockEquipment"); break;
    case 94: V.SetByteVar(AutoBattle, 0, "AutoBattle"); break;
    case 95: V.SetByteVar(SuperGuard, 0, "SuperGuard"); break;
    case 96: V.SetIntVar(BattlerAnimation, 0, "BattlerAnimation"); break;
    default: break;
  }
}

// While loading_ is set, a Reset stops after ResetFields and leaves the values to the stream. The
// catch clears the flag before rethrowing, so a failed load does not leave later Resets skipping
// the database setup.
void TLcfgPlayerItem::LoadFromStream(ByteReader& Stream) {
  loading_ = true;
  try {
    TLcfgUnitItem::LoadFromStream(Stream);
  } catch (...) {
    loading_ = false;
    throw;
  }
  loading_ = false;
}

void TLcfgPlayerItem::AfterLoad() {
  // Levels outside 1..99 have no parameters and no experience need; a damaged
  // save is held to them.
  Level = std::clamp(Level, 1, kMaxLevel);
  // The loaded word blocks become the working vectors; after this the vectors, not the blocks, are
  // the truth.
  Skills = WordsOfBlock(skillBlock_, skillCount_);
  States = WordsOfBlock(stateBlock_, stateCount_);
}

void TLcfgPlayerItem::BeforeSave() {
  // Refreshes the counts and blocks from the vectors; without this a save would write whatever the
  // last load left in them.
  skillCount_ = SkillCount();
  skillBlock_ = BlockOfWords(Skills);
  stateCount_ = static_cast<int32_t>(States.size());
  stateBlock_ = BlockOfWords(States);
}

// Returns every saved field to its empty state without consulting the database.
void TLcfgPlayerItem::ResetFields() {
  TCatalogItem::Reset();
  ClearUnit();
  Name = Title = kUseDatabase;
  Level = 1;
  Exp = MaxHpBonus = MaxMpBonus = 0;
  Skills.clear();
  SavedSkills.clear();
  std::fill(std::begin(BattleCommands), std::end(BattleCommands), -1);
  ClassChanged = 0;
  LastCommand = ComboCommand = ComboCount = CurrentHand = 0;
  skillCount_ = stateCount_ = 0;
  skillBlock_.clear();
  stateBlock_.clear();
}

void TLcfgPlayerItem::Reset() {
  ResetFields();
  if (loading_) return;
  const TLcfPlayerItem& actor = ActorRecord();
  Name = Title = kUseDatabase;
  CharSetName.clear();
  FaceName.clear();
  CharSetIndex = CharSetFlags = FaceIndex = 0;
  // An InitialLevel outside 1..kMaxLevel is clamped, e.g. 0 becomes 1.
  Level = std::clamp(actor.InitialLevel, 1, kMaxLevel);
  // Exp starts at exactly the need of the level, so the hero sits at the very start of it.
  Exp = ExpForLevel(Level);
  Hp = actor.Parameter(0, Level);
  Mp = actor.Parameter(1, Level);
  TwoWeapons = actor.TwoWeapons;
  LockEquipment = actor.LockEquipment;
  AutoBattle = actor.AutoBattle;
  SuperGuard = actor.SuperGuard;
  MaxHpBonus = MaxMpBonus = AttackBonus = DefenceBonus = SpiritBonus = AgilityBonus = 0;
  Skills.clear();
  SavedSkills.clear();
  std::fill(std::begin(BattleCommands), std::end(BattleCommands), -1);
  BattleCommandsSet = 0;
  BattlerAnimation = 0;
  ClassChanged = 0;
  LastCommand = ComboCommand = ComboCount = CurrentHand = 0;
  // A range starting at 0 teaches every listed skill of levels 1 through Level.
  LearnFromList(0, Level, false, false);
  std::fill(std::begin(Equipment), std::end(Equipment), 0);
  // Initial equipment that pairs a two-handed weapon with a second item keeps
  // the weapon only.
  int initial[kSlots];
  for (int slot = 0; slot < kSlots; ++slot) initial[slot] = actor.Equipment(slot);
  const TLcfItemItem* first = FindItem(initial[0]);
  const TLcfItemItem* second = FindItem(initial[1]);
  if (initial[0] && initial[1] && ((first && first->IsTwoHandedWeapon()) || (second && second->IsTwoHandedWeapon())))
    initial[1] = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    // Initial items the hero cannot equip leave the slot empty; each item that is equipped adds
    // the states it inflicts.
    if (!CanEquip(slot, initial[slot])) continue;
    Equipment[slot] = static_cast<uint16_t>(initial[slot]);
    if (const TLcfItemItem* item = FindItem(initial[slot])) AddInflictedStates(*item);
  }
  // The blocks stay empty until BeforeSave rebuilds them from the vectors.
  skillCount_ = stateCount_ = 0;
  skillBlock_.clear();
  stateBlock_.clear();
}

// --- Sources
// -------------------------------------------------------------------------------------

const TLcfPlayerItem& TLcfgPlayerItem::ActorRecord() const {
  // A hero's id is also its database actor id.
  const TLcfPlayerItem* actor = LcfPlayer ? LcfPlayer->ItemById(Id) : nullptr;
  return actor ? *actor : NoActor();
}

// A ClassId of -1 or 0, or a class the table lacks, falls back to the actor record; both record
// types share the TLcfPlayerRulesItem interface.
const TLcfPlayerRulesItem& TLcfgPlayerItem::Source() const {
  if (ClassId >= 1 && LcfJob)
    if (const TLcfJobItem* job = LcfJob->ItemById(ClassId)) return *job;
  return ActorRecord();
}

// -1 means no class has been set, so the actor's own class is shown; any other value, 0 included,
// is shown as it is.
int TLcfgPlayerItem::ShownClassId() const { return ClassId != -1 ? ClassId : ActorRecord().ClassId; }

// --- Names and graphics
// --------------------------------------------------------------------------

// The state keeps names in the game's own language, so that a save is the same in every
// translation; they are translated where they are shown. A name given back as it is shown (the
// name input's unchanged default) is the database's own.
std::string TLcfgPlayerItem::GetName() const { return ShownText(GetOriginalName()); }
std::string TLcfgPlayerItem::GetOriginalName() const { return Name == kUseDatabase ? ActorRecord().Name : Name; }
void TLcfgPlayerItem::SetName(const std::string& Text) {
  const std::string& own = ActorRecord().Name;
  Name = Text == own || Text == ShownText(own) ? kUseDatabase : Text;
}
std::string TLcfgPlayerItem::GetTitle() const { return ShownText(Title == kUseDatabase ? ActorRecord().Title : Title); }
void TLcfgPlayerItem::SetTitle(const std::string& Text) {
  const std::string& own = ActorRecord().Title;
  Title = Text == own || Text == ShownText(own) ? kUseDatabase : Text;
}

std::string TLcfgPlayerItem::GetCharSetName() const {
  return CharSetName.empty() ? ActorRecord().CharSetName : CharSetName;
}
int TLcfgPlayerItem::GetCharSetIndex() const { return CharSetName.empty() ? ActorRecord().CharSetIndex : CharSetIndex; }
bool TLcfgPlayerItem::GetCharSetTranslucent() const {
  // A stored graphic counts as translucent only when CharSetFlags is 3.
  return CharSetName.empty() ? ActorRecord().Transparent != 0 : CharSetFlags == 3;
}

// Choosing exactly the database's own graphic clears the stored copy, so the hero follows the
// database again.
void TLcfgPlayerItem::SetCharSet(const std::string& File, int Index, bool Translucent) {
  const TLcfPlayerItem& actor = ActorRecord();
  if (File == actor.CharSetName && Index == actor.CharSetIndex && Translucent == (actor.Transparent != 0)) {
    CharSetName.clear();
    CharSetIndex = CharSetFlags = 0;
    return;
  }
  CharSetName = File;
  CharSetIndex = Index;
  CharSetFlags = Translucent ? 3 : 0;
}

std::string TLcfgPlayerItem::GetFaceName() const { return FaceName.empty() ? ActorRecord().FaceName : FaceName; }
int TLcfgPlayerItem::GetFaceIndex() const { return FaceName.empty() ? ActorRecord().FaceIndex : FaceIndex; }

void TLcfgPlayerItem::SetFace(const std::string& File, int Index) {
  const TLcfPlayerItem& actor = ActorRecord();
  if (File == actor.FaceName && Index == actor.FaceIndex) {
    FaceName.clear();
    FaceIndex = 0;
    return;
  }
  FaceName = File;
  FaceIndex = Index;
}

// --- Experience
// ----------------------------------------------------------------------------------

int TLcfgPlayerItem::ExpForLevel(int L) const {
  if (L < 2) return 0;
  const TLcfPlayerRulesItem& rules = Source();
  const double base = rules.ExpBase, correction = rules.ExpCorrection;
  double sum = 0, need = 0;
  for (int i = 2; i <= L; ++i) {
    sum += static_cast<double>(int64_t{i - 1} * rules.ExpIncrease);
    need = std::trunc((L - 1) * correction + ((L - 1) * base + sum));
    if (need > kMaxExp) return kExpCap;
  }
  // Curves with negative values can fall below any experience; the need is
  // never below 0 there.
  return static_cast<int>(std::max(need, static_cast<double>(INT32_MIN)));
}

int TLcfgPlayerItem::MaxReachableLevel() const {
  // The parameter tables end at level 99, and so does every level.
  for (int level = std::clamp(ActorRecord().FinalLevel, 1, kMaxLevel); level >= 1; --level)
    if (ExpForLevel(level) <= kMaxExp) return level;
  return 1;
}

void TLcfgPlayerItem::GainExp(int Amount, bool Report) { GainExpLearning(Amount, Report, true); }

void TLcfgPlayerItem::GainExpLearning(int Amount, bool Report, bool Learn) {
  // Exp is kept within 0..kMaxExp whatever the sign or size of Amount.
  Exp = Clamp64(int64_t{Exp} + Amount, 0, kMaxExp);
  const int oldLevel = Level;
  const int top = MaxReachableLevel();
  while (Level < top && Exp >= ExpForLevel(Level + 1)) ++Level;
  // A pending class change also enters here, so it reports and teaches skills even when the level
  // stays the same.
  if (Level > oldLevel || ClassChanged) {
    TLcfgWorldLinks& links = WorldLinks();
    if (Report) {
      const std::string levelWord = LcfVocabulary ? LcfVocabulary->Term(kLevelWordTerm) : std::string();
      const std::string levelUp = LcfVocabulary ? LcfVocabulary->Term(kLevelUpTerm) : std::string();
      // The message joins the name, the level word, the new level and the level-up term, with \x01
      // bytes on each side of the number.
      links.QueueMessage(GetName() + "  " + levelWord + "\x01" + std::to_string(Level) + "\x01" + levelUp);
    }
    // On a real class change the class's level-1 skills are taught too, since the range never
    // includes the starting level.
    if (Learn) LearnFromList(oldLevel, Level, ClassId > 0 && ClassChanged, Report);
    if (Report) links.QueueMessage("");
  }
  // Maximums can drop after a level change, so HP and MP are capped again.
  Hp = std::min(Hp, MaxHp());
  Mp = std::min(Mp, MaxMp());
}

// The range is (FromLevel, ToLevel]: 3 to 5 teaches the skills of levels 4 and 5. The learned
// message goes only for a skill that was unknown and that LearnSkill actually added.
void TLcfgPlayerItem::LearnFromList(int FromLevel, int ToLevel, bool LevelOneToo, bool Report) {
  const TLcfPlayerRulesItem& rules = Source();
  const std::string learned = LcfVocabulary ? LcfVocabulary->Term(kSkillLearnedTerm) : std::string();
  for (int i = 0; i < rules.LearningCount(); ++i) {
    const TLcfPlayerLearningItem* entry = rules.LearningAt(i);
    const bool inRange = entry->Level > FromLevel && entry->Level <= ToLevel;
    if (!inRange && !(LevelOneToo && entry->Level == 1)) continue;
    const bool known = HasSkill(entry->SkillId);
    LearnSkill(entry->SkillId);
    if (Report && !known && HasSkill(entry->SkillId))
      WorldLinks().QueueMessage(LcfSkill->ItemById(entry->SkillId)->Name + learned);
  }
}

void TLcfgPlayerItem::LoseExp(int Amount) {
  Exp = Clamp64(int64_t{Exp} - Amount, 0, kMaxExp);
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  Hp = std::min(Hp, MaxHp());
  Mp = std::min(Mp, MaxMp());
}

void TLcfgPlayerItem::ChangeLevelUp(int Levels, bool Report) {
  // The target may reach kMaxLevel + 1; the level actually reached is still limited by
  // MaxReachableLevel and the Exp clamp.
  const int target = Clamp64(int64_t{Level} + Levels, 1, kMaxLevel + 1);
  GainExp(Clamp64(int64_t{ExpForLevel(target)} - Exp, INT32_MIN, INT32_MAX), Report);
}

void TLcfgPlayerItem::ChangeLevelDown(int Levels) {
  // A target of 0 or 1 needs 0 Exp, so a drop of at least Level − 1 removes all experience and
  // leaves level 1.
  const int target = Clamp64(int64_t{Level} - Levels, 0, kMaxLevel + 1);
  LoseExp(Clamp64(int64_t{Exp} - ExpForLevel(target), INT32_MIN, INT32_MAX));
}

void TLcfgPlayerItem::ChangeParameter(int Which, int Delta) {
  // Which 0..5 selects max HP, max MP, attack, defence, spirit, agility; the max HP bonus stays
  // within ±9999, the others within ±999.
  int32_t* bonus[] = {&MaxHpBonus, &MaxMpBonus, &AttackBonus, &DefenceBonus, &SpiritBonus, &AgilityBonus};
  if (Which < 0 || Which > 5) return;
  const int limit = Which == 0 ? 9999 : 999;
  *bonus[Which] = Clamp64(int64_t{*bonus[Which]} + Delta, -limit, limit);
  Hp = std::min(Hp, MaxHp());
  Mp = std::min(Mp, MaxMp());
}

// --- Skills
// --------------------------------------------------------------------------------------

bool TLcfgPlayerItem::HasSkill(int SkillId) const { return std::binary_search(Skills.begin(), Skills.end(), SkillId); }

void TLcfgPlayerItem::LearnSkill(int SkillId) {
  // A skill the table lacks is left out.
  if (SkillId < 1 || SkillId > 0xFFFF || !LcfSkill || !LcfSkill->ItemById(SkillId)) return;
  auto at = std::lower_bound(Skills.begin(), Skills.end(), SkillId);
  // A skill already known is not inserted twice.
  if (at != Skills.end() && *at == SkillId) return;
  Skills.insert(at, static_cast<uint16_t>(SkillId));
}

void TLcfgPlayerItem::ForgetSkill(int SkillId) {
  auto found = std::find(Skills.begin(), Skills.end(), SkillId);
  if (found != Skills.end()) Skills.erase(found);
}

int TLcfgPlayerItem::SkillAt(int Index) const {
  // An index outside the list gives 0.
  return Index >= 0 && Index < SkillCount() ? Skills[static_cast<size_t>(Index)] : 0;
}

// --- Equipment
// -----------------------------------------------------------------------------------

const TLcfItemItem* TLcfgPlayerItem::ItemInSlot(int Slot) const { return FindItem(EquipmentAt(Slot)); }

const TLcfItemItem* TLcfgPlayerItem::WeaponInSlot(int Slot) const {
  // Only slots 0 and 1 hold weapons.
  if (Slot != 0 && Slot != 1) return nullptr;
  const TLcfItemItem* item = ItemInSlot(Slot);
  return item && item->IsWeapon() ? item : nullptr;
}

bool TLcfgPlayerItem::MayUse(const TLcfItemItem& Item) const {
  // With the system's class restriction switched on, the hero's shown class decides; otherwise the
  // hero's own id does.
  if (LcfSystem && LcfSystem->ClassItemRestrictions) return Item.ClassAllowed(ShownClassId()) != 0;
  return Item.ActorAllowed(Id) != 0;
}

bool TLcfgPlayerItem::CanEquip(int Slot, int ItemId) const {
  Assert(Slot >= 0 && Slot < kSlots, "LGD_Player", __LINE__);
  // Id 0 empties a slot and is always allowed. The slots are 0 weapon, 1 shield (or a weapon with
  // TwoWeapons), 2 armour, 3 helmet, and any higher slot an accessory.
  if (ItemId == 0) return true;
  const TLcfItemItem* item = FindItem(ItemId);
  if (!item || !MayUse(*item)) return false;
  switch (Slot) {
    case 0: return item->Type == TLcfItemItem::itWeapon;
    case 1: return item->Type == TLcfItemItem::itShield || (TwoWeapons && item->Type == TLcfItemItem::itWeapon);
    case 2: return item->Type == TLcfItemItem::itArmour;
    case 3: return item->Type == TLcfItemItem::itHelmet;
    default: return item->Type == TLcfItemItem::itAccessory;
  }
}

void TLcfgPlayerItem::AddInflictedStates(const TLcfItemItem& Item) {
  // Only armour with StateEffect 1 inflicts states, and states that do not persist are added only
  // in battle.
  if (!Item.IsArmour() || Item.StateEffect != 1) return;
  const bool inBattle = WorldLinks().InBattle();
  for (int s = 1; s <= Item.States.Count; ++s) {
    const TLcfStatusItem* state = LcfStatus ? LcfStatus->ItemById(s) : nullptr;
    if (Item.State(s) && state && (state->Persists || inBattle)) AddState(s);
  }
}

// The old item returns to the inventory and the new one is taken from it. The old armour's
// inflicted states are removed before the new item's states are added, so a state carried by both
// ends up present.
void TLcfgPlayerItem::ReplaceEquipment(int Slot, int ItemId) {
  const int old = Equipment[Slot];
  if (GamePartyInfo) {
    GamePartyInfo->GainItem(old, 1);
    GamePartyInfo->LoseItem(ItemId, 1);
  }
  Equipment[Slot] = static_cast<uint16_t>(ItemId);
  if (const TLcfItemItem* oldItem = FindItem(old); oldItem && oldItem->IsArmour() && oldItem->StateEffect == 1) {
    for (int s = 1; s <= oldItem->States.Count; ++s)
      if (oldItem->State(s)) RemoveState(s);
  }
  if (const TLcfItemItem* newItem = FindItem(ItemId)) AddInflictedStates(*newItem);
}

// When both hands are filled and either holds a two-handed weapon, the hand that was not changed
// is emptied. Through the inventory, the emptied item goes back to the party: a two-handed sword
// put into slot 0 returns the shield from slot 1.
void TLcfgPlayerItem::ApplyTwoHandedRule(int ChangedSlot, bool ThroughInventory) {
  if (!Equipment[0] || !Equipment[1]) return;
  const TLcfItemItem* first = ItemInSlot(0);
  const TLcfItemItem* second = ItemInSlot(1);
  if (!(first && first->IsTwoHandedWeapon()) && !(second && second->IsTwoHandedWeapon())) return;
  const int other = ChangedSlot == 0 ? 1 : 0;
  if (ThroughInventory) {
    ReplaceEquipment(other, 0);
  } else {
    Equipment[other] = 0;
  }
}

void TLcfgPlayerItem::Equip(int Slot, int ItemId) {
  // A bad slot, an unusable item, or the item already worn changes nothing.
  if (Slot < 0 || Slot >= kSlots || !CanEquip(Slot, ItemId) || Equipment[Slot] == ItemId) return;
  if (Slot == 0 || Slot == 1) {
    // A cursed two-handed weapon holds the other hand too.
    const TLcfItemItem* other = ItemInSlot(1 - Slot);
    if (other && other->IsTwoHandedWeapon() && other->Cursed) return;
  }
  ReplaceEquipment(Slot, ItemId);
  if (Slot == 0 || Slot == 1) ApplyTwoHandedRule(Slot, true);
}

// Ignores CanEquip and the inventory; the id is clamped to 0..0xFFFF.
void TLcfgPlayerItem::SetEquipmentRaw(int Slot, int ItemId) {
  Assert(Slot >= 0 && Slot < kSlots, "LGD_Player", __LINE__);
  Equipment[Slot] = static_cast<uint16_t>(std::clamp(ItemId, 0, 0xFFFF));
  if (Slot == 0 || Slot == 1) ApplyTwoHandedRule(Slot, false);
}

bool TLcfgPlayerItem::IsEquipped(int ItemId) const {
  return ItemId > 0 && std::find(std::begin(Equipment), std::end(Equipment), ItemId) != std::end(Equipment);
}

int TLcfgPlayerItem::FittingItemCount(int Slot) const {
  if (!GamePartyInfo || Slot < 0 || Slot >= kSlots) return 0;
  int count = 0;
  for (int i = 0; i < GamePartyInfo->InventoryCount(); ++i) count += CanEquip(Slot, GamePartyInfo->ItemIdAt(i));
  return count;
}

// N is 0-based across fitting items only: with an inventory of potion, sword, axe, slot 0 and N =
// 1 gives the axe.
int TLcfgPlayerItem::FittingItem(int Slot, int N) const {
  if (!GamePartyInfo || Slot < 0 || Slot >= kSlots) return 0;
  for (int i = 0; i < GamePartyInfo->InventoryCount(); ++i) {
    const int id = GamePartyInfo->ItemIdAt(i);
    if (CanEquip(Slot, id) && N-- == 0) return id;
  }
  return 0;
}

// True only when an equipped armour inflicts the state and the state counts right now: it
// persists, or a battle is in progress.
bool TLcfgPlayerItem::KeepsState(int StateId) const {
  const TLcfStatusItem* state = LcfStatus ? LcfStatus->ItemById(StateId) : nullptr;
  if (!state || !(state->Persists || WorldLinks().InBattle())) return false;
  return AnyArmour([&](const TLcfItemItem& item) { return item.StateEffect == 1 && item.State(StateId); });
}

// Drops the states that equipment inflicts and that do not persist, leaving persistent ones in
// place.
void TLcfgPlayerItem::LoseBattleOnlyEquipmentStates() {
  for (int slot = 0; slot < kSlots; ++slot) {
    const TLcfItemItem* item = ItemInSlot(slot);
    if (!item || !item->IsArmour() || item->StateEffect != 1) continue;
    for (int s = 1; s <= item->States.Count; ++s) {
      const TLcfStatusItem* state = LcfStatus ? LcfStatus->ItemById(s) : nullptr;
      if (item->State(s) && state && !state->Persists) DropState(s);
    }
  }
}

void TLcfgPlayerItem::AddEquipmentStates() {
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = ItemInSlot(slot)) AddInflictedStates(*item);
}

// A top state sets the dead or state pose; with no state, attack poses 1, 2 and 13 stay and any
// other pose returns to standing.
void TLcfgPlayerItem::RefreshStatePose() {
  if (const int top = TopState()) {
    Pose = top == kDeathState ? psDead : psState;
  } else if (std::find(std::begin(kAttackPoses), std::end(kAttackPoses), Pose) == std::end(kAttackPoses)) {
    Pose = psStanding;
  }
}

// --- Class change and battle commands
// ------------------------------------------------------------

void TLcfgPlayerItem::CopyRulesFrom(const TLcfPlayerRulesItem& Rules) {
  TwoWeapons = Rules.TwoWeapons;
  LockEquipment = Rules.LockEquipment;
  AutoBattle = Rules.AutoBattle;
  SuperGuard = Rules.SuperGuard;
  BattlerAnimation = Rules.BattlerAnimation;
  for (int i = 0; i < kCommandSlots - 1; ++i) BattleCommands[i] = Rules.BattleCommand(i);
  BattleCommandsSet = 1;
}

// Takes a snapshot of the old class, level, HP, MP, skills and unequipped values, then switches
// class. A real change strips all equipment into the inventory and clears the skills. The hero
// then drops to level 1 and regains the old level's experience on the new curve.
void TLcfgPlayerItem::ChangeClass(int NewClass, bool ResetLevel, bool Report, int ParamMode, int SkillMode) {
  // Called only so that a missing class raises before anything changes.
  if (NewClass > 0 && LcfJob) LcfJob->Get(NewClass);  // raises the table's message for a missing class
  const int oldClass = ClassId, oldLevel = Level, oldHp = Hp, oldMp = Mp;
  SavedSkills = Skills;
  // Measured before the class changes, so AdjustBonuses can compare against it.
  const std::array<int, 6> old = ValuesWithoutEquipment();
  ClassId = NewClass;
  ClassChanged = oldClass != NewClass;
  CopyRulesFrom(Source());
  if (ClassChanged) {
    for (int slot = 0; slot < kSlots; ++slot)
      if (Equipment[slot]) ReplaceEquipment(slot, 0);
    Skills.clear();
  }
  // Target Level − 98 is at most 1, whose need is 0, so every level goes: Exp becomes 0 and Level
  // 1.
  ChangeLevelDown(kMaxLevel - 1);
  const bool learn = SkillMode > 0 && ClassChanged;
  if (!ResetLevel) {
    const int target = std::clamp(oldLevel, 1, kMaxLevel);
    // Regains exactly the old level's need under the new class's curve, learning only when
    // SkillMode allows it and the class really changed.
    GainExpLearning(ExpForLevel(target) - Exp, Report && learn, learn);
  } else if (learn) {
    LearnFromList(1, 1, true, Report);
  }
  // SkillMode 0 restores the old skills, 2 merges them with the new ones, and 1 keeps only what
  // the new class taught.
  if (SkillMode == 0) {
    Skills = SavedSkills;
  } else if (SkillMode == 2) {
    for (int skill : SavedSkills) LearnSkill(skill);
  }
  AdjustBonuses(ParamMode, old);
  // HP never drops below 1, so a class change cannot kill the hero.
  Hp = std::clamp(oldHp, 1, std::max(1, MaxHp()));
  Mp = std::clamp(oldMp, 0, MaxMp());
  // Cleared last because GainExpLearning and LearnFromList read it during the change.
  ClassChanged = 0;
}

std::array<int, 6> TLcfgPlayerItem::ValuesWithoutEquipment() const {
  // Max HP and MP include no equipment; the other four are table plus bonus, within 1..999.
  auto own = [&](int row, int bonus) { return Clamp64(int64_t{Source().Parameter(row, Level)} + bonus, 1, 999); };
  return {MaxHp(), MaxMp(), own(2, AttackBonus), own(3, DefenceBonus), own(4, SpiritBonus), own(5, AgilityBonus)};
}

// The old values are measured without equipment: a class change takes it
// off, and a bonus that absorbed the weapon's attack would grow with every
// change. The bonus then makes table + bonus equal the kept value.
void TLcfgPlayerItem::AdjustBonuses(int ParamMode, const std::array<int, 6>& Old) {
  int32_t* bonus[] = {&MaxHpBonus, &MaxMpBonus, &AttackBonus, &DefenceBonus, &SpiritBonus, &AgilityBonus};
  for (int which = 0; which < 6; ++which) {
    const int limit = which == 0 ? 9999 : 999;
    int64_t value = *bonus[which];
    switch (ParamMode) {
      // Mode 0 keeps each old value, mode 1 halves it, mode 2 sets the level-1 table value, mode 3
      // drops the bonus, and any other mode keeps it. Example: old attack 120 with a table value
      // of 100 gives a bonus of 20 in mode 0 and 60 − 100 = −40 in mode 1.
      case 0: value = int64_t{Old[which]} - Source().Parameter(which, Level); break;
      case 1: value = int64_t{Old[which]} / 2 - Source().Parameter(which, Level); break;
      case 2: value = Source().Parameter(which, 1) - Source().Parameter(which, Level); break;
      case 3: value = 0; break;
      default: break;
    }
    *bonus[which] = Clamp64(value, -limit, limit);
  }
}

int TLcfgPlayerItem::BattleCommand(int Index) const {
  if (Index < 0 || Index > 5) return -1;
  // Indexes 0..5 only; until the first edit the commands come from the current Source.
  return BattleCommandsSet ? BattleCommands[Index] : Source().BattleCommand(Index);
}

void TLcfgPlayerItem::ChangeBattleCommand(int Command, bool Add) {
  // Command ids beyond the database's command count are refused.
  if (LcfBattle && Command > LcfBattle->Commands.Count()) return;
  // The first edit copies the source's commands, so later edits never touch the database.
  if (!BattleCommandsSet) {
    for (int i = 0; i < kCommandSlots; ++i) BattleCommands[i] = Source().BattleCommands[i];
    BattleCommandsSet = 1;
  }
  // Adding fills the first slot below 1 and writes 0 into the next one: 1, 2, -1 plus command 5
  // becomes 1, 2, 5, 0. A command already listed, or a full list, changes nothing.
  if (Add) {
    for (int i = 0; i < kCommandSlots - 1; ++i) {
      if (BattleCommands[i] == Command) return;
      if (BattleCommands[i] < 1) {
        BattleCommands[i] = Command;
        BattleCommands[i + 1] = 0;
        return;
      }
    }
    return;
  }
  // Removing 0 clears the whole list, leaving 0 in the first slot and -1 everywhere else.
  if (Command == 0) {
    std::fill(std::begin(BattleCommands), std::end(BattleCommands), -1);
    BattleCommands[0] = 0;
    return;
  }
  auto found = std::find(BattleCommands, BattleCommands + kCommandSlots - 1, Command);
  // Later commands shift left and the slot before the final one becomes -1: removing 2 from 1, 2,
  // 3 leaves 1, 3, -1.
  for (auto i = found - BattleCommands; i < kCommandSlots - 1; ++i)
    BattleCommands[i] = i + 1 < kCommandSlots - 1 ? BattleCommands[i + 1] : -1;
}

std::vector<std::pair<int, int>> TLcfgPlayerItem::BattleItems() const {
  // The list is kept sorted by id; repeated ids merge their counts, and each count stops at 99.
  std::vector<std::pair<int, int>> list;
  auto add = [&](int id, int count) {
    auto at = std::lower_bound(list.begin(), list.end(), std::pair{id, 0},
                               [](const auto& a, const auto& b) { return a.first < b.first; });
    if (at != list.end() && at->first == id) {
      at->second = std::min(99, at->second + count);
    } else {
      list.insert(at, {id, std::min(99, count)});
    }
  };
  if (GamePartyInfo)
    for (int i = 0; i < GamePartyInfo->InventoryCount(); ++i)
      add(GamePartyInfo->ItemIdAt(i), GamePartyInfo->ItemCountAt(i));
  // Each equipped item usable as a skill adds 1 to the count of its id.
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = ItemInSlot(slot); item && item->UsableAsSkill) add(item->Id, 1);
  return list;
}

int TLcfgPlayerItem::HpColor() const {
  // Example with MaxHp 100: 0 HP gives 5, 25 gives 4, 26 gives 0.
  if (Hp == 0) return 5;
  return Hp <= MaxHp() / 4 ? 4 : 0;
}

// A hero with MaxMp 0 always gets 0.
int TLcfgPlayerItem::MpColor() const { return MaxMp() > 0 && Mp <= MaxMp() / 4 ? 4 : 0; }

// --- Battler answers
// -----------------------------------------------------------------------------

int TLcfgPlayerItem::MaxHp() const { return Clamp64(int64_t{Source().Parameter(0, Level)} + MaxHpBonus, 1, 9999); }
int TLcfgPlayerItem::MaxMp() const { return Clamp64(int64_t{Source().Parameter(1, Level)} + MaxMpBonus, 0, 999); }

int TLcfgPlayerItem::ParameterWithEquipment(int Row, int Bonus, int (*Value)(const TLcfItemItem&)) const {
  // Table value plus bonus plus the chosen field of every equipped item, both weapons included,
  // clamped to 1..999.
  int64_t sum = int64_t{Source().Parameter(Row, Level)} + Bonus;
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = ItemInSlot(slot)) sum += Value(*item);
  return Clamp64(sum, 1, 999);
}

int TLcfgPlayerItem::BaseAttack() const { return ParameterWithEquipment(2, AttackBonus, AttackOf); }
int TLcfgPlayerItem::BaseDefence() const { return ParameterWithEquipment(3, DefenceBonus, DefenceOf); }
int TLcfgPlayerItem::BaseSpirit() const { return ParameterWithEquipment(4, SpiritBonus, SpiritOf); }
int TLcfgPlayerItem::BaseAgility() const { return ParameterWithEquipment(5, AgilityBonus, AgilityOf); }

int TLcfgPlayerItem::HandAgility() const {
  // Unlike BaseAgility, it adds armour bonuses plus only the weapon of the acting hand, and
  // includes AgilityMod.
  int64_t sum = int64_t{Source().Parameter(5, Level)} + AgilityMod + AgilityBonus;
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = ItemInSlot(slot); item && item->IsArmour()) sum += item->AgilityBonus;
  if (const TLcfItemItem* weapon = HandWeapon()) sum += weapon->AgilityBonus;
  return Clamp64(sum, 1, 999);
}

int TLcfgPlayerItem::HandAttack() const {
  int64_t sum = int64_t{Source().Parameter(2, Level)} + AttackMod + AttackBonus;
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = ItemInSlot(slot); item && item->IsArmour()) sum += item->AttackBonus;
  if (const TLcfItemItem* weapon = HandWeapon()) sum += weapon->AttackBonus;
  // The attack states' rule, then the battle limit.
  bool halves = false, doubles = false;
  for (size_t i = 0; LcfStatus && i < States.size(); ++i) {
    const TLcfStatusItem* state = States[i] ? LcfStatus->ItemById(static_cast<int>(i) + 1) : nullptr;
    if (!state || !state->ChangesAttack) continue;
    halves |= state->ParamChangeType == 0;
    doubles |= state->ParamChangeType == 1;
  }
  if (halves && !doubles) sum = std::max<int64_t>(1, sum / 2);
  if (doubles && !halves) sum *= 2;
  return Clamp64(sum, 1, 9999);
}

int TLcfgPlayerItem::AttributeRank(int AttributeId) const {
  int rank = Source().AttributeRank(AttributeId);
  for (int slot = 0; slot < kSlots; ++slot) {
    const TLcfItemItem* item = ItemInSlot(slot);
    // Any number of non-weapon items raise the rank by one at most; the result stays within 0..4.
    if (item && !item->IsWeapon() && item->Attribute(AttributeId)) {
      ++rank;
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int TLcfgPlayerItem::StateRank(int StateId) const { return Source().StateRank(StateId); }

bool TLcfgPlayerItem::WeaponHasAttribute(int AttributeId) const {
  for (int slot : {0, 1})
    if (const TLcfItemItem* weapon = WeaponInSlot(slot); weapon && weapon->Attribute(AttributeId)) return true;
  return false;
}

int TLcfgPlayerItem::WeaponStateChance(int StateId) const {
  // The higher chance of the two weapons wins, and 0 means that neither weapon carries the state.
  int chance = 0;
  for (int slot : {0, 1})
    if (const TLcfItemItem* weapon = WeaponInSlot(slot); weapon && weapon->State(StateId))
      chance = std::max(chance, weapon->StateChance);
  return chance;
}

bool TLcfgPlayerItem::HandWeaponHasAttribute(int AttributeId) const {
  const TLcfItemItem* weapon = HandWeapon();
  return weapon && weapon->Attribute(AttributeId);
}

int TLcfgPlayerItem::HandWeaponStateChance(int StateId) const {
  const TLcfItemItem* weapon = HandWeapon();
  return weapon && weapon->State(StateId) ? weapon->StateChance : 0;
}

void TLcfgPlayerItem::ChooseAction() {
  if (TLcfBattleRules* battle = TLcfBattleRules::Current()) {
    ChooseActorAction(*battle, *this);
  } else {
    Act.Reset();
  }
}

int TLcfgPlayerItem::ArmourStateResist(int StateId) const {
  // Only armour with StateEffect 0 resists; the highest chance among the matching items wins.
  int chance = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    const TLcfItemItem* item = ItemInSlot(slot);
    if (item && item->IsArmour() && item->StateEffect == 0 && item->State(StateId))
      chance = std::max(chance, item->StateChance);
  }
  return chance;
}

double TLcfgPlayerItem::CriticalRate() const {
  // The actor record is always used here, whatever the class, and the acting hand's weapon bonus
  // is added on top. Example: a chance of 20 gives 5.0, plus a weapon bonus of 10 gives 15.0.
  const TLcfPlayerItem& actor = ActorRecord();
  // A chance of "1 in 0 or less" is no chance at all.
  double rate = actor.CriticalHits && actor.CriticalChance > 0 ? 100.0 / actor.CriticalChance : 0;
  if (const TLcfItemItem* weapon = HandWeapon()) rate += weapon->CriticalBonus;
  return rate;
}

int TLcfgPlayerItem::HitRate() const {
  const TLcfItemItem* weapon = HandWeapon();
  // A weapon's HitRate of -1 falls back to 90, as does having no weapon.
  return weapon && weapon->HitRate != -1 ? weapon->HitRate : 90;
}

template <class F>
bool TLcfgPlayerItem::AnyArmour(F&& Test) const {
  for (int slot = 0; slot < kSlots; ++slot)
    if (const TLcfItemItem* item = ItemInSlot(slot); item && item->IsArmour() && Test(*item)) return true;
  return false;
}

bool TLcfgPlayerItem::HasPreemptive() const {
  // Preemptive and attack-all check both weapon slots; double attack, ignoring evasion and MP cost
  // look only at the acting hand.
  return (WeaponInSlot(0) && WeaponInSlot(0)->Preemptive) || (WeaponInSlot(1) && WeaponInSlot(1)->Preemptive);
}
bool TLcfgPlayerItem::HasDoubleAttack() const { return HandWeapon() && HandWeapon()->DoubleAttack; }
bool TLcfgPlayerItem::HasAttackAll() const {
  return (WeaponInSlot(0) && WeaponInSlot(0)->AttackAll) || (WeaponInSlot(1) && WeaponInSlot(1)->AttackAll);
}
bool TLcfgPlayerItem::IgnoresEvasion() const { return HandWeapon() && HandWeapon()->IgnoreEvasion; }
bool TLcfgPlayerItem::PreventsCritical() const {
  return AnyArmour([](const TLcfItemItem& i) { return i.PreventCritical != 0; });
}
bool TLcfgPlayerItem::RaisesEvasion() const {
  return AnyArmour([](const TLcfItemItem& i) { return i.RaiseEvasion != 0; });
}
bool TLcfgPlayerItem::HalvesMpCost() const {
  return AnyArmour([](const TLcfItemItem& i) { return i.HalfMpCost != 0; });
}
bool TLcfgPlayerItem::NoTerrainDamage() const {
  return AnyArmour([](const TLcfItemItem& i) { return i.NoTerrainDamage != 0; });
}
int TLcfgPlayerItem::WeaponMpCost() const { return HandWeapon() ? HandWeapon()->MpPerAttack : 0; }

bool TLcfgPlayerItem::CanUseItem(int ItemId) const {
  const TLcfItemItem* item = FindItem(ItemId);
  if (!item) return false;
  // Medicine skips the class or actor restriction; the party still has the final say.
  if (item->Type != TLcfItemItem::itMedicine && !MayUse(*item)) return false;
  return GamePartyInfo && GamePartyInfo->CanUseItem(ItemId);
}

// --- The catalog
// ---------------------------------------------------------------------------------

TLcfgPlayerItem& TLcfgPlayer::Get(int Id) const {
  if (TLcfgPlayerItem* actor = ItemById(Id)) return *actor;
  throw ERecordNotFound("Event script referenced a hero that does not exist.");
}

void TLcfgPlayer::ResetAll() {
  // One hero is kept per database actor, and each is rebuilt from its record.
  SetCount(LcfPlayer ? LcfPlayer->Count() : 0);
  for (int i = 0; i < Count(); ++i) Items(i)->Reset();
}

void TLcfgPlayer::EndBattleCleanup() {
  for (int i = 0; i < Count(); ++i) {
    TLcfgPlayerItem& actor = *Items(i);
    actor.EndBattleCleanup();
    actor.LoseBattleOnlyEquipmentStates();
  }
}

void TLcfgPlayer::LoadFromStream(ByteReader& Stream) {
  TCatalog::LoadFromStream(Stream);
  const int actors = LcfPlayer ? LcfPlayer->Count() : 0;
  // Actors the database has but the save lacks get a freshly reset hero.
  for (int id = 1; id <= actors; ++id) {
    if (ItemById(id)) continue;
    Need(id).Reset();
  }
}

TLcfgPlayerItem* PartyMember(const TLcfgPartyInfo& Party, int I) {
  return static_cast<TLcfgPlayerItem*>(Party.Member(I));
}

// Registers this state's catalog and party in the globals. The destructor clears each global only
// if it still points here, so a newer state stays hooked up.
TLcfgPartyState::TLcfgPartyState() {
  Party.Roster = &Players;
  GameActors = &Players;
  GamePartyInfo = &Party;
}

TLcfgPartyState::~TLcfgPartyState() {
  if (GameActors == &Players) GameActors = nullptr;
  if (GamePartyInfo == &Party) GamePartyInfo = nullptr;
}

void TLcfgPartyState::NewGame() {
  // Heroes are reset before the party starts its new game.
  Players.ResetAll();
  Party.NewGame();
}
