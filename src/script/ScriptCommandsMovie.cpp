#include "script/ScriptCommandsMovie.h"

#include <string>

#include "audio/Cadence.h"
#include "files/GameFiles.h"
#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

constexpr int kPlayMovie = 11560;

// The wave player is closed while a movie plays; it comes back with the system sounds that the
// game keeps loaded.
void ReopenWave() {
  CadenceOpenWave();
  if (GameSystem) GameSystem->PreloadSystemSounds();
}

// S the file; P0 whether P1 and P2 name variables; P1, P2 the position; P3, P4 the size.
void PlayMovie(TScriptCall& Call) {
  // Wave music shares the wave player that the movie closes: it is stopped here and started
  // again afterwards.
  if (GameSystem && IsRiffFile(TLcfgSystem::MusicFile(GameSystem->CurrentMusic.Name))) GameSystem->FadeOutMusic(0);
  int32_t x = Call.P(1);
  int32_t y = Call.P(2);
  if (Call.P(0) != 0) {
    x = ScriptVariable(x);
    y = ScriptVariable(y);
  }
  CadenceCloseWave();
  try {
    if (GameDraw) GameDraw->PlayMovie(FindResourceFile(Call.Line.Text, "Movie", MovieExts), x, y, Call.P(3), Call.P(4));
    // Keys pressed during the movie are not taken as fresh presses afterwards.
    if (TMultiInput* input = GameScriptLinks().Input()) input->Update();
  } catch (...) {
    ReopenWave();
    throw;
  }
  ReopenWave();
  if (!GameSystem) return;
  GameSystem->CurrentMusic.FadeIn = 0;
  GameSystem->PlayMusic(GameSystem->CurrentMusic, false);
}

}  // namespace

void RegisterMovieCommands(TScriptCommandTable& Table) { Table.Add(kPlayMovie, &PlayMovie); }
