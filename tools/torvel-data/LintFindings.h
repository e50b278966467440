#pragma once
// LintFindings: what `torvel-data lint` reports. A finding is one fault of a game with its
// severity, its kind (a short stable name such as "missing-resource"), its place in the game's
// files (file, map, event, page, line, record and field, as far as they apply) and a one-line
// reason. The report groups findings by severity; `--ignore` drops those the author accepts.

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

enum class LintSeverity { Error, Warning };

struct LintFinding {
  LintSeverity severity = LintSeverity::Error;
  std::string kind;
  std::string place;
  std::string reason;
};

class LintFindings {
 public:
  void Error(std::string kind, std::string place, std::string reason);
  void Warning(std::string kind, std::string place, std::string reason);
  const std::vector<LintFinding>& All() const { return findings_; }
  int Count(LintSeverity severity) const;
  // Drops every finding that an ignore pattern names: a kind alone ("unreachable-map") drops
  // every finding of that kind; "KIND@PLACE" drops the one finding of that kind at that place.
  void Ignore(const std::vector<std::string>& patterns);

 private:
  std::vector<LintFinding> findings_;
};

// The text report: the errors, then the warnings, one line each ("PLACE: KIND: REASON"), and a
// closing count.
std::string LintReportText(const LintFindings& findings);
// The same as JSON: {"errors": N, "warnings": N, "findings": [{"severity", "kind", "place",
// "reason"}...]} with texts in UTF-8.
nlohmann::json LintReportJson(const LintFindings& findings);
