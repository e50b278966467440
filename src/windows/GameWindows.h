#pragma once
// The in-game windows. TLcfWindow is a list of items in rows and columns inside a framed box,
// with a blinking selection cursor moved by the player, one-row smooth scrolling with arrows,
// and an opening and closing animation in which the box grows from and shrinks to its middle
// line. A window draws into 8-bit sheets with the System picture's palette; its scene calls
// Update and Draw once per frame.
//
// The ring of item slots: row r of the list always lives in slot r mod (VisibleRows + 1) of
// Contents, so scrolling by one row draws only the row that comes into view.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/GR_System.h"
#include "graphics/TesselSheet.h"

class TMultiInput;

// What windows read from the rest of the game beyond the party, the actors and the database
// (which they read from GamePartyInfo, GameActors and the tables). The scenes fill it once; the
// functions are asked at the moment the window needs the answer (Setup, a cursor move).
struct TWindowContext {
  TLcfSystemGraphic* SystemGraphic = nullptr;
  TTesselBoard* Board = nullptr;  // the back board windows are shown on
  TMultiInput* Input = nullptr;
  // The database's translucent-window option is set and the current scene is the field or the
  // battle.
  std::function<bool()> TranslucentWindows = [] { return false; };
  // The current scene is the battle and the battle layout asks for compact windows.
  std::function<bool()> CompactBattleWindows = [] { return false; };
  // The system state's message-transparent option: windows set up now draw no backdrop.
  std::function<bool()> MessageTransparent = [] { return false; };
  // The system's cursor sound effect.
  std::function<void()> PlayCursorSound = [] {};
};

class TLcfWindow {
 public:
  // The constructor plays the part of the Create operation: subclasses that need more set-up
  // do it in their own constructors.
  explicit TLcfWindow(TWindowContext& context);
  virtual ~TLcfWindow() = default;
  TLcfWindow(const TLcfWindow&) = delete;
  TLcfWindow& operator=(const TLcfWindow&) = delete;

  // --- The virtual operations, in slot order ---------------------------------------------
  // The cursor box of an item in Image coordinates.
  virtual TRect ItemRect(int index) const;
  // The item's slot in Contents.
  virtual TRect ContentRect(int index) const;
  // Draws one item's text at (x, y) of Contents; the base draws nothing.
  virtual void DrawItem(int x, int y, int index);
  // Draws the row coming into view and starts a scroll of one row.
  virtual void ScrollDown();
  virtual void ScrollUp();
  // Moves Index by the input's repeated buttons.
  virtual void MoveCursor();
  // Assembles Image from CleanBack and the visible part of the Contents ring.
  virtual void Compose();
  // Called instead of MoveCursor by one-column windows with CustomCursor set.
  virtual void CursorHook();
  // Redraws all visible items.
  virtual void Refresh();
  // Hides the window at once and frees the sheets' pixels.
  virtual void Release();
  // Starts the closing animation; the window is released 7 frames later.
  virtual void Close();
  // Per-frame logic: animations, cursor movement and blinking, scrolling.
  virtual void Update();
  // Shows the window on the back board.
  virtual void Draw();
  // Text into Contents; `immediate` (at the top row) also copies it into Image at once.
  virtual void DrawText(int x, int y, std::string_view text, int color, bool immediate);
  // Drawn by Draw between the translucent backdrop and the window's picture (nothing here).
  virtual void DrawOverBackdrop() {}

  // --- Set-up and state ------------------------------------------------------------------
  // Lays the window out and paints its box; `animate` starts the opening animation.
  void Setup(int x, int y, int width, int height, bool animate);
  void SetupAndRefresh(int x, int y, int width, int height, bool animate);
  bool HasImage() const { return Image.Width() > 0; }
  bool IsReady() const { return HasImage() && CloseState == 0 && OpenState == 8; }
  // Moves the cursor to `index` (at most the last item) and scrolls it into view; an empty list
  // keeps the index at -1.
  void SetIndex(int index);
  void SetTopRow(int row);
  void SetCursorVisible(bool visible);
  void SetActive(bool active);
  // Restores the item's cell from CleanBack, adds the cursor when asked and shown, then the
  // item's contents.
  void DrawItemCell(int index, bool withCursor);

  int Columns = 1;
  TTesselSheet Image;
  TTesselSheet CleanBack;
  TTesselSheet Contents;
  TTesselSheet Backdrop;
  int X = 0, Y = 0, Width = 0, Height = 0;
  int ColumnWidth = 0;
  int RowHeight = 16;
  int VisibleRows = 0;
  int LeftMargin = 8, TopMargin = 8;
  int ItemWidth = 0, ItemHeight = 16;
  int ItemCount = 0;
  int Index = 0;
  int TopRow = 0;
  int ScrollOffset = 0;  // pixels of a scroll still to run; moves toward 0 by 4 per frame
  bool CursorVisible = false;
  bool Active = false;
  int BlinkCount = 0;
  int OpenState = 0;   // 0 closed, 1..8 opening, 8 open
  int CloseState = 0;  // 0 not closing, 1..8 closing
  int FrameCounter = 0;
  bool NoBackdrop = false;
  bool CustomCursor = false;

 protected:
  TLcfSystemGraphic& Graphic() const { return *context_.SystemGraphic; }
  TWindowContext& context_;
};

// The party's gold with the currency word, drawn once the window is open.
class TLcfGoldWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  void Refresh() override;
  void Update() override;
};

// One line of help text.
class TLcfHelpWindow : public TLcfWindow {
 public:
  using TLcfWindow::TLcfWindow;
  // Blanks become narrow 3-pixel spaces; a changed text is drawn at once.
  void SetText(std::string_view text);
  const std::string& Text() const { return text_; }
  void Refresh() override;
  void Release() override;

 private:
  std::string text_;
};

class TLcfgPlayerItem;

// The list of items: the party's inventory in the menu, an actor's usable items in battle, with
// a help window above that describes the item under the cursor.
class TLcfItemWindow : public TLcfWindow {
 public:
  explicit TLcfItemWindow(TWindowContext& context);
  // Lays out the help window and the list for the current scene and lists the items (ActorId:
  // the actor whose items a battle lists).
  void Setup(int actorId);
  // The item id under the cursor, 0 when none.
  int CurrentItem() const { return ItemAt(Index); }
  int ItemAt(int index) const;
  int CountAt(int index) const;
  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void Update() override;
  void Draw() override;

  TLcfHelpWindow Help;

 private:
  bool Usable(int itemId) const;
  void RefreshList();

  int actorId_ = 0;
  // Battle lists: (item id, count).
  std::vector<std::pair<int, int>> battleItems_;
};

// The list of an actor's skills with their MP costs, a help window, and in the menu the actor's
// status line (in battle with layout 0 a small window of the actor's MP instead).
class TLcfSkillWindow : public TLcfWindow {
 public:
  explicit TLcfSkillWindow(TWindowContext& context);
  // BattleCommand: the battle command whose skills are listed (0 in the menu: every skill).
  void Setup(int actorId, int battleCommand);
  int CurrentSkill() const { return SkillAt(Index); }
  int SkillAt(int index) const;
  void DrawItem(int x, int y, int index) override;
  void Release() override;
  void Update() override;
  void Draw() override;

  TLcfHelpWindow Help;
  TLcfWindow StatusLine;
  TLcfWindow PointWindow;

 private:
  TLcfgPlayerItem* Actor() const;
  void DrawStatusLine();
  void DrawPoints();

  int actorId_ = 0;
  bool showPoints_ = false;
  std::vector<int> skills_;
};
