#pragma once
// LD_MoveRoute: the move routes that make characters walk (`TLcfMoveRoute`). The commands are kept
// encoded in the record (a byte count and a block) and decoded into `Commands` whenever the
// record is read; they are encoded again before it is written.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"

// Move command codes that carry parameters.
enum TMoveCode : int32_t {
  mcSwitchOn = 32,      // a switch id
  mcSwitchOff = 33,     // a switch id
  mcChangeSprite = 34,  // a sprite-sheet name and an index in it
  mcPlaySound = 35,     // a sound file name, volume, tempo and balance
};

// One move command; members that its code does not use are 0 or empty.
struct TLcfMoveRouteItem {
  int32_t Code = 0;
  int32_t Param = 0;                           // switch id (codes 32, 33)
  std::string Name;                            // sprite sheet (34) or sound file (35)
  int32_t Index = 0;                           // index in the sprite sheet (34)
  int32_t Volume = 0, Tempo = 0, Balance = 0;  // sound settings (35)

  bool operator==(const TLcfMoveRouteItem&) const = default;
};

// Decodes a block of move commands. Raises EReadError("Stream read error") when the block ends
// inside a command.
std::vector<TLcfMoveRouteItem> DecodeMoveCommands(std::span<const uint8_t> Block);
std::vector<uint8_t> EncodeMoveCommands(const std::vector<TLcfMoveRouteItem>& Commands);

class TLcfMoveRoute : public TCatalogBaseItem {
 public:
  TLcfMoveRoute() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;
  // Decodes the first `CommandBytes` bytes of the block (no more than the block holds).
  void AfterLoad() override;
  // Encodes `Commands` into the block and sets `CommandBytes`.
  void BeforeSave() override;

  int Count() const { return static_cast<int>(Commands.size()); }
  // The command at `Index`, or nullptr outside the list.
  const TLcfMoveRouteItem* CommandAt(int Index) const;
  // Takes the first `Length` bytes of `Block` as the encoded commands (a copy) and decodes them.
  void SetFromBlock(std::span<const uint8_t> Block, int32_t Length);
  // The same number of commands with the same codes in the same order (parameters not compared).
  bool SameCommands(const TLcfMoveRoute& Other) const;

  int32_t CommandBytes = 0;
  std::vector<uint8_t> CommandBlock;
  uint8_t Repeat = 1;
  uint8_t Skippable = 0;
  std::vector<TLcfMoveRouteItem> Commands;
};
