// The commands that hand over to another scene, run with the game's scene objects: the battle's
// set-up, its result cases and the escape that ends the script; the shop with its goods and
// cases; the inn's prompt, its price rule and the free inn; the name input; the save screen, the
// menu and their permissions; the game over; and the return to the title, which stops the audio
// front and resets the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "audio/Cadence.h"
#include "battle/BattleSetup.h"
#include "data/DataBaseObj.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "script/SceneCommandsFixture.h"
#include "script/ScriptCommandsScene.h"
#include "world/LGD_PartyInfo.h"

using namespace scripttest;
using actortest::kAlex;

namespace {

constexpr int kBlockEnd = 10;
constexpr int kSetVariable = 10220;

// Sets variable `id` to `value` at `indent`.
TLcfEventScriptLine SetVar(int indent, int id, int value) { return L(kSetVariable, indent, {0, id, 0, 0, 0, value}); }

// A structure head, then cases of `codes` each storing 10 x (its place + 1) in variable 1, then
// a line after the structure that sets variable 2.
std::vector<TLcfEventScriptLine> WithCases(TLcfEventScriptLine head, std::vector<int> codes, int endCode) {
  std::vector<TLcfEventScriptLine> lines{std::move(head)};
  for (size_t i = 0; i < codes.size(); ++i) {
    lines.push_back(L(codes[i], 0));
    lines.push_back(SetVar(1, 1, 10 * static_cast<int>(i + 1)));
    lines.push_back(L(kBlockEnd, 1));
  }
  lines.push_back(L(endCode, 0));
  lines.push_back(SetVar(0, 2, 1));
  return lines;
}

// The shop, name and battle scenes the hand-over commands reach.
struct SceneTargets final : TSceneCommandTargets {
  TShopOrder* shop = nullptr;
  TNameOrder* name = nullptr;
  TLcfScene* battle = nullptr;
  TShopOrder* Shop() override { return shop; }
  TNameOrder* Name() override { return name; }
  TLcfScene* Battle() override { return battle; }
};

class SceneCommands : public SceneCommandsFixture {
 protected:
  SceneTargets targets;
  TLinkScope<TSceneCommandTargets> targetsScope{SceneCommandTargetsLink(), &targets};
  // Made once the display and the system state exist: their windows read both.
  std::unique_ptr<TLcfShopScene> shop;
  std::unique_ptr<TLcfNameScene> name;
  std::unique_ptr<TLcfSaveFileScene> saveScene;

  void SetUp() override {
    SceneCommandsFixture::SetUp();
    system->SystemGraphic = std::make_unique<TLcfSystemGraphic>(draw.Board);
    testpics::MakeSystemSheet(system->SystemGraphic->SystemSheet);
    shop = std::make_unique<TLcfShopScene>();
    name = std::make_unique<TLcfNameScene>();
    saveScene = std::make_unique<TLcfSaveFileScene>();
    SaveFileScene = saveScene.get();
    targets.shop = shop.get();
    targets.name = name.get();
    links.inn = [this] { field.Inn(); };
    BattleSetup = TLcfBattleSetup{};
  }

  void TearDown() override {
    CadenceShutdown();
    SaveFileScene = nullptr;
    BattleSetup = TLcfBattleSetup{};
    SceneCommandsFixture::TearDown();
  }

  TLcfShopScene& Shop() { return *shop; }
  TLcfNameScene& Name() { return *name; }

  // Runs `lines` until the script hands over to another scene or ends.
  void RunUntilHandOver(std::vector<TLcfEventScriptLine> lines) {
    fg.StartScript(0, Script(std::move(lines)));
    for (int i = 0; i < 100 && fg.IsRunning() && system->Scene == scField; ++i) Frame(fg);
  }
  // Back on the field: frames until the script ends.
  void ReturnToField() {
    system->Scene = scField;
    RunToEnd(fg);
  }

