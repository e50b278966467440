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
// - battle: commands picked down the list (attack, skills, defence, items, escape), a target;
//   a quarter of the battles idle (so that a party can fall and the game end); F9 now and then;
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

class RandomInput {
 public:
  explicit RandomInput(uint32_t seed);

  // The scene the game is in from now on. A change releases the keys held and drops the presses
  // planned for the scene left.
  void SetScene(RandomScene scene);

  // The key events that arrive before frame `frame`'s input update. Call once per frame, in
  // frame order.
  std::vector<Event> EventsBeforeFrame(int frame);

 private:
  // Frames between two planned presses: a window has moved its cursor by then.
  static constexpr int kPlanGap = 6;
  // Frames without presses after a scene change: the new scene fades in and clears the input
  // first, and a planned sequence must not lose its first presses to that.
  static constexpr int kSettleFrames = 60;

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
  bool sceneChanged_ = false;
  bool idleBattle_ = false;  // this battle gets no commands
  std::vector<HeldKey> held_;
  std::deque<int> plan_;  // virtual-key codes still to press, kPlanGap frames apart
  int planWait_ = 0;      // frames until the next planned press
  int settleWait_ = 0;    // frames until the scene just entered takes presses
};

}  // namespace platform
