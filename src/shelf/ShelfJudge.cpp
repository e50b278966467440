#include "shelf/ShelfJudge.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "platform/FileBudgets.h"
#include "platform/FileLookup.h"
#include "platform/MountedTree.h"
#include "platform/SafeFile.h"
#include "platform/archive/ZipArchive.h"

namespace {

// The first `count` bytes of the file (fewer when it is shorter). A file in a mounted archive is
// read whole, as it is the only way to read it, which also proves that its member unpacks.
std::string FileStart(const std::string& path, size_t count) {
  const std::vector<uint8_t> bytes = platform::ReadFileHead(path, count, platform::MaxDataFileBytes);
  return std::string(bytes.begin(), bytes.end());
}

// The signature a data file starts with: its length in one byte, then its letters.
std::string SignatureBytes(const std::string& signature) {
  return std::string(1, static_cast<char>(signature.size())) + signature;
}

// What is wrong with the data file `name` of `folder` ("no map tree TORVEL_RT.lmt"), or empty.
std::string JudgeDataFile(const std::string& folder, const char* name, const std::string& what,
                          const std::string& signature) {
  const std::string label = what + " " + name;
  const std::string path = platform::FindFileNoCase(folder, name, platform::EntryKind::Any);
  if (path.empty()) return "no " + label;
  const std::string expected = SignatureBytes(signature);
  try {
    if (FileStart(path, expected.size()) != expected) return "damaged " + label;
  } catch (const platform::EArchiveRefused&) {
    return "damaged " + label;
  } catch (const platform::EFileRefused& refused) {
    return "unreadable " + label + (refused.Reason().empty() ? "" : " (" + refused.Reason() + ")");
  }
  return {};
}

}  // namespace

std::string JudgeShelfGame(const std::string& folder) {
  if (std::string problem = JudgeDataFile(folder, kDatabaseFileName, "database", kDatabaseSignature); !problem.empty())
    return problem;
  return JudgeDataFile(folder, "TORVEL_RT.lmt", "map tree", kMapSignature);
}

std::string ArchiveProblem(const std::exception& error) {
  if (const auto* refused = dynamic_cast<const platform::EArchiveRefused*>(&error);
      refused && !refused->Reason().empty())
    return refused->Reason();
  if (const auto* refused = dynamic_cast<const platform::EFileRefused*>(&error); refused && !refused->Reason().empty())
    return refused->Reason();
  return "the archive cannot be opened";
}
