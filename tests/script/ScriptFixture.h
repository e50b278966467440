#pragma once
// The world an interpreter test runs in: the actor test database with its party and actors, a
// system state, the real message window stepped frame by frame with a drawn face, the input, a
// few map characters standing in for the hero and map events, and the script links pointed at
// them. Scripts are written as lists of lines.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/ActorTestDatabase.h"
#include "data/LD_CmnEvent.h"
#include "graphics/GR_System.h"
#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptLinks.h"
#include "support/NoSceneLinks.h"
#include "support/SilentAudio.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Character.h"
#include "world/LGD_System.h"

namespace scripttest {

// A character that stands still (hero or map event).
class Standing : public TLcfgCharacter {
 public:
  void DecideMove() override {}
  int facingUpdates = 0;
  void UpdateFacing() override {
    ++facingUpdates;
    TLcfgCharacter::UpdateFacing();
  }
};

inline TLcfEventScriptLine L(int code, int indent = 0, std::vector<int32_t> params = {}, std::string text = {}) {
  return TLcfEventScriptLine{code, indent, std::move(text), std::move(params)};
}

// A list of the lines and the closing line.
inline TLcfEventScriptList Script(std::vector<TLcfEventScriptLine> lines) {
  TLcfEventScriptList list;
  for (auto& line : lines) list.Add(std::move(line));
  list.Add(L(0));
  return list;
}

class ScriptFixture;

// The interpreter's links pointed at the fixture's stand-ins: its window, pool and input, its
// characters and event pages, counters for refreshes and game-over checks, and values the tests
// set. What a test does not set answers as a game without that part.
class StandInLinks final : public TScriptLinks {
 public:
  explicit StandInLinks(ScriptFixture& f) : f_(f) {}
  TLcfMessageWindow* MessageWindow() override;
  TLcfMessagePool* MessagePool() override;
  TMultiInput* Input() override;
  bool TestPlay() override;
  bool StopKeyHeld() override;
  bool SavedMapMatches() override { return savedMapMatches; }
  bool TakeStartedEvent(TStartedEvent&) override { return false; }
  const TLcfEventScriptList& EventPageScript(int EventId, int Page) override;
  TLcfgCharacter* Character(int Ref) override;
  void RefreshPages() override;
  bool HeroBusy() override { return false; }
  int RiddenVehicle() override;
  void CheckGameOver() override;
  void Inn() override { inn(); }
  bool MusicPlayedOnce() override { return true; }
  int MusicPosition() override { return 77; }
  int LastBattleResult() override;
  int MonsterValue(int, int) override { return 0; }
  bool AnyMonsterAlive() override { return true; }
  void ClearBattleEventFlag() override {}
  void MemberJoinedBattle(int ActorId) override { memberJoined(ActorId); }
  void BattleMembersChanged() override {}
  void BattlerGraphicsChanged(int) override {}

  bool savedMapMatches = true;
  std::function<void()> inn = [] {};
  std::function<void(int)> memberJoined = [](int) {};

 private:
  ScriptFixture& f_;
};

class ScriptFixture : public actortest::ActorFixture {
  friend class StandInLinks;

 protected:
  std::unique_ptr<platform::Host> host = platform::CreateHeadlessHost({});
  TMultiInput input{*host};
  TTesselBoard board{320, 240};
  TLcfSystemGraphic graphic{board};
  TWindowContext context;
  TMessageContext messageContext;
  std::unique_ptr<TLcfMessageWindow> window;
  TLcfMessagePool pool;
  SilentAudio audio;
  NoSceneLinks sceneLinks;
  std::unique_ptr<TLcfgSystem> system;
  TTesselSheet face{48, 48};
  // Characters by id: 10001 the hero, others map events.
  std::map<int, std::unique_ptr<Standing>> characters;
  std::map<int, std::map<int, TLcfEventScriptList>> pages;  // event id -> page -> list
  int gameOverChecks = 0;
  int ridden = 0;
  int battleResult = -1;
  bool f10 = false, testPlay = false;
  StandInLinks links{*this};
  TLinkScope<TScriptLinks> linksScope{GameScriptLinksLink(), &links};

