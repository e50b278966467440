#include "audio/Cadence.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "audio/AudioCadence.h"
#include "platform/MessageText.h"
#include "platform/SafeFile.h"
#include "platform/audio/AudioOutput.h"

namespace {

const char* const OffName = "(OFF)";

struct Front {
  AudioStartOptions options;
  std::unique_ptr<platform::AudioOutput> output;
  std::unique_ptr<TAudioCadence> cadence;
  std::string lastError;
  // The player's own volumes (the settings), in percent of what the game asks for, and the
  // music volume the game asked for last, so that a change applies to the playing music.
  int playerMusicVolume = 100;
  int playerSoundVolume = 100;
  int gameMusicVolume = 100;
};

Front& TheFront() {
  static Front front;
  return front;
}

std::unique_ptr<platform::MidiSynth> OpenSynth() {
  const std::string soundFont = platform::FindGeneralMidiSoundFont(TheFront().options.soundFont);
  if (soundFont.empty()) throw EMidiError("No General MIDI SoundFont");
  try {
    return platform::OpenFluidSynth(soundFont);
  } catch (const std::runtime_error& e) {
    throw EMidiError(e.what());
  }
}

// Runs `fn` on the instance; every exception becomes a false answer. A file refused as it is
// read (too large, no regular file, damaged in its archive) is the game's fault, not the
// machine's: standard error names it and says why, once for each file and cause.
template <typename Fn>
bool Guarded(Fn fn) {
  Front& front = TheFront();
  if (!front.cadence) return false;
  try {
    return fn(*front.cadence);
  } catch (const platform::EFileRefused& e) {
    front.lastError = e.what();
    static std::set<std::string> told;
    if (told.insert(front.lastError).second) platform::WriteTerminalLine(stderr, "torvel-rt: " + front.lastError);
  } catch (const std::exception& e) {
    front.lastError = e.what();
  } catch (...) {
    front.lastError = "Unknown audio error";
  }
  return false;
}

// The path of a game's music or sound. A name the lookup refuses or does not find is never
// opened as it stands: it could point anywhere (a device, a pipe, a file outside the game).
// Without a lookup (tools, tests) names are paths.
std::optional<std::string> Find(const std::string& name, const char* folder) {
  Front& front = TheFront();
  const auto& find = front.options.findResource;
  if (!find) return name;
  std::string path = find(name, folder);
  if (path.empty()) {
    if (front.cadence) front.lastError = "Cannot find \"" + name + "\" in " + folder + ".";
    return std::nullopt;
  }
  return path;
}

bool StartFront(const AudioStartOptions& options, std::unique_ptr<platform::AudioOutput> output) {
  CadenceShutdown();
  Front& front = TheFront();
  front.options = options;
  front.output = std::move(output);
  front.lastError.clear();
  CadenceInit();
  CadenceOpenMidi();
  CadenceOpenWave();
  return front.cadence != nullptr;
}

}  // namespace

bool CadenceStartup(platform::Host& host, const AudioStartOptions& options) {
  return StartFront(options, platform::AudioOutput::Start(host, options.audioOutPath));
}

bool CadenceStartupOffline(const AudioStartOptions& options) {
  return StartFront(options, platform::AudioOutput::StartOffline(options.audioOutPath));
}

void CadenceRenderOffline(int64_t frames) {
  if (TheFront().output) TheFront().output->RenderFrames(frames);
}

void CadenceShutdown() {
  CadenceFree();
  TheFront().output.reset();
}

std::string CadenceLastError() { return TheFront().lastError; }

bool CadenceInit() {
  Front& front = TheFront();
  if (front.cadence || !front.output) return false;
  front.cadence = std::make_unique<TAudioCadence>(front.output->GetMixer(), OpenSynth);
  return true;
}

bool CadenceFree() {
  Front& front = TheFront();
  if (!front.cadence) return false;
  front.cadence.reset();
  return true;
}

