// The save and load scene: the starting slot of each mode, scrolling the list, saving into a slot
// (also when the disk refuses), loading, empty and damaged slots, cancel, and the slot windows
// as pictures.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "save/SaveData.h"
#include "scenebase/LcfScene.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/SceneHarness.h"
#include "world/LGD_PartyInfo.h"

namespace {

using scenetest::SceneTest;

const std::string kSaveGame = std::string(R"json({"format": "database",
 "LcfPlayer": [
  {"Id": 1, "Name": "Alex", "FaceName": "faces", "FaceIndex": 0, "InitialLevel": 5},
  {"Id": 2, "Name": "Brina", "FaceName": "faces", "FaceIndex": 1, "InitialLevel": 3},
  {"Id": 3, "Name": "Carl", "FaceName": "faces", "FaceIndex": 0, "InitialLevel": 1}],
 "LcfSystem": {"PartyCount": 2, "Party": [1, 2], )json") +
                              scenetest::kSystemSounds + "}}";

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class SaveScene : public SceneTest {
 protected:
  void SetUp() override {
    // Two faces: a bright disc and a dark square, both with a keyed border.
    scenetest::WritePicture(folder.Path() + "FaceSet/faces.png", 96, 48, [](int x, int y) {
      const int cx = x % 48 - 24, cy = y - 24;
      if (x < 48) return cx * cx + cy * cy > 20 * 20 ? 0 : 40 + (cx + cy + 48) / 12;
      return cx < -16 || cx > 16 || cy < -16 || cy > 16 ? 0 : 120 + (cx * cy & 7);
    });
    StartGame(kSaveGame);
    database.Vocabulary.SetTerm(128, "L");
    database.Vocabulary.SetTerm(129, "HP");
    database.Vocabulary.SetTerm(146, "Save to which file?");
    database.Vocabulary.SetTerm(147, "Load which file?");
    database.Vocabulary.SetTerm(148, "File");
    saves.GameFolder = folder.Path();
    saves.ReadOnly = false;
    SaveData = &saves;
    scene.ReportError = [this](const std::string& message) { errors.push_back(message); };
  }
  void TearDown() override {
    SaveData = nullptr;
    SceneTest::TearDown();
  }

  // Saves the running party into `slot` as if at `time`.
  void SaveAt(int slot, double time) {
    saves.Clock = [time] { return time; };
    saves.Save(slot);
  }
  // Opens the scene and runs it until its fade-in is over.
  void Open(bool saveMode, bool fromMenu = false) {
    scene.Reset();
    scene.SaveMode = saveMode;
    scene.FromMenu = fromMenu;
    system->Scene = scSaveFile;
    Frame(scene);
    Idle(scene, 8);
  }
  std::string SlotFile(int slot) const { return folder.Path() + SaveFileName(slot); }

  TLcfgSaveData saves;
  TLcfSaveFileScene scene;
  std::vector<std::string> errors;
};

TEST_F(SaveScene, LoadModeStartsOnTheNewestGame) {
  SaveAt(2, 45000.25);
  party->Party.AddMember(3);
  database.Player.Need(3).FaceName = "gone";  // a face this game no longer has: the slot still shows
  SaveAt(9, 46000.75);
  Open(false);
  EXPECT_EQ(scene.Selected, 9);
  EXPECT_EQ(scene.TopSlot, 7);
  EXPECT_TRUE(scene.SlotWindows[8]->HoldsGame());
  EXPECT_FALSE(scene.SlotWindows[0]->HoldsGame());
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "save/load_newest"), "");
}

TEST_F(SaveScene, AFaceCellOutsideTheFaceSetShowsNoFace) {
  Open(false);
  TLcfgSaveHeader header;
  header.SaveTime = 45000;
  const int32_t cells[] = {1, 16, -1, 2147483647, -2147483647 - 1};
  for (int32_t cell : cells) {
    SCOPED_TRACE(cell);
    header.FaceNames[0] = "faces";
    header.FaceIndexes[0] = cell;
    TLcfSaveFileWindow& window = *scene.SlotWindows[0];
    window.Fill(1, false, &header);
    EXPECT_EQ(window.Faces[0].Width(), cell == 1 ? 48 : 0);
  }
}

