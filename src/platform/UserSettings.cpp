#include "platform/UserSettings.h"

#include <ini.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <strings.h>

namespace platform {
namespace {

constexpr const char* kSection = "TORVELKIT";

using Values = std::map<std::string, std::string>;

std::string UpperKey(const std::string& key) {
  std::string out;
  for (char c : key) out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return out;
}

Values ReadAll() {
  Values values;
  ini_parse(
      UserSettingsPath().c_str(),
      [](void* user, const char* section, const char* name, const char* value) -> int {
        if (strcasecmp(section, kSection) == 0) (*static_cast<Values*>(user))[name] = value;
        return 1;
      },
      &values);
  return values;
}

}  // namespace

std::string UserSettingsPath() {
  if (const char* explicitPath = std::getenv("TORVEL_SETTINGS"); explicitPath && *explicitPath)
    return explicitPath;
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

std::string ReadUserSetting(const std::string& key) {
  if (const char* env = std::getenv(("TORVEL_" + UpperKey(key)).c_str()); env && *env) return env;
  Values values = ReadAll();
  for (const auto& [name, value] : values)
    if (strcasecmp(name.c_str(), key.c_str()) == 0) return value;
  return {};
}

bool WriteUserSetting(const std::string& key, const std::string& value) {
  Values values = ReadAll();
  for (auto it = values.begin(); it != values.end();)
    it = strcasecmp(it->first.c_str(), key.c_str()) == 0 ? values.erase(it) : std::next(it);
  values[key] = value;

  std::filesystem::path path(UserSettingsPath());
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    if (!out) return false;
    out << "[" << kSection << "]\n";
    for (const auto& [name, text] : values) out << name << "=" << text << "\n";
    if (!out.flush()) return false;
  }
  std::filesystem::rename(temp, path, error);
  return !error;
}

}  // namespace platform
