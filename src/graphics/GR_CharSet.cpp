/*
 * Caches character-set pictures by slot in three parallel lists. Acquire finds a name without
 * regard to ASCII case or loads it into a new slot, marking it in use. PreloadMapSprites marks
 * every event page's picture and then purges unmarked slots.
 */
#include "graphics/GR_CharSet.h"

#include "data/LD_Map.h"
#include "platform/TextCodec.h"

int TLcfCharSetGraphic::IndexOfName(const std::string& fileName) const {
  // Folded per character: the second byte of a Shift-JIS name is no letter to fold.
  const std::string wanted = FoldAsciiCase(fileName);
  for (size_t i = 0; i < Names.size(); ++i)
    if (FoldAsciiCase(Names[i]) == wanted) return static_cast<int>(i);
  return -1;
}

int TLcfCharSetGraphic::Acquire(const std::string& fileName) {
  if (int index = IndexOfName(fileName); index >= 0) {
    InUse[index] = true;
    return index;
  }
  Names.push_back(fileName);
  InUse.push_back(true);
  Sheets.push_back(std::make_unique<TTesselSheet>(SheetWidth, SheetHeight));
  ++LoadCount;
  // The slot is appended before the read, so the three lists keep the same length even when the
  // read raises.
  Sheets.back()->LoadFromGameFile(fileName, "CharSet", true);
  return Count() - 1;
}

void TLcfCharSetGraphic::ClearMarks() { InUse.assign(InUse.size(), false); }

void TLcfCharSetGraphic::Purge() {
  int i = 0;
  // The last slot is never removed, and unmarked slots are dropped only while at least KeepBelow
  // remain; after an erase i stays put, because the next slot slides into its place.
  while (i < Count() - 1) {
    if (InUse[i]) {
      ++i;
      continue;
    }
    if (Count() < KeepBelow) break;
    Names.erase(Names.begin() + i);
    Sheets.erase(Sheets.begin() + i);
    InUse.erase(InUse.begin() + i);
  }
}

void TLcfCharSetGraphic::PreloadMapSprites(const TLcfMap& map) {
  ClearMarks();
  try {
    for (int e = 0; e < map.Events.Count(); ++e) {
      const TLcfEventItem& event = *map.Events.Items(e);
      for (int p = 0; p < event.Pages.Count(); ++p) {
        const std::string& name = event.Pages.Items(p)->CharSetName;
        if (!name.empty()) Acquire(name);
      }
    }
  } catch (...) {
    Purge();
    throw;
  }
  Purge();
}

void TLcfCharSetGraphic::Clear() {
  Names.clear();
  Sheets.clear();
  InUse.clear();
  Transparent = false;
  TransparencyLevel = 0;
  Disabled = false;
}

void TLcfCharSetGraphic::DrawCharacter(TTesselBoard& board, int x, int y, int sheetIndex, int charIndex, int direction,
                                       int frame, int bushType) {
  if (bushType < 0 || bushType > 3) return;
  TTesselSheet& sheet = *Sheets[sheetIndex];
  // Frame 3 draws the same column as frame 1.
  if (frame == 3) frame = 1;
  // Characters are blocks 72 wide and 128 tall, four to a row: character 5 at frame 2, direction 1
  // starts at (72 + 2 * CellWidth, 128 + CellHeight).
  int left = (charIndex % 4) * 72 + CellWidth * frame;
  int top = (charIndex / 4) * 128 + CellHeight * direction;
  sheet.Transparent = Transparent;
  sheet.ColorControl->SetTone(100, 100, 100, Disabled ? 0 : 100, true);

  // Each transparency level takes 30 off the opacity: level 2 gives 195, and 97 for the half-drawn
  // rows.
  int full = 255 - 30 * TransparencyLevel;
  int half = full / 2;
  // Rows of the cell drawn at full opacity; the rest of the cell is drawn at half.
  int fullRows = bushType == 0 ? CellHeight : bushType == 1 ? 21 : bushType == 2 ? 16 : 0;
  if (fullRows > 0) {
    sheet.Opacity = full;
    board.Draw(x - 12, y - 32, sheet, {left, top, left + CellWidth, top + fullRows});
  }
  if (fullRows < CellHeight) {
    sheet.Opacity = half;
    board.Draw(x - 12, y - 32 + fullRows, sheet, {left, top + fullRows, left + CellWidth, top + CellHeight});
  }
}