bool CadenceOpenMidi() {
  return Guarded([](TAudioCadence& c) { return c.OpenMidi(), true; });
}
bool CadenceOpenWave() {
  return Guarded([](TAudioCadence& c) { return c.OpenWave(), true; });
}
bool CadenceCloseWave() {
  return Guarded([](TAudioCadence& c) { return c.CloseWave(), true; });
}
bool CadencePlayMusic(const std::string& fileName) {
  return Guarded([&](TAudioCadence& c) {
    if (c.PlayMusic(fileName)) return true;
    TheFront().lastError = "No player takes " + fileName;
    return false;
  });
}
bool CadenceFadeIn(int milliseconds) {
  return Guarded([=](TAudioCadence& c) { return c.FadeIn(milliseconds), true; });
}
bool CadenceFadeOut(int milliseconds) {
  return Guarded([=](TAudioCadence& c) { return c.FadeOut(milliseconds), true; });
}
bool CadenceSetVolume(int volume) {
  TheFront().gameMusicVolume = volume;
  const int scaled = volume * TheFront().playerMusicVolume / 100;
  return Guarded([=](TAudioCadence& c) { return c.SetVolume(scaled), true; });
}
void CadenceSetPlayerVolumes(int musicPercent, int soundPercent) {
  Front& front = TheFront();
  front.playerMusicVolume = std::clamp(musicPercent, 0, 100);
  front.playerSoundVolume = std::clamp(soundPercent, 0, 100);
  CadenceSetVolume(front.gameMusicVolume);
}
bool CadenceSetTempo(int percent) {
  return Guarded([=](TAudioCadence& c) { return c.SetTempo(percent), true; });
}
bool CadenceSetBalance(int balance) {
  return Guarded([=](TAudioCadence& c) { return c.SetBalance(balance), true; });
}
bool CadenceStopMusic() {
  return Guarded([](TAudioCadence& c) { return c.StopMusic(), true; });
}
bool CadenceIsPlaying() {
  return Guarded([](TAudioCadence& c) { return c.IsPlaying(); });
}
bool CadenceHasLooped() {
  return Guarded([](TAudioCadence& c) { return c.HasLooped(); });
}
bool CadencePlaySound(const std::string& fileName, int volume, int tempo, int balance) {
  const int scaled = volume * TheFront().playerSoundVolume / 100;
  return Guarded([&](TAudioCadence& c) { return c.PlaySound(fileName, scaled, tempo, balance); });
}
bool CadenceStopSounds() {
  return Guarded([](TAudioCadence& c) { return c.StopSounds(), true; });
}
bool CadencePreloadSound(const std::string& fileName) {
  return Guarded([&](TAudioCadence& c) { return c.PreloadSound(fileName); });
}
bool CadenceUnloadSound(const std::string& fileName) {
  return Guarded([&](TAudioCadence& c) { return c.UnloadSound(fileName); });
}
int CadencePosition() {
  int position = 0;
  Guarded([&](TAudioCadence& c) { return position = c.Position(), true; });
  return position;
}

bool CadencePlayMusicNamed(const std::string& name) {
  if (name == OffName) return CadenceStopMusic();
  const auto path = Find(name, "Music");
  if (!path) {
    CadenceStopMusic();  // the previous music stops as it would for a file no player takes
    return false;
  }
  return CadencePlayMusic(*path);
}

bool CadencePlaySoundNamed(const std::string& name, int volume, int tempo, int balance) {
  if (name == OffName) return true;  // silence asked for, silence given
  const auto path = Find(name, "Sound");
  return path && CadencePlaySound(*path, volume, tempo, balance);
}

bool CadencePreloadSoundNamed(const std::string& name) {
  if (name == OffName) return true;
  const auto path = Find(name, "Sound");
  return path && CadencePreloadSound(*path);
}

bool CadenceUnloadSoundNamed(const std::string& name) {
  if (name == OffName) return true;
  const auto path = Find(name, "Sound");
  return path && CadenceUnloadSound(*path);
}
