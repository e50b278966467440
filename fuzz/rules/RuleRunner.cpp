// The rule fuzzer's long runs without libFuzzer: the same games, player and checks for a range of
// seeds (each seed's bytes drawn from it) or for the inputs of corpus folders and files. Faults are
// printed and the input kept in the findings folder, and the run goes on; a crash or a hang ends
// the process, after the line that names the seed or file it was playing.
//
//   rule_runner [--seeds FIRST COUNT] [--bytes N] [--frames N] [--findings DIR] [INPUT ...]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "RuleRun.h"

namespace fs = std::filesystem;

namespace {

struct TRunnerCounts {
  int runs = 0, gameErrors = 0, faults = 0;
};

std::vector<uint8_t> SeedBytes(uint32_t seed, size_t count) {
  std::mt19937 draw(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(draw());
  return bytes;
}

void Play(const TRuleGameFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes,
          const TRuleRunOptions& options, const fs::path& findings, TRunnerCounts& counts) {
  std::fprintf(stderr, "playing %s\n", name.c_str());
  const TRuleRunResult result = PlayRuleInput(folder, bytes, options, [](const std::string& fault) {
    std::fprintf(stderr, "rule runner: %s\n", fault.c_str());
    std::abort();
  });
  ++counts.runs;
  if (!result.gameError.empty()) ++counts.gameErrors;
  if (result.fault.empty()) return;
  ++counts.faults;
  std::printf("%s: %s\n", name.c_str(), result.fault.c_str());
  fs::create_directories(findings);
  std::ofstream(findings / name, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv) {
  TRuleRunOptions options;
  uint32_t firstSeed = 0, seeds = 0;
  size_t byteCount = 2048;
  fs::path findings = "fuzz/findings/rule_game";
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const auto next = [&] {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "%s needs a value\n", arg.c_str());
        std::exit(2);
      }
      return std::string(argv[++i]);
    };
    if (arg == "--seeds") {
      firstSeed = static_cast<uint32_t>(std::stoul(next()));
      seeds = static_cast<uint32_t>(std::stoul(next()));
    } else if (arg == "--bytes") {
      byteCount = std::stoul(next());
    } else if (arg == "--frames") {
      options.frames = std::stoi(next());
    } else if (arg == "--findings") {
      findings = next();
    } else {
      inputs.emplace_back(arg);
    }
  }
  const TRuleGameFolder folder(TORVEL_DEMO_GAME);
  TRunnerCounts counts;
  const auto start = std::chrono::steady_clock::now();
  for (uint32_t seed = firstSeed; seed - firstSeed < seeds; ++seed)
    Play(folder, "seed-" + std::to_string(seed), SeedBytes(seed, byteCount), options, findings, counts);
  for (const fs::path& input : inputs) {
    std::vector<fs::path> files;
    if (fs::is_directory(input)) {
      for (const fs::directory_entry& entry : fs::directory_iterator(input))
        if (entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
    } else {
      files.push_back(input);
    }
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      Play(folder, file.filename().string(), bytes, options, findings, counts);
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d games played in %.0f s (%d ended by the game's own error), %d faults\n", counts.runs, seconds,
              counts.gameErrors, counts.faults);
  return counts.faults > 0 ? 1 : 0;
}
