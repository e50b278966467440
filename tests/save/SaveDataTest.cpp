// Save files: the top-level layout, the header, byte-exact round trips, damaged and foreign
// files, the save folder, and a save that fails part-way leaving the old slot intact.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "files/GameFiles.h"
#include "graphics/TesselPng.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "scenebase/LcfScene.h"
#include "support/TempFolder.h"
#include "world/LGD_Character.h"
#include "world/LGD_Map.h"
#include "world/LGD_Panorama.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The ids of the chunks of one record, read up to its closing 0.
std::vector<int> RecordChunkIds(const std::vector<uint8_t>& record) {
  ByteReader reader(record);
  std::vector<int> ids;
  for (int id = ReadBerInt(reader); id != 0; id = ReadBerInt(reader)) {
    ids.push_back(id);
    reader.Take(static_cast<size_t>(ReadBerInt(reader)));
  }
  return ids;
}

// The top-level chunks of a save file after its signature: each id with its whole chunk (id,
// length and payload).
std::vector<std::pair<int, std::vector<uint8_t>>> TopChunks(const std::vector<uint8_t>& file) {
  ByteReader reader(file);
  ReadBerString(reader);
  std::vector<std::pair<int, std::vector<uint8_t>>> chunks;
  while (!reader.AtEnd()) {
    const size_t start = reader.Position();
    const int id = ReadBerInt(reader);
    reader.Take(static_cast<size_t>(ReadBerInt(reader)));
    chunks.emplace_back(id, std::vector<uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(start),
                                                 file.begin() + static_cast<std::ptrdiff_t>(reader.Position())));
  }
  return chunks;
}

// A 192 by 192 face set of one colour, 8 bits a pixel.
std::vector<uint8_t> FacePicture() {
  TTesselPng picture;
  picture.SetFormat(8, 192, 192);
  picture.Palette[3] = 200;
  for (int y = 0; y < 192; ++y) std::fill(picture.Row(y), picture.Row(y) + 192, 1);
  return picture.SaveToMemory();
}

class SaveDataTest : public ::testing::Test {
 protected:
  SaveDataTest() {
    database.Player.SetCount(3);
    const char* names[] = {"Alex", "Brina", "Carl"};
    for (int id = 1; id <= 3; ++id) {
      database.Player.Need(id).Name = names[id - 1];
      database.Player.Need(id).FaceName = "Faces";
      database.Player.Need(id).FaceIndex = id + 3;
    }
    GameSystem = &system;
    // The hero stands on map 5, a small empty map of the game folder.
    SetGameFolder(folder.Path(), folder.Path() + "player");
    database.ChipSet.Need(1);
    WriteMapFive(0, 0);
    CurrentMap = &unit;
    std::filesystem::create_directories(folder.Path() + "FaceSet");
    for (const char* name : {"Faces", "Other"}) WriteBytes(folder.Path() + "FaceSet/" + name + ".png", FacePicture());
    saves.GameFolder = folder.Path();
    saves.ReadOnly = false;  // whatever earlier tests left in the program's flag
    saves.Clock = [] { return 46000.5; };
    state.Reset();
  }
  ~SaveDataTest() override {
    GameSystem = nullptr;
    CurrentMap = nullptr;
  }

  // A game in progress: two members, gold, a switch, the hero somewhere.
  void PlaySomeGame() {
    state.Party->Party.AddMember(2);
    state.Party->Party.AddMember(1);
    state.Party->Party.Gold = 1234;
    system.SetSwitch(7, true);
    system.SetVariable(3, -42);
    state.Hero->MapId = 5;
    state.Hero->X = 6;
  }
  std::string SlotFile(int slot) const { return folder.Path() + SaveFileName(slot); }
  // Map 5 as the editor writes it: a small empty map with `eventCount` events, event k on tile
  // (k, k), saved `saveCount` times.
  void WriteMapFive(int saveCount, int eventCount) {
    TLcfMap map;
    map.Width = 20;
    map.Height = 15;
    map.Lower.Resize(20, 15);
    map.Upper.Resize(20, 15);
    map.SaveCount = saveCount;
    for (int id = 1; id <= eventCount; ++id) {
      TLcfEventItem& event = map.Events.Need(id);
      event.X = event.Y = id;
    }
    WriteBytes(folder.Path() + TLcfMap::FileName(5), map.SaveToBytes());
  }
  // The ids and tiles of the map's event states, in list order.
  std::vector<std::array<int, 3>> EventStates() const {
    std::vector<std::array<int, 3>> states;
    for (int i = 0; i < state.Map->Events->Count(); ++i) {
      const TLcfgCharacter* event = state.Map->Events->CharacterAt(i);
      states.push_back({event->Id, event->X, event->Y});
    }
    return states;
  }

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
  ASSERT_GT(first.size(), 12u);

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

