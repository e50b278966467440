// The party with real actors: who may use an item in the menu and in battle,
// and the faces kept for the members.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/ActorTestDatabase.h"
#include "files/GameFiles.h"
#include "graphics/TestPictures.h"
#include "support/TempFolder.h"

namespace {

using namespace actortest;

class PartyMembers : public ActorFixture {};

TEST_F(PartyMembers, NewGameStartsWithTheDatabasesParty) {
  // Id 40 does not come through into the new party; the other two join in the order listed.
  SetStartingParty({kBrina, 40, kAlex});
  state->NewGame();
  EXPECT_EQ(Party().Members, (std::vector<uint16_t>{kBrina, kAlex}));
  // PartyMember counts slots from 0, and a slot past the last member gives nullptr.
  EXPECT_EQ(PartyMember(Party(), 1)->GetName(), "Alex");
  EXPECT_EQ(PartyMember(Party(), 2), nullptr);
}

// Whether the party can use an item depends on the global scene. In the field none of these cases
// is usable, and ids 0 and kItemCount + 1 are never usable.
TEST_F(PartyMembers, ItemUseByScene) {
  Party().AddMember(kAlex);
  struct Case {
    int scene, item;
    bool usable;
  };
  const Case cases[] = {
      {scMenu, kPotion, true},      {scMenu, kSword, false},         {scMenu, kWarpStone, true},
      {scMenu, kHealStaff, true},   {scBattle, kPotion, true},       {scBattle, kWarpStone, true},
      {scBattle, kHealStaff, true}, {scBattle, kTent, false},        {scField, kPotion, false},
      {scMenu, 0, false},           {scMenu, kItemCount + 1, false},
  };
  for (const Case& c : cases) {
    scene = c.scene;
    EXPECT_EQ(Party().CanUseItem(c.item), c.usable) << c.scene << " " << c.item;
  }
  // Setting MapOnly on the shared potion record makes the potion unusable in battle from here on.
  LcfItem->ItemById(kPotion)->MapOnly = 1;
  scene = scBattle;
  EXPECT_FALSE(Party().CanUseItem(kPotion));
}

// With ClassItemRestrictions on, the party can use the warp stone only if some member whose class
// is allowed can also act. The potion's usability does not depend on the warp stone's class list.
TEST_F(PartyMembers, SpecialItemsNeedAMemberWhoMayUseThemAndCanAct) {
  scene = scMenu;
  Party().AddMember(kAlex);
  Party().AddMember(kBrina);
  LcfSystem->ClassItemRestrictions = 1;
  SetList(LcfItem->ItemById(kWarpStone)->Classes, {0, 1});  // only knights
  EXPECT_FALSE(Party().CanUseItem(kWarpStone));
  Actor(kBrina).ClassId = kKnight;
  EXPECT_TRUE(Party().CanUseItem(kWarpStone));
  EXPECT_TRUE(Actor(kBrina).CanUseItem(kWarpStone));
  EXPECT_FALSE(Actor(kAlex).CanUseItem(kWarpStone));
  // Sleep stops Brina from acting, and Alex's class is not allowed, so no member can use the
  // stone.
  Actor(kBrina).AddState(kSleep);  // the only knight cannot act
  EXPECT_FALSE(Party().CanUseItem(kWarpStone));
  EXPECT_TRUE(Actor(kAlex).CanUseItem(kPotion));  // medicine is for everyone
}

// Each actor's face is the 48 x 48 cell at FaceIndex x 48 on its face sheet. FaceSheets keeps one
// face per party slot, and removing the first member moves the other faces up a slot.
TEST_F(PartyMembers, FacesMoveUpWhenAMemberLeaves) {
  TempFolder game;
  std::filesystem::create_directories(game.Path() + "FaceSet");
  testpics::WriteSystemPicture(game.Path() + "FaceSet/faces.png");
  SetGameFolder(game.Path(), game.Path() + "player");
  for (int id : {kAlex, kBrina, kCarl}) LcfPlayer->ItemById(id)->FaceName = "faces";
  LcfPlayer->ItemById(kAlex)->FaceIndex = 0;
  LcfPlayer->ItemById(kBrina)->FaceIndex = 1;
  LcfPlayer->ItemById(kCarl)->FaceIndex = 2;
  // Builds the expected pixels: it crops cell index from the test sheet and returns its 48 x 48
  // bytes, one byte per pixel.
  auto cell = [](int index) {
    TTesselSheet sheet;
    testpics::MakeSystemSheet(sheet);
    TTesselSheet face(48, 48);
    face.Draw(0, 0, sheet, Bounds(index * 48, 0, 48, 48));
    return std::vector<uint8_t>(face.Pixels(), face.Pixels() + 48 * 48);
  };
  auto shown = [&](int slot) {
    const TTesselSheet& face = Party().FaceSheets[static_cast<size_t>(slot)];
    return std::vector<uint8_t>(face.Pixels(), face.Pixels() + 48 * 48);
  };
  for (int id : {kAlex, kBrina, kCarl}) Party().AddMember(id);
  // Cells 1 and 2 differ, so a face that failed to move up would show.
  ASSERT_NE(cell(1), cell(2));
  EXPECT_EQ(shown(0), cell(0));
  EXPECT_EQ(shown(2), cell(2));
  Party().RemoveMember(kAlex);
  EXPECT_EQ(shown(0), cell(1));
  EXPECT_EQ(shown(1), cell(2));
  // Faces loaded for members are marked transparent.
  EXPECT_TRUE(Party().FaceSheets[0].Transparent);
  // A face file that cannot be read raises the picture loader's error.
  LcfPlayer->ItemById(kDora)->FaceName = "missing";
  EXPECT_ANY_THROW(Party().AddMember(kDora));
  SetGameFolder("", "");
}

}  // namespace
