// torvel-data build FILE.json -o OUT: writes the data file that a JSON file describes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

#include "DataToolCommand.h"
#include "DumpCodePage.h"
#include "RecordJson.h"
#include "platform/CodePage.h"

namespace {

int RunBuild(const std::string& input, const std::string& output, std::optional<int> codePageOption) {
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open\n", input.c_str());
    return 1;
  }
  Json json;
  try {
    json = Json::parse(in);
  } catch (const Json::parse_error& error) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.what());
    return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    platform::SetGameCodePage(ChooseBuildCodePage(json, codePageOption));
    bytes = DataFileFromJson(json);
  } catch (const EJsonFormatError& error) {
    std::fprintf(stderr, "%s: %s\n", input.c_str(), error.what());
    return 1;
  }
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "%s: cannot write\n", output.c_str());
    return 1;
  }
  return 0;
}

const RegisterDataToolCommand kBuild{{
    "build",
    "Write the database, map tree, map unit or save file that a JSON file describes",
    [](CLI::App& sub) -> std::function<int()> {
      auto input = std::make_shared<std::string>();
      auto output = std::make_shared<std::string>();
      sub.add_option("FILE", *input, "JSON file")->required();
      auto codePage = std::make_shared<std::optional<int>>();
      sub.add_option("-o,--output", *output, "data file to write")->required();
      sub.add_option("--code-page", *codePage, "code page of the texts (default: the JSON's \"codePage\", else 932)");
      return [input, output, codePage] { return RunBuild(*input, *output, *codePage); };
    },
}};

}  // namespace
