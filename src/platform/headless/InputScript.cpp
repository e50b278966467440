/*
 * Reads the text of a headless input script into timed key and mouse events, frame-numbered checks
 * of game state and an optional random seed. One name table serves parsing and the recorder: it is
 * searched by name to read scripts and scanned in order to name keys when writing them. Each line
 * is a frame number and an action, with anything after '#' dropped unless it is a seed comment.
 * Checks are sorted by frame here; events are left in file order for the host to sort.
 */
#include "platform/headless/InputScript.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/VirtualKeys.h"

namespace platform {
namespace {

// A named input: a key (virtual-key code) or a mouse button.
struct NamedInput {
  bool mouse = false;
  int code = 0;
};

// Every name in the order the recorder prefers them: the first name of a key is its name in
// recorded scripts.
const std::vector<std::pair<std::string, NamedInput>>& NameList() {
  // Built once on first use; names are unique, but several name the same key, and earlier entries
  // win when naming.
  static const std::vector<std::pair<std::string, NamedInput>> names = [] {
    std::vector<std::pair<std::string, NamedInput>> n{
        {"Down", {false, vk::Down}},
        {"Left", {false, vk::Left}},
        {"Right", {false, vk::Right}},
        {"Up", {false, vk::Up}},
        {"Decision", {false, vk::Space}},
        {"Cancel", {false, vk::Escape}},
        {"MouseLeft", {true, 0}},
        {"MouseRight", {true, 1}},
        {"Shift", {false, vk::LShift}},
        {"Ctrl", {false, vk::LControl}},
        {"Plus", {false, vk::Add}},
        {"Minus", {false, vk::Subtract}},
        {"Multiply", {false, vk::Multiply}},
        {"Divide", {false, vk::Divide}},
        {"Point", {false, vk::Decimal}},
        {"Tab", {false, vk::Tab}},
        {"Alt", {false, vk::LMenu}},
        {"Enter", {false, vk::Return}},
        {"Space", {false, vk::Space}},
        {"Escape", {false, vk::Escape}},
        {"Insert", {false, vk::Insert}},
        {"Delete", {false, vk::Delete}},
        {"Home", {false, vk::Home}},
        {"End", {false, vk::End}},
        {"PageUp", {false, vk::Prior}},
        {"PageDown", {false, vk::Next}},
        {"RShift", {false, vk::RShift}},
        {"RCtrl", {false, vk::RControl}},
        {"RAlt", {false, vk::RMenu}},
    };
    // Digits, numpad digits, F1 to F12 and A to Z are appended after the fixed names.
    for (int d = 0; d <= 9; ++d) n.push_back({"Digit" + std::to_string(d), {false, vk::Digit(d)}});
    for (int d = 0; d <= 9; ++d) n.push_back({"Numpad" + std::to_string(d), {false, vk::Numpad(d)}});
    for (int f = 1; f <= 12; ++f) n.push_back({"F" + std::to_string(f), {false, vk::F1 + f - 1}});
    for (char c = 'A'; c <= 'Z'; ++c) n.push_back({std::string(1, c), {false, vk::Letter(c)}});
    return n;
  }();
  return names;
}

const std::map<std::string, NamedInput>& InputNames() {
  // Map from the same list for look-up by exact, case-sensitive name.
  static const std::map<std::string, NamedInput> names(NameList().begin(), NameList().end());
  return names;
}

Event MakeEvent(const NamedInput& input, bool down) {
  Event e;
  if (input.mouse) {
    e.type = down ? Event::Type::MouseDown : Event::Type::MouseUp;
    e.button = input.code;
  } else {
    e.type = down ? Event::Type::KeyDown : Event::Type::KeyUp;
    e.key = input.code;
  }
  return e;
}

[[noreturn]] void Fail(int lineNumber, const std::string& why) {
  throw std::runtime_error("input script line " + std::to_string(lineNumber) + ": " + why);
}

// std::stoll throws invalid_argument or out_of_range, both logic_error, so every bad number
// reaches Fail; trailing text also fails, as "12x" uses only 2 of 3 characters.
int ParseInteger(int lineNumber, const std::string& text, const std::string& what, long long min, long long max) {
  try {
    size_t used = 0;
    const long long value = std::stoll(text, &used);
    if (used == text.size() && value >= min && value <= max) return static_cast<int>(value);
  } catch (const std::logic_error&) {
  }
  Fail(lineNumber, "bad " + what + " " + text);
}

// A comment "seed N" (what the recorder writes at the top of a script).
std::optional<uint32_t> SeedComment(const std::string& comment) {
  std::istringstream words(comment);
  std::string word, number, rest;
  if (!(words >> word >> number) || word != "seed" || (words >> rest)) return std::nullopt;
  try {
    size_t used = 0;
    const long long value = std::stoll(number, &used);
    if (used == number.size() && value >= 0 && value <= 2147483647) return static_cast<uint32_t>(value);
  } catch (const std::logic_error&) {
  }
  return std::nullopt;
}

// A scene check stores its name's index here, so "battle" becomes 2; the order must match what the
// check runner compares against.
constexpr const char* kSceneNames[] = {"field", "menu",  "battle",   "shop",  "name",
                                       "save",  "title", "gameover", "debug", "shelf"};

// The rest of the line with the spaces around it removed.
std::string Rest(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  const auto first = rest.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return rest.substr(first, rest.find_last_not_of(" \t\r") - first + 1);
}

// The words after "expect": what to check and the values it must have.
ScriptCheck ParseCheck(int lineNumber, std::istringstream& words, const std::string& folder) {
  ScriptCheck check;
  check.line = lineNumber;
  std::string what;
  if (!(words >> what)) Fail(lineNumber, "expect names nothing to check");
  std::vector<std::string> values;
  auto number = [&](size_t i, const char* name, long long min, long long max) {
    return ParseInteger(lineNumber, values[i], name, min, max);
  };
  // All remaining words are gathered before the count is checked, so extra words fail as well as
  // missing ones.
  auto take = [&](size_t count) {
    std::string word;
    while (words >> word) values.push_back(word);
    if (values.size() != count) Fail(lineNumber, "expect " + what + " takes " + std::to_string(count) + " values");
  };
  constexpr long long kIntMax = 2147483647, kIntMin = -kIntMax - 1;
  if (what == "switch") {
    check.kind = ScriptCheck::Kind::Switch;
    take(2);
    if (values[1] != "on" && values[1] != "off") Fail(lineNumber, "expect switch N on|off");
    // The state is stored as 1 for on and 0 for off after the id.
    check.numbers = {number(0, "switch id", 1, kIntMax), values[1] == "on" ? 1 : 0};
  } else if (what == "variable") {
    check.kind = ScriptCheck::Kind::Variable;
    take(3);
    if (values[1] != "=") Fail(lineNumber, "expect variable N = V");
    check.numbers = {number(0, "variable id", 1, kIntMax), number(2, "value", kIntMin, kIntMax)};
  } else if (what == "hero") {
    check.kind = ScriptCheck::Kind::Hero;
    take(3);
    check.numbers = {number(0, "map id", 0, kIntMax), number(1, "x", kIntMin, kIntMax),
                     number(2, "y", kIntMin, kIntMax)};
  } else if (what == "scene") {
    check.kind = ScriptCheck::Kind::Scene;
    take(1);
    const auto* found = std::find(std::begin(kSceneNames), std::end(kSceneNames), values[0]);
    if (found == std::end(kSceneNames)) Fail(lineNumber, "unknown scene " + values[0]);
    check.numbers = {static_cast<int32_t>(found - std::begin(kSceneNames))};
    check.name = values[0];
  } else if (what == "gold") {
    check.kind = ScriptCheck::Kind::Gold;
    take(1);
    check.numbers = {number(0, "amount", 0, kIntMax)};
  } else if (what == "item") {
    check.kind = ScriptCheck::Kind::Item;
    take(2);
    check.numbers = {number(0, "item id", 1, kIntMax), number(1, "count", 0, kIntMax)};
  } else if (what == "music" || what == "picture") {
    // Names run to the end of the line and may hold spaces; a relative picture path is put under
    // the script's folder, while text keeps the name as written.
    check.kind = what == "music" ? ScriptCheck::Kind::Music : ScriptCheck::Kind::Picture;
    check.name = Rest(words);
    if (check.name.empty()) Fail(lineNumber, "expect " + what + " names no file");
    check.text = what + " " + check.name;
    if (check.kind == ScriptCheck::Kind::Picture && check.name[0] != '/') check.name = folder + check.name;
    return check;
  } else {
    Fail(lineNumber, "unknown check " + what);
  }
  check.text = what;
  for (const auto& v : values) check.text += " " + v;
  return check;
}

}  // namespace

InputScript ParseInputScript(const std::string& text, const std::string& folder) {
  InputScript script;
  std::istringstream lines(text);
  std::string line;
  for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
    // A seed comment may stand on any line, even after an action, and the last one wins.
    if (auto hash = line.find('#'); hash != std::string::npos) {
      if (auto seed = SeedComment(line.substr(hash + 1))) script.seed = seed;
      line.erase(hash);
    }
    std::istringstream words(line);
    std::string frameText, action;
    // Lines left empty after removing the comment are skipped.
    if (!(words >> frameText)) continue;
    const int frame = ParseInteger(lineNumber, frameText, "frame number", 0, 100000000);
    if (!(words >> action) || (action != "down" && action != "up" && action != "tap" && action != "expect"))
      Fail(lineNumber, "expected down, up, tap or expect");
    if (action == "expect") {
      // The host runs checks when a frame ends, counting frames from 1.
      if (frame < 1) Fail(lineNumber, "a check needs a frame from 1 on");
      ScriptCheck check = ParseCheck(lineNumber, words, folder);
      check.frame = frame;
      script.checks.push_back(std::move(check));
      continue;
    }
    std::string name;
    bool any = false;
    while (words >> name) {
      auto it = InputNames().find(name);
      if (it == InputNames().end()) Fail(lineNumber, "unknown button or key " + name);
      any = true;
      // A tap gives a press then a release at the same frame, name by name: "5 tap Up Left" gives
      // Up down, Up up, Left down, Left up.
      if (action != "up") script.events.push_back({frame, MakeEvent(it->second, true)});
      if (action != "down") script.events.push_back({frame, MakeEvent(it->second, false)});
    }
    if (!any) Fail(lineNumber, "no button or key named");
  }
  // Stable, so checks of one frame keep their file order.
  std::stable_sort(script.checks.begin(), script.checks.end(),
                   [](const ScriptCheck& a, const ScriptCheck& b) { return a.frame < b.frame; });
  return script;
}

InputScript LoadInputScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read input script " + path);
  std::stringstream text;
  text << in.rdbuf();
  const auto slash = path.rfind('/');
  // The folder keeps its trailing slash: "tests/a.txt" gives "tests/", and a bare file name gives
  // an empty folder.
  return ParseInputScript(text.str(), slash == std::string::npos ? std::string{} : path.substr(0, slash + 1));
}

std::optional<std::string> ScriptKeyName(int vk) {
  // The first matching name in list order wins, so Space is written as "Decision", Escape as
  // "Cancel" and LShift as "Shift".
  for (const auto& [name, input] : NameList())
    if (!input.mouse && input.code == vk) return name;
  return std::nullopt;
}

// Any button other than 0 is named MouseRight.
std::string ScriptMouseName(int button) { return button == 0 ? "MouseLeft" : "MouseRight"; }

}  // namespace platform
