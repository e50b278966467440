/*
 * Turns the player's settings, read key by key through a function, into a PlayerSettings and back
 * into key and value text. SettingsReader reads each key, leaves a field as it is when its key is
 * absent or blank, and records a line for each value it cannot use; ReadPlayerSettings runs this
 * over the user settings and prints each new problem once. FormatPlayerSettings gives every key as
 * text, and WritePlayerSettings stores those that differ from what is stored. Key names come from
 * kNamedKeys and the letter, digit, numpad and function-key ranges; each game's code page and
 * language choices sit under keys named after the game.
 */
#include "platform/PlayerSettings.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>

#include "platform/CodePage.h"
#include "platform/MessageText.h"
#include "platform/UserSettings.h"
#include "platform/VirtualKeys.h"

namespace platform {

namespace {

struct NamedKey {
  const char* name;
  int key;
};

// KeyName searches this table first, so a key listed here is never named by the ranges; the plain
// Shift, Ctrl and Alt names stand for the left keys.
constexpr NamedKey kNamedKeys[] = {
    {"Enter", vk::Return},   {"Space", vk::Space},   {"Escape", vk::Escape},  {"Tab", vk::Tab},
    {"Backspace", vk::Back}, {"Insert", vk::Insert}, {"Delete", vk::Delete},  {"Home", vk::Home},
    {"End", vk::End},        {"PageUp", vk::Prior},  {"PageDown", vk::Next},  {"Left", vk::Left},
    {"Up", vk::Up},          {"Right", vk::Right},   {"Down", vk::Down},      {"Shift", vk::LShift},
    {"RShift", vk::RShift},  {"Ctrl", vk::LControl}, {"RCtrl", vk::RControl}, {"Alt", vk::LMenu},
    {"RAlt", vk::RMenu},     {"Plus", vk::Add},      {"Minus", vk::Subtract}, {"Multiply", vk::Multiply},
    {"Divide", vk::Divide},  {"Point", vk::Decimal},
};

// Strips spaces, tabs and carriage returns at both ends: "  x\r" gives "x", and an all-blank text
// gives an empty one.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Reads the settings through `read_`, collecting what could not be read.
class SettingsReader {
 public:
  // Holds references to the read function and the problem list, so it must not outlive either;
  // ParsePlayerSettings keeps it within one call.
  SettingsReader(const std::function<std::string(const std::string&)>& read, std::vector<std::string>& problems)
      : read_(read), problems_(problems) {}

  // The value of `key`, or nothing when it is absent or blank.
  std::optional<std::string> Value(const std::string& key) const {
    std::string text = Trimmed(read_(key));
    if (text.empty()) return std::nullopt;
    return text;
  }
  void Problem(const std::string& key, const std::string& value, const std::string& why, const std::string& used) {
    // Gives lines such as "MusicVolume=150: not a number from 0 to 100; N is used", with N the
    // value left in place.
    problems_.push_back(key + "=" + value + ": " + why + "; " + used + " is used");
  }
  void Number(const std::string& key, int min, int max, int& into) {
    auto text = Value(key);
    if (!text) return;
    try {
      size_t used = 0;
      const long value = std::stol(*text, &used);
      // `used` must cover the whole text, so "5x" (1 of 2 characters read) is refused; text that
      // is no number, or too big for long, throws an exception derived from logic_error, caught
      // below.
      if (used == text->size() && value >= min && value <= max) {
        into = static_cast<int>(value);
        return;
      }
    } catch (const std::logic_error&) {
    }
    Problem(key, *text, "not a number from " + std::to_string(min) + " to " + std::to_string(max),
            std::to_string(into));
  }
  // One of two words (any letter case) into a flag: `yes` sets it.
  void Choice(const std::string& key, const char* yes, const char* no, bool& into) {
    auto text = Value(key);
    if (!text) return;
    if (Same(*text, yes) || Same(*text, no)) {
      into = Same(*text, yes);
      return;
    }
    Problem(key, *text, std::string("neither ") + yes + " nor " + no, into ? yes : no);
  }
  void Keys(const std::string& key, std::vector<int>& into) {
    auto text = Value(key);
    if (!text) return;
    std::vector<int> keys;
    std::stringstream list(*text);
    for (std::string name; std::getline(list, name, ',');) {
      const int code = KeyOfName(Trimmed(name));
      // The list is taken whole or not at all: an unknown or empty name, or too many keys, reports
      // a problem and leaves `into` as it was.
      if (code == 0 || keys.size() >= MaxKeysPerButton) {
        Problem(key, *text, code == 0 ? "no key is named '" + Trimmed(name) + "'" : "more than 8 keys",
                "the game's own");
        return;
      }
      keys.push_back(code);
    }
    into = keys;
  }
  void Path(const std::string& key, bool folder, std::string& into) {
    auto text = Value(key);
    if (!text) return;
    std::error_code error;
    // The error_code overloads do not throw; a failed check counts as not found.
    const bool found =
        folder ? std::filesystem::is_directory(*text, error) : std::filesystem::is_regular_file(*text, error);
    if (found) {
      into = *text;
      return;
    }
    Problem(key, *text, folder ? "no such folder" : "no such file", "the default");
  }

