// A save killed half-way: a child process saves over a slot and is killed (SIGKILL, no clean-up
// of any kind) after writing half of the new file; the slot must still hold the old save, read
// as before, and the next save must go through.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <iterator>

#include "battle/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "files/GameFiles.h"
#include "save/GameState.h"
#include "save/SaveData.h"
#include "support/TempFolder.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(SaveKill, AKillHalfWayThroughASaveLeavesTheOldSlotAsItWas) {
  TSTJMBPCWUWX database;
  database.Player.Need(1).Name = "Alex";
  TempFolder folder;
  SetGameFolder(folder.Path(), folder.Path() + "player");
  TLcfgSystem system;
  GameSystem = &system;
  TGameState state;
  TLcfgSaveData saves;
  saves.GameFolder = folder.Path();
  saves.ReadOnly = false;
  saves.Clock = [] { return 36526.5; };
  state.Reset();
  state.Party->Party.AddMember(1);
  state.Party->Party.Gold = 1234;
  saves.Save(3);
  const std::string slot = saves.SavePath(3);
  const std::vector<uint8_t> before = ReadBytes(slot);
  ASSERT_GT(before.size(), 12u);

  state.Party->Party.Gold = 9;
  saves.Clock = [] { return 40000.25; };
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    saves.WriteCall = [](int fd, const uint8_t* data, size_t count) -> long {
      if (::write(fd, data, count / 2) < 0) _exit(2);
      ::raise(SIGKILL);
      return -1;
    };
    try {
      saves.Save(3);
    } catch (...) {
    }
    _exit(3);  // only reached when the kill did not happen
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGKILL);

  EXPECT_EQ(ReadBytes(slot), before);
  ASSERT_TRUE(saves.ReadHeader(3));
  EXPECT_EQ(saves.Header.SaveTime, 36526.5);
  EXPECT_EQ(saves.Header.LeaderName, "Alex");

  saves.Save(3);
  ASSERT_TRUE(saves.ReadHeader(3));
  EXPECT_EQ(saves.Header.SaveTime, 40000.25);
  EXPECT_NE(ReadBytes(slot), before);
  GameSystem = nullptr;
}

}  // namespace
