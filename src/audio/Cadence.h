#pragma once
// The audio front: the one door through which the game plays music and sound effects. Flat
// functions over one global TAudioCadence; each answers true on success and false otherwise,
// swallowing every exception of the players, so that a missing or broken audio file, or a
// machine without sound, never stops the game. Without the instance they do nothing and answer
// false. Call them from the game thread.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Host.h"

struct AudioStartOptions {
  // --audio-out: the whole mix of the run is written to this wave file (empty: none).
  std::string audioOutPath;
  // A SoundFont named by the settings; empty or missing falls back to the system's General MIDI
  // SoundFont (see platform::FindGeneralMidiSoundFont).
  std::string soundFont;
  // Finds a resource by name in a folder of the game ("Music", "Sound"); answers the path, or an
  // empty string when there is none. Without it names are used as paths.
  std::function<std::string(const std::string& name, const std::string& folder)> findResource;
};

// Opens the audio output for the host (the device, or the headless clock-driven sink), then
// CadenceInit, CadenceOpenMidi and CadenceOpenWave. Answers whether the front exists afterwards.
// Raises std::runtime_error only when audioOutPath cannot be written.
bool CadenceStartup(platform::Host& host, const AudioStartOptions& options);
// The same without a host: nothing is rendered until CadenceRenderOffline.
bool CadenceStartupOffline(const AudioStartOptions& options);
// Renders `frames` frames of 1/48000 s (offline output only).
void CadenceRenderOffline(int64_t frames);
// CadenceFree, then closes the output and completes the --audio-out file.
void CadenceShutdown();
// The message of the last exception the front swallowed (empty when none).
std::string CadenceLastError();

bool CadenceInit();
bool CadenceFree();
bool CadenceOpenMidi();
bool CadenceOpenWave();
bool CadenceCloseWave();
bool CadencePlayMusic(const std::string& fileName);
bool CadenceFadeIn(int milliseconds);
bool CadenceFadeOut(int milliseconds);
bool CadenceSetVolume(int volume);  // 0..100
// The player's own music and sound volumes (its settings), 0..100 percent of the volumes the
// game asks for; they apply to the playing music at once and to every sound played after.
void CadenceSetPlayerVolumes(int musicPercent, int soundPercent);
bool CadenceSetTempo(int percent);    // 1..10000
bool CadenceSetBalance(int balance);  // 0..100, 50 centred
bool CadenceStopMusic();
bool CadenceIsPlaying();
bool CadenceHasLooped();
bool CadencePlaySound(const std::string& fileName, int volume, int tempo, int balance);
bool CadenceStopSounds();
bool CadencePreloadSound(const std::string& fileName);
bool CadenceUnloadSound(const std::string& fileName);
int CadencePosition();

// Music and sounds named as the game data names them. "(OFF)" means silence: the music stops,
// a sound plays nothing. Other names are looked up in the folder "Music" or "Sound".
bool CadencePlayMusicNamed(const std::string& name);
bool CadencePlaySoundNamed(const std::string& name, int volume, int tempo, int balance);
bool CadencePreloadSoundNamed(const std::string& name);
bool CadenceUnloadSoundNamed(const std::string& name);