  saves.Save(2);
  EXPECT_EQ(ReadBytes(SlotFile(2)), first);
}

TEST_F(SaveDataTest, ScreenPicturesAndPanoramaTakePartInTheRoundTrip) {
  // The screen states live only in this test; the globals are cleared however it ends.
  struct ScreenStates {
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
  screen.Tint(100, 100, 100, 100, 0);
  screen.SetWeather(0, 0);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(screen.WeatherType, 2);
  saves.Save(2);
  EXPECT_EQ(ReadBytes(SlotFile(2)), first);
}

TEST_F(SaveDataTest, FileStartsWithTheSignatureAndHoldsChunksInOrder) {
  PlaySomeGame();
  const std::vector<uint8_t> bytes = saves.Encode();
  ByteReader reader(bytes);
  EXPECT_EQ(ReadBerString(reader), "LcfSaveData");
  std::vector<int> ids;
  while (!reader.AtEnd()) {
    ids.push_back(ReadBerInt(reader));
    reader.Take(static_cast<size_t>(ReadBerInt(reader)));
  }
  // Objects this run has no screen, pictures, panorama or interpreter for are left out.
  EXPECT_EQ(ids, (std::vector<int>{100, 101, 104, 105, 106, 107, 108, 109, 110, 111, 114}));
}

TEST_F(SaveDataTest, HeaderShowsTheLeaderAndTheFacesOfExistingMembersOnly) {
  PlaySomeGame();
  GameActors->Get(2).Level = 12;
  GameActors->Get(2).SetFace("Other", 2);
  saves.Save(4);
  saves.Header.Reset();
  ASSERT_TRUE(saves.ReadHeader(4));
  const TLcfgSaveHeader& header = saves.Header;
  EXPECT_DOUBLE_EQ(header.SaveTime, 46000.5);
  EXPECT_EQ(header.LeaderName, "Brina");
  EXPECT_EQ(header.LeaderLevel, 12);
  EXPECT_EQ(header.LeaderHp, GameActors->Get(2).Hp);
  EXPECT_EQ(header.FaceName(0), "Other");
  EXPECT_EQ(header.FaceIndex(0), 2);
  EXPECT_EQ(header.FaceName(1), "Faces");
  EXPECT_EQ(header.FaceIndex(1), 4);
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
  EXPECT_FALSE(saves.ReadHeader(2));  // no such file
  EXPECT_FALSE(saves.Load(2));
  EXPECT_EQ(state.Party->Party.Gold, 99);
}

TEST_F(SaveDataTest, AnUnknownChunkIsPassedOverAndAFileWithoutTheHeroIsNoGame) {
  PlaySomeGame();
  std::vector<uint8_t> saved = saves.Encode();
  // Chunk 115 with three bytes of anything, after the known chunks.
  saved.insert(saved.end(), {115, 3, 0xFF, 0x80, 0x01});
  WriteBytes(SlotFile(1), saved);
  state.Party->Party.Gold = 5;
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(state.Party->Party.Gold, 1234);

  // The signature alone, and a whole game but for the hero: nothing to play on.
  std::vector<uint8_t> noHero;
  for (const auto& [id, payload] : TopChunks(saves.Encode()))
    if (id != scHero) noHero.insert(noHero.end(), payload.begin(), payload.end());
  noHero.insert(noHero.begin(), saved.begin(), saved.begin() + 12);
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>(saved.begin(), saved.begin() + 12), noHero}) {
    WriteBytes(SlotFile(2), bytes);
    state.Party->Party.Gold = 5;
    try {
      saves.Load(2);
      FAIL() << "a file without a game loaded";
    } catch (const EDamagedFile& error) {
      EXPECT_STREQ(error.what(), "The save in slot 2 (Save02.lsd) is damaged: it holds no game.");
    }
    EXPECT_EQ(state.Party->Party.Gold, 0);
    EXPECT_TRUE(state.Party->Party.Members.empty());
  }
  WriteBytes(SlotFile(2), {saved.begin(), saved.begin() + 12});
  ASSERT_TRUE(saves.ReadHeader(2));
  EXPECT_DOUBLE_EQ(saves.Header.SaveTime, 0);  // an empty slot to the readers
}

