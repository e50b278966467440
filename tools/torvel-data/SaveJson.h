#pragma once
// SaveJson: the JSON form of save files ("SaveNN.lsd").
//
// The player's state objects tie reading to the running game (the events of a map saved under an
// older map unit are passed over, common-event states under an older database too, a hero's
// chunk loads its map), so a save is never read through them here. Instead the bytes are walked
// with the state classes' field descriptions only: every chunk of the file appears under its
// field's name with its value as it stands, and building the JSON writes those chunks back. A
// chunk whose decoded form would not give its bytes back (an integer written in too many bytes,
// a block of an odd size, a record with bytes after its end) is kept as {"raw": "<hex>"}, so dump
// then build always gives the file back byte for byte. docs/data-json.md describes the form.

#include <cstdint>
#include <span>
#include <vector>

#include "RecordJson.h"

// Whether `Bytes` start with the save file's signature.
bool HasSaveSignature(std::span<const uint8_t> Bytes);

// The JSON of a save file. Raises EReadError (message, byte offset and record path) where the
// player's reader would find the file damaged.
Json SaveFileToJson(std::span<const uint8_t> Bytes);

// The save file a JSON describes. Raises EJsonFormatError for JSON that does not fit the records.
std::vector<uint8_t> SaveFileFromJson(const Json& Value);

// Reads every state chunk of a save the way the player does, into state objects of its own that
// are not part of any game, so that faults only the objects notice (counts that do not fit their
// blocks, scripts that do not decode) are reported too. Raises EReadError with the object's name
// at the front of the path.
void CheckSaveFileLikeThePlayer(std::span<const uint8_t> Bytes);
