// torvel-data code-page-tables DIR: writes DIR/<code page>.tbl for every code page the player
// reads, the conversion tables of the web build, made from this machine's converter.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "DataToolCommand.h"
#include "platform/CodePage.h"
#include "platform/CodePageTable.h"
#include "platform/TextCodec.h"

namespace {

int WriteCodePageTables(const std::string& folder) {
  std::filesystem::create_directories(folder);
  for (int codePage : platform::SupportedCodePages()) {
    const std::vector<uint8_t> bytes = platform::CodePageTable::FromConverter(codePage).Serialize();
    const std::string path = folder + "/" + std::to_string(codePage) + ".tbl";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::fprintf(stderr, "torvel-data: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

const RegisterDataToolCommand kCodePageTables{{
    "code-page-tables",
    "Write the web build's conversion tables of every code page the player reads into a folder",
    [](CLI::App& sub) -> std::function<int()> {
      auto folder = std::make_shared<std::string>();
      sub.add_option("DIR", *folder, "output folder")->required();
      return [folder] { return WriteCodePageTables(*folder); };
    },
}};

}  // namespace
