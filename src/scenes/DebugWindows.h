#pragma once
// The windows of the debug scene: the groups of ten switches or variables on the left, the ten
// entries of the chosen group on the right, and the editor of one variable's value.

#include <cstdint>

#include "windows/GameWindows.h"

// What the debug windows list and where the scene stands in the lists. It lives for the whole
// run: a game reset keeps it, so the scene reopens on the same list, group and row.
struct TDebugPosition {
  enum TMode : int { dmSwitches = 0, dmVariables = 1 };
  int Mode = dmSwitches;
  // Chosen group of ten: ids Group x 10 + 1 to + 10. Group / 10 is the page of 100 ids the left
  // window shows, Group % 10 its row there.
  int SwitchGroup = 0;
  int VariableGroup = 0;
  int RightIndex = 0;  // the right window's row when the scene was left

  int& Group() { return Mode == dmSwitches ? SwitchGroup : VariableGroup; }
  int Group() const { return Mode == dmSwitches ? SwitchGroup : VariableGroup; }
};

// The switch or variable table's count (names in the database) for a mode.
int DebugEntryCount(int mode);

// Ten groups of ten ids, whether or not the ids exist: "S [0001-0010]".
class TLcfDebugLeftWindow : public TLcfWindow {
 public:
  TLcfDebugLeftWindow(TWindowContext& context, const TDebugPosition& position)
      : TLcfWindow(context), position_(position) {}
  void Refresh() override;

 private:
  const TDebugPosition& position_;
};

// The entries of the chosen group: "0001:name" and the switch's state or the variable's value;
// rows past the table's last id stay empty.
class TLcfDebugRightWindow : public TLcfWindow {
 public:
  TLcfDebugRightWindow(TWindowContext& context, const TDebugPosition& position)
      : TLcfWindow(context), position_(position) {}
  void Refresh() override;

 private:
  const TDebugPosition& position_;
};

// A sign and seven digits (more for a larger value), edited cell by cell: Up and Down change the
// digit under the cursor without carrying, or flip the sign on the first cell.
class TLcfDebugValueWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Opens the editor on `value` with the cursor on the last digit.
  void Open(int32_t value);
  void Update() override;
  void Draw() override;
  // The editor's characters: "+" or "-", then the digits.
  const std::string& Characters() const { return characters_; }

  int32_t Value = 0;

 private:
  // Value := `value` within 32 bits; the characters show it with at least `digits` digits.
  void SetValue(int64_t value, int digits);

  std::string characters_;
};
