/*
 * Routes each music file to one of three players and manages sixteen sound-effect slots on the
 * wave player. PlayMusic stops all music, reads the file once and picks the player by its first
 * four bytes or its extension. The fade, volume, tempo, balance and stop calls go to every player
 * that exists. Sounds are found by full path among the wave player's buffers, or loaded into a
 * slot that TakeFreeSlot picks. Reserved marks preloaded slots so that TakeFreeSlot passes them by
 * while another slot is free, and CloseWave clears those marks together with the buffers.
 */
#include "audio/AudioCadence.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace {

// A file shorter than four bytes gives a shorter head, which matches neither tag, so only the
// extension can still choose the MP3 player.
std::string FirstFourBytes(const std::vector<uint8_t>& file) {
  return std::string(file.begin(), file.begin() + long(std::min<size_t>(file.size(), 4)));
}

bool HasMp3Extension(const std::string& fileName) {
  std::string ext = std::filesystem::path(fileName).extension().string();
  // Lower-cased, so "SONG.MP3" matches as well as "song.mp3".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".mp3";
}

}  // namespace

std::string FullAudioPath(const std::string& fileName) {
  // Made absolute and then normalised as text only, so "sfx/../hit.wav" and "hit.wav" in the same
  // folder give the same slot key.
  return std::filesystem::absolute(fileName).lexically_normal().string();
}

TAudioCadence::TAudioCadence(platform::Mixer& mixer, SynthOpener openSynth)
    : mixer_(mixer), openSynth_(std::move(openSynth)) {
  try {
    MP3Player = std::make_unique<TMP3Player>(mixer_);
  } catch (const std::exception&) {
    MP3Player.reset();
  }
}

TAudioCadence::~TAudioCadence() {
  MP3Player.reset();
  WavePlayer.reset();
  MidiPlayer.reset();
}

void TAudioCadence::OpenMidi() {
  // If openSynth_ raises, MidiPlayer stays empty and a later OpenMidi tries again.
  if (!MidiPlayer) MidiPlayer = std::make_unique<TMidiPlayer>(mixer_, openSynth_());
}

void TAudioCadence::OpenWave() {
  if (WavePlayer) return;
  WavePlayer = std::make_unique<TWavePlayer>(mixer_);
  // The count equals SoundSlots, so every slot index TakeFreeSlot hands out also indexes Reserved.
  WavePlayer->SetBufferCount(SoundSlots);
}

void TAudioCadence::CloseWave() {
  WavePlayer.reset();
  // The slots went with the player: a mark left behind would keep an empty slot from ever
  // being used again once the player is opened anew.
  Reserved.fill(false);
  LastSlot = 0;
}

bool TAudioCadence::PlayMusic(const std::string& fileName) {
  StopMusic();
  // Read once, then handed to the player that takes it.
  std::vector<uint8_t> file = ReadAudioFile(fileName);
  const std::string head = FirstFourBytes(file);
  // A MIDI head with no MIDI player falls through to the extension test; the ".mp3" test looks
  // only at the name, never at the bytes.
  if (head == "MThd" && MidiPlayer) {
    MidiPlayer->LoadFromBytes(file, fileName);
    MidiPlayer->Play();
    return true;
  }
  if (head == "RIFF" && WavePlayer) {
    WavePlayer->MusicBuffer->LoadFromBytes(file, fileName);
    // Volume 100, tempo 100, looping, balance 50 (centred), as PlaySound's call shows the argument
    // order.
    WavePlayer->MusicBuffer->Play(100, 100, true, 50);
    return true;
  }
  if (HasMp3Extension(fileName) && MP3Player) {
    MP3Player->PlayBytes(std::move(file));
    return true;
  }
  return false;
}

void TAudioCadence::FadeIn(int milliseconds) {
  if (MP3Player) MP3Player->FadeIn(milliseconds);
  if (WavePlayer) WavePlayer->MusicBuffer->FadeIn(milliseconds);
  if (MidiPlayer) MidiPlayer->FadeIn(milliseconds);
}

void TAudioCadence::FadeOut(int milliseconds) {
  if (MP3Player) MP3Player->FadeOut(milliseconds);
  if (WavePlayer) WavePlayer->MusicBuffer->FadeOut(milliseconds);
  if (MidiPlayer) MidiPlayer->FadeOut(milliseconds);
}

void TAudioCadence::SetVolume(int volume) {
  if (MP3Player) MP3Player->SetVolume(volume);
  if (WavePlayer) WavePlayer->MusicBuffer->SetVolume(-1, volume);
  if (MidiPlayer) MidiPlayer->SetVolume(volume);
}