  void SetUp() override {
    ActorFixture::SetUp();
    system = std::make_unique<TLcfgSystem>();
    system->Audio = &audio;
    GameSystem = system.get();
    testpics::MakeSystemSheet(graphic.SystemSheet);
    context.SystemGraphic = &graphic;
    context.Board = &board;
    context.Input = &input;
    messageContext = GameMessageContext([] { return 200; });
    messageContext.Face = [this]() -> TTesselSheet* { return system->FaceVisible() ? &face : nullptr; };
    messageContext.PlaySound = [](TSystemSound) {};
    window = std::make_unique<TLcfMessageWindow>(context, messageContext);
    MakeFace();
    AddCharacter(10001);
  }

  void TearDown() override {
    window.reset();
    GameSystem = nullptr;
  }

  Standing& AddCharacter(int id) {
    auto& slot = characters[id];
    slot = std::make_unique<Standing>();
    slot->Id = id;
    return *slot;
  }

  void MakeFace() {
    face.SetPaletteColor(1, 240, 200, 160);
    face.SetPaletteColor(2, 40, 30, 20);
    face.UpdateColorTable();
    face.Transparent = true;
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const int dx = x - 24, dy = y - 24;
        face.ScanLine(y)[x] = dx * dx + dy * dy < 18 * 18 ? 1 : 0;
      }
    face.FillRect(Bounds(14, 16, 6, 6), 2);
  }

  // One frame of the field as far as scripts go: the foreground interpreter, then the window.
  // `pressed` buttons are new this frame.
  void Frame(TLcfgScripter& scripter, uint32_t pressed = 0, uint32_t repeated = 0) {
    input.Pressed = pressed;
    input.Repeated = repeated;
    input.Buttons = pressed | repeated;
    scripter.Run();
    window->Update();
    if (window->IsClosing()) window->AlreadyOpen = false;
    input.Pressed = input.Buttons = input.Repeated = 0;
  }
  // Frames until the window takes keys (typed out and settled), at most `limit`.
  void UntilWindowReady(TLcfgScripter& scripter, int limit = 600) {
    for (int i = 0; i < limit && !(window->IsReady() && window->AllTyped()); ++i) Frame(scripter);
    Frame(scripter);
  }
  // Frames until the script has ended, pressing Decision whenever the window waits.
  void RunToEnd(TLcfgScripter& scripter, int limit = 2000) {
    for (int i = 0; i < limit && (scripter.IsRunning() || window->IsShowing()); ++i)
      Frame(scripter, window->IsReady() && window->AllTyped() ? ButtonBit(ibDecision) : 0);
  }
  // Runs `script` in the foreground from its start.
  void Start(TLcfgScripter& scripter, const TLcfEventScriptList& script, int eventId = 0) {
    scripter.StartScript(eventId, script);
  }

  int32_t Var(int id) const { return system->GetVariable(id); }
  bool Switch(int id) const { return system->GetSwitch(id); }
};

inline TLcfMessageWindow* StandInLinks::MessageWindow() { return f_.window.get(); }
inline TLcfMessagePool* StandInLinks::MessagePool() { return &f_.pool; }
inline TMultiInput* StandInLinks::Input() { return &f_.input; }
inline bool StandInLinks::TestPlay() { return f_.testPlay; }
inline bool StandInLinks::StopKeyHeld() { return f_.f10; }
inline const TLcfEventScriptList& StandInLinks::EventPageScript(int EventId, int Page) {
  if (!f_.pages.count(EventId)) throw ERecordNotFound(kScriptEventMissingError);
  if (!f_.pages[EventId].count(Page)) throw ERecordNotFound(kScriptPageMissingError);
  return f_.pages[EventId][Page];
}
inline TLcfgCharacter* StandInLinks::Character(int Ref) {
  auto found = f_.characters.find(Ref);
  return found == f_.characters.end() ? nullptr : found->second.get();
}
inline void StandInLinks::RefreshPages() { ++f_.pageRefreshes; }
inline int StandInLinks::RiddenVehicle() { return f_.ridden; }
inline void StandInLinks::CheckGameOver() { ++f_.gameOverChecks; }
inline int StandInLinks::LastBattleResult() { return f_.battleResult; }

}  // namespace scripttest
