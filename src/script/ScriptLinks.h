#pragma once
// ScriptLinks: what the event interpreter asks of the parts of the running game that it does not
// own: the message window and pool, the input, the map events and the hero, the battle, the test
// play. `TWorldScriptLinks` answers what the world state holds (the map events, the hero, the
// music); the program implements the rest over its scenes and links the whole at start-up
// (GameScriptLinksLink()). Running a script with nothing linked raises EMissingLink.
//
// Switches, variables, the party, the actors and the database are reached through their own
// globals (GameSystem, GamePartyInfo, GameActors, the Lcf tables), not through here.

#include <string>

#include "platform/RequiredLink.h"

class TLcfMessageWindow;
class TLcfMessagePool;
class TMultiInput;
class TLcfgCharacter;
class TLcfEventScriptList;

// A map event that asked the foreground interpreter to run its page.
struct TStartedEvent {
  int EventId = 0;
  const TLcfEventScriptList* Script = nullptr;
  bool StartedByAction = false;
};

class TScriptLinks {
 public:
  virtual ~TScriptLinks() = default;

  // The game's one message window and message pool; without them (nullptr) message commands are
  // passed over and nothing waits for a message.
  virtual TLcfMessageWindow* MessageWindow() = 0;
  virtual TLcfMessagePool* MessagePool() = 0;
  // The input object (key input, waits for Decision); nullptr reads as no key held.
  virtual TMultiInput* Input() = 0;

  // A test play runs, and the key that stops the running foreground script (F10) is held.
  virtual bool TestPlay() = 0;
  virtual bool StopKeyHeld() = 0;

  // Whether a saved interpreter belongs to the map unit now loaded (the hero's recorded map save
  // counter equals the unit's); a saved script of an older version of the map is dropped.
  virtual bool SavedMapMatches() = 0;

  // Hands out the first map event in list order that asked to start and is active, clearing
  // only its request (its running flag is then set by the interpreter); the others that asked
  // are taken by the next calls. False when none asked.
  virtual bool TakeStartedEvent(TStartedEvent& Started) = 0;
  // The command list of page `Page` of map event `EventId`; raises the missing event or event
  // page message.
  virtual const TLcfEventScriptList& EventPageScript(int EventId, int Page) = 0;
  // The character of a command's character parameter after 10005 was resolved: 10001 the hero,
  // 10002 to 10004 the vehicles, else the map event with that id; nullptr when there is none.
  virtual TLcfgCharacter* Character(int Ref) = 0;
  // Every map event chooses its page again.
  virtual void RefreshPages() = 0;

  // The hero boards or leaves a vehicle, or the airship rises or lands.
  virtual bool HeroBusy() = 0;
  // The vehicle the hero rides: 0 none, 1 boat, 2 ship, 3 airship.
  virtual int RiddenVehicle() = 0;
  // The field scene's check for a party that can no longer fight.
  virtual void CheckGameOver() = 0;
  // The inn's stay (the field scene's Inn).
  virtual void Inn() = 0;

  // Music: played to its end at least once; its position (MIDI ticks or seconds).
  virtual bool MusicPlayedOnce() = 0;
  virtual int MusicPosition() = 0;

  // The battle: the result of the last battle (0 victory, 1 escape, 2 defeat, -1 none), a
  // monster's property (control variables operand 8), whether any monster lives, and the battle
  // scene's event flag.
  virtual int LastBattleResult() = 0;
  virtual int MonsterValue(int Monster, int Property) = 0;
  virtual bool AnyMonsterAlive() = 0;
  virtual void ClearBattleEventFlag() = 0;
  // A member added during a battle takes its place in it; the battle rebuilds its member slots
  // and status window after a change of the party; an actor's battler graphics follow its
  // weapons.
  virtual void MemberJoinedBattle(int ActorId) = 0;
  virtual void BattleMembersChanged() = 0;
  virtual void BattlerGraphicsChanged(int ActorId) = 0;
};

// The answers the world state holds: the current map unit's event pages, the characters of
// GameMap, the map events' start queue, the hero's vehicle, the audio front's music. The program
// derives its links from these and adds the scenes' answers.
class TWorldScriptLinks : public TScriptLinks {
 public:
  bool SavedMapMatches() override;
  bool TakeStartedEvent(TStartedEvent& Started) override;
  const TLcfEventScriptList& EventPageScript(int EventId, int Page) override;
  TLcfgCharacter* Character(int Ref) override;
  void RefreshPages() override;
  bool HeroBusy() override;
  int RiddenVehicle() override;
  bool MusicPlayedOnce() override;
  int MusicPosition() override;
};

// The links of the running program.
TRequiredLink<TScriptLinks>& GameScriptLinksLink();
inline TScriptLinks& GameScriptLinks() { return *GameScriptLinksLink(); }
