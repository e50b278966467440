#include "script/ScriptCommandsScreen.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "audio/Cadence.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "graphics/TesselDraw.h"
#include "scenebase/LcfScene.h"
#include "script/LGD_Scripter.h"
#include "script/SceneRequests.h"
#include "script/ScriptCommands.h"
#include "script/ScriptLinks.h"
#include "script/ScriptOperands.h"
#include "windows/MessageWindow.h"
#include "world/LGD_Picture.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"
#include "world/RunGlobals.h"

namespace {

// The show-picture and move-picture lines carry their bottom transparency only from these
// parameter counts on; shorter lines use the top transparency for both halves.
constexpr int kShowPictureBottomFrom = 16;
constexpr int kMovePictureBottomFrom = 17;
// The flash and shake lines carry their mode only from these counts on; shorter lines play once.
constexpr int kFlashModeFrom = 7;
constexpr int kShakeModeFrom = 5;
constexpr int kOwnEvent = 10005;

// An effect with its wait flag set holds the script for its duration, at least one frame.
void WaitForEffect(TScriptCall& Call, int Frames) { Call.Scripter.WaitFrames = std::max(1, Frames); }

// --- System music, sounds, graphic and transitions ---------------------------------------------

void ChangeSystemMusic(TScriptCall& Call) {
  const int kind = Call.P(0);
  if (!GameSystem || kind < 0 || kind > smGameOver - smBattle) return;
  TLcfMusic music;
  music.Name = Call.Line.Text;
  music.FadeIn = Call.P(1);
  music.Volume = Call.P(2);
  music.Tempo = Call.P(3);
  music.Balance = Call.P(4);
  // The command's kinds start at the battle music: the title music has none.
  GameSystem->SetSystemMusic(static_cast<TSystemMusic>(smBattle + kind), music);
}

void ChangeSystemSound(TScriptCall& Call) {
  const int kind = Call.P(0);
  if (!GameSystem || kind < 0 || kind >= ssCount) return;
  TLcfSound sound;
  sound.Name = Call.Line.Text;
  sound.Volume = Call.P(1);
  sound.Tempo = Call.P(2);
  sound.Balance = Call.P(3);
  GameSystem->SetSystemSound(static_cast<TSystemSound>(kind), sound);
}

void ChangeSystemGraphic(TScriptCall& Call) {
  if (GameSystem) GameSystem->SetSystemGraphic(Call.Line.Text, Call.P(0), Call.P(1));
}

void ChangeScreenTransition(TScriptCall& Call) {
  const int which = Call.P(0);
  if (!GameSystem || which < 0 || which >= stCount) return;
  GameSystem->SetTransition(static_cast<TSystemTransition>(which), Call.P(1));
}

// --- The screen --------------------------------------------------------------------------------

int TransitionOr(int Transition, TSystemTransition SystemDefault) {
  if (Transition >= 0 || !GameSystem) return Transition;
  return GameSystem->GetTransition(SystemDefault);
}

void EraseScreen(TScriptCall& Call) {
  ReleaseMessageWindow();
  // An erased screen stays erased: no second transition over a black board.
  if (!GameDraw || GameDraw->Board.Brightness == 0) return;
  if (TLcfScene* field = SceneRequests().Field()) field->EraseScreen(TransitionOr(Call.P(0), stTeleportErase));
}

void ShowScreen(TScriptCall& Call) {
  ReleaseMessageWindow();
  if (TLcfScene* field = SceneRequests().Field()) field->ShowScreen(TransitionOr(Call.P(0), stTeleportShow));
}

void TintScreen(TScriptCall& Call) {
  const int frames = TenthsToFrames(Call.P(4));
  if (GameScreen) GameScreen->Tint(Call.P(0), Call.P(1), Call.P(2), Call.P(3), frames);
  if (Call.P(5) != 0) WaitForEffect(Call, frames);
}

void FlashScreen(TScriptCall& Call) {
  const int mode = Call.Line.ParamCount() >= kFlashModeFrom ? Call.P(6) : 0;
  const int frames = TenthsToFrames(Call.P(4));
  switch (mode) {
    case 0:
    case 1:
      if (GameScreen) GameScreen->StartFlash(Call.P(0), Call.P(1), Call.P(2), Call.P(3), frames, mode);
      // A repeating flash goes on until stopped: waiting for it would hold the script forever.
      if (mode == 0 && Call.P(5) != 0) WaitForEffect(Call, frames);
      break;
    case 2:
      if (GameScreen) GameScreen->StopFlash();
      break;
    default: break;
  }
}

void ShakeScreen(TScriptCall& Call) {
  const int mode = Call.Line.ParamCount() >= kShakeModeFrom ? Call.P(4) : 0;
  const int frames = TenthsToFrames(Call.P(2));
  switch (mode) {
    case 0:
      if (GameScreen) GameScreen->StartShake(Call.P(0), Call.P(1), frames, 0);
      if (Call.P(3) != 0) WaitForEffect(Call, frames);
      break;
    case 1:
      if (GameScreen) GameScreen->StartShake(Call.P(0), Call.P(1), TLcfgScreen::kEndlessShake, 1);
      break;
    case 2:
      if (GameScreen) GameScreen->StopShake();
      break;
    default: break;
  }
}

void Weather(TScriptCall& Call) {
  if (GameScreen) GameScreen->SetWeather(Call.P(0), Call.P(1));
}

void ShowAnimation(TScriptCall& Call) {
  const int animationId = Call.P(0);
  int target = Call.P(1);
  if (target == kOwnEvent) {
    // Raises the missing event message for a script that belongs to no event.
    Call.Scripter.CharacterRef(kOwnEvent, Call.Frame);
    target = Call.Frame.EventId;
  }
  // The record is looked up first, so that a missing animation raises its message even where no
  // animation graphic plays it.
  const int frameCount = LcfAnimation ? LcfAnimation->Get(animationId).Frames.Count() : 0;
  if (GameScreen) GameScreen->ShowAnimation(animationId, target, Call.P(3) != 0);
  // The map plays each frame of the animation for two frames of the game.
  if (Call.P(2) != 0) Call.Scripter.WaitFrames = frameCount * 2;
}

// --- Pictures ----------------------------------------------------------------------------------

struct TPicturePlace {
  int X = 0, Y = 0;
};

// P1 chooses between the constants P2 and P3 and the variables they name.
TPicturePlace PicturePlace(const TScriptCall& Call) {
  if (Call.P(1) == 0) return {Call.P(2), Call.P(3)};
  return {ScriptVariable(Call.P(2)), ScriptVariable(Call.P(3))};
}

int BottomTransparency(const TScriptCall& Call, int From, int Param) {
  return Call.Line.ParamCount() >= From ? Call.P(Param) : Call.P(6);
}

void ShowPicture(TScriptCall& Call) {
  if (!GamePictures) return;
  Call.Scripter.ChargeLines(TLcfgBaseScripter::kFileLoadLines);
  TLcfgPictureItem& picture = GamePictures->Item(Call.P(0));
  const TPicturePlace at = PicturePlace(Call);
  picture.Show(Call.Line.Text, at.X, at.Y, Call.P(4) != 0, Call.P(5), Call.P(6),
               BottomTransparency(Call, kShowPictureBottomFrom, 14), Call.P(7) != 0, Call.P(8), Call.P(9), Call.P(10),
               Call.P(11), Call.P(12), Call.P(13));
}

void MovePicture(TScriptCall& Call) {
  const int frames = TenthsToFrames(Call.P(14));
  if (GamePictures) {
    TLcfgPictureItem& picture = GamePictures->Item(Call.P(0));
    const TPicturePlace at = PicturePlace(Call);
    picture.Move(at.X, at.Y, Call.P(5), Call.P(6), BottomTransparency(Call, kMovePictureBottomFrom, 16), Call.P(8),
                 Call.P(9), Call.P(10), Call.P(11), Call.P(12), Call.P(13), frames);
  }
  if (Call.P(15) != 0) WaitForEffect(Call, frames);
}

void ErasePicture(TScriptCall& Call) {
  if (GamePictures) GamePictures->Item(Call.P(0)).Erase();
}

// --- Music and sounds --------------------------------------------------------------------------

void PlayMusic(TScriptCall& Call) {
  if (!GameSystem) return;
  TLcfMusic music;
  music.Name = Call.Line.Text;
  music.FadeIn = Call.P(0);
  music.Volume = Call.P(1);
  music.Tempo = Call.P(2);
  music.Balance = Call.P(3);
  Call.Scripter.ChargeLines(TLcfgBaseScripter::kFileLoadLines);
  GameSystem->PlayMusic(music, false);
}

void FadeOutMusic(TScriptCall& Call) {
  if (GameSystem) GameSystem->FadeOutMusic(Call.P(0));
}

void MemorizeMusic(TScriptCall&) {
  if (GameSystem) GameSystem->MemorizedMusic.Assign(GameSystem->CurrentMusic);
}

void PlayMemorizedMusic(TScriptCall& Call) {
  if (!GameSystem) return;
  Call.Scripter.ChargeLines(TLcfgBaseScripter::kFileLoadLines);
  // The memorized music comes back at once; its fade-in stays off from now on.
  GameSystem->MemorizedMusic.FadeIn = 0;
  GameSystem->PlayMusic(GameSystem->MemorizedMusic, false);
}

void PlaySound(TScriptCall& Call) {
  TLcfSound sound;
  sound.Name = Call.Line.Text;
  if (sound.IsSilent()) {
    CadenceStopSounds();
    return;
  }
  sound.Volume = Call.P(0);
  sound.Tempo = Call.P(1);
  sound.Balance = Call.P(2);
  Call.Scripter.ChargeLines(TLcfgBaseScripter::kFileLoadLines);
  if (GameSystem) GameSystem->PlaySound(sound);
}

}  // namespace

void RegisterScreenCommands(TScriptCommandTable& Table) {
  Table.Add(10660, &ChangeSystemMusic);
  Table.Add(10670, &ChangeSystemSound);
  Table.Add(10680, &ChangeSystemGraphic);
  Table.Add(10690, &ChangeScreenTransition);
  Table.Add(11010, &EraseScreen);
  Table.Add(11020, &ShowScreen);
  Table.Add(11030, &TintScreen);
  Table.Add(11040, &FlashScreen);
  Table.Add(11050, &ShakeScreen);
  Table.Add(11070, &Weather);
  Table.Add(11210, &ShowAnimation);
  Table.Add(11110, &ShowPicture);
  Table.Add(11120, &MovePicture);
  Table.Add(11130, &ErasePicture);
  Table.Add(11510, &PlayMusic);
  Table.Add(11520, &FadeOutMusic);
  Table.Add(11530, &MemorizeMusic);
  Table.Add(11540, &PlayMemorizedMusic);
  Table.Add(11550, &PlaySound);
}
