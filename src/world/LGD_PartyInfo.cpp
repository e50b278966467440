/*
 * Keeps the party's save record: the members, a parallel-vector inventory held in ascending id
 * order, gold, two frame-counting timers, and the battle and step counters. The record is read and
 * written as raw blocks named by field id; AfterLoad turns the blocks into the lists and then
 * clamps and prunes what a save may hold wrongly, and BeforeSave turns the lists back into blocks
 * before a write. Faces of the members live in one sheet per slot and are reloaded whenever a
 * slot's actor changes. Item usability, party averages and exhaustion are worked out from the
 * actors the roster returns.
 */
#include "world/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "data/DataBaseObj.h"
#include "data/LD_RecordParts.h"
#include "graphics/FaceSet.h"

TLcfgPartyInfo* GamePartyInfo = nullptr;

// Without a party, a function-local world in the field scene answers; being static, the reference
// returned stays valid for the whole program.
TLcfgWorldLinks& WorldLinks() {
  static TLcfgWorldWithoutMap absent(scField);
  return GamePartyInfo ? *GamePartyInfo->Links : absent;
}

namespace {

// The two list counts take no default value, unlike the figures below, which default to 0.
constexpr int32_t kAlways = TCatalogVarData::kNoDefault;

// Callers pass a 64-bit sum so that, for example, Gold 999999 plus INT_MAX cannot overflow before
// it is clamped back to 999999.
int ClampTo(int64_t value, int lo, int hi) { return static_cast<int>(std::clamp<int64_t>(value, lo, hi)); }

// One line on standard error about what a save held that the party cannot.
[[gnu::format(printf, 1, 2)]] void Report(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::fputs("torvel-rt: save: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputc('\n', stderr);
  va_end(args);
}

// Both lookups return nullptr while the database table is not loaded.
const TLcfItemItem* FindItem(int id) { return LcfItem ? LcfItem->ItemById(id) : nullptr; }
const TLcfSkillItem* FindSkill(int id) { return LcfSkill ? LcfSkill->ItemById(id) : nullptr; }

}  // namespace

// Each face sheet is made 48 by 48 and transparent once, before the record takes its defaults.
TLcfgPartyInfo::TLcfgPartyInfo() {
  for (auto& face : FaceSheets) {
    face.SetSize(kFaceSize, kFaceSize);
    face.Transparent = true;
  }
  Reset();
}

// Buffer lengths follow the counts: 2 bytes per member or item id, 1 byte per count or use figure;
// a negative count gives an empty buffer.
void TLcfgPartyInfo::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetIntVar(memberCount_, kAlways, "MemberCount"); break;
    case 2: V.SetBufferVar(memberBlock_, 2 * std::max(memberCount_, 0), "Members", FieldShape::UInt16Array); break;
    case 11: V.SetIntVar(inventoryCount_, kAlways, "InventoryCount"); break;
    case 12: V.SetBufferVar(idBlock_, 2 * std::max(inventoryCount_, 0), "ItemIds", FieldShape::UInt16Array); break;
    case 13: V.SetBufferVar(countBlock_, std::max(inventoryCount_, 0), "ItemCounts", FieldShape::ByteArray); break;
    case 14: V.SetBufferVar(usesBlock_, std::max(inventoryCount_, 0), "ItemUses", FieldShape::ByteArray); break;
    case 21: V.SetIntVar(Gold, 0, "Gold"); break;
    case 23: V.SetIntVar(Timer1Frames, 0, "Timer1Frames"); break;
    case 24: V.SetByteVar(Timer1Running, 0, "Timer1Running"); break;
    case 25: V.SetByteVar(Timer1Visible, 0, "Timer1Visible"); break;
    case 26: V.SetByteVar(Timer1InBattle, 0, "Timer1InBattle"); break;
    case 27: V.SetIntVar(Timer2Frames, 0, "Timer2Frames"); break;
    case 28: V.SetByteVar(Timer2Running, 0, "Timer2Running"); break;
    case 29: V.SetByteVar(Timer2Visible, 0, "Timer2Visible"); break;
    case 30: V.SetByteVar(Timer2InBattle, 0, "Timer2InBattle"); break;
    case 32: V.SetIntVar(BattleCount, 0, "BattleCount"); break;
    case 33: V.SetIntVar(DefeatCount, 0, "DefeatCount"); break;
    case 34: V.SetIntVar(EscapeCount, 0, "EscapeCount"); break;
    case 35: V.SetIntVar(VictoryCount, 0, "VictoryCount"); break;
    case 41: V.SetIntVar(TurnCount, 0, "TurnCount"); break;
    case 42: V.SetIntVar(StepCount, 0, "StepCount"); break;
    default: break;
  }
}

