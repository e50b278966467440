// Event data: scripts, move routes, page conditions, map events and common events.
#include <gtest/gtest.h>

#include <vector>

#include "RecordCoding.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_MoveRoute.h"

namespace {

// Line one has code 10110, indent 1, text "ab" and three parameters: one negative and one above a
// single byte's range. Line two is a default line. The expected bytes hold both lines in that
// order.
TEST(EventScript, LinesEncodeCodeIndentTextAndParameters) {
  TLcfEventScriptList script;
  script.Add({10110, 1, "ab", {1, -1, 300}});
  script.Add({});
  Bytes expected{0xCE, 0x7E, 0x01, 0x02, 'a',  'b',  0x03, 0x01, 0x8F, 0xFF,
                 0xFF, 0xFF, 0x7F, 0x82, 0x2C, 0x00, 0x00, 0x00, 0x00};
  EXPECT_EQ(script.Encode(), expected);
  TLcfEventScriptList back;
  back.Decode(expected);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(*back.Lines(0), *script.Lines(0));
  // Param reads a parameter by position. An index past ParamCount gives 0 rather than failing, as
  // index 7 shows.
  EXPECT_EQ(back.Lines(0)->Param(2), 300);
  EXPECT_EQ(back.Lines(0)->Param(7), 0);
  // Lines returns nullptr for an index at or past Count instead of raising.
  EXPECT_EQ(back.Lines(2), nullptr);
  back.Lines(0)->SetParam(9, 5);  // outside: ignored
  // SetParam past the end neither grows the parameter list nor raises, so the count stays at the
  // three decoded values.
  EXPECT_EQ(back.Lines(0)->ParamCount(), 3);
}

TEST(EventScript, DamagedBlocksRaiseTheReadError) {
  // Each block is damaged in the one way noted beside it. Every one must make Decode raise
  // EReadError instead of returning a partial list.
  const Bytes cases[] = {
      {0x01, 0x00, 0x05, 'a'},                     // text longer than the block
      {0x01, 0x00, 0x00, 0x02, 0x01},              // a parameter missing
      {0x01, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0x7F},  // a huge parameter count
      {0x81},                                      // a code cut in the middle
  };
  for (const Bytes& block : cases) {
    TLcfEventScriptList script;
    EXPECT_THROW(script.Decode(block), EReadError);
  }
}

TEST(EventPage, AbsentScriptIsTheEndLineAndTheWriterKeepsByteCount) {
  TLcfEventPageItem page;
  // Even with no script in the record, Script is not empty: it holds the single end line, code 0.
  // Facing, MoveSpeed and the condition's ActorId keep their reset values.
  Decode(page, {0x00});
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.Lines(0)->Code, 0);
  EXPECT_EQ(page.Facing, 2);
  EXPECT_EQ(page.MoveSpeed, 3);
  EXPECT_EQ(page.Condition.ActorId, 1);

  // Add appends after the end line, so the round trip below must keep two lines with the added one
  // second.
  page.Script.Add({10, 0, "", {}});
  TLcfEventPageItem copy;
  Decode(copy, Encode(page));
  // The writer records the byte count of the script it wrote, so the decoded ScriptBytes equals
  // the length actually written.
  EXPECT_EQ(copy.ScriptBytes, 8);
  ASSERT_EQ(copy.Script.Count(), 2);
  EXPECT_EQ(copy.Script.Lines(1)->Code, 10);
}

TEST(EventPage, AScriptBlockShorterThanItsByteCountDecodesWhatItHolds) {
  // Chunk 51 says 9 bytes, chunk 52 holds one whole line of 4 bytes.
  TLcfEventPageItem page;
  Decode(page, {0x33, 0x01, 0x09, 0x34, 0x04, 0x0A, 0x00, 0x00, 0x00, 0x00});
  // Decoding keeps the one whole line that chunk 52 holds rather than failing on the larger count
  // that chunk 51 claims.
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Script.Lines(0)->Code, 10);
  // A block that ends inside a line is refused, at the end of the page's record.
  TLcfEventPageItem cut;
  Bytes bytes{0x33, 0x01, 0x03, 0x34, 0x03, 0x0A, 0x00, 0x05, 0x00};
  // LoadFromStream is called on a ByteReader, not through the Decode helper, so the error's Offset
  // can be checked against the record's bytes.
  ByteReader reader(bytes);
  try {
    cut.LoadFromStream(reader);
    FAIL() << "no error";
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
    // Offset equals bytes.size(), nine, which is the position after every chunk of the record was
    // consumed.
    EXPECT_EQ(e.Offset(), bytes.size());
  }
}

