/*
 * Keeps the saved system state of a running game (switches, variables, music and sound overrides,
 * transitions, window skin, message and face settings, permissions) and sends audio through a
 * TSystemAudio, by default one that forwards to the Cadence functions. Each override is stored
 * only while it differs from the database's system record, and the getters fall back to that
 * record, or to a default record while no database is loaded. Switches and variables live in byte
 * buffers whose sizes follow SwitchCount and VariableCount; the setters grow them and CheckCounts
 * restores the match after a read. Reset and LoadFromStream finish by configuring the system
 * graphic and loading the face.
 */
#include "world/LGD_System.h"

#include <algorithm>
#include <cstring>

#include "audio/Cadence.h"
#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "graphics/GR_System.h"

TLcfgSystem* GameSystem = nullptr;

namespace {

// Forwards each audio call unchanged to the Cadence function of the same purpose.
class TCadenceAudio final : public TSystemAudio {
 public:
  void PlayMusic(const std::string& name) override { CadencePlayMusicNamed(name); }
  void FadeInMusic(int ms) override { CadenceFadeIn(ms); }
  void SetMusicVolume(int volume) override { CadenceSetVolume(volume); }
  void SetMusicTempo(int tempo) override { CadenceSetTempo(tempo); }
  void SetMusicBalance(int balance) override { CadenceSetBalance(balance); }
  void FadeOutMusic(int ms) override { CadenceFadeOut(ms); }
  void StopMusic() override { CadenceStopMusic(); }
  void PlaySound(const std::string& name, int volume, int tempo, int balance) override {
    CadencePlaySoundNamed(name, volume, tempo, balance);
  }
  void PreloadSound(const std::string& name) override { CadencePreloadSoundNamed(name); }
  void UnloadSound(const std::string& name) override { CadenceUnloadSoundNamed(name); }
};

// The database's system record; a record of defaults while no database is
// loaded.
const TLcfSystem& DatabaseSystem() {
  if (LcfSystem) return *LcfSystem;
  // Built once on first use and shared by every later call.
  static const TLcfSystem defaults;
  return defaults;
}

const TLcfMusic& DatabaseMusic(TSystemMusic which) {
  const TLcfSystem& s = DatabaseSystem();
  // Any value past smAirship, smGameOver included, yields the game-over music.
  switch (which) {
    case smTitle: return s.TitleMusic;
    case smBattle: return s.BattleMusic;
    case smBattleEnd: return s.VictoryMusic;
    case smInn: return s.InnMusic;
    case smBoat: return s.Vehicle1Music;
    case smShip: return s.Vehicle2Music;
    case smAirship: return s.Vehicle3Music;
    default: return s.GameOverMusic;
  }
}

const TLcfSound& DatabaseSound(TSystemSound which) {
  const TLcfSystem& s = DatabaseSystem();
  // The table follows TSystemSound's order, so the enumerator indexes it directly.
  const TLcfSound* sounds[ssCount] = {&s.CursorSound,      &s.DecisionSound, &s.CancelSound,      &s.BuzzerSound,
                                      &s.BattleStartSound, &s.EscapeSound,   &s.EnemyAttackSound, &s.EnemyDamageSound,
                                      &s.ActorDamageSound, &s.EvasionSound,  &s.EnemyDeathSound,  &s.ItemSound};
  return *sounds[which];
}

uint8_t DatabaseTransition(TSystemTransition which) {
  const TLcfSystem& s = DatabaseSystem();
  // Laid out in TSystemTransition's order, like the sound table above.
  const uint8_t values[stCount] = {s.TeleportErase,   s.TeleportShow,   s.BattleStartErase,
                                   s.BattleStartShow, s.BattleEndErase, s.BattleEndShow};
  return values[which];
}

// Save chunks of the music records: the eight system music overrides and the
// four music states.
constexpr int kMusicOverrideChunks[smMusicCount] = {71, 72, 73, 74, 79, 80, 81, 82};
// These name tables share the enum order of the override arrays, so DescribeField indexes array
// and name with the same number.
constexpr const char* kMusicOverrideNames[smMusicCount] = {"TitleMusic",   "BattleMusic",  "BattleEndMusic",
                                                           "InnMusic",     "BoatMusic",    "ShipMusic",
                                                           "AirshipMusic", "GameOverMusic"};
constexpr const char* kSoundOverrideNames[ssCount] = {
    "CursorSound",      "DecisionSound",    "CancelSound",      "BuzzerSound",  "BattleStartSound", "EscapeSound",
    "EnemyAttackSound", "EnemyDamageSound", "ActorDamageSound", "EvasionSound", "EnemyDeathSound",  "ItemUseSound"};
constexpr const char* kTransitionNames[stCount] = {"TeleportErase",   "TeleportShow",   "BattleStartErase",
                                                   "BattleStartShow", "BattleEndErase", "BattleEndShow"};

// Thrown for both switches and variables when a count outside 0 to the maximum is requested.
[[noreturn]] void RaiseRange(const char* what, int id, int max) {
  throw ESwitchRangeError(std::string(what) + " " + std::to_string(id) +
                          " is beyond the highest id the game can keep (" + std::to_string(max) + ").");
}

}  // namespace

