// The party: members, inventory counts and uses, gold, timers, turn and step
// counters, the exhaustion figure, and the save chunk. Members here are plain
// stand-ins for actors.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "data/DataBaseObj.h"
#include "support/WorldStandIns.h"
#include "world/LGD_PartyInfo.h"

namespace {

// A member whose figures are plain fields the test sets directly. MemberEquipment gives 0 for any
// slot outside 0..4, MemberClassId is always 0 and MemberCanAct is always true.
struct FakeMember : TLcfgPartyMember {
  int id = 0, hp = 100, maxHp = 100, mp = 50, maxMp = 50, level = 1, agility = 10;
  int equipment[5] = {};
  std::string faceName;
  int faceIndex = 0;
  int MemberActorId() const override { return id; }
  std::string MemberFaceName() const override { return faceName; }
  int MemberFaceIndex() const override { return faceIndex; }
  int MemberEquipment(int slot) const override { return slot >= 0 && slot < 5 ? equipment[slot] : 0; }
  int MemberLevel() const override { return level; }
  int MemberHp() const override { return hp; }
  int MemberMaxHp() const override { return maxHp; }
  int MemberMp() const override { return mp; }
  int MemberMaxMp() const override { return maxMp; }
  int MemberAgility() const override { return agility; }
  int MemberClassId() const override { return 0; }
  bool MemberCanAct() const override { return true; }
};

// Actors are kept by id. FindActor returns nullptr for an id that is not in the map, which is how
// an unknown actor shows up to the party. The const_cast is needed because FindActor is const but
// hands out a member the party may use.
struct FakeRoster : TLcfgPartyRoster {
  std::map<int, FakeMember> actors;
  int ActorCount() const override { return static_cast<int>(actors.size()); }
  TLcfgPartyMember* FindActor(int id) const override {
    auto found = actors.find(id);
    return found == actors.end() ? nullptr : const_cast<FakeMember*>(&found->second);
  }
};

// Each test starts with actors 1..5 in the roster and a 12-entry item table. Item 3 gets 3 uses a
// piece, item 4 gets none and item 5 gets 300. refreshes counts the page refreshes the party asks
// for through worldLinks.
class Party : public testing::Test {
 protected:
  std::unique_ptr<TSTJMBPCWUWX> database = std::make_unique<TSTJMBPCWUWX>();
  FakeRoster roster;
  WorldLinksStandIn worldLinks;
  TLcfgPartyInfo party;
  int refreshes = 0;

  void SetUp() override {
    // Only ids 1..5 exist, so any other id is unknown to the roster.
    for (int id = 1; id <= 5; ++id) roster.actors[id].id = id;
    party.Roster = &roster;
    party.Links.Set(&worldLinks);
    worldLinks.refreshPages = [this] { ++refreshes; };
    database->Item.SetCount(12);
    database->Item.Need(3).Uses = 3;
    database->Item.Need(4).Uses = 0;
    database->Item.Need(5).Uses = 300;
  }

  // Lists the held item ids in slot order, which the tests expect to be ascending by id.
  std::vector<int> Inventory() const {
    std::vector<int> ids;
    for (int i = 0; i < party.InventoryCount(); ++i) ids.push_back(party.ItemIdAt(i));
    return ids;
  }
};

// Order matters here: the second 2 is ignored as a duplicate, 5 is refused once four have joined,
// and removing the non-member 9 changes nothing. Member gives nullptr for an index past the end or
// below zero.
TEST_F(Party, MembersJoinOnceUpToFour) {
  for (int id : {2, 1, 2, 3, 4, 5}) party.AddMember(id);
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{2, 1, 3, 4}));
  party.RemoveMember(2);
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{1, 3, 4}));
  party.RemoveMember(9);
  EXPECT_EQ(party.MemberCount(), 3);
  EXPECT_TRUE(party.IsMember(3));
  EXPECT_EQ(party.Member(0)->MemberActorId(), 1);
  EXPECT_EQ(party.Member(3), nullptr);
  EXPECT_EQ(party.Member(-1), nullptr);
}