// Only the lists and their encoded counts are cleared here; the face sheets keep whatever they
// hold.
void TLcfgPartyInfo::Reset() {
  TCatalogBaseItem::Reset();
  Members.clear();
  ItemIds.clear();
  ItemCounts.clear();
  ItemUses.clear();
  memberCount_ = inventoryCount_ = 0;
}

// Without the system database the party stays empty, and without a roster the actor count is 0 so
// no id passes; AddMember also skips duplicates and stops at four.
void TLcfgPartyInfo::NewGame() {
  Reset();
  if (!LcfSystem) return;
  const int actors = Roster ? Roster->ActorCount() : 0;
  for (int i = 0; i < LcfSystem->PartyCount; ++i) {
    const int id = LcfSystem->Party(i);
    if (id >= 1 && id <= actors) AddMember(id);
  }
}

void TLcfgPartyInfo::AfterLoad() {
  // A damaged save may state more entries than its blocks hold: only what the
  // blocks hold is kept, so that no list is read past its end.
  const int members = std::clamp<int>(memberCount_, 0, static_cast<int>(memberBlock_.size() / 2));
  Members = WordsOfBlock(memberBlock_, members);
  KeepKnownMembers();
  // The usable entry count is the smallest of the stated count and the three blocks: count 10 with
  // 16 id bytes (8 ids), 10 counts and 7 uses keeps 7 entries.
  const int entries = std::min({std::max<int>(inventoryCount_, 0), static_cast<int>(idBlock_.size() / 2),
                                static_cast<int>(countBlock_.size()), static_cast<int>(usesBlock_.size())});
  ItemIds = WordsOfBlock(idBlock_, entries);
  ItemCounts.assign(countBlock_.begin(), countBlock_.begin() + entries);
  ItemUses.assign(usesBlock_.begin(), usesBlock_.begin() + entries);
  KeepValidInventory();
  KeepFiguresInRange();
}

void TLcfgPartyInfo::KeepKnownMembers() {
  std::vector<uint16_t> known;
  for (uint16_t id : Members) {
    // Without a roster, any nonzero id counts as known.
    const bool exists = Roster ? Roster->FindActor(id) != nullptr : id > 0;
    if (exists && std::find(known.begin(), known.end(), id) == known.end()) known.push_back(id);
  }
  if (known.size() < Members.size())
    Report("dropped %zu party members naming no actor or an actor already in the party", Members.size() - known.size());
  // Duplicates are removed before the cut to four, so a repeated id never takes one of the four
  // slots; each actor keeps its first position.
  if (known.size() > kMaxMembers) {
    Report("the party of %zu members keeps its first %d", known.size(), kMaxMembers);
    known.resize(kMaxMembers);
  }
  Members = std::move(known);
}

void TLcfgPartyInfo::KeepValidInventory() {
  struct Entry {
    uint16_t id;
    uint8_t count, uses;
  };
  std::vector<Entry> kept;
  size_t unknown = 0, repeated = 0, empty = 0, over = 0;
  for (size_t i = 0; i < ItemIds.size(); ++i) {
    // The count is held to 99 before the empty test, while the over-99 tally below reads the raw
    // count.
    const Entry entry{ItemIds[i], std::min<uint8_t>(ItemCounts[i], kMaxItemCount), ItemUses[i]};
    // Id 0 is always dropped; other ids are checked only when the item table is loaded.
    if (entry.id == 0 || (LcfItem && !FindItem(entry.id))) {
      ++unknown;
    } else if (entry.count == 0) {
      ++empty;
    } else {
      over += ItemCounts[i] > kMaxItemCount;
      kept.push_back(entry);
    }
  }
  // Lookups search the ids in ascending order: a list out of order is sorted,
  // and an item listed twice keeps its first entry.
  std::stable_sort(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.id < b.id; });
  // Because the sort is stable, each run of equal ids starts with its earliest entry and unique
  // keeps that one: ids 5, 3, 5 become 3, 5 with the first 5's count and uses.
  const auto last = std::unique(kept.begin(), kept.end(), [](const Entry& a, const Entry& b) { return a.id == b.id; });
  repeated = static_cast<size_t>(kept.end() - last);
  kept.erase(last, kept.end());
  if (unknown) Report("dropped %zu inventory entries naming no item", unknown);
  if (repeated) Report("dropped %zu inventory entries repeating an item", repeated);
  if (empty) Report("dropped %zu inventory entries holding no pieces", empty);
  if (over)
    Report("%zu inventory entries held more than %d pieces and now hold %d", over, kMaxItemCount, kMaxItemCount);
  // Rebuilding all three vectors from one list keeps them the same length with matching indices.
  ItemIds.clear();
  ItemCounts.clear();
  ItemUses.clear();
  for (const Entry& entry : kept) {
    ItemIds.push_back(entry.id);
    ItemCounts.push_back(entry.count);
    ItemUses.push_back(entry.uses);
  }
}

