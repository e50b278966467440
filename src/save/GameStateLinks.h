#pragma once
// The run-time state's answers to what its map, hero and party ask of the units built on top of
// the world: the panorama, the screen effects and pictures, the interpreter, the message window
// and pool, the actors, the system state and the teleport table. The state links them to its
// objects when it creates them.

#include <functional>
#include <string>

#include "world/LGD_Map.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"

class TGameState;

class TGameMapAnswers final : public TLcfgMapLinks {
 public:
  explicit TGameMapAnswers(TGameState& State) : state_(State) {}
  void Panorama(const TPanoramaSettings& Settings, bool LoadPicture) override;
  void PanoramaScrollTo(int ScrollX, int ScrollY) override;
  void ViewMoved(TScrollDirection Dir, int Amount) override;
  void PrepareHero() override;
  void ForceLeaveVehicle() override;
  bool InterpreterIdle() override;
  int ShakeX() override;
  int ShakeY() override;
  void ApplyScreenTone(TTesselSheet& Sheet) override;
  int SavedDatabaseCount() override;

 private:
  TGameState& state_;
};

class TGameHeroAnswers final : public TLcfgHeroLinks {
 public:
  bool MessageWindowOpen() override;
  bool LeaderLook(std::string& Name, int& Index, bool& Translucent) override;
  void MembersStepped(int StepCount) override;
  int TerrainDamage(int Damage) override;
  // Hands the encounter to the battle starter the program set; raises EMissingLink without one.
  void StartBattle(const TEncounterSetup& Setup) override;

  std::function<void(const TEncounterSetup&)> BattleStarter;
};

class TGameWorldAnswers final : public TLcfgWorldLinks {
 public:
  explicit TGameWorldAnswers(TGameState& State) : state_(State) {}
  int Scene() override;
  bool TeleportAllowed() override;
  bool EscapeAllowed() override;
  int TeleportEntries() override;
  int EscapeMapId() override;
  bool HeroFlying() override;
  bool InVehicle() override;
  void RefreshPages() override;
  void RefreshHeroGraphic() override;
  void FlashScreen(int Red, int Green, int Blue, int Level, int Frames) override;
  void QueueMessage(const std::string& Line) override;

 private:
  TGameState& state_;
};
