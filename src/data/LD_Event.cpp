/*
 * Turns an event script between its encoded block and its list of lines. It also describes page
 * conditions, pages and map events, and looks up pages and events. AfterLoad decodes the first
 * ScriptBytes bytes of ScriptBlock into Script, and BeforeSave encodes Script back and resets the
 * count, so Script is what code edits. Reset sets all three to the single end line so that they
 * agree.
 */
#include "data/LD_Event.h"

#include <algorithm>

#include "data/LD_RecordParts.h"

namespace {
const char* const kEventMissing = "Event script referenced an event that does not exist.";
const char* const kPageMissing = "Event script referenced an event page that does not exist.";
}  // namespace

// --- Scripts --------------------------------------------------------------------------------

int32_t TLcfEventScriptLine::Param(int Index) const {
  // Out-of-range reads give 0 rather than failing, so code may ask for parameters a short line
  // does not carry.
  return Index >= 0 && Index < ParamCount() ? Params[static_cast<size_t>(Index)] : 0;
}

void TLcfEventScriptLine::SetParam(int Index, int32_t Value) {
  if (Index >= 0 && Index < ParamCount()) Params[static_cast<size_t>(Index)] = Value;
}

const TLcfEventScriptLine* TLcfEventScriptList::Lines(int Index) const {
  return Index >= 0 && Index < Count() ? &lines_[static_cast<size_t>(Index)] : nullptr;
}

TLcfEventScriptLine* TLcfEventScriptList::Lines(int Index) {
  return Index >= 0 && Index < Count() ? &lines_[static_cast<size_t>(Index)] : nullptr;
}

// Each line is read in a fixed order: code, indent, text, parameter count, then that many
// integers. The list is cleared first and a line is added only once it is complete, so a failure
// leaves the earlier lines. For example, a count of 1000 with 10 bytes left fails before any
// resize is made.
void TLcfEventScriptList::Decode(std::span<const uint8_t> Block) {
  lines_.clear();
  ByteReader reader(Block);
  while (!reader.AtEnd()) {
    TLcfEventScriptLine line;
    line.Code = ReadBerInt(reader);
    line.Indent = ReadBerInt(reader);
    line.Text = ReadBerString(reader);
    uint32_t count = static_cast<uint32_t>(ReadBerInt(reader));
    // Every parameter takes at least one byte: a larger count is damaged data.
    if (count > reader.Remaining()) reader.Fail();
    line.Params.resize(count);
    for (auto& param : line.Params) param = ReadBerInt(reader);
    lines_.push_back(std::move(line));
  }
}

// Writes each field in the order Decode reads it, with the count taken from the vector, so
// decoding the result gives the same lines.
std::vector<uint8_t> TLcfEventScriptList::Encode() const {
  ByteWriter writer;
  for (const auto& line : lines_) {
    WriteBerInt(writer, line.Code);
    WriteBerInt(writer, line.Indent);
    WriteBerString(writer, line.Text);
    WriteBerInt(writer, line.ParamCount());
    for (int32_t param : line.Params) WriteBerInt(writer, param);
  }
  return writer.Take();
}

// A default line has code 0, indent 0, no text and no parameters, the line that kEndOnlyScript
// encodes.
void TLcfEventScriptList::SetEndOnly() {
  lines_.clear();
  lines_.emplace_back();
}

void TLcfBaseEventPageItem::Reset() {
  TCatalogItem::Reset();
  // The count, the block and the lines are set together so that a save before any load still
  // agrees.
  ScriptBytes = static_cast<int32_t>(kEndOnlyScript.size());
  ScriptBlock = kEndOnlyScript;
  Script.SetEndOnly();
}

void TLcfBaseEventPageItem::AfterLoad() {
  // The count is clamped to 0 and to the block size. ScriptBytes 10 with a 6-byte block decodes 6
  // bytes, and a negative count decodes nothing, leaving an empty list.
  size_t used = std::min(ScriptBlock.size(), static_cast<size_t>(std::max(ScriptBytes, 0)));
  Script.Decode(std::span(ScriptBlock).first(used));
}

void TLcfBaseEventPageItem::BeforeSave() {
  // Rebuilt from the lines, so changes to Script reach the saved block and anything else in the
  // old block is dropped.
  ScriptBlock = Script.Encode();
  ScriptBytes = static_cast<int32_t>(ScriptBlock.size());
}

