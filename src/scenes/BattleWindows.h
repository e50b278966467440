#pragma once
// The windows of the battle scene: the party's three commands, the party status with the time
// gauges (drawn in the three battle types), an actor's battle commands with the row line, the
// monster list that also serves as the target list, and the one-line battle message window.
// The skill and item windows of the menu are reused as they are.

#include <array>
#include <string>
#include <vector>

#include "windows/GameWindows.h"

class TLcfgPlayerItem;
class TLcfgMonster;

// Battle types of the database's battle record.
enum TBattleType : int { btTraditional = 0, btAlternative = 1, btGauge = 2 };

// The battle type of the database (traditional without a database).
int CurrentBattleType();
// The compact battle-window setting of the database.
bool CompactBattleLayout();
// Only the value 1 of that setting makes windows set up in battle use 15-pixel rows.
bool CompactBattleRows();

// Fight, Auto and Escape; the escape line grey unless an escape is possible now.
class TLcfBattlePartyCommandWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  enum : int { pcFight = 0, pcAuto = 1, pcEscape = 2 };
  void SetupCommands(int x, int y, bool escapePossible);
  void SetEscapePossible(bool possible);
  void DrawItem(int x, int y, int index) override;

  bool EscapePossible = false;
};

// One row per party member: name, condition and HP (traditional), HP and MP with their
// abbreviations (alternative), or per member a column of face, HP, MP and time gauges (gauge).
class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Lays out the window for the battle type at (x, y) and draws the rows.
  void SetupParty(int x, int y, int width, int height, int battleType);
  void DrawItem(int x, int y, int index) override;
  // Gauge columns step by party position; the rows step by line.
  TRect ItemRect(int index) const override;
  // Frame counter and the text redraw every 8 frames.
  void Update() override;
  // The window, the gauges and, in the gauge type, the faces and figures.
  void Draw() override;
  // The time gauges of the alternative type with translucent windows.
  void DrawOverBackdrop() override;

  int BattleType = btTraditional;
  // The party position under the cursor whose gauge is full and who may be taken.
  bool CancelSeen = false;

 private:
  void DrawGaugeColumn(int position);
};

// The commands of one actor (at most six) and the row line.
class TLcfCommandWindow2 : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void SetupActor(const TLcfgPlayerItem& actor, int x, int y, bool escapeAllowed);
  void DrawItem(int x, int y, int index) override;
  // The battle command id of the line, 0 for the row line.
  int CommandAt(int index) const;
  bool IsRowLine(int index) const { return index == static_cast<int>(commands_.size()); }

  bool EscapeAllowed = false;

 private:
  std::vector<int> commands_;
};

// The names of the living present monsters; in the alternative and gauge types the window stays
// off screen and only its selection (the target arrow) counts.
class TLcfBattleMonsterWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Lays out and lists (onScreen false: outside the screen).
  void SetupList(const TLcfgMonster& monsters, bool onScreen, bool compact);
  // Lists the monsters again, keeping the cursor on the same monster where it can.
  void RefreshList(const TLcfgMonster& monsters);
  void DrawItem(int x, int y, int index) override;
  // The troop position under the cursor, -1 when the list is empty.
  int CurrentPosition() const;
  int PositionAt(int index) const;

 private:
  std::vector<int> positions_;
  std::vector<std::string> names_;
};

// The message line at the top of the battle: holds four lines, shows the first.
class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  static constexpr int kLines = 4;
  using TLcfWindow::TLcfWindow;
  // Shows `text` as the only line.
  void ShowLine(const std::string& text);
  // Sets line `index` (0..3; any other index is a programming error).
  void SetLine(int index, const std::string& text);
  const std::string& Line(int index) const;
  // Empties and hides the window.
  void ClearLines();
  bool IsOpen() const { return HasImage(); }

 private:
  std::array<std::string, kLines> lines_;
};