  void OpenMessage() {
    window->Open();
    window->AddLine("Hello");
    UntilWindowReady(fg);
    ASSERT_TRUE(window->IsShowing());
  }
};

// --- Battle ------------------------------------------------------------------------------------

TEST_F(SceneCommands, BattleFillsTheSetUpAndStartsThroughTheField) {
  database->Ground.Need(2).BackdropName = "Desert";
  system->SetVariable(3, 17);
  struct Case {
    const char* what;
    std::vector<int32_t> params;
    int troop, terrain, formation, layout;
    std::string backdrop;
    bool escape, lose, firstStrike;
  };
  const Case cases[] = {
      {"picture backdrop, short line", {0, 5, 1, 1, 0, 1}, 5, 0, 1, 0, "Cliff", true, false, true},
      {"picture backdrop with formation", {1, 3, 1, 0, 1, 256, 2, 2, 9}, 17, 0, 2, 2, "Cliff", false, true, false},
      {"terrain backdrop", {0, 4, 2, 2, 0, 0, 0, 0, 2}, 4, 2, 2, 0, "Desert", true, false, false},
      {"terrain backdrop, short line: terrain 1", {0, 4, 2, 0, 0, 0, 3}, 4, 1, 2, 3, "", false, false, false},
      {"an unknown backdrop mode keeps the last", {7, 4, 9, 0, 0, 0}, 0, 1, 2, 0, "", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system->Scene = scField;
    draw.Board.Brightness = 100;
    RunFirst({L(10710, 0, c.params, "Cliff")});
    EXPECT_EQ(system->Scene, scBattle);
    EXPECT_EQ(draw.Board.Brightness, 0) << "the field erased the screen";
    EXPECT_EQ(BattleSetup.Troop, c.troop);
    EXPECT_EQ(BattleSetup.Terrain, c.terrain);
    EXPECT_EQ(BattleSetup.Formation, c.formation);
    EXPECT_EQ(BattleSetup.Layout, c.layout);
    EXPECT_EQ(BattleSetup.BackdropName, c.backdrop);
    EXPECT_EQ(BattleSetup.CanEscape, c.escape);
    EXPECT_EQ(BattleSetup.CanLose, c.lose);
    EXPECT_EQ(BattleSetup.FirstStrike, c.firstStrike);
    EXPECT_TRUE(BattleSetup.FromEvent);
    EXPECT_EQ(BattleSetup.ResultTarget, &fg.TopFrame().Branch(0));
  }

  // The map's backdrop: one a command chose for the map's battles.
  system->BattleBackdrop = "Cave";
  system->BattleBackdropTerrain = 6;
  RunFirst({L(10710, 0, {0, 1, 0, 0, 0, 0}, "Cliff")});
  EXPECT_EQ(BattleSetup.BackdropName, "Cave");
  EXPECT_EQ(BattleSetup.Terrain, 6);

  // A terrain the event names must exist; the one under the hero may be missing from the database.
  system->Scene = scField;
  try {
    RunFirst({L(10710, 0, {0, 1, 2, 0, 0, 0, 0, 0, 99})});
    ADD_FAILURE() << "a missing terrain";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced terrain that does not exist.");
  }
  EXPECT_EQ(system->Scene, scField) << "no battle starts";
}

TEST_F(SceneCommands, BattleRemembersWhetherTheScreenWasDark) {
  for (const int brightness : {0, 100}) {
    SCOPED_TRACE(brightness);
    system->Scene = scField;
    draw.Board.Brightness = brightness;
    BattleSetup.ScreenDarkAtStart = brightness != 0;  // the opposite, left by an earlier battle
    RunFirst({L(10710, 0, {0, 1, 1, 0, 0, 0}, "Cliff")});
    EXPECT_EQ(BattleSetup.ScreenDarkAtStart, brightness == 0);
  }
}

TEST_F(SceneCommands, EventLayoutStandsAgainstTheTerrainsSpecialStart) {
  TLcfGroundItem& meadow = database->Ground.Need(1);
  meadow.SpecialFlags = TLcfGroundItem::gfFirstStrike | TLcfGroundItem::gfBackAttack;
  meadow.FirstStrikeChance = 100;
  meadow.BackAttackChance = 100;
  ASSERT_NE(TLcfFieldScene::RollLayout(1), 0) << "a random encounter here starts specially";
  for (int layout : {0, 3}) {
    RunFirst({L(10710, 0, {0, 1, 2, 0, 0, 0, layout, 0, 1})});
    EXPECT_EQ(BattleSetup.Terrain, 1);
    EXPECT_EQ(BattleSetup.Layout, layout);
  }
}

TEST_F(SceneCommands, BattleResultChoosesTheCaseAndEscapeModeOneEndsTheScript) {
  struct Case {
    const char* what;
    int escapeMode, result;
    int var1, var2;
  };
  const Case cases[] = {
      {"victory", 1, 0, 10, 1},
      {"escape with mode 2 runs its case", 2, 1, 20, 1},
      {"escape with mode 1 ends the script", 1, 1, 0, 0},
      {"defeat", 0, 2, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    system->SetVariable(1, 0);
    system->SetVariable(2, 0);
    RunUntilHandOver(WithCases(L(10710, 0, {0, 1, 1, c.escapeMode, 1, 0}, "Bg"), {20710, 20711, 20712}, 20713));
    ASSERT_EQ(system->Scene, scBattle);
    EXPECT_EQ(fg.EscapeEndsScript, c.escapeMode == 1 ? 1 : 0);
    // The battle writes its result where the command pointed it.
    *BattleSetup.ResultTarget = static_cast<uint8_t>(c.result);
    battleResult = c.result;
    ReturnToField();
    EXPECT_FALSE(fg.IsRunning());
    EXPECT_EQ(Var(1), c.var1);
    EXPECT_EQ(Var(2), c.var2);
  }
}

// The script's frame ends (its page changed, another map) while its battle runs: the battle's
// result goes into a byte of its own, not into the freed frame.
TEST_F(SceneCommands, ABattleWhoseScriptEndedBeforeItsEndWritesNoFreedFrame) {
  RunFirst({L(10710, 0, {0, 1, 1, 0, 0, 0}, "Cliff")});
  ASSERT_EQ(system->Scene, scBattle);
  const uint8_t* branch = &fg.TopFrame().Branch(0);
  ASSERT_EQ(BattleSetup.ResultTarget, branch);
  fg.Reset();
  ASSERT_FALSE(fg.IsRunning());
  EXPECT_NE(BattleSetup.ResultTarget, branch);
  ASSERT_NE(BattleSetup.ResultTarget, nullptr) << "the battle still has somewhere to write";
  // A defeat, as the battle's end writes it: the sanitizer build reports a write into the freed
  // frame (reading the byte back would show nothing more).
  *BattleSetup.ResultTarget = 2;
}

// A deeper line of the script grows its branch values while the battle runs: the byte the battle
// writes its result into stays the one the script's case lines read.
TEST_F(SceneCommands, ABattlesResultReachesTheScriptWhoseBranchesGrewMeanwhile) {
  RunFirst({L(10710, 0, {0, 1, 1, 0, 0, 0}, "Cliff")});
  ASSERT_EQ(system->Scene, scBattle);
  uint8_t* target = BattleSetup.ResultTarget;
  TLcfgScriptData& frame = fg.TopFrame();
  frame.Branch(TLcfgScriptData::kMaxIndent);  // the deepest indent a line may have
  ASSERT_EQ(BattleSetup.ResultTarget, target);
  *BattleSetup.ResultTarget = 2;  // a defeat
  EXPECT_EQ(frame.Branch(0), 2);
}

// --- Shop, name input --------------------------------------------------------------------------

TEST_F(SceneCommands, ShopTakesItsGoodsAndReportsATrade) {
  OpenMessage();
  Invoke(L(10720, 0, {1, 2, 77, 88, 3, 5, 9}));
  EXPECT_EQ(system->Scene, scShop);
  EXPECT_EQ(system->EventMessage, 1);
  EXPECT_FALSE(window->IsShowing()) << "the message window is released";
  TLcfShopScene& shop = Shop();
  EXPECT_EQ(shop.ShopKind, 1);
  EXPECT_EQ(shop.ShopMessages, 2);
  EXPECT_EQ(shop.Goods, (std::vector<int>{3, 5, 9}));
  ASSERT_EQ(shop.ShopResult, &fg.TopFrame().Branch(0));

  for (int traded : {0, 1}) {
    SCOPED_TRACE(traded);
    system->SetVariable(1, 0);
    system->Scene = scField;
    RunUntilHandOver(WithCases(L(10720, 0, {0, 0, 0, 0, 1}), {20720, 20721}, 20722));
    ASSERT_EQ(system->Scene, scShop);
    EXPECT_EQ(Shop().Goods, (std::vector<int>{1}));
    *Shop().ShopResult = static_cast<uint8_t>(traded);
    ReturnToField();
    EXPECT_EQ(Var(1), traded == 0 ? 10 : 20);
    EXPECT_EQ(Var(2), 1);
  }
}

// The script's frame ends (its page changed, another map) before the shop opens and writes its
// result: the shop writes into a byte of its own, not into the freed frame.
TEST_F(SceneCommands, AShopWhoseScriptEndedBeforeItOpenedWritesNoFreedFrame) {
  Invoke(L(10720, 0, {0, 0, 0, 0, 1}));
  const uint8_t* branch = &fg.TopFrame().Branch(0);
  ASSERT_EQ(Shop().ShopResult, branch);
  fg.Reset();
  ASSERT_FALSE(fg.IsRunning());
  EXPECT_NE(Shop().ShopResult, branch);
  Shop().Step();
  EXPECT_TRUE(Shop().Opened);
  ASSERT_NE(Shop().ShopResult, nullptr);
  EXPECT_EQ(*Shop().ShopResult, 1);
}

TEST_F(SceneCommands, NameInputSaveScreenAndMenu) {
  OpenMessage();
  Invoke(L(10740, 0, {2, 1, 1}));
  EXPECT_EQ(system->Scene, scName);
  EXPECT_FALSE(window->IsShowing());
  EXPECT_EQ(Name().ActorId, 2);
  EXPECT_EQ(Name().StartPage, 1);
  EXPECT_TRUE(Name().ShowCurrentName);

  SaveFileScene->FromMenu = true;
  system->Scene = scField;
  RunFirst({L(11910, 0)});
  EXPECT_EQ(system->Scene, scSaveFile);
  EXPECT_TRUE(SaveFileScene->SaveMode);
  EXPECT_FALSE(SaveFileScene->FromMenu);

  system->Scene = scField;
  RunFirst({L(11950, 0)});
  EXPECT_EQ(system->Scene, scMenu);

  for (int allowed : {0, 5, 1, -1, 0}) {
    RunFirst({L(11930, 0, {allowed}), L(11960, 0, {allowed})});
    fg.ExecuteOne();
    EXPECT_EQ(system->SaveAllowed, allowed != 0 ? 1 : 0);
    EXPECT_EQ(system->MenuAllowed, allowed != 0 ? 1 : 0);
  }
}

// --- The inn -----------------------------------------------------------------------------------

class InnCommand : public SceneCommands {
 protected:
  void SetUp() override {
    SceneCommands::SetUp();
    TLcfVocabulary& words = database->Vocabulary;
    const char* texts[] = {"A night costs ", " in all.", "Sleep well.", "Stay", "Leave"};
    for (int i = 0; i < 5; ++i) words.SetTerm(80 + i, texts[i]);
    words.SetTerm(85, "Only ");
    words.SetTerm(86, "!");
    words.SetTerm(88, "Yes");
    words.SetTerm(89, "No");
    words.SetTerm(95, "G");
    Party().AddMember(kAlex);
    Actor(kAlex).Hp = 1;
  }

  std::vector<TLcfEventScriptLine> InnScript(int style, int price) {
    return WithCases(L(10730, 0, {style, price}), {20730, 20731}, 20732);
  }
  bool Healed() { return Actor(kAlex).Hp == Actor(kAlex).MaxHp(); }
};

TEST_F(InnCommand, PromptShowsThePriceAndGreysAStayThePartyCannotPay) {
  struct Case {
    int style, price, gold;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {0,
       30,
       100,
       {"\\$A night costs \x01"
        "30G in all.",
        "Sleep well.", "  \\C[0]Stay", "  \\C[0]Leave"}},
      {0,
       30,
       29,
       {"\\$A night costs \x01"
        "30G in all.",
        "Sleep well.", "  \\C[3]Stay", "  \\C[0]Leave"}},
      {1,
       5,
       5,
       {"\\$Only \x01"
        "5G!",
        "  \\C[0]Yes", "  \\C[0]No"}},
      // The vocabulary has texts for two styles; any other speaks with the first one's.
      {4,
       30,
       100,
       {"\\$A night costs \x01"
        "30G in all.",
        "Sleep well.", "  \\C[0]Stay", "  \\C[0]Leave"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0]);
    Party().Gold = c.gold;
    RunFirst(InnScript(c.style, c.price));
    EXPECT_EQ(window->Lines, c.lines);
    EXPECT_TRUE(window->IsShowing());
    EXPECT_TRUE(window->GoldWindow.HasImage()) << "the gold is shown";
    EXPECT_EQ(system->EventMessage, 1);
    EXPECT_EQ(window->CancelResult, 2);
    EXPECT_TRUE(window->PriceCheck);
    EXPECT_EQ(window->Price, c.price);
    EXPECT_EQ(fg.WaitMessage, 1);
    EXPECT_EQ(window->Result, &fg.TopFrame().Branch(0));
    window->Release();
    window->PriceCheck = false;
  }
}

TEST_F(InnCommand, StayingPaysAndHealsDecliningDoesNeither) {
  for (bool stay : {true, false}) {
    SCOPED_TRACE(stay);
    Party().Gold = 100;
    Actor(kAlex).Hp = 1;
    system->SetVariable(1, 0);
    system->SetVariable(2, 0);
    fg.StartScript(0, Script(InnScript(0, 30)));
    UntilWindowReady(fg);
    if (!stay) Frame(fg, 0, ButtonBit(ibDown));
    Frame(fg, ButtonBit(ibDecision));
    RunToEnd(fg);
    EXPECT_EQ(Party().Gold, stay ? 70 : 100);
    EXPECT_EQ(Healed(), stay);
    EXPECT_EQ(Var(1), stay ? 10 : 20);
    EXPECT_EQ(Var(2), 1);
  }
}

TEST_F(InnCommand, FreeInnHealsAtOnceWithoutAMessage) {
  Party().Gold = 100;
  fg.StartScript(0, Script(InnScript(0, 0)));
  fg.ExecuteOne();
  EXPECT_FALSE(window->IsShowing()) << "nothing is shown";
  EXPECT_FALSE(Healed()) << "the rest follows before the next line";
  fg.ExecuteOne();
  EXPECT_TRUE(Healed());
  EXPECT_EQ(Party().Gold, 100);
  RunToEnd(fg);
  EXPECT_EQ(Var(1), 10) << "the stayed case runs";
  EXPECT_EQ(Var(2), 1);
}

// --- Game over and the title -------------------------------------------------------------------

TEST_F(SceneCommands, GameOverPlaysItsMusicFadesTheFieldAndHandsOver) {
  TLcfMusic requiem;
  requiem.Name = "Requiem";
  system->SetSystemMusic(smGameOver, requiem);
  audioLog.Take();
  RunFirst({L(12420, 0)});
  EXPECT_EQ(audioLog.Take().front(), "play Requiem");
  EXPECT_EQ(draw.Board.Brightness, 0);
  EXPECT_EQ(system->Scene, scGameOver);
}

// In a battle the battle scene fades out, not the field.
TEST_F(SceneCommands, GameOverInABattleFadesTheBattle) {
  struct CountingScene final : TLcfScene {
    int draws = 0;
    void Draw() override { ++draws; }
    void Step() override {}
  } battle;
  targets.battle = &battle;
  system->Scene = scBattle;
  const int frames = FramesShown();
  Invoke(L(12420, 0));
  EXPECT_EQ(system->Scene, scGameOver);
  EXPECT_EQ(draw.Board.Brightness, 0);
  // 100 brightness steps at 3 a frame.
  EXPECT_EQ(FramesShown() - frames, 34);
  EXPECT_GE(battle.draws, 34) << "the battle drew its fading frames";
}

TEST_F(SceneCommands, ReturnToTitleStopsMusicAndSoundsAndResetsTheGame) {
  using namespace audiotest;
  const std::filesystem::path root(folder.Path());
  std::filesystem::create_directories(root / "Music");
  std::filesystem::create_directories(root / "Sound");
  WriteFile(root / "Music" / "song.wav", WaveFile(1, 48000, Tone(48000, 2.0, 330.0, 0.4)));
  WriteFile(root / "Sound" / "hum.wav", WaveFile(1, 48000, Tone(48000, 2.0, 440.0, 0.4)));
  AudioStartOptions options;
  options.audioOutPath = (root / "mix.wav").string();
  options.findResource = [&](const std::string& name, const std::string& where) {
    const auto path = root / where / (name + ".wav");
    return std::filesystem::exists(path) ? path.string() : std::string();
  };
  ASSERT_TRUE(CadenceStartupOffline(options));
  ASSERT_TRUE(CadencePlayMusicNamed("song"));
  ASSERT_TRUE(CadencePlaySoundNamed("hum", 100, 100, 50));
  CadenceRenderOffline(platform::MixRate / 2);

  fg.StartScript(0, Script({L(12510, 0), SetVar(0, 1, 5)}));
  EXPECT_THROW(fg.ExecuteOne(), ETesselDrawReset);
  EXPECT_FALSE(CadenceIsPlaying());
  CadenceRenderOffline(platform::MixRate / 2);
  CadenceShutdown();
  EXPECT_EQ(Var(1), 0) << "nothing after the command runs";

  const std::vector<float> mix = ReadMixFile(root / "mix.wav");
  ASSERT_EQ(mix.size(), size_t(platform::MixRate) * 2);
  const std::span<const float> all(mix);
  const size_t half = size_t(platform::MixRate / 2) * 2;
  EXPECT_GT(Rms(all.subspan(half / 2, half / 2), 0), 0.1) << "music and sound played";
  EXPECT_LT(Rms(all.subspan(half + half / 4), 0), 0.001) << "and both stopped";
}

}  // namespace
