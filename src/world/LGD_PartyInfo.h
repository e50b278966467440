#pragma once
// LGD_PartyInfo: the party as the save file keeps it (`TLcfgPartyInfo`, global
// `GamePartyInfo`): which actors travel together and in which order, the
// inventory with its partly used items, the gold, the two count-down timers
// that events set, the battle statistics, the steps walked and the turn counter
// of the battle in progress. It also keeps the faces of the four members ready
// for drawing.
//
// The actors themselves live in the actor state of the battle module
// (TLcfgPlayer); the party stores only actor ids and reaches the actors through
// TLcfgPartyRoster, which that module implements. What the party and the
// battlers need from the rest of the world state (system state, map, hero,
// events, screen, message pool) comes through TLcfgWorldLinks.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "graphics/TesselSheet.h"
#include "platform/RequiredLink.h"
#include "world/SceneNumber.h"

// The answers the party and the battlers ask of the world state that other units own. The owner
// of the run-time state answers them and links its answer to the party; a party used without one
// raises EMissingLink.
class TLcfgWorldLinks {
 public:
  virtual ~TLcfgWorldLinks() = default;
  // GameSystem.Scene.
  virtual int Scene() = 0;
  // The system state's teleport and escape permissions.
  virtual bool TeleportAllowed() = 0;
  virtual bool EscapeAllowed() = 0;
  // Entries of the teleport table, the escape entry included, and the escape destination's map
  // id (0 when none is set).
  virtual int TeleportEntries() = 0;
  virtual int EscapeMapId() = 0;
  // The hero flies (airship) / rides any vehicle.
  virtual bool HeroFlying() = 0;
  virtual bool InVehicle() = 0;
  // Every map event chooses its page again.
  virtual void RefreshPages() = 0;
  // The hero takes the leader's walking graphic.
  virtual void RefreshHeroGraphic() = 0;
  // Flashes the screen: colour 0..31 per component, strength, frames.
  virtual void FlashScreen(int Red, int Green, int Blue, int Level, int Frames) = 0;
  // Queues one line to the message pool (an empty line ends a group).
  virtual void QueueMessage(const std::string& Line) = 0;

  bool InBattle() { return Scene() == scBattle; }
};

// The world of a party that has no map, teleport table, screen or message pool around it (a
// battle simulated by the data tool): it is in one scene, allows nothing, and has nothing to
// refresh or show.
class TLcfgWorldWithoutMap final : public TLcfgWorldLinks {
 public:
  explicit TLcfgWorldWithoutMap(int Scene) : scene_(Scene) {}
  int Scene() override { return scene_; }
  bool TeleportAllowed() override { return false; }
  bool EscapeAllowed() override { return false; }
  int TeleportEntries() override { return 0; }
  int EscapeMapId() override { return 0; }
  bool HeroFlying() override { return false; }
  bool InVehicle() override { return false; }
  void RefreshPages() override {}
  void RefreshHeroGraphic() override {}
  void FlashScreen(int, int, int, int, int) override {}
  void QueueMessage(const std::string&) override {}

 private:
  int scene_;
};

// An actor as the party sees it. The actor state (TLcfgPlayerItem) answers.
class TLcfgPartyMember {
 public:
  virtual ~TLcfgPartyMember() = default;
  virtual int MemberActorId() const = 0;
  // The current face file and index (the override or the database's).
  virtual std::string MemberFaceName() const = 0;
  virtual int MemberFaceIndex() const = 0;
  // The item in equipment slot 0..4; 0 outside.
  virtual int MemberEquipment(int Slot) const = 0;
  virtual int MemberLevel() const = 0;
  virtual int MemberHp() const = 0;
  virtual int MemberMaxHp() const = 0;
  virtual int MemberMp() const = 0;
  virtual int MemberMaxMp() const = 0;
  // Effective agility, with states.
  virtual int MemberAgility() const = 0;
  // The class id the rest of the game sees (0 none).
  virtual int MemberClassId() const = 0;
  virtual bool MemberCanAct() const = 0;
};

// The actor table as the party sees it.
class TLcfgPartyRoster {
 public:
  virtual ~TLcfgPartyRoster() = default;
  // Number of actor entries (ids 1..count).
  virtual int ActorCount() const = 0;
  // The actor with that id, or nullptr.
  virtual TLcfgPartyMember* FindActor(int ActorId) const = 0;
};

class TLcfgPartyInfo : public TCatalogBaseItem {
 public:
  static constexpr int kMaxMembers = 4;
  static constexpr int kMaxItemCount = 99;
  static constexpr int kMaxGold = 999999;
  static constexpr int kMaxTimerFrames = 359999;
  static constexpr int kFaceSize = 48;

  TLcfgPartyInfo();
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // The record's defaults: no members, no items, no gold, timers and counters
  // 0. Reset for a new game is NewGame.
  void Reset() override;
  // Decodes the blocks and loads the faces of the loaded members; the hero
  // takes the leader's graphic.
  void LoadFromStream(ByteReader& Stream) override;
  void AfterLoad() override;
  void BeforeSave() override;

  // New game: the record's defaults, then the database's starting party (ids
  // beyond the actor table are left out; at most four members).
  void NewGame();

