// torvel-rt: the player program.
#include <chrono>
#include <cstdio>
#include <exception>
#include <memory>

#include "platform/Host.h"
#include "startup/GameFiles.h"
#include "startup/GameMain.h"
#include "startup/PlayerOptions.h"
#include "startup/Screenshot.h"

namespace {

std::unique_ptr<platform::Host> CreateHost(const PlayerOptions& options) {
  // Only the headless host takes the input script, the screenshot list and the PNG writer.
  if (!options.headless) return platform::CreateSdlHost(options.frames);
  platform::HeadlessOptions headless;
  headless.frames = options.frames;
  headless.inputScriptPath = options.inputScript;
  headless.screenshots = options.screenshots;
  headless.writeScreenshot = WriteScreenshotPng;
  return platform::CreateHeadlessHost(headless);
}

}  // namespace

int main(int argc, char** argv) {
  PlayerOptions options;
  try {
    // argv[0] is left out of the option list.
    options = ParsePlayerOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    std::fprintf(stderr, "torvel-rt: %s\n%s", error.what(), PlayerUsage());
    // Option errors print the usage text and exit with 2, apart from the 1 used for start-up
    // failures.
    return 2;
  }
  SetGameFolder(ChooseGameFolder(options, GetExeFolder()), argv[0]);

  std::unique_ptr<platform::Host> host;
  try {
    host = CreateHost(options);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "torvel-rt: %s\n", error.what());
    return 1;
  }
  if (!RuntimePackageAvailable()) {
    // The host exists by now, so the missing package is reported through its message box.
    host->ShowMessage("Runtime package missing", RuntimePackageMissingMessage());
    return 1;
  }
  TFormLcfGameMain form(*host, options);
  return form.Run();
}
