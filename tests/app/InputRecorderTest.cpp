// The input recorder writes what the game received as an input script that reads back to the
// same events at the same frames, with the seed; auto-repeats, unnamed keys and keys already
// down give no line, and losing the focus lets go of the held keys. New options of scripted runs
// are read from the command line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/InputRecorder.h"
#include "app/PlayerOptions.h"
#include "platform/VirtualKeys.h"
#include "platform/headless/InputScript.h"
#include "support/TempFolder.h"

namespace {

using platform::Event;
namespace vk = platform::vk;

Event Key(int code, bool down, bool repeat = false) {
  Event e;
  e.type = down ? Event::Type::KeyDown : Event::Type::KeyUp;
  e.key = code;
  e.repeat = repeat;
  return e;
}

Event Mouse(int button, bool down) {
  Event e;
  e.type = down ? Event::Type::MouseDown : Event::Type::MouseUp;
  e.button = button;
  return e;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TEST(InputRecorder, RecordingReadsBackAsTheSameEvents) {
  TempFolder folder;
  const std::string path = folder.Path() + "session.txt";
  // Frame by frame: what arrives before frame n's input update is recorded as frame n.
  const std::vector<std::vector<Event>> frames = {
      {Key(vk::Down, true)},                                                // frame 1
      {Key(vk::Down, true, true), Key(vk::Pause, true)},                    // 2: a repeat, an unnamed key
      {},                                                                   // 3
      {Key(vk::Down, false), Key(vk::Space, true), Key(vk::Space, false)},  // 4: a tap
      {Mouse(0, true), Key(vk::Letter('Z'), true)},                         // 5
      {Mouse(0, false)},                                                    // 6
  };
  {
    TInputRecorder recorder(path, 31337);
    for (const auto& events : frames) {
      for (const Event& e : events) recorder.OnEvent(e);
      recorder.FrameEnded();
    }
  }
  const std::string text = ReadAll(path);
  EXPECT_NE(text.find("\n6 up MouseLeft\n"), std::string::npos) << text;
  const auto script = platform::ParseInputScript(text);
  EXPECT_EQ(script.seed, 31337u);
  struct Line {
    int frame;
    Event::Type type;
    int code;
  };
  const Line expected[] = {
      {1, Event::Type::KeyDown, vk::Down},  {4, Event::Type::KeyUp, vk::Down},
      {4, Event::Type::KeyDown, vk::Space}, {4, Event::Type::KeyUp, vk::Space},
      {5, Event::Type::MouseDown, 0},       {5, Event::Type::KeyDown, vk::Letter('Z')},
      {6, Event::Type::MouseUp, 0},
  };
  ASSERT_EQ(script.events.size(), std::size(expected)) << text;
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& got = script.events[i];
    EXPECT_EQ(got.frame, expected[i].frame) << i;
    EXPECT_EQ(got.event.type, expected[i].type) << i;
    const bool mouse = got.event.type == Event::Type::MouseDown || got.event.type == Event::Type::MouseUp;
    EXPECT_EQ(mouse ? got.event.button : got.event.key, expected[i].code) << i;
  }
  EXPECT_NE(text.find("# 6 frames"), std::string::npos) << text;
}

TEST(InputRecorder, LosingTheFocusReleasesTheHeldKeys) {
  TempFolder folder;
  const std::string path = folder.Path() + "focus.txt";
  {
    TInputRecorder recorder(path, 1);
    recorder.OnEvent(Key(vk::Left, true));
    recorder.OnEvent(Key(vk::LShift, true));
    recorder.FrameEnded();
    Event lost;
    lost.type = Event::Type::FocusLost;
    recorder.OnEvent(lost);
    recorder.OnEvent(Key(vk::Left, false));  // already let go of
  }
  const auto script = platform::ParseInputScript(ReadAll(path));
  ASSERT_EQ(script.events.size(), 4u);
  EXPECT_EQ(script.events[2].frame, 2);
  EXPECT_EQ(script.events[2].event.type, Event::Type::KeyUp);
  EXPECT_EQ(script.events[3].event.type, Event::Type::KeyUp);
}

TEST(InputRecorder, AFileThatCannotBeWrittenIsRefused) {
  TempFolder folder;
  EXPECT_THROW(TInputRecorder(folder.Path() + "missing/folder/session.txt", 1), std::runtime_error);
}

TEST(ScenarioOptions, ScriptedRunOptions) {
  auto o =
      ParsePlayerOptions({"--headless", "--save-on-exit", "end.lsd", "--record", "rec.txt", "--random-input", "42"});
  EXPECT_EQ(o.saveOnExit, "end.lsd");
  EXPECT_EQ(o.recordPath, "rec.txt");
  EXPECT_EQ(o.randomInput, 42u);
  EXPECT_FALSE(o.seedGiven);
  EXPECT_TRUE(ParsePlayerOptions({"--headless", "--seed", "3"}).seedGiven);
  // Random presses in a real window would fight the player's own.
  EXPECT_THROW(ParsePlayerOptions({"--random-input", "1"}), std::invalid_argument);
  EXPECT_THROW(ParsePlayerOptions({"--headless", "--random-input", "x"}), std::invalid_argument);
  EXPECT_THROW(ParsePlayerOptions({"--save-on-exit"}), std::invalid_argument);
}
