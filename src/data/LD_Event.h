#pragma once
// LD_Event: the events of a map and what every event-like record shares: the event script (a
// list of command lines kept encoded in the record and decoded on every read), the page
// conditions and the map event with its pages (`TLcfEvent`, chunk 81 of a map unit).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

// One command line of a script: code, nesting depth, text and integer parameters.
struct TLcfEventScriptLine {
  int32_t Code = 0;
  int32_t Indent = 0;
  std::string Text;
  std::vector<int32_t> Params;

  int ParamCount() const { return static_cast<int>(Params.size()); }
  // Parameter `Index`, or 0 when the line has no such parameter.
  int32_t Param(int Index) const;
  // Sets parameter `Index`; ignored outside the parameters the line has.
  void SetParam(int Index, int32_t Value);
  bool operator==(const TLcfEventScriptLine&) const = default;
};

// A script: command lines in order.
class TLcfEventScriptList {
 public:
  int Count() const { return static_cast<int>(lines_.size()); }
  // The line at `Index`, or nullptr outside the list.
  const TLcfEventScriptLine* Lines(int Index) const;
  TLcfEventScriptLine* Lines(int Index);
  void Add(TLcfEventScriptLine Line) { lines_.push_back(std::move(Line)); }
  void Clear() { lines_.clear(); }
  // Replaces the lines with those of `Block`. Raises EReadError("Stream read error") when the
  // block ends inside a line; the list then holds the lines before it.
  void Decode(std::span<const uint8_t> Block);
  std::vector<uint8_t> Encode() const;
  void Assign(const TLcfEventScriptList& Other) { lines_ = Other.lines_; }
  // One line with code 0 and nothing else: the end of a script.
  void SetEndOnly();

 private:
  std::vector<TLcfEventScriptLine> lines_;
};

// The encoded form of a script that holds only the end line.
inline const std::vector<uint8_t> kEndOnlyScript = {0, 0, 0, 0};

// A record that carries a script: map event pages, common events and battle event pages. Each
// kind keeps the byte count and the block under its own chunk ids and describes them with
// DescribeScriptBytes and DescribeScriptBlock.
class TLcfBaseEventPageItem : public TCatalogItem {
 public:
  // After a reset the script is the single end line.
  void Reset() override;
  // Decodes the first ScriptBytes bytes of the block (no more than it holds).
  void AfterLoad() override;
  // Encodes the lines into the block and sets ScriptBytes.
  void BeforeSave() override;

  int32_t ScriptBytes = 4;
  std::vector<uint8_t> ScriptBlock = kEndOnlyScript;
  TLcfEventScriptList Script;

 protected:
  void DescribeScriptBytes(TCatalogVarData& VarData);
  void DescribeScriptBlock(TCatalogVarData& VarData);
};

// When a page may be active. `Flags` bit 0 switch A, 1 switch B, 2 variable, 3 item, 4 actor,
// 5 timer 1, 6 timer 2.
class TLcfEventCondition : public TCatalogBaseItem {
 public:
  enum : uint8_t {
    ecSwitchA = 1,
    ecSwitchB = 2,
    ecVariable = 4,
    ecItem = 8,
    ecActor = 16,
    ecTimer = 32,
    ecTimer2 = 64,
  };
  TLcfEventCondition() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  void Reset() override;

  uint8_t Flags = 0;
  int32_t SwitchA = 1, SwitchB = 1;
  int32_t VariableId = 1, VariableValue = 0;
  int32_t ItemId = 1;
  int32_t ActorId = 1;
  int32_t TimerSeconds = 0, Timer2Seconds = 0;
  // 0 equal, 1 at least, 2 at most, 3 greater, 4 less, 5 not equal (variable on the left).
  int32_t Compare = 1;
};

// One page of a map event.
class TLcfEventPageItem : public TLcfBaseEventPageItem {
 public:
  TLcfEventPageItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;

  TLcfEventCondition Condition;
  std::string CharSetName;
  int32_t CharSetIndex = 0;
  uint8_t Facing = 2;
  int32_t Pattern = 1;
  uint8_t Transparent = 0;
  uint8_t MoveType = 0;
  int32_t MoveFrequency = 3;
  uint8_t Trigger = 0;
  uint8_t Layer = 0;
  uint8_t OverlapForbidden = 0;
  uint8_t AnimationType = 0;
  int32_t MoveSpeed = 3;
  TLcfMoveRoute Route;
};

class TLcfEventPage : public TCatalogOf<TLcfEventPageItem> {
 public:
  // The page with id `Id`; raises ERecordNotFound("Event script referenced an event page that
  // does not exist.") when there is none.
  TLcfEventPageItem& Get(int Id) const;
  // The page at position `Index` (from 0), with the same error.
  TLcfEventPageItem& GetAt(int Index) const;
};

// One map event: a name, a cell and its pages.
class TLcfEventItem : public TCatalogItem {
 public:
  TLcfEventItem() { Reset(); }
  void DescribeField(int Id, TCatalogVarData& VarData, bool Reading) override;
  // An event after reset has one page with id 1.
  void Reset() override;

  std::string Name;
  int32_t X = 0;
  int32_t Y = 0;
  TLcfEventPage Pages;
};

class TLcfEvent : public TCatalogOf<TLcfEventItem> {
 public:
  // The event with id `Id`; raises ERecordNotFound("Event script referenced an event that does
  // not exist.") when there is none.
  TLcfEventItem& Get(int Id) const;
  // The event at position `Index` (from 0), with the same error.
  TLcfEventItem& GetAt(int Index) const;
};