TEST_F(SaveDataTest, AHeaderReadAppliesNoOtherChunkWhereverItComes) {
  PlaySomeGame();
  saves.FillHeader();
  // The system's and the party's chunks first, then the header, then the rest.
  std::vector<uint8_t> reordered(12);
  const std::vector<uint8_t> bytes = saves.Encode();
  std::copy(bytes.begin(), bytes.begin() + 12, reordered.begin());
  const auto chunks = TopChunks(bytes);
  for (int first : {scSystem, scParty, scHeader})
    for (const auto& [id, payload] : chunks)
      if (id == first) reordered.insert(reordered.end(), payload.begin(), payload.end());
  for (const auto& [id, payload] : chunks)
    if (id != scSystem && id != scParty && id != scHeader)
      reordered.insert(reordered.end(), payload.begin(), payload.end());
  WriteBytes(SlotFile(1), reordered);

  state.Party->Party.Gold = 99;
  system.SetSwitch(7, false);
  system.Scene = scMenu;
  ASSERT_TRUE(saves.ReadHeader(1));
  EXPECT_EQ(saves.Header.LeaderName, "Brina");
  EXPECT_EQ(state.Party->Party.Gold, 99);
  EXPECT_FALSE(system.GetSwitch(7));
  EXPECT_EQ(system.Scene, scMenu);
  ASSERT_TRUE(saves.Load(1));  // the order does not matter to a load either
  EXPECT_EQ(state.Party->Party.Gold, 1234);
}

TEST_F(SaveDataTest, AMapSavedAgainInTheEditorKeepsItsEventsOnLoad) {
  WriteMapFive(0, 3);
  PlaySomeGame();
  state.Map->LoadMap(true);
  state.Map->Events->CharacterById(2)->X = 9;  // walked away from its start
  saves.Save(1);
  const std::vector<std::array<int, 3>> saved{{1, 1, 1}, {2, 9, 2}, {3, 3, 3}};

  // The same map unit: the saved states come back.
  state.Map->LoadMap(true);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(EventStates(), saved);

  // The author saved the map again since: every event is there, fresh from the map.
  WriteMapFive(1, 3);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(EventStates(), (std::vector<std::array<int, 3>>{{1, 1, 1}, {2, 2, 2}, {3, 3, 3}}));
  // And saved once more with a fourth event.
  WriteMapFive(2, 4);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(EventStates().size(), 4u);
}

TEST_F(SaveDataTest, LoadingKeepsTheSavedTilesetAndCamera) {
  database.ChipSet.Need(2).Name = "Cave";
  PlaySomeGame();
  state.Map->LoadMap(true);
  state.Map->SetChipSet(2);
  // A pan under way: the view two tiles left of its rest, moving back.
  state.Hero->CameraX = state.Hero->CameraTargetX = TLcfgParty::kCameraX + 512;
  state.Hero->CameraTargetY = TLcfgParty::kCameraY - 256;
  saves.Save(1);
  state.Map->SetChipSet(1);
  state.Hero->CameraX = state.Hero->CameraTargetX = 0;

  ASSERT_TRUE(saves.Load(1));
  const TLcfChipSetItem* cave = &database.ChipSet.Get(2);
  EXPECT_EQ(state.Map->ChipSetIdOverride, 2);
  EXPECT_EQ(state.Map->ChipSet, cave) << "passability goes by the saved tileset";
  EXPECT_EQ(state.Map->ChipSetGraphic.ChipSet, cave) << "drawing goes by the saved tileset";
  EXPECT_EQ(state.Hero->CameraX, TLcfgParty::kCameraX + 512);
  EXPECT_EQ(state.Hero->CameraTargetX, TLcfgParty::kCameraX + 512);
  EXPECT_EQ(state.Hero->CameraY, TLcfgParty::kCameraY);
  EXPECT_EQ(state.Hero->CameraTargetY, TLcfgParty::kCameraY - 256);

  // A tileset the game has lost since: the map's own.
  database.ChipSet.Delete(2);
  ASSERT_TRUE(saves.Load(1));
  EXPECT_EQ(state.Map->ChipSet, &database.ChipSet.Get(1));
}

