/*
 * Evaluates an input script's checks, either against the running game's globals or, while the
 * shelf is shown, against the shelf. FindCheckMismatch reduces one check to nothing or to the text
 * of what was found. ComparePicture serves picture checks for both the game and the shelf.
 * RunScenarioChecks and RunShelfChecks gather every failing check of a frame into one report, with
 * each line built by DescribeCheckFailure, and throw that report once. DescribeUnreachedChecks
 * reuses the same line format for checks the run never reached.
 */
#include "app/ScenarioChecks.h"

#include <sstream>

#include "graphics/TesselPng.h"
#include "world/LGD_Party.h"
#include "world/LGD_PartyInfo.h"
#include "world/LGD_System.h"

namespace {

using platform::ScriptCheck;

std::string OnOff(bool on) { return on ? "on" : "off"; }

// The presented picture against a PNG file, compared as the screenshot writer stores it, so a
// golden picture taken with --screenshot matches exactly.
std::optional<std::string> ComparePicture(const std::string& path, const platform::PresentedPicture& picture) {
  // A null pixel pointer means nothing was presented before the check's frame, and this counts as
  // a mismatch rather than a crash.
  if (!picture.pixels) return "no picture presented yet";
  TTesselPng expected, shown;
  try {
    // A file that cannot be read or decoded becomes the mismatch text. Errors from encoding the
    // shown picture below are not caught here.
    expected.LoadFromMemory(ReadWholeFile(path));
  } catch (const std::exception& error) {
    return "cannot read " + path + " (" + error.what() + ")";
  }
  shown.LoadFromMemory(EncodeRgb565Png(picture.pixels, picture.width, picture.height));
  // Both pictures' rows are read below at 3 bytes per pixel, so the file must be 24-bit and
  // exactly the same size; otherwise no pixel is compared.
  if (expected.BitsPerPixel() != 24 || expected.Width() != shown.Width() || expected.Height() != shown.Height())
    return "a " + std::to_string(shown.Width()) + "x" + std::to_string(shown.Height()) + " RGB picture, the file is " +
           std::to_string(expected.Width()) + "x" + std::to_string(expected.Height()) + " at " +
           std::to_string(expected.BitsPerPixel()) + " bits";
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shown.Height(); ++y) {
    const uint8_t* a = shown.Row(y);
    const uint8_t* b = expected.Row(y);
    for (int x = 0; x < shown.Width(); ++x) {
      if (a[x * 3] == b[x * 3] && a[x * 3 + 1] == b[x * 3 + 1] && a[x * 3 + 2] == b[x * 3 + 2]) continue;
      // The post-increment keeps the first differing position only. For example, differences at
      // (5,0) and (7,2) give "2 pixels differ, the first at 5,0".
      if (differing++ == 0) firstX = x, firstY = y;
    }
  }
  if (differing == 0) return std::nullopt;
  return std::to_string(differing) + " pixels differ, the first at " + std::to_string(firstX) + "," +
         std::to_string(firstY);
}

std::optional<std::string> Mismatch(bool holds, std::string found) {
  if (holds) return std::nullopt;
  return found;
}

}  // namespace

std::optional<std::string> FindCheckMismatch(const ScriptCheck& check, const platform::PresentedPicture& picture) {
  const auto& n = check.numbers;
  switch (check.kind) {
    case ScriptCheck::Kind::Switch: {
      // Each state-reading case reports a missing global as its mismatch, so checks that run
      // before the game state exists fail instead of dereferencing null.
      if (!GameSystem) return "no game state";
      const bool on = GameSystem->GetSwitch(n[0]);
      // Any nonzero expected value asks for the switch to be on.
      return Mismatch(on == (n[1] != 0), OnOff(on));
    }
    case ScriptCheck::Kind::Variable: {
      if (!GameSystem) return "no game state";
      const int32_t value = GameSystem->GetVariable(n[0]);
      return Mismatch(value == n[1], std::to_string(value));
    }
    case ScriptCheck::Kind::Hero: {
      if (!GameHero) return "no hero";
      const int32_t map = GameHero->MapId, x = GameHero->X, y = GameHero->Y;
      return Mismatch(map == n[0] && x == n[1] && y == n[2],
                      std::to_string(map) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    case ScriptCheck::Kind::Scene: {
      if (!GameSystem) return "no game state";
      static const char* const names[] = {"field", "menu",  "battle",   "shop", "name",
                                          "save",  "title", "gameover", "debug"};
      const int scene = GameSystem->Scene;
      // Scene numbers 0 to 8 are reported by name; any other number, such as the shelf's 9, is
      // reported as "scene 9".
      return Mismatch(scene == n[0], scene >= 0 && scene <= 8 ? names[scene] : "scene " + std::to_string(scene));
    }
    case ScriptCheck::Kind::Music: {
      if (!GameSystem) return "no game state";
      const std::string& name = GameSystem->CurrentMusic.Name;
      return Mismatch(name == check.name, name.empty() ? "no music" : name);
    }
    case ScriptCheck::Kind::Gold:
      if (!GamePartyInfo) return "no party";
      return Mismatch(GamePartyInfo->Gold == n[0], std::to_string(GamePartyInfo->Gold));
    case ScriptCheck::Kind::Item: {
      if (!GamePartyInfo) return "no party";
      const int held = GamePartyInfo->HeldCount(n[0]);
      return Mismatch(held == n[1], std::to_string(held));
    }
    case ScriptCheck::Kind::Picture: return ComparePicture(check.name, picture);
  }
  // Reached only for a kind value outside the enumerators handled above.
  return "an unknown check";
}

// The scene number a script's "expect scene shelf" names (platform/headless/InputScript.cpp).
constexpr int kShelfSceneNumber = 9;

void RunShelfChecks(const std::vector<ScriptCheck>& due, const platform::PresentedPicture& picture) {
  std::string report;
  for (const ScriptCheck& check : due) {
    std::optional<std::string> found;
    if (check.kind == ScriptCheck::Kind::Picture)
      found = ComparePicture(check.name, picture);
    else if (check.kind != ScriptCheck::Kind::Scene || check.numbers[0] != kShelfSceneNumber)
      found = "the shelf";
    if (!found) continue;
    if (!report.empty()) report += "\n";
    report += DescribeCheckFailure(check, *found);
  }
  // Throwing after the loop lets one report list every failing check of the frame, not just the
  // first.
  if (!report.empty()) throw EScenarioCheckFailed(report);
}

std::string DescribeCheckFailure(const ScriptCheck& check, const std::string& found) {
  return "frame " + std::to_string(check.frame) + " (line " + std::to_string(check.line) + "): expected " + check.text +
         ", found " + found;
}

void RunScenarioChecks(const std::vector<ScriptCheck>& due, const platform::PresentedPicture& picture) {
  std::string report;
  for (const ScriptCheck& check : due) {
    if (auto found = FindCheckMismatch(check, picture)) {
      if (!report.empty()) report += "\n";
      report += DescribeCheckFailure(check, *found);
    }
  }
  if (!report.empty()) throw EScenarioCheckFailed(report);
}

std::string DescribeUnreachedChecks(const std::vector<ScriptCheck>& checks, int evaluatedUpTo) {
  std::string report;
  for (const ScriptCheck& check : checks) {
    // Checks up to and including evaluatedUpTo have already run. For example, with evaluatedUpTo
    // 300, a check at frame 300 is skipped and one at 320 is reported.
    if (check.frame <= evaluatedUpTo) continue;
    if (!report.empty()) report += "\n";
    report += DescribeCheckFailure(check, "the run ended at frame " + std::to_string(evaluatedUpTo));
  }
  return report;
}
