#include "windows/MessageWindow.h"

#include <algorithm>
#include <climits>

#include "battle/LGD_Player.h"
#include "input/MultiInput.h"
#include "platform/Assertion.h"
#include "platform/CodePage.h"
#include "scenebase/LcfScene.h"
#include "world/LGD_PartyInfo.h"
#include "world/RunGlobals.h"

namespace {

// The line of the check that a choice has somewhere to go, as the system reports it.
constexpr int kMissingResultLine = 1283;
constexpr uint32_t kDecisionOrCancel = ButtonBit(ibDecision) | ButtonBit(ibCancel);

// A byte that starts a double-byte character of the code page of the texts shown (never in
// single-byte ones).
bool IsLead(char c) { return platform::IsLeadByte(platform::TextCodePage(), static_cast<uint8_t>(c)); }

// Bytes of the character at `at`: a lead byte takes its trail byte along unless it is the last.
size_t CharacterLength(std::string_view text, size_t at) { return IsLead(text[at]) && at + 1 < text.size() ? 2 : 1; }

// The value of the longest prefix of `text` that reads as a 32-bit integer (optional sign,
// then digits); `fallback` when none does.
int LongestIntegerPrefix(std::string_view text, int fallback) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  int result = fallback;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    const int64_t signedValue = negative ? -value : value;
    if (signedValue > INT_MAX || signedValue < INT_MIN) break;
    result = static_cast<int>(signedValue);
  }
  return result;
}

// The number argument of a control code whose letter ends just before `at`: the characters
// between "[" and "]" (or the end of the line). Moves `at` past the argument. Without a "[" the
// argument is -1, and so it is when nothing in it reads as a number.
int ReadArgument(std::string_view line, size_t& at) {
  if (at >= line.size() || line[at] != '[') return -1;
  const size_t start = ++at;
  while (at < line.size() && line[at] != ']') at += CharacterLength(line, at);
  const std::string_view argument = line.substr(start, at - start);
  if (at < line.size()) ++at;  // the "]"
  return LongestIntegerPrefix(argument, -1);
}

bool IsCode(char c, char letter) { return c == letter || c == letter - 'a' + 'A'; }

// Copies `text` character by character, giving each backslash code to `expand` first: it
// returns true when it appended the code's replacement and moved `at` past the code. A doubled
// backslash is copied as it stands, so that what follows it is never read as a code.
template <class Expand>
std::string ExpandCodes(std::string_view text, Expand expand) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    if (text[at] == '\\' && at + 1 < text.size()) {
      if (text[at + 1] == '\\') {
        out += "\\\\";
        at += 2;
        continue;
      }
      if (expand(text, at, out)) continue;
    }
    const size_t length = CharacterLength(text, at);
    out.append(text.substr(at, length));
    at += length;
  }
  return out;
}

// Pixels a typed unit moves the pen: 6 per byte, one dollar sign for "$$", 3 for a narrow space.
int PenAdvance(std::string_view unit) {
  if (unit == "\\\\") return 6;
  int advance = 6 * static_cast<int>(unit.size());
  if (unit == "$$") advance -= 6;
  advance -= 3 * static_cast<int>(std::count(unit.begin(), unit.end(), '\x01'));
  return advance;
}

// The bytes typed together from `at`: one full-width character, or up to two half-width ones at
// speed 1 (a "$" always with the byte after it, so that a special glyph is never split).
size_t UnitLength(std::string_view line, size_t at, int speed) {
  const char first = line[at];
  if (first == '\\') return 2;  // a doubled backslash, typed as one
  if (IsLead(first)) return CharacterLength(line, at);
  if (at + 1 >= line.size()) return 1;
  const char second = line[at + 1];
  if (IsLead(second) || second == '\\' || (second == '$' && first != '$')) return 1;
  if (first == '$') return 2;
  return speed <= 1 ? 2 : 1;
}

