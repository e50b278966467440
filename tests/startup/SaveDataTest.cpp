// Save files: the top-level layout, the header, byte-exact round trips, damaged and foreign
// files, the save folder, and a save that fails part-way leaving the old slot intact.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "graphics/LGD_Panorama.h"
#include "graphics/LGD_Picture.h"
#include "graphics/LGD_Screen.h"
#include "graphics/TesselPng.h"
#include "startup/GameFiles.h"
#include "startup/GameState.h"
#include "startup/SaveData.h"
#include "support/TempFolder.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

namespace {

// Reads the whole file, turning each char into a uint8_t.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Replaces any file at the path, so a crafted slot file can be planted in place of one Save wrote.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The ids of the chunks of one record, read up to its closing 0.
std::vector<int> RecordChunkIds(const std::vector<uint8_t>& record) {
  ByteReader reader(record);
  std::vector<int> ids;
  // Inside a record each chunk is a BER id, then a BER length, then that many bytes. The payload
  // is skipped by its length, and an id of 0 ends the record.
  for (int id = ReadBerInt(reader); id != 0; id = ReadBerInt(reader)) {
    ids.push_back(id);
    reader.Take(static_cast<size_t>(ReadBerInt(reader)));
  }
  return ids;
}

// A 192 by 192 face set of one colour, 8 bits a pixel.
std::vector<uint8_t> FacePicture() {
  TTesselPng picture;
  picture.SetFormat(8, 192, 192);
  picture.Palette[3] = 200;
  // Every pixel of the face set holds palette index 1.
  for (int y = 0; y < 192; ++y) std::fill(picture.Row(y), picture.Row(y) + 192, 1);
  return picture.SaveToMemory();
}

class SaveDataTest : public ::testing::Test {
 protected:
  // Sets up three heroes whose faces sit in "Faces" at index id + 3. Alex gets 4, Brina 5 and Carl
  // 6, which is why the header shows Alex at face 4.
  SaveDataTest() {
    database.Player.SetCount(3);
    const char* names[] = {"Alex", "Brina", "Carl"};
    for (int id = 1; id <= 3; ++id) {
      database.Player.Need(id).Name = names[id - 1];
      database.Player.Need(id).FaceName = "Faces";
      database.Player.Need(id).FaceIndex = id + 3;
    }
    // The system global points at this fixture's own system and is cleared in the destructor, so
    // no later case is left with a dangling pointer.
    GameSystem = &system;
    // The hero stands on map 5, a small empty map of the game folder.
    SetGameFolder(folder.Path(), folder.Path() + "player");
    database.ChipSet.Need(1);
    TLcfMap map;
    map.Width = 20;
    map.Height = 15;
    map.Lower.Resize(20, 15);
    map.Upper.Resize(20, 15);
    const std::vector<uint8_t> mapBytes = map.SaveToBytes();
    // The map is written as map 5, so a save whose hero stands on map 5 finds it when loaded.
    WriteBytes(folder.Path() + TLcfMap::FileName(5), mapBytes);
    // Load fills the object CurrentMap points at, so unit.Id shows which map came back with the
    // game.
    CurrentMap = &unit;
    std::filesystem::create_directories(folder.Path() + "FaceSet");
    // Both face sets exist as files, so faces named "Faces" or "Other" both resolve.
    for (const char* name : {"Faces", "Other"}) WriteBytes(folder.Path() + "FaceSet/" + name + ".png", FacePicture());
    saves.GameFolder = folder.Path();
    saves.ReadOnly = false;  // whatever earlier tests left in the program's flag
    // A fixed clock gives every save the same time. SaveTime reads 46000.5, and two saves of one
    // game can be compared byte for byte.
    saves.Clock = [] { return 46000.5; };
    state.Reset();
  }
  ~SaveDataTest() override {
    GameSystem = nullptr;
    CurrentMap = nullptr;
  }

  // A game in progress: two members, gold, a switch, the hero somewhere.
  void PlaySomeGame() {
    // Hero 2 joins first and so leads the party, which makes Brina the leader the header shows.
    state.Party->Party.AddMember(2);
    state.Party->Party.AddMember(1);
    state.Party->Party.Gold = 1234;
    system.SetSwitch(7, true);
    system.SetVariable(3, -42);
    state.Hero->MapId = 5;
    state.Hero->X = 6;
  }
  std::string SlotFile(int slot) const { return folder.Path() + SaveFileName(slot); }

