#pragma once
// Per-user settings that outlive a run (the runtime package's folder, font and SoundFont files).
// They live in a small ini file (read as IniFile.h describes): $TORVEL_SETTINGS when set, else
// $XDG_CONFIG_HOME/torvel/settings.ini (XDG_CONFIG_HOME defaults to ~/.config), in the section
// [TORVELKIT]. An environment variable TORVEL_<KEY in upper case> overrides a stored value,
// e.g. TORVEL_RUNTIMEPACKAGEPATH.

#include <string>

namespace platform {

// The settings file in use.
std::string UserSettingsPath();
// Turns the user's settings file on or off (on by default). Headless runs turn it off so that
// they are reproducible: every read then gives the default (environment overrides still apply)
// and nothing is written, unless TORVEL_SETTINGS names a file, which is then used as usual.
void SetUserSettingsEnabled(bool enabled);
// The value of `key` (environment override first, then the file); empty when absent.
std::string ReadUserSetting(const std::string& key);
// Stores `value` under `key`, keeping every other line of the file; the file is replaced in one
// step (written beside it, then renamed). Returns false when nothing was stored: the settings
// file is off, cannot be read or written, or `value` holds a line break; but for a file that is
// off, standard error then names the file and says why.
bool WriteUserSetting(const std::string& key, const std::string& value);

}  // namespace platform
