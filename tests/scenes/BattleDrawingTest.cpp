// The battle drawing: automatic placement, the monsters' fading, blinking and death zoom, the
// actors' battler frames, poses and action sequence, pop-up timers and flashes, the side
// animations, missing pictures, and
// a whole battle frame against its golden picture. The battle runs on the battle test database
// with our own battle art as its game folder.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/BattleTestDatabase.h"
#include "files/GameFiles.h"
#include "graphics/GR_System.h"
#include "graphics/TestPictures.h"
#include "scenes/BattleAnimationPlayer.h"
#include "scenes/BattleDrawing.h"
#include "scenes/BattlePlacement.h"
#include "scenes/BattlerMotion.h"
#include "scenes/SceneHarness.h"
#include "world/LGD_Screen.h"
#include "world/LGD_System.h"

namespace {

using namespace battletest;

enum : int { kSlashAnimation = 1, kSparkAnimation = 2 };
enum : int { kGolden = kTroopCount + 1 };

class BattleDrawingTest : public BattleFixture {
 protected:
  void SetUp() override {
    BattleFixture::SetUp();
    previousFolder_ = GameFolder;
    GameFolder = std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/battle_art/";
    database->Monster.Need(kSlime).PictureName = "Slime";
    database->Monster.Need(kBat).PictureName = "Bat";
    database->Monster.Need(kShaman).PictureName = "Slime";
    database->Monster.Need(kShaman).Hue = 120;
    database->Monster.Need(kGolem).PictureName = "Golem";
    TLcfMonGroupItem& golden = database->MonGroup.Need(kGolden);
    AddMember(golden, kSlime, 0, 0);
    AddMember(golden, kBat, 0, 0);
    AddMember(golden, kGolem, 0, 0);
    golden.AutoArrange = 1;

    // The hero's battler strips: poses 0..11 are rows 0..11 of "Hero"; the sword swing is
    // weapon graphic 0.
    TLcfAnimation2Item& set = database->Animation2.Need(1);
    for (int i = 0; i < 12; ++i) {
      set.Poses.Items(i)->FileName = "Hero";
      set.Poses.Items(i)->Row = i;
    }
    set.Weapons.Items(0)->FileName = "Sword";
    TLcfItemItem& sword = database->Item.Need(kSword);
    sword.AnimationId = kSlashAnimation;
    TLcfCBADataItem& motion = sword.BattleMotion.Need(kAlex);
    motion.WeaponIndex = 0;
    motion.Movement = 3;
    motion.Repeats = 1;

    AddAnimation(kSlashAnimation, "Slash");
    AddAnimation(kSparkAnimation, "Spark");
    TLcfAnimationTimingItem& zap = database->Animation.Need(kSparkAnimation).Timings.Need(1);
    zap.Frame = 2;
    zap.Sound.Name = "Zap";
    zap.FlashScope = TLcfAnimationTimingItem::afTarget;
    zap.FlashPower = 31;
    zap.Shake = 1;

    system = std::make_unique<TLcfgSystem>();
    system->Audio = &recorder;
    system->SystemGraphic = std::make_unique<TLcfSystemGraphic>(board);
    testpics::MakeSystemSheet(system->SystemGraphic->SystemSheet);
    GameSystem = system.get();
    setup.BackdropName = "Grassland";
  }

  void TearDown() override {
    GameSystem = nullptr;
    system.reset();
    GameFolder = previousFolder_;
    BattleFixture::TearDown();
  }

  void AddAnimation(int id, const char* picture) {
    TLcfAnimationItem& animation = database->Animation.Need(id);
    animation.PictureName = picture;
    animation.Position = 1;
    animation.Frames.SetCount(5);
    for (int f = 1; f <= 5; ++f) {
      TLcfAnimationCellItem& cell = animation.Frames.Need(f).Cells.Need(1);
      cell.CellIndex = f - 1;
    }
  }

  // The rules ask the drawing to place the battlers, measure the monsters and play animations, as
  // the battle scene has them do.
  void LetTheDrawingPlaceAndAnimate() {
    battleScene.autoPlace = [this](TLcfgUnitItem& unit, int index) {
      drawing.AutoPlace(unit, index);
      return true;
    };
    battleScene.pictureHeight = [this](const TLcfgMonsterItem& m) { return drawing.MonsterPictureHeight(m); };
    battleScene.playAnimation = [this](int id, bool onActors, int target) {
      drawing.PlayAnimation(id, onActors, target);
    };
  }

  // Attaches the drawing and starts the battle with its pictures; every actor uses battler set 1.
  void StartDrawn(int troop, int layout = blNormal) {
    for (int id = kAlex; id <= kDora; ++id) Actor(id).BattlerAnimation = 1;
    drawing.Attach(*battle, setup);
    LetTheDrawingPlaceAndAnimate();
    Start(troop, layout);
    drawing.BuildPictures();
  }

