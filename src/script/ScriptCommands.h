#pragma once
// ScriptCommands: the table that maps an event command's code to the function that runs it. The
// interpreter core looks every line up here; each group of commands registers its functions
// with a Register...Commands(TScriptCommandTable&) of its own unit, listed in ScriptCommands.cpp.
// A later group can also be added at start-up with ScriptCommands().Add.
//
// A command runs after the frame's Index has been moved past its own line, so the frame's next
// line is the one at Index. A command that ends the frame (EndScript) must not touch the frame or
// the line afterwards.

#include <cstdint>
#include <vector>

#include "data/LD_Event.h"

class TLcfgBaseScripter;
class TLcfgScriptData;

// One running command: the interpreter, the frame it runs in and its line.
struct TScriptCall {
  TLcfgBaseScripter& Scripter;
  TLcfgScriptData& Frame;
  const TLcfEventScriptLine& Line;

  // Integer parameter `I`, 0 when the line has fewer.
  int32_t P(int I) const { return Line.Param(I); }
};

using TScriptCommand = void (*)(TScriptCall& Call);

class TScriptCommandTable {
 public:
  // The highest code a table keeps.
  static constexpr int kMaxCode = 65535;

  // Sets the function of `Code` (replacing an earlier one). Codes outside 0 to kMaxCode are
  // ignored.
  void Add(int Code, TScriptCommand Command);
  // The function of `Code`; nullptr for a code no group registered (the line then does nothing).
  TScriptCommand Find(int Code) const {
    return Code >= 0 && Code < static_cast<int>(byCode_.size()) ? byCode_[static_cast<size_t>(Code)] : nullptr;
  }

 private:
  std::vector<TScriptCommand> byCode_;
};

// The game's command table, filled with every known group on first use.
TScriptCommandTable& ScriptCommands();