 private:
  static bool Same(const std::string& a, const char* b) {
    std::string lower = a, other = b;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : other) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == other;
  }

  const std::function<std::string(const std::string&)>& read_;
  std::vector<std::string>& problems_;
};

std::string KeyList(const std::vector<int>& keys) {
  std::string text;
  for (int key : keys) text += (text.empty() ? "" : ",") + KeyName(key);
  return text;
}

}  // namespace

const char* KeyButtonName(KeyButton button) {
  static constexpr const char* kNames[KeyButtonCount] = {"Up", "Down", "Left", "Right", "Decision", "Cancel"};
  // `button` must be below KeyButtonCount; the array is indexed unchecked.
  return kNames[size_t(button)];
}

std::string KeyName(int virtualKey) {
  for (const NamedKey& named : kNamedKeys)
    if (named.key == virtualKey) return named.name;
  // Letters and digits are named by the single character whose code equals the key code.
  if (virtualKey >= vk::A && virtualKey <= vk::Letter('Z')) return std::string(1, static_cast<char>(virtualKey));
  if (virtualKey >= vk::Digit0 && virtualKey <= vk::Digit(9)) return std::string(1, static_cast<char>(virtualKey));
  if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad(9))
    return "Numpad" + std::to_string(virtualKey - vk::Numpad0);
  if (virtualKey >= vk::F1 && virtualKey <= vk::F12) return "F" + std::to_string(virtualKey - vk::F1 + 1);
  return {};
}

int KeyOfName(const std::string& name) {
  if (name.empty()) return 0;
  // Tries every code from 1 and names it with KeyName, so the first code whose name matches
  // without letter case wins; 0 is never tried, so it means no match.
  for (int key = 1; key < vk::Count; ++key) {
    const std::string known = KeyName(key);
    if (known.size() != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(known[i])) == std::tolower(static_cast<unsigned char>(name[i]));
    if (same) return key;
  }
  return 0;
}

PlayerSettings ParsePlayerSettings(const std::function<std::string(const std::string& key)>& read,
                                   std::vector<std::string>& problems) {
  PlayerSettings settings;
  SettingsReader reader(read, problems);
  // ScreenMode goes through a flag that starts false, so an absent or unusable value gives Window
  // whatever PlayerSettings holds by default.
  bool fullScreen = false;
  reader.Choice("ScreenMode", "FullScreen", "Window", fullScreen);
  settings.screen = fullScreen ? ScreenMode::FullScreen : ScreenMode::Window;
  reader.Number("Zoom", 1, MaxZoom, settings.zoom);
  reader.Choice("Scaling", "Smooth", "Sharp", settings.smooth);
  reader.Choice("VSync", "On", "Off", settings.vsync);
  reader.Number("MusicVolume", 0, 100, settings.musicVolume);
  reader.Number("SoundVolume", 0, 100, settings.soundVolume);
  reader.Path("SoundFont", false, settings.soundFont);
  reader.Path("GamesFolder", true, settings.gamesFolder);
  for (size_t button = 0; button < KeyButtonCount; ++button)
    reader.Keys(std::string("Keys") + KeyButtonName(KeyButton(button)), settings.keys[button]);
  reader.Number("PadDecision", 1, MaxPadButton, settings.padDecision);
  reader.Number("PadCancel", 1, MaxPadButton, settings.padCancel);
  return settings;
}

