#pragma once
// The window context of the running game, which every scene's windows draw through.

#include "windows/GameWindows.h"

// Points `context` at the running game's system graphic, the display's back board and the
// input object, with the system's cursor sound. A scene calls it each time it opens: the system
// graphic may have changed since it last did.
void FillGameWindowContext(TWindowContext& context);
