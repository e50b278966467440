#pragma once
// The running game's answers to what the interpreter asks of the scenes: the message window and
// pool, the input, the test play and its stop key (F10), the field scene's game-over check and
// inn, and the battle scene's result, monsters and member changes. What the world state holds is
// answered by the world links it derives from.

#include <functional>

#include "script/ScriptLinks.h"

class TLcfBattleScene;

class TGameScriptLinks final : public TWorldScriptLinks {
 public:
  struct TParts {
    TLcfMessageWindow* MessageWindow = nullptr;
    TLcfMessagePool* MessagePool = nullptr;
    TMultiInput* Input = nullptr;
    TLcfBattleScene* Battle = nullptr;
    bool TestPlay = false;
    std::function<bool()> StopKeyHeld;  // F10; never held when empty
  };
  explicit TGameScriptLinks(TParts parts) : parts_(std::move(parts)) {}

  TLcfMessageWindow* MessageWindow() override { return parts_.MessageWindow; }
  TLcfMessagePool* MessagePool() override { return parts_.MessagePool; }
  TMultiInput* Input() override { return parts_.Input; }
  bool TestPlay() override { return parts_.TestPlay; }
  bool StopKeyHeld() override { return parts_.StopKeyHeld && parts_.StopKeyHeld(); }
  void CheckGameOver() override;
  void Inn() override;
  int LastBattleResult() override;
  int MonsterValue(int Monster, int Property) override;
  bool AnyMonsterAlive() override;
  void ClearBattleEventFlag() override;
  void MemberJoinedBattle(int ActorId) override;
  void BattleMembersChanged() override;
  void BattlerGraphicsChanged(int ActorId) override;

 private:
  TParts parts_;
};