TEST_F(SaveDataTest, DamagedFilesHideTheSlotAndFailALoadWithNothingHalfLoaded) {
  PlaySomeGame();
  saves.FillHeader();
  const std::vector<uint8_t> good = saves.Encode();
  std::vector<uint8_t> wrongSignature = good;
  wrongSignature[1] = 'X';
  std::vector<uint8_t> cutShort(good.begin(), good.end() - 5);
  std::vector<uint8_t> lyingLength(good.begin(), good.begin() + 12);
  lyingLength.insert(lyingLength.end(), {100, 0x8F, 0xFF, 0xFF, 0x7F, 1});  // claims 4 GB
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
    EXPECT_EQ(saves.ReadHeader(3), c.headerReads);
    if (!c.headerReads) {
      EXPECT_DOUBLE_EQ(saves.Header.SaveTime, 0);
    }
    state.Party->Party.Gold = 77;
    system.SetSwitch(9, true);
    try {
      saves.Load(3);
      ADD_FAILURE() << "a damaged file loaded";
    } catch (const EDamagedFile& error) {
      EXPECT_EQ(std::string(error.what()).rfind("The save in slot 3 (Save03.lsd) is damaged: ", 0), 0u) << error.what();
    }
    EXPECT_EQ(state.Party->Party.Gold, 0);
    EXPECT_FALSE(system.GetSwitch(9));
  }
  // The message tells the reader's fault, where it lies and in which object.
  WriteBytes(SlotFile(3), wrongSignature);
  try {
    saves.Load(3);
    FAIL() << "a wrong signature loaded";
  } catch (const EDamagedFile& error) {
    EXPECT_STREQ(error.what(),
                 "The save in slot 3 (Save03.lsd) is damaged: Event script referenced a \"shigunichi\" that does not "
                 "exist at byte 0.");
  }
  std::vector<uint8_t> badPartyCount = good;
  for (const auto& [id, chunk] : TopChunks(good))
    if (id == scParty) {
      // The party's record starts with its member count (id 1, one byte): claim a longer chunk
      // than the record holds.
      const auto at = std::search(good.begin(), good.end(), chunk.begin(), chunk.end()) - good.begin();
      ASSERT_EQ(chunk[2], 1);
      ASSERT_EQ(chunk[3], 1);
      badPartyCount[static_cast<size_t>(at) + 3] = 0x7F;
    }
  WriteBytes(SlotFile(3), badPartyCount);
  try {
    saves.Load(3);
    FAIL() << "a party of a wrong size loaded";
  } catch (const EDamagedFile& error) {
    EXPECT_NE(std::string(error.what()).find(" in GamePartyInfo."), std::string::npos) << error.what();
  }

  // A save whose map has gone from the game, or is damaged, fails naming the map's file (and,
  // for a missing one, the slot, as for any file the save names that the game lacks).
  WriteBytes(SlotFile(3), good);
  std::filesystem::remove(folder.Path() + TLcfMap::FileName(5));
  state.Party->Party.Gold = 77;
  EXPECT_TRUE(saves.ReadHeader(3));
  try {
    saves.Load(3);
    FAIL() << "a save whose map has gone loaded";
  } catch (const EDamagedFile& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("The save in slot 3 (Save03.lsd) cannot be loaded: Cannot open file ", 0), 0u) << message;
    EXPECT_NE(message.find(TLcfMap::FileName(5)), std::string::npos) << message;
  }
  EXPECT_EQ(state.Party->Party.Gold, 0);
  WriteMapFive(0, 0);
  std::vector<uint8_t> map = ReadBytes(folder.Path() + TLcfMap::FileName(5));
  map.resize(map.size() - 3);
  WriteBytes(folder.Path() + TLcfMap::FileName(5), map);
  try {
    saves.Load(3);
    FAIL() << "a damaged map loaded";
  } catch (const EDamagedFile& error) {
    EXPECT_EQ(std::string(error.what()).rfind("The map file \"Map0005.lmu\" is damaged: Stream read error at byte ", 0),
              0u)
        << error.what();
  }
}

