// Fixture games written as JSON: built by `torvel-data build`, loaded through the player's own
// loaders, and dumped and built again byte for byte. Also the tool's check of damaged files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "platform/TextCodec.h"

namespace fs = std::filesystem;

namespace {

// The data tool under the build's binary folder; every RunTool call runs it.
const fs::path kTool = fs::path(TORVEL_BINARY_DIR) / "bin" / "torvel-data";

struct RunResult {
  int status;
  std::string output;  // standard output and standard error together
};

// The command goes through the shell, so shell syntax in the arguments, such as the dump's
// redirect, takes effect. Error output is merged into the same pipe.
RunResult RunTool(const std::string& arguments) {
  std::string command = kTool.string() + " " + arguments + " 2>&1";
  RunResult result{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  // If the pipe cannot be opened, status stays -1 and output stays empty, so any check expecting 0
  // fails.
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  size_t got;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) result.output.append(buffer.data(), got);
  int status = pclose(pipe);
  // A tool ended by a signal gives -1. Only a normal exit yields its own exit code.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) { return ReadDataFile(path); }

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes) {
  // trunc makes repeated runs overwrite an earlier file of the same name.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds every "NAME.json" of a fixture folder into "NAME" in a fresh folder; returns the folder.
fs::path BuildFixtureGame(const std::string& name) {
  fs::path source = fs::path(TORVEL_SOURCE_DIR) / "tests" / "fixtures" / name;
  fs::path target = fs::path(TORVEL_BINARY_DIR) / "test-data" / "fixtures" / name;
  // The target is wiped first, so outputs from earlier runs never mix with this build.
  fs::remove_all(target);
  fs::create_directories(target);
  for (const auto& entry : fs::directory_iterator(source)) {
    if (entry.path().extension() != ".json") continue;
    // The output drops only the .json extension, so TORVEL_RT.ldb.json becomes TORVEL_RT.ldb.
    fs::path output = target / entry.path().stem();
    RunResult built = RunTool("build " + entry.path().string() + " -o " + output.string());
    // EXPECT rather than ASSERT: a failed build is reported and the loop goes on with the other
    // files.
    EXPECT_EQ(built.status, 0) << entry.path() << "\n" << built.output;
  }
  return target;
}

// Dumps `file` to JSON and builds it again; the result must equal the file.
void ExpectDumpBuildExact(const fs::path& file) {
  // Both results sit beside the input, named by a suffix, as in Map0001.lmu.dump.json and
  // Map0001.lmu.rebuilt.
  fs::path json = file.string() + ".dump.json";
  fs::path rebuilt = file.string() + ".rebuilt";
  RunResult dumped = RunTool("dump " + file.string() + " > " + json.string());
  ASSERT_EQ(dumped.status, 0) << file << "\n" << dumped.output;
  RunResult built = RunTool("build " + json.string() + " -o " + rebuilt.string());
  ASSERT_EQ(built.status, 0) << json << "\n" << built.output;
  // Byte equality is the contract. Any field the dump drops, or any chunk the build reorders or
  // rewrites, shows up here.
  EXPECT_EQ(ReadBytes(rebuilt), ReadBytes(file)) << file;
}

// Text that cannot be converted becomes "?", so the comparisons using it fail instead of throwing.
std::string Sjis(const char* utf8) { return Utf8ToShiftJis(utf8).value_or("?"); }

TEST(FixtureGame, BuildsFromJsonAndLoadsInThePlayer) {
  fs::path game = BuildFixtureGame("game1");

  TSTJMBPCWUW tree;
  tree.Load(game);
  TSTJMBPCWUWX database;
  database.Load(game);
  int maps = 0;
  for (int i = 0; i < tree.Count(); ++i) {
    const TSTJMBPCWUWItem& entry = *tree.Items(i);
    if (entry.Id == 0 || entry.IsArea()) continue;  // the game's root entry and areas have no unit
    TLcfMap map;
    map.LoadMap(game, entry.Id);
    EXPECT_EQ(map.Id, entry.Id);
    // Each map's lower layer must hold exactly Width times Height cells.
    EXPECT_EQ(map.Lower.Cells.size(), static_cast<size_t>(map.Width * map.Height));
    ++maps;
  }
  // The fixture must give exactly two map units besides the root and the areas.
  EXPECT_EQ(maps, 2);

  // Loaded names are compared as Shift-JIS bytes, so the expected UTF-8 text goes through Sjis
  // first.
  EXPECT_EQ(LcfPlayer->Get(1).Name, Sjis("アレックス"));
  EXPECT_EQ(LcfSystem->Party(1), 2);
  EXPECT_EQ(LcfSystem->TitleMusic.Volume, 80);
  EXPECT_EQ(LcfSwitch->Get(2).Name, "Boss beaten");
  const TLcfCommonEventItem& greeting = LcfCommonEvent->Get(1);
  ASSERT_EQ(greeting.Script.Count(), 3);
  EXPECT_EQ(greeting.Script.Lines(0)->Text, Sjis("こんにちは"));
  // Ready with the switch on, which needs more than the end line; the greeting's three lines give
  // that.
  EXPECT_TRUE(greeting.ReadyToAutoStart(true));
  EXPECT_EQ(tree.Get(3).AreaRect[2], 6);
  EXPECT_EQ(tree.StartPosition.X(0), 3);

  TLcfMap field;
  field.LoadMap(game, 1);
  EXPECT_EQ(field.Lower.GetCell(-1, 0), field.Lower.GetCell(9, 0));  // loops horizontally
  EXPECT_EQ(field.Upper.GetCell(4, 4), 10001);
  const TLcfEventPageItem& walker = field.Events.Get(2).Pages.Get(1);
  ASSERT_EQ(walker.Route.Count(), 3);
  EXPECT_EQ(walker.Route.CommandAt(2)->Name, "abc");
  EXPECT_EQ(field.Events.Get(2).Pages.Get(2).Facing, 4);
}

TEST(FixtureGame, DumpThenBuildIsByteExact) {
  fs::path game = BuildFixtureGame("game1");
  for (const char* name : {"TORVEL_RT.ldb", "TORVEL_RT.lmt", "Map0001.lmu", "Map0002.lmu"})
    ExpectDumpBuildExact(game / name);
}

TEST(FixtureGame, ChunksThePlayerDoesNotReadSurviveDumpAndBuild) {
  fs::path folder = fs::path(TORVEL_BINARY_DIR) / "test-data" / "kept";
  fs::create_directories(folder);
  {
    TSTJMBPCWUWX database;
    // Chunks the player does not read are kept at three levels: the database, an actor record and
    // the system section. One of them has an empty payload.
    database.KeepChunk(27, std::vector<uint8_t>{1, 2, 3});
    database.KeepChunk(40, std::vector<uint8_t>{});
    database.Player.ItemById(1)->KeepChunk(200, std::vector<uint8_t>{0xFF, 0x00});
    database.System.KeepChunk(5, std::vector<uint8_t>{0x82, 0x2C});
    // Values and terms are set away from their reset state, so a dump that skipped them would
    // change the bytes.
    database.System.Unused10 = 2003;
    database.Vocabulary.SetTerm(11, "kept");
    std::vector<uint8_t> bytes = database.SaveToBytes();
    WriteBytes(folder / "TORVEL_RT.ldb", bytes);
  }
  {
    TLcfMap map;
    map.Unused43 = 7;
    map.Events.Need(1).Pages.Need(1).KeepChunk(99, std::vector<uint8_t>{9});
    // The line's text bytes are not valid Shift-JIS, so the dump must still carry them through
    // unchanged.
    map.Events.Need(1).Pages.Need(1).Script.Add({10110, 0, "\x82\xA0\xFF", {1}});  // not Shift-JIS
    map.KeepChunk(1000, std::vector<uint8_t>{4, 5});
    WriteBytes(folder / "Map0001.lmu", map.SaveToBytes());
  }
  // Both files were written by SaveToBytes. The tool must carry every kept chunk and the odd text
  // through JSON and back.
  ExpectDumpBuildExact(folder / "TORVEL_RT.ldb");
  ExpectDumpBuildExact(folder / "Map0001.lmu");
}

// `Database` as the player writes it, with the payload of top-level chunk `Id` replaced.
std::vector<uint8_t> WithTable(TSTJMBPCWUWX& Database, int32_t Id, const std::vector<uint8_t>& Payload) {
  // The database is first written normally. Its top-level chunks are then copied one by one,
  // swapping only the payload of chunk Id and rewriting its length to match. If no chunk has that
  // Id, the file comes back unchanged.
  std::vector<uint8_t> written = Database.SaveToBytes();
  ByteReader reader(written);
  CheckSignature(reader, kDatabaseSignature);
  ByteWriter file;
  // Everything up to where the signature check left the reader is copied unchanged.
  file.Write(std::span(written).first(reader.Position()));
  while (!reader.AtEnd()) {
    int32_t id = ReadBerInt(reader);
    // Each top-level chunk is an id, a length, then that many bytes, so the length must be read
    // before the payload is taken.
    auto payload = reader.Take(static_cast<uint32_t>(ReadBerInt(reader)));
    WriteBerInt(file, id);
    if (id == Id) {
      WriteBerInt(file, static_cast<int32_t>(Payload.size()));
      file.Write(Payload);
    } else {
      WriteBerInt(file, static_cast<int32_t>(payload.size()));
      file.Write(payload);
    }
  }
  return file.Take();
}

TEST(FixtureGame, IncapacityConditionWithItsValuesSpelledOutIsWrittenAsRead) {
  // The editor writes condition 1's persist 1, colour 5, priority 100 and restriction 1 although
  // they are the condition's reset values.
  const std::vector<uint8_t> conditions = {1, 1,  // one condition, id 1
                                           2, 1, 1, 3, 1, 5, 4, 1, 100, 5, 1, 1, 0};
  fs::path folder = fs::path(TORVEL_BINARY_DIR) / "test-data" / "incapacity";
  fs::create_directories(folder);
  std::vector<uint8_t> file;
  {
    TSTJMBPCWUWX database;
    // Chunk 18 becomes the hand-written table. Loading and saving must keep those spelled-out
    // values instead of dropping them as reset values.
    file = WithTable(database, 18, conditions);
  }
  TSTJMBPCWUWX database;
  database.LoadFromBytes(file);
  EXPECT_EQ(database.SaveToBytes(), file);
  WriteBytes(folder / "TORVEL_RT.ldb", file);
  ExpectDumpBuildExact(folder / "TORVEL_RT.ldb");
}

TEST(DataTool, CheckReportsTheMessageOffsetAndPathOfAFault) {
  fs::path game = BuildFixtureGame("game1");
  // An intact built file checks clean, with status 0.
  EXPECT_EQ(RunTool("check " + (game / "TORVEL_RT.ldb").string()).status, 0);

  fs::path folder = fs::path(TORVEL_BINARY_DIR) / "test-data" / "check";
  fs::create_directories(folder);
  auto bytes = ReadBytes(game / "TORVEL_RT.ldb");
  // The first actor's name chunk made longer, so that the record's chunks go out of step.
  std::string sjis = Sjis("アレックス");
  std::vector<uint8_t> name(sjis.begin(), sjis.end());
  auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  // The byte just before the name is taken as the name's length. Raising it makes the chunk
  // swallow the bytes that follow, so the record's chunks go out of step.
  size_t lengthAt = static_cast<size_t>(at - bytes.begin()) - 1;
  auto damaged = bytes;
  damaged[lengthAt] = 0x7F;
  WriteBytes(folder / "damaged.ldb", damaged);
  RunResult result = RunTool("check " + (folder / "damaged.ldb").string());
  // Status 1 marks a fault. The output must name the error, give a byte offset and give the record
  // path LcfPlayer[1].
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.output.find("Stream read error"), std::string::npos) << result.output;
  EXPECT_NE(result.output.find("at byte "), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(" in LcfPlayer[1]"), std::string::npos) << result.output;
  // The file cut short inside the actor table.
  bytes.resize(40);
  WriteBytes(folder / "cut.ldb", bytes);
  RunResult cut = RunTool("check " + (folder / "cut.ldb").string());
  EXPECT_EQ(cut.status, 1);
  EXPECT_NE(cut.output.find("in LcfPlayer"), std::string::npos) << cut.output;

  // Bytes that do not open as a map file must also end with status 1.
  WriteBytes(folder / "wrong.lmu", {0x03, 'a', 'b', 'c'});
  RunResult wrong = RunTool("check " + (folder / "wrong.lmu").string());
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.output.find("shigunichi"), std::string::npos) << wrong.output;
}

}  // namespace