PlayerSettings ReadPlayerSettings(std::vector<std::string>& problems) {
  const size_t before = problems.size();
  PlayerSettings settings = ParsePlayerSettings(ReadUserSetting, problems);
  // Each start reads the file once or twice (the shelf, the game); a problem is told once.
  static std::set<std::string> told;
  for (size_t i = before; i < problems.size(); ++i)
    if (told.insert(problems[i]).second) WriteTerminalLine(stderr, "torvel-rt: settings: " + problems[i]);
  return settings;
}

std::vector<std::pair<std::string, std::string>> FormatPlayerSettings(const PlayerSettings& settings) {
  // Zero is written as an empty value, which reading treats as absent, so the field keeps its
  // default; only the pad buttons go through this.
  const auto number = [](int value) { return value == 0 ? std::string() : std::to_string(value); };
  std::vector<std::pair<std::string, std::string>> lines = {
      {"ScreenMode", settings.screen == ScreenMode::FullScreen ? "FullScreen" : "Window"},
      {"Zoom", std::to_string(settings.zoom)},
      {"Scaling", settings.smooth ? "Smooth" : "Sharp"},
      {"VSync", settings.vsync ? "On" : "Off"},
      {"MusicVolume", std::to_string(settings.musicVolume)},
      {"SoundVolume", std::to_string(settings.soundVolume)},
      {"SoundFont", settings.soundFont},
      {"GamesFolder", settings.gamesFolder},
  };
  for (size_t button = 0; button < KeyButtonCount; ++button)
    lines.emplace_back(std::string("Keys") + KeyButtonName(KeyButton(button)), KeyList(settings.keys[button]));
  lines.emplace_back("PadDecision", number(settings.padDecision));
  lines.emplace_back("PadCancel", number(settings.padCancel));
  return lines;
}

bool WritePlayerSettings(const PlayerSettings& settings) {
  bool written = true;
  for (const auto& [key, value] : FormatPlayerSettings(settings))
    if (ReadUserSetting(key) != value) written = WriteUserSetting(key, value) && written;
  return written;
}

namespace {

std::string CodePageKey(const std::string& gameKey) { return "CodePage_" + gameKey; }
std::string LanguageKey(const std::string& gameKey) { return "Language_" + gameKey; }

}  // namespace

std::optional<int> ReadGameCodePageChoice(const std::string& gameKey) {
  if (gameKey.empty()) return std::nullopt;
  const std::string value = ReadUserSetting(CodePageKey(gameKey));
  // At most five digits, so stoi can neither throw nor overflow; a sign, space or other character
  // gives nothing.
  if (value.empty() || value.size() > 5 || value.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int codePage = std::stoi(value);
  if (!IsSupportedCodePage(codePage)) return std::nullopt;
  return codePage;
}

bool WriteGameCodePageChoice(const std::string& gameKey, std::optional<int> codePage) {
  if (gameKey.empty()) return false;
  // No code page writes an empty value, which ReadGameCodePageChoice reads back as nothing.
  return WriteUserSetting(CodePageKey(gameKey), codePage ? std::to_string(*codePage) : std::string());
}

std::string ReadGameLanguageChoice(const std::string& gameKey) {
  if (gameKey.empty()) return {};
  return ReadUserSetting(LanguageKey(gameKey));
}

bool WriteGameLanguageChoice(const std::string& gameKey, const std::string& language) {
  if (gameKey.empty()) return false;
  return WriteUserSetting(LanguageKey(gameKey), language);
}

}  // namespace platform
