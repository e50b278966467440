// torvel-data lint GAME [--json] [--ignore PATTERN]... [--ignore-file FILE]: what would break in
// play (errors) and what looks like a slip (warnings), each with its place and a reason. Exit
// status 1 when an error remains after the ignored findings are dropped, else 0.
#include <cstdio>

#include "DataToolCommand.h"
#include "GameLint.h"
#include "platform/MessageText.h"
#include "platform/SafeFile.h"

namespace {

struct LintOptions {
  std::string gameFolder;
  bool json = false;
  std::vector<std::string> ignore;
  std::string ignoreFile;
};

// The patterns of an ignore file: one a line; blank lines and lines starting with '#' are
// passed over.
std::vector<std::string> ReadIgnoreFile(const std::string& path) {
  const std::vector<uint8_t> bytes = platform::ReadRegularFile(path, size_t{1} << 20);
  std::vector<std::string> patterns;
  std::string line;
  for (size_t at = 0; at <= bytes.size(); ++at) {
    if (at < bytes.size() && bytes[at] != '\n') {
      line += static_cast<char>(bytes[at]);
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') patterns.push_back(line);
    line.clear();
  }
  return patterns;
}

int RunLint(const LintOptions& options) {
  LintFindings findings = LintGame(options.gameFolder);
  findings.Ignore(options.ignore);
  if (!options.ignoreFile.empty()) findings.Ignore(ReadIgnoreFile(options.ignoreFile));
  if (options.json)
    std::printf("%s\n", LintReportJson(findings).dump(1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  else if (std::string text = LintReportText(findings); !text.empty())
    platform::WriteTerminalLine(stdout, text.back() == '\n' ? text.substr(0, text.size() - 1) : text);
  return findings.Count(LintSeverity::Error) > 0 ? 1 : 0;
}

const RegisterDataToolCommand kLint{{
    "lint",
    "Find what would break in play: missing files and records, bad places, lost switches, long messages",
    [](CLI::App& sub) -> std::function<int()> {
      auto options = std::make_shared<LintOptions>();
      sub.add_option("GAME", options->gameFolder, "game folder")->required();
      sub.add_flag("--json", options->json, "write the findings as JSON");
      sub.add_option("--ignore", options->ignore,
                     "drop findings of a kind (e.g. unreachable-map), or one finding given as KIND@PLACE")
          ->allow_extra_args(false);
      sub.add_option("--ignore-file", options->ignoreFile,
                     "drop the findings named in a file, one pattern a line ('#' starts a comment line)");
      return [options] { return RunLint(*options); };
    },
}};

}  // namespace
