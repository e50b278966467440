#pragma once
// What a game without scenes answers to the interpreter and the event commands: the world state's
// own answers, and no message window, field, save screen, shop, name input or battle to hand over
// to. Tests that run scripts without the program's scenes link these; tests with real scenes link
// the scenes' own answers over them.

#include <functional>

#include "platform/RequiredLink.h"
#include "script/SceneRequests.h"
#include "script/ScriptCommandsScene.h"
#include "script/ScriptLinks.h"

class TNoSceneRequests final : public TSceneRequests {
 public:
  TLcfScene* Field() override { return nullptr; }
  void RequestTeleport(int, int, int, int) override {}
  void ProcessTeleport() override {}
  bool StartBattle(int, int) override { return false; }
  TSaveOrder* SaveScene() override { return nullptr; }
};

class TNoSceneCommandTargets final : public TSceneCommandTargets {
 public:
  TShopOrder* Shop() override { return nullptr; }
  TNameOrder* Name() override { return nullptr; }
  TLcfScene* Battle() override { return nullptr; }
};

// The world's answers without scenes; a test may answer a few as its scene would.
class TNoSceneScriptLinks final : public TWorldScriptLinks {
 public:
  TLcfMessageWindow* MessageWindow() override { return nullptr; }
  TLcfMessagePool* MessagePool() override { return nullptr; }
  TMultiInput* Input() override { return nullptr; }
  bool TestPlay() override { return false; }
  bool StopKeyHeld() override { return false; }
  bool SavedMapMatches() override { return savedMapMatches && TWorldScriptLinks::SavedMapMatches(); }
  void CheckGameOver() override {}
  void Inn() override {}
  int LastBattleResult() override { return -1; }
  int MonsterValue(int, int) override { return 0; }
  bool AnyMonsterAlive() override { return true; }
  void ClearBattleEventFlag() override {}
  void MemberJoinedBattle(int ActorId) override { memberJoined(ActorId); }
  void BattleMembersChanged() override {}
  void BattlerGraphicsChanged(int) override {}

  bool savedMapMatches = true;
  std::function<void(int)> memberJoined = [](int) {};
};

// Links all three for the life of the object.
class NoSceneLinks {
 public:
  TNoSceneScriptLinks script;

 private:
  TNoSceneRequests requests_;
  TNoSceneCommandTargets targets_;
  TLinkScope<TScriptLinks> scriptScope_{GameScriptLinksLink(), &script};
  TLinkScope<TSceneRequests> requestsScope_{SceneRequestsLink(), &requests_};
  TLinkScope<TSceneCommandTargets> targetsScope_{SceneCommandTargetsLink(), &targets_};
};