TSystemAudio& GameAudio() {
  // One adapter shared by every TLcfgSystem, built on the first call.
  static TCadenceAudio audio;
  return audio;
}

TLcfgSystem::TLcfgSystem() : Audio(&GameAudio()) {
  // Set before Reset so that the face loaded there is drawn transparently.
  FaceSheet.Transparent = true;
  Reset();
}

TLcfgSystem::~TLcfgSystem() = default;

void TLcfgSystem::DescribeField(int Id, TCatalogVarData& V, bool /*Reading*/) {
  // Music chunks are looked up in the table; ids from 91 map to sound overrides (93 gives
  // SoundOverrides[2], the cancel sound) and ids from 111 to transitions, which default to
  // NoTransitionOverride.
  for (int k = 0; k < smMusicCount; ++k) {
    if (Id == kMusicOverrideChunks[k]) return V.SetRecordVar(MusicOverrides[k], kMusicOverrideNames[k]);
  }
  if (Id >= 91 && Id < 91 + ssCount) return V.SetRecordVar(SoundOverrides[Id - 91], kSoundOverrideNames[Id - 91]);
  if (Id >= 111 && Id < 111 + stCount) {
    return V.SetFixedVar(&Transitions[Id - 111], 1, kTransitionNames[Id - 111], FieldShape::Raw, NoTransitionOverride);
  }
  switch (Id) {
    case 1: V.SetFixedVar(&Scene, 1, "Scene"); break;
    case 11: V.SetIntVar(FrameCount, 0, "FrameCount"); break;
    case 21: V.SetStringVar(SystemGraphicName, true, "SystemGraphicName"); break;
    case 22: V.SetIntVar(WindowTiling, 0, "WindowTiling"); break;
    case 23: V.SetIntVar(FontIndex, 0, "FontIndex"); break;
    case 31: V.SetIntVar(SwitchCount, 0, "SwitchCount"); break;
    // One byte per switch; std::max keeps a negative count from giving a negative size.
    case 32: V.SetBufferVar(Switches, std::max(SwitchCount, 0), "Switches", FieldShape::ByteArray); break;
    case 33: V.SetIntVar(VariableCount, 0, "VariableCount"); break;
    case 34:
      // The count is capped on every path in, so the byte size cannot overflow.
      V.SetBufferVar(Variables, std::clamp(VariableCount, 0, MaxVariableId) * 4, "Variables", FieldShape::Int32Array);
      break;
    case 41: V.SetIntVar(MessageTransparent, 0, "MessageTransparent"); break;
    case 42: V.SetIntVar(MessagePosition, 2, "MessagePosition"); break;
    case 43: V.SetByteVar(MessageAutoPosition, 1, "MessageAutoPosition"); break;
    case 44: V.SetByteVar(MessageContinueEvents, 0, "MessageContinueEvents"); break;
    case 51: V.SetStringVar(FaceName, true, "FaceName"); break;
    case 52: V.SetIntVar(FaceIndex, 0, "FaceIndex"); break;
    case 53: V.SetIntVar(FaceRight, 0, "FaceRight"); break;
    case 54: V.SetByteVar(FaceFlip, 0, "FaceFlip"); break;
    case 55: V.SetByteVar(EventMessage, 0, "EventMessage"); break;
    case 61: V.SetByteVar(MusicStopped, 0, "MusicStopped"); break;
    case 75: V.SetRecordVar(CurrentMusic, "CurrentMusic"); break;
    case 76: V.SetRecordVar(VehicleReturnMusic, "VehicleReturnMusic"); break;
    case 77: V.SetRecordVar(BattleReturnMusic, "BattleReturnMusic"); break;
    case 78: V.SetRecordVar(MemorizedMusic, "MemorizedMusic"); break;
    case 121: V.SetByteVar(TeleportAllowed, 1, "TeleportAllowed"); break;
    case 122: V.SetByteVar(EscapeAllowed, 1, "EscapeAllowed"); break;
    case 123: V.SetByteVar(SaveAllowed, 1, "SaveAllowed"); break;
    case 124: V.SetByteVar(MenuAllowed, 1, "MenuAllowed"); break;
    case 125: V.SetStringVar(BattleBackdrop, true, "BattleBackdrop"); break;
    case 131: V.SetIntVar(SaveCount, 0, "SaveCount"); break;
    case 132: V.SetIntVar(LastSaveSlot, 1, "LastSaveSlot"); break;
    case 140: V.SetByteVar(WaitMode, 0, "WaitMode"); break;
    default: break;
  }
}

