#include "DumpCodePage.h"

#include <memory>

#include "data/DataBaseObj.h"
#include "data/GameTextsCodePage.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/RecordTexts.h"
#include "files/GameFiles.h"
#include "platform/CodePage.h"
#include "platform/CodePageDetector.h"
#include "platform/FileLookup.h"
#include "platform/IniFile.h"
#include "platform/SafeFile.h"

namespace {

int Supported(int codePage) {
  if (!platform::IsSupportedCodePage(codePage)) FailJson("codePage", platform::UnsupportedCodePageMessage(codePage));
  return codePage;
}

std::vector<std::string> FileTexts(DataFileKind kind, const std::vector<uint8_t>& bytes) {
  std::vector<std::string> texts;
  switch (kind) {
    case DataFileKind::Database: {
      auto database = std::make_unique<TSTJMBPCWUWX>();
      database->LoadFromBytes(bytes);
      CollectDatabaseTexts(*database, texts);
      break;
    }
    case DataFileKind::MapTree: {
      TSTJMBPCWUW tree;
      tree.LoadFromBytes(bytes);
      CollectListTexts(tree, texts);
      break;
    }
    case DataFileKind::MapUnit: {
      auto map = std::make_unique<TLcfMap>();
      map->LoadFromBytes(bytes);
      CollectRecordTexts(*map, texts);
      break;
    }
    case DataFileKind::Save: break;
  }
  return texts;
}

std::vector<uint8_t> ReadSibling(const std::string& found) {
  return found.empty() ? std::vector<uint8_t>{} : platform::ReadRegularFile(found, platform::MaxResourceBytes);
}

// The player's rule for the game in `folder`; nothing when the folder holds no game.
std::optional<int> GameFolderCodePage(const std::string& folder) {
  const std::string database = platform::FindFileNoCase(folder, "TORVEL_RT.ldb", platform::EntryKind::File);
  const std::string tree = platform::FindFileNoCase(folder, "TORVEL_RT.lmt", platform::EntryKind::File);
  if (database.empty() || tree.empty()) return std::nullopt;
  const std::string ini = platform::FindFileNoCase(folder, "TORVEL_RT.ini", platform::EntryKind::File);
  if (!ini.empty())
    if (auto key = platform::IniFile::Load(ini).Integer("TORVEL_RT", "CodePage"); key && *key != 0)
      return Supported(*key);
  auto loaded = std::make_unique<TSTJMBPCWUWX>();
  loaded->LoadFromBytes(ReadSibling(database));
  TSTJMBPCWUW mapTree;
  mapTree.LoadFromBytes(ReadSibling(tree));
  // The player's own detection: database and map tree, then the maps until it is sure.
  return DetectGameCodePage(*loaded, mapTree, [&folder](int mapId) { return ReadMapFileIfAny(folder, mapId); });
}

}  // namespace

int ChooseDumpCodePage(const std::filesystem::path& path, DataFileKind kind, const std::vector<uint8_t>& bytes,
                       std::optional<int> option) {
  if (option) return Supported(*option);
  const std::string folder = path.has_parent_path() ? path.parent_path().string() : std::string(".");
  try {
    if (auto fromGame = GameFolderCodePage(folder)) return *fromGame;
  } catch (const EReadError&) {
    // A damaged game beside the file leaves the file's own texts to decide.
  } catch (const platform::EFileRefused&) {
    // A damaged game beside the file leaves the file's own texts to decide.
  }
  return platform::DetectCodePage(FileTexts(kind, bytes));
}

int ChooseBuildCodePage(const Json& json, std::optional<int> option) {
  if (option) return Supported(*option);
  if (json.is_object())
    if (auto it = json.find("codePage"); it != json.end()) return Supported(Int32OfJson(*it, "codePage"));
  return platform::DefaultCodePage;
}

int ChooseGameFolderCodePage(const std::string& folder) {
  try {
    if (auto fromGame = GameFolderCodePage(folder)) return *fromGame;
  } catch (const std::exception&) {
    // A damaged database or map tree is reported by the command that reads it.
  }
  return 932;
}
