/*
 * Reads and writes per-user settings: a lookup tries the environment variable TORVEL_ plus the
 * upper-cased key first, then the [TORVELKIT] section of the settings file. The file is in use
 * unless SetUserSettingsEnabled(false) was called and TORVEL_SETTINGS is unset. Its path comes
 * from TORVEL_SETTINGS, then XDG_CONFIG_HOME, then HOME, then the current folder. A write reads
 * the whole old text, changes one value with WithIniValue and replaces the file durably; each
 * failure once the file is in use is reported on standard error before false is returned.
 */
#include "platform/UserSettings.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/DurableFile.h"
#include "platform/IniFile.h"
#include "platform/MessageText.h"
#include "platform/SafeFile.h"

namespace platform {
namespace {

constexpr const char* kSection = "TORVELKIT";

// Being atomic, it can be switched from one thread while another reads or writes settings, without
// a data race.
std::atomic<bool> settingsEnabled{true};

// ASCII-only upper case: "runtimePackagePath" becomes "RUNTIMEPACKAGEPATH"; any byte outside a–z,
// including non-ASCII bytes, is kept as it is.
std::string UpperKey(const std::string& key) {
  std::string out;
  for (char c : key) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

const char* ExplicitSettingsPath() {
  const char* path = std::getenv("TORVEL_SETTINGS");
  // An empty TORVEL_SETTINGS counts as unset, so it neither names a file nor keeps the file on.
  return path && *path ? path : nullptr;
}

// The file to read and write, or nothing while the settings file is off.
std::optional<std::string> SettingsFileInUse() {
  // A path named by TORVEL_SETTINGS keeps the file in use even after
  // SetUserSettingsEnabled(false).
  if (!settingsEnabled && !ExplicitSettingsPath()) return std::nullopt;
  return UserSettingsPath();
}

// The file's text; empty for a missing file. A file that exists but cannot be read must not be
// replaced: nothing, and why in `whyNot`.
std::optional<std::string> ReadSettingsText(const std::string& path, std::string& whyNot) {
  std::error_code error;
  // A dangling symlink fails exists() but is not taken for a missing file, so it goes to
  // ReadRegularFile instead of being overwritten as if new.
  if (!std::filesystem::exists(path, error) && !std::filesystem::is_symlink(path, error)) return std::string{};
  try {
    const std::vector<uint8_t> bytes = ReadRegularFile(path, IniFile::MaxBytes);
    return std::string(bytes.begin(), bytes.end());
  } catch (const EFileRefused& refused) {
    // Shifting by 20 turns the byte cap into whole MiB, rounding down.
    whyNot = refused.Reason() == "file too large"
                 ? "it is larger than the " + std::to_string(IniFile::MaxBytes >> 20) + " MiB a settings file may hold"
             : refused.Reason().empty() ? "it cannot be read"
                                        : refused.Reason();
    return std::nullopt;
  }
}

// Says on standard error that the setting `key` was not stored, and why: a change the player made
// is never lost without a word.
void TellNotStored(const std::string& key, const std::string& path, const std::string& why) {
  WriteTerminalLine(stderr,
                    "torvel-rt: settings: the setting " + key + " was not saved in \"" + path + "\": " + why + ".");
}

}  // namespace

std::string UserSettingsPath() {
  if (const char* explicitPath = ExplicitSettingsPath()) return explicitPath;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.config";
  } else {
    base = ".";
  }
  return base + "/torvel/settings.ini";
}

void SetUserSettingsEnabled(bool enabled) { settingsEnabled = enabled; }

std::string ReadUserSetting(const std::string& key) {
  // Key "font" reads TORVEL_FONT; an empty variable is ignored, and a set one means the file is
  // never opened.
  if (const char* env = std::getenv(("TORVEL_" + UpperKey(key)).c_str()); env && *env) return env;
  const std::optional<std::string> path = SettingsFileInUse();
  if (!path) return {};
  // An absent key and an empty value both give the empty string.
  return IniFile::Load(*path).Value(kSection, key).value_or(std::string{});
}

bool WriteUserSetting(const std::string& key, const std::string& value) {
  const std::optional<std::string> pathText = SettingsFileInUse();
  if (!pathText) return false;
  // A CR or LF would end the ini line and start another, so such a value is refused before the
  // file is even read.
  if (value.find_first_of("\r\n") != std::string::npos) {
    TellNotStored(key, *pathText, "its value holds a line break");
    return false;
  }
  std::string whyNot;
  const std::optional<std::string> old = ReadSettingsText(*pathText, whyNot);
  if (!old) {
    TellNotStored(key, *pathText, whyNot);
    return false;
  }

  const std::filesystem::path path(*pathText);
  std::error_code error;
  // Makes the missing folders, so the first write to a fresh path can succeed.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  const std::string text = WithIniValue(*old, kSection, key, value);
  try {
    ReplaceFileDurably(*pathText, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    return true;
  } catch (const EDurableWriteFailed& failed) {
    TellNotStored(key, *pathText, std::string("it cannot be written (") + failed.what() + ")");
    return false;
  }
}

}  // namespace platform
