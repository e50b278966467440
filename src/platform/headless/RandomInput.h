#pragma once
// Random presses for long unattended runs (the soak): drawn from a seed, so a run that fails can
// be repeated exactly. The game tells the player which scene it is in (SetScene), and each scene
// has its own mix of presses, weighted to carry the game into every scene:
//
// - field: long walks, Decision to talk, Cancel now and then to open the menu, Ctrl held for
//   stretches (through walls in a test play, so the far maps are reached), F9 held briefly (the
//   debug scene of a test play), F12 very rarely (back to the title);
// - menu: often down to the fifth command (the save command of the usual menu) and Decision,
//   else other commands, cursors and Cancel;
// - title: New Game, or down to Continue (the load scene) and Decision;
// - save and load: a slot and Decision, sometimes Cancel;
// - battle: Fight (now and then Auto or Escape) at the party's commands, Decision for a message
//   that waits for its key, then commands picked down the list (attack, skills, defence, items,
//   escape), a skill or item and a target picked down their lists; a quarter of the battles give
//   the actors no commands (so that a party can fall and the game end); F9 now and then;
// - name: jumps across the letter grid, choosing, until Done is chosen;
// - game over: Decision; debug: a few moves and toggles, then Cancel;
// - any other scene (shop, or none told): arrows held, Decision often, Cancel now and then.
//
// Sequences of presses (down, down, Decision) are planned and played a few frames apart, each
// held for two frames, so that windows take each as one cursor step.

#include <cstdint>
#include <deque>
#include <random>
#include <string_view>
#include <vector>

#include "platform/Host.h"

namespace platform {

// The scenes whose presses differ; Other takes the general mix.
enum class RandomScene { Other, Title, Field, Menu, Save, Load, Name, Battle, GameOver, Debug };

// The scene of a name the game reports ("field", "load" ...); Other for any name not listed.
RandomScene RandomSceneNamed(std::string_view name);

// What the scene waits for besides its own commands: the battle's party command (Fight, Auto,
// Escape) or a message's key.
enum class RandomWait { Nothing, PartyCommand, Message };

// The wait of a name the game reports ("party", "message"); Nothing for any other.
RandomWait RandomWaitNamed(std::string_view name);

class RandomInput {
 public:
  explicit RandomInput(uint32_t seed);

  // The scene the game is in from now on. A change releases the keys held and drops the presses
  // planned for the scene left.
  void SetScene(RandomScene scene);
  // What the scene waits for in the coming frames (told every frame; a change drops nothing).
  void SetWaitingFor(RandomWait wait) { waitingFor_ = wait; }

  // The key events that arrive before frame `frame`'s input update. Call once per frame, in
  // frame order.
  std::vector<Event> EventsBeforeFrame(int frame);

 private:
  // Frames between two planned presses: a window has moved its cursor by then.
  static constexpr int kPlanGap = 6;
  // Frames without presses after a scene change: the new scene fades in and clears the input
  // first, and a planned sequence must not lose its first presses to that.
  static constexpr int kSettleFrames = 60;
  // An idle battle against monsters that never strike would last for ever: after a minute the
  // actors get their commands after all.
  static constexpr int kIdleBattleFrames = 3600;

  struct HeldKey {
    int vk = 0;
    int framesLeft = 0;
  };

  // A number from 0 to n - 1, the same on every platform.
  int Draw(int n);
  // True once in n draws.
  bool OneIn(int n) { return Draw(n) == 0; }
  void Tap(std::vector<Event>& events, int vk);
  // Presses `vk` for `frames` frames (nothing when it is held already).
  void Hold(std::vector<Event>& events, int vk, int frames);
  bool IsHeld(int vk) const;
  bool ArrowHeld() const;
  void HoldRandomArrow(std::vector<Event>& events, int minFrames, int spanFrames);
  void ReleaseDue(std::vector<Event>& events);
  void ReleaseAll(std::vector<Event>& events);
  // Plans `downs` presses of Down followed by one of `last`.
  void PlanDownsThen(int downs, int last);

  void FieldPresses(std::vector<Event>& events);
  void MenuPresses(std::vector<Event>& events);
  void TitlePresses();
  void SlotPresses(bool saving);
  void BattlePresses(std::vector<Event>& events);
  void NamePresses();
  void DebugPresses(std::vector<Event>& events);
  void GeneralPresses(std::vector<Event>& events);

  std::mt19937 generator_;
  RandomScene scene_ = RandomScene::Other;
  RandomWait waitingFor_ = RandomWait::Nothing;
  bool sceneChanged_ = false;
  bool idleBattle_ = false;  // this battle gets no commands, for a while
  int idleFrames_ = 0;       // frames of the idle battle so far
  std::vector<HeldKey> held_;
  std::deque<int> plan_;  // virtual-key codes still to press, kPlanGap frames apart
  int planWait_ = 0;      // frames until the next planned press
  int settleWait_ = 0;    // frames until the scene just entered takes presses
};

}  // namespace platform
