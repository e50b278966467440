// The message window's share of a field frame while it types: one Update and one Draw onto the
// 320 x 240 back board, with a face on the left, four lines of mixed full- and half-width text
// with colour codes, typed at speed 1 and reopened (without the opening animation) when done.
// Figure to reach: 0.3 ms or less per frame on one core.
#include <benchmark/benchmark.h>

#include <ctime>
#include <string>
#include <vector>

#include "graphics/TestPictures.h"
#include "input/MultiInput.h"
#include "platform/Host.h"
#include "windows/MessageWindow.h"

namespace {

std::vector<std::string> FourLines() {
  std::vector<std::string> lines;
  for (int line = 0; line < 4; ++line) {
    std::string text = "\\C[" + std::to_string(line * 3) + "]Line " + std::to_string(line) + ": ";
    for (int c = 0; c < 10; ++c) {
      const int code = 0x829F + ((c * 7 + line * 5) % 83);  // kana
      text += static_cast<char>(code >> 8);
      text += static_cast<char>(code & 0xFF);
    }
    text += " $A and $$5";
    lines.push_back(text);
  }
  return lines;
}

void MessageWindowTypingFrame(benchmark::State& state) {
  std::unique_ptr<platform::Host> host = platform::CreateHeadlessHost({});
  TMultiInput input(*host);
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  testpics::MakeSystemSheet(graphic.SystemSheet);
  TTesselSheet face(48, 48);
  face.FillRect(Bounds(8, 8, 32, 32), 3);
  face.Transparent = true;

  TWindowContext context;
  context.SystemGraphic = &graphic;
  context.Board = &board;
  context.Input = &input;
  context.TranslucentWindows = [] { return true; };
  TMessageContext messages;
  messages.Face = [&face] { return &face; };
  TLcfMessageWindow window(context, messages);
  const std::vector<std::string> lines = FourLines();
  auto open = [&] {
    window.Open();
    for (const std::string& line : lines) window.AddLine(line);
  };
  open();

  const std::clock_t start = std::clock();
  for (auto _ : state) {
    if (window.AllTyped()) open();
    window.Update();
    window.Draw();
    benchmark::ClobberMemory();
  }
  // Processor time, so that other programs on the machine do not count.
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(MessageWindowTypingFrame);

}  // namespace
