// A battle frame onto the 320 x 240 back board: the backdrop, 8 monsters, 4 actors (one of them
// walking out and swinging its sword), a battle animation playing on every monster, a pop-up and
// the target arrow with the state line. BattleDrawingFrame is the drawing's share alone (one
// Update and one Draw); BattleFullFrame adds the sides' timers and the party's status window
// with its time gauges moving, in the traditional (first argument 0) and the gauge (2) battle
// types, with the animation on every monster (second argument 1) or on one. The pictures are our own battle art of
// tests/fixtures/battle_art. Figure to reach: 0.3 ms or less per full frame with the animation on all eight
// monsters, on one core ("ms_per_frame", processor time).
#include <benchmark/benchmark.h>

#include <ctime>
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
#include "files/GameFiles.h"
#include "graphics/GR_System.h"
#include "graphics/TestPictures.h"
#include "scenes/BattleAnimationPlayer.h"
#include "scenes/BattleDrawing.h"
#include "scenes/BattleWindows.h"
#include "support/BattleStandIn.h"
#include "world/LGD_PartyInfo.h"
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

// The battle of the benchmarks over the battle art, with the globals it needs for as long as it
// lives.
class TBenchBattle {
  // First: the database and the state outlive the battle below.
  std::string previousFolder_;
  std::unique_ptr<TSTJMBPCWUWX> database_ = std::make_unique<TSTJMBPCWUWX>();
  // The party's world and the rules' scene: a battle on its own, placed by the drawing.
  TLcfgWorldWithoutMap world_{scBattle};
  BattleStandIn scene_;
  std::unique_ptr<TLcfgPartyState> party_;
  std::unique_ptr<TLcfgSystem> system_;
  TLcfgMonster monsters_;
  int frame_ = 0;

 public:
  explicit TBenchBattle(int battleType) : previousFolder_(GameFolder) {
    GameFolder = std::string(TORVEL_SOURCE_DIR) + "/tests/fixtures/battle_art/";
    BuildDatabase(*database_);
    database_->Battle.BattleType = battleType;
    party_ = std::make_unique<TLcfgPartyState>();
    party_->Party.Links.Set(&world_);
    party_->NewGame();
    system_ = std::make_unique<TLcfgSystem>();
    system_->SystemGraphic = std::make_unique<TLcfSystemGraphic>(Board);
    testpics::MakeSystemSheet(system_->SystemGraphic->SystemSheet);
    GameSystem = system_.get();
    Rules = std::make_unique<TLcfBattleRules>(party_->Party, monsters_);
    Rules->Hooks.Set(&scene_);
    scene_.autoPlace = [this](TLcfgUnitItem& unit, int index) {
      Drawing.AutoPlace(unit, index);
      return true;
    };
    scene_.pictureHeight = [this](const TLcfgMonsterItem& m) { return Drawing.MonsterPictureHeight(m); };
    scene_.playAnimation = [this](int id, bool onActors, int target) { Drawing.PlayAnimation(id, onActors, target); };
    TLcfBattleSetup setup;
    setup.BackdropName = "Grassland";
    Drawing.Attach(*Rules, setup);
    Rules->StartBattle(1, 0, false);
    Drawing.BuildPictures();
    // The gauge type shows the members' faces: plain squares of our own.
    for (int i = 0; i < party_->Party.MemberCount(); ++i) {
      TTesselSheet& face = party_->Party.MemberFace(i);
      face.SetSize(48, 48);
      face.Palette = system_->SystemGraphic->SystemSheet.Palette;
      face.FillRect(face.BoundsRect(), static_cast<uint8_t>(4 + i));
      face.UpdateColorTable();
    }
  }
  ~TBenchBattle() {
    Rules.reset();
    GameSystem = nullptr;
    GameFolder = previousFolder_;
  }

  // One frame of the battle's motion and its drawing; the spark plays on every monster, or on
  // the golem alone.
  void Frame(bool wholeSide = true) {
    TLcfgPlayerItem& hero = *Rules->ActorAt(0);
    if (frame_ % 120 == 0) {
      hero.Act.SetBasic(TLcfgUnitActItem::baAttack, TLcfgUnitActItem::tkOneMonster, 3);
      Drawing.StartActorAction(
          hero, [](int) {}, [] {});
    }
    if (!Drawing.SidePlayer(false).Playing()) Drawing.PlayAnimation(2, false, wholeSide ? -1 : 7);
    Rules->MonsterAtOrNull(1)->PopupValue = 42;
    Rules->MonsterAtOrNull(1)->PopupTimer = 100;
    Rules->AdvanceFrame();
    Drawing.Update(false, false);
    Drawing.Draw(Board);
    Drawing.DrawTarget(Board, {5, -1});
    ++frame_;
  }
  int FrameNumber() const { return frame_; }

  TTesselBoard Board{320, 240};
  std::unique_ptr<TLcfBattleRules> Rules;
  TLcfBattleDrawing Drawing;
};

void ReportProcessorTime(benchmark::State& state, std::clock_t start) {
  const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
  state.counters["ms_per_frame"] = seconds * 1e3 / static_cast<double>(state.iterations());
}

void BattleDrawingFrame(benchmark::State& state) {
  TBenchBattle battle(btTraditional);
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    battle.Frame();
    benchmark::DoNotOptimize(battle.Board.ScanLine(120)[160]);
  }
  ReportProcessorTime(state, start);
}
BENCHMARK(BattleDrawingFrame)->Unit(benchmark::kMillisecond);

void BattleFullFrame(benchmark::State& state) {
  const int battleType = static_cast<int>(state.range(0));
  const bool wholeSide = state.range(1) != 0;
  TBenchBattle battle(battleType);
  TWindowContext context;
  context.SystemGraphic = GameSystem->SystemGraphic.get();
  context.Board = &battle.Board;
  context.TranslucentWindows = [] { return true; };
  TLcfBattleStatusWindow status(context);
  if (battleType == btTraditional)
    status.SetupParty(104, 160, 216, 80, battleType);
  else
    status.SetupParty(76, 160, 244, 80, battleType);
  const std::clock_t start = std::clock();
  for (auto _ : state) {
    // The time gauges move every frame.
    for (int i = 0; i < battle.Rules->ActorCount(); ++i)
      battle.Rules->ActorAt(i)->Gauge = (battle.FrameNumber() * 1500 + i * 70000) % TLcfgUnitItem::kGaugeMax;
    battle.Frame(wholeSide);
    status.Update();
    status.Draw();
    benchmark::DoNotOptimize(battle.Board.ScanLine(200)[160]);
  }
  ReportProcessorTime(state, start);
}
BENCHMARK(BattleFullFrame)
    ->Args({btTraditional, 1})
    ->Args({btGauge, 1})
    ->Args({btGauge, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
