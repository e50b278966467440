#pragma once
// LGD_System: the game-wide run-time state that belongs neither to the map, the
// party nor a battler (`TLcfgSystem`, global `GameSystem`): the scene number
// the main loop dispatches on, the frame counter, switches and variables, the
// message options and the face, the music now playing and the music kept for
// later, the run-time overrides of the database's system graphic, system music,
// system sounds and screen transitions, and the permissions.
//
// Overrides follow one rule: an empty override means the database's value
// applies, and a setter given exactly the database's value stores the empty
// override, so that a later change of the database still shows through.
//
// The whole object is saved as one record of the save file.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"
#include "graphics/TesselSheet.h"
#include "world/SceneNumber.h"

class TLcfSystemGraphic;

// What the system state asks of the audio front. The default one plays through
// the game's audio front; tests put a recorder in its place.
class TSystemAudio {
 public:
  virtual ~TSystemAudio() = default;
  // `name` is a file name of the "Music" or "Sound" folder as the data stores
  // it.
  virtual void PlayMusic(const std::string& name) = 0;
  virtual void FadeInMusic(int milliseconds) = 0;
  virtual void SetMusicVolume(int volume) = 0;
  virtual void SetMusicTempo(int tempo) = 0;
  virtual void SetMusicBalance(int balance) = 0;
  virtual void FadeOutMusic(int milliseconds) = 0;
  virtual void StopMusic() = 0;
  virtual void PlaySound(const std::string& name, int volume, int tempo, int balance) = 0;
  virtual void PreloadSound(const std::string& name) = 0;
  virtual void UnloadSound(const std::string& name) = 0;
};
// The audio front of the running game.
TSystemAudio& GameAudio();

// A switch or variable id beyond what the arrays may grow to (a script or a
// save naming an id no database can hold).
class ESwitchRangeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The system sounds in the database's order.
enum TSystemSound : int {
  ssCursor,
  ssDecision,
  ssCancel,
  ssBuzzer,
  ssBattleStart,
  ssEscape,
  ssEnemyAttack,
  ssEnemyDamage,
  ssActorDamage,
  ssEvasion,
  ssEnemyDeath,
  ssItemUse,
  ssCount
};

// The system music entries that the state can override.
enum TSystemMusic : int { smTitle, smBattle, smBattleEnd, smInn, smBoat, smShip, smAirship, smGameOver, smMusicCount };

// The six screen transitions of teleports and battles.
enum TSystemTransition : int {
  stTeleportErase,
  stTeleportShow,
  stBattleStartErase,
  stBattleStartShow,
  stBattleEndErase,
  stBattleEndShow,
  stCount
};

class TLcfgSystem : public TCatalogBaseItem {
 public:
  // Highest switch and variable id the arrays grow to: far above what any
  // database names, low enough that a hostile id cannot take the memory.
  static constexpr int MaxSwitchId = 1000000;
  static constexpr int MaxVariableId = 1000000;
  // The value of a transition override that means "the database's".
  static constexpr uint8_t NoTransitionOverride = 255;

  TLcfgSystem();
  ~TLcfgSystem() override;

  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // Every field to its starting value and no overrides; then configures the
  // system graphic, preloads system sounds 0 to 3 and clears the face.
  void Reset() override;
  // The saved state; then the system graphic and the face follow the loaded
  // names. Raises EReadError on damaged data, also for a switch or variable
  // count outside 0 to the maximum.
  void LoadFromStream(ByteReader& Stream) override;

  // --- Switches and variables
  // --------------------------------------------------------------- Off / 0 for
  // ids below 1 or past the arrays.
  bool GetSwitch(int Id) const;
  int32_t GetVariable(int Id) const;
  // Ignored for ids below 1; the array grows to `Id` entries when needed.
  // Raises ESwitchRangeError for ids above MaxSwitchId / MaxVariableId.
  void SetSwitch(int Id, bool Value);
  void SetVariable(int Id, int32_t Value);
  // Resizes the arrays; new entries are off / 0. Raises ESwitchRangeError
  // outside 0 to the max.
  void SetSwitchCount(int N);
  void SetVariableCount(int N);

  // --- Music and sound
  // ---------------------------------------------------------------------- The
  // music file of a name (the resource lookup in "Music"); the bare name when
  // not found.
  static std::string MusicFile(const std::string& Name);
  static std::string SoundFile(const std::string& Name);
  // Starts `Music` unless it is already the current music and has not been
  // stopped (or `Force`); in every case applies its volume, tempo and balance
  // and makes it the current music.
  void PlayMusic(const TLcfMusic& Music, bool Force = false);
  // Fades the current music out once; nothing when it is already stopped.
  void FadeOutMusic(int Milliseconds);
  void StopMusic();
  // Nothing for "(OFF)".
  void PlaySound(const TLcfSound& Sound);
  void PlaySystemSound(TSystemSound Which) { PlaySound(GetSystemSound(Which)); }
  void PreloadSystemSounds();

