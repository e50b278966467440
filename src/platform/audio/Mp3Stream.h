#pragma once
// MP3 decoding with libmpg123, as a stream for the mixer.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform {

// A stream over the bytes of an MP3 file (16-bit stereo at the file's own rate). Raises
// std::runtime_error with libmpg123's text when no MPEG audio frame can be found in them.
std::unique_ptr<StreamSource> OpenMp3Stream(std::vector<uint8_t> fileBytes);

}  // namespace platform
