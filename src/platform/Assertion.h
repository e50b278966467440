#pragma once
// Internal consistency failures: an exception that names the unit and the line of the check,
// shown like every other error by the display's error handler.

#include <stdexcept>
#include <string>

class EAssertionFailed : public std::logic_error {
 public:
  EAssertionFailed(const std::string& unit, int line)
      : std::logic_error("Assertion failure (" + unit + ", line " + std::to_string(line) + ")"),
        Unit(unit),
        Line(line) {}
  std::string Unit;
  int Line;
};

// Raises EAssertionFailed for `unit` and `line` unless `condition` holds.
inline void Assert(bool condition, const char* unit, int line) {
  if (!condition) throw EAssertionFailed(unit, line);
}