  // One battle frame as the scene runs it: the sides' timers, then the drawing's update.
  void Frame(bool eventRunning = false) {
    battle->AdvanceFrame();
    drawing.Update(eventRunning, false);
  }

  TTesselBoard board{320, 240};
  TLcfBattleSetup setup;
  TLcfBattleDrawing drawing;
  scenetest::TSoundRecorder recorder;
  std::unique_ptr<TLcfgSystem> system;

 private:
  std::string previousFolder_;
};

// --- Placement ------------------------------------------------------------------------------------

TEST(BattlePlacement, GridsAndAutomaticPositions) {
  const TPlacementGrid standard = PlacementGridFor(0, 0), wide = PlacementGridFor(0, 2);
  EXPECT_EQ(standard.Top, 112);
  EXPECT_EQ(standard.Slope, 392);
  EXPECT_EQ(standard.Depth, 16000);
  EXPECT_EQ(wide.Top, 132);
  EXPECT_EQ(wide.Slope, 196);
  EXPECT_EQ(wide.Depth, 24000);

  const struct {
    int layout, count, place, row, x, y;
  } actors[] = {
      // Two actors, the first in the front row: 296 - 24 - 16 and 296 - 0 - 0; rows 88 and 133.
      {blNormal, 2, 0, 0, 256, 88},
      {blNormal, 2, 1, 1, 296, 133},
      {blBackAttack, 2, 0, 0, 40, 88},
      {blBackAttack, 2, 1, 1, 48, 133},
      {blPincer, 3, 1, 0, 148, 110},
      // Surround: the odd places stand on the other side, at the both-sides heights.
      {blSurround, 2, 1, 1, 24, 110},
      {blSurround, 2, 0, 0, 256, 110},
      {blNormal, 4, 1, 1, 286, 103},
      {blNormal, 8, 5, 0, 267, 118},
      {blSurround, 4, 3, 0, 48, 133},
      {blSurround, 4, 2, 0, 267, 133},
      // More actors than the tables hold use the last row.
      {blNormal, 12, 11, 1, 296, 133},
  };
  for (const auto& a : actors) {
    const TPoint p = AutoActorPosition(standard, a.layout, a.count, a.place, a.row);
    EXPECT_EQ(p.X, a.x) << a.layout << " " << a.count << " " << a.place;
    EXPECT_EQ(p.Y, a.y) << a.layout << " " << a.count << " " << a.place;
  }

  const struct {
    int layout, count, place;
    bool onTerrain;
    int x, y;
  } monsters[] = {
      // A 48 x 40 picture: half width 24, half height 20.
      {blNormal, 1, 0, false, 32, 114},
      {blNormal, 2, 0, false, 64, 92},
      {blNormal, 3, 2, false, 24, 114},
      {blNormal, 5, 3, false, 36, 103},
      {blNormal, 6, 2, false, 88, 128},
      {blNormal, 7, 6, false, 40, 137},
      {blNormal, 8, 3, false, 98, 130},
      {blNormal, 8, 7, false, 40, 136},
      {blBackAttack, 2, 0, false, 256, 92},
      {blBackAttack, 8, 0, false, 216, 92},
      {blSurround, 2, 0, false, 144, 92},
      {blSurround, 2, 1, false, 176, 137},
      {blPincer, 2, 0, false, 264, 92},
      {blPincer, 2, 1, false, 40, 137},
      // With a terrain the pincer takes the both-sides heights.
      {blPincer, 4, 2, false, 275, 103},
      {blPincer, 4, 2, true, 275, 137},
  };
  for (const auto& m : monsters) {
    const TPoint p = AutoMonsterPosition(standard, m.layout, m.count, m.place, 24, 20, m.onTerrain);
    EXPECT_EQ(p.X, m.x) << m.layout << " " << m.count << " " << m.place;
    EXPECT_EQ(p.Y, m.y) << m.layout << " " << m.count << " " << m.place;
  }
}

TEST_F(BattleDrawingTest, RulesPlaceBothSidesThroughTheDrawing) {
  database->Battle.AutoPlacement = 1;
  Actor(kBrina).Row = 1;
  database->MonGroup.Need(kTwoSlimes).Members.Items(0)->Y = 2;  // kept on screen by its picture
  StartDrawn(kTwoSlimes);
  EXPECT_EQ(Member(0).PosX, 256);
  EXPECT_EQ(Member(0).PosY, 88);
  EXPECT_EQ(Member(1).PosX, 296);
  EXPECT_EQ(Member(1).PosY, 133);
  EXPECT_EQ(Monster(0).PosY, 20);  // half of the slime's 40 pixels
  EXPECT_EQ(Monster(1).PosX, 120);

  // The troop's own arrangement, with the terrain's grid.
  TLcfGroundItem& field = database->Ground.Need(1);
  field.GridTop = 100;
  field.GridSlope = 0;
  field.GridDepth = 0;
  setup.Terrain = 1;
  database->MonGroup.Need(kTwoSlimes).AutoArrange = 1;
  StartDrawn(kTwoSlimes);
  EXPECT_EQ(Monster(0).PosX, 24 + 24);  // depth 0: the place shift and half the width
  EXPECT_EQ(Monster(0).PosY, 100 - 20);
  EXPECT_EQ(Member(0).PosX, 296 - 24);
}

TEST_F(BattleDrawingTest, ManualPlacementMirrorsAndKeepsBattlersOnScreen) {
  const struct {
    const char* name;
    int layout, actorX, row, monsterX, monsterY;
    int x, y, monsterPosX, monsterPosY;  // expected: the actor's x, y and the monster's
  } rows[] = {
      {"as placed, the front row 24 forward", blNormal, 220, 0, 80, 100, 196, 120, 80, 100},
      {"back row", blNormal, 220, 1, 80, 100, 220, 120, 80, 100},
      {"back attack mirrors both sides", blBackAttack, 220, 0, 80, 100, 76, 120, 240, 100},
      {"an actor at least 24 from the left", blNormal, 30, 0, 80, 100, 24, 120, 80, 100},
      {"mirrored beyond the edge", blBackAttack, 330, 1, 80, 100, 24, 120, 240, 100},
      {"a monster kept below the top", blNormal, 220, 0, 80, 2, 196, 120, 80, 20},
      {"a monster kept above the bottom", blNormal, 220, 0, 80, 300, 196, 120, 80, 210},
  };
  for (const auto& r : rows) {
    database->Player.Need(kAlex).BattleX = r.actorX;
    Actor(kAlex).Row = r.row;
    Actor(kBrina).Row = 0;
    TLcfMonGroupMonsterItem& slime = *database->MonGroup.Need(kTwoSlimes).Members.Items(0);
    slime.X = r.monsterX;
    slime.Y = r.monsterY;
    StartDrawn(kTwoSlimes, r.layout);
    ASSERT_EQ(battle->Layout, r.layout) << r.name;
    EXPECT_EQ(Member(0).PosX, r.x) << r.name;
    EXPECT_EQ(Member(0).PosY, r.y) << r.name;
    EXPECT_EQ(Monster(0).PosX, r.monsterPosX) << r.name;
    EXPECT_EQ(Monster(0).PosY, r.monsterPosY) << r.name;
  }
}

TEST_F(BattleDrawingTest, HiddenMonsterTakesItsPlaceInTheWholeTroop) {
  enum : int { kHiddenBetween = kGolden + 1 };
  TLcfMonGroupItem& troop = database->MonGroup.Need(kHiddenBetween);
  AddMember(troop, kSlime, 0, 0);
  AddMember(troop, kSlime, 0, 0, true);
  AddMember(troop, kSlime, 0, 0);
  troop.AutoArrange = 1;
  StartDrawn(kHiddenBetween);
  // The present two share a grid for two; the hidden one is the second of three.
  const struct {
    int x, y;
  } expected[] = {{16 + 24 + 24, 112 - 20}, {8 + 48 + 24, 112 + 45 - 20}, {0 + 0 + 24, 112 + 45 - 20}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(Monster(i).PosX, expected[i].x) << i;
    EXPECT_EQ(Monster(i).PosY, expected[i].y) << i;
  }
}

// --- Monsters ---------------------------------------------------------------------------------------

TEST_F(BattleDrawingTest, MonstersFadeBlinkAndGrowWhileDying) {
  StartDrawn(kTwoSlimes);
  TLcfgMonsterItem& slime = Monster(0);
  const struct {
    int damage, vanish, death, hp;
    bool transparent;
    int opacity;
    double zoom;
  } rows[] = {
      {0, 0, 0, 10, false, 255, 1.0}, {0, 0, 0, 10, true, 160, 1.0},  {7, 0, 0, 10, false, 0, 1.0},
      {4, 0, 0, 10, false, 255, 1.0},  // blinking
      {0, 10, 0, 10, false, 70, 1.0}, {0, 0, 20, 0, false, 240, 1.0}, {0, 0, 10, 0, false, 120, 1.5},
      {0, 0, 1, 0, true, 7, 1.95},    {0, 0, 0, 0, false, 0, 1.0},  // dead and faded: not drawn
  };
  for (const auto& row : rows) {
    slime.DamageTimer = row.damage;
    slime.VanishTimer = row.vanish;
    slime.DeathTimer = row.death;
    slime.Hp = row.hp;
    database->Monster.Need(kSlime).Transparent = row.transparent;
    EXPECT_EQ(drawing.MonsterOpacity(slime), row.opacity) << row.damage << " " << row.vanish << " " << row.death;
    EXPECT_DOUBLE_EQ(drawing.MonsterZoom(slime), row.zoom) << row.death;
  }

  // A monster killed by a hit grows to double its size as it fades over 20 frames.
  slime.DamageTimer = 0;
  database->Monster.Need(kSlime).Transparent = 0;
  slime.Hp = 0;
  slime.DeathTimer = TLcfgMonsterItem::kDeathTime;
  std::vector<double> zooms;
  for (int f = 0; f < 21; ++f) {
    zooms.push_back(drawing.MonsterOpacity(slime) ? drawing.MonsterZoom(slime) : 0.0);
    Frame();
  }
  EXPECT_DOUBLE_EQ(zooms[0], 1.0);
  EXPECT_DOUBLE_EQ(zooms[10], 1.5);
  EXPECT_DOUBLE_EQ(zooms[19], 1.95);
  EXPECT_EQ(zooms[20], 0.0);
  EXPECT_TRUE(std::is_sorted(zooms.begin(), zooms.begin() + 20));

  // Facing picks the mirrored picture.
  slime.Facing = 1;
  TTesselSheet& mirrored = drawing.MonsterPicture(slime);
  slime.Facing = 0;
  TTesselSheet& normal = drawing.MonsterPicture(slime);
  ASSERT_EQ(mirrored.Width(), 48);
  for (int y = 0; y < 40; y += 3)
    for (int x = 0; x < 48; ++x) ASSERT_EQ(mirrored.ScanLine(y)[x], normal.ScanLine(y)[47 - x]);
}

// --- Actors --------------------------------------------------------------------------------------------

TEST(BattlerStrip, FrameOfEachPose) {
  const struct {
    int pose, ticks, speed, frame;
  } rows[] = {
      {bpFirstHand, 0, 20, 0}, {bpFirstHand, 25, 12, 2}, {bpSecondHand, 39, 20, 1}, {bpFirstHand, 500, 20, 2},
      {bpDamage, 0, 20, 0},    {bpDamage, 40, 20, 2},    {bpDamage, 60, 20, 2},     {bpDamage, 80, 20, 0},
      {bpDefend, 30, 20, 1},   {bpDefend, 900, 20, 2},   {bpIdle, 20, 20, 1},       {bpIdle, 60, 20, 1},
      {bpIdle, 80, 20, 0},     {bpFirstHand, 10, 0, 2},  // a speed of 0 in the data never divides by 0
  };
  for (const auto& r : rows)
    EXPECT_EQ(BattlerStripFrame(r.pose, r.ticks, r.speed), r.frame) << r.pose << " " << r.ticks;
}

TEST_F(BattleDrawingTest, RowChangeMovesTheActorOnTheNextFrame) {
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  const int x = alex.PosX;
  alex.BattleRow = 1;
  alex.Pose = bpRowChanged;
  Frame();
  EXPECT_EQ(alex.PosX, x + 24);
  EXPECT_EQ(alex.HomeX, x + 24);
  EXPECT_EQ(alex.Pose, bpStand);
  Frame();
  EXPECT_EQ(alex.Pose, bpIdle);
  EXPECT_EQ(alex.PosX, x + 24);
}

TEST_F(BattleDrawingTest, PosesThatEndByThemselves) {
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  const struct {
    const char* name;
    int pose, before, ticks, state;
    bool defending, victory;
    int after;
  } rows[] = {
      {"damage goes on", bpDamage, bpFirstHand, 40, 0, false, false, bpDamage},
      {"damage back to the swing", bpDamage, bpFirstHand, 58, 0, false, false, bpFirstHand},
      {"damage back to the casting", bpDamage, bpSkill, 58, 0, false, false, bpSkill},
      {"damage back to the walk home", bpDamage, bpWalkBack, 58, 0, false, false, bpWalkBack},
      {"damage to standing", bpDamage, bpIdle, 58, 0, false, false, bpStand},
      {"item goes on", bpItem, bpIdle, 40, 0, false, false, bpItem},
      {"item to standing", bpItem, bpIdle, 58, 0, false, false, bpStand},
      {"standing to idle", bpStand, bpIdle, 0, 0, false, false, bpIdle},
      {"standing while poisoned", bpStand, bpIdle, 0, kPoison, false, false, bpHeld},
      {"standing while defending", bpStand, bpIdle, 0, 0, true, false, bpDefend},
      {"waiting to idle", bpWait, bpIdle, 0, 0, false, false, bpIdle},
      {"victory", bpIdle, bpIdle, 0, 0, false, true, bpVictory},
      {"victory while poisoned", bpHeld, bpIdle, 0, kPoison, false, true, bpVictory},
  };
  for (const auto& r : rows) {
    alex.RemoveState(kPoison);
    if (r.state) alex.AddState(r.state);
    alex.Act.Reset();
    if (r.defending) alex.Act.SetBasic(TLcfgUnitActItem::baDefend, TLcfgUnitActItem::tkNone, 0);
    alex.Pose = r.pose;
    alex.PoseBeforeDamage = r.before;
    alex.FrameCounter = r.ticks;
    battle->AdvanceFrame();
    drawing.Update(false, r.victory);
    EXPECT_EQ(alex.Pose, r.after) << r.name;
  }

  // Fleeing walks 6 pixels a frame away from the enemies.
  alex.Pose = bpEscape;
  const int x = alex.PosX;
  Frame();
  Frame();
  EXPECT_EQ(alex.PosX, x + 12);
}

TEST_F(BattleDrawingTest, WalkOutPositionsAtChosenTicks) {
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  ASSERT_EQ(alex.PosX, 196);  // the record's 220, 24 forward in the front row
  ASSERT_EQ(alex.PosY, 120);
  // Move to the target: the slime at (80, 100) is 48 wide, so its near edge is x 104.
  alex.Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 0);
  alex.ActState = 2;
  int blows = 0, afters = 0;
  drawing.StartActorAction(
      alex, [&](int) { ++blows; }, [&] { ++afters; });
  EXPECT_EQ(alex.Pose, bpWalkOut);
  const struct {
    int ticks, x, y, pose;
  } walk[] = {
      {2, 189, 119, bpWalkOut}, {10, 160, 112, bpWalkOut}, {24, 108, 101, bpWalkOut}, {26, 104, 100, bpFirstHand}};
  size_t next = 0;
  for (int frame = 1; frame <= 13; ++frame) {
    const int ticks = 2 * frame;
    Frame();
    if (next < std::size(walk) && walk[next].ticks == ticks) {
      EXPECT_EQ(alex.PosX, walk[next].x) << ticks;
      EXPECT_EQ(alex.PosY, walk[next].y) << ticks;
      EXPECT_EQ(alex.Pose, walk[next].pose) << ticks;
      ++next;
    }
  }
  EXPECT_EQ(next, std::size(walk));
  EXPECT_EQ(alex.FrameCounter, 0);  // the swing starts counting afresh
  // The swing started the sword's battle animation on the slime.
  EXPECT_TRUE(drawing.SidePlayer(false).Playing());
  EXPECT_EQ(drawing.SidePlayer(false).AnimationId(), kSlashAnimation);
  EXPECT_EQ(drawing.SidePlayer(false).Target(), 0);
  EXPECT_EQ(blows, 0);

