#pragma once
// An audio front that plays nothing, for tests whose game needs one but does not listen.

#include <string>

#include "world/LGD_System.h"

class SilentAudio final : public TSystemAudio {
 public:
  void PlayMusic(const std::string&) override {}
  void FadeInMusic(int) override {}
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int) override {}
  void StopMusic() override {}
  void PlaySound(const std::string&, int, int, int) override {}
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}
};
