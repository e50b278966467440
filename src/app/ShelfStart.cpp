/*
 * Runs the shelf for a start without a game. It refuses a --games path that is not a folder, reads
 * the player settings, builds the shelf from the chosen games folders plus the bundled demo, and
 * marks the game that just failed to start. For the shelf's display it installs a frame counter
 * and a script-check runner, then removes both afterwards. The result carries the chosen folder,
 * or an exit status that becomes 1 when a check failed or was never reached.
 */
#include "app/ShelfStart.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/ScenarioChecks.h"
#include "files/GameFiles.h"
#include "platform/MessageText.h"
#include "platform/PlayerSettings.h"
#include "platform/UserSettings.h"
#include "shelf/GameShelf.h"

namespace {

const char* KindName(ShelfEntryKind kind) {
  switch (kind) {
    case ShelfEntryKind::Folder: return "folder";
    case ShelfEntryKind::Archive: return "zip";
    case ShelfEntryKind::Demo: return "demo";
  }
  // Reached only for a kind value outside the enumerators.
  return "";
}

// The shelf as a headless run reports it: one line per game, in the shelf's order.
void PrintShelf(const std::vector<ShelfEntry>& entries) {
  std::printf("shelf: %zu games\n", entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const ShelfEntry& entry = entries[i];
    std::string note = entry.problem.empty() ? "" : " (broken: " + entry.problem + ")";
    // A row can carry both notes, for example " (broken: reason) (languages: a, b)".
    if (!entry.languages.empty()) note += " (languages: " + JoinedLanguages(entry) + ")";
    platform::WriteTerminalLine(stdout, "shelf " + std::to_string(i + 1) + ": " + entry.title + " [" +
                                            KindName(entry.kind) + "] " + entry.path + note);
  }
  std::fflush(stdout);
}

// The games folder named with --games must be one; the message when it is not.
std::optional<std::string> RefuseGamesFolder(const std::string& given) {
  std::error_code error;
  // An empty value means --games was not given, so nothing is refused. The error_code overloads
  // keep filesystem failures from throwing.
  if (given.empty() || std::filesystem::is_directory(given, error)) return std::nullopt;
  // If the existence test itself fails, it reads as false, and the message says the folder does
  // not exist.
  const bool exists = std::filesystem::exists(given, error);
  return "The games folder \"" + given + "\" given with --games " + (exists ? "is not a folder." : "does not exist.");
}

// The user's own games folder is where the shelf tells a new player to put games: it exists.
void CreateOwnGamesFolder(const std::string& folder) {
  std::error_code error;
  // A failure is only reported; the shelf is still built from the folders as they are.
  std::filesystem::create_directories(folder, error);
  if (error)
    platform::WriteTerminalLine(stderr, "torvel-rt: cannot create the games folder " + folder + ": " + error.message());
}

// The first line of a message, for the shelf's row.
std::string FirstLine(const std::string& message) { return message.substr(0, message.find('\n')); }

// The game at `path` could not start: its row says why, when the first look found nothing.
void MarkFailedStart(std::vector<ShelfEntry>& entries, const std::string& path, const std::string& reason) {
  // A problem the shelf's first look already found is kept; only rows with no problem get the
  // start failure's reason.
  for (ShelfEntry& entry : entries)
    if (entry.path == path && entry.problem.empty()) entry.problem = reason;
}

}  // namespace

ShelfStartResult RunShelfStart(platform::Host& host, const PlayerOptions& options,
                               const std::optional<ShelfStartFailure>& failure, int framesBefore) {
  if (const std::optional<std::string> refusal = RefuseGamesFolder(options.gamesFolder)) {
    host.ShowMessage("No games folder", *refusal);
    // A refused folder ends the run with status 1, and the frame count is left where it was.
    return ShelfStartResult{std::string(), 1, framesBefore};
  }
  std::vector<std::string> problems;
  const platform::PlayerSettings settings = platform::ReadPlayerSettings(problems);
  const std::vector<std::string> folders = ChooseGamesFolders(options, settings.gamesFolder, GetPersonalFolder());
  // This relies on ChooseGamesFolders returning at least one folder, since back() on an empty
  // vector is undefined.
  CreateOwnGamesFolder(folders.back());
  std::vector<ShelfEntry> entries = BuildShelf(folders, BundledDemoFolder());
  if (failure) MarkFailedStart(entries, failure->path, FirstLine(failure->message));
  if (host.IsHeadless()) PrintShelf(entries);

  // Frames are counted by a listener that outlives the shelf's display; removed below.
  auto frames = std::make_shared<int>(framesBefore);
  const size_t frameListener = host.AddFrameListener([frames] { ++*frames; });
  std::string checkFailure;
  // The lambda holds a reference to the local checkFailure, so the runner must be cleared, as it
  // is after shelf.Run, before this function returns.
  host.SetScriptCheckRunner(
      [&checkFailure](const std::vector<platform::ScriptCheck>& due, const platform::PresentedPicture& picture) {
        try {
          RunShelfChecks(due, picture);
        } catch (const EScenarioCheckFailed& failure) {
          checkFailure = failure.what();
          // ETesselDrawAbort stops the shelf's display. Because it replaces the check exception,
          // the report survives only in checkFailure.
          throw ETesselDrawAbort();
        }
      });

  host.SetSmoothScaling(settings.smooth);
  host.SetVSyncWanted(settings.vsync);
  TGameShelf shelf(host, std::move(entries), folders.front());
  if (failure) shelf.ShowStartFailure(failure->path);
  const TGameShelf::TResult shown = shelf.Run(
      ChooseScreenMode(options, platform::ReadUserSetting(ScreenModeSetting)) == ScreenChoice::Window ? smWindow
                                                                                                      : smFullScreen,
      options.zoomGiven ? options.zoom : settings.zoom);
  host.SetScriptCheckRunner(nullptr);
  host.RemoveFrameListener(frameListener);

  ShelfStartResult result;
  // The count starts from framesBefore, so a game started next continues the run's frame
  // numbering, and script checks keep matching their frames.
  result.frames = *frames;
  result.exitStatus = shown.exitStatus;
  // The cases are tried in order. A failed check decides the outcome even if a game was chosen,
  // and unreached checks matter only when the player left the shelf with status 0.
  if (!checkFailure.empty()) {
    platform::WriteTerminalLine(stderr, "torvel-rt: check failed\n" + checkFailure);
    result.exitStatus = 1;
  } else if (shown.chosen) {
    result.gameFolder = shown.chosen->path;
  } else if (const std::string unreached = DescribeUnreachedChecks(host.ScriptChecks(), *frames);
             !unreached.empty() && result.exitStatus == 0) {
    platform::WriteTerminalLine(stderr, "torvel-rt: check not reached\n" + unreached);
    result.exitStatus = 1;
  }
  return result;
}
