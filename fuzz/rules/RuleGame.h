#pragma once
// A small valid game made from fuzzer bytes: the build folder's demo game with its pictures,
// music and database, whose three maps get new events, whose troops get new battle pages and
// which gets common events. Every page, trigger, condition and script line is drawn from the
// bytes: scripts use every event command, with operands mostly in their ranges and now and then
// just outside them, and blocks (choices, branches, loops, battle, shop and inn cases) nested as
// the editor writes them.

#include <cstdint>
#include <filesystem>
#include <span>

// Reads the fuzzer's bytes one draw at a time; once they are used up every draw is 0, so any
// input, even an empty one, makes a game.
class TRuleBytes {
 public:
  explicit TRuleBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0; }
  // A number from 0 to n - 1 (n from 1 to 65536).
  int Below(int n);
  // A number from lo to hi.
  int Range(int lo, int hi) { return lo + Below(hi - lo + 1); }
  bool OneIn(int n) { return Below(n) == 0; }
  // An operand of a command whose range is lo to hi: mostly inside, one time in 32 just
  // outside (lo - 1 or hi + 1).
  int Operand(int lo, int hi);
  bool Exhausted() const { return pos_ >= bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t pos_ = 0;
};

// Writes the game drawn from `bytes` into `game`, a copy of `demo` (the demo game of a build
// folder) made by the caller: the database and the three map units are replaced. Raises what
// reading the demo's files raises.
void WriteRuleGame(std::span<const uint8_t> bytes, const std::filesystem::path& demo,
                   const std::filesystem::path& game);
