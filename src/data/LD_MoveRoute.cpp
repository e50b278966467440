/*
 * Converts move routes between a stored byte block and a decoded list of commands.
 * DecodeMoveCommands reads a code and then only the parameters that code carries.
 * EncodeMoveCommands writes them in the same order, so the two switches must change together.
 * TLcfMoveRoute keeps CommandBytes and CommandBlock as the stored fields and Commands as the
 * decoded list. AfterLoad fills Commands from the counted prefix of the block, and BeforeSave
 * rebuilds block and count from Commands.
 */
#include "data/LD_MoveRoute.h"

#include <algorithm>

std::vector<TLcfMoveRouteItem> DecodeMoveCommands(std::span<const uint8_t> Block) {
  std::vector<TLcfMoveRouteItem> commands;
  ByteReader reader(Block);
  while (!reader.AtEnd()) {
    TLcfMoveRouteItem item;
    // Any code outside 32 to 35 is taken to carry no parameters, so the next bytes are read as the
    // next code.
    item.Code = ReadBerInt(reader);
    switch (item.Code) {
      case mcSwitchOn:
      case mcSwitchOff: item.Param = ReadBerInt(reader); break;
      case mcChangeSprite:
        item.Name = ReadBerString(reader);
        item.Index = ReadBerInt(reader);
        break;
      case mcPlaySound:
        item.Name = ReadBerString(reader);
        item.Volume = ReadBerInt(reader);
        item.Tempo = ReadBerInt(reader);
        item.Balance = ReadBerInt(reader);
        break;
      default: break;
    }
    commands.push_back(std::move(item));
  }
  return commands;
}

std::vector<uint8_t> EncodeMoveCommands(const std::vector<TLcfMoveRouteItem>& Commands) {
  ByteWriter writer;
  for (const auto& item : Commands) {
    // Members that a code does not use are not written, so after a reload they come back as 0 or
    // empty.
    WriteBerInt(writer, item.Code);
    switch (item.Code) {
      case mcSwitchOn:
      case mcSwitchOff: WriteBerInt(writer, item.Param); break;
      case mcChangeSprite:
        WriteBerString(writer, item.Name);
        WriteBerInt(writer, item.Index);
        break;
      case mcPlaySound:
        WriteBerString(writer, item.Name);
        WriteBerInt(writer, item.Volume);
        WriteBerInt(writer, item.Tempo);
        WriteBerInt(writer, item.Balance);
        break;
      default: break;
    }
  }
  return writer.Take();
}

void TLcfMoveRoute::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 11: V.SetIntVar(CommandBytes, 0, "CommandBytes"); break;
    case 12:
      V.SetBufferVar(CommandBlock, static_cast<int32_t>(CommandBlock.size()), "Commands", FieldShape::MoveCommands,
                     &CommandBytes);
      break;
    case 21: V.SetByteVar(Repeat, 1, "Repeat"); break;
    case 22: V.SetByteVar(Skippable, 0, "Skippable"); break;
  }
}

void TLcfMoveRoute::Reset() {
  TCatalogBaseItem::Reset();
  Commands.clear();
}

void TLcfMoveRoute::AfterLoad() {
  // Clamps the count to the block: CommandBytes 10 with a 6-byte block decodes 6 bytes, and a
  // negative count decodes none, giving an empty list.
  size_t used = std::min(CommandBlock.size(), static_cast<size_t>(std::max(CommandBytes, 0)));
  Commands = DecodeMoveCommands(std::span(CommandBlock).first(used));
}

void TLcfMoveRoute::BeforeSave() {
  CommandBlock = EncodeMoveCommands(Commands);
  // The count comes from the fresh encoding, so count and block always agree when written.
  CommandBytes = static_cast<int32_t>(CommandBlock.size());
}

const TLcfMoveRouteItem* TLcfMoveRoute::CommandAt(int Index) const {
  return Index >= 0 && Index < Count() ? &Commands[static_cast<size_t>(Index)] : nullptr;
}

void TLcfMoveRoute::SetFromBlock(std::span<const uint8_t> Block, int32_t Length) {
  // Example: an 8-byte Block with Length 20 copies 8 bytes and sets CommandBytes to 8 before
  // decoding.
  size_t used = std::min(Block.size(), static_cast<size_t>(std::max(Length, 0)));
  CommandBlock.assign(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(used));
  CommandBytes = static_cast<int32_t>(used);
  AfterLoad();
}

bool TLcfMoveRoute::SameCommands(const TLcfMoveRoute& Other) const {
  // The four-iterator std::equal returns false when the lengths differ, so a shorter route never
  // matches a longer one.
  return std::equal(Commands.begin(), Commands.end(), Other.Commands.begin(), Other.Commands.end(),
                    [](const auto& a, const auto& b) { return a.Code == b.Code; });
}
