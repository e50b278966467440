#pragma once
// ScriptCommandsMovie: the event command that plays a movie file over the picture (11560). The
// music and the wave player make room for it and come back afterwards, also when the movie fails.

class TScriptCommandTable;

void RegisterMovieCommands(TScriptCommandTable& Table);
