// Random input: one seed gives the same presses, and each scene the game reports has its own mix,
// weighted to carry the game into the other scenes (the save command from the menu, Continue
// from the title, F9 in a test play, commands in battle).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/VirtualKeys.h"
#include "platform/headless/RandomInput.h"

using platform::RandomInput;
using platform::RandomScene;
namespace vk = platform::vk;

namespace {
std::string Describe(const std::vector<platform::Event>& events) {
  std::string text;
  for (const auto& e : events)
    text += (e.type == platform::Event::Type::KeyDown ? "+" : "-") + std::to_string(e.key) + " ";
  return text;
}
}  // namespace

TEST(RandomInput, TheSameSeedGivesTheSamePresses) {
  platform::RandomInput a(99), b(99), c(100);
  std::string runA, runB, runC;
  for (int frame = 1; frame <= 2000; ++frame) {
    runA += Describe(a.EventsBeforeFrame(frame));
    runB += Describe(b.EventsBeforeFrame(frame));
    runC += Describe(c.EventsBeforeFrame(frame));
  }
  EXPECT_EQ(runA, runB);
  EXPECT_NE(runA, runC);
}

TEST(RandomInput, ArrowsAreHeldAndReleasedAndButtonsTapped) {
  platform::RandomInput input(7);
  int downs[platform::vk::Count] = {}, ups[platform::vk::Count] = {};
  int held = 0, maxHeld = 0;
  for (int frame = 1; frame <= 20000; ++frame) {
    for (const auto& e : input.EventsBeforeFrame(frame)) {
      const bool down = e.type == platform::Event::Type::KeyDown;
      (down ? downs : ups)[e.key]++;
      const bool arrow = e.key >= platform::vk::Left && e.key <= platform::vk::Down;
      if (arrow) held += down ? 1 : -1;
      maxHeld = std::max(maxHeld, held);
      ASSERT_GE(held, 0);
    }
  }
  EXPECT_EQ(maxHeld, 1) << "one arrow at a time";
  for (int vk : {platform::vk::Down, platform::vk::Left, platform::vk::Right, platform::vk::Up})
    EXPECT_GT(downs[vk], 20) << vk;
  EXPECT_GT(downs[platform::vk::Space], downs[platform::vk::Escape]);
  EXPECT_GT(downs[platform::vk::Escape], 0);
  EXPECT_EQ(downs[platform::vk::Space], ups[platform::vk::Space]);
}

namespace {

// One key going down in a run, with the frame it arrives before and the frames it stays down.
struct Press {
  int frame = 0;
  int vk = 0;
  int heldFrames = 0;
};

// The presses of `frames` frames played in `scene` (told before the first frame).
std::vector<Press> PressesIn(RandomScene scene, int frames, uint32_t seed = 5) {
  RandomInput input(seed);
  input.SetScene(scene);
  std::vector<Press> presses;
  for (int frame = 1; frame <= frames; ++frame) {
    for (const auto& e : input.EventsBeforeFrame(frame)) {
      if (e.type == platform::Event::Type::KeyDown) {
        presses.push_back({frame, e.key, 0});
      } else {
        for (auto it = presses.rbegin(); it != presses.rend(); ++it)
          if (it->vk == e.key) {
            it->heldFrames = frame - it->frame;
            break;
          }
      }
    }
  }
  return presses;
}

int CountKey(const std::vector<Press>& presses, int key) {
  return static_cast<int>(std::count_if(presses.begin(), presses.end(), [key](const Press& p) { return p.vk == key; }));
}

// The keys pressed, one letter each: D down, U up, L left, R right, S Decision, C Cancel, 9 F9,
// K Ctrl, T F12.
std::string Keys(const std::vector<Press>& presses) {
  std::string keys;
  for (const Press& p : presses) {
    switch (p.vk) {
      case vk::Down: keys += 'D'; break;
      case vk::Up: keys += 'U'; break;
      case vk::Left: keys += 'L'; break;
      case vk::Right: keys += 'R'; break;
      case vk::Space: keys += 'S'; break;
      case vk::Escape: keys += 'C'; break;
      case vk::F9: keys += '9'; break;
      case vk::Control: keys += 'K'; break;
      case vk::F12: keys += 'T'; break;
      default: keys += '?'; break;
    }
  }
  return keys;
}

}  // namespace

TEST(RandomInput, SceneNamesAreKnownAndOthersTakeTheGeneralMix) {
  EXPECT_EQ(platform::RandomSceneNamed("field"), RandomScene::Field);
  EXPECT_EQ(platform::RandomSceneNamed("load"), RandomScene::Load);
  EXPECT_EQ(platform::RandomSceneNamed("gameover"), RandomScene::GameOver);
  EXPECT_EQ(platform::RandomSceneNamed("shop"), RandomScene::Other);
  EXPECT_EQ(platform::RandomSceneNamed(""), RandomScene::Other);
}

TEST(RandomInput, ANewSceneGetsNoPressesWhileItFadesInAndHeldKeysAreReleased) {
  RandomInput input(3);
  input.SetScene(RandomScene::Field);
  int held = 0;
  for (int frame = 1; frame <= 2000; ++frame)
    for (const auto& e : input.EventsBeforeFrame(frame)) held += e.type == platform::Event::Type::KeyDown ? 1 : -1;
  // Walk on until an arrow is down, then change the scene.
  int frame = 2001;
  for (; held == 0; ++frame)
    for (const auto& e : input.EventsBeforeFrame(frame)) held += e.type == platform::Event::Type::KeyDown ? 1 : -1;
  input.SetScene(RandomScene::Menu);
  for (int settle = 0; settle < 60; ++settle, ++frame)
    for (const auto& e : input.EventsBeforeFrame(frame)) {
      ASSERT_EQ(e.type, platform::Event::Type::KeyUp) << "frame " << frame;
      --held;
    }
  EXPECT_EQ(held, 0);
}

