#pragma once
// Conversion of compressed wave data (Microsoft ADPCM) to 16-bit PCM with libsndfile.

#include <cstdint>
#include <span>

#include "platform/audio/Mixer.h"

namespace platform {

// Decodes a whole wave file held in memory. Raises std::runtime_error with libsndfile's text
// when the file cannot be decoded. Broken blocks decode to whatever libsndfile makes of them;
// the output never exceeds what the data can expand to.
PcmData DecodeWaveWithSndfile(std::span<const uint8_t> file);

}  // namespace platform
