// torvel-data render-audio: plays one music file through the audio front offline and writes the
// mix to a wave file (16-bit stereo, 48000 frames per second).
#include <cmath>
#include <cstdio>
#include <string>

#include "DataToolCommand.h"
#include "audio/Cadence.h"
#include "platform/MessageText.h"

namespace {

// Values bound by the command line; when --volume, --tempo or --balance is not given, the defaults
// apply: full volume, normal tempo (100 percent) and centred balance.
struct RenderAudioOptions {
  std::string input;
  std::string output;
  double seconds = 10.0;
  int volume = 100;
  int tempo = 100;
  int balance = 50;
  std::string soundFont;
};

// The offline start takes the wave path and SoundFont, and the music starts only after it; on a
// failed play, the error text is copied before CadenceShutdown and printed afterwards.
int RenderAudio(const RenderAudioOptions& o) {
  AudioStartOptions start;
  start.audioOutPath = o.output;
  start.soundFont = o.soundFont;
  CadenceStartupOffline(start);
  if (!CadencePlayMusic(o.input)) {
    const std::string message = CadenceLastError();
    CadenceShutdown();
    platform::WriteTerminalLine(stderr, message);
    return 1;
  }
  // Volume, tempo and balance are applied once the music is playing and before any frames are
  // rendered.
  CadenceSetVolume(o.volume);
  CadenceSetTempo(o.tempo);
  CadenceSetBalance(o.balance);
  // Frames are seconds times 48000, rounded: 2.5 s gives 120000 frames, and the 3600 s limit gives
  // 172800000.
  CadenceRenderOffline(int64_t(std::llround(o.seconds * 48000.0)));
  CadenceShutdown();
  return 0;
}

const RegisterDataToolCommand registration{{
    "render-audio",
    "Play a MIDI, wave or MP3 music file offline and write the mix to a wave file",
    [](CLI::App& sub) {
      // Shared so that the option bindings and the returned runner use one object that outlives
      // this setup lambda.
      auto o = std::make_shared<RenderAudioOptions>();
      sub.add_option("file", o->input, "music file")->required();
      sub.add_option("-o,--output", o->output, "wave file to write")->required();
      sub.add_option("--seconds", o->seconds, "length of the rendering")->required()->check(CLI::Range(0.0, 3600.0));
      sub.add_option("--volume", o->volume, "music volume 0..100")->check(CLI::Range(0, 100));
      sub.add_option("--tempo", o->tempo, "tempo in percent 1..10000")->check(CLI::Range(1, 10000));
      sub.add_option("--balance", o->balance, "balance 0..100, 50 centred")->check(CLI::Range(0, 100));
      sub.add_option("--soundfont", o->soundFont, "General MIDI SoundFont for MIDI music");
      return [o] { return RenderAudio(*o); };
    },
}};

}  // namespace
