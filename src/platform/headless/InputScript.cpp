#include "platform/headless/InputScript.h"

#include <fstream>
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

const std::map<std::string, NamedInput>& InputNames() {
  static const std::map<std::string, NamedInput> names = [] {
    std::map<std::string, NamedInput> n{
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
        {"F4", {false, vk::F4}},
        {"F5", {false, vk::F5}},
        {"F8", {false, vk::F8}},
        {"F9", {false, vk::F9}},
        {"Tab", {false, vk::Tab}},
        {"F10", {false, vk::F10}},
        {"F12", {false, vk::F12}},
        {"Alt", {false, vk::LMenu}},
        {"Enter", {false, vk::Return}},
        {"Space", {false, vk::Space}},
        {"Escape", {false, vk::Escape}},
    };
    for (int d = 0; d <= 9; ++d) n["Digit" + std::to_string(d)] = {false, vk::Digit(d)};
    return n;
  }();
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

}  // namespace

std::vector<ScriptedEvent> ParseInputScript(const std::string& text) {
  std::vector<ScriptedEvent> events;
  std::istringstream lines(text);
  std::string line;
  for (int lineNumber = 1; std::getline(lines, line); ++lineNumber) {
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string frameText, action;
    if (!(words >> frameText)) continue;
    int frame = 0;
    try {
      size_t used = 0;
      frame = std::stoi(frameText, &used);
      if (used != frameText.size() || frame < 0) Fail(lineNumber, "bad frame number " + frameText);
    } catch (const std::logic_error&) {
      Fail(lineNumber, "bad frame number " + frameText);
    }
    if (!(words >> action) || (action != "down" && action != "up" && action != "tap"))
      Fail(lineNumber, "expected down, up or tap");
    std::string name;
    bool any = false;
    while (words >> name) {
      auto it = InputNames().find(name);
      if (it == InputNames().end()) Fail(lineNumber, "unknown button or key " + name);
      any = true;
      if (action != "up") events.push_back({frame, MakeEvent(it->second, true)});
      if (action != "down") events.push_back({frame, MakeEvent(it->second, false)});
    }
    if (!any) Fail(lineNumber, "no button or key named");
  }
  return events;
}

std::vector<ScriptedEvent> LoadInputScript(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read input script " + path);
  std::stringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str());
}

}  // namespace platform