void TLcfgPartyInfo::KeepFiguresInRange() {
  // Gold of -5 becomes 0 and 1500000 becomes 999999, each with one report line.
  if (Gold < 0 || Gold > kMaxGold) {
    const int32_t read = Gold;
    Gold = ClampTo(Gold, 0, kMaxGold);
    Report("gold %d is outside 0 to %d: the party holds %d", read, kMaxGold, Gold);
  }
  // Both timers go through the same check by pointer.
  for (int32_t* frames : {&Timer1Frames, &Timer2Frames}) {
    if (*frames >= 0 && *frames <= kMaxTimerFrames) continue;
    const int32_t read = *frames;
    *frames = ClampTo(*frames, 0, kMaxTimerFrames);
    Report("a timer of %d frames is outside 0 to %d: it holds %d", read, kMaxTimerFrames, *frames);
  }
}

// The counts come from the vector sizes, so each saved count matches the length of its block.
void TLcfgPartyInfo::BeforeSave() {
  memberCount_ = MemberCount();
  memberBlock_ = BlockOfWords(Members);
  inventoryCount_ = InventoryCount();
  idBlock_ = BlockOfWords(ItemIds);
  countBlock_ = ItemCounts;
  usesBlock_ = ItemUses;
}

void TLcfgPartyInfo::LoadFromStream(ByteReader& Stream) {
  TCatalogBaseItem::LoadFromStream(Stream);
  for (int i = 0; i < kMaxMembers; ++i) LoadMemberFace(i);
  // Goes through the required link, which raises EMissingLink when no world answers are linked.
  Links->RefreshHeroGraphic();
}

// --- Members
// -----------------------------------------------------------------------------------

TLcfgPartyMember* TLcfgPartyInfo::Member(int I) const {
  // Slots outside the party, or any slot while no roster is set, give nullptr.
  if (I < 0 || I >= MemberCount() || !Roster) return nullptr;
  return Roster->FindActor(Members[static_cast<size_t>(I)]);
}

bool TLcfgPartyInfo::IsMember(int ActorId) const {
  return std::find(Members.begin(), Members.end(), ActorId) != Members.end();
}

void TLcfgPartyInfo::AddMember(int ActorId) {
  // Rejects a full party, an actor already in it, and ids outside 1 to 65535, the range a uint16_t
  // id holds; the new member's face goes into the last slot.
  if (MemberCount() >= kMaxMembers || IsMember(ActorId) || ActorId < 1 || ActorId > 0xFFFF) return;
  Members.push_back(static_cast<uint16_t>(ActorId));
  LoadMemberFace(MemberCount() - 1);
}

void TLcfgPartyInfo::RemoveMember(int ActorId) {
  auto found = std::find(Members.begin(), Members.end(), ActorId);
  if (found == Members.end()) return;
  const int slot = static_cast<int>(found - Members.begin());
  Members.erase(found);
  // Later members move up one slot, so every face from the removed slot on is loaded again to
  // match its new actor.
  for (int i = slot; i < MemberCount(); ++i) LoadMemberFace(i);
}

void TLcfgPartyInfo::LoadMemberFace(int I) {
  if (I < 0 || I >= MemberCount()) return;
  TTesselSheet& face = FaceSheets[static_cast<size_t>(I)];
  const TLcfgPartyMember* member = Member(I);
  const std::optional<TPoint> origin = FaceCellOrigin(member ? member->MemberFaceIndex() : 0);
  // An empty name, or a cell outside the face set, clears the sheet: no face.
  const std::string name = member && origin ? member->MemberFaceName() : std::string();
  face.LoadFromGameFile(name, "FaceSet", origin.value_or(TPoint{}), true);
  face.Transparent = true;
}

