/*
 * Shows a settings list that the player moves through with Up and Down; Left, Right or Decision
 * change the row under the cursor. Player-wide settings live in settings_, and every change goes
 * through Changed to OnApply, which OpenSettingsScene uses to save and apply it at once. The code
 * page and language are kept per game in choices_ and are saved through their own callbacks
 * instead. Run draws over the caller's board and hooks its key events. When the scene closes, Run
 * puts the board and listener back. ApplyPlayerSettings pushes settings into the display, host,
 * audio and input.
 */
#include "shelf/SettingsScene.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "audio/Cadence.h"
#include "files/GameFiles.h"
#include "files/GameLanguages.h"
#include "platform/CodePage.h"
#include "platform/FileLookup.h"
#include "platform/VirtualKeys.h"

namespace {

// Draw indexes these labels by Row value, so their order must follow the Row values.
constexpr const char* kLabels[] = {"Screen",       "Zoom",         "Scaling",  "VSync",     "Music volume",
                                   "Sound volume", "SoundFont",    "Keys for", "Its keys",  "Pad Decision",
                                   "Pad Cancel",   "Games folder", "Language", "Code page", "Done"};
constexpr int kRowHeight = 12;
// The selection bar reaches one pixel into the next row's gap, under the text's shadow.
constexpr int kSelectionHeight = 13;
constexpr int kListTop = 30;
// Values are drawn from x 112 to the window's right inner edge.
constexpr int kValueLeft = 112;

// The entry after (or before) `current` in `list`, wrapping; the first when `current` is not in it.
std::string Cycle(const std::vector<std::string>& list, const std::string& current, int direction) {
  // An empty list leaves the current value as it is.
  if (list.empty()) return current;
  auto it = std::find(list.begin(), list.end(), current);
  if (it == list.end()) return direction > 0 ? list.front() : list.back();
  const int count = static_cast<int>(list.size());
  // Adding count keeps the index non-negative when direction is -1. For example, at index 0 of 3
  // entries, (0 - 1 + 3) % 3 = 2, the last entry.
  return list[((it - list.begin()) + direction + count) % count];
}

// "automatic" and then every code page the player reads, in its own order.
std::optional<int> NextCodePage(std::optional<int> current, int direction) {
  // nullopt stands for "automatic" and is the first entry in the cycle.
  std::vector<std::optional<int>> all{std::nullopt};
  for (int codePage : platform::SupportedCodePages()) all.emplace_back(codePage);
  auto it = std::find(all.begin(), all.end(), current);
  const int count = static_cast<int>(all.size());
  // A code page that is not in the list counts as "automatic", so Right moves to the first
  // supported page and Left to the last.
  const int at = it == all.end() ? 0 : static_cast<int>(it - all.begin());
  return all[size_t((at + direction + count) % count)];
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The player's keys of `button`, else the game's own (the default key map), named.
std::string KeysText(const std::vector<int>& keys, platform::KeyButton button) {
  // Maps each KeyButton value, used as an index, to the input button whose default keys it shows.
  static constexpr TInputButton kInputButtons[] = {ibUp, ibDown, ibLeft, ibRight, ibDecision, ibCancel};
  std::vector<int> shown = keys;
  const TMultiInput::TKeyMap gameKeys = TMultiInput::DefaultKeyMap();
  if (shown.empty())
    for (int key : gameKeys[kInputButtons[size_t(button)]])
      if (key != 0) shown.push_back(key);
  std::string text;
  for (int key : shown) text += (text.empty() ? "" : " ") + platform::KeyName(key);
  // "(default)" is added only when the player has no keys of their own for the button.
  return keys.empty() ? text + " (default)" : text;
}

// A folder as the user knows it: the home folder as "~".
std::string ShownFolder(const std::string& folder) {
  const char* home = std::getenv("HOME");
  // The trailing separator keeps a home folder "/home/a" from matching "/home/ab/". With it,
  // "/home/a/Games/" is shown as "~/Games/".
  const std::string prefix = home && *home ? platform::WithTrailingSeparator(home) : std::string();
  if (!prefix.empty() && folder.compare(0, prefix.size(), prefix) == 0) return "~/" + folder.substr(prefix.size());
  return folder;
}

// Every row, or in the browser's page those a page player can change (the page reads no
// translations either).
std::vector<TSettingsScene::Row> ShownRows(bool inBrowserPage) {
  std::vector<TSettingsScene::Row> rows;
  for (int row = 0; row < TSettingsScene::rowCount; ++row) {
    // In the browser's page these six rows are hidden, and every other row is kept.
    const bool windowOrFiles = row == TSettingsScene::rowScreen || row == TSettingsScene::rowZoom ||
                               row == TSettingsScene::rowVSync || row == TSettingsScene::rowSoundFont ||
                               row == TSettingsScene::rowGamesFolder || row == TSettingsScene::rowLanguage;
    if (!inBrowserPage || !windowOrFiles) rows.push_back(TSettingsScene::Row(row));
  }
  return rows;
}

}  // namespace

// Looks at no more than 1024 directory entries and keeps regular files ending in ".sf2". The
// result is sorted and cut to 64 names. An unreadable folder, or an error partway through, ends
// the scan with what was found so far.
std::vector<std::string> InstalledSoundFonts(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  for (size_t looked = 0; !error && it != std::filesystem::directory_iterator() && looked < 1024;
       it.increment(error), ++looked) {
    if (it->path().extension() == ".sf2" && it->is_regular_file(error)) found.push_back(it->path().string());
  }
  std::sort(found.begin(), found.end());
  if (found.size() > 64) found.resize(64);
  return found;
}

TSettingsScene::TSettingsScene(platform::PlayerSettings settings, SettingsChoices choices,
                               std::vector<std::string> problems)
    : settings_(std::move(settings)), choices_(std::move(choices)), problems_(std::move(problems)) {
  // At least 1, so the zoom step's clamp always has min no greater than max.
  choices_.largestZoom = std::clamp(choices_.largestZoom, 1, platform::MaxZoom);
  rows_ = ShownRows(choices_.inBrowserPage);
  // The cursor starts on the first row shown.
  cursor_ = rows_.front();
  // The default SoundFont (empty) comes first, and one named by hand stays on offer.
  choices_.soundFonts.insert(choices_.soundFonts.begin(), std::string());
  if (std::find(choices_.soundFonts.begin(), choices_.soundFonts.end(), settings_.soundFont) ==
      choices_.soundFonts.end())
    choices_.soundFonts.push_back(settings_.soundFont);
  // Like the SoundFont list, an empty entry comes first here. For the games folder it stands for
  // the player's own games folder, which ValueText shows in its place.
  choices_.gamesFolders.insert(choices_.gamesFolders.begin(), std::string());
  if (std::find(choices_.gamesFolders.begin(), choices_.gamesFolders.end(), settings_.gamesFolder) ==
      choices_.gamesFolders.end())
    choices_.gamesFolders.push_back(settings_.gamesFolder);
}

void TSettingsScene::Changed() {
  // Runs after every change to a player-wide setting, so each change is saved and applied
  // immediately.
  if (OnApply) OnApply(settings_);
}

void TSettingsScene::Change(int direction) {
  platform::PlayerSettings& s = settings_;
  // Moves by `by` and stops at the ends. For example, music at 100 stays at 100 with Right, and
  // sound at 10 goes to 0 with Left.
  const auto step = [direction](int value, int min, int max, int by) {
    return std::clamp(value + direction * by, min, max);
  };
  switch (cursor_) {
    case rowScreen:
      s.screen =
          s.screen == platform::ScreenMode::Window ? platform::ScreenMode::FullScreen : platform::ScreenMode::Window;
      break;
    case rowZoom: s.zoom = step(s.zoom, 1, choices_.largestZoom, 1); break;
    case rowScaling: s.smooth = !s.smooth; break;
    case rowVSync: s.vsync = !s.vsync; break;
    case rowMusic: s.musicVolume = step(s.musicVolume, 0, 100, 10); break;
    case rowSound: s.soundVolume = step(s.soundVolume, 0, 100, 10); break;
    case rowSoundFont: s.soundFont = Cycle(choices_.soundFonts, s.soundFont, direction); break;
    case rowKeyButton:
      // Which button the next row shows: no setting changes.
      keyButton_ = (keyButton_ + direction + int(platform::KeyButtonCount)) % int(platform::KeyButtonCount);
      return;
    // Left or Right on this row clears the player's keys for the shown button, so the row falls
    // back to the game's defaults.
    case rowKeys: s.Keys(platform::KeyButton(keyButton_)).clear(); break;
    case rowPadDecision: s.padDecision = step(s.padDecision, 0, platform::MaxPadButton, 1); break;
    case rowPadCancel: s.padCancel = step(s.padCancel, 0, platform::MaxPadButton, 1); break;
    case rowGamesFolder: s.gamesFolder = Cycle(choices_.gamesFolders, s.gamesFolder, direction); break;
    case rowCodePage:
      // Without a game there is nothing to store. The choice is per game and is stored through its
      // callback, so Changed is skipped.
      if (choices_.gameKey.empty()) return;
      choices_.codePage = NextCodePage(choices_.codePage, direction);
      if (OnCodePageChosen) OnCodePageChosen(choices_.codePage);
      return;
    case rowLanguage: {
      if (choices_.gameKey.empty() || choices_.languages.empty()) return;
      // The empty name comes first and stands for the game's own language.
      std::vector<std::string> names{""};
      for (const auto& language : choices_.languages) names.push_back(language.first);
      choices_.language = Cycle(names, choices_.language, direction);
      if (OnLanguageChosen) OnLanguageChosen(choices_.language);
      return;
    }
    // Rows without a value, such as Done, change nothing.
    default: return;
  }
  Changed();
}

void TSettingsScene::KeyPressed(int virtualKey) {
  // F1 is noted here because the scene closes on it at the next Step.
  if (virtualKey == platform::vk::F1) f1Seen_ = true;
  keysPressed_.push_back(virtualKey);
}

void TSettingsScene::Step(const TMultiInput& input) {
  std::vector<int> keys;
  keys.swap(keysPressed_);
  // While waiting, the first key that has a name and is not Escape ends the wait. It is added
  // unless it is already bound or the button already holds MaxKeysPerButton keys, and Changed is
  // called either way.
  if (waitingForKey_) {
    for (int key : keys) {
      if (key == platform::vk::Escape || platform::KeyName(key).empty()) continue;
      std::vector<int>& list = settings_.Keys(platform::KeyButton(keyButton_));
      if (std::find(list.begin(), list.end(), key) == list.end() && list.size() < platform::MaxKeysPerButton)
        list.push_back(key);
      waitingForKey_ = false;
      Changed();
      return;
    }
    // Escape, or Cancel by the controller, stops waiting without a key.
    if ((input.Pressed & ButtonBit(ibCancel)) ||
        std::find(keys.begin(), keys.end(), platform::vk::Escape) != keys.end())
      waitingForKey_ = false;
    return;
  }
  // Cancel or F1 closes the scene, except while a key is being awaited.
  if ((input.Pressed & ButtonBit(ibCancel)) || f1Seen_) {
    done_ = true;
    return;
  }
  if (input.Repeated & ButtonBit(ibDown)) MoveCursor(1);
  if (input.Repeated & ButtonBit(ibUp)) MoveCursor(-1);
  if (input.Repeated & ButtonBit(ibRight)) Change(1);
  if (input.Repeated & ButtonBit(ibLeft)) Change(-1);
  if (input.Pressed & ButtonBit(ibDecision)) {
    // Decision on the keys row starts waiting for a key instead of clearing the keys as Left or
    // Right would.
    if (cursor_ == rowDone)
      done_ = true;
    else if (cursor_ == rowKeys)
      waitingForKey_ = true;
    else
      Change(1);
  }
}

void TSettingsScene::MoveCursor(int direction) {
  // Finds the cursor's place among the shown rows, then steps with wraparound, so Up on the first
  // row goes to the last.
  const auto at = std::find(rows_.begin(), rows_.end(), Row(cursor_)) - rows_.begin();
  const auto count = static_cast<std::ptrdiff_t>(rows_.size());
  cursor_ = rows_[size_t((at + direction + count) % count)];
}

std::string TSettingsScene::ValueText(int row) const {
  const platform::PlayerSettings& s = settings_;
  switch (row) {
    case rowScreen: return s.screen == platform::ScreenMode::Window ? "Window" : "Full screen";
    case rowZoom: return std::to_string(s.zoom) + "x";
    case rowScaling: return s.smooth ? "Smooth" : "Sharp";
    case rowVSync: return s.vsync ? "On" : "Off";
    case rowMusic: return std::to_string(s.musicVolume) + "%";
    case rowSound: return std::to_string(s.soundVolume) + "%";
    case rowSoundFont: return s.soundFont.empty() ? "Default (next start)" : FileName(s.soundFont) + " (next start)";
    case rowKeyButton: return platform::KeyButtonName(platform::KeyButton(keyButton_));
    case rowKeys:
      // "press a key..." shows only while waiting and only on the row under the cursor.
      return waitingForKey_ && cursor_ == row
                 ? "press a key..."
                 : KeysText(s.Keys(platform::KeyButton(keyButton_)), platform::KeyButton(keyButton_));
    // A pad button of 0 means the default, which these texts name.
    case rowPadDecision: return s.padDecision ? "button " + std::to_string(s.padDecision) : "buttons 1 and 3";
    case rowPadCancel: return s.padCancel ? "button " + std::to_string(s.padCancel) : "button 2";
    case rowGamesFolder: return ShownFolder(s.gamesFolder.empty() ? choices_.ownGamesFolder : s.gamesFolder);
    case rowCodePage:
      if (choices_.gameKey.empty()) return "no game chosen";
      return choices_.codePage ? platform::CodePageLabel(*choices_.codePage) : "automatic";
    case rowLanguage: {
      if (choices_.gameKey.empty()) return "no game chosen";
      if (choices_.languages.empty()) return "the game's own (no translation)";
      for (const auto& [folder, shown] : choices_.languages)
        if (folder == choices_.language) return shown;
      return "the game's own";
    }
    default: return {};
  }
}

void TSettingsScene::Draw(TTesselBoard& board) const {
  look_.DrawBackdrop(board);
  look_.DrawWindow(board, Bounds(4, 4, 312, 22));
  look_.DrawText(board, 12, 9, "Settings", TShelfLook::TextColor);
  look_.DrawText(board, 196, 9, "F1/Esc: close", TShelfLook::DimTextColor);
  const int shown = static_cast<int>(rows_.size());
  // The list window grows with the number of rows shown: 12 pixels a row plus 6.
  const TRect list = Bounds(4, kListTop - 2, 312, shown * kRowHeight + 6);
  look_.DrawWindow(board, list);
  for (int at = 0; at < shown; ++at) {
    const Row row = rows_[size_t(at)];
    const int y = kListTop + 1 + at * kRowHeight;
    // The bar starts one pixel above the row's y, and the text two pixels below that.
    if (row == cursor_) look_.DrawSelection(board, Bounds(8, y - 1, 304, kSelectionHeight));
    look_.DrawText(board, 14, y + 1, kLabels[row], TShelfLook::TextColor);
    look_.DrawText(board, kValueLeft, y + 1, ValueText(row), TShelfLook::AccentColor, 312 - 8 - kValueLeft);
  }
  const TRect footer = Bounds(4, list.Bottom + 3, 312, 240 - list.Bottom - 6);
  look_.DrawWindow(board, footer);
  // The footer shows the first problem in the settings file first. Failing that, it shows the
  // next-start note on the code page and language rows, and otherwise the key help.
  const std::string note = !problems_.empty() ? "Settings file: " + problems_.front()
                           : cursor_ == rowCodePage || cursor_ == rowLanguage
                               ? "Used from the game's next start"
                               : "Left/Right: change    Enter on keys: bind a key";
  look_.DrawText(board, 10, footer.Top + (footer.Height() - 12) / 2, note,
                 problems_.empty() ? TShelfLook::DimTextColor : TShelfLook::AccentColor, 300);
}

void TSettingsScene::Run(TTesselDraw& draw, TMultiInput& input) {
  // The caller's picture is saved so that it can be put back when the scene closes.
  const TRect whole{0, 0, draw.Board.Width(), draw.Board.Height()};
  TTesselBoard saved(whole.Width(), whole.Height());
  saved.CopyFrom(0, 0, draw.Board, whole);
  auto listener = draw.OnInputEvent;
  // The caller's listener keeps receiving every event, and only fresh key presses, not
  // auto-repeats, are queued for Step.
  draw.OnInputEvent = [this, &listener](const platform::Event& event) {
    if (listener) listener(event);
    if (event.type == platform::Event::Type::KeyDown && !event.repeat) KeyPressed(event.key);
  };
  // Restore is declared after listener, so its destructor runs first and gives the caller its
  // listener back on every way out, exceptions included.
  struct Restore {
    TTesselDraw& draw;
    std::function<void(const platform::Event&)>& listener;
    ~Restore() { draw.OnInputEvent = listener; }
  } restore{draw, listener};
  // Input, queued keys and flags are reset, so nothing from before the scene opened counts as a
  // choice in it and a second run starts fresh.
  input.Clear();
  keysPressed_.clear();
  f1Seen_ = false;
  done_ = false;
  while (!done_) {
    input.Update();
    Step(input);
    Draw(draw.Board);
    draw.Present();
    // There is no wait after the closing frame.
    if (!done_) draw.WaitForNextFrame();
  }
  // Puts the saved picture back and shows it before returning.
  draw.Board.CopyFrom(0, 0, saved, whole);
  draw.Present();
  // Clears input again so that the key that closed the scene does not act in the caller's next
  // frame.
  input.Clear();
}

void ApplyPlayerSettings(const platform::PlayerSettings& settings, platform::Host& host, TTesselDraw& draw,
                         TMultiInput* input) {
  draw.SetScreenMode(settings.screen == platform::ScreenMode::Window ? smWindow : smFullScreen);
  // The zoom factor is set only above 1; at 1, screen zoom is turned off instead.
  if (settings.zoom > 1) draw.SetZoomFactor(settings.zoom);
  draw.SetScreenZoom(settings.zoom > 1);
  host.SetSmoothScaling(settings.smooth);
  host.SetVSyncWanted(settings.vsync);
  CadenceSetPlayerVolumes(settings.musicVolume, settings.soundVolume);
  // The input's key map is updated only when an input object is given.
  if (input) input->UseSettings(settings);
}

void OpenSettingsScene(platform::Host& host, TTesselDraw& draw, TMultiInput& input, const std::string& userGamesFolder,
                       const std::string& gameKey, const std::string& gameFolder) {
  std::vector<std::string> problems;
  // Problems met while reading the settings file are collected here and shown in the footer.
  platform::PlayerSettings settings = platform::ReadPlayerSettings(problems);
  SettingsChoices choices;
  choices.largestZoom = host.LargestZoom();
  choices.soundFonts = InstalledSoundFonts();
  choices.ownGamesFolder = GetPersonalFolder() + "games/";
  // The folder in use is offered only when it differs from the player's own folder, because the
  // own folder is already the list's empty entry.
  if (userGamesFolder != choices.ownGamesFolder) choices.gamesFolders = {userGamesFolder};
  // "Games" and "Downloads" under the home folder are offered when they exist as folders.
  if (const char* home = std::getenv("HOME"))
    for (const char* name : {"Games", "Downloads"}) {
      std::error_code error;
      const std::string folder = std::string(home) + "/" + name + "/";
      if (std::filesystem::is_directory(folder, error)) choices.gamesFolders.push_back(folder);
    }
  choices.gameKey = gameKey;
  choices.codePage = platform::ReadGameCodePageChoice(gameKey);
  if (!gameFolder.empty())
    for (const GameLanguage& language : ListGameLanguages(gameFolder))
      choices.languages.emplace_back(language.folderName, language.displayName);
  choices.language = platform::ReadGameLanguageChoice(gameKey);
  choices.inBrowserPage = host.IsBrowserPage();
  TSettingsScene scene(settings, std::move(choices), std::move(problems));
  // The callbacks capture gameKey by reference, which holds because scene.Run finishes before this
  // function returns.
  scene.OnCodePageChosen = [&gameKey](std::optional<int> codePage) {
    platform::WriteGameCodePageChoice(gameKey, codePage);
  };
  scene.OnLanguageChosen = [&gameKey](const std::string& language) {
    platform::WriteGameLanguageChoice(gameKey, language);
  };
  // Each change is written to the settings file and applied at once.
  scene.OnApply = [&host, &draw, &input](const platform::PlayerSettings& changed) {
    platform::WritePlayerSettings(changed);
    ApplyPlayerSettings(changed, host, draw, &input);
  };
  scene.Run(draw, input);
}