TEST(MoveRoute, CommandsEncodeWithTheirParameters) {
  TLcfMoveRoute route;
  // Three commands: a bare code, a code with one number, and a code with a text and a number. The
  // remaining fields stay zero.
  route.Commands = {{0, 0, "", 0, 0, 0, 0}, {32, 5, "", 0, 0, 0, 0}, {34, 0, "abc", 2, 0, 0, 0}};
  Bytes encoded = Encode(route);
  // Encode fills CommandBytes and CommandBlock as it writes, so both are read only after it. Nine
  // is the length of the block on the next line.
  EXPECT_EQ(route.CommandBytes, 9);
  EXPECT_EQ(route.CommandBlock, (Bytes{0x00, 0x20, 0x05, 0x22, 0x03, 'a', 'b', 'c', 0x02}));
  TLcfMoveRoute back;
  Decode(back, encoded);
  ASSERT_EQ(back.Count(), 3);
  // Like the script's Lines, CommandAt returns nullptr past the last command.
  EXPECT_EQ(*back.CommandAt(2), route.Commands[2]);
  EXPECT_EQ(back.CommandAt(3), nullptr);
  // SameCommands is true for a decoded copy of the same three commands.
  EXPECT_TRUE(back.SameCommands(route));

  TLcfMoveRoute sound;
  Bytes block{0x23, 0x01, 's', 0x50, 0x64, 0x32, 0x01, 0x02};
  sound.SetFromBlock(block, 7);  // the last byte lies past the length
  // With the length given as 7, the block yields two commands, and the trailing byte is neither
  // read nor an error.
  ASSERT_EQ(sound.Count(), 2);
  EXPECT_EQ(sound.CommandAt(0)->Volume, 80);
  EXPECT_EQ(sound.CommandAt(0)->Balance, 50);
  EXPECT_FALSE(sound.SameCommands(route));
  // A length of three ends inside the first command, which is refused with EReadError.
  EXPECT_THROW(sound.SetFromBlock(block, 3), EReadError);
}

TEST(MapEvent, ResetGivesOnePageAndLookupsRaiseTheirMessages) {
  TLcfEvent events;
  // Need creates event 3 on demand, and its reset gives it exactly one page with Id 1.
  TLcfEventItem& event = events.Need(3);
  EXPECT_EQ(event.Pages.Count(), 1);
  // Get(1) finds the page by its Id, while GetAt(1) below fails with a single page, so the two
  // lookups do not take the same number.
  EXPECT_EQ(event.Pages.Get(1).Id, 1);
  try {
    event.Pages.GetAt(1);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced an event page that does not exist.");
  }
  try {
    // Only event 3 exists, so asking for Id 1 raises the event message, not the page one.
    events.Get(1);
    FAIL();
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Event script referenced an event that does not exist.");
  }
}

TEST(CommonEvent, AutoStartNeedsItsSwitchAndMoreThanTheEndLine) {
  TLcfCommonEventItem event;
  // A new common event starts as ctCalled, so the test switches it to ctAutoStart before asking
  // ReadyToAutoStart.
  EXPECT_EQ(event.Trigger, ctCalled);
  event.Trigger = ctAutoStart;
  // The argument tells whether the switch is on. A script holding only the end line is not ready
  // even with the switch on.
  EXPECT_FALSE(event.ReadyToAutoStart(true));  // only the end line
  event.Script.Add({10, 0, "", {}});
  // Before SwitchCondition is set, false is enough. Once it is 1, only a true switch makes the
  // event ready.
  EXPECT_TRUE(event.ReadyToAutoStart(false));
  event.SwitchCondition = 1;
  EXPECT_FALSE(event.ReadyToAutoStart(false));
  EXPECT_TRUE(event.ReadyToAutoStart(true));
  // Trigger 11 is a fixed byte, always written; the script goes under 21 and 22.
  Bytes encoded = Encode(event);
  TLcfCommonEventItem back;
  Decode(back, encoded);
  EXPECT_EQ(back.Trigger, ctAutoStart);
  EXPECT_EQ(back.Script.Count(), 2);
}

}  // namespace