void TLcfgSystem::ResetFields() {
  // Overrides are cleared by name only, since an empty name is what the getters read as no
  // override.
  TCatalogBaseItem::Reset();
  for (TLcfMusic& music : MusicOverrides) music.Name.clear();
  for (TLcfSound& sound : SoundOverrides) sound.Name.clear();
  BattleBackdropTerrain = 0;
}

void TLcfgSystem::Reset() {
  ResetFields();
  // During a read only the fields are reset; LoadFromStream configures the graphic and face once
  // the record is complete, without preloading sounds.
  if (loading_) return;
  ConfigureSystemGraphic();
  PreloadSystemSounds();
  LoadFace();
}

void TLcfgSystem::LoadFromStream(ByteReader& Stream) {
  // Set for the whole read so that a Reset reached meanwhile touches only fields.
  loading_ = true;
  try {
    TCatalogBaseItem::LoadFromStream(Stream);
  } catch (...) {
    // What was read so far stays, within the invariants of the arrays.
    loading_ = false;
    try {
      // Counts and buffers are made consistent even when the read fails part-way, and the original
      // exception is rethrown.
      CheckCounts();
    } catch (const EReadError&) {
      // The read error that is already on its way says more.
    }
    throw;
  }
  loading_ = false;
  try {
    CheckCounts();
  } catch (EReadError& error) {
    // The counts are judged once the whole record is read: the fault is reported at its end.
    error.SetOffset(Stream.FileOffset());
    throw;
  }
  // Only after a complete and consistent read are the window skin and face applied.
  ConfigureSystemGraphic();
  LoadFace();
}

void TLcfgSystem::CheckCounts() {
  // Both arrays are brought within their invariants before any error leaves.
  std::string error, field;
  auto check = [&](int32_t& count, int max, const char* what) {
    // A count of -3 for switches records "Switch count -3 is outside 0 to …", names SwitchCount
    // and becomes 0; the variable check still runs, but only the first message is kept.
    if (count >= 0 && count <= max) return;
    if (error.empty()) {
      error = std::string(what) + " count " + std::to_string(count) + " is outside 0 to " + std::to_string(max) + ".";
      field = std::string(what) + "Count";
    }
    count = 0;
  };
  check(SwitchCount, MaxSwitchId, "Switch");
  check(VariableCount, MaxVariableId, "Variable");
  // Resizing after both checks makes each buffer match its count even when nothing was wrong;
  // bytes added by a short read are zero.
  Switches.resize(static_cast<size_t>(SwitchCount));
  Variables.resize(static_cast<size_t>(VariableCount) * 4);
  if (error.empty()) return;
  // Offset 0 here; LoadFromStream replaces it with the stream's position.
  EReadError fault(error, 0);
  fault.AddPathStep(field);  // the field that names the count: the message points at it
  throw fault;
}

// --- Switches and variables
// -------------------------------------------------------------------

bool TLcfgSystem::GetSwitch(int Id) const {
  // An id beyond the count or the buffer reads as off.
  if (Id < 1 || Id > SwitchCount || static_cast<size_t>(Id) > Switches.size()) return false;
  return Switches[static_cast<size_t>(Id - 1)] != 0;
}

void TLcfgSystem::SetSwitch(int Id, bool Value) {
  // Ids below 1 are ignored.
  if (Id < 1) return;
  // Writing past the count grows it: SetSwitch(12) with 10 switches makes 12, switch 11 off; an id
  // above MaxSwitchId raises through SetSwitchCount.
  if (Id > SwitchCount) SetSwitchCount(Id);
  Switches[static_cast<size_t>(Id - 1)] = Value ? 1 : 0;
}

