#pragma once
// The checks of an input script, evaluated against the running game: switches, variables, the
// hero's place, the scene, the music, gold, items and the picture presented. A run keeps a folder
// of scripts as a game's regression tests; a check that fails ends the run with a report naming
// the frame, what was expected and what was found.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Host.h"

// A script check that did not hold; the message is the whole report.
class EScenarioCheckFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the running game shows where `check` looks, when that differs from what it expects;
// nothing when the check holds. Reads the globals of the running game (GameSystem, GameHero,
// GamePartyInfo); a state object that does not exist counts as a mismatch.
std::optional<std::string> FindCheckMismatch(const platform::ScriptCheck& check,
                                             const platform::PresentedPicture& picture);

// One line of a failure report: "frame 120 (line 7): expected switch 3 on, found off".
std::string DescribeCheckFailure(const platform::ScriptCheck& check, const std::string& found);

// Evaluates the due checks and raises EScenarioCheckFailed listing every one that failed.
void RunScenarioChecks(const std::vector<platform::ScriptCheck>& due, const platform::PresentedPicture& picture);

// The same while the shelf is shown and no game runs: a scene check holds for "shelf", a picture
// check compares the picture, and every other check fails, there being no game to look into.
void RunShelfChecks(const std::vector<platform::ScriptCheck>& due, const platform::PresentedPicture& picture);
// The report for checks whose frame the run never reached (the game ended first); empty when
// every check was evaluated. `evaluatedUpTo` is the last frame whose checks ran.
std::string DescribeUnreachedChecks(const std::vector<platform::ScriptCheck>& checks, int evaluatedUpTo);