void TAudioCadence::SetTempo(int percent) {
  if (MP3Player) MP3Player->SetTempo(percent);
  if (WavePlayer) WavePlayer->MusicBuffer->SetTempo(-1, percent);
  if (MidiPlayer) MidiPlayer->SetTempo(percent);
}

void TAudioCadence::SetBalance(int balance) {
  if (MP3Player) MP3Player->SetBalance(balance);
  if (WavePlayer) WavePlayer->MusicBuffer->SetBalance(-1, balance);
  if (MidiPlayer) MidiPlayer->SetBalance(balance);
}

void TAudioCadence::StopMusic() {
  if (MP3Player) MP3Player->Stop();
  if (WavePlayer) WavePlayer->MusicBuffer->Stop();
  if (MidiPlayer) MidiPlayer->Stop();
}

bool TAudioCadence::IsPlaying() const {
  return (MP3Player && MP3Player->IsPlaying()) || (WavePlayer && WavePlayer->MusicBuffer->IsPlaying()) ||
         (MidiPlayer && MidiPlayer->IsPlaying());
}

bool TAudioCadence::HasLooped() const {
  // Wave music is never asked whether it looped, so only MIDI and MP3 music can answer true here.
  return (MP3Player && MP3Player->HasLooped()) || (MidiPlayer && MidiPlayer->HasLooped());
}

int TAudioCadence::SlotHolding(const std::string& fullPath) const {
  // Matches only the exact full path string that FullAudioPath built when the file was loaded.
  for (int i = 0; i < WavePlayer->BufferCount(); ++i)
    if (WavePlayer->Buffers[size_t(i)]->FileName == fullPath) return i;
  return -1;
}

int TAudioCadence::TakeFreeSlot() {
  // A wave player without buffers raises here, and the front turns that into a false answer.
  const int count = std::min(WavePlayer->BufferCount(), SoundSlots);
  if (count == 0) throw std::runtime_error("No sound buffers");
  for (int i = 0; i < count; ++i) {
    if (!Reserved[size_t(i)] && !WavePlayer->Buffers[size_t(i)]->IsPlaying()) {
      LastSlot = i;
      return i;
    }
  }
  // When every slot is reserved or still playing, the slot after the last one handed out is taken:
  // for example, LastSlot 15 with 16 slots gives 0.
  LastSlot = (LastSlot + 1) % count;
  return LastSlot;
}

bool TAudioCadence::PlaySound(const std::string& fileName, int volume, int tempo, int balance) {
  if (!WavePlayer) return false;
  const std::string full = FullAudioPath(fileName);
  int slot = SlotHolding(full);
  if (slot < 0) {
    slot = TakeFreeSlot();
    // Loading replaces whatever file the slot held, so that earlier sound is no longer found by
    // SlotHolding.
    WavePlayer->Buffers[size_t(slot)]->LoadFromFile(full);
  }
  WavePlayer->Buffers[size_t(slot)]->Play(volume, tempo, false, balance);
  return true;
}

void TAudioCadence::StopSounds() {
  if (!WavePlayer) return;
  for (auto& buffer : WavePlayer->Buffers) buffer->Stop();
}

bool TAudioCadence::PreloadSound(const std::string& fileName) {
  if (!WavePlayer) return false;
  const std::string full = FullAudioPath(fileName);
  // A sound already held keeps its slot: loading it again would take a second one.
  int slot = SlotHolding(full);
  if (slot < 0) {
    slot = TakeFreeSlot();
    WavePlayer->Buffers[size_t(slot)]->LoadFromFile(full);
  }
  // The mark keeps TakeFreeSlot's first pass away from this slot; the sound itself stays loaded
  // until a later load replaces it.
  Reserved[size_t(slot)] = true;
  return true;
}

bool TAudioCadence::UnloadSound(const std::string& fileName) {
  if (!WavePlayer) return false;
  const std::string full = FullAudioPath(fileName);
  for (int i = 0; i < std::min(WavePlayer->BufferCount(), SoundSlots); ++i) {
    // Only the first reserved slot holding this path is released; the answer is true even when
    // none matched.
    if (Reserved[size_t(i)] && WavePlayer->Buffers[size_t(i)]->FileName == full) {
      Reserved[size_t(i)] = false;
      break;
    }
  }
  return true;
}

int TAudioCadence::Position() const {
  // PlayMusic stops every player first, so at most one of these plays; wave and MP3 seconds are
  // truncated, so 2.9 s gives 2.
  if (MidiPlayer && MidiPlayer->IsPlaying()) return MidiPlayer->GetCurrentTick();
  if (WavePlayer && WavePlayer->MusicBuffer->IsPlaying()) return int(WavePlayer->MusicBuffer->Position());
  if (MP3Player && MP3Player->IsPlaying()) return int(MP3Player->Position());
  return 0;
}