// Each cell lies outside the face set: 16 is past its last cell, and the other three are the
// negative and int extremes. With a face name set, neither joining nor loading the face may throw.
TEST_F(Party, AFaceCellOutsideTheFaceSetIsNoFace) {
  // No game folder here: a face that were looked up would raise its missing picture.
  for (int cell : {16, -1, 2147483647, -2147483647 - 1}) {
    SCOPED_TRACE(cell);
    roster.actors[1].faceName = "faces";
    roster.actors[1].faceIndex = cell;
    EXPECT_NO_THROW(party.AddMember(1));
    EXPECT_NO_THROW(party.LoadMemberFace(0));
    party.RemoveMember(1);
  }
}

// The block holds two bytes per id, low byte first. In the third case, 0 is kept as 0, -1 becomes
// 65535 and 70000 is cut to 4464. None of these ids is in the roster, so no member joins. Five
// valid ids are cut to the first four.
TEST_F(Party, NewGameTakesTheStartingPartyThatExists) {
  struct Case {
    std::vector<int> start, members;
  };
  const Case cases[] = {{{2, 9, 1}, {2, 1}}, {{1, 2, 3, 4, 5}, {1, 2, 3, 4}}, {{0, -1, 70000}, {}}};
  for (const Case& c : cases) {
    database->System.PartyCount = static_cast<int32_t>(c.start.size());
    database->System.PartyBlock.clear();
    for (int id : c.start) {
      database->System.PartyBlock.push_back(static_cast<uint8_t>(id));
      database->System.PartyBlock.push_back(static_cast<uint8_t>(id >> 8));
    }
    // Gold gained just before NewGame must read 0 afterwards, so each case checks that NewGame
    // resets gold.
    party.GainGold(5);
    party.NewGame();
    EXPECT_EQ(std::vector<int>(party.Members.begin(), party.Members.end()), c.members);
    EXPECT_EQ(party.Gold, 0);
  }
}