void TLcfgPartyInfo::DrawMemberFace(TTesselBoard& Board, int I, int X, int Y) {
  // The bound is the four sheets, not the member count, so any slot's sheet is drawn as it stands.
  if (I < 0 || I >= kMaxMembers) return;
  TTesselSheet& face = FaceSheets[static_cast<size_t>(I)];
  Board.Draw(X, Y, face, face.BoundsRect());
}

// --- Inventory
// ---------------------------------------------------------------------------------

int TLcfgPartyInfo::IndexOfItem(int ItemId) const {
  // Binary search: it relies on ItemIds staying ascending, which KeepValidInventory, the sorted
  // insert in GainItem and plain erases all keep.
  auto found = std::lower_bound(ItemIds.begin(), ItemIds.end(), ItemId);
  return found != ItemIds.end() && *found == ItemId ? static_cast<int>(found - ItemIds.begin()) : -1;
}

int TLcfgPartyInfo::ItemIdAt(int Index) const {
  return Index >= 0 && Index < InventoryCount() ? ItemIds[static_cast<size_t>(Index)] : 0;
}

int TLcfgPartyInfo::ItemCountAt(int Index) const {
  return Index >= 0 && Index < InventoryCount() ? ItemCounts[static_cast<size_t>(Index)] : 0;
}

int TLcfgPartyInfo::ItemUsesAt(int Index) const {
  return Index >= 0 && Index < InventoryCount() ? ItemUses[static_cast<size_t>(Index)] : 0;
}

// A held item grows to at most 99 through a 64-bit sum; a new one is inserted at its sorted place
// with 0 uses, e.g. ids 2, 7 gaining 120 of id 5 gives 2, 5, 7 with count 99 at index 1.
void TLcfgPartyInfo::GainItem(int ItemId, int N) {
  if (ItemId <= 0 || ItemId > 0xFFFF || N <= 0) return;
  if (int index = IndexOfItem(ItemId); index >= 0) {
    auto& count = ItemCounts[static_cast<size_t>(index)];
    count = static_cast<uint8_t>(std::min<int64_t>(kMaxItemCount, int64_t{count} + N));
    return;
  }
  const auto at = std::upper_bound(ItemIds.begin(), ItemIds.end(), ItemId) - ItemIds.begin();
  ItemIds.insert(ItemIds.begin() + at, static_cast<uint16_t>(ItemId));
  ItemCounts.insert(ItemCounts.begin() + at, static_cast<uint8_t>(std::min(kMaxItemCount, N)));
  ItemUses.insert(ItemUses.begin() + at, 0);
}

void TLcfgPartyInfo::LoseItem(int ItemId, int N) {
  const int index = IndexOfItem(ItemId);
  if (N <= 0 || index < 0) return;
  const auto at = static_cast<size_t>(index);
  // Any loss clears the partly used count of that entry; an entry at 0 pieces leaves all three
  // vectors.
  ItemCounts[at] = static_cast<uint8_t>(std::max(0, ItemCounts[at] - N));
  ItemUses[at] = 0;
  if (ItemCounts[at] > 0) return;
  ItemIds.erase(ItemIds.begin() + index);
  ItemCounts.erase(ItemCounts.begin() + index);
  ItemUses.erase(ItemUses.begin() + index);
}

// Only items with a use count that are not used as a skill wear down; with Uses 3 the third use
// loses one piece, and LoseItem's reset of the uses starts the next piece fresh.
void TLcfgPartyInfo::UseItem(int ItemId) {
  const TLcfItemItem* item = FindItem(ItemId);
  if (!item || item->Uses <= 0 || item->UsableAsSkill) return;
  const int index = IndexOfItem(ItemId);
  if (index < 0) return;
  auto& uses = ItemUses[static_cast<size_t>(index)];
  ++uses;
  // The counter is a byte: an item of more than 255 uses is used up after 255.
  if (uses >= std::min(item->Uses, 255)) LoseItem(ItemId, 1);
}

