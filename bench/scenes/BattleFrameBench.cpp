// The battle drawing's share of a battle frame: one Update and one Draw onto the 320 x 240 back
// board with the backdrop, 8 monsters, 4 actors (one of them walking out and swinging its
// sword), a battle animation playing on every monster, a pop-up and the target arrow with the
// state line. The pictures are our own battle art of tests/fixtures/battle_art.
// Figure to reach: 0.4 ms or less per frame on one core, together with the scene's windows.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "battle/BattleActions.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_Item.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "graphics/GR_System.h"
#include "graphics/TestPictures.h"
#include "scenes/BattleAnimationPlayer.h"
#include "scenes/BattleDrawing.h"
#include "startup/GameFiles.h"
#include "world/LGD_System.h"

namespace {

// Four actors with a sword, eight monsters of three kinds, a battler set and two animations.
void BuildDatabase(TSTJMBPCWUWX& db) {
  db.Item.SetCount(1);
  TLcfItemItem& sword = db.Item.Need(1);
  sword.Type = TLcfItemItem::itWeapon;
  sword.AnimationId = 1;
  db.Player.SetCount(4);
  db.System.PartyCount = 4;
  db.System.PartyBlock.clear();
  for (int id = 1; id <= 4; ++id) {
    TLcfPlayerItem& actor = db.Player.Need(id);
    actor.Name = "Hero";
    actor.InitialEquipment[0] = 1;
    actor.BattlerAnimation = 1;
    TLcfCBADataItem& motion = sword.BattleMotion.Need(id);
    motion.WeaponIndex = 0;
    motion.Movement = 3;
    db.System.PartyBlock.push_back(static_cast<uint8_t>(id));
    db.System.PartyBlock.push_back(0);
  }
  const char* pictures[] = {"Slime", "Bat", "Golem"};
  db.Monster.SetCount(3);
  for (int id = 1; id <= 3; ++id) db.Monster.Need(id).PictureName = pictures[id - 1];
  db.Monster.Need(2).Flies = 1;
  TLcfMonGroupItem& troop = db.MonGroup.Need(1);
  troop.AutoArrange = 1;
  for (int i = 0; i < 8; ++i) {
    TLcfMonGroupMonsterItem& member = troop.Members.Append();
    member.MonsterId = i % 2 == 0 ? 1 : 2;
  }
  troop.Members.Items(7)->MonsterId = 3;
  db.Battle.AutoPlacement = 1;
  TLcfAnimation2Item& set = db.Animation2.Need(1);
  for (int i = 0; i < 12; ++i) {
    set.Poses.Items(i)->FileName = "Hero";
    set.Poses.Items(i)->Row = i;
  }
  set.Weapons.Items(0)->FileName = "Sword";
  const char* cells[] = {"Slash", "Spark"};
  for (int id = 1; id <= 2; ++id) {
    TLcfAnimationItem& animation = db.Animation.Need(id);
    animation.PictureName = cells[id - 1];
    animation.Frames.SetCount(5);
    for (int f = 1; f <= 5; ++f) {
      for (int c = 1; c <= 3; ++c) {
        TLcfAnimationCellItem& cell = animation.Frames.Need(f).Cells.Need(c);
        cell.CellIndex = f - 1;
        cell.X = (c - 2) * 20;
        cell.Zoom = 60 + 20 * c;
        cell.Transparency = c == 3 ? 30 : 0;
      }
    }
  }
}

void BattleDrawingFrame(benchmark::State& state) {
  const std::string previousFolder = GameFolder;
  GameFolder = std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/battle_art/";
  auto database = std::make_unique<TSTJMBPCWUWX>();
  BuildDatabase(*database);
  auto party = std::make_unique<TLcfgPartyState>();
  party->NewGame();
  TLcfgMonster monsters;
  TTesselBoard board(320, 240);
  auto system = std::make_unique<TLcfgSystem>();
  system->SystemGraphic = std::make_unique<TLcfSystemGraphic>(board);
  testpics::MakeSystemSheet(system->SystemGraphic->SystemSheet);
  GameSystem = system.get();
  {
    TLcfBattleRules rules(party->Party, monsters);
    TLcfBattleSetup setup;
    setup.BackdropName = "Grassland";
    TLcfBattleDrawing drawing;
    drawing.Attach(rules, setup);
    rules.StartBattle(1, 0, false);
    drawing.BuildPictures();
    TLcfgPlayerItem& hero = *rules.ActorAt(0);
    int frame = 0;
    for (auto _ : state) {
      if (frame % 120 == 0) {
        hero.Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 3);
        drawing.StartActorAction(
            hero, [] {}, [] {});
      }
      if (!drawing.SidePlayer(false).Playing()) drawing.PlayAnimation(2, false, -1);
      rules.MonsterAtOrNull(1)->PopupValue = 42;
      rules.MonsterAtOrNull(1)->PopupTimer = 100;
      rules.AdvanceFrame();
      drawing.Update(false, false);
      drawing.Draw(board, {5, -1});
      benchmark::DoNotOptimize(board.ScanLine(120)[160]);
      ++frame;
    }
  }
  GameSystem = nullptr;
  GameFolder = previousFolder;
}
BENCHMARK(BattleDrawingFrame)->Unit(benchmark::kMillisecond);

}  // namespace
