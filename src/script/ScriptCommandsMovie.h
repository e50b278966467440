#pragma once
// ScriptCommandsMovie: the event commands of the movie.

class TScriptCommandTable;

void RegisterMovieCommands(TScriptCommandTable& Table);
