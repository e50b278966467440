#pragma once
// The settings scene (F1, in a game and on the shelf), in the shelf's look: window or full
// screen, zoom, sharp or smooth scaling, vsync, music and sound volume, the SoundFont, the keys
// of the four directions, Decision and Cancel, the controller buttons of Decision and Cancel, and
// the games folder. Each change is stored in the user's settings file at once and handed to
// OnApply, which applies what can be applied while running; the SoundFont and the games folder
// say that they take effect on the next start.
//
// Up and Down choose a row, Left and Right change its value ("Keys for" chooses the button whose
// keys the next row shows; "Code page" chooses the code page of the game being played, or of the
// game chosen on the shelf: automatic or one of those the player reads, used from the game's next
// start; "Language" chooses among the game's translations in the same way), Decision on the keys row waits for a key to
// add to the button's list, which takes the place of the game's keys (Escape stops waiting; Left or Right clears the
// list back to the game's keys), Cancel or F1 closes the scene.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "graphics/TesselDraw.h"
#include "input/MultiInput.h"
#include "platform/PlayerSettings.h"
#include "shelf/ShelfLook.h"

struct SettingsChoices {
  int largestZoom = 1;                    // the host's LargestZoom
  std::vector<std::string> soundFonts;    // the installed ones, in name order
  std::vector<std::string> gamesFolders;  // folders to offer besides the user's own
  // The user's own games folder (in the user's data folder), which the shelf always lists: the
  // games folder shown when the setting names none.
  std::string ownGamesFolder;
  // The game whose code page the scene chooses (files/GameFiles.h, GameSettingsKey) and the
  // choice it has now (nothing: automatic); no key: no game, and the row cannot change.
  std::string gameKey;
  std::optional<int> codePage;
  // The game's translations (folder name, name shown) and the one chosen (a folder name; empty:
  // the game's own language).
  std::vector<std::pair<std::string, std::string>> languages;
  std::string language;
  // In the browser's page, which sizes the picture itself and has no window, vsync, SoundFont
  // files or games folder: those rows are left out (platform::Host::IsBrowserPage).
  bool inBrowserPage = false;
};

// The SoundFonts installed in `folder` (/usr/share/sounds/sf2/ by default): its ".sf2" files, in
// name order, at most 64.
std::vector<std::string> InstalledSoundFonts(const std::string& folder = "/usr/share/sounds/sf2/");

class TSettingsScene {
 public:
  enum Row {
    rowScreen,
    rowZoom,
    rowScaling,
    rowVSync,
    rowMusic,
    rowSound,
    rowSoundFont,
    rowKeyButton,
    rowKeys,
    rowPadDecision,
    rowPadCancel,
    rowGamesFolder,
    rowLanguage,
    rowCodePage,
    rowDone,
    rowCount
  };

  // `problems`: what could not be read from the settings file, shown at the bottom.
  TSettingsScene(platform::PlayerSettings settings, SettingsChoices choices, std::vector<std::string> problems);

  // Applies the settings at once where possible; called after every change.
  std::function<void(const platform::PlayerSettings&)> OnApply;
  // Stores the game's code page (nothing: automatic); called when the row changes.
  std::function<void(std::optional<int>)> OnCodePageChosen;
  // Stores the game's translation (empty: its own language); called when the row changes.
  std::function<void(const std::string&)> OnLanguageChosen;

  // Runs the scene's frames on `draw` until it closes; the board holds the game's picture again
  // afterwards and the input is cleared, so that no press made here reaches the game.
  void Run(TTesselDraw& draw, TMultiInput& input);

  // --- One frame, for the loop and for tests ---
  void Step(const TMultiInput& input);
  // A key that went down (the frame's events): taken while a key row waits for one.
  void KeyPressed(int virtualKey);
  void Draw(TTesselBoard& board) const;

  const platform::PlayerSettings& Settings() const { return settings_; }
  std::optional<int> CodePage() const { return choices_.codePage; }
  int Cursor() const { return cursor_; }
  bool WaitingForKey() const { return waitingForKey_; }
  bool Done() const { return done_; }
  // What a row shows as its value: the real keys and folders, never a placeholder for them.
  std::string ValueText(int row) const;

 private:
  void Change(int direction);
  void MoveCursor(int direction);
  void Changed();

  platform::PlayerSettings settings_;
  SettingsChoices choices_;
  std::vector<std::string> problems_;
  TShelfLook look_;
  std::vector<Row> rows_;                               // the rows shown, in order
  int cursor_ = 0;                                      // the row chosen (a Row)
  int keyButton_ = int(platform::KeyButton::Decision);  // the button the keys row shows
  bool waitingForKey_ = false;
  bool done_ = false;
  bool f1Seen_ = false;
  std::vector<int> keysPressed_;
};

// Applies the settings that can change while running: the screen mode and zoom of `draw`, the
// host's scaling and vsync, the audio front's volumes and `input`'s keys (when given).
void ApplyPlayerSettings(const platform::PlayerSettings& settings, platform::Host& host, TTesselDraw& draw,
                         TMultiInput* input);
// F1: the settings scene over what `draw` shows, with the user's settings read anew (what cannot
// be read is shown); every change is stored and applied at once. `userGamesFolder` is the
// games folder in use, offered with ~/Games and ~/Downloads where they exist.
// `gameKey` names the game whose code page and translation the scene offers (empty: none), and
// `gameFolder` is where its translations are (empty: none to offer).
void OpenSettingsScene(platform::Host& host, TTesselDraw& draw, TMultiInput& input, const std::string& userGamesFolder,
                       const std::string& gameKey, const std::string& gameFolder);
