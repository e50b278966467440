#pragma once
// RecordJson: the JSON form of the data files, for `torvel-data dump` and `build`. Records are
// walked through their field descriptions, so every field appears under its own name and the JSON
// holds exactly what a writer writes: building the JSON of a file gives the file back byte for
// byte. docs/data-json.md describes the format.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/Catalog.h"

using Json = nlohmann::ordered_json;

// JSON that does not describe a valid record; the message names the place in the JSON.
class EJsonFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The kinds of data file the tool knows.
enum class DataFileKind { Database, MapTree, MapUnit, Save };

const char* DataFileKindName(DataFileKind Kind);

// The kind of a data file from its signature (and, for the map files that share theirs, from the
// extension: ".lmt" is the map tree, anything else a map unit). Save files are told by their own
// signature, whatever their name. Raises EReadError with the wrong
// signature message for any other file.
DataFileKind DetectDataFileKind(const std::filesystem::path& Path, const std::vector<uint8_t>& Bytes);

// Reads a data file of `Kind` from `Bytes` through the player's own loaders and returns its JSON.
// Raises what the loaders raise.
Json DataFileToJson(DataFileKind Kind, const std::vector<uint8_t>& Bytes);
// Reads a data file of `Kind` from `Bytes` through the player's own loaders, as `check` does, and
// holds no more than the player holds: no JSON is made. A save is walked as SaveFileToJson walks it
// and read by CheckSaveFileLikeThePlayer. Raises what the loaders raise.
void ReadDataFileLikeThePlayer(DataFileKind Kind, const std::vector<uint8_t>& Bytes);
// Builds the binary file from its JSON (the "format" member tells the kind). Raises
// EJsonFormatError for JSON that does not fit the records.
std::vector<uint8_t> DataFileFromJson(const Json& Value);

// One record and one list (exposed for tests).
Json RecordToJson(TCatalogBaseItem& Record);
void RecordFromJson(TCatalogBaseItem& Record, const Json& Value, const std::string& Path);
Json ListToJson(TCatalog& List);
void ListFromJson(TCatalog& List, const Json& Value, const std::string& Path);

// Text as JSON: a UTF-8 string when the bytes, read in the tool's code page
// (platform::GameCodePage, 932 unless chosen), convert and convert back unchanged, otherwise
// {"hex": "..."} with the raw bytes.
Json TextToJson(const std::string& Bytes);
std::string TextFromJson(const Json& Value, const std::string& Path);

// Pieces shared by the JSON forms (records here, save files in SaveJson): hexadecimal bytes, an
// integer member, and a fixed or block payload in its shape (a one-byte fixed field is a number
// when `SingleByteNumber`). The readers raise EJsonFormatError naming `Path`.
std::string HexOfBytes(std::span<const uint8_t> Bytes);
std::vector<uint8_t> BytesOfHex(const Json& Value, const std::string& Path);
int32_t Int32OfJson(const Json& Value, const std::string& Path);
int64_t IntegerOfJson(const Json& Value, const std::string& Path, int64_t Lo, int64_t Hi);
Json ShapedBytesToJson(FieldShape Shape, std::span<const uint8_t> Bytes, bool SingleByteNumber);
std::vector<uint8_t> ShapedBytesFromJson(FieldShape Shape, const Json& Value, const std::string& Path,
                                         bool SingleByteNumber);
[[noreturn]] void FailJson(const std::string& Path, const std::string& Message);

// JSON laid out for reading: objects one member a line, short arrays and objects and arrays of
// numbers on one line.
std::string PrettyJson(const Json& Value);
