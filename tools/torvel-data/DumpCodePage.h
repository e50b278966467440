#pragma once
// DumpCodePage: the code page the data tool reads and writes a file's texts in.
//
// dump: the --code-page option; else, when the file's folder holds a game (its database and map
// tree), the player's rule for that game: the CodePage key of its TORVEL_RT.ini, else detection
// from the texts of its database and map tree; else detection from the file's own texts (a save
// alone gives 932). A dump in another code page than 932 names it in a top-level "codePage"
// member, which build reads back; build's --code-page option wins over that member.

#include <filesystem>
#include <optional>
#include <vector>

#include "RecordJson.h"

int ChooseDumpCodePage(const std::filesystem::path& path, DataFileKind kind, const std::vector<uint8_t>& bytes,
                       std::optional<int> option);
// The code page a JSON file's texts are written in: `option`, else its "codePage" member, else
// 932. Raises EJsonFormatError for a code page the tool does not read.
int ChooseBuildCodePage(const Json& json, std::optional<int> option);
// The player's rule for the game in `folder` (ini key, else detection); 932 when the folder's
// data files do not read.
int ChooseGameFolderCodePage(const std::string& folder);