// Where the control code at `at` ends: its letter and, for the colour and speed codes, the
// argument in brackets (a trailing backslash is passed over alone).
size_t PastControlCode(std::string_view line, size_t at) {
  ++at;
  if (at >= line.size()) return line.size();
  const char code = line[at];
  at += CharacterLength(line, at);
  if (IsCode(code, 'c') || IsCode(code, 's')) ReadArgument(line, at);
  return at;
}

int PowerOfTen(int exponent) {
  int value = 1;
  while (exponent-- > 0) value *= 10;
  return value;
}

}  // namespace

// --- The running game -------------------------------------------------------------------------

TMessageContext GameMessageContext(std::function<int()> heroScreenY) {
  TMessageContext c;
  c.CurrentScene = [] { return GameSystem ? static_cast<int>(GameSystem->Scene) : 0; };
  c.Variable = [](int id) { return GameSystem ? GameSystem->GetVariable(id) : 0; };
  c.SetVariable = [](int id, int32_t value) {
    if (GameSystem) GameSystem->SetVariable(id, value);
  };
  c.ActorName = [](int id) { return GameActors ? GameActors->Get(id).GetName() : std::string(); };
  c.FirstMemberId = [] { return GamePartyInfo ? GamePartyInfo->MemberId(0) : 0; };
  c.MessagePosition = [] { return GameSystem ? static_cast<int>(GameSystem->MessagePosition) : 2; };
  c.AutoPosition = [] { return GameSystem && GameSystem->MessageAutoPosition != 0; };
  c.HeroScreenY = std::move(heroScreenY);
  c.Face = []() -> TTesselSheet* { return GameSystem && GameSystem->FaceVisible() ? &GameSystem->FaceSheet : nullptr; };
  c.FaceRight = [] { return GameSystem && GameSystem->FaceRight != 0; };
  c.Gold = [] { return GamePartyInfo ? static_cast<int>(GamePartyInfo->Gold) : 0; };
  c.PlaySound = [](TSystemSound sound) {
    if (GameSystem) GameSystem->PlaySystemSound(sound);
  };
  c.TestPlay = [] { return TestPlayMode; };
  return c;
}

// --- Expansion and measure ----------------------------------------------------------------------

std::string ExpandMessageVariables(std::string_view text, const TMessageContext& messages) {
  return ExpandCodes(text, [&messages](std::string_view line, size_t& at, std::string& out) {
    const char code = line[at + 1];
    if (code == '_') {
      out += '\x01';
      at += 2;
      return true;
    }
    if (!IsCode(code, 'v')) return false;
    at += 2;
    out += std::to_string(messages.Variable(ReadArgument(line, at)));
    return true;
  });
}

std::string ExpandMessageNames(std::string_view text, const TMessageContext& messages) {
  return ExpandCodes(text, [&messages](std::string_view line, size_t& at, std::string& out) {
    if (!IsCode(line[at + 1], 'n')) return false;
    at += 2;
    int actor = ReadArgument(line, at);
    if (actor == 0) {
      // The first party member; an empty party has no name to show.
      actor = messages.FirstMemberId();
      if (actor == 0) return true;
    }
    out += messages.ActorName(actor);
    return true;
  });
}

int MessageLineWidth(std::string_view line) {
  int width = 0;
  for (size_t at = 0; at < line.size();) {
    const bool doubledBackslash = at + 1 < line.size() && line[at] == '\\' && line[at + 1] == '\\';
    if (line[at] == '\\' && !doubledBackslash) {
      at = PastControlCode(line, at);
      continue;
    }
    const size_t length = UnitLength(line, at, 2);
    width += PenAdvance(line.substr(at, length));
    at += length;
  }
  return width;
}

int MessageLastPen(bool face) { return face ? 226 : 298; }

// --- Opening and lines ------------------------------------------------------------------------

TLcfMessageWindow::TLcfMessageWindow(TWindowContext& context, TMessageContext& messages)
    : TLcfWindow(context), GoldWindow(context), messages_(messages) {}

bool TLcfMessageWindow::InField() const { return messages_.CurrentScene() == scField; }

