#pragma once
// LGD_Player: the run-time state of the player's characters (`TLcfgPlayerItem`,
// one per database actor, in the catalog `TLcfgPlayer`): levels and experience,
// parameters from the database tables plus bonuses and equipment, the equipment
// rules, skills learned by level, class changes, battle commands, names and
// graphics, and the actor's answers to the battler operations.
//
// An actor's growth and battle rules come from its source: the class record
// when ClassId is 1 or more, the actor's own database record otherwise.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battle/LGD_Unit.h"
#include "world/LGD_PartyInfo.h"

class TLcfPlayerItem;
class TLcfPlayerRulesItem;
class TLcfItemItem;

class TLcfgPlayerItem : public TLcfgUnitItem, public TLcfgPartyMember {
 public:
  static constexpr int kSlots = 5;
  static constexpr int kCommandSlots = 7;
  static constexpr int kMaxExp = 9999999;
  static constexpr int kMaxLevel = 99;
  // The name and title that stand for the database's.
  static inline const std::string kUseDatabase = "\x01";

  TLcfgPlayerItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Clear: the actor as the database starts it (level, experience, HP, MP,
  // skills learned up to the level, initial equipment).
  void Reset() override;
  // A read starts from the record's defaults, not from the database actor, so
  // that a value that a save left out as a default stays that default.
  void LoadFromStream(ByteReader& Stream) override;
  void AfterLoad() override;
  void BeforeSave() override;

  // --- Where the rules come from
  // -------------------------------------------------------- The database actor
  // (an empty record when the table lacks the id).
  const TLcfPlayerItem& ActorRecord() const;
  // The class record when ClassId is 1 or more and the table has it, else the
  // actor record.
  const TLcfPlayerRulesItem& Source() const;
  // The class id the rest of the game sees: ClassId, or the database actor's
  // when it is -1.
  int ShownClassId() const;

  // --- Names and graphics
  // ---------------------------------------------------------------
  // The name as shown, in the language played (data/GameTranslation.h).
  std::string GetName() const override;
  // The name in the game's own language, as the state and the saves keep it.
  std::string GetOriginalName() const;
  void SetName(const std::string& Text);
  std::string GetTitle() const;
  void SetTitle(const std::string& Text);
  std::string GetCharSetName() const;
  int GetCharSetIndex() const;
  bool GetCharSetTranslucent() const;
  void SetCharSet(const std::string& File, int Index, bool Translucent);
  std::string GetFaceName() const;
  int GetFaceIndex() const;
  void SetFace(const std::string& File, int Index);

  // --- Levels and experience
  // ------------------------------------------------------------ The experience
  // needed for level L (0 below 2, at most 10000000).
  int ExpForLevel(int L) const;
  int MaxReachableLevel() const;
  int NextLevelExp() const { return ExpForLevel(Level + 1); }
  // Report queues the level-up and skill-learned lines to the message pool.
  void GainExp(int Amount, bool Report);
  void LoseExp(int Amount);
  void ChangeLevelUp(int Levels, bool Report);
  void ChangeLevelDown(int Levels);
  // Permanent change of max HP, max MP, attack, defence, spirit, agility (Which
  // 0..5).
  void ChangeParameter(int Which, int Delta);

  // --- Skills
  // ---------------------------------------------------------------------------
  bool HasSkill(int SkillId) const;
  void LearnSkill(int SkillId);
  void ForgetSkill(int SkillId);
  int SkillAt(int Index) const;
  int SkillCount() const { return static_cast<int>(Skills.size()); }

  // --- Equipment
  // ------------------------------------------------------------------------
  bool CanEquip(int Slot, int ItemId) const;
  // Equips through the inventory: the old item goes back, the new one is taken.
  void Equip(int Slot, int ItemId);
  void Unequip(int Slot) { Equip(Slot, 0); }
  // Stores the id without inventory or states (then only the two-handed rule).
  void SetEquipmentRaw(int Slot, int ItemId);
  int EquipmentAt(int Slot) const { return Slot >= 0 && Slot < kSlots ? Equipment[Slot] : 0; }
  bool IsEquipped(int ItemId) const;
  // After a battle: the states that equipped armour inflicts only in battle
  // end (while the battle runs, RemoveState keeps them).
  void LoseBattleOnlyEquipmentStates();
  // Inventory entries that fit the slot, for the equipment window.
  int FittingItemCount(int Slot) const;
  int FittingItem(int Slot, int N) const;

  // --- Class and battle commands
  // -------------------------------------------------------- Parameter modes: 0
  // keep the values, 1 halve them, 2 the class's level-1 values, 3 no bonuses.
  // Skill modes: 0 keep the old skills, 1 only the new class's, 2 both.
  void ChangeClass(int NewClass, bool ResetLevel, bool Report, int ParamMode, int SkillMode);
  // The battle command at Index (-1 above 5).
  int BattleCommand(int Index) const;
  void ChangeBattleCommand(int Command, bool Add);
  // The inventory merged with the equipment usable as a skill: (item id,
  // count), ascending.
  std::vector<std::pair<int, int>> BattleItems() const;

  // Window colours of the HP and MP figures.
  int HpColor() const;
  int MpColor() const;

  // --- Battler answers
  // ------------------------------------------------------------------
  int MaxHp() const override;
  int MaxMp() const override;
  int BaseAttack() const override;
  int BaseDefence() const override;
  int BaseSpirit() const override;
  int BaseAgility() const override;
  int HandAgility() const override;
  // Attack of one blow with the weapon in CurrentHand.
  int HandAttack() const;
  int AttributeRank(int AttributeId) const override;
  int StateRank(int StateId) const override;
  bool WeaponHasAttribute(int AttributeId) const override;
  int WeaponStateChance(int StateId) const override;
  int ArmourStateResist(int StateId) const override;
  double CriticalRate() const override;
  int HitRate() const override;
  bool HasSuperGuard() const override { return SuperGuard != 0; }
  bool HasPreemptive() const override;
  bool HasDoubleAttack() const override;
  bool HasAttackAll() const override;
  bool IgnoresEvasion() const override;
  bool PreventsCritical() const override;
  bool RaisesEvasion() const override;
  bool HalvesMpCost() const override;
  bool NoTerrainDamage() const override;
  int WeaponMpCost() const override;
  bool IsActor() const override { return true; }
  bool CanUseItem(int ItemId) const override;
  // The automatic action of the battle in progress (automatic battle, the
  // "Auto" command, random-attack states).
  void ChooseAction() override;
  // The weapon of the hand in use (CurrentHand), nullptr when that hand holds
  // none.
  const TLcfItemItem* HandWeapon() const { return WeaponInSlot(CurrentHand); }
  // The hand's weapon alone carries the element / inflicts the state with this
  // chance (0 without).
  bool HandWeaponHasAttribute(int AttributeId) const;
  int HandWeaponStateChance(int StateId) const;
  // Whether slot 1 holds a second weapon.
  bool HasSecondWeapon() const { return WeaponInSlot(1) != nullptr; }

  // --- As a party member
  // ----------------------------------------------------------------
  int MemberActorId() const override { return Id; }
  std::string MemberFaceName() const override { return GetFaceName(); }
  int MemberFaceIndex() const override { return GetFaceIndex(); }
  int MemberEquipment(int Slot) const override { return EquipmentAt(Slot); }
  int MemberLevel() const override { return Level; }
  int MemberHp() const override { return Hp; }
  int MemberMaxHp() const override { return MaxHp(); }
  int MemberMp() const override { return Mp; }
  int MemberMaxMp() const override { return MaxMp(); }
  int MemberAgility() const override { return Agility(); }
  int MemberClassId() const override { return ShownClassId(); }
  bool MemberCanAct() const override { return CanAct(); }

  std::string Name = kUseDatabase;
  std::string Title = kUseDatabase;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  int32_t CharSetFlags = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t MaxHpBonus = 0, MaxMpBonus = 0, AttackBonus = 0, DefenceBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  // Ascending, without duplicates.
  std::vector<uint16_t> Skills;
  uint16_t Equipment[kSlots] = {};
  uint8_t TwoWeapons = 0, LockEquipment = 0, AutoBattle = 0, SuperGuard = 0;
  int32_t BattlerAnimation = 0;
  uint8_t BattleCommandsSet = 0;
  int32_t BattleCommands[kCommandSlots] = {-1, -1, -1, -1, -1, -1, -1};
  std::vector<uint16_t> SavedSkills;
  uint8_t ClassChanged = 0;
  int32_t LastCommand = 0;
  int32_t ComboCommand = 0, ComboCount = 0;
  // The hand (equipment slot 0 or 1) of the blow in progress.
  int32_t CurrentHand = 0;

 protected:
  bool KeepsState(int StateId) const override;
  void AddEquipmentStates() override;
  void RefreshStatePose() override;

 private:
  const TLcfItemItem* ItemInSlot(int Slot) const;
  // The weapon of slot 0, or of slot 1 when it holds one; nullptr otherwise.
  const TLcfItemItem* WeaponInSlot(int Slot) const;
  bool MayUse(const TLcfItemItem& Item) const;
  int ParameterWithEquipment(int Row, int Bonus, int (*Value)(const TLcfItemItem&)) const;
  template <class F>
  bool AnyArmour(F&& Test) const;
  void ReplaceEquipment(int Slot, int ItemId);
  void ApplyTwoHandedRule(int ChangedSlot, bool ThroughInventory);
  void AddInflictedStates(const TLcfItemItem& Item);
  void GainExpLearning(int Amount, bool Report, bool Learn);
  void LearnFromList(int FromLevel, int ToLevel, bool LevelOneToo, bool Report);
  void CopyRulesFrom(const TLcfPlayerRulesItem& Rules);
  // Max HP, max MP, attack, defence, spirit and agility from the table and
  // the bonuses alone.
  std::array<int, 6> ValuesWithoutEquipment() const;
  void AdjustBonuses(int ParamMode, const std::array<int, 6>& Old);

  // The record's own defaults (before a read).
  void ResetFields();

  bool loading_ = false;
  // Encoded forms of the lists (filled before a write, read after a read).
  int32_t skillCount_ = 0;
  std::vector<uint8_t> skillBlock_;
  int32_t stateCount_ = 0;
  std::vector<uint8_t> stateBlock_;
};

// All actors of the running game: one entry per database actor.
class TLcfgPlayer : public TCatalogOf<TLcfgPlayerItem>, public TLcfgPartyRoster {
 public:
  // The actor with that id; raises ERecordNotFound("Event script referenced a
  // hero that does not exist.") when there is none.
  TLcfgPlayerItem& Get(int Id) const;
  // New game: one cleared entry per database actor.
  void ResetAll();
  // Reads the catalog, then creates and clears an entry for every database
  // actor the save lacked.
  void LoadFromStream(ByteReader& Stream) override;
  // End of a battle for every actor, in the party or not: the end-of-battle
  // cleanup and the end of the battle-only states that armour inflicts.
  void EndBattleCleanup();

  int ActorCount() const override { return Count(); }
  TLcfgPartyMember* FindActor(int ActorId) const override { return ItemById(ActorId); }
};

// The actors of the running game; valid while their owner lives, nullptr
// otherwise.
extern TLcfgPlayer* GameActors;

// The actor of party slot I, or nullptr.
TLcfgPlayerItem* PartyMember(const TLcfgPartyInfo& Party, int I);

// Owns the actors and the party of one game and points GameActors and
// GamePartyInfo at them for as long as it lives. The main loop keeps one; tests
// make their own.
class TLcfgPartyState {
 public:
  TLcfgPartyState();
  ~TLcfgPartyState();
  TLcfgPartyState(const TLcfgPartyState&) = delete;
  TLcfgPartyState& operator=(const TLcfgPartyState&) = delete;

  // New game: every actor cleared, then the starting party.
  void NewGame();

  TLcfgPlayer Players;
  TLcfgPartyInfo Party;
};