TEST_F(SaveScene, SaveModeStartsOnTheSlotSavedLast) {
  system->LastSaveSlot = 14;
  Open(true);
  EXPECT_EQ(scene.Selected, 14);
  EXPECT_EQ(scene.TopSlot, 12);
  scene.Reset();
  system->LastSaveSlot = 1;  // a new game
  Open(true);
  EXPECT_EQ(scene.Selected, 1);
  EXPECT_EQ(scene.TopSlot, 1);
}

TEST_F(SaveScene, MovingPastTheThirdShownSlotScrollsByOneSlotOverEightFrames) {
  SaveAt(1, 45000);
  Open(false);
  Press(scene, ibDown, 2);
  ASSERT_EQ(scene.Selected, 3);
  EXPECT_EQ(scene.TopSlot, 1);
  recorder.Take();
  Press(scene, ibDown);
  EXPECT_EQ(scene.Selected, 4);
  EXPECT_EQ(scene.TopSlot, 2);
  EXPECT_EQ(scene.ScrollOffset, -64);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"cursor"}));
  Press(scene, ibDown);  // ignored while the list moves
  EXPECT_EQ(scene.Selected, 4);
  Idle(scene, 3);
  EXPECT_EQ(scene.ScrollOffset, -32);
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "save/scrolling"), "");
  Idle(scene, 3);
  EXPECT_EQ(scene.ScrollOffset, -8);
  Idle(scene, 1);  // the eighth frame
  EXPECT_EQ(scene.ScrollOffset, 0);
  Press(scene, ibUp, 3);
  EXPECT_EQ(scene.Selected, 1);
  Idle(scene, 8);
  EXPECT_EQ(scene.TopSlot, 1);
  recorder.Take();
  Press(scene, ibUp);  // already on slot 1: nothing, not even a sound
  EXPECT_EQ(scene.Selected, 1);
  EXPECT_TRUE(recorder.Take().empty());

  system->LastSaveSlot = 15;
  Open(true);
  recorder.Take();
  Press(scene, ibDown);
  EXPECT_EQ(scene.Selected, 15);
  EXPECT_EQ(scene.TopSlot, 13);
  EXPECT_TRUE(recorder.Take().empty());
}

TEST_F(SaveScene, SavingFillsTheSlotAndReturnsToWhereTheSceneCameFrom) {
  system->LastSaveSlot = 4;
  Open(true, true);
  Press(scene, ibDown);
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scMenu);
  EXPECT_EQ(system->LastSaveSlot, 5);
  EXPECT_EQ(system->SaveCount, 1);
  ASSERT_TRUE(saves.ReadHeader(5));
  EXPECT_EQ(saves.Header.LeaderName, "Alex");
  EXPECT_EQ(saves.Header.LeaderLevel, 5);

  Open(true, false);  // the event command: back to the field
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(system->SaveCount, 2);
}

TEST_F(SaveScene, ASaveTheDiskRefusesKeepsTheOldSlotAndTheScene) {
  SaveAt(3, 45000);
  const std::vector<uint8_t> before = ReadBytes(SlotFile(3));
  system->LastSaveSlot = 3;
  Open(true, true);
  saves.WriteCall = [](int, const uint8_t*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  };
  recorder.Take();
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scSaveFile);
  EXPECT_EQ(system->SaveCount, 0);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"decision", "buzzer"}));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Save03.lsd"), std::string::npos) << errors[0];
  EXPECT_EQ(ReadBytes(SlotFile(3)), before);
}

TEST_F(SaveScene, LoadModeBuzzesOnEmptySlotsAndCancelGoesBackToTheTitle) {
  SaveAt(2, 45000);
  Open(false);
  Press(scene, ibUp);
  ASSERT_EQ(scene.Selected, 1);
  recorder.Take();
  Press(scene, ibDecision);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"buzzer"}));
  EXPECT_EQ(system->Scene, scSaveFile);
  Press(scene, ibCancel);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"cancel"}));
  EXPECT_EQ(system->Scene, scTitle);
  EXPECT_FALSE(scene.Started);
}