  // The sword swings twice (one repeat), each blow landing once; then the walk back.
  std::vector<int> poses;
  for (int frame = 0; frame < 300 && alex.ActState != 0; ++frame) {
    Frame();
    if (poses.empty() || poses.back() != alex.Pose) poses.push_back(alex.Pose);
  }
  EXPECT_EQ(blows, 2);
  EXPECT_EQ(afters, 1);
  EXPECT_EQ(alex.ActState, 0);
  EXPECT_EQ(alex.PosX, alex.HomeX);
  EXPECT_EQ(alex.PosY, alex.HomeY);
  EXPECT_EQ(poses, (std::vector<int>{bpFirstHand, bpWalkBack, bpStand}));
  Frame();
  EXPECT_EQ(alex.Pose, bpIdle);
}

TEST_F(BattleDrawingTest, JumpArcAndStepForward) {
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  database->Item.Need(kSword).BattleMotion.Need(kAlex).Movement = 2;
  alex.Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 0);
  drawing.StartActorAction(
      alex, [](int) {}, [] {});
  for (int frame = 0; frame < 6; ++frame) Frame();
  // Ticks 12: 12/25 of the 24-pixel step, lifted by the sine at angle 61 (16 x 0.997).
  EXPECT_EQ(alex.PosX, 196 - 11);
  EXPECT_EQ(alex.PosY, 120 - 15);
  for (int frame = 0; frame < 7; ++frame) Frame();
  EXPECT_EQ(alex.PosX, 172);
  EXPECT_EQ(alex.PosY, 120);
}

