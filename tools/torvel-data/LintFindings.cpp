/*
 * Collects lint findings in the order they arrive, counts them by severity, drops those matching
 * ignore patterns, and renders the list as text or JSON. Both reports list all errors before all
 * warnings, and each group keeps its order of arrival.
 */
#include "LintFindings.h"

#include <algorithm>

namespace {

const char* SeverityName(LintSeverity severity) { return severity == LintSeverity::Error ? "error" : "warning"; }

bool Matches(const LintFinding& finding, const std::string& pattern) {
  const size_t at = pattern.find('@');
  if (at == std::string::npos) return finding.kind == pattern;
  return finding.kind == pattern.substr(0, at) && finding.place == pattern.substr(at + 1);
}

}  // namespace

void LintFindings::Error(std::string kind, std::string place, std::string reason) {
  findings_.push_back({LintSeverity::Error, std::move(kind), std::move(place), std::move(reason)});
}

void LintFindings::Warning(std::string kind, std::string place, std::string reason) {
  findings_.push_back({LintSeverity::Warning, std::move(kind), std::move(place), std::move(reason)});
}

int LintFindings::Count(LintSeverity severity) const {
  return static_cast<int>(
      std::count_if(findings_.begin(), findings_.end(), [&](const LintFinding& f) { return f.severity == severity; }));
}

void LintFindings::Ignore(const std::vector<std::string>& patterns) {
  // A finding is dropped when any pattern matches it; an empty pattern list keeps them all.
  std::erase_if(findings_, [&](const LintFinding& finding) {
    return std::any_of(patterns.begin(), patterns.end(), [&](const std::string& p) { return Matches(finding, p); });
  });
}

std::string LintReportText(const LintFindings& findings) {
  std::string text;
  for (LintSeverity severity : {LintSeverity::Error, LintSeverity::Warning}) {
    const int count = findings.Count(severity);
    // An empty severity gets no heading. The closing tally is always written, in singular or
    // plural, for example "1 error, 0 warnings".
    if (count == 0) continue;
    text += severity == LintSeverity::Error ? "Errors:\n" : "Warnings:\n";
    for (const LintFinding& f : findings.All())
      if (f.severity == severity) text += "  " + f.place + ": " + f.kind + ": " + f.reason + "\n";
  }
  const int errors = findings.Count(LintSeverity::Error), warnings = findings.Count(LintSeverity::Warning);
  text += std::to_string(errors) + (errors == 1 ? " error, " : " errors, ") + std::to_string(warnings) +
          (warnings == 1 ? " warning\n" : " warnings\n");
  return text;
}

nlohmann::json LintReportJson(const LintFindings& findings) {
  nlohmann::json list = nlohmann::json::array();
  for (LintSeverity severity : {LintSeverity::Error, LintSeverity::Warning})
    for (const LintFinding& f : findings.All())
      if (f.severity == severity)
        list.push_back(
            {{"severity", SeverityName(f.severity)}, {"kind", f.kind}, {"place", f.place}, {"reason", f.reason}});
  // The counts come from the whole list, so they always equal the number of entries of each
  // severity in "findings".
  return {{"errors", findings.Count(LintSeverity::Error)},
          {"warnings", findings.Count(LintSeverity::Warning)},
          {"findings", list}};
}
