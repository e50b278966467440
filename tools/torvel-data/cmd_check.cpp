// torvel-data check FILE: reads a data or save file the way the player does, within the player's
// budgets and with no more memory than the player takes. Exit status 0 when it reads cleanly; otherwise 1 with the
// message, the byte offset and the record path of the fault.
#include <cstdio>

#include "DataToolCommand.h"
#include "RecordJson.h"
#include "SaveJson.h"
#include "platform/MessageText.h"

namespace {

int RunCheck(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadDataFile(path);
    DataFileKind kind = DetectDataFileKind(path, bytes);
    ReadDataFileLikeThePlayer(kind, bytes);
    platform::WriteTerminalLine(
        stdout, path + ": " + DataFileKindName(kind) + " reads cleanly (" + std::to_string(bytes.size()) + " bytes)");
    return 0;
  } catch (const EReadError& error) {
    platform::WriteTerminalLine(stderr, path + ": " + error.what() + "\n  at byte " + std::to_string(error.Offset()) +
                                            (error.Path().empty() ? "" : " in " + error.Path()));
  } catch (const std::exception& error) {
    platform::WriteTerminalLine(stderr, path + ": " + error.what());
  }
  return 1;
}

const RegisterDataToolCommand kCheck{{
    "check",
    "Read a data file as the player does and report the first fault",
    [](CLI::App& sub) -> std::function<int()> {
      auto path = std::make_shared<std::string>();
      sub.add_option("FILE", *path, "data file")->required();
      return [path] { return RunCheck(*path); };
    },
}};

}  // namespace