TEST_F(BattleDrawingTest, ActorWithoutWeaponOrMotionActsInPlace) {
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& brina = Member(1);  // her axe has no motion data
  const int x = brina.PosX;
  brina.Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 1);
  brina.ActState = 2;
  int blows = 0, afters = 0;
  drawing.StartActorAction(
      brina, [&](int) { ++blows; }, [&] { ++afters; });
  EXPECT_EQ(brina.Pose, bpFirstHand);
  for (int frame = 0; frame < 200 && brina.ActState != 0; ++frame) {
    Frame();
    EXPECT_EQ(brina.PosX, x);
  }
  EXPECT_EQ(blows, 1);
  EXPECT_EQ(afters, 1);
  EXPECT_EQ(brina.Pose, bpStand);

  // While a battle event runs the actors stand still.
  brina.Pose = bpRowChanged;
  Frame(true);
  EXPECT_EQ(brina.Pose, bpRowChanged);
}

TEST_F(BattleDrawingTest, PopupTimersFlashAndItemPose) {
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  // Where each kind of pop-up starts its timer (shown below 128, falling by 4 a frame).
  const struct {
    const char* name;
    std::function<void()> make;
    TLcfgUnitItem& unit;
    int timer;
  } rows[] = {
      {"HP lost", [&] { Monster(0).LoseHp(1, true); }, Monster(0), 131},
      {"HP gained", [&] { Monster(0).GainHp(1); }, Monster(0), 131},
      {"a hit", [&] { battle->DealDamage(Monster(0), 1, 0, 100); }, Monster(0), 128},
      {"a miss", [&] { battle->ShowMiss(Monster(0)); }, Monster(0), 223},
      {"HP run out", [&] { Monster(1).LoseHp(Monster(1).Hp, true); }, Monster(1), 127},
  };
  for (const auto& r : rows) {
    r.make();
    EXPECT_EQ(r.unit.PopupTimer, r.timer) << r.name;
  }
  // A flash over 16 frames is gone after them.
  alex.StartFlash(31, 31, 31, 24, 16);
  for (int frame = 0; frame < 16; ++frame) battle->AdvanceFrame();
  EXPECT_EQ(alex.FlashStrength, 0);
  // The item pose counts its ticks from the use.
  Party().GainItem(kPotion, 1);
  alex.FrameCounter = 100;
  alex.Act.Reset();
  alex.Act.Kind = TLcfgUnitActItem::akItem;
  alex.Act.ItemId = kPotion;
  alex.Act.TargetKind = TLcfgUnitActItem::tkOneActor;
  alex.Act.TargetIndex = 0;
  battle->UseItem(alex);
  EXPECT_EQ(alex.Pose, bpItem);
  Frame();
  EXPECT_EQ(alex.Pose, bpItem) << "the pose lasts its ticks";
}