void TLcfMessageWindow::Open() {
  Columns = 1;
  if (!InField()) {
    Position = 0;
    Setup(0, 0, 320, 80, false);
  } else {
    Position = AutoPositioned(messages_.MessagePosition());
    Setup(0, 80 * Position, 320, 80, !AlreadyOpen);
    AlreadyOpen = true;
    if (context_.MessageTransparent()) {
      Image.FillRect(Image.BoundsRect(), 0);
      CleanBack.FillRect(CleanBack.BoundsRect(), 0);
    }
  }
  ResetTypingState();
}

void TLcfMessageWindow::SetupForBattle() {
  Columns = 1;
  Position = 0;
  Setup(0, 0, 320, 32, false);
  ResetTypingState();
  Speed = 0;
}

void TLcfMessageWindow::ResetTypingState() {
  Lines.clear();
  ItemCount = 0;
  LeftMargin = 14;
  ItemWidth = Width - 28;
  CurrentLine = CharPos = Pen = TextColor = Wait = 0;
  Speed = 1;
  WaitForKey = NoWaitClose = false;
  CancelResult = 0;
  Result = nullptr;
  LastChoice = -1;
  NumberValue = NumberDigits = NumberVariable = 0;
  numberActive_ = false;
  PriceCheck = false;
  Price = 0;
  instant_ = false;
}

// Keeps the window off the hero: a middle window goes to the top or bottom half away from it;
// a top or bottom window moves only when the hero is well inside its half.
int TLcfMessageWindow::AutoPositioned(int position) const {
  if (!messages_.AutoPosition()) return position;
  const int y = messages_.HeroScreenY();
  if (position == 1) return y >= 120 ? 0 : 2;
  if (y <= 112) return 2;
  if (y > 151) return 0;
  return position;
}

void TLcfMessageWindow::AddLine(std::string_view text) {
  if (LineCount() >= MaxLines) return;
  const bool first = Lines.empty();
  Lines.push_back(ExpandNames(ExpandVariables(text)));
  if (first && Lines.back().starts_with("\\$")) ShowGold();
}

void TLcfMessageWindow::AddChoice(std::string_view text) {
  if (LineCount() >= MaxLines) return;
  if (ItemCount == 0) TopMargin = LineCount() * 16 + 8;
  AddLine("  " + std::string(text));
  ++ItemCount;
}

std::string TLcfMessageWindow::ExpandVariables(std::string_view text) const {
  return ExpandMessageVariables(text, messages_);
}

std::string TLcfMessageWindow::ExpandNames(std::string_view text) const { return ExpandMessageNames(text, messages_); }

void TLcfMessageWindow::ShowGold() {
  if (!InField()) return;
  bool releasedNow = false;
  if (GoldWindow.CloseState == 1) {
    GoldWindow.Release();
    releasedNow = true;
  }
  if (GoldWindow.HasImage()) return;
  GoldWindow.SetupAndRefresh(232, Position == 0 ? 208 : 0, 88, 32, !releasedNow);
}

// --- Closing ------------------------------------------------------------------------------------

void TLcfMessageWindow::Release() {
  TLcfWindow::Release();
  Lines.clear();
  numberActive_ = false;
  GoldWindow.Release();
  AlreadyOpen = false;
}

void TLcfMessageWindow::Close() {
  GoldWindow.Close();
  if (messages_.CurrentScene() == scBattle) {
    Release();
    return;
  }
  TLcfWindow::Close();
}

// --- Frames -------------------------------------------------------------------------------------

void TLcfMessageWindow::Update() {
  if (!HasImage()) return;
  TLcfWindow::Update();
  GoldWindow.Update();
  if (!IsReady()) return;
  if (Wait > 0) {
    --Wait;
    return;
  }
  const uint32_t pressed = context_.Input ? context_.Input->Pressed : 0;
  if (WaitForKey) {
    if (!(pressed & kDecisionOrCancel)) return;
    WaitForKey = false;
  }
  if (!AllTyped()) {
    TypeText();
  } else if (numberActive_) {
    UpdateNumberEntry();
  } else if (Active) {
    UpdateChoices();
  } else if (NumberDigits > 0) {
    StartNumberEntry();
  } else if (NoWaitClose || (pressed & kDecisionOrCancel)) {
    Close();
  }
}