  // The effective system music and sounds: the override, or the database's.
  const TLcfMusic& GetSystemMusic(TSystemMusic Which) const;
  const TLcfSound& GetSystemSound(TSystemSound Which) const;
  // An argument equal to the database's record clears the override. Sounds 0 to
  // 3 stay preloaded: the old file is unloaded and the new one loaded.
  void SetSystemMusic(TSystemMusic Which, const TLcfMusic& Music);
  void SetSystemSound(TSystemSound Which, const TLcfSound& Sound);
  const TLcfMusic& GetTitleMusic() const { return GetSystemMusic(smTitle); }
  const TLcfMusic& GetBattleMusic() const { return GetSystemMusic(smBattle); }
  const TLcfMusic& GetBattleEndMusic() const { return GetSystemMusic(smBattleEnd); }
  const TLcfMusic& GetInnMusic() const { return GetSystemMusic(smInn); }
  const TLcfMusic& GetBoatMusic() const { return GetSystemMusic(smBoat); }
  const TLcfMusic& GetShipMusic() const { return GetSystemMusic(smShip); }
  const TLcfMusic& GetAirshipMusic() const { return GetSystemMusic(smAirship); }
  const TLcfMusic& GetGameOverMusic() const { return GetSystemMusic(smGameOver); }
  const TLcfSound& GetCursorSound() const { return GetSystemSound(ssCursor); }
  const TLcfSound& GetDecisionSound() const { return GetSystemSound(ssDecision); }
  const TLcfSound& GetCancelSound() const { return GetSystemSound(ssCancel); }
  const TLcfSound& GetBuzzerSound() const { return GetSystemSound(ssBuzzer); }
  const TLcfSound& GetBattleStartSound() const { return GetSystemSound(ssBattleStart); }

  // --- Transitions, system graphic, face
  // ------------------------------------------------------
  int GetTransition(TSystemTransition Which) const;
  void SetTransition(TSystemTransition Which, int Value);
  std::string GetSystemGraphicName() const;
  int GetWindowTiling() const;
  int GetFontIndex() const;
  // The same three values as the database's clear the override. Reloads the
  // system graphic (raising the loader's error for a picture that cannot be read).
  void SetSystemGraphic(const std::string& Name, int Tiling, int Font);
  // Creates the window skin that draws onto `Board` and configures it (raising
  // the loader's error); until then the state works without one.
  void CreateSystemGraphic(TTesselBoard& Board);
  // Loads the System, System2 and Frame pictures that now apply. Raises the
  // loader's error.
  void ConfigureSystemGraphic();
  // Loads the face cell of FaceName / FaceIndex into FaceSheet (cleared when
  // there is no face or its picture is not found), mirrored when FaceFlip is
  // set.
  void LoadFace();
  bool FaceVisible() const { return !FaceName.empty() && EventMessage != 0; }

  // --- Saved fields
  // ---------------------------------------------------------------------------
  uint8_t Scene = scField;  // a TSceneNumber
  int32_t FrameCount = 0;
  std::string SystemGraphicName;
  int32_t WindowTiling = 0;
  int32_t FontIndex = 0;
  int32_t SwitchCount = 0;
  std::vector<uint8_t> Switches;
  int32_t VariableCount = 0;
  std::vector<uint8_t> Variables;  // VariableCount little-endian 32-bit values
  int32_t MessageTransparent = 0;
  int32_t MessagePosition = 2;
  uint8_t MessageAutoPosition = 1;
  uint8_t MessageContinueEvents = 0;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  uint8_t FaceFlip = 0;
  uint8_t EventMessage = 0;
  uint8_t MusicStopped = 0;
  TLcfMusic CurrentMusic, VehicleReturnMusic, BattleReturnMusic, MemorizedMusic;
  std::array<TLcfMusic, smMusicCount> MusicOverrides;
  std::array<TLcfSound, ssCount> SoundOverrides;
  std::array<uint8_t, stCount> Transitions{};
  uint8_t TeleportAllowed = 1;
  uint8_t EscapeAllowed = 1;
  uint8_t SaveAllowed = 1;
  uint8_t MenuAllowed = 1;
  std::string BattleBackdrop;
  int32_t SaveCount = 0;
  int32_t LastSaveSlot = 1;
  uint8_t WaitMode = 0;

  // --- Not saved
  // ------------------------------------------------------------------------------
  int32_t BattleBackdropTerrain = 0;
  std::unique_ptr<TLcfSystemGraphic> SystemGraphic;
  TTesselSheet FaceSheet{48, 48};
  // Where music and sounds go (the game's audio front unless a test replaces
  // it).
  TSystemAudio* Audio;
  // Called after a music starts, so that the time spent loading it causes no
  // burst of catch-up frames (the display's ResetTiming).
  std::function<void()> OnMusicStarted;

 private:
  void ResetFields();
  void CheckCounts();
  bool loading_ = false;
};

// The system state of the running game (owned by the save-state owner); nullptr
// outside a run.
extern TLcfgSystem* GameSystem;