TEST_F(BattleDrawingTest, RangedThrowsAtEachMonsterInTurn) {
  // A ranged sword thrown at each monster in turn, at flight speed 0 (40 ticks).
  TLcfCBADataItem& motion = database->Item.Need(kSword).BattleMotion.Need(kAlex);
  motion.Movement = 0;
  motion.Repeats = 0;
  motion.Ranged = 1;
  motion.RangedIndex = 0;
  database->Item.Need(kSword).RangedTarget = 3;
  StartDrawn(kTwoSlimes);
  TLcfgPlayerItem& alex = Member(0);
  alex.Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 0);
  alex.ActState = 2;
  std::vector<int> landedAtTicks, thrownAt;
  drawing.StartActorAction(
      alex,
      [&](int troopPosition) {
        landedAtTicks.push_back(alex.FrameCounter);
        thrownAt.push_back(troopPosition);
      },
      [] {});
  // No animation before the projectile arrives.
  for (int frame = 0; frame < 19; ++frame) Frame();
  EXPECT_FALSE(drawing.AnimationPlaying());
  Frame();  // ticks 40: arrived, the hand's animation starts on the first slime
  EXPECT_TRUE(drawing.AnimationPlaying());
  EXPECT_EQ(drawing.SidePlayer(false).Target(), 0);
  for (int frame = 0; frame < 200 && alex.ActState != 0; ++frame) {
    Frame();
    if (drawing.AnimationPlaying() && landedAtTicks.size() == 1) {
      EXPECT_EQ(drawing.SidePlayer(false).Target(), 1);
    }
  }
  EXPECT_EQ(landedAtTicks, (std::vector<int>{60, 60}));
  EXPECT_EQ(thrownAt, (std::vector<int>{0, 1})) << "each throw strikes the monster it flew to";

  // A fallen monster's throw is used up without a blow.
  Monster(0).Hp = 0;
  alex.ActState = 2;
  landedAtTicks.clear();
  drawing.StartActorAction(
      alex, [&](int) { landedAtTicks.push_back(alex.FrameCounter); }, [] {});
  for (int frame = 0; frame < 200 && alex.ActState != 0; ++frame) Frame();
  EXPECT_EQ(landedAtTicks.size(), 1u);
}

