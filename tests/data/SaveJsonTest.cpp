// The data tool on save files: the JSON a builder writes byte by byte, dump then build giving
// every file back (also files whose chunks the JSON cannot show decoded), JSON that does not fit,
// and the check's report of damaged saves. Saves of a real game go through the tool in the
// save-load scenario.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTool = fs::path(TORVEL_BINARY_DIR) / "bin" / "torvel-data";

struct RunResult {
  int status;
  std::string output;  // standard output and standard error together
};

RunResult RunTool(const std::string& arguments) {
  const std::string command = kTool.string() + " " + arguments + " 2>&1";
  RunResult result{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

fs::path Folder() {
  const fs::path folder = fs::path(TORVEL_BINARY_DIR) / "test-data" / "save-json";
  fs::create_directories(folder);
  return folder;
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A save file made by hand: the signature, then each top-level chunk (id, length, payload).
std::vector<uint8_t> SaveBytes(const std::vector<std::pair<int, std::vector<uint8_t>>>& chunks) {
  ByteWriter file;
  WriteBerString(file, "LcfSaveData");
  for (const auto& [id, payload] : chunks) {
    WriteBerInt(file, id);
    WriteBerInt(file, static_cast<int32_t>(payload.size()));
    file.Write(payload);
  }
  return file.Take();
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Header: leader "Ann" (chunk 11), level 7 (chunk 12), face "Faces" of member 2 (chunk 23).
const std::vector<uint8_t> kHeader = {11, 3, 'A', 'n', 'n', 12, 1, 7, 23, 5, 'F', 'a', 'c', 'e', 's', 0};
// Party: gold 300 (chunk 21, two-byte integer), an unknown chunk 99 of two bytes.
const std::vector<uint8_t> kParty = {21, 2, 0x82, 0x2C, 99, 2, 0xAB, 0xCD, 0};
// Teleport targets: two items, id 0 empty and id 3 (map 3 at x 4).
const std::vector<uint8_t> kTeleports = {2, 0, 0, 3, 1, 1, 3, 2, 1, 4, 0};

// The dump without its layout (none of these dumps holds text with blanks).
std::string WithoutBlanks(std::string text) {
  std::erase_if(text, [](char c) { return c == ' ' || c == '\n'; });
  return text;
}

std::string DumpOf(const fs::path& file) {
  const RunResult dumped = RunTool("dump " + file.string());
  EXPECT_EQ(dumped.status, 0) << dumped.output;
  return dumped.output;
}

std::vector<uint8_t> BuildFromJson(const std::string& name, const std::string& json) {
  const fs::path source = Folder() / (name + ".json");
  const fs::path built = Folder() / (name + ".lsd");
  WriteFile(source, json);
  const RunResult result = RunTool("build " + source.string() + " -o " + built.string());
  EXPECT_EQ(result.status, 0) << result.output;
  return ReadDataFile(built);
}

TEST(SaveJson, BuildWritesTheChunksOfTheJsonInTheFileLayout) {
  const std::vector<uint8_t> built = BuildFromJson("written", R"({
    "format": "save",
    "SaveHeader": {"LeaderLevel": 7, "FaceName#23": "Faces", "LeaderName": "Ann"},
    "GamePartyInfo": {"Gold": 300, "#99": "abcd"},
    "TeleportTargets": [{"Id": 0}, {"Id": 3, "MapId": 3, "X": 4}],
    "#115": "ff00"
  })");
  // Record members in chunk id order whatever their order in the JSON; top-level chunks in the
  // order the JSON gives them.
  EXPECT_EQ(built, SaveBytes({{100, kHeader}, {109, kParty}, {110, kTeleports}, {115, {0xFF, 0x00}}}));
}

TEST(SaveJson, DumpThenBuildGivesEverySaveBack) {
  // Integer 5 written in two bytes where one would do; a string chunk whose bytes are no text.
  const std::vector<uint8_t> longInteger = {12, 2, 0x80, 0x05, 0};
  const std::vector<uint8_t> notText = {11, 2, 0x81, 0xFF, 0};
  // A header record with bytes after its closing 0; a record whose chunk 12 comes twice.
  const std::vector<uint8_t> trailing = Concat({kHeader, {9, 9}});
  const std::vector<uint8_t> repeated = {12, 1, 7, 12, 1, 8, 0};
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* shown;  // a piece of the dump that must appear
  } cases[] = {
      {"signature_only", SaveBytes({}), R"({"format":"save"})"},
      {"layout", SaveBytes({{100, kHeader}, {109, kParty}, {110, kTeleports}}),
       R"("GamePartyInfo":{"Gold":300,"#99":"abcd"})"},
      {"unknown_top_chunk", SaveBytes({{100, kHeader}, {115, {1, 2, 3}}, {200, {}}}), R"("#115":"010203","#200":"")"},
      {"repeated_top_chunk", SaveBytes({{109, kParty}, {109, {0}}}), R"("GamePartyInfo/2":"00")"},
      {"long_integer", SaveBytes({{100, longInteger}}), R"("LeaderLevel":{"raw":"8005"})"},
      {"not_text", SaveBytes({{100, notText}}), R"("LeaderName":{"hex":"81ff"})"},
      {"trailing_bytes", SaveBytes({{100, trailing}}),
       R"("SaveHeader":{"raw":"0b03416e6e0c010717054661636573000909"})"},
      {"repeated_chunk", SaveBytes({{100, repeated}}), R"("SaveHeader":{"raw":"0c01070c010800"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Folder() / (std::string(c.name) + ".lsd");
    WriteBytes(file, c.bytes);
    const std::string dumped = DumpOf(file);
    EXPECT_NE(WithoutBlanks(dumped).find(c.shown), std::string::npos) << dumped;
    EXPECT_EQ(BuildFromJson(std::string(c.name) + "_again", dumped), c.bytes);
    EXPECT_EQ(RunTool("check " + file.string()).status, 0);
  }
}

TEST(SaveJson, JsonThatDoesNotFitTheRecordsIsRefusedWithItsPlace) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"format": "save", "SaveHeader": {"Nickname": "x"}})", R"(SaveHeader: unknown field "Nickname")"},
      {R"({"format": "save", "GamePartyInfo": {"Gold": "lots"}})", "GamePartyInfo.Gold: expected an integer"},
      {R"({"format": "save", "TeleportTargets": [{"Id": 1, "X": 1.5}]})", "TeleportTargets[0].X: expected an integer"},
      {R"({"format": "save", "GameHeroes": {}})", R"(unknown save chunk "GameHeroes")"},
      {R"({"format": "save", "SaveHeader": {"FaceName": "Faces"}})", R"(SaveHeader: unknown field "FaceName")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    const fs::path source = Folder() / "refused.json";
    WriteFile(source, c.json);
    const RunResult result = RunTool("build " + source.string() + " -o " + (Folder() / "refused.lsd").string());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
  }
}

TEST(SaveJson, CheckReportsTheMessageOffsetAndPathOfADamagedSave) {
  // The header's leader name claims 40 bytes where 14 remain in its chunk.
  std::vector<uint8_t> lyingName = kHeader;
  lyingName[1] = 40;
  // Teleport targets claiming 40 items in a few bytes.
  std::vector<uint8_t> manyItems = kTeleports;
  manyItems[0] = 40;
  // A switch count of 16777215 (far above the most switches a game can have) in the system
  // chunk: the layout is sound, the system state refuses it.
  const std::vector<uint8_t> tooManySwitches = {31, 4, 0x87, 0xFF, 0xFF, 0x7F, 0};
  const std::vector<uint8_t> cut = SaveBytes({{100, kHeader}});
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* report;
  } cases[] = {
      {"lying_name", SaveBytes({{100, lyingName}}), "Stream read error\n  at byte 16 in SaveHeader.LeaderName"},
      {"many_items", SaveBytes({{110, manyItems}}), "Stream read error\n  at byte 15 in TeleportTargets"},
      {"cut", std::vector<uint8_t>(cut.begin(), cut.end() - 4), "Stream read error\n  at byte 14 in SaveHeader"},
      {"not_a_save", {3, 'L', 'c', 'f'}, "that does not exist.\n  at byte 0"},
      {"switches", SaveBytes({{101, tooManySwitches}}), "Switch count 16777215 is outside 0 to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = Folder() / (std::string(c.name) + ".lsd");
    WriteBytes(file, c.bytes);
    const RunResult result = RunTool("check " + file.string());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.output.find(c.report), std::string::npos) << result.output;
  }
}

}  // namespace
