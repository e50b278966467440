// torvel-data dump FILE: prints a database, map tree, map unit or save file as JSON on standard output.
#include <cstdio>

#include "DataToolCommand.h"
#include "RecordJson.h"

namespace {

int RunDump(const std::string& path) {
  auto bytes = ReadDataFile(path);
  Json json = DataFileToJson(DetectDataFileKind(path, bytes), bytes);
  std::string text = PrettyJson(json);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

const RegisterDataToolCommand kDump{{
    "dump",
    "Print a database (.ldb), map tree (.lmt), map unit (.lmu) or save file (.lsd) as JSON",
    [](CLI::App& sub) -> std::function<int()> {
      auto path = std::make_shared<std::string>();
      sub.add_option("FILE", *path, "data file")->required();
      return [path] { return RunDump(*path); };
    },
}};

}  // namespace