TEST_F(BattleDrawingTest, BackdropTerrainFramesAndChangingTheBackdrop) {
  StartDrawn(kTwoSlimes);
  drawing.Draw(board);
  TTesselSheet backdrop;
  backdrop.AutoSize = true;
  backdrop.LoadFromGameFile("Grassland", "Backdrop", true);
  EXPECT_EQ(board.ScanLine(5)[5], backdrop.ColorTable[backdrop.ScanLine(5)[5]]);

  // A terrain that draws its own battle field reads its frame pictures.
  TLcfGroundItem& cave = database->Ground.Need(1);
  cave.BackdropKind = 1;
  cave.Frame1Name = "NoFrame";
  setup.Terrain = 1;
  EXPECT_THROW(drawing.Attach(*battle, setup), EResourceNotFound);
  // The backdrop command replaces the terrain's field.
  drawing.ChangeBackdrop("Grassland");
  board.Clear();
  drawing.Draw(board);
  EXPECT_EQ(board.ScanLine(5)[5], backdrop.ColorTable[backdrop.ScanLine(5)[5]]);
  EXPECT_THROW(drawing.ChangeBackdrop("Elsewhere"), EResourceNotFound);
}

TEST_F(BattleDrawingTest, WeatherFallsOverTheBattleAndUnderTheTargetLine) {
  StartDrawn(kTwoSlimes);
  drawing.Draw(board);
  drawing.DrawTarget(board, {0, -1});
  std::vector<uint16_t> clear;
  for (int y = 0; y < board.Height(); ++y) clear.insert(clear.end(), board.ScanLine(y), board.ScanLine(y) + 320);

  TLcfgScreen screen;
  screen.SetWeather(wtFog, 2);
  GameScreen = &screen;
  drawing.Draw(board);
  drawing.DrawTarget(board, {0, -1});
  GameScreen = nullptr;
  int changedUnder = 0, changedBattle = 0;
  for (int y = 0; y < board.Height(); ++y)
    for (int x = 0; x < 320; ++x)
      if (board.ScanLine(y)[x] != clear[static_cast<size_t>(y * 320 + x)]) ++(y < 32 ? changedUnder : changedBattle);
  EXPECT_EQ(changedUnder, 0);  // the target's state line covers the fog
  EXPECT_GT(changedBattle, 320 * 100);
}