int TLcfgPartyInfo::HeldCount(int ItemId) const {
  const int index = IndexOfItem(ItemId);
  return index >= 0 ? ItemCounts[static_cast<size_t>(index)] : 0;
}

int TLcfgPartyInfo::EquippedCount(int ItemId) const {
  if (ItemId <= 0) return 0;
  int count = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TLcfgPartyMember* member = Member(i))
      for (int slot = 0; slot < 5; ++slot) count += member->MemberEquipment(slot) == ItemId;
  return count;
}

// --- Item use
// ----------------------------------------------------------------------------------

bool TLcfgPartyInfo::CanUseItem(int ItemId) const {
  // Id 0 is never usable, and only the menu and battle scenes allow any item.
  if (ItemId == 0) return false;
  switch (Links->Scene()) {
    case scMenu: return CanUseInMenu(ItemId);
    case scBattle: return CanUseInBattle(ItemId);
    default: return false;
  }
}

bool TLcfgPartyInfo::CanUseInMenu(int ItemId) const {
  const TLcfItemItem* item = FindItem(ItemId);
  if (!item) return false;
  const TLcfSkillItem* skill = FindSkill(item->SkillId);
  // Ally scope means any scope from ssSelf through ssAllAllies in the skill enum's order.
  const bool onAllies = skill && skill->Scope >= TLcfSkillItem::ssSelf && skill->Scope <= TLcfSkillItem::ssAllAllies;
  if (item->UsableAsSkill && onAllies) return true;
  switch (item->Type) {
    case TLcfItemItem::itMedicine:
    case TLcfItemItem::itBook:
    case TLcfItemItem::itSeed: return true;
    case TLcfItemItem::itSwitch: return item->UsableOnMap != 0;
    case TLcfItemItem::itSpecial: break;
    default: return false;
  }
  if (!skill) return false;
  switch (skill->EffectiveType()) {
    case TLcfSkillItem::skTeleport:
      // The teleport table must hold more than one entry, a count that includes the escape entry,
      // and the hero must not be in the airship.
      return Links->TeleportAllowed() && Links->TeleportEntries() > 1 && !Links->HeroFlying();
    case TLcfSkillItem::skEscape: return Links->EscapeAllowed() && Links->EscapeMapId() > 0 && !Links->HeroFlying();
    case TLcfSkillItem::skSwitch: return skill->UsableOnMap != 0;
    default: break;
  }
  // Any other special skill needs an ally scope and a member able to use the item; then it is
  // usable when one of its state entries is 1 or it changes HP or MP.
  if (!onAllies || !SomeMemberMayUse(ItemId)) return false;
  for (int state = 1; state <= skill->States.Count; ++state)
    if (skill->State(state) == 1) return true;
  return skill->AffectsHp || skill->AffectsMp;
}

bool TLcfgPartyInfo::SomeMemberMayUse(int ItemId) const {
  const TLcfItemItem* item = FindItem(ItemId);
  // The system flag chooses whether the item's class list or its actor list decides.
  const bool byClass = LcfSystem && LcfSystem->ClassItemRestrictions;
  for (int i = 0; i < MemberCount(); ++i) {
    const TLcfgPartyMember* member = Member(i);
    if (!member || !item) continue;
    const bool allowed =
        byClass ? item->ClassAllowed(member->MemberClassId()) != 0 : item->ActorAllowed(member->MemberActorId()) != 0;
    if (allowed && member->MemberCanAct()) return true;
  }
  return false;
}

bool TLcfgPartyInfo::CanUseInBattle(int ItemId) const {
  const TLcfItemItem* item = FindItem(ItemId);
  if (!item) return false;
  if (item->UsableAsSkill) return true;
  switch (item->Type) {
    // Medicine is usable in battle unless marked map-only.
    case TLcfItemItem::itMedicine: return item->MapOnly == 0;
    case TLcfItemItem::itSwitch: return item->UsableInBattle != 0;
    case TLcfItemItem::itSpecial: {
      const TLcfSkillItem* skill = FindSkill(item->SkillId);
      if (!skill) return false;
      const int type = skill->EffectiveType();
      return type == TLcfSkillItem::skNormal || (type == TLcfSkillItem::skSwitch && skill->UsableInBattle);
    }
    default: return false;
  }
}

// --- Gold and timers
// ---------------------------------------------------------------------------