  TSTJMBPCWUWX database;
  TempFolder folder;
  TLcfgSystem system;
  TLcfMap unit;
  TGameState state;
  TLcfgSaveData saves;
};

TEST_F(SaveDataTest, SaveLoadAndSaveAgainGiveTheSameBytes) {
  PlaySomeGame();
  saves.Save(1);
  const std::vector<uint8_t> first = ReadBytes(SlotFile(1));
  // A file holding only the signature is 12 bytes: a length byte of 11 and the eleven letters.
  // Anything beyond that is chunks.
  ASSERT_GT(first.size(), 12u);

  // The state is changed after saving, so only a working Load can bring back the checked values.
  state.Party->Party.Gold = 0;
  system.SetSwitch(7, false);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(state.Party->Party.Gold, 1234);
  EXPECT_TRUE(system.GetSwitch(7));
  EXPECT_EQ(system.GetVariable(3), -42);
  EXPECT_EQ(state.Hero->MapId, 5);
  EXPECT_EQ(state.Hero->X, 6);
  EXPECT_EQ(unit.Id, 5);  // the hero's map was loaded with the game
  EXPECT_EQ(state.Party->Party.Members, (std::vector<uint16_t>{2, 1}));

  // A second save of the loaded game matching the first byte for byte shows that the round trip
  // loses nothing and the encoding is deterministic.
  saves.Save(2);
  EXPECT_EQ(ReadBytes(SlotFile(2)), first);
}

TEST_F(SaveDataTest, ScreenPicturesAndPanoramaTakePartInTheRoundTrip) {
  // The screen states live only in this test; the globals are cleared however it ends.
  struct ScreenStates {
    // The screen, pictures and panorama are hooked into the globals for the life of this object,
    // so the save includes their chunks.
    ScreenStates() {
      GameScreen = &screen;
      GamePictures = &pictures;
      GamePanorama = &panorama;
    }
    ~ScreenStates() {
      GameScreen = nullptr;
      GamePictures = nullptr;
      GamePanorama = nullptr;
    }
    TLcfgScreen screen;
    TLcfgPicture pictures;
    TLcfgPanorama panorama;
  } states;
  TLcfgScreen& screen = states.screen;
  PlaySomeGame();
  screen.Tint(50, 60, 70, 80, 0);
  screen.SetWeather(2, 1);
  saves.Save(1);
  const std::vector<uint8_t> first = ReadBytes(SlotFile(1));
  // Tint and weather are changed between saving and loading, so the weather check depends on Load
  // restoring them.
  screen.Tint(100, 100, 100, 100, 0);
  screen.SetWeather(0, 0);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(screen.WeatherType, 2);
  saves.Save(2);
  EXPECT_EQ(ReadBytes(SlotFile(2)), first);
}

TEST_F(SaveDataTest, FileStartsWithTheSignatureAndHoldsChunksInOrder) {
  PlaySomeGame();
  // Encode builds the same bytes as a save but writes no file.
  const std::vector<uint8_t> bytes = saves.Encode();
  ByteReader reader(bytes);
  EXPECT_EQ(ReadBerString(reader), "LcfSaveData");
  std::vector<int> ids;
  // The top level has no closing 0: chunk ids and lengths follow one another up to the end of the
  // bytes.
  while (!reader.AtEnd()) {
    ids.push_back(ReadBerInt(reader));
    reader.Take(static_cast<size_t>(ReadBerInt(reader)));
  }
  // Objects this run has no screen, pictures, panorama or interpreter for are left out.
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 104, 105, 106, 107, 108, 109, 110, 111, 114}));
}

