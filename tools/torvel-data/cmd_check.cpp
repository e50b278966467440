// torvel-data check FILE: reads a data or save file the way the player does, within the player's
// budgets and with no more memory than the player takes. Exit status 0 when it reads cleanly; otherwise 1 with the
// message, the byte offset and the record path of the fault.
#include <cstdio>

#include "DataToolCommand.h"
#include "RecordJson.h"
#include "SaveJson.h"

namespace {

int RunCheck(const std::string& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadDataFile(path);
    DataFileKind kind = DetectDataFileKind(path, bytes);
    ReadDataFileLikeThePlayer(kind, bytes);
    std::printf("%s: %s reads cleanly (%zu bytes)\n", path.c_str(), DataFileKindName(kind), bytes.size());
    return 0;
  } catch (const EReadError& error) {
    std::fprintf(stderr, "%s: %s\n  at byte %zu", path.c_str(), error.what(), error.Offset());
    if (!error.Path().empty()) std::fprintf(stderr, " in %s", error.Path().c_str());
    std::fprintf(stderr, "\n");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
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
