// One field frame of screen effects and pictures: heavy rain (strength 2), a shaking screen, a
// tone change under way, and all fifty pictures (48 x 48), of which half turn or wave; of the
// others half have translucent halves, and one picture in five is zoomed to 150 percent.
// Measured: updating the screen effects and the pictures, then drawing the weather and the fifty
// pictures onto a 320 x 240 board. Figure to reach: 0.6 ms or less a frame on one core (reported
// as ms_per_frame, from processor time).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>

#include "files/GameFiles.h"
#include "graphics/TesselBitmap.h"
#include "graphics/TesselPng.h"
#include "platform/Random.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"

namespace {

// A game folder with one 48 x 48 picture of varied colours and a transparent border.
std::string MakeGameFolder() {
  const std::string folder = (std::filesystem::temp_directory_path() / "torvel-effects-bench").string() + "/";
  std::filesystem::create_directories(folder + "Picture");
  TTesselPng png;
  png.SetFormat(8, 48, 48);
  for (int i = 0; i < 256; ++i) {
    png.Palette[i * 3] = static_cast<uint8_t>(i * 37);
    png.Palette[i * 3 + 1] = static_cast<uint8_t>(255 - i * 11);
    png.Palette[i * 3 + 2] = static_cast<uint8_t>(i * 5);
  }
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x) {
      const bool border = x < 4 || y < 4 || x >= 44 || y >= 44;
      png.Row(y)[x] = border ? 0 : static_cast<uint8_t>(1 + (x * 3 + y * 7) % 200);
    }
  WriteWholeFile(folder + "Picture/Icon.png", png.SaveToMemory());
  return folder;
}

void BM_FieldFrameEffects(benchmark::State& state) {
  const std::string previousFolder = GameFolder;
  GameFolder = MakeGameFolder();
  SeedRandom(1);

  TLcfgScreen screen;
  screen.SetWeather(wtRain, 2);
  screen.StartShake(6, 5, TLcfgScreen::kEndlessShake, 1);
  TLcfgPicture pictures;
  for (int id = 1; id <= TLcfgPicture::kPictureCount; ++id) {
    const int x = 24 + (id * 53) % 272, y = 24 + (id * 31) % 192;
    const int effect = id % 2 == 0 ? (id % 4 == 0 ? peRotation : peWave) : peNone;
    // Of the still pictures, every other one has translucent halves; one in five is zoomed.
    const bool halves = effect == peNone && id % 4 == 1;
    const int magnify = id % 5 == 0 ? 150 : 100;
    pictures.Item(id).Show("Icon", x, y, id % 7 == 0, magnify, halves ? 40 : 0, halves ? 60 : 0, halves, 100, 100, 100,
                           100, effect, effect == peWave ? 3 : 5);
  }
  TTesselBoard board(320, 240);

  int frame = 0;
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    // A tone change always under way: a new one starts whenever the last has ended.
    if (screen.ToneDuration == 0) screen.Tint(frame % 2 ? 60 : 140, 100, frame % 2 ? 140 : 60, 80, 90);
    ++frame;
    screen.Update();
    pictures.UpdateAll();
    screen.DrawWeather(board);
    pictures.DrawAll(board, screen);
    benchmark::ClobberMemory();
  }
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["ms_per_frame"] = seconds * 1000 / static_cast<double>(std::max<int64_t>(1, state.iterations()));

  GameFolder = previousFolder;
  std::filesystem::remove_all(std::filesystem::temp_directory_path() / "torvel-effects-bench");
}
BENCHMARK(BM_FieldFrameEffects)->Unit(benchmark::kMicrosecond);

}  // namespace