TEST(RandomInput, TheMenuOftenGoesDownToTheSaveCommand) {
  const auto presses = PressesIn(RandomScene::Menu, 20000);
  const std::string keys = Keys(presses);
  int toSave = 0;
  for (size_t at = keys.find("DDDDS"); at != std::string::npos; at = keys.find("DDDDS", at + 1))
    if (at == 0 || keys[at - 1] != 'D') ++toSave;
  EXPECT_GT(toSave, 20);
  EXPECT_GT(CountKey(presses, vk::Escape), 10) << "the menu is left too";
  // Cursors move on the repeated view: every planned press stays down over two input updates.
  for (const Press& p : presses) {
    if (p.vk == vk::Down) {
      ASSERT_GE(p.heldFrames, 2) << "frame " << p.frame;
    }
  }
}

TEST(RandomInput, AFreshTitleIsNeverShutDown) {
  // The cursor of the title's three commands (wrapping), from New Game on a fresh title: each
  // Decision takes New Game or tries Continue (and comes back), never Shut Down.
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    int cursor = 0, continues = 0, newGames = 0;
    for (const Press& p : PressesIn(RandomScene::Title, 20000, seed)) {
      if (p.vk == vk::Down) cursor = (cursor + 1) % 3;
      if (p.vk == vk::Up) cursor = (cursor + 2) % 3;
      if (p.vk != vk::Space) continue;
      ASSERT_NE(cursor, 2) << "seed " << seed << " frame " << p.frame;
      (cursor == 1 ? continues : newGames)++;
    }
    EXPECT_GT(continues, 10) << seed;
    EXPECT_GT(newGames, continues) << seed;
  }
}

TEST(RandomInput, EachSceneHasItsOwnPresses) {
  const auto field = PressesIn(RandomScene::Field, 60000);
  EXPECT_GT(CountKey(field, vk::F9), 5) << "F9 for the debug scene of a test play";
  EXPECT_GT(CountKey(field, vk::Control), 5) << "Ctrl held to walk through walls in a test play";
  EXPECT_GT(CountKey(field, vk::Escape), 50) << "Cancel opens the menu";
  for (const Press& p : field) {
    if (p.vk == vk::F9) {
      EXPECT_GE(p.heldFrames, 2) << "F9 is read as held";
    }
  }

  const std::string battle = Keys(PressesIn(RandomScene::Battle, 20000));
  for (const char* command : {"SSS", "SDSS", "SDDSS", "SDDDSS", "SDDDDSS"})
    EXPECT_NE(battle.find(command), std::string::npos) << "the command " << command << " is chosen";

  const auto gameOver = PressesIn(RandomScene::GameOver, 2000);
  EXPECT_EQ(CountKey(gameOver, vk::Space), static_cast<int>(gameOver.size())) << "only Decision";
  EXPECT_GT(gameOver.size(), 20u);

  const std::string debug = Keys(PressesIn(RandomScene::Debug, 5000));
  EXPECT_NE(debug.find('C'), std::string::npos) << "the debug scene is left";
  EXPECT_EQ(debug.find_first_of("9KT"), std::string::npos);
}

TEST(RandomInput, EveryBattleGetsPastItsPartyCommandAndItsMessages) {
  // A quarter of the battles give the actors no command; each of them still chooses at the
  // party's Fight / Auto / Escape window and closes a message that waits for its key.
  int idleBattles = 0;
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    for (platform::RandomWait wait : {platform::RandomWait::PartyCommand, platform::RandomWait::Message}) {
      RandomInput input(seed);
      input.SetScene(RandomScene::Battle);
      input.SetWaitingFor(wait);
      int spaces = 0;
      for (int frame = 1; frame <= 600; ++frame)
        for (const auto& e : input.EventsBeforeFrame(frame))
          spaces += e.type == platform::Event::Type::KeyDown && e.key == vk::Space;
      EXPECT_GT(spaces, 0) << "seed " << seed;
    }
    RandomInput input(seed);
    input.SetScene(RandomScene::Battle);
    int spaces = 0;
    for (int frame = 1; frame <= 3000; ++frame)
      for (const auto& e : input.EventsBeforeFrame(frame))
        spaces += e.type == platform::Event::Type::KeyDown && e.key == vk::Space;
    idleBattles += spaces == 0;
  }
  EXPECT_GT(idleBattles, 0) << "some battles give the actors no command";
  EXPECT_LT(idleBattles, 12);
  EXPECT_EQ(platform::RandomWaitNamed("party"), platform::RandomWait::PartyCommand);
  EXPECT_EQ(platform::RandomWaitNamed("message"), platform::RandomWait::Message);
  EXPECT_EQ(platform::RandomWaitNamed(""), platform::RandomWait::Nothing);
}

TEST(RandomInput, AnIdleBattleGetsCommandsAfterAMinute) {
  // Monsters that never strike would keep an idle battle going for ever.
  for (uint32_t seed = 1; seed <= 16; ++seed) {
    RandomInput input(seed);
    input.SetScene(RandomScene::Battle);
    int firstSpace = 0;
    for (int frame = 1; frame <= 6000 && firstSpace == 0; ++frame)
      for (const auto& e : input.EventsBeforeFrame(frame))
        if (e.type == platform::Event::Type::KeyDown && e.key == vk::Space) firstSpace = frame;
    EXPECT_GT(firstSpace, 0) << "seed " << seed;
  }
}