TEST_F(SaveScene, LoadingReplacesTheGameAndADamagedSlotReturnsToTheTitle) {
  party->Party.Gold = 500;
  SaveAt(6, 45000);
  party->Party.Gold = 3;
  Open(false);
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(party->Party.Gold, 500);
  EXPECT_TRUE(errors.empty());

  // The header still reads, the rest is cut off.
  std::vector<uint8_t> bytes = ReadBytes(SlotFile(6));
  bytes.resize(bytes.size() - 3);
  WriteBytes(SlotFile(6), bytes);
  Open(false);
  ASSERT_TRUE(scene.SlotWindows[5]->HoldsGame());
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scTitle);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("The save in slot 6 (Save06.lsd) is damaged: Stream read error at byte ", 0), 0u)
      << errors[0];
  EXPECT_EQ(party->Party.Gold, 0);  // nothing of the damaged file stayed

  // Gone between the list and the choice: the title again, with a message.
  SaveAt(6, 45000);
  Open(false);
  ASSERT_TRUE(scene.SlotWindows[5]->HoldsGame());
  std::filesystem::remove(SlotFile(6));
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scTitle);
  EXPECT_EQ(errors.back(), "The save in slot 6 (Save06.lsd) is gone.");
}

// A file whose header cannot be read is shown as damaged, cannot be loaded, and a save over it
// keeps the old file beside the slot, telling the player where.
TEST_F(SaveScene, ADamagedSlotIsMarkedAndASaveOverItKeepsTheOldFile) {
  const std::vector<uint8_t> garbage = {'L', 'c', 'f', 0xFF, 0xFF, 0xFF};
  WriteBytes(SlotFile(2), garbage);
  std::filesystem::create_directory(SlotFile(3));  // not even a file
  Open(false);
  EXPECT_TRUE(scene.SlotWindows[1]->IsDamaged());
  EXPECT_TRUE(scene.SlotWindows[2]->IsDamaged());
  EXPECT_FALSE(scene.SlotWindows[0]->IsDamaged());  // no file: empty
  EXPECT_EQ(testpics::CompareWithGolden(draw.Board, "save/damaged_slots"), "");
  Press(scene, ibDown);
  recorder.Take();
  Press(scene, ibDecision);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"buzzer"}));
  EXPECT_EQ(system->Scene, scSaveFile);

  // Saving over it when the disk refuses: the slot is as it was and no copy is left over.
  system->LastSaveSlot = 2;
  Open(true);
  saves.WriteCall = [](int, const uint8_t*, size_t) -> long {
    errno = ENOSPC;
    return -1;
  };
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scSaveFile);
  EXPECT_EQ(ReadBytes(SlotFile(2)), garbage);
  EXPECT_FALSE(std::filesystem::exists(SlotFile(2) + ".damaged"));
  errors.clear();

  saves.WriteCall = {};
  Open(true);
  Press(scene, ibDecision);
  EXPECT_EQ(system->Scene, scField);
  EXPECT_EQ(ReadBytes(SlotFile(2) + ".damaged"), garbage);
  ASSERT_TRUE(saves.ReadHeader(2));
  EXPECT_EQ(saves.Header.LeaderName, "Alex");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "The save in slot 2 (Save02.lsd) could not be read; it is kept as \"" + SlotFile(2) +
                           ".damaged\" beside the new save.");

  // Damaged again later: the first kept copy stays, the second gets its own name.
  WriteBytes(SlotFile(2), {});
  Open(true);
  Press(scene, ibDecision);
  EXPECT_EQ(ReadBytes(SlotFile(2) + ".damaged"), garbage);
  EXPECT_TRUE(std::filesystem::exists(SlotFile(2) + ".damaged2"));
  EXPECT_EQ(std::filesystem::file_size(SlotFile(2) + ".damaged2"), 0u);

  // A readable slot is replaced as always, with nothing kept.
  Open(true);
  Press(scene, ibDecision);
  EXPECT_FALSE(std::filesystem::exists(SlotFile(2) + ".damaged3"));
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
