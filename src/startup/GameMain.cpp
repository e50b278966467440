/*
 * Runs one game. Run calls FormCreate, FormShow and the drawer's loop in that order, then
 * FormCloseQuery and FormDestroy. FormShow starts audio, seeds random numbers, makes the input and
 * loads the map tree and database. Each owned object is also published through a global (GameDraw,
 * Input, MapTree, CurrentMap), and FormDestroy clears each global before freeing its owner.
 */
#include "startup/GameMain.h"

#include <unistd.h>

#include <chrono>

#include "audio/Cadence.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/TextCodec.h"
#include "platform/UserSettings.h"
#include "platform/Random.h"
#include "startup/GameFiles.h"

bool BattleTestMode = false;
bool TestPlayMode = false;
bool ShowLogo = true;
bool ShowTitle = true;
bool ExeReadOnly = false;
TTesselDraw* GameDraw = nullptr;
TMultiInput* Input = nullptr;

namespace {
// The audio front finds music and sounds through the resource lookup; a name found nowhere
// gives no path, so nothing outside the game's folders is opened.
std::string FindAudioFile(const std::string& name, const std::string& folder) {
  std::string found = FindResourceFile(name, folder, folder == "Sound" ? SoundExts : MusicExts);
  // The "Sound" folder is searched with SoundExts, and any other folder with MusicExts.
  return found == name ? std::string{} : found;
}

uint32_t ClockSeed() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // Milliseconds of the steady clock kept to their low 32 bits; used only when the options carry
  // no seed.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace

TFormLcfGameMain::TFormLcfGameMain(platform::Host& host, const PlayerOptions& options)
    : host_(host), options_(options) {}

TFormLcfGameMain::~TFormLcfGameMain() { FormDestroy(); }

void TFormLcfGameMain::FormCreate() {
  gameDraw_ = std::make_unique<TTesselDraw>(host_);
  GameDraw = gameDraw_.get();
  GameDraw->OnMain = [this] { TesselDrawMain(); };
  GameDraw->SetFrameRate(60);
  GameDraw->SetMaxLag(20);
  GameDraw->SetZoomFactor(options_.zoom);
  GameDraw->SetScreenZoom(true);
  GameDraw->UseMovie = true;

  BattleTestMode = options_.Argument(1) == "BattleTest";
  // BattleTest counts as test play too, and test play skips the logo.
  TestPlayMode = BattleTestMode || options_.Argument(1) == "STJMBPCW";
  ShowLogo = !TestPlayMode;
  ShowTitle = options_.Argument(2) != "HideTitle";
  GameDraw->SetScreenMode(options_.Argument(3) == "Window" ? smWindow : smFullScreen);

  ExeReadOnly = access(GameFolder.c_str(), W_OK) != 0;
  GameDraw->ApplicationTitle = DisplayText(ReadGameTitle());
  GameDraw->Initialize();
}

void TFormLcfGameMain::FormShow() {
  GameDraw->Present();
  StartAudio();
  SeedRandom(options_.seed ? *options_.seed : ClockSeed());
  input_ = std::make_unique<TMultiInput>(host_);
  Input = input_.get();
  // The handler reads the global Input, which is set just before.
  GameDraw->OnInputEvent = [](const platform::Event& event) { Input->OnEvent(event); };
  LoadGameData();
}

void TFormLcfGameMain::StartAudio() {
  AudioStartOptions audio;
  audio.audioOutPath = options_.audioOut;
  audio.soundFont = platform::ReadUserSetting("SoundFont");
  audio.findResource = FindAudioFile;
  CadenceStartup(host_, audio);
}

void TFormLcfGameMain::LoadGameData() {
  mapTree_ = std::make_unique<TSTJMBPCWUW>();
  MapTree = mapTree_.get();
  currentMap_ = std::make_unique<TLcfMap>();
  CurrentMap = currentMap_.get();
  MapTree->LoadFile(GameDataFile("TORVEL_RT.lmt"));

  database_ = std::make_unique<TSTJMBPCWUWX>();
  database_->LoadFile(GameDataFile("TORVEL_RT.ldb"));
}

bool TFormLcfGameMain::FormCloseQuery() {
  if (!GameDraw) return true;
  for (int i = 0; i < 2; ++i) {
    GameDraw->Board.Clear();
    GameDraw->Present();
  }
  CadenceShutdown();
  return true;
}

void TFormLcfGameMain::FormDestroy() {
  CadenceShutdown();
  // The input handler is cleared before the input is freed. FormDestroy runs again from the
  // destructor after Run, when the globals are already null and the resets have nothing left to
  // free.
  if (GameDraw) GameDraw->OnInputEvent = nullptr;
  Input = nullptr;
  input_.reset();
  CurrentMap = nullptr;
  currentMap_.reset();
  MapTree = nullptr;
  mapTree_.reset();
  database_.reset();
  GameDraw = nullptr;
  gameDraw_.reset();
}

void TFormLcfGameMain::TesselDrawMain() {
  // Until the scenes arrive, the handler presents the board every frame.
  for (;;) {
    Input->Update();
    GameDraw->Present();
    GameDraw->WaitForNextFrame();
  }
}

int TFormLcfGameMain::Run() {
  FormCreate();
  int status = 0;
  try {
    FormShow();
    status = GameDraw->Run();
  } catch (const ETesselDrawAbort&) {
    status = 0;
  } catch (const std::exception& error) {
    // Any other std::exception goes to the drawer's error handler with status 1; exceptions from
    // FormCreate are not caught here.
    GameDraw->HandleApplicationError(error.what());
    status = 1;
  }
  FormCloseQuery();
  FormDestroy();
  return status;
}
