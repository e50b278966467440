#include "platform/Random.h"

#include <random>

namespace {
std::mt19937& Generator() {
  static std::mt19937 generator(5489u);
  return generator;
}
}  // namespace

int RandInt(int n) {
  if (n <= 0) return 0;
  // Multiply-shift keeps the draw uniform enough for game odds and identical on every build.
  return static_cast<int>((static_cast<uint64_t>(Generator()()) * static_cast<uint64_t>(n)) >> 32);
}

void SeedRandom(uint32_t seed) { Generator().seed(seed); }
