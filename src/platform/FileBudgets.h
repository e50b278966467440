#pragma once
// What a game's file of each kind may hold, read from a folder or inflated from a zip archive
// alike: a file above its kind's budget is refused before a byte of it is read (a zip member by
// the size its archive gives, and again while it is inflated, should that size lie). Each is far
// above any real file of its kind, and low enough that what its reader makes of it stays within
// a few hundred megabytes. Files of other kinds (movies, fonts) keep SafeFile.h's
// MaxResourceBytes.

#include <cstddef>

namespace platform {

// The database, the map tree, a map unit.
inline constexpr size_t MaxDataFileBytes = size_t(128) << 20;
// A picture file (a 24-bit BMP of 4,096 x 4,096 pixels holds 48 MB).
inline constexpr size_t MaxPictureFileBytes = size_t(64) << 20;
// A music or sound file, MIDI, wave or MP3 (six minutes of CD-quality wave): music is read
// before its kind is known. A compressed wave expands to a few times this at most.
inline constexpr size_t MaxAudioFileBytes = size_t(64) << 20;

}  // namespace platform