TEST_F(BattleDrawingTest, PartyTimersThatRunInBattleAreShown) {
  StartDrawn(kTwoSlimes);
  auto drawn = [&] {
    board.Clear();
    drawing.Draw(board);
    std::vector<uint16_t> left, right;
    for (int y = 140; y < 156; ++y) {
      left.insert(left.end(), board.ScanLine(y) + 4, board.ScanLine(y) + 44);
      right.insert(right.end(), board.ScanLine(y) + 276, board.ScanLine(y) + 316);
    }
    return std::make_pair(left, right);
  };
  const auto without = drawn();
  TLcfgPartyInfo& party = Party();
  party.Timer1Frames = party.Timer2Frames = 65 * 60;
  party.Timer1Running = party.Timer2Running = 1;
  party.Timer1Visible = party.Timer2Visible = 1;
  party.Timer2InBattle = 1;  // timer 1 only on the map
  const auto with = drawn();
  EXPECT_EQ(with.first, without.first);
  EXPECT_NE(with.second, without.second);
  party.Timer2Running = 0;  // stopped
  EXPECT_EQ(drawn().second, without.second);
}

// --- Side animations ---------------------------------------------------------------------------------

TEST_F(BattleDrawingTest, SideAnimationFlashesShakesSoundsAndEnds) {
  StartDrawn(kTwoSlimes);
  drawing.PlayAnimation(kSparkAnimation, false, 1);
  ASSERT_TRUE(drawing.AnimationPlaying());
  recorder.Take();
  std::vector<int> counts;
  double flashSeen = 0;
  for (int frame = 0; frame < 12; ++frame) {
    Frame();
    counts.push_back(drawing.SidePlayer(false).Playing() ? drawing.SidePlayer(false).Count() : -1);
    flashSeen = std::max(flashSeen, Monster(1).FlashStrength);
  }
  // Five frames: ten ticks; the sound of frame 2 plays once, on the first odd tick of frame 1.
  EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, -1, -1, -1}));
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Zap"}));
  EXPECT_EQ(flashSeen, 31);
  EXPECT_EQ(Monster(1).FlashStrength, 0);  // taken back when the flash frames were over
  EXPECT_EQ(Monster(0).FlashStrength, 0);  // not a target
  EXPECT_GT(Monster(1).ShakeFrames, 0);

  // On no battler: no flash, ended by the last timing (frame 2: four ticks).
  drawing.PlayAnimation(kSparkAnimation, false, TBattleAnimationPlayer::kNoBattler);
  int ticks = 0;
  while (drawing.AnimationPlaying() && ticks < 50) {
    Frame();
    ++ticks;
  }
  EXPECT_EQ(ticks, 4);
  EXPECT_EQ(Monster(1).FlashStrength, 0);

  // Animation 0: the attack sound alone, for 20 ticks.
  database->System.EnemyAttackSound.Name = "Hit";
  drawing.PlayAnimation(0, true, 0);
  ticks = 0;
  while (drawing.AnimationPlaying() && ticks < 50) {
    Frame();
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Zap", "Hit"}));

  EXPECT_THROW(drawing.PlayAnimation(77, false, 0), ERecordNotFound);
}

