#pragma once
// ScriptLinks: what the event interpreter asks of the parts of the running game that it does not
// own: the message window and pool, the input, the map events and the hero, the battle, the test
// play. The owner of the run-time state fills them in once (GameScriptLinks()); every default
// describes a game without that part, which is also what tests of the interpreter alone use.
//
// Switches, variables, the party, the actors and the database are reached through their own
// globals (GameSystem, GamePartyInfo, GamePlayer, the Lcf tables), not through here.

#include <functional>
#include <string>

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

struct TScriptLinks {
  // The game's one message window and message pool; without them message commands are passed
  // over and nothing waits for a message.
  TLcfMessageWindow* MessageWindow = nullptr;
  TLcfMessagePool* MessagePool = nullptr;
  // The input object (key input, waits for Decision); nullptr reads as no key held.
  TMultiInput* Input = nullptr;

  // A test play runs, and the key that stops the running foreground script (F10) is held.
  std::function<bool()> TestPlay = [] { return false; };
  std::function<bool()> StopKeyHeld = [] { return false; };

  // Whether a saved interpreter belongs to the map unit now loaded (the hero's recorded map save
  // counter equals the unit's); a saved script of an older version of the map is dropped.
  std::function<bool()> SavedMapMatches = [] { return true; };

  // Hands out the first map event in list order that asked to start and is active, clearing
  // only its request (its running flag is then set by the interpreter); the others that asked
  // are taken by the next calls. False when none asked.
  std::function<bool(TStartedEvent&)> TakeStartedEvent = [](TStartedEvent&) { return false; };
  // The command list of page `Page` of map event `EventId`. The default reads the current map
  // unit and raises the missing event or event page message.
  std::function<const TLcfEventScriptList&(int EventId, int Page)> EventPageScript;
  // The character of a command's character parameter after 10005 was resolved: 10001 the hero,
  // 10002 to 10004 the vehicles, else the map event with that id; nullptr when there is none.
  // The default reads GameMap.
  std::function<TLcfgCharacter*(int Ref)> Character;
  // Every map event chooses its page again. The default asks the party's world links.
  std::function<void()> RefreshPages;

  // The hero boards or leaves a vehicle, or the airship rises or lands.
  std::function<bool()> HeroBusy = [] { return false; };
  // The vehicle the hero rides: 0 none, 1 boat, 2 ship, 3 airship.
  std::function<int()> RiddenVehicle = [] { return 0; };
  // The field scene's check for a party that can no longer fight.
  std::function<void()> CheckGameOver = [] {};
  // The inn's stay (the field scene's Inn).
  std::function<void()> Inn = [] {};

  // Music: played to its end at least once; its position (MIDI ticks or seconds). The defaults ask
  // the audio front.
  std::function<bool()> MusicPlayedOnce;
  std::function<int()> MusicPosition;

  // The battle: the result of the last battle (0 victory, 1 escape, 2 defeat, -1 none), a
  // monster's property (control variables operand 8), whether any monster lives, and the battle
  // scene's event flag.
  std::function<int()> LastBattleResult = [] { return -1; };
  std::function<int(int Monster, int Property)> MonsterValue = [](int, int) { return 0; };
  std::function<bool()> AnyMonsterAlive = [] { return true; };
  std::function<void()> ClearBattleEventFlag = [] {};
  // A member added during a battle takes its place in it; the battle rebuilds its member slots
  // and status window after a change of the party; an actor's battler graphics follow its
  // weapons.
  std::function<void(int ActorId)> MemberJoinedBattle = [](int) {};
  std::function<void()> BattleMembersChanged = [] {};
  std::function<void(int ActorId)> BattlerGraphicsChanged = [](int) {};
};

// The links of the running game. Tests set them and put them back with ResetGameScriptLinks.
TScriptLinks& GameScriptLinks();
void ResetGameScriptLinks();