// Items are kept ascending by id whatever order they were gained in.
TEST_F(Party, ItemCountsAreSortedAndCapped) {
  party.GainItem(5, 1);
  party.GainItem(2, 1);
  party.GainItem(9, 1);
  EXPECT_EQ(Inventory(), (std::vector<int>{2, 5, 9}));
  struct Case {
    const char* what;
    int gain, secondGain, lose, expected;
  };
  // Counts are held to 0..99. For example, 60 plus 50 is 99, a negative gain adds nothing, and
  // INT32_MAX gives 99, leaving 98 after losing one.
  const Case cases[] = {
      {"60 then 50", 60, 50, 0, 99}, {"120 at once", 120, 0, 0, 99}, {"lose more than held", 2, 0, 3, 0},
      {"lose nothing", 4, 0, 0, 4},  {"negative gain", -4, 0, 0, 0}, {"huge gain", INT32_MAX, 0, 1, 98},
  };
  for (const Case& c : cases) {
    // Emptying item 7 first makes each case start from zero pieces.
    party.LoseItem(7, 99);
    party.GainItem(7, c.gain);
    party.GainItem(7, c.secondGain);
    party.LoseItem(7, c.lose);
    EXPECT_EQ(party.HeldCount(7), c.expected) << c.what;
  }
  party.LoseItem(7, 99);
  party.LoseItem(8, 1);  // not held: nothing happens
  // Id 0 names no item, so nothing is added and the inventory stays the same.
  party.GainItem(0, 5);
  EXPECT_EQ(Inventory(), (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(party.ItemIdAt(3), 0);
  EXPECT_EQ(party.ItemCountAt(-1), 0);
}

// Uses count up per piece. With 3 uses a piece, two uses leave 2 pieces with 2 uses. The third use
// removes a piece and resets the uses to 0.
TEST_F(Party, UsesConsumeOnePieceAtTheLimit) {
  party.GainItem(3, 2);  // three uses a piece
  party.UseItem(3);
  party.UseItem(3);
  EXPECT_EQ(party.HeldCount(3), 2);
  EXPECT_EQ(party.ItemUsesAt(0), 2);
  party.UseItem(3);
  EXPECT_EQ(party.HeldCount(3), 1);
  EXPECT_EQ(party.ItemUsesAt(0), 0);
  // The fourth use leaves 1 piece with 1 use, and a loss of zero pieces keeps that use.
  party.UseItem(3);
  party.LoseItem(3, 0);  // nothing lost: uses stay
  EXPECT_EQ(party.ItemUsesAt(0), 1);
  party.GainItem(3, 1);
  party.LoseItem(3, 1);  // any loss starts the piece afresh
  EXPECT_EQ(party.ItemUsesAt(0), 0);

  party.GainItem(4, 1);  // no uses: never consumed
  for (int i = 0; i < 300; ++i) party.UseItem(4);
  EXPECT_EQ(party.HeldCount(4), 1);
  party.GainItem(5,
                 1);  // more uses than the byte counter holds: used up after 255
  // The counter is one byte, so 300 uses act as 255: 254 uses keep the piece, and the 255th
  // removes it.
  for (int i = 0; i < 254; ++i) party.UseItem(5);
  EXPECT_EQ(party.HeldCount(5), 1);
  party.UseItem(5);
  EXPECT_EQ(party.HeldCount(5), 0);
}

// Gold is held to 0..999999 without overflow. Losing INT32_MIN is a negative loss and fills gold
// to the cap, while gaining INT32_MIN empties it.
TEST_F(Party, GoldStaysWithinItsRange) {
  party.GainGold(INT32_MAX);
  EXPECT_EQ(party.Gold, 999999);
  party.LoseGold(INT32_MAX);
  EXPECT_EQ(party.Gold, 0);
  party.LoseGold(INT32_MIN);
  EXPECT_EQ(party.Gold, 999999);
  party.GainGold(INT32_MIN);
  EXPECT_EQ(party.Gold, 0);
}

// SetTimer stores seconds × 60 + 59 frames, capped at 359999 and held at 0 below zero. TimerLeft
// shows frames / 60, so 1 second is 119 frames and shows 1, and 6000 seconds is capped to 5999.
TEST_F(Party, TimersCountFramesDown) {
  struct Case {
    int seconds, frames, shownSeconds;
  };
  for (Case c : {Case{0, 59, 0}, Case{1, 119, 1}, Case{6000, 359999, 5999}, Case{-5, 0, 0},
                 Case{INT32_MAX, 359999, 5999}, Case{INT32_MIN, 0, 0}}) {
    party.SetTimer(true, c.seconds);
    EXPECT_EQ(party.Timer2Frames, c.frames) << c.seconds;
    EXPECT_EQ(party.TimerLeft(true), c.shownSeconds) << c.seconds;
  }
  // A timer of 0 seconds stops at the first tick.
  party.SetTimer(false, 0);
  party.StartTimer(false, true, true);
  party.TickTimers();
  EXPECT_EQ(party.Timer1Frames, 58);
  EXPECT_EQ(party.Timer1Running, 0);
  EXPECT_EQ(party.Timer1Visible, 0);
  EXPECT_EQ(party.Timer1InBattle, 0);
  // Two seconds: pages are chosen again each time the shown second changes.
  party.SetTimer(false, 2);
  party.StartTimer(false, true, false);
  int ticks = 0;
  // Two seconds is 179 frames. The shown second changes from 2 to 1 at 119 frames and from 1 to 0
  // at 59, which gives two refreshes. The timer stops once the shown second reaches 0, after 120
  // ticks.
  while (party.Timer1Running) {
    party.TickTimers();
    ++ticks;
  }
  EXPECT_EQ(ticks, 120);
  EXPECT_EQ(party.Timer1Frames, 59);
  EXPECT_EQ(refreshes, 2);
  party.TickTimers();  // stopped: the frames stay
  EXPECT_EQ(party.Timer1Frames, 59);
}

// The cases fit a rule where a > 0 matches turns b, b + a, b + 2a and so on, a = 0 matches turn b
// alone, and (1, 0) matches every turn.
TEST_F(Party, TurnMatches) {
  struct Case {
    int a, b;
    std::vector<int> turns;
  };
  const Case cases[] = {
      {3, 1, {1, 4, 7, 10}}, {0, 2, {2}}, {3, 5, {5, 8, 11}}, {1, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}};
  for (const Case& c : cases) {
    std::vector<int> matched;
    for (int turn = 0; turn <= 11; ++turn) {
      party.TurnCount = turn;
      if (party.TurnMatches(c.a, c.b)) matched.push_back(turn);
    }
    EXPECT_EQ(matched, c.turns) << c.a << "," << c.b;
  }
  // After ResetTurns, one CountTurn and one CountStep each raise their counter to 1.
  party.ResetTurns();
  party.CountTurn();
  party.CountStep();
  EXPECT_EQ(party.TurnCount, 1);
  EXPECT_EQ(party.StepCount, 1);
}

// The expectations fit 100 - Trunc((2 × HP percent + MP percent) / 3), where each percent is
// summed over both members. MP counts as 0 when neither member has any maximum MP, and the result
// is held at 0 or more.
TEST_F(Party, ExhaustionAndAverages) {
  party.AddMember(1);
  party.AddMember(2);
  FakeMember& a = roster.actors[1];
  FakeMember& b = roster.actors[2];
  struct Case {
    int hpA, hpB, mpA, mpB, maxMp, expected;
  };
  const Case cases[] = {
      {100, 100, 50, 50, 50, 0},                               // healthy
      {50, 50, 50, 50, 50, 34},                                // half HP: a = Trunc(200 / 3) = 66
      {0, 0, 0, 0, 50, 100},                                   // nothing left
      {100, 100, 0, 0, 0, 34},                                 // no MP at all: 100 - Trunc(200 / 3)
      {100, 0, 50, 0, 50, 50},   {500, 500, 999, 999, 50, 0},  // above the maxima (a damaged save): held to 0
  };
  for (const Case& c : cases) {
    a.hp = c.hpA, b.hp = c.hpB, a.mp = c.mpA, b.mp = c.mpB, a.maxMp = b.maxMp = c.maxMp;
    EXPECT_EQ(party.Exhaustion(), c.expected) << c.hpA << "," << c.hpB << "," << c.mpA << "," << c.mpB;
  }
  // Averages truncate: (3 + 8) / 2 = 5 and (10 + 21) / 2 = 15. An average agility of 0 is raised
  // to 1, and a party with no members gives exhaustion 0 and level 1.
  a.agility = 3, b.agility = 8;
  a.level = 10, b.level = 21;
  EXPECT_EQ(party.AverageAgility(), 5);
  EXPECT_EQ(party.AverageLevel(), 15);
  a.agility = b.agility = 0;
  EXPECT_EQ(party.AverageAgility(), 1);
  TLcfgPartyInfo empty;
  EXPECT_EQ(empty.Exhaustion(), 0);
  EXPECT_EQ(empty.AverageLevel(), 1);
}

// Only members' equipment counts. EquippedCount and IsHeld include item 6 worn by actor 1, but
// HeldCount counts only the inventory.
TEST_F(Party, EquipmentCountsAsHeld) {
  party.AddMember(1);
  roster.actors[1].equipment[2] = 6;
  roster.actors[3].equipment[2] = 6;  // not a member
  EXPECT_EQ(party.EquippedCount(6), 1);
  EXPECT_EQ(party.HeldCount(6), 0);
  EXPECT_TRUE(party.IsHeld(6));
  EXPECT_FALSE(party.IsHeld(7));
}

// Serializes the party's save chunk and returns the bytes written.
std::vector<uint8_t> Encode(TLcfgPartyInfo& party) {
  ByteWriter writer;
  party.SaveToStream(writer);
  return writer.Take();
}

TEST_F(Party, SaveChunkRoundTripsByteExact) {
  // The two counts are always written, also when 0.
  EXPECT_EQ(Encode(party), (std::vector<uint8_t>{1, 1, 0, 2, 0, 11, 1, 0, 12, 0, 13, 0, 14, 0, 0}));
  party.AddMember(3);
  party.AddMember(1);
  database->Item.Need(300);  // an id beyond one byte
  party.GainItem(300, 12);
  party.GainItem(3, 2);
  party.UseItem(3);
  party.GainGold(1234);
  party.SetTimer(true, 90);
  party.StartTimer(true, true, false);
  party.CountBattle();
  party.CountVictory();
  party.CountEscape();
  party.CountEscape();
  party.CountDefeat();
  party.TurnCount = 7;
  party.StepCount = 4000;
  // Re-encoding the loaded copy must give the same bytes, so every field that is read must be
  // written back unchanged, including the two-byte item id 300.
  const std::vector<uint8_t> bytes = Encode(party);
  TLcfgPartyInfo copy;
  // The copy gets the same roster and links before loading, so its members resolve to the same
  // actors.
  copy.Roster = &roster;
  copy.Links.Set(&worldLinks);
  ByteReader reader(bytes);
  copy.LoadFromStream(reader);
  EXPECT_EQ(Encode(copy), bytes);
  EXPECT_EQ(copy.Members, (std::vector<uint16_t>{3, 1}));
  EXPECT_EQ(copy.ItemIdAt(1), 300);
  EXPECT_EQ(copy.ItemUsesAt(0), 1);
  EXPECT_EQ(copy.EscapeCount, 2);
  // The saved frames are those SetTimer stored for 90 seconds, so starting the timer did not
  // change them.
  EXPECT_EQ(copy.Timer2Frames, 90 * 60 + 59);
}

TEST_F(Party, DamagedSaveListsAreCutToTheirBlocks) {
  // Five members claimed, two in the block; three items claimed, counts for
  // one.
  const std::vector<uint8_t> bytes = {1, 1, 5, 2, 4, 1, 0,  2, 0, 11, 1, 3, 12, 6,
                                      4, 0, 5, 0, 6, 0, 13, 1, 9, 14, 1, 0, 0};
  ByteReader reader(bytes);
  party.LoadFromStream(reader);
  // Only the member ids actually present in the block are kept, and only items whose counts were
  // given are loaded.
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{1, 2}));
  EXPECT_EQ(Inventory(), (std::vector<int>{4}));
  EXPECT_EQ(party.HeldCount(4), 9);
}