// --- Missing pictures and bad data -----------------------------------------------------------------

TEST_F(BattleDrawingTest, MissingPicturesGiveTheReadersMessage) {
  auto expectMissing = [](const std::function<void()>& run, const std::string& name) {
    try {
      run();
      ADD_FAILURE() << name << ": no error";
    } catch (const EResourceNotFound& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  };
  setup.BackdropName = "NoBackdrop";
  expectMissing([&] { drawing.Attach(*battle, setup); }, "NoBackdrop");
  setup.BackdropName = "Grassland";

  database->Monster.Need(kBat).PictureName = "NoMonster";
  expectMissing([&] { StartDrawn(kMixed); }, "NoMonster");
  database->Monster.Need(kBat).PictureName = "Bat";

  database->Animation2.Need(1).Poses.Items(3)->FileName = "NoHero";
  expectMissing([&] { StartDrawn(kTwoSlimes); }, "NoHero");
  database->Animation2.Need(1).Poses.Items(3)->FileName = "Hero";

  StartDrawn(kTwoSlimes);
  database->Animation.Need(kSparkAnimation).PictureName = "NoCells";
  expectMissing([&] { drawing.PlayAnimation(kSparkAnimation, false, 0); }, "NoCells");
}

TEST_F(BattleDrawingTest, OutOfRangeRowsWeaponsAndFramesNeverCrash) {
  TLcfAnimation2Item& set = database->Animation2.Need(1);
  set.Poses.Items(0)->Row = 400;  // far below the picture
  set.Weapons.Items(0)->Row = -5;
  database->Item.Need(kSword).BattleMotion.Need(kAlex).WeaponIndex = 99;
  set.Speed = 0;
  // A pose shown by an animation whose cells lie outside its picture.
  set.Poses.Items(8)->IsAnimation = 1;
  set.Poses.Items(8)->AnimationId = kSparkAnimation;
  database->Animation.Need(kSparkAnimation).Frames.Need(2).Cells.Need(1).CellIndex = 999;
  StartDrawn(kTwoSlimes);
  Member(0).Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 0);
  drawing.StartActorAction(
      Member(0), [](int) {}, [] {});
  drawing.PlayAnimation(kSparkAnimation, true, 5);  // a party position nobody holds
  for (int frame = 0; frame < 120; ++frame) {
    Frame();
    drawing.Draw(board);
    drawing.DrawTarget(board, {0, -1});
  }
  EXPECT_EQ(Member(0).Pose, bpIdle);
}

// --- A whole frame ---------------------------------------------------------------------------------

TEST_F(BattleDrawingTest, GoldenBattleFrame) {
  SetStartingParty({kAlex, kBrina, kCarl, kDora});
  battle.reset();
  MakeState();
  Party().NewGame();
  battle = std::make_unique<TLcfBattleRules>(Party(), *monsters);
  battle->Hooks.Set(&battleScene);
  database->Battle.AutoPlacement = 1;
  Actor(kCarl).Row = 1;
  StartDrawn(kGolden);
  battle->FaceEachOther();

  // Alex walks to the bat and swings its sword there; a spark plays on the golem; the slime
  // shows a pop-up.
  Member(0).Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 1);
  drawing.StartActorAction(
      Member(0), [](int) {}, [] {});
  for (int frame = 0; frame < 16; ++frame) Frame();
  database->Animation.Need(kSparkAnimation).Timings.Clear();
  drawing.PlayAnimation(kSparkAnimation, false, 2);
  for (int frame = 0; frame < 5; ++frame) Frame();
  Monster(0).PopupValue = 128;
  Monster(0).PopupColor = 0;
  Monster(0).PopupTimer = 100;
  Monster(2).AddState(kPoison);
  battle->AdvanceFrame();
  Member(1).Pose = bpDefend;
  Member(3).Pose = bpItem;

  drawing.Draw(board);
  drawing.DrawTarget(board, {2, -1});
  EXPECT_EQ(testpics::CompareWithGolden(board, "battle_drawing/frame"), "");
}

}  // namespace