TEST_F(SaveDataTest, HeaderShowsTheLeaderAndTheFacesOfExistingMembersOnly) {
  PlaySomeGame();
  // The header takes the leader's level and face from the running hero, so these changes must show
  // up in it.
  GamePlayer->Get(2).Level = 12;
  GamePlayer->Get(2).SetFace("Other", 2);
  saves.Save(4);
  // The header is reset before reading, so every value checked below must come from the file.
  saves.Header.Reset();
  ASSERT_TRUE(saves.ReadHeader(4));
  const TLcfgSaveHeader& header = saves.Header;
  EXPECT_DOUBLE_EQ(header.SaveTime, 46000.5);
  EXPECT_EQ(header.LeaderName, "Brina");
  EXPECT_EQ(header.LeaderLevel, 12);
  EXPECT_EQ(header.LeaderHp, GamePlayer->Get(2).Hp);
  EXPECT_EQ(header.FaceName(0), "Other");
  EXPECT_EQ(header.FaceIndex(0), 2);
  EXPECT_EQ(header.FaceName(1), "Faces");
  EXPECT_EQ(header.FaceIndex(1), 4);
  // With two members, the third face slot is empty, and so is slot 7, which lies past any slot the
  // header holds.
  EXPECT_EQ(header.FaceName(2), "");
  EXPECT_EQ(header.FaceName(7), "");

  ByteWriter record;
  saves.Header.SaveToStream(record);
  EXPECT_EQ(RecordChunkIds(record.Bytes()), (std::vector<int>{1, 11, 12, 13, 21, 22, 23, 24}));
}

TEST_F(SaveDataTest, ReadingAHeaderLeavesTheRunningGameAlone) {
  PlaySomeGame();
  saves.Save(1);
  state.Party->Party.Gold = 99;
  ASSERT_TRUE(saves.ReadHeader(1));
  EXPECT_EQ(state.Party->Party.Gold, 99);
  // A missing slot file makes both ReadHeader and Load answer false, and the game stays as it was.
  EXPECT_FALSE(saves.ReadHeader(2));  // no such file
  EXPECT_FALSE(saves.Load(2));
  EXPECT_EQ(state.Party->Party.Gold, 99);
}

TEST_F(SaveDataTest, SignatureOnlyLoadsAnEmptyGameAndAnUnknownChunkIsPassedOver) {
  PlaySomeGame();
  std::vector<uint8_t> saved = saves.Encode();
  // Chunk 115 with three bytes of anything, after the known chunks.
  saved.insert(saved.end(), {115, 3, 0xFF, 0x80, 0x01});
  WriteBytes(SlotFile(1), saved);
  // This file is the signature alone: length 11 followed by its characters.
  WriteBytes(SlotFile(2), {11, 'L', 'c', 'f', 'S', 'a', 'v', 'e', 'D', 'a', 't', 'a'});

  state.Party->Party.Gold = 5;
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(state.Party->Party.Gold, 1234);

  ASSERT_TRUE(saves.Load(2));
  // A file with no chunks loads as a reset game: no gold, no switches and no members.
  EXPECT_EQ(state.Party->Party.Gold, 0);
  EXPECT_FALSE(system.GetSwitch(7));
  EXPECT_TRUE(state.Party->Party.Members.empty());
  ASSERT_TRUE(saves.ReadHeader(2));
  EXPECT_DOUBLE_EQ(saves.Header.SaveTime, 0);  // an empty slot to the readers
}

TEST_F(SaveDataTest, DamagedFilesHideTheSlotAndFailALoadWithNothingHalfLoaded) {
  PlaySomeGame();
  saves.FillHeader();
  const std::vector<uint8_t> good = saves.Encode();
  std::vector<uint8_t> wrongSignature = good;
  // Byte 0 is the signature's length, so byte 1 is its first letter.
  wrongSignature[1] = 'X';
  std::vector<uint8_t> cutShort(good.begin(), good.end() - 5);
  std::vector<uint8_t> lyingLength(good.begin(), good.begin() + 12);
  lyingLength.insert(lyingLength.end(), {100, 0x8F, 0xFF, 0xFF, 0x7F, 1});  // claims 4 GB
  // Sixteen bytes are the 12-byte signature and the start of the first chunk, which ends inside
  // the header.
  std::vector<uint8_t> cutHeader(good.begin(), good.begin() + 16);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool headerReads;
  };
  const Case cases[] = {
      {"wrong signature", wrongSignature, false},
      {"cut inside the last chunk", cutShort, true},
      {"lying length", lyingLength, false},
      {"cut inside the header", cutHeader, false},
      {"empty file", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(SlotFile(3), c.bytes);
    // The header still reads when the damage lies after it. Otherwise Header.SaveTime is 0, which
    // readers take as an empty slot.
    EXPECT_EQ(saves.ReadHeader(3), c.headerReads);
    if (!c.headerReads) {
      EXPECT_DOUBLE_EQ(saves.Header.SaveTime, 0);
    }
    // Gold and switch 9 are set before each load so that the checks below can see whether a failed
    // load reset them.
    state.Party->Party.Gold = 77;
    system.SetSwitch(9, true);
    EXPECT_THROW(saves.Load(3), EReadError);
    // A failed load leaves a reset game rather than a mix of old and loaded values.
    EXPECT_EQ(state.Party->Party.Gold, 0);
    EXPECT_FALSE(system.GetSwitch(9));
  }
  // A save whose map has gone from the game fails like a damaged file.
  WriteBytes(SlotFile(3), good);
  std::filesystem::remove(folder.Path() + TLcfMap::FileName(5));
  state.Party->Party.Gold = 77;
  // Reading the header does not need the map, so only the full load fails.
  EXPECT_TRUE(saves.ReadHeader(3));
  EXPECT_THROW(saves.Load(3), EFileOpenError);
  EXPECT_EQ(state.Party->Party.Gold, 0);

  WriteBytes(SlotFile(3), wrongSignature);
  try {
    saves.Load(3);
    FAIL() << "a wrong signature loaded";
  } catch (const EReadError& error) {
    // A wrong signature throws EReadError carrying exactly this text.
    EXPECT_STREQ(error.what(), "Event script referenced a \"shigunichi\" that does not exist.");
  }
}

