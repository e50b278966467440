/*
 * Draws one save slot of the save and load scene. DrawLabel sets the window up and draws the slot
 * label; then either Fill adds the leader's name, level, HP and up to four face cells from the
 * header, or FillDamaged adds the damaged mark. Draw paints the base window and then copies the
 * loaded faces over it. SaveTime decides whether the slot holds a game, so Fill and FillDamaged
 * set it before DrawLabel picks the label colour from it.
 */
#include "scenes/SaveWindows.h"

#include <cstdio>
#include <exception>
#include <string>

#include "data/DataBaseObj.h"
#include "data/GameTranslation.h"
#include "graphics/FaceSet.h"
#include "save/SaveData.h"

namespace {

// Vocabulary terms: the slot label, the level and HP abbreviations.
constexpr int kSlotTerm = 148;
constexpr int kLevelTerm = 128;
constexpr int kHpTerm = 129;
constexpr int kNormalColor = 0;
constexpr int kSystemColor = 1;
constexpr int kDisabledColor = 3;
// Under the label of a slot whose file cannot be read; no vocabulary term names it.
constexpr const char* kDamagedMark = "Damaged file";

// Prints one number into a 16-byte buffer; snprintf cuts anything longer, so the result never
// exceeds 15 characters.
std::string Formatted(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int TLcfSaveFileWindow::DrawLabel(int Slot, bool SaveMode) {
  const std::string& label = LcfVocabulary->Term(kSlotTerm);
  Setup(0, 0, kWidth, kHeight, false);
  ItemCount = 1;
  // The cursor box covers the label only.
  ItemWidth = 6 * static_cast<int>(label.size()) + 15;
  SlotNumber = Slot;
  // Reads the SaveTime that the caller has just set: a slot holding a game, or any slot in save
  // mode, gets the normal colour, any other the disabled one.
  const int color = HoldsGame() || SaveMode ? kNormalColor : kDisabledColor;
  DrawText(8, 8, label + '\x01' + Formatted("%2d", Slot), color, true);
  // Each fill frees the faces first, so a slot refilled as empty or damaged keeps none of the
  // faces an earlier fill loaded.
  for (TTesselSheet& face : Faces) face.FreePixels();
  return color;
}

void TLcfSaveFileWindow::FillDamaged(int Slot, bool SaveMode) {
  SaveTime = 0;
  Damaged = true;
  DrawText(8, 24, kDamagedMark, DrawLabel(Slot, SaveMode), true);
}

void TLcfSaveFileWindow::Fill(int Slot, bool SaveMode, const TLcfgSaveHeader* Header) {
  SaveTime = Header ? Header->SaveTime : 0;
  Damaged = false;
  DrawLabel(Slot, SaveMode);
  // An empty slot (no header, or a save time of 0) stops after the label, so Header is only
  // dereferenced below when it is non-null.
  if (!HoldsGame()) return;

  DrawText(8, 24, ShownText(Header->LeaderName), kNormalColor, true);
  DrawText(8, 40, LcfVocabulary->Term(kLevelTerm), kSystemColor, true);
  DrawText(20, 40, Formatted("%2d", Header->LeaderLevel), kNormalColor, true);
  DrawText(50, 40, LcfVocabulary->Term(kHpTerm), kSystemColor, true);
  DrawText(62, 40, Formatted("%3d", Header->LeaderHp), kNormalColor, true);
  for (int k = 0; k < TLcfgSaveHeader::kMembers; ++k) {
    const std::string& name = Header->FaceName(k);
    const std::optional<TPoint> origin = FaceCellOrigin(Header->FaceIndex(k));
    // A member with no face name, or an index for which FaceCellOrigin gives no cell, keeps an
    // empty face.
    if (name.empty() || !origin) continue;
    TTesselSheet& face = Faces[static_cast<size_t>(k)];
    try {
      face.SetSize(kFaceCellSize, kFaceCellSize);
      face.LoadFromGameFile(name, "FaceSet", *origin, true);
      face.Transparent = true;
    } catch (const std::exception&) {
      // A save copied from elsewhere may name faces this game lacks: the slot still shows.
      face.FreePixels();
    }
  }
}

void TLcfSaveFileWindow::Draw() {
  TLcfWindow::Draw();
  if (!HasImage() || !context_.Board) return;
  for (size_t k = 0; k < Faces.size(); ++k) {
    TTesselSheet& face = Faces[k];
    if (face.Width() == 0) continue;
    // Faces sit 56 pixels apart from x offset 96: member 3 is drawn at X + 264, 8 pixels below the
    // window's top.
    context_.Board->Draw(X + 96 + 56 * static_cast<int>(k), Y + 8, face, face.BoundsRect());
  }
}
