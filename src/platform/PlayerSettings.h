#pragma once
// The settings a player changes in the settings scene, kept in the user's settings file
// (UserSettings.h) as plain "Key=Value" lines that stay readable and hand-editable:
//
//   ScreenMode=Window        Window or FullScreen
//   Zoom=2                   the window's scale, 1 to 16
//   Scaling=Sharp            Sharp (nearest pixel) or Smooth
//   VSync=On                 On or Off
//   MusicVolume=100          0 to 100 percent of what the game asks for
//   SoundVolume=100          0 to 100 percent
//   SoundFont=/path/to.sf2   empty: the desktop's General MIDI SoundFont
//   GamesFolder=/path        the folder of games the shelf lists
//   KeysUp=Up,W              keys of a button, by name (KeyNames below); empty: the game's own
//   KeysDown=, KeysLeft=, KeysRight=, KeysDecision=Enter,Z, KeysCancel=Escape,X  the same
//   PadDecision=1            the controller's button number (1 to 32); empty: the game's own
//   PadCancel=2
//   CodePage_1f2e3d4c5b6a7988=1252   the code page chosen for one game (its GameSettingsKey);
//                                    absent or empty: automatic
//   Language_1f2e3d4c5b6a7988=fr     the translation chosen for one game (its folder under
//                                    Language/); absent or empty: the game's own language
//
// A value that cannot be read is reported (one line each) and left at its default; it never
// stops the player.

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Host.h"

namespace platform {

// The buttons whose keys a player can choose, in the order the settings scene offers them.
enum class KeyButton { Up, Down, Left, Right, Decision, Cancel };
inline constexpr size_t KeyButtonCount = 6;
// "Up", "Down" ... as the scene shows them; the settings file says "Keys" + the name.
const char* KeyButtonName(KeyButton button);

struct PlayerSettings {
  ScreenMode screen = ScreenMode::Window;
  int zoom = 2;
  bool smooth = false;
  bool vsync = true;
  int musicVolume = 100;
  int soundVolume = 100;
  std::string soundFont;
  std::string gamesFolder;
  // Each button's virtual-key codes, by KeyButton; empty: the game's own.
  std::array<std::vector<int>, KeyButtonCount> keys;
  int padDecision = 0;  // 0: the game's own buttons
  int padCancel = 0;

  std::vector<int>& Keys(KeyButton button) { return keys[size_t(button)]; }
  const std::vector<int>& Keys(KeyButton button) const { return keys[size_t(button)]; }
  bool operator==(const PlayerSettings&) const = default;
};

inline constexpr int MaxZoom = 16;
inline constexpr int MaxPadButton = 32;
inline constexpr size_t MaxKeysPerButton = 8;

// Reads every setting through `read` (a key's text, empty when absent). Each value that cannot be
// read adds a line to `problems` ("Zoom=abc: not a number from 1 to 16; 2 is used") and keeps
// its default.
PlayerSettings ParsePlayerSettings(const std::function<std::string(const std::string& key)>& read,
                                   std::vector<std::string>& problems);
// The same from the user's settings file, each problem also written to standard error once.
PlayerSettings ReadPlayerSettings(std::vector<std::string>& problems);
// Writes every setting that differs from what the file holds. False when the file cannot be
// written (the settings file is off, or an error).
bool WritePlayerSettings(const PlayerSettings& settings);
// Each setting as the file stores it, in the order above.
std::vector<std::pair<std::string, std::string>> FormatPlayerSettings(const PlayerSettings& settings);

// The code page the player chose for the game whose settings key is `gameKey` (files/
// GameFiles.h, GameSettingsKey); nothing for "automatic", an empty key or a value that is not a
// supported code page.
std::optional<int> ReadGameCodePageChoice(const std::string& gameKey);
// Stores the choice (nothing: automatic). False when it could not be stored.
bool WriteGameCodePageChoice(const std::string& gameKey, std::optional<int> codePage);

// The translation the player chose for the game whose settings key is `gameKey` (the name of its
// folder under the game's Language/); empty for the game's own language or an empty key.
std::string ReadGameLanguageChoice(const std::string& gameKey);
// Stores the choice (empty: the game's own language). False when it could not be stored.
bool WriteGameLanguageChoice(const std::string& gameKey, const std::string& language);

// Key names as the settings file and the settings scene show them ("Enter", "Z", "F3",
// "Numpad0" ...); empty for a key without a name.
std::string KeyName(int virtualKey);
// The virtual-key code of a name (letters in either case); 0 for an unknown name.
int KeyOfName(const std::string& name);

}  // namespace platform