  // --- Members
  // ---------------------------------------------------------------------------
  int MemberCount() const { return static_cast<int>(Members.size()); }
  // The actor of slot I; nullptr outside the party (or for an id the actor
  // table lacks).
  TLcfgPartyMember* Member(int I) const;
  int MemberId(int I) const { return I >= 0 && I < MemberCount() ? Members[static_cast<size_t>(I)] : 0; }
  void AddMember(int ActorId);
  void RemoveMember(int ActorId);
  bool IsMember(int ActorId) const;
  // Loads the face of member slot I into FaceSheets[I]; raises the picture
  // loader's error.
  void LoadMemberFace(int I);
  TTesselSheet& MemberFace(int I) { return FaceSheets[static_cast<size_t>(I)]; }
  void DrawMemberFace(TTesselBoard& Board, int I, int X, int Y);

  // --- Inventory
  // -------------------------------------------------------------------------
  int InventoryCount() const { return static_cast<int>(ItemIds.size()); }
  int ItemIdAt(int Index) const;
  int ItemCountAt(int Index) const;
  int ItemUsesAt(int Index) const;
  void GainItem(int ItemId, int N);
  void LoseItem(int ItemId, int N);
  void UseItem(int ItemId);
  int HeldCount(int ItemId) const;
  int EquippedCount(int ItemId) const;
  bool IsHeld(int ItemId) const { return HeldCount(ItemId) > 0 || EquippedCount(ItemId) > 0; }
  // Whether the item may be used now, by the current scene's rules.
  bool CanUseItem(int ItemId) const;

  // --- Gold, timers, counters
  // ------------------------------------------------------------
  void GainGold(int N);
  void LoseGold(int N);
  // Timer false is timer 1, true timer 2. Seconds become frames (N x 60 + 59,
  // at most 359999).
  void SetTimer(bool Timer, int Seconds);
  void StartTimer(bool Timer, bool Visible, bool InBattle);
  void StopTimer(bool Timer);
  int TimerLeft(bool Timer) const { return TimerFrames(Timer) / 60; }
  int TimerFrames(bool Timer) const { return Timer ? Timer2Frames : Timer1Frames; }
  // One frame of both running timers.
  void TickTimers();
  void CountBattle() { ++BattleCount; }
  void CountVictory() { ++VictoryCount; }
  void CountDefeat() { ++DefeatCount; }
  void CountEscape() { ++EscapeCount; }
  void ResetTurns() { TurnCount = 0; }
  void CountTurn() { ++TurnCount; }
  // With A = 0: turn B exactly; otherwise turn B and every A-th turn after it.
  bool TurnMatches(int A, int B) const;
  void CountStep() { ++StepCount; }

  // --- Figures for battle rules
  // ----------------------------------------------------------
  int AverageAgility() const;
  int AverageLevel() const;
  // How drained the party is, in percent: 0 fully healthy, 100 without HP and
  // MP.
  int Exhaustion() const;

  // The actor table and the world answers (set by the owner of the run-time
  // state).
  TLcfgPartyRoster* Roster = nullptr;
  TRequiredLink<TLcfgWorldLinks> Links{"world"};

  std::vector<uint16_t> Members;
  std::vector<uint16_t> ItemIds;
  std::vector<uint8_t> ItemCounts;
  std::vector<uint8_t> ItemUses;
  int32_t Gold = 0;
  std::array<TTesselSheet, kMaxMembers> FaceSheets;
  int32_t Timer1Frames = 0;
  uint8_t Timer1Running = 0, Timer1Visible = 0, Timer1InBattle = 0;
  int32_t BattleCount = 0, VictoryCount = 0, DefeatCount = 0, EscapeCount = 0;
  int32_t TurnCount = 0;
  int32_t StepCount = 0;
  int32_t Timer2Frames = 0;
  uint8_t Timer2Running = 0, Timer2Visible = 0, Timer2InBattle = 0;

 private:
  // What a save holds is outside input. An actor the table lacks, or one
  // actor named twice, leaves the party, and at most four members stay.
  void KeepKnownMembers();
  // Entries naming no item, or holding no pieces, leave the inventory; counts
  // above 99 fall to 99; the ids end up ascending, each once.
  void KeepValidInventory();
  // Gold and the timers' frames within their ranges.
  void KeepFiguresInRange();
  // Each of the three says on standard error what it dropped or changed.
  int IndexOfItem(int ItemId) const;
  void TickTimer(bool Timer);
  bool CanUseInMenu(int ItemId) const;
  bool CanUseInBattle(int ItemId) const;
  bool SomeMemberMayUse(int ItemId) const;

  // The encoded form of the member and inventory lists (filled before a write,
  // read after a read).
  int32_t memberCount_ = 0;
  std::vector<uint8_t> memberBlock_;
  int32_t inventoryCount_ = 0;
  std::vector<uint8_t> idBlock_, countBlock_, usesBlock_;
};

// The party of the running game; valid while its owner lives, nullptr
// otherwise.
extern TLcfgPartyInfo* GamePartyInfo;

// The world answers of the running game's party. Without a party state the answers are those of
// a world without a map in the field scene.
TLcfgWorldLinks& WorldLinks();