TEST_F(Party, AHostileSaveLoadsWithinTheLimitsOfAParty) {
  // Written by a party whose lists were filled directly, as a hostile save
  // holds them. The actor table has 1..5 and the item table 1..12.
  TLcfgPartyInfo source;
  source.Members = {9, 5, 5, 0, 4, 3, 2, 1};  // unknown, repeated and too many
  source.ItemIds = {7, 3, 50, 3, 0, 5, 12};
  source.ItemCounts = {200, 2, 1, 9, 1, 0, 99};
  source.ItemUses = {0, 1, 0, 0, 0, 0, 2};
  source.Gold = -5;
  source.Timer1Frames = -1;
  source.Timer2Frames = 2000000000;
  const std::vector<uint8_t> bytes = Encode(source);
  ByteReader reader(bytes);
  party.LoadFromStream(reader);
  // From the saved members, 9 is unknown, the second 5 repeats and 0 names no actor. What remains
  // is cut to four members.
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{5, 4, 3, 2}));
  // Item 50 and id 0 name no item, the second 3 repeats one, 5 holds no
  // pieces, 200 pieces are 99; the rest in ascending order with their uses.
  EXPECT_EQ(Inventory(), (std::vector<int>{3, 7, 12}));
  EXPECT_EQ(party.HeldCount(3), 2);
  EXPECT_EQ(party.ItemUsesAt(0), 1);
  EXPECT_EQ(party.HeldCount(7), 99);
  EXPECT_EQ(party.HeldCount(12), 99);
  // Negative gold and timer frames rise to 0, and 2000000000 frames are capped at 359999.
  EXPECT_EQ(party.Gold, 0);
  EXPECT_EQ(party.Timer1Frames, 0);
  EXPECT_EQ(party.Timer2Frames, 359999);
}

TEST_F(Party, ASavesMembersAreActorsOfTheTableEachOnce) {
  // Member count 4; block: actors 2, 9 (the table has 1..5), 2 again, 1.
  const std::vector<uint8_t> bytes = {1, 1, 4, 2, 8, 2, 0, 9, 0, 2, 0, 1, 0, 0};
  ByteReader reader(bytes);
  party.LoadFromStream(reader);
  EXPECT_EQ(party.Members, (std::vector<uint16_t>{2, 1}));
  // The second member must resolve to a roster actor, not nullptr.
  EXPECT_NE(party.Member(1), nullptr);
}

}  // namespace