// Gold stays within 0 .. 999999 whatever the sign of the amount.
void TLcfgPartyInfo::GainGold(int N) { Gold = ClampTo(int64_t{Gold} + N, 0, kMaxGold); }
// Both go through the same clamp, so a negative amount moves gold the other way and the result
// stays within 0 to 999999.
void TLcfgPartyInfo::LoseGold(int N) { Gold = ClampTo(int64_t{Gold} - N, 0, kMaxGold); }

// 10 seconds become 10 x 60 + 59 = 659 frames, so TimerLeft shows 10 until a full second has
// passed; 5999 seconds reach the 359999 limit.
void TLcfgPartyInfo::SetTimer(bool Timer, int Seconds) {
  (Timer ? Timer2Frames : Timer1Frames) = ClampTo(int64_t{Seconds} * 60 + 59, 0, kMaxTimerFrames);
}

// Starting leaves the frame count as SetTimer left it.
void TLcfgPartyInfo::StartTimer(bool Timer, bool Visible, bool InBattle) {
  (Timer ? Timer2Running : Timer1Running) = 1;
  (Timer ? Timer2Visible : Timer1Visible) = Visible;
  (Timer ? Timer2InBattle : Timer1InBattle) = InBattle;
}

void TLcfgPartyInfo::StopTimer(bool Timer) {
  (Timer ? Timer2Running : Timer1Running) = 0;
  (Timer ? Timer2Visible : Timer1Visible) = 0;
  (Timer ? Timer2InBattle : Timer1InBattle) = 0;
}

// After each decrement that lands on 59 modulo 60, a whole second has ended and the map events
// choose their pages again; once under 60 frames TimerLeft is 0 and the timer stops, e.g. 659
// ticks down to 59 and then stops with its flags cleared.
void TLcfgPartyInfo::TickTimer(bool Timer) {
  int32_t& frames = Timer ? Timer2Frames : Timer1Frames;
  if (!(Timer ? Timer2Running : Timer1Running) || frames <= 0) return;
  --frames;
  if (frames % 60 == 59) Links->RefreshPages();
  if (TimerLeft(Timer) == 0) StopTimer(Timer);
}

void TLcfgPartyInfo::TickTimers() {
  TickTimer(false);
  TickTimer(true);
}

// With A = 3 and B = 2 the turns 2, 5, 8 match; B % A keeps a B of A or more working, as B = 5
// matches 5, 8, 11.
bool TLcfgPartyInfo::TurnMatches(int A, int B) const {
  if (A == 0) return TurnCount == B;
  return TurnCount >= B && TurnCount % A == B % A;
}

// --- Party figures
// -----------------------------------------------------------------------------

int TLcfgPartyInfo::AverageAgility() const {
  // Missing actors add nothing but still count in the divisor; an average of 0, as for an empty
  // party, becomes 1.
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TLcfgPartyMember* member = Member(i)) sum += member->MemberAgility();
  const int64_t average = MemberCount() > 0 ? sum / MemberCount() : 0;
  return average == 0 ? 1 : static_cast<int>(average);
}

int TLcfgPartyInfo::AverageLevel() const {
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i)
    if (const TLcfgPartyMember* member = Member(i)) sum += member->MemberLevel();
  const int64_t average = MemberCount() > 0 ? sum / MemberCount() : 0;
  return average == 0 ? 1 : static_cast<int>(average);
}

// HP weighs twice as much as MP: HP 50/100 and MP 10/40 give trunc((1 + 0.25) x 100 / 3) = 41, so
// 59; a party without MP divides its MP by 1.
int TLcfgPartyInfo::Exhaustion() const {
  double hp = 0, maxHp = 0, mp = 0, maxMp = 0;
  for (int i = 0; i < MemberCount(); ++i) {
    if (const TLcfgPartyMember* member = Member(i)) {
      hp += member->MemberHp();
      maxHp += member->MemberMaxHp();
      mp += member->MemberMp();
      maxMp += member->MemberMaxMp();
    }
  }
  // An empty party has nobody to be drained.
  if (maxHp <= 0) return 0;
  const double a = std::trunc((hp / maxHp * 2 + mp / (maxMp > 0 ? maxMp : 1)) * 100 / 3);
  // HP or MP above their maxima (possible in a loaded save) would leave the
  // range; the figure is a percentage, so it is held to it.
  return static_cast<int>(std::clamp(100 - a, 0.0, 100.0));
}