TEST_F(SaveDataTest, AFailingWriteKeepsTheOldSlotAndReportsTheFailure) {
  PlaySomeGame();
  saves.Save(5);
  const std::vector<uint8_t> before = ReadBytes(SlotFile(5));
  state.Party->Party.Gold = 9;
  // The disk fills up after a few bytes.
  int calls = 0;
  saves.WriteCall = [&calls](int, const uint8_t*, size_t count) -> long {
    if (++calls == 1) return static_cast<long>(std::min<size_t>(count, 8));
    errno = ENOSPC;
    return -1;
  };
  EXPECT_THROW(saves.Save(5), ESaveFailed);
  EXPECT_EQ(ReadBytes(SlotFile(5)), before);
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_EQ(entry.path().filename().string().find("Save05.lsd."), std::string::npos)
        << "a temporary file was left behind";
  // A writer that makes no progress at all is a failure too, never an endless loop.
  saves.WriteCall = [](int, const uint8_t*, size_t) -> long { return 0; };
  EXPECT_THROW(saves.Save(6), ESaveFailed);
  EXPECT_FALSE(std::filesystem::exists(SlotFile(6)));

  saves.WriteCall = {};
  ASSERT_TRUE(saves.Load(5));
  EXPECT_EQ(state.Party->Party.Gold, 1234);
}

TEST_F(SaveDataTest, ASaveHasTheUsualModeAndClearsStaleTemporariesOfCutSaves) {
  // Left by saves killed part-way, and files that only look alike.
  const std::vector<std::string> stale{"Save03.lsd.aB3xYz", "Save15.lsd.000000"};
  const std::vector<std::string> others{"Save03.lsd.aB3xY", "Save03.lsd.aB3xY!", "Save3.lsd.aB3xYz", "Notes.txt",
                                        "Save03.lsd"};
  for (const std::string& name : stale) WriteBytes(folder.Path() + name, {1});
  for (const std::string& name : others) WriteBytes(folder.Path() + name, {1});
  std::filesystem::create_directory(folder.Path() + "Save04.lsd.qwerty");  // a folder is left alone

  const mode_t oldMask = ::umask(027);
  PlaySomeGame();
  saves.Save(1);
  ::umask(oldMask);
  struct stat info {};
  ASSERT_EQ(::stat(SlotFile(1).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "0666 less the umask";
  for (const std::string& name : stale) EXPECT_FALSE(std::filesystem::exists(folder.Path() + name)) << name;
  for (const std::string& name : others) EXPECT_TRUE(std::filesystem::exists(folder.Path() + name)) << name;
  EXPECT_TRUE(std::filesystem::is_directory(folder.Path() + "Save04.lsd.qwerty"));
}

TEST_F(SaveDataTest, NewGameNeedsAStartPosition) {
  PlaySomeGame();
  try {
    saves.NewGame();
    FAIL() << "a game without a start position started";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "You must set a starting party position.");
  }
  EXPECT_EQ(state.Party->Party.Gold, 0);  // reset all the same
}

TEST_F(SaveDataTest, SaveFolderIsTheGameFolderOrThePlayersOwnWhenReadOnlyMadeOnlyToSave) {
  EXPECT_EQ(SaveFileName(3), "Save03.lsd");
  EXPECT_EQ(SaveFileName(15), "Save15.lsd");
  EXPECT_EQ(saves.SavePath(7), folder.Path() + "Save07.lsd");

  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::string kept = oldData ? oldData : "";
  setenv("XDG_DATA_HOME", (folder.Path() + "data").c_str(), 1);
  saves.ReadOnly = true;
  saves.GameFolderName = "Quest";
  const std::string path = saves.SavePath(7);
  EXPECT_EQ(path, folder.Path() + "data/torvel/Quest/Save07.lsd");
  // Looking for saves creates nothing; the first save creates the folder.
  EXPECT_EQ(saves.ReadSlot(7), TSaveSlot::Empty);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() + "data"));
  PlaySomeGame();
  saves.Save(7);
  EXPECT_TRUE(std::filesystem::exists(path));
  if (oldData)
    setenv("XDG_DATA_HOME", kept.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
}

}  // namespace