// Types what this frame allows: one unit (one or two characters) at a time, with waits between
// units that grow with the speed; in instant mode the rest of the line at once.
void TLcfMessageWindow::TypeText() {
  const bool shiftHeld = context_.Input && (context_.Input->Buttons & ButtonBit(ibShift));
  const bool fastForward = shiftHeld && messages_.TestPlay();
  // The mode is decided at the start of each line and holds to its end (\> and \< aside), also
  // across the frames a line takes.
  if (CharPos == 0) instant_ = fastForward;
  auto nextLine = [&] {
    CharPos = Pen = 0;
    ++CurrentLine;
    instant_ = fastForward;
  };
  while (!AllTyped()) {
    const std::string& line = Lines[static_cast<size_t>(CurrentLine)];
    const int size = static_cast<int>(line.size());
    if (CharPos >= size) {  // an empty line, or one that ends with a control code
      nextLine();
      continue;
    }
    const bool doubledBackslash = CharPos + 1 < size && line[CharPos] == '\\' && line[CharPos + 1] == '\\';
    if (line[CharPos] == '\\' && !doubledBackslash) {
      HandleControlCode(line);
      if (WaitForKey) FrameCounter = 0;  // the prompt arrow starts its blink afresh
      // In instant mode the line goes on, even past \!: its key wait begins with the next frame.
      if (!instant_) {
        Wait = std::max(Wait, Speed - 1);
        return;
      }
      continue;
    }
    const int length = NextUnitLength(line);
    TypeUnit(line, length);
    if (CharPos >= size) nextLine();
    if (AllTyped()) break;
    if (instant_) continue;
    if (Speed >= 2) Wait = std::max(Wait, length * Speed / 2);
    return;
  }
  FinishTyping();
}

// Handles the code at CharPos and moves past it (a trailing backslash is passed over alone).
void TLcfMessageWindow::HandleControlCode(const std::string& line) {
  size_t at = static_cast<size_t>(CharPos) + 1;
  if (at >= line.size()) {
    CharPos = static_cast<int>(line.size());
    return;
  }
  const char code = line[at];
  at += CharacterLength(line, at);
  if (IsCode(code, 'c')) {
    const int color = ReadArgument(line, at);
    if (color >= 0 && color <= 19) TextColor = color;
  } else if (IsCode(code, 's')) {
    Speed = std::clamp(ReadArgument(line, at), 1, 20);
  } else if (code == '!') {
    WaitForKey = true;
  } else if (code == '$') {
    ShowGold();
  } else if (code == '.') {
    if (!instant_) Wait = 15;
  } else if (code == '|') {
    if (!instant_) Wait = 60;
  } else if (code == '>') {
    instant_ = true;
  } else if (code == '<') {
    instant_ = false;
  } else if (code == '^') {
    NoWaitClose = true;
  }
  CharPos = static_cast<int>(at);
}

int TLcfMessageWindow::NextUnitLength(const std::string& line) const {
  return static_cast<int>(UnitLength(line, static_cast<size_t>(CharPos), Speed));
}

void TLcfMessageWindow::TypeUnit(const std::string& line, int length) {
  const std::string_view unit(line.data() + CharPos, static_cast<size_t>(length));
  const int lastPen = MessageLastPen(HasFace());
  if (Pen <= lastPen) {
    const int x = Pen + (FaceOnLeft() ? 80 : 8);
    DrawText(x, 16 * CurrentLine + 8, unit == "\\\\" ? std::string_view("\\") : unit, TextColor, true);
  }
  CharPos += length;
  Pen += PenAdvance(unit);
}

void TLcfMessageWindow::FinishTyping() {
  FrameCounter = 0;
  if (ItemCount > 0) {
    if (HasFace()) {
      ItemWidth = Width - 100;
      LeftMargin = FaceOnLeft() ? 86 : 14;
    }
    SetActive(true);
  }
  Wait = 1;
}

