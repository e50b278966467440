#include "app/ShelfStart.h"

#include <cstdio>
#include <memory>

#include "app/ScenarioChecks.h"
#include "files/GameFiles.h"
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
  return "";
}

// The shelf as a headless run reports it: one line per game, in the shelf's order.
void PrintShelf(const std::vector<ShelfEntry>& entries) {
  std::printf("shelf: %zu games\n", entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    std::printf("shelf %zu: %s [%s] %s\n", i + 1, entries[i].title.c_str(), KindName(entries[i].kind),
                entries[i].path.c_str());
  std::fflush(stdout);
}

}  // namespace

ShelfStartResult RunShelfStart(platform::Host& host, const PlayerOptions& options) {
  std::vector<std::string> problems;
  const platform::PlayerSettings settings = platform::ReadPlayerSettings(problems);
  const std::vector<std::string> folders = ChooseGamesFolders(options, settings.gamesFolder, GetPersonalFolder());
  std::vector<ShelfEntry> entries = BuildShelf(folders, BundledDemoFolder());
  if (host.IsHeadless()) PrintShelf(entries);

  // Frames are counted by a listener that outlives the shelf (the host keeps its listeners).
  auto frames = std::make_shared<int>(0);
  host.AddFrameListener([frames] { ++*frames; });
  std::string checkFailure;
  host.SetScriptCheckRunner([&checkFailure](const std::vector<platform::ScriptCheck>& due,
                                            const platform::PresentedPicture& picture) {
    try {
      RunShelfChecks(due, picture);
    } catch (const EScenarioCheckFailed& failure) {
      checkFailure = failure.what();
      throw ETesselDrawAbort();
    }
  });

  host.SetSmoothScaling(settings.smooth);
  host.SetVSyncWanted(settings.vsync);
  TGameShelf shelf(host, std::move(entries), folders.back());
  const TGameShelf::TResult shown =
      shelf.Run(ChooseScreenMode(options, platform::ReadUserSetting(ScreenModeSetting)) == ScreenChoice::Window
                    ? smWindow
                    : smFullScreen,
                options.zoomGiven ? options.zoom : settings.zoom);
  host.SetScriptCheckRunner(nullptr);

  ShelfStartResult result;
  result.frames = *frames;
  result.exitStatus = shown.exitStatus;
  if (!checkFailure.empty()) {
    std::fprintf(stderr, "torvel-rt: check failed\n%s\n", checkFailure.c_str());
    result.exitStatus = 1;
  } else if (shown.chosen) {
    result.gameFolder = shown.chosen->path;
  } else if (const std::string unreached = DescribeUnreachedChecks(host.ScriptChecks(), *frames);
             !unreached.empty() && result.exitStatus == 0) {
    std::fprintf(stderr, "torvel-rt: check not reached\n%s\n", unreached.c_str());
    result.exitStatus = 1;
  }
  return result;
}
