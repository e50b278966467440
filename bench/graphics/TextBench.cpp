// Drawing four lines of full-width text (19 characters each) into a 320 x 80 message window
// sheet, glyphs coming from the Shinonome fonts (cached after the first use). Figure to reach:
// 50 microseconds or less per four lines.
//
// FourLinesOfTextInCodePage/N: the same four lines' width (38 bytes each) of everyday text in
// code page N, glyphs from that code page's fonts. Figure to reach: within 20 % of the Japanese
// figure (FourLinesOfTextInCodePage/932).
//
// ColdMessageInCodePage/N: the first drawing of a four-line message of code page N with the
// game font just opened, so that every glyph is rendered from the font for the first time (a
// message of a new game, of a new map's names). Figure to reach: 0.1 ms or less per glyph
// (us_per_cold_glyph), so a message's first frame stays within a few milliseconds.
//
// OpenGameFontInCodePage/N: opening code page N's game font at start-up (reading the files and
// unpacking the gzip-packed ones once). Figure to reach: 100 ms or less.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <string>

#include "graphics/GR_System.h"
#include "platform/CodePage.h"

namespace {

void PrepareSystemSheet(TLcfSystemGraphic& graphic) {
  for (int y = 48; y < 80; ++y)
    for (int x = 0; x < 160; ++x) graphic.SystemSheet.ScanLine(y)[x] = static_cast<uint8_t>(1 + (x + y) % 7);
  graphic.SystemSheet.ScanLine(32)[16] = 9;  // with a shadow
}

// Processor time of the whole loop, so that other programs on the machine do not count.
void DrawFourLines(benchmark::State& state, TLcfSystemGraphic& graphic, const std::string (&lines)[4]) {
  TTesselSheet window(320, 80);
  // The lines once before the clock starts: the first use of a glyph renders it from the font
  // file (for the large fonts, after unpacking the file), which is start-up work, not drawing.
  for (int line = 0; line < 4; ++line) graphic.DrawText(window, 8, 4 + 16 * line, lines[line], line);
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    for (int line = 0; line < 4; ++line) graphic.DrawText(window, 8, 4 + 16 * line, lines[line], line);
    benchmark::ClobberMemory();
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["us_per_four_lines"] = seconds * 1e6 / static_cast<double>(state.iterations());
  // The pixels written (glyphs and shadows): the cost of a line grows with them, so fonts whose
  // glyphs have more ink draw more slowly.
  const auto ink = std::count_if(window.Pixels(), window.Pixels() + 320 * 80, [](uint8_t p) { return p != 0; });
  state.counters["pixels"] = static_cast<double>(ink);
}

void FourLinesOfText(benchmark::State& state) {
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  PrepareSystemSheet(graphic);
  // Kana and kanji: 19 two-byte characters per line.
  std::string lines[4];
  for (int line = 0; line < 4; ++line)
    for (int c = 0; c < 19; ++c) {
      const int code = line < 2 ? 0x829F + ((c * 5 + line * 3) % 83) : 0x889F + c + 19 * line;
      lines[line] += static_cast<char>(code >> 8);
      lines[line] += static_cast<char>(code & 0xFF);
    }
  DrawFourLines(state, graphic, lines);
}
BENCHMARK(FourLinesOfText);

// Everyday text of each code page, as UTF-8, repeated as needed; each line takes up to 38 bytes
// of it in its code page.
const char* SampleText(int codePage) {
  switch (codePage) {
    case 932:
      return "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじめじめした所で泣いていた"
             "事だけは記憶している。";
    case 1252: return "Élodie: «Où est le café?» Ça coûte 5 € à Zürich. Ærø, Straße, señor, naïve, crème brûlée.";
    case 1250: return "Příliš žluťoučký kůň úpěl ďábelské ódy. Zażółć gęślą jaźń. Árvíztűrő tükörfúrógép.";
    case 1251:
      return "Съешь же ещё этих мягких французских булок, да выпей чаю. В чащах юга жил бы цитрус? Да, но фальшивый "
             "экземпляр!";
    case 936:
      return "我们的国家是一个好地方，这里的人都很好。他说时要就出会可也你对生能而子那得于着下自之年过发后作里。";
    case 949:
      return "다람쥐 헌 쳇바퀴에 타고파. 오늘 날씨가 좋네요. 키스의 고유조건은 입술끼리 만나야 하고 특별한 기술은 "
             "필요치 않다.";
    case 950:
      return "我們的國家是一個好地方，這裡的人都很好。他說時要就出會可也你對生能而子那得於著下自之年過發後作裡。";
    default: return "";
  }
}

// Four lines of 38 bytes of the code page's sample text.
void MessageLines(int codePage, std::string (&lines)[4]) {
  const std::string sample = platform::FromUtf8(codePage, SampleText(codePage)).value_or("");
  std::string text = sample;
  while (!sample.empty() && text.size() < 4 * 38 + 2) text += sample;  // the sample again, as needed
  size_t at = 0;
  for (auto& line : lines) {
    while (at < text.size() && line.size() < 38) {
      const size_t length = platform::CharacterLengthIn(codePage, text, at);
      if (line.size() + length > 38) break;
      line += text.substr(at, length);
      at += length;
    }
  }
}

void FourLinesOfTextInCodePage(benchmark::State& state) {
  const int codePage = static_cast<int>(state.range(0));
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  graphic.SetGameFont(platform::OpenGameFont(platform::DefaultGameFontFiles(0, codePage), codePage), codePage);
  PrepareSystemSheet(graphic);
  std::string lines[4];
  MessageLines(codePage, lines);
  if (lines[3].empty()) state.SkipWithError("sample text too short");
  DrawFourLines(state, graphic, lines);
}
BENCHMARK(FourLinesOfTextInCodePage)->Arg(932)->Arg(1252)->Arg(1250)->Arg(1251)->Arg(936)->Arg(949)->Arg(950);

void ColdMessageInCodePage(benchmark::State& state) {
  const int codePage = static_cast<int>(state.range(0));
  TTesselBoard board(320, 240);
  TLcfSystemGraphic graphic(board);
  PrepareSystemSheet(graphic);
  std::string lines[4];
  MessageLines(codePage, lines);
  size_t glyphs = 0;
  for (const std::string& line : lines)
    for (size_t at = 0; at < line.size(); at += platform::CharacterLengthIn(codePage, line, at)) ++glyphs;
  TTesselSheet window(320, 80);
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    graphic.SetGameFont(platform::OpenGameFont(platform::DefaultGameFontFiles(0, codePage), codePage), codePage);
    state.ResumeTiming();
    const std::clock_t start = std::clock();
    for (int line = 0; line < 4; ++line) graphic.DrawText(window, 8, 4 + 16 * line, lines[line], line);
    benchmark::ClobberMemory();
    seconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["us_per_message"] = seconds * 1e6 / iterations;
  state.counters["us_per_cold_glyph"] = seconds * 1e6 / iterations / static_cast<double>(glyphs);
}
BENCHMARK(ColdMessageInCodePage)
    ->Arg(932)
    ->Arg(1252)
    ->Arg(1250)
    ->Arg(1251)
    ->Arg(936)
    ->Arg(949)
    ->Arg(950)
    ->Iterations(20);

void OpenGameFontInCodePage(benchmark::State& state) {
  const int codePage = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto font = platform::OpenGameFont(platform::DefaultGameFontFiles(0, codePage), codePage);
    benchmark::DoNotOptimize(font.get());
  }
}
BENCHMARK(OpenGameFontInCodePage)->Arg(932)->Arg(1252)->Arg(936)->Arg(949)->Arg(950)->Unit(benchmark::kMillisecond);

}  // namespace