void TLcfBaseEventPageItem::DescribeScriptBytes(TCatalogVarData& V) { V.SetIntVar(ScriptBytes, 0, "ScriptBytes"); }

void TLcfBaseEventPageItem::DescribeScriptBlock(TCatalogVarData& V) {
  // The block is described with its current size, and the byte count member is passed with it.
  V.SetBufferVar(ScriptBlock, static_cast<int32_t>(ScriptBlock.size()), "Script", FieldShape::EventScript,
                 &ScriptBytes);
}

// --- Page conditions ------------------------------------------------------------------------

void TLcfEventCondition::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetFixedVar(&Flags, 1, "Flags"); break;
    case 2: V.SetIntVar(SwitchA, 1, "SwitchA"); break;
    case 3: V.SetIntVar(SwitchB, 1, "SwitchB"); break;
    case 4: V.SetIntVar(VariableId, 1, "VariableId"); break;
    case 5: V.SetIntVar(VariableValue, 0, "VariableValue"); break;
    case 6: V.SetIntVar(ItemId, 1, "ItemId"); break;
    case 7: V.SetIntVar(ActorId, 0, "ActorId"); break;  // reset to 1, but a writer omits only 0
    case 8: V.SetIntVar(TimerSeconds, 0, "TimerSeconds"); break;
    case 9: V.SetIntVar(Timer2Seconds, 0, "Timer2Seconds"); break;
    case 10: V.SetIntVar(Compare, 1, "Compare"); break;
  }
}

void TLcfEventCondition::Reset() {
  // The base reset runs first, so ActorId ends at 1 whatever that reset left in it.
  TCatalogBaseItem::Reset();
  ActorId = 1;
}

// --- Pages and events -----------------------------------------------------------------------

void TLcfEventPageItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 2: V.SetRecordVar(Condition, "Condition"); break;
    case 21: V.SetStringVar(CharSetName, true, "CharSetName"); break;
    case 22: V.SetIntVar(CharSetIndex, 0, "CharSetIndex"); break;
    // Facing is one raw byte paired with 2, the member's initial value.
    case 23: V.SetFixedVar(&Facing, 1, "Facing", FieldShape::Raw, 2); break;
    case 24: V.SetIntVar(Pattern, 1, "Pattern"); break;
    case 25: V.SetFixedVar(&Transparent, 1, "Transparent"); break;
    case 31: V.SetFixedVar(&MoveType, 1, "MoveType"); break;
    case 32: V.SetIntVar(MoveFrequency, 3, "MoveFrequency"); break;
    case 33: V.SetFixedVar(&Trigger, 1, "Trigger"); break;
    case 34: V.SetFixedVar(&Layer, 1, "Layer"); break;
    case 35: V.SetFixedVar(&OverlapForbidden, 1, "OverlapForbidden"); break;
    case 36: V.SetFixedVar(&AnimationType, 1, "AnimationType"); break;
    case 37: V.SetIntVar(MoveSpeed, 3, "MoveSpeed"); break;
    case 41: V.SetRecordVar(Route, "Route"); break;
    case 51: DescribeScriptBytes(V); break;
    case 52: DescribeScriptBlock(V); break;
  }
}

// Get finds a page by its id and GetAt by its position from 0, and both raise kPageMissing.
TLcfEventPageItem& TLcfEventPage::Get(int Id) const { return GetOrRaise(*this, Id, kPageMissing); }

TLcfEventPageItem& TLcfEventPage::GetAt(int Index) const { return GetAtOrRaise(*this, Index, kPageMissing); }

void TLcfEventItem::DescribeField(int Id, TCatalogVarData& V, bool) {
  switch (Id) {
    case 1: V.SetStringVar(Name, true, "Name"); break;
    case 2: V.SetIntVar(X, 0, "X"); break;
    case 3: V.SetIntVar(Y, 0, "Y"); break;
    case 5: V.SetListVar(Pages, "Pages"); break;
  }
}

void TLcfEventItem::Reset() {
  TCatalogItem::Reset();
  // A reset event starts with one page.
  Pages.SetCount(1);
}

TLcfEventItem& TLcfEvent::Get(int Id) const { return GetOrRaise(*this, Id, kEventMissing); }

TLcfEventItem& TLcfEvent::GetAt(int Index) const { return GetAtOrRaise(*this, Index, kEventMissing); }
