// Where the General MIDI SoundFont comes from: the user's choice, else Debian's packages.
#include <filesystem>
#include <string>

#include "platform/UserSettings.h"
#include "platform/audio/MidiSynth.h"

namespace platform {

namespace {

constexpr const char* SmallDebianSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
constexpr const char* DebianSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    SmallDebianSoundFont,
};

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

std::string FindGeneralMidiSoundFont(const std::string& setting) {
#ifdef __EMSCRIPTEN__
  // The page downloads its own SoundFont beside the game's first pictures (web/player-page.js);
  // the page's synthesiser plays it once it is there.
  (void)setting;
  return "soundfont/TimGM6mb.sf2";
#else
  if (IsFile(setting)) return setting;
  if (const std::string stored = ReadUserSetting("SoundFont"); IsFile(stored)) return stored;
  for (const char* path : DebianSoundFonts)
    if (IsFile(path)) return path;
  return {};
#endif
}

std::string FindSmallGeneralMidiSoundFont() { return IsFile(SmallDebianSoundFont) ? SmallDebianSoundFont : ""; }

}  // namespace platform
