// The interpreter's speed: a script of 10,000 control-variables lines run in one frame of the
// foreground interpreter. Target: 2 ms or less for the 10,000 lines on one core (0.2 us a line).
#include <benchmark/benchmark.h>

#include "data/LD_Event.h"
#include "script/LGD_Scripter.h"
#include "support/NoSceneLinks.h"
#include "support/SilentAudio.h"
#include "world/LGD_System.h"

namespace {

void TenThousandVariableOperations(benchmark::State& state) {
  SilentAudio audio;
  TLcfgSystem system;
  system.Audio = &audio;
  GameSystem = &system;
  NoSceneLinks links;
  TLcfEventScriptList script;
  // Additions, multiplications and remainders over 50 variables, each with a variable operand.
  for (int i = 0; i < 9999; ++i) {
    const int operation = 1 + (i % 5);
    script.Add({10220, 0, "", {0, 1 + i % 50, 0, operation, 1, 1 + (i + 7) % 50}});
  }
  script.Add({0, 0, "", {}});
  TLcfgScripter scripter;
  for (auto _ : state) {
    scripter.StartScript(0, script);
    scripter.Run();
    benchmark::DoNotOptimize(system.GetVariable(1));
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  GameSystem = nullptr;
}
BENCHMARK(TenThousandVariableOperations)->Unit(benchmark::kMillisecond);

}  // namespace