// --- Choices and the number entry ---------------------------------------------------------------

void TLcfMessageWindow::UpdateChoices() {
  const uint32_t pressed = context_.Input ? context_.Input->Pressed : 0;
  int choice = -1;
  if (pressed & ButtonBit(ibDecision)) {
    if (PriceCheck && Index == 0 && messages_.Gold() < Price) {
      messages_.PlaySound(ssBuzzer);
      return;
    }
    messages_.PlaySound(ssDecision);
    choice = Index;
  } else if ((pressed & ButtonBit(ibCancel)) && CancelResult > 0) {
    messages_.PlaySound(ssCancel);
    choice = CancelResult - 1;
  } else {
    return;
  }
  Assert(Result != nullptr, "GameWindows", kMissingResultLine);
  *Result = static_cast<uint8_t>(choice);
  LastChoice = choice;
  Close();
}

void TLcfMessageWindow::StartNumberEntry() {
  numberActive_ = true;
  NumberDigits = std::min(NumberDigits, MaxNumberDigits);
  NumberValue = std::clamp(NumberValue, 0, PowerOfTen(NumberDigits) - 1);
  Columns = ItemCount = NumberDigits;
  LeftMargin = FaceOnLeft() ? 92 : 20;
  TopMargin = LineCount() * 16 + 8;
  ItemWidth = 6;
  ColumnWidth = 12;
  SetActive(true);
}

int TLcfMessageWindow::Digit(int position) const { return NumberValue / PowerOfTen(NumberDigits - 1 - position) % 10; }

void TLcfMessageWindow::UpdateNumberEntry() {
  const uint32_t repeated = context_.Input ? context_.Input->Repeated : 0;
  const bool up = repeated & ButtonBit(ibUp), down = repeated & ButtonBit(ibDown);
  if (up || down) {
    const int old = Digit(Index);
    const int changed = (old + (up ? 1 : 9)) % 10;
    NumberValue += (changed - old) * PowerOfTen(NumberDigits - 1 - Index);
    context_.PlayCursorSound();
  }
  const uint32_t pressed = context_.Input ? context_.Input->Pressed : 0;
  if (pressed & ButtonBit(ibDecision)) {
    messages_.PlaySound(ssDecision);
    messages_.SetVariable(NumberVariable, NumberValue);
    Close();
  }
}

// --- Drawing ------------------------------------------------------------------------------------

void TLcfMessageWindow::DrawNumberEntry() {
  DrawItemCell(Index, true);
  for (int i = 0; i < NumberDigits; ++i) Contents.FillRect(ContentRect(i), 0);
  const int y = 16 * CurrentLine + 8;
  for (int i = 0; i < NumberDigits; ++i) {
    const char digit = static_cast<char>('0' + Digit(i));
    DrawText(LeftMargin + 12 * i, y, std::string_view(&digit, 1), 0, true);
  }
}

void TLcfMessageWindow::Draw() {
  if (HasImage() && numberActive_) DrawNumberEntry();
  TLcfWindow::Draw();
  if (IsReady() && context_.Board) {
    if (TTesselSheet* face = messages_.Face())
      context_.Board->Draw(X + (messages_.FaceRight() ? 256 : 16), Y + 16, *face, face->BoundsRect());
    const bool prompt = !Active && !numberActive_ && (FrameCounter / 20) % 2 == 0 && (WaitForKey || AllTyped());
    if (prompt && !NoWaitClose) Graphic().DrawDownArrow(X + Width / 2 - 8, Y + Height - 8);
  }
  GoldWindow.Draw();
}

// --- The pool -----------------------------------------------------------------------------------

std::string TLcfMessagePool::Pop() {
  if (lines_.empty()) return {};
  std::string line = std::move(lines_.front());
  lines_.pop_front();
  return line;
}

TLcfMessageWindow* MessageWindow = nullptr;
TLcfMessagePool* MessagePool = nullptr;