TEST_F(SaveDataTest, AFailingWriteKeepsTheOldSlotAndReportsTheFailure) {
  PlaySomeGame();
  saves.Save(5);
  const std::vector<uint8_t> before = ReadBytes(SlotFile(5));
  state.Party->Party.Gold = 9;
  // The disk fills up after a few bytes.
  int calls = 0;
  // The writer stands in for the system write. The first call takes at most 8 bytes, and every
  // later one fails with ENOSPC, so Save must keep writing after a short write and give up on -1.
  saves.WriteCall = [&calls](int, const uint8_t*, size_t count) -> long {
    if (++calls == 1) return static_cast<long>(std::min<size_t>(count, 8));
    errno = ENOSPC;
    return -1;
  };
  EXPECT_THROW(saves.Save(5), ESaveFailed);
  // The slot still holds the earlier save. Any file named after the slot with a suffix must be
  // gone once Save fails.
  EXPECT_EQ(ReadBytes(SlotFile(5)), before);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find("Save05.lsd."), std::string::npos)
        << "a temporary file was left behind";
  // A writer that makes no progress at all is a failure too, never an endless loop.
  saves.WriteCall = [](int, const uint8_t*, size_t) -> long { return 0; };
  EXPECT_THROW(saves.Save(6), ESaveFailed);
  // A save that failed from the start leaves no slot file behind.
  EXPECT_FALSE(std::filesystem::exists(SlotFile(6)));

  // An empty WriteCall brings back normal writing, and slot 5 still loads the old game.
  saves.WriteCall = {};
  ASSERT_TRUE(saves.Load(5));
  EXPECT_EQ(state.Party->Party.Gold, 1234);
}

TEST_F(SaveDataTest, NewGameNeedsAStartPosition) {
  PlaySomeGame();
  try {
    // NewGame throws when the database sets no starting party position.
    saves.NewGame();
    FAIL() << "a game without a start position started";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "You must set a starting party position.");
  }
  EXPECT_EQ(state.Party->Party.Gold, 0);  // reset all the same
}

TEST_F(SaveDataTest, SaveFolderIsTheGameFolderOrThePlayersOwnWhenReadOnly) {
  // Slot numbers are written with two digits, zero-padded.
  EXPECT_EQ(SaveFileName(3), "Save03.lsd");
  EXPECT_EQ(SaveFileName(15), "Save15.lsd");
  // When not read-only, saves go straight into the game folder.
  EXPECT_EQ(saves.SavePath(7), folder.Path() + "Save07.lsd");

  // The variable's old value is kept so it can be restored at the end.
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string kept = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", (folder.Path() + "data").c_str(), 1);
  saves.ReadOnly = true;
  saves.GameFolderName = "Quest";
  const std::string path = saves.SavePath(7);
  // When read-only, saves go to XDG_DATA_HOME/torvel/<GameFolderName>/.
  EXPECT_EQ(path, folder.Path() + "data/torvel/Quest/Save07.lsd");
  // SavePath creates that folder itself, so a save there succeeds without the folder being made
  // first.
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "data/torvel/Quest"));
  PlaySomeGame();
  saves.Save(7);
  EXPECT_TRUE(std::filesystem::exists(path));
  // Restores or removes the variable so that later cases see the environment they started with.
  if (oldData)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
