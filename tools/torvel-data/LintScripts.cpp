// The commands of a script as `torvel-data lint` reads them: what each one names (records by id,
// resource files, map places, labels), how its messages fit their window, and which switches
// and variables it reads and writes.
#include <set>

#include "LintContext.h"
#include "windows/MessageWindow.h"

namespace {

// Codes the walk compares against by name, in Walk, Message and the choice scan as well as in the
// switches; the command families below switch on bare codes.
constexpr int kShowMessage = 10110, kMessageLine = 20110, kSelectFace = 10130, kShowChoices = 10140,
              kChoiceCase = 20140, kInputNumber = 10150, kLabel = 12110, kJumpToLabel = 12120;

// Holds references to the context, the script and the owner's name, so it lives only as long as
// one LintScript call. `face` is the one piece of state carried from command to command:
// kSelectFace sets it, and every later message and choice list is measured against the pen limit
// that MessageLastPen gives for that state.
struct ScriptWalk {
  LintContext& context;
  const TLcfEventScriptList& script;
  const std::string& owner;
  bool face = false;

  std::string At(int index) const { return owner + " line " + std::to_string(index + 1); }

  // The value operand form (kind, id): kind 1 reads variable `id`.
  void Operand(int kind, int id, const std::string& place) {
    // Any other kind names nothing the lint tracks, so nothing is recorded for it.
    if (kind == 1) context.ReadVariable(id, place);
  }
  // The target rule of the actor commands: 1 actor P1, 2 the actor numbered by variable P1.
  void ActorTarget(const TLcfEventScriptLine& line, const std::string& place) {
    // Only kinds 1 and 2 record anything; any other kind in P0 names nothing here.
    if (line.Param(0) == 1) context.CheckRecord(*LcfPlayer, line.Param(1), "actor", place);
    if (line.Param(0) == 2) context.ReadVariable(line.Param(1), place);
  }
  // The switch or variable target of control switches / variables: one, a range, or the one a
  // variable names.
  void SwitchTargets(const TLcfEventScriptLine& line, bool variables, const std::string& place) {
    // Only kind 1 has its own end id, in P2. For kinds 0 and 2, `last` equals `first`, so the loop
    // below runs once. For example, kind 1 with P1 = 5 and P2 = 8 writes ids 5, 6, 7 and 8.
    const int kind = line.Param(0), first = line.Param(1), last = kind == 1 ? line.Param(2) : first;
    // Kind 2 takes its target from the variable P1, so that variable is read. Which switch or
    // variable is written can't be known from the script, so only the matching indirect flag is
    // set and no id is written.
    if (kind == 2) {
      context.ReadVariable(first, place);
      (variables ? context.variablesWrittenIndirectly : context.switchesWrittenIndirectly) = true;
      return;
    }
    // Any kind other than 0, 1 and 2 writes nothing.
    if (kind != 0 && kind != 1) return;
    // A range is bounded by the database's own tables for the report; a larger one still counts.
    for (int id = first; id <= last && id - first < 100000; ++id)
      variables ? context.WriteVariable(id, place) : context.WriteSwitch(id, place);
  }
  // The source operand of the variable command: P4 chooses the kind of source and P5 holds its id.
  // Kind 1 reads variable P5. Kind 2 also reads P5 and sets variablesReadIndirectly, the read-side
  // twin of the flag SwitchTargets sets for writes. Kinds 4 and 5 must name an existing item and
  // actor record. Every other kind records nothing.
  void VariableOperand(const TLcfEventScriptLine& line, const std::string& place) {
    switch (line.Param(4)) {
      case 1: context.ReadVariable(line.Param(5), place); break;
      case 2:
        context.ReadVariable(line.Param(5), place);
        context.variablesReadIndirectly = true;
        break;
      case 4: context.CheckRecord(*LcfItem, line.Param(5), "item", place); break;
      case 5: context.CheckRecord(*LcfPlayer, line.Param(5), "actor", place); break;
      default: break;
    }
  }

