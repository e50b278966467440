// The rule fuzzer: each input is decoded into a small valid game (RuleGame.h), which the whole
// player plays headless from its start with the random player's presses, seeded from the input
// (RuleRun.h). Besides crashes and sanitizer findings, a hang, a soft-lock, a battle page started
// twice, HP or MP out of range and a save that does not load back stop the fuzzer with the fault
// on standard error (RuleChecks.h). An error that ends the game (a teleport to a map that does
// not exist) is the game's clean end, as in the player.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "RuleRun.h"

namespace {

const pthread_t kMainThread = pthread_self();

// The watchdog's thread cannot stop a frame that hangs: the main thread is stopped where it hangs,
// so that its stack is the one reported.
void ReportHang(const std::string& fault) {
  std::fprintf(stderr, "rule fuzzer: %s\n", fault.c_str());
  pthread_kill(kMainThread, SIGABRT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TRuleGameFolder folder(TORVEL_DEMO_GAME);
  const TRuleRunResult result = PlayRuleInput(folder, {data, size}, TRuleRunOptions{}, ReportHang);
  if (!result.fault.empty()) {
    std::fprintf(stderr, "rule fuzzer: %s\n", result.fault.c_str());
    std::abort();
  }
  return 0;
}
