// torvel-data build FILE.json -o OUT: writes the data file that a JSON file describes; a database
// or map unit that differs from the file it replaces counts one save more.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "DataToolCommand.h"
#include "DumpCodePage.h"
#include "RecordJson.h"
#include "platform/CodePage.h"
#include "platform/MessageText.h"

namespace {

// The record of a database or map unit JSON that holds its save counter (the player compares it
// with the one a save keeps to notice an updated file); nullptr for the kinds that have none.
Json* CountedRecord(Json& json) {
  const std::string format = json.value("format", "");
  const char* record = format == "database" ? "LcfSystem" : format == "mapunit" ? "Map" : nullptr;
  if (!record || !json.contains(record) || !json[record].is_object()) return nullptr;
  return &json[record];
}

// The record's save counter (0 when the JSON leaves it out, as the file's default).
int64_t SaveCountOf(const Json& record) {
  const auto count = record.find("SaveCount");
  return count != record.end() && count->is_number_integer() ? count->get<int64_t>() : 0;
}

// The save counter of the file that a build replaces, when it is a file of the same kind that
// reads cleanly.
std::optional<int64_t> ReplacedFileCounter(const std::string& output, const std::string& format,
                                           std::vector<uint8_t>& oldBytes) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(output, error)) return std::nullopt;
  try {
    oldBytes = ReadDataFile(output);
    const DataFileKind kind = DetectDataFileKind(output, oldBytes);
    if (format != (kind == DataFileKind::Database ? "database" : kind == DataFileKind::MapUnit ? "mapunit" : ""))
      return std::nullopt;
    Json old = DataFileToJson(kind, oldBytes);
    const Json* record = CountedRecord(old);
    return record ? SaveCountOf(*record) : 0;
  } catch (const std::exception&) {
    return std::nullopt;  // not one of ours to count from: simply replaced
  }
}

// A database or map unit that replaces a different one counts one save more than the file it
// replaces, as the editor does, so that the player refreshes what older saves kept of it (the
// events of a map, the parallel common events). A rebuild of an unchanged file keeps its counter;
// a counter written higher in the JSON stands.
std::vector<uint8_t> BuildCounted(Json& json, const std::string& output) {
  std::vector<uint8_t> bytes = DataFileFromJson(json);
  Json* record = CountedRecord(json);
  std::vector<uint8_t> oldBytes;
  const std::optional<int64_t> oldCount =
      record ? ReplacedFileCounter(output, json.value("format", ""), oldBytes) : std::nullopt;
  if (!oldCount || SaveCountOf(*record) > *oldCount) return bytes;
  (*record)["SaveCount"] = *oldCount;
  bytes = DataFileFromJson(json);
  if (bytes == oldBytes || *oldCount >= INT32_MAX) return bytes;
  (*record)["SaveCount"] = *oldCount + 1;
  return DataFileFromJson(json);
}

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
    platform::WriteTerminalLine(stderr, input + ": " + error.what());
    return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    platform::SetGameCodePage(ChooseBuildCodePage(json, codePageOption));
    bytes = BuildCounted(json, output);
  } catch (const EJsonFormatError& error) {
    platform::WriteTerminalLine(stderr, input + ": " + error.what());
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
      sub.add_option("-o,--output", *output,
                     "data file to write; a database or map unit that differs from the one it replaces counts "
                     "one save more")
          ->required();
      sub.add_option("--code-page", *codePage, "code page of the texts (default: the JSON's \"codePage\", else 932)");
      return [input, output, codePage] { return RunBuild(*input, *output, *codePage); };
    },
}};

}  // namespace
