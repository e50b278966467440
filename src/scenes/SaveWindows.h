#pragma once
// The slot window of the save and load scene: one save slot, 320 by 64, showing its label, the
// leader's name, level and HP and the faces of up to four members.

#include <array>

#include "graphics/TesselSheet.h"
#include "windows/GameWindows.h"

class TLcfgSaveHeader;

class TLcfSaveFileWindow : public TLcfWindow {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 64;

  using TLcfWindow::TLcfWindow;

  // Sets the window up for slot `Slot` from the slot's header (nullptr or a save time of 0: an
  // empty slot). The label is drawn enabled when the slot holds a game or in save mode. Face
  // pictures that are missing or unreadable leave that face empty.
  void Fill(int Slot, bool SaveMode, const TLcfgSaveHeader* Header);
  // Sets the window up for slot `Slot` whose file is there but cannot be read: the label as for
  // an empty slot and "Damaged file" under it, in the label's colour. It holds no game.
  void FillDamaged(int Slot, bool SaveMode);
  // The window, then the faces over it (once the window has its picture).
  void Draw() override;

  bool HoldsGame() const { return SaveTime > 0; }
  bool IsDamaged() const { return Damaged; }

  std::array<TTesselSheet, 4> Faces;
  int SlotNumber = 0;
  // The slot's save time (days since 30 December 1899); 0 for an empty slot.
  double SaveTime = 0;

 private:
  // Draws the label line; returns its colour.
  int DrawLabel(int Slot, bool SaveMode);

  bool Damaged = false;
};
