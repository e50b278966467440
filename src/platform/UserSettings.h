#pragma once
// Per-user settings that outlive a run (the runtime package's folder, font and SoundFont files).
// They live in a small ini file: $TORVEL_SETTINGS when set, else
// $XDG_CONFIG_HOME/torvel/settings.ini (XDG_CONFIG_HOME defaults to ~/.config), in the section
// [TORVELKIT]. An environment variable TORVEL_<KEY in upper case> overrides a stored value,
// e.g. TORVEL_RUNTIMEPACKAGEPATH.

#include <string>

namespace platform {

// The settings file in use.
std::string UserSettingsPath();
// The value of `key` (environment override first, then the file); empty when absent.
std::string ReadUserSetting(const std::string& key);
// Stores `value` under `key`; the file is replaced in one step (written beside it, then
// renamed). Returns false when the file cannot be written.
bool WriteUserSetting(const std::string& key, const std::string& value);

}  // namespace platform
