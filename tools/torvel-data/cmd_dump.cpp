// torvel-data dump FILE: prints a database, map tree, map unit or save file as JSON on standard output.
#include <cstdio>
#include <optional>

#include "DataToolCommand.h"
#include "DumpCodePage.h"
#include "RecordJson.h"
#include "platform/CodePage.h"

namespace {

int RunDump(const std::string& path, std::optional<int> codePageOption) {
  auto bytes = ReadDataFile(path);
  const DataFileKind kind = DetectDataFileKind(path, bytes);
  // The code page is chosen from the file itself unless --code-page overrides it. It must be set
  // before the conversion, because the texts are decoded in the game's code page.
  const int codePage = ChooseDumpCodePage(path, kind, bytes, codePageOption);
  platform::SetGameCodePage(codePage);
  Json json = DataFileToJson(kind, bytes);
  // build takes a JSON's "codePage" as its default, so a file in another code page builds back in
  // the same one. A default code page is left out of the JSON.
  if (codePage != platform::DefaultCodePage) json["codePage"] = codePage;
  std::string text = PrettyJson(json);
  std::fwrite(text.data(), 1, text.size(), stdout);
  return 0;
}

const RegisterDataToolCommand kDump{{
    "dump",
    "Print a database (.ldb), map tree (.lmt), map unit (.lmu) or save file (.lsd) as JSON",
    [](CLI::App& sub) -> std::function<int()> {
      auto path = std::make_shared<std::string>();
      auto codePage = std::make_shared<std::optional<int>>();
      sub.add_option("FILE", *path, "data file")->required();
      sub.add_option("--code-page", *codePage,
                     "code page of the texts (default: the game's, as the player chooses it)");
      return [path, codePage] { return RunDump(*path, *codePage); };
    },
}};

}  // namespace