void TLcfgSystem::SetSwitchCount(int N) {
  if (N < 0 || N > MaxSwitchId) RaiseRange("Switch", N, MaxSwitchId);
  SwitchCount = N;
  // Existing values are kept and new ones start at 0; a smaller count drops the tail.
  Switches.resize(static_cast<size_t>(N), 0);
}

int32_t TLcfgSystem::GetVariable(int Id) const {
  // Each variable takes four bytes, so id 3 reads bytes 8 to 11; ids outside the count read 0.
  if (Id < 1 || Id > VariableCount || static_cast<size_t>(Id) * 4 > Variables.size()) return 0;
  int32_t value;
  // memcpy reads the value whatever the buffer's alignment, in the machine's byte order.
  std::memcpy(&value, Variables.data() + static_cast<size_t>(Id - 1) * 4, 4);
  return value;
}

void TLcfgSystem::SetVariable(int Id, int32_t Value) {
  if (Id < 1) return;
  // Grows like SetSwitch, raising above MaxVariableId.
  if (Id > VariableCount) SetVariableCount(Id);
  std::memcpy(Variables.data() + static_cast<size_t>(Id - 1) * 4, &Value, 4);
}

void TLcfgSystem::SetVariableCount(int N) {
  if (N < 0 || N > MaxVariableId) RaiseRange("Variable", N, MaxVariableId);
  VariableCount = N;
  Variables.resize(static_cast<size_t>(N) * 4, 0);
}

// --- Music and sound
// --------------------------------------------------------------------------

std::string TLcfgSystem::MusicFile(const std::string& Name) { return FindResourceFile(Name, "Music", MusicExts); }

std::string TLcfgSystem::SoundFile(const std::string& Name) { return FindResourceFile(Name, "Sound", SoundExts); }

void TLcfgSystem::PlayMusic(const TLcfMusic& Music, bool Force) {
  // Copy first: the argument may be CurrentMusic itself or an override that
  // changes below.
  TLcfMusic music;
  music.Assign(Music);
  // The track restarts only when forced, after a stop, or for a new name; the same name with a new
  // volume only adjusts volume, tempo and balance, and its fade-in is unused.
  if (Force || MusicStopped || music.Name != CurrentMusic.Name) {
    if (music.IsSilent()) {
      Audio->StopMusic();
    } else {
      Audio->PlayMusic(music.Name);
      Audio->FadeInMusic(music.FadeIn);
    }
  }
  Audio->SetMusicVolume(music.Volume);
  Audio->SetMusicTempo(music.Tempo);
  Audio->SetMusicBalance(music.Balance);
  CurrentMusic.Assign(music);
  MusicStopped = 0;
  // Called after every PlayMusic, including one that did not restart the track.
  if (OnMusicStarted) OnMusicStarted();
}

void TLcfgSystem::FadeOutMusic(int Milliseconds) {
  // A fade does nothing once music is stopped, whereas StopMusic always calls the backend.
  if (MusicStopped) return;
  Audio->FadeOutMusic(Milliseconds);
  MusicStopped = 1;
}

void TLcfgSystem::StopMusic() {
  Audio->StopMusic();
  MusicStopped = 1;
}

void TLcfgSystem::PlaySound(const TLcfSound& Sound) {
  // A silent sound is not sent to the backend.
  if (Sound.IsSilent()) return;
  Audio->PlaySound(Sound.Name, Sound.Volume, Sound.Tempo, Sound.Balance);
}

void TLcfgSystem::PreloadSystemSounds() {
  // Only ssCursor to ssBuzzer are preloaded, the same range SetSystemSound unloads and reloads.
  for (int k = ssCursor; k <= ssBuzzer; ++k) {
    const TLcfSound& sound = GetSystemSound(static_cast<TSystemSound>(k));
    if (!sound.IsSilent()) Audio->PreloadSound(sound.Name);
  }
}

const TLcfMusic& TLcfgSystem::GetSystemMusic(TSystemMusic Which) const {
  const TLcfMusic& override = MusicOverrides[Which];
  return override.Name.empty() ? DatabaseMusic(Which) : override;
}

const TLcfSound& TLcfgSystem::GetSystemSound(TSystemSound Which) const {
  const TLcfSound& override = SoundOverrides[Which];
  return override.Name.empty() ? DatabaseSound(Which) : override;
}

