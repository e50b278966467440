#pragma once
// The window context of the running game, which every scene's windows draw through.

#include "windows/GameWindows.h"

// Points `context` at the running game's system graphic, the display's back board and the
// input object, with the system's cursor sound. Windows set up through it are translucent when
// the database's translucent-window option is set and the scene is the field or the battle, and
// draw no backdrop while the message-transparent option is on (every window, not only the
// message window). A scene calls it each time it opens: the system graphic may have changed
// since it last did.
void FillGameWindowContext(TWindowContext& context);
