// torvel-rt: the player program.
#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "app/GameMain.h"
#include "app/PlayerOptions.h"
#include "app/Screenshot.h"
#include "app/ShelfStart.h"
#include "files/GameArchive.h"
#include "files/GameFiles.h"
#include "files/GameIniFault.h"
#include "platform/Host.h"
#include "platform/MessageText.h"
#include "platform/UserSettings.h"
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "platform/web/WebPage.h"
#endif

namespace {

std::unique_ptr<platform::Host> CreateHost(const PlayerOptions& options) {
#ifdef __EMSCRIPTEN__
  if (!options.headless) return platform::CreateWebHost(options.frames);
#else
  if (!options.headless) return platform::CreateSdlHost(options.frames);
#endif
  platform::HeadlessOptions headless;
  headless.frames = options.frames;
  headless.inputScriptPath = options.inputScript;
  headless.screenshots = options.screenshots;
  headless.writeScreenshot = WriteScreenshotPng;
#ifdef __EMSCRIPTEN__
  // The page's test runs show each frame on the canvas, where the test reads it.
  headless.showPicture = [](const uint16_t* pixels, int width, int height) {
    platform::ShowPictureOnPage(pixels, width, height, width * 2);
  };
#endif
  return platform::CreateHeadlessHost(headless);
}

// How a game's run ended: its exit status, and for a game that could not start, why.
struct GameRun {
  int status = 0;
  bool started = false;
  std::string failure;
  int frames = 0;
};

// Opens the game at `location` (a folder or a zip archive) and plays it on the host, going on
// from the frames the shelf already ran.
GameRun PlayGame(platform::Host& host, const PlayerOptions& options, const std::string& location,
                 const char* programPath, int framesBefore) {
  GameRun run;
  run.frames = framesBefore;
  std::string folder;
  try {
    folder = OpenGameLocation(location);
  } catch (const std::runtime_error& error) {  // an archive refused, or a file that is none
    const GameFolderFault fault = GameLocationFault(location, error);
    host.ShowMessage(fault.title, fault.text);
    return {1, false, fault.text, framesBefore};
  }
  SetGameFolder(folder, programPath);
#ifdef __EMSCRIPTEN__
  // The page's games are read-only: their saves go to the user's folder, which the page's save
  // export and import use.
  platform::TellPageSaveFolder(GetPersonalFolder() + GameFolderName + "/");
#endif
  if (const std::optional<GameFolderFault> fault = FindGameFolderFault(folder)) {
    host.ShowMessage(fault->title, fault->text);
    return {1, false, fault->text, framesBefore};
  }
  if (!RuntimePackageAvailable()) {
    const GameFolderFault fault =
        FindGameIniFault().value_or(GameFolderFault{"Runtime package missing", RuntimePackageMissingMessage()});
    host.ShowMessage(fault.title, fault.text);
    return {1, false, fault.text, framesBefore};
  }
  TFormLcfGameMain form(host, options);
  form.ContinueFrameCount(framesBefore);
  run.status = form.Run();
  run.started = form.Started();
  run.failure = form.FailureMessage();
  run.frames = form.FramesDone();
  return run;
}

// The shelf, and the game picked there; a game that fails to start leads back to the shelf,
// which says so. Every round waits for the player's pick, and a headless run's frames run out.
int RunShelfAndGames(platform::Host& host, const PlayerOptions& options, const char* programPath) {
  std::optional<ShelfStartFailure> failure;
  int frames = 0;
  for (;;) {
    const ShelfStartResult shelf = RunShelfStart(host, options, failure, frames);
    if (shelf.gameFolder.empty()) return shelf.exitStatus;
    const GameRun run = PlayGame(host, options, shelf.gameFolder, programPath, shelf.frames);
    if (run.started || run.failure.empty()) return run.status;
    if (IsGameArchive(shelf.gameFolder)) UnmountGameArchive(shelf.gameFolder);
    platform::WriteTerminalLine(stderr,
                                "torvel-rt: the game in \"" + shelf.gameFolder + "\" did not start; back to the shelf");
    failure = ShelfStartFailure{shelf.gameFolder, run.failure};
    frames = run.frames;
  }
}

int RunPlayer(const PlayerOptions& options, const char* programPath) {
  // A headless run is reproducible: the user's own settings play no part in it.
  if (options.headless) platform::SetUserSettingsEnabled(false);
  std::unique_ptr<platform::Host> host = CreateHost(options);
  const std::string location = ChooseGameFolder(options, GetExeFolder());
  // No game named and none beside the program: the player picks one on the shelf.
  if (location.empty()) return RunShelfAndGames(*host, options, programPath);
#ifdef __EMSCRIPTEN__
  // The page keeps this one program for its whole life: when a game ends, the game the player
  // opens next (or the same one again) starts here, with the data file and listeners it has.
  if (!options.headless) {
    for (std::string next = location;;) {
      const int status = PlayGame(*host, options, next, programPath, 0).status;
      if (IsGameArchive(next)) UnmountGameArchive(next);
      next = platform::NextGameFromPage(status);
    }
  }
#endif
  return PlayGame(*host, options, location, programPath, 0).status;
}

int RunProgram(int argc, char** argv) {
  PlayerOptions options;
  try {
    options = ParsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    platform::WriteTerminalLine(stderr, std::string("torvel-rt: ") + error.what());
    std::fputs(PlayerUsage().c_str(), stderr);
    return 2;
  }
  if (options.request != PlayerRequest::Play) {
    std::fputs((options.request == PlayerRequest::ShowHelp ? PlayerHelp() : PlayerVersion()).c_str(), stdout);
    return 0;
  }
#ifdef __EMSCRIPTEN__
  platform::KeepWritesInPageStorage();
#endif
  // Whatever the main window could not show still ends the program with its
  // message.
  try {
    return RunPlayer(options, argv[0]);
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "torvel-rt: Insufficient memory.\n");
  } catch (const std::exception& error) {
    platform::WriteTerminalLine(stderr, std::string("torvel-rt: ") + error.what());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunProgram(argc, argv);
#ifdef __EMSCRIPTEN__
  // The page's program was suspended while it waited: its status reaches the page only through
  // an explicit exit.
  emscripten_force_exit(status);
#endif
  return status;
}