  // Runs two passes over the script: the first collects labels, the second checks jumps and walks
  // each command.
  void Walk();
  // Hands one line to each command family in turn until one claims its code.
  void Command(int index);
  // The commands of one family each; false for a code of another family.
  bool MessageCommand(int index, const TLcfEventScriptLine& line, const std::string& place);
  bool DataCommand(const TLcfEventScriptLine& line, const std::string& place);
  bool ResourceCommand(const TLcfEventScriptLine& line, const std::string& place);
  bool SceneCommand(const TLcfEventScriptLine& line, const std::string& place);
  bool PlaceCommand(const TLcfEventScriptLine& line, const std::string& place);
  // Measures a message line and the continuation lines after it, and counts them against the
  // window's line limit.
  void Message(int index);
  void MessageLine(std::string_view text, const std::string& place, int lastPen);
  // Records the reads and record checks of a conditional branch; `inBattle` selects the battle
  // form, which checks fewer kinds.
  void Branch(const TLcfEventScriptLine& line, const std::string& place, bool inBattle);
};

// Labels are gathered over the whole script before any jump is checked, so a jump to a label
// further down is found. Labels are matched by number alone, whatever their indent. After a
// missing label is reported, the jump line is still passed to Command.
void ScriptWalk::Walk() {
  std::set<int> labels;
  for (int i = 0; i < script.Count(); ++i)
    if (script.Lines(i)->Code == kLabel) labels.insert(script.Lines(i)->Param(0));
  for (int i = 0; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = *script.Lines(i);
    if (line.Code == kJumpToLabel && !labels.contains(line.Param(0)))
      context.findings.Error("missing-label", At(i),
                             "jumps to label " + std::to_string(line.Param(0)) + ", which this script does not have");
    Command(i);
  }
}

// Expands actor names and variables with the same routines the message window uses, then compares
// the resulting pixel width with the pen limit. The ActorName callback reports an unknown actor id
// and returns an empty name, so expansion goes on and the width is still measured.
void ScriptWalk::MessageLine(std::string_view text, const std::string& place, int lastPen) {
  TMessageContext names;
  names.ActorName = [&](int actor) -> std::string {
    if (const TLcfPlayerItem* record = LcfPlayer->ItemById(actor)) return record->Name;
    context.findings.Error("missing-record", place,
                           "\\N[" + std::to_string(actor) + "] names an actor the database does not have");
    return {};
  };
  // Names that stand for the first party member resolve through LcfSystem->Party(0).
  names.FirstMemberId = [] { return LcfSystem->Party(0); };
  // A variable's value is not known before play: it counts as one digit.
  const std::string expanded = ExpandMessageNames(ExpandMessageVariables(text, names), names);
  const int width = MessageLineWidth(expanded);
  // The allowed width is lastPen + 6 pixels. For example, with lastPen 200 a width of 206 passes
  // and 207 is reported. The warning quotes the raw text, before expansion.
  if (width > lastPen + 6)
    context.findings.Warning("message-overflow", place,
                             "\"" + LintText(std::string(text)) + "\" is " + std::to_string(width) +
                                 " pixels wide; the window shows " + std::to_string(lastPen + 6) +
                                 (face ? " beside a face" : ""));
  // \V[n] reads variable n.
  for (size_t at = text.find('\\'); at != std::string_view::npos; at = text.find('\\', at + 1)) {
    // This skips any backslash not followed by "V[" or "v[". The `at + 2 >= text.size()` test
    // comes first so that text[at + 1] and text[at + 2] are never read past the end.
    if (at + 2 >= text.size() || (text[at + 1] != 'V' && text[at + 1] != 'v') || text[at + 2] != '[') continue;
    // atoi stops at the first non-digit, so "\V[12]" reads variable 12. "\V[]" reads variable 0.
    context.ReadVariable(std::atoi(std::string(text.substr(at + 3)).c_str()), place);
  }
}

// A message and the lines that continue it; choices and a number entry that follow it.
void ScriptWalk::Message(int index) {
  // The pen limit is fixed once, from the face state at the message's first line, and used for all
  // its lines.
  const int lastPen = MessageLastPen(face);
  int count = 0;
  // The line at `index` is the message itself. Each kMessageLine after it continues the message,
  // and the first line with any other code ends it. For example, a message followed by four
  // continuation lines gives a count of 5. Walk still passes each continuation line to Command
  // later, but no family claims kMessageLine, so those lines are measured only here.
  for (int i = index; i < script.Count(); ++i) {
    const TLcfEventScriptLine& line = *script.Lines(i);
    if (i > index && line.Code != kMessageLine) break;
    ++count;
    MessageLine(line.Text, At(i), lastPen);
  }
  if (count > TLcfMessageWindow::MaxLines)
    context.findings.Warning("message-overflow", At(index),
                             "the message has " + std::to_string(count) + " lines; the window shows " +
                                 std::to_string(TLcfMessageWindow::MaxLines) + " and drops the rest");
}

// Kind 0 reads switch P1. Kind 1 reads variable P1, and also variable P3 when P2 is nonzero. The
// battle form then checks only kind 2 as an actor. Outside battle, kind 4 checks an item. For kind
// 5, P2 chooses a further skill, item or state check on P3, and that check runs only when the
// actor record in P1 passes CheckRecord.
void ScriptWalk::Branch(const TLcfEventScriptLine& line, const std::string& place, bool inBattle) {
  const int kind = line.Param(0);
  if (kind == 0) context.ReadSwitch(line.Param(1), place);
  if (kind == 1) {
    context.ReadVariable(line.Param(1), place);
    if (line.Param(2) != 0) context.ReadVariable(line.Param(3), place);
  }
  if (inBattle) {
    if (kind == 2) context.CheckRecord(*LcfPlayer, line.Param(1), "actor", place);
    return;
  }
  if (kind == 4) context.CheckRecord(*LcfItem, line.Param(1), "item", place);
  if (kind == 5 && context.CheckRecord(*LcfPlayer, line.Param(1), "actor", place)) {
    if (line.Param(2) == 4) context.CheckRecord(*LcfSkill, line.Param(3), "skill", place);
    if (line.Param(2) == 5) context.CheckRecord(*LcfItem, line.Param(3), "item", place);
    if (line.Param(2) == 6) context.CheckRecord(*LcfStatus, line.Param(3), "state", place);
  }
}

// Handles messages, faces, choices, number entry and the two branch codes. It needs `index` as
// well as the line, because messages and choices look at the lines that follow.
bool ScriptWalk::MessageCommand(int index, const TLcfEventScriptLine& line, const std::string& place) {
  auto p = [&](int i) { return line.Param(i); };
  switch (line.Code) {
    case kShowMessage: Message(index); return true;
    case kSelectFace:
      // A non-empty face name turns the narrower pen limit on for later messages; an empty one
      // turns it off.
      face = !line.Text.empty();
      context.CheckResource(line.Text, "FaceSet", ImageExts, place);
      return true;
    case kShowChoices:
      // The cases of a choice list are the following lines at the list's own indent. Lines at any
      // other indent, such as the bodies of the cases, are skipped. The first line at that indent
      // that is not a kChoiceCase ends the list. Only cases with P0 up to 3 are measured.
      for (int i = index + 1; i < script.Count(); ++i) {
        const TLcfEventScriptLine& choice = *script.Lines(i);
        if (choice.Indent != line.Indent) continue;
        if (choice.Code != kChoiceCase) return true;
        // Two spaces are put before each choice's text, so the choice is measured two space-widths
        // wider than its text alone.
        if (choice.Param(0) <= 3) MessageLine("  " + choice.Text, At(i), MessageLastPen(face));
      }
      return true;
    case kInputNumber:
      // P1 is the variable that receives the number and P0 is the digit count checked below.
      context.WriteVariable(p(1), place);
      if (p(0) > TLcfMessageWindow::MaxNumberDigits)
        context.findings.Warning("message-overflow", place,
                                 "asks for " + std::to_string(p(0)) + " digits; the entry holds " +
                                     std::to_string(TLcfMessageWindow::MaxNumberDigits));
      return true;
    // The same branch is also read in battle scripts by 13310, with the battle rules.
    case 12010: Branch(line, place, false); return true;
    case 13310: Branch(line, place, true); return true;
    case 11610:
      context.WriteVariable(p(0), place);
      // P0 is always written. P7 is written only when the line has more than five parameters, not
      // exactly ten, and P8 is nonzero.
      if (line.ParamCount() > 5 && line.ParamCount() != 10 && p(8) != 0) context.WriteVariable(p(7), place);
      return true;
    default: return false;
  }
}

// Handles the commands that write switches and variables or name database records. Most of them
// follow the (kind, id) operand form of Operand.
bool ScriptWalk::DataCommand(const TLcfEventScriptLine& line, const std::string& place) {
  auto p = [&](int i) { return line.Param(i); };
  switch (line.Code) {
    case 10210: SwitchTargets(line, false, place); return true;
    case 10220:
      SwitchTargets(line, true, place);
      VariableOperand(line, place);
      return true;
    case 10230:
      // The operand in P1/P2 is read only when P0 is 0.
      if (p(0) == 0) Operand(p(1), p(2), place);
      return true;
    case 10310:
      Operand(p(1), p(2), place);
      // A P0 of 0 also marks that some script adds gold, whatever the operand.
      if (p(0) == 0) context.goldSource = true;
      return true;
    case 10320:
      // The id in P2 is checked as a record only when its kind, P1, is 0. When P1 is 1, Operand
      // reads it as a variable instead. The second operand, P3/P4, follows the same rule.
      if (p(1) == 0) context.CheckRecord(*LcfItem, p(2), "item", place);
      Operand(p(1), p(2), place);
      Operand(p(3), p(4), place);
      return true;
    case 10330:
      if (p(1) == 0) context.CheckRecord(*LcfPlayer, p(2), "actor", place);
      Operand(p(1), p(2), place);
      return true;
    case 10410:
    case 10420:
    case 10460:
    case 10470:
      // These four codes share the actor target in P0/P1 and an operand in P3/P4. 10430 has its
      // operand one slot later, in P4/P5.
      ActorTarget(line, place);
      Operand(p(3), p(4), place);
      return true;
    case 10430:
      ActorTarget(line, place);
      Operand(p(4), p(5), place);
      return true;
    case 10440:
      ActorTarget(line, place);
      if (p(3) == 0) context.CheckRecord(*LcfSkill, p(4), "skill", place);
      Operand(p(3), p(4), place);
      return true;
    case 10450:
      ActorTarget(line, place);
      // Only when P2 is 0 is there an operand at all, and only when P3 is also 0 is P4 an item id.
      if (p(2) == 0 && p(3) == 0) context.CheckRecord(*LcfItem, p(4), "item", place);
      if (p(2) == 0) Operand(p(3), p(4), place);
      return true;
    case 10480:
      ActorTarget(line, place);
      context.CheckRecord(*LcfStatus, p(3), "state", place);
      return true;
    case 10490:
    case 1008:
    // These name an actor target and nothing else the lint checks.
    case 1009: ActorTarget(line, place); return true;
    case 10500:
      ActorTarget(line, place);
      // A nonzero P6 means the result is stored in variable P7.
      if (p(6) != 0) context.WriteVariable(p(7), place);
      return true;
    case 10610:
    case 10620:
    // P0 is an actor id for each of these codes.
    case 10740: context.CheckRecord(*LcfPlayer, p(0), "actor", place); return true;
    case 13130: context.CheckRecord(*LcfStatus, p(2), "state", place); return true;
    case 13110:
    case 13120:
      // Only a P2 of 1 makes P3 a variable; any other value names nothing checked.
      if (p(2) == 1) context.ReadVariable(p(3), place);
      return true;
    default: return false;
  }
}

// Checks that each file a command names exists in its resource folder with an accepted extension.
// Some of these commands also check a record id or read position variables.
bool ScriptWalk::ResourceCommand(const TLcfEventScriptLine& line, const std::string& place) {
  auto p = [&](int i) { return line.Param(i); };
  switch (line.Code) {
    case 10630:
      context.CheckRecord(*LcfPlayer, p(0), "actor", place);
      context.CheckResource(line.Text, "CharSet", ImageExts, place);
      return true;
    case 10640:
      context.CheckRecord(*LcfPlayer, p(0), "actor", place);
      context.CheckResource(line.Text, "FaceSet", ImageExts, place);
      return true;
    case 10650: context.CheckResource(line.Text, "CharSet", ImageExts, place); return true;
    case 10660: context.CheckResource(line.Text, "Music", MusicExts, place); return true;
    case 10670: context.CheckResource(line.Text, "Sound", SoundExts, place); return true;
    case 10680: context.CheckResource(line.Text, "System", ImageExts, place); return true;
    case 11510: context.CheckResource(line.Text, "Music", MusicExts, place); return true;
    case 11550: context.CheckResource(line.Text, "Sound", SoundExts, place); return true;
    case 11560:
      context.CheckResource(line.Text, "Movie", MovieExts, place);
      if (p(0) != 0) {
        context.ReadVariable(p(1), place);
        context.ReadVariable(p(2), place);
      }
      return true;
    case 11110:
    case 11120:
      // 11110 and 11120 share the variable-position handling in P1..P3, but only 11110 names a
      // picture file.
      if (line.Code == 11110) context.CheckResource(line.Text, "Picture", ImageExts, place);
      if (p(1) != 0) {
        context.ReadVariable(p(2), place);
        context.ReadVariable(p(3), place);
      }
      return true;
    case 11720: context.CheckResource(line.Text, "Panorama", ImageExts, place); return true;
    case 13210: context.CheckResource(line.Text, "Backdrop", ImageExts, place); return true;
    case 11210:
    // Both codes name a battle animation by P0.
    case 13260: context.CheckRecord(*LcfAnimation, p(0), "battle animation", place); return true;
    case 11710: context.CheckRecord(*LcfChipSet, p(0), "tileset", place); return true;
    default: return false;
  }
}

// Handles battles, shops, inns and calls to common events. Shop and inn prices are collected into
// context.prices for use by later checks.
bool ScriptWalk::SceneCommand(const TLcfEventScriptLine& line, const std::string& place) {
  auto p = [&](int i) { return line.Param(i); };
  switch (line.Code) {
    case 10710:
      // P0 chooses how the troop is named: 0 means the id in P1, and 1 means the variable P1. A P2
      // of 1 adds a backdrop file named by the line's text.
      if (p(0) == 0) context.CheckRecord(*LcfMonGroup, p(1), "troop", place);
      if (p(0) == 1) context.ReadVariable(p(1), place);
      if (p(2) == 1) context.CheckResource(line.Text, "Backdrop", ImageExts, place);
      return true;
    case 10720: {
      int lowest = 0;
      // Parameters from P4 on are item ids, and each one is checked. When P0 is not 2, the lowest
      // positive price among the existing items is kept. For example, prices 0, 50 and 30 give 30.
      // If every price is 0, nothing is recorded for this place.
      for (int i = 4; i < line.ParamCount(); ++i)
        if (context.CheckRecord(*LcfItem, p(i), "item", place) && p(0) != 2) {
          // ItemById is dereferenced only after CheckRecord has accepted this id.
          const int price = LcfItem->ItemById(p(i))->Price;
          if (price > 0 && (lowest == 0 || price < lowest)) lowest = price;
        }
      if (lowest > 0) context.prices.emplace_back(place, lowest);
      return true;
    }
    case 10730:
      // Only a positive P1 is recorded as a price.
      if (p(1) > 0) context.prices.emplace_back(place, p(1));
      return true;
    case 12330:
      // A P0 of 0 calls common event P1. A P0 of 2 reads variables P1 and P2. Any other P0 names
      // nothing checked here.
      if (p(0) == 0) context.CheckRecord(*LcfCommonEvent, p(1), "common event", place);
      if (p(0) == 2) {
        context.ReadVariable(p(1), place);
        context.ReadVariable(p(2), place);
      }
      return true;
    case 1005: context.CheckRecord(*LcfCommonEvent, p(0), "common event", place); return true;
    default: return false;
  }
}

// Handles the commands that name map places, or the variables that hold them. The maps they lead
// to are collected into context.mapsLedTo.
bool ScriptWalk::PlaceCommand(const TLcfEventScriptLine& line, const std::string& place) {
  auto p = [&](int i) { return line.Param(i); };
  switch (line.Code) {
    case 10810:
      // The place is (map P0, x P1, y P2). The fourth member is true here, while 10850 passes
      // false.
      context.CheckMapPlace({p(0), p(1), p(2), true}, place);
      context.mapsLedTo.insert(p(0));
      return true;
    case 10820:
      // All three of P0..P2 are written, as the map, x and y of a place.
      for (int i = 0; i < 3; ++i) context.WriteVariable(p(i), place);
      return true;
    case 10830:
      // The destination comes from variables, so which map is reached can't be known from the
      // script; mapsLedToIndirectly records that.
      for (int i = 0; i < 3; ++i) context.ReadVariable(p(i), place);
      context.mapsLedToIndirectly = true;
      return true;
    case 10850:
      // When P1 is 0, the place in P2..P4 is checked, but only if its map, P2, is nonzero. When P1
      // is nonzero, P2..P4 are variables.
      if (p(1) == 0 && p(2) != 0) context.CheckMapPlace({p(2), p(3), p(4), false}, place);
      if (p(1) != 0)
        for (int i = 2; i < 5; ++i) context.ReadVariable(p(i), place);
      return true;
    case 10860:
      if (p(1) != 0) {
        context.ReadVariable(p(2), place);
        context.ReadVariable(p(3), place);
      }
      return true;
    case 10910:
    case 10920:
      if (p(0) != 0) {
        context.ReadVariable(p(1), place);
        context.ReadVariable(p(2), place);
      }
      // P3 is written whatever the form of the position.
      context.WriteVariable(p(3), place);
      return true;
    case 11810:
      if (p(0) == 0) {
        // Only the P0 = 0 form names a place; any other P0 records nothing.
        context.CheckMapPlace({p(1), p(2), p(3), true}, place);
        context.mapsLedTo.insert(p(1));
        if (p(4) != 0) context.WriteSwitch(p(5), place);
      }
      return true;
    case 11830:
      // Map 0 clears the escape destination.
      if (p(0) != 0) context.CheckMapPlace({p(0), p(1), p(2), true}, place);
      // Map 0 is inserted into mapsLedTo as well, even though it is not checked as a place.
      context.mapsLedTo.insert(p(0));
      if (p(3) != 0) context.WriteSwitch(p(4), place);
      return true;
    default: return false;
  }
}

// The families are tried in order, and || stops at the first one that claims the code. If two
// families listed the same code, only the earlier one would see it.
void ScriptWalk::Command(int index) {
  const TLcfEventScriptLine& line = *script.Lines(index);
  const std::string place = At(index);
  const bool known = MessageCommand(index, line, place) || DataCommand(line, place) || ResourceCommand(line, place) ||
                     SceneCommand(line, place) || PlaceCommand(line, place);
  // Other commands name nothing that the lint checks.
  static_cast<void>(known);
}

}  // namespace

// Each script gets a fresh walk, so `face` starts false for every script.
void LintScript(LintContext& context, const TLcfEventScriptList& script, const std::string& owner) {
  ScriptWalk{context, script, owner}.Walk();
}