void TLcfgSystem::SetSystemMusic(TSystemMusic Which, const TLcfMusic& Music) {
  TLcfMusic& override = MusicOverrides[Which];
  // Storing the database's own music clears the override, so the save keeps only real differences.
  if (Music == DatabaseMusic(Which)) {
    override.Name.clear();
  } else {
    override.Assign(Music);
  }
}

void TLcfgSystem::SetSystemSound(TSystemSound Which, const TLcfSound& Sound) {
  const bool preloaded = Which <= ssBuzzer;
  // The old effective sound is unloaded before the override changes, then the new one is
  // preloaded, so the preloaded set follows the four menu sounds.
  if (preloaded && !GetSystemSound(Which).IsSilent()) Audio->UnloadSound(GetSystemSound(Which).Name);
  TLcfSound& override = SoundOverrides[Which];
  if (Sound == DatabaseSound(Which)) {
    override.Name.clear();
  } else {
    override.Assign(Sound);
  }
  if (preloaded && !GetSystemSound(Which).IsSilent()) Audio->PreloadSound(GetSystemSound(Which).Name);
}

// --- Transitions, system graphic, face
// --------------------------------------------------------

int TLcfgSystem::GetTransition(TSystemTransition Which) const {
  const uint8_t value = Transitions[Which];
  // NoTransitionOverride marks an unset transition.
  return value == NoTransitionOverride ? DatabaseTransition(Which) : value;
}

void TLcfgSystem::SetTransition(TSystemTransition Which, int Value) {
  // A value equal to the database's is stored as the marker; others are cut to a byte.
  Transitions[Which] = Value == DatabaseTransition(Which) ? NoTransitionOverride : static_cast<uint8_t>(Value);
}

std::string TLcfgSystem::GetSystemGraphicName() const {
  // An empty skin name means tiling and font also come from the database, since SetSystemGraphic
  // stores or clears all three together.
  return SystemGraphicName.empty() ? DatabaseSystem().SystemGraphic : SystemGraphicName;
}

int TLcfgSystem::GetWindowTiling() const {
  return SystemGraphicName.empty() ? DatabaseSystem().WindowBackTiled : WindowTiling;
}

int TLcfgSystem::GetFontIndex() const { return SystemGraphicName.empty() ? DatabaseSystem().FontOption : FontIndex; }

void TLcfgSystem::SetSystemGraphic(const std::string& Name, int Tiling, int Font) {
  const TLcfSystem& database = DatabaseSystem();
  // Only when all three match the database are the overrides cleared.
  if (Name == database.SystemGraphic && Tiling == database.WindowBackTiled && Font == database.FontOption) {
    SystemGraphicName.clear();
    WindowTiling = 0;
    FontIndex = 0;
  } else {
    SystemGraphicName = Name;
    WindowTiling = Tiling;
    FontIndex = Font;
  }
  ConfigureSystemGraphic();
}

void TLcfgSystem::CreateSystemGraphic(TTesselBoard& Board) {
  // Until this runs ConfigureSystemGraphic does nothing; here the current settings are applied at
  // once.
  SystemGraphic = std::make_unique<TLcfSystemGraphic>(Board);
  ConfigureSystemGraphic();
}

void TLcfgSystem::ConfigureSystemGraphic() {
  if (!SystemGraphic) return;
  const TLcfSystem& database = DatabaseSystem();
  // A window skin that cannot be read ends the game with the loader's message naming the file,
  // as a missing title or picture does: the windows would be unreadable without it.
  SystemGraphic->LoadPictures(GetSystemGraphicName(), database.System2Graphic,
                              database.UseFrame ? database.FramePicture : std::string());
  SystemGraphic->TileBackground = GetWindowTiling() != 0;
  SystemGraphic->SetFont(GetFontIndex());
}

void TLcfgSystem::LoadFace() {
  // The sheet is cleared each time, so an empty FaceName leaves a blank 48 by 48 face.
  FaceSheet.SetSize(48, 48);
  FaceSheet.Clear();
  if (FaceName.empty()) return;
  // A face that cannot be read shows no face rather than ending the game.
  const int cell = std::clamp(FaceIndex, 0, 15);
  FaceSheet.LoadFromGameFile(FaceName, "FaceSet", {(cell % 4) * 48, (cell / 4) * 48}, false);
  // Mirrored after loading, so the flip applies to the chosen cell.
  if (FaceFlip) FaceSheet.FlipHorizontal();
}
