// Battle events: which troop page starts for each trigger, and the commands that only battle
// events use, run by the battle interpreter over a battle of the test database.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/BattlePages.h"
#include "battle/BattleTestDatabase.h"
#include "script/LGD_Scripter.h"
#include "script/ScriptCommandsBattle.h"
#include "support/NoSceneLinks.h"
#include "world/LGD_System.h"

using namespace battletest;

namespace {

// Sounds played through the system audio land in `played` by name, and every music call is
// ignored. The list grows across script runs, so the tests clear it before each case whose sounds
// they check.
class SoundLog : public TSystemAudio {
 public:
  void PlayMusic(const std::string&) override {}
  void FadeInMusic(int) override {}
  void SetMusicVolume(int) override {}
  void SetMusicTempo(int) override {}
  void SetMusicBalance(int) override {}
  void FadeOutMusic(int) override {}
  void StopMusic() override {}
  void PlaySound(const std::string& name, int, int, int) override { played.push_back(name); }
  void PreloadSound(const std::string&) override {}
  void UnloadSound(const std::string&) override {}
  std::vector<std::string> played;
};

// Builds one script line from a code, its parameters and optional text, with 0 in the second
// field. The branch tests write their nested lines out in full instead, with 1 there.
TLcfEventScriptLine Line(int code, std::vector<int32_t> params, std::string text = {}) {
  return TLcfEventScriptLine{code, 0, std::move(text), std::move(params)};
}

using Trig = TLcfBattleEventTrigger;

// The battle scene's side of the battle commands, written down as readable lines.
class BattleSceneLog final : public TBattleCommandLinks {
 public:
  // Keeps a reference to the fixture's `calls` vector, so that vector must be built before this
  // object and outlive it. The fixture declares `calls` first for that reason.
  explicit BattleSceneLog(std::vector<std::string>& calls) : calls_(calls) {}
  void ChangeBackdrop(const std::string& name) override { calls_.push_back("backdrop " + name); }
  // Gives lines such as "animation 4 actors 1" or "animation 4 monsters -1", so the tests can
  // check the side and the target with one string compare.
  void PlayAnimation(int id, bool onActors, int target) override {
    calls_.push_back("animation " + std::to_string(id) + (onActors ? " actors " : " monsters ") +
                     std::to_string(target));
  }
  void EndBattle() override { calls_.push_back("end"); }
  void PartyFlees() override { calls_.push_back("party flees"); }
  void StopMonsters() override { calls_.push_back("monsters stop"); }
  // Each case of the forced-flight test sets `canEscape`, and the shown cases then check whether a
  // flight command may act at all.
  bool CanEscape() override { return canEscape; }
  // Returns `last` as it stands; the last-command branch test edits it through `scene.last`
  // between runs.
  TLastBattleCommand LastCommand() override { return last; }

  bool canEscape = true;
  TLastBattleCommand last;

 private:
  std::vector<std::string>& calls_;
};

// Wires the battle interpreter to a fresh system and to the logging scene. Members run in
// declaration order, so `sceneScope` is built only after `scene`, and `scene` only after `calls`.
class BattleEvents : public BattleFixture {
 protected:
  std::unique_ptr<TLcfgSystem> system;
  SoundLog sounds;
  NoSceneLinks sceneLinks;
  TLcfgBattleScripter interpreter;
  std::vector<std::string> calls;
  BattleSceneLog scene{calls};
  // Registers `scene` as the battle command links for the fixture's lifetime, so commands such as
  // end battle or flee reach the log.
  TLinkScope<TBattleCommandLinks> sceneScope{BattleCommandLinksLink(), &scene};

  // The base set-up runs first and builds the database and battle. The audio is attached to the
  // new system before `GameSystem` points at it.
  void SetUp() override {
    BattleFixture::SetUp();
    system = std::make_unique<TLcfgSystem>();
    system->Audio = &sounds;
    // These names are what `played` holds when a monster is defeated or flees, and the tests
    // compare against exactly these two strings.
    database->System.EnemyDeathSound.Name = "defeated";
    database->System.EscapeSound.Name = "fled";
    GameSystem = system.get();
  }
  // Clears the global system pointer before the base tear-down, so nothing left over can reach a
  // system that the unique pointer is about to free.
  void TearDown() override {
    GameSystem = nullptr;
    BattleFixture::TearDown();
  }

  // Runs the lines (and the closing line) as a battle event.
  void Run(std::vector<TLcfEventScriptLine> lines) {
    // The closing line with code 0 is always appended, so callers list only the commands under
    // test.
    TLcfEventScriptList list;
    for (auto& line : lines) list.Add(std::move(line));
    list.Add(Line(0, {}));
    interpreter.StartScript(0, list);
    // One call runs the script until it ends or waits; the animation-wait test calls it again,
    // once per frame, to let it resume.
    interpreter.RunBattle();
  }

  // Page numbers follow the order of appending, starting at 1. `ChooseBattlePage` reports that
  // number, or 0 when no page passes. The page is returned so callers can fill in its condition
  // fields.
  TLcfBattleEventPageItem& AddPage(int troop, uint16_t flags) {
    TLcfBattleEventPageItem& page = database->MonGroup.Need(troop).Pages.Append();
    page.Trigger.Flags = flags;
    return page;
  }
};

// --- Page choice ---------------------------------------------------------------------------------

// Who the check is about.
enum TWho { wNone, wSlime0, wSlime1, wAlex, wBrina };

// Each case puts one page on the troop, so a passing page reports 1 and a failing one reports 0.
TEST_F(BattleEvents, EachTriggerConditionDecidesWhetherItsPageStarts) {
  struct Case {
    const char* name;
    uint16_t flags;
    // Fills in the page's condition fields after the flags are set.
    std::function<void(Trig&)> page;  // the condition's fields
    // Shapes the battle after the common reset, just before the check.
    std::function<void()> world;      // the battle as the check finds it
    int trigger;
    TWho who;
    bool starts;
  };
  auto nothing = [](Trig&) {};
  auto unchanged = [] {};
  // These factories return closures, so the case table can name a switch, a party member or a turn
  // without running anything while the table is built.
  auto switchOn = [this](int id) { return [this, id] { system->SetSwitch(id, true); }; };
  auto halfHp = [this](int position) {
    return [this, position] { Member(position).Hp = Member(position).MaxHp() / 2; };
  };
  auto partyTurn = [this](int turn) { return [this, turn] { Party().TurnCount = turn; }; };
  // With interval 2 and first 1, the turns 1, 3, 5 and so on match. Turn 3 therefore passes and
  // turn 2 fails in the cases below.
  auto everyOtherFromOne = [](int32_t& interval, int32_t& first) {
    interval = 2;
    first = 1;
  };
  const Case cases[] = {
      {"no conditions: never", 0, nothing, unchanged, bptBattleStart, wNone, false},
      {"switch A off", Trig::tfSwitchA, nothing, unchanged, bptBattleStart, wNone, false},
      {"switch A on at the start", Trig::tfSwitchA, nothing, switchOn(1), bptBattleStart, wNone, true},
      {"switch A on after an action", Trig::tfSwitchA, nothing, switchOn(1), bptAfterAction, wSlime0, true},
      {"switch A on before an action: never", Trig::tfSwitchA, nothing, switchOn(1), bptBeforeAction, wSlime0, false},
      {"switch B is its own switch", Trig::tfSwitchB, [](Trig& t) { t.SwitchB = 4; }, switchOn(1), bptBattleStart,
       wNone, false},
      {"switch B on", Trig::tfSwitchB, [](Trig& t) { t.SwitchB = 4; }, switchOn(4), bptAfterAction, wNone, true},
      {"variable at the value", Trig::tfVariable, [](Trig& t) { t.VariableValue = 5; },
       [this] { system->SetVariable(1, 5); }, bptAfterAction, wNone, true},
      {"variable below the value", Trig::tfVariable, [](Trig& t) { t.VariableValue = 5; },
       [this] { system->SetVariable(1, 4); }, bptBattleStart, wNone, false},
      {"turn 3 of every other from 1", Trig::tfTurn, [&](Trig& t) { everyOtherFromOne(t.TurnInterval, t.TurnFirst); },
       partyTurn(3), bptBeforeAction, wAlex, true},
      {"turn 2 of every other from 1", Trig::tfTurn, [&](Trig& t) { everyOtherFromOne(t.TurnInterval, t.TurnFirst); },
       partyTurn(2), bptBeforeAction, wAlex, false},
      {"turn is no state condition: not after an action", Trig::tfTurn, nothing, unchanged, bptAfterAction, wAlex,
       false},
      {"the first turn, 0, at the start", Trig::tfTurn, nothing, unchanged, bptBattleStart, wNone, true},
      // Half the HP and all the MP: 100 - Trunc((0.5 x 2 + 1) x 100 / 3) = 34.
      {"exhaustion within its range", Trig::tfExhaustion,
       [](Trig& t) {
         // Low and high are both 34, so only the exact value of the worked sum above passes.
         t.ExhaustionLow = 34;
         t.ExhaustionHigh = 34;
       },
       [&] {
         halfHp(0)();
         halfHp(1)();
       },
       bptAfterAction, wNone, true},
      {"a rested party is not exhausted", Trig::tfExhaustion, [](Trig& t) { t.ExhaustionLow = 1; }, unchanged,
       bptAfterAction, wNone, false},
      {"monster HP at the top of its range", Trig::tfMonsterHp,
       [](Trig& t) {
         // The range tops out at 50 percent. Hp at MaxHp / 2 sits on that edge and passes, while
         // one point more fails.
         t.MonsterPosition = 1;
         t.MonsterHpHigh = 50;
       },
       [this] { Monster(1).Hp = Monster(1).MaxHp() / 2; }, bptAfterAction, wAlex, true},
      {"monster HP above its range", Trig::tfMonsterHp,
       [](Trig& t) {
         t.MonsterPosition = 1;
         t.MonsterHpHigh = 50;
       },
       [this] { Monster(1).Hp = Monster(1).MaxHp() / 2 + 1; }, bptAfterAction, wAlex, false},
      {"monster HP in range without a battler: not at the start", Trig::tfMonsterHp, nothing, unchanged, bptBattleStart,
       wNone, false},
      {"actor HP of a member", Trig::tfActorHp, [](Trig& t) { t.ActorHpHigh = 50; }, halfHp(0), bptAfterAction, wSlime0,
       true},
      {"actor HP of someone outside the party", Trig::tfActorHp, [](Trig& t) { t.ActorId = kDora; }, unchanged,
       bptAfterAction, wSlime0, false},
      {"actor HP needs a battler", Trig::tfActorHp, nothing, unchanged, bptAfterAction, wNone, false},
      {"monster turn of that monster", Trig::tfMonsterTurn,
       [](Trig& t) {
         // Monster position 1 on its second turn passes only while that same monster is the
         // battler doing the check.
         t.MonsterTurnPosition = 1;
         t.MonsterTurnFirst = 2;
       },
       [this] { Monster(1).Turns = 2; }, bptBeforeAction, wSlime1, true},
      {"monster turn while another monster acts", Trig::tfMonsterTurn,
       [](Trig& t) {
         t.MonsterTurnPosition = 1;
         t.MonsterTurnFirst = 2;
       },
       [this] { Monster(1).Turns = 2; }, bptBeforeAction, wSlime0, false},
      {"monster turn with no battler", Trig::tfMonsterTurn, [](Trig& t) { t.MonsterTurnPosition = 1; }, unchanged,
       bptBattleStart, wNone, true},
      {"actor turn of that actor", Trig::tfActorTurn,
       [&](Trig& t) {
         // Brina on turn 3 matches every other turn from 1, but only while she is the acting
         // battler.
         t.ActorTurnId = kBrina;
         everyOtherFromOne(t.ActorTurnInterval, t.ActorTurnFirst);
       },
       [this] { Member(1).Turns = 3; }, bptBeforeAction, wBrina, true},
      {"actor turn while another actor acts", Trig::tfActorTurn,
       [&](Trig& t) {
         t.ActorTurnId = kBrina;
         everyOtherFromOne(t.ActorTurnInterval, t.ActorTurnFirst);
       },
       [this] { Member(1).Turns = 3; }, bptBeforeAction, wAlex, false},
      {"command used by that actor", Trig::tfCommand,
       [](Trig& t) {
         // Passes when Brina's last command equals 3; a last command of 2 fails.
         t.CommandActorId = kBrina;
         t.CommandId = 3;
       },
       [this] { Member(1).LastCommand = 3; }, bptBeforeAction, wBrina, true},
      {"another command", Trig::tfCommand,
       [](Trig& t) {
         t.CommandActorId = kBrina;
         t.CommandId = 3;
       },
       [this] { Member(1).LastCommand = 2; }, bptBeforeAction, wBrina, false},
      {"command without a battler", Trig::tfCommand, [](Trig& t) { t.CommandActorId = kBrina; },
       [this] { Member(1).LastCommand = 1; }, bptBattleStart, wNone, false},
      // Combinations: every condition must hold; a battler condition makes a state page a
      // candidate before an action too.
      {"switch and monster HP both hold", Trig::tfSwitchA | Trig::tfMonsterHp, nothing, switchOn(1), bptAfterAction,
       wSlime0, true},
      {"switch off, monster HP holds", Trig::tfSwitchA | Trig::tfMonsterHp, nothing, unchanged, bptAfterAction, wSlime0,
       false},
      {"switch and turn before an action", Trig::tfSwitchA | Trig::tfTurn, nothing, switchOn(1), bptBeforeAction, wAlex,
       true},
      {"switch and a turn that does not match", Trig::tfSwitchA | Trig::tfTurn, nothing,
       [&] {
         switchOn(1)();
         partyTurn(1)();
       },
       bptAfterAction, wAlex, false},
      {"variable and command", Trig::tfVariable | Trig::tfCommand,
       [](Trig& t) {
         // Variable 1 is reset to 0 before each case, so a required value of 1 fails even though
         // Alex's command matches.
         t.VariableValue = 1;
         t.CommandActorId = kAlex;
       },
       [this] { Member(0).LastCommand = 1; }, bptBeforeAction, wAlex, false},
  };
  // Each case starts with switches 1 and 4 off, variable 1 at 0 and both members at full HP and
  // MP, whatever the case before it left.
  for (const Case& c : cases) {
    database->MonGroup.Need(kTwoSlimes).Pages.Clear();
    c.page(AddPage(kTwoSlimes, c.flags).Trigger);
    Start(kTwoSlimes);
    system->SetSwitch(1, false);
    system->SetSwitch(4, false);
    system->SetVariable(1, 0);
    for (int i = 0; i < 2; ++i) {
      Member(i).Hp = Member(i).MaxHp();
      Member(i).Mp = Member(i).MaxMp();
    }
    // Runs after the reset so that the case's own changes are not overwritten.
    c.world();
    // The array follows the order of TWho, so `battlers[c.who]` maps wNone to nullptr, wSlime0 and
    // wSlime1 to the monsters, and wAlex and wBrina to the members.
    TLcfgUnitItem* const battlers[] = {nullptr, &Monster(0), &Monster(1), &Member(0), &Member(1)};
    const int page = ChooseBattlePage(TBattlePagesDone{}, *battle, kTwoSlimes, c.trigger, battlers[c.who]);
    EXPECT_EQ(page, c.starts ? 1 : 0) << c.name;
  }
}

// The troop gets five pages whose conditions differ. The cases then vary which pages already ran,
// the trigger, and whether a battler is given.
TEST_F(BattleEvents, FirstPassingPageWinsAndStartedPagesAreSkipped) {
  database->MonGroup.Need(kTwoSlimes).Pages.Clear();
  AddPage(kTwoSlimes, 0);                  // 1: never
  AddPage(kTwoSlimes, Trig::tfSwitchA);    // 2
  AddPage(kTwoSlimes, Trig::tfMonsterHp);  // 3: needs a battler
  AddPage(kTwoSlimes, Trig::tfTurn);       // 4: turn 0
  AddPage(kTwoSlimes, Trig::tfVariable);   // 5: variable 1 at least 0
  Start(kTwoSlimes);
  // Switch 1 is on, so page 2 passes whenever it is allowed to run.
  system->SetSwitch(1, true);

  struct Case {
    const char* name;
    std::vector<int> done;
    int trigger;
    bool battler;
    int page;
  };
  // Trace of the second case: page 1 never passes and page 2 is done, page 3 needs a battler and
  // none is given, and page 4 passes on turn 0 at the battle start, so the result is 4.
  const Case cases[] = {
      {"the earliest page that holds", {}, bptBattleStart, false, 2},
      {"a page that ran is skipped", {2}, bptBattleStart, false, 4},
      {"the monster HP page once a battler is given", {2}, bptAfterAction, true, 3},
      {"before an action only battler conditions count", {}, bptBeforeAction, true, 4},
      {"after an action only state conditions count", {2, 3}, bptAfterAction, true, 5},
      {"all that could run have run", {2, 3, 4, 5}, bptBattleStart, true, 0},
  };
  for (const Case& c : cases) {
    TBattlePagesDone done{};
    // The done set is indexed by page number, so index 0 is never marked.
    for (int page : c.done) done[static_cast<size_t>(page)] = true;
    EXPECT_EQ(ChooseBattlePage(done, *battle, kTwoSlimes, c.trigger, c.battler ? &Monster(0) : nullptr), c.page)
        << c.name;
  }
  // A troop beyond the table has no pages.
  EXPECT_EQ(ChooseBattlePage(TBattlePagesDone{}, *battle, 99, bptBattleStart, nullptr), 0);
}

// Monster position 5 names no monster in this troop, so the page check throws instead of returning
// a page number.
TEST_F(BattleEvents, PageNamingAMissingMonsterRaises) {
  database->MonGroup.Need(kTwoSlimes).Pages.Clear();
  AddPage(kTwoSlimes, Trig::tfMonsterHp).Trigger.MonsterPosition = 5;
  Start(kTwoSlimes);
  TBattlePagesDone none{};
  EXPECT_THROW(ChooseBattlePage(none, *battle, kTwoSlimes, bptAfterAction, &Monster(0)), ERecordNotFound);
}

// --- Monster commands ----------------------------------------------------------------------------

TEST_F(BattleEvents, ChangeMonsterHpAmountsAndDefeat) {
  // The params list the direction, the amount kind, the value or variable id, and the may-kill
  // flag. Worked case: losing variable 3 (which holds 7) from 10 HP leaves 3.
  struct Case {
    const char* name;
    int hpBefore;
    std::vector<int32_t> params;  // P1..P4 after the monster
    int hpAfter;
    bool defeated;
  };
  system->SetVariable(3, 7);
  // Going by the cases, a percent amount is taken of the current HP: half of 20 lost leaves 10,
  // and half of 20 gained gives 30.
  const Case cases[] = {
      {"gain a constant", 10, {0, 0, 15, 0}, 25, false},
      {"lose a variable's value", 10, {1, 1, 3, 0}, 3, false},
      {"half of 1 HP still loses 1", 1, {1, 2, 50, 1}, 0, true},
      {"half of 20 HP", 20, {1, 2, 50, 0}, 10, false},
      {"to 0 without may-kill leaves 1", 10, {1, 0, 9999, 0}, 1, false},
      {"to 0 with may-kill", 10, {1, 0, 9999, 1}, 0, true},
      {"gain half of the current HP", 20, {0, 2, 50, 0}, 30, false},
      {"an unknown amount kind is 0", 10, {1, 7, 5, 1}, 10, false},
      {"an unknown direction changes nothing", 10, {2, 0, 5, 1}, 10, false},
      {"a fallen monster is not defeated again", 0, {1, 0, 5, 1}, 0, false},
  };
  for (const Case& c : cases) {
    Start(kTwoSlimes);
    Monster(0).Hp = c.hpBefore;
    sounds.played.clear();
    // Prefixes the troop position of the first monster, 0, ahead of the case's parameters.
    std::vector<int32_t> params{0};
    params.insert(params.end(), c.params.begin(), c.params.end());
    Run({Line(13110, params)});
    EXPECT_EQ(Monster(0).Hp, c.hpAfter) << c.name;
    // Only a defeat starts the vanish timer, at its full time, together with the "defeated" sound.
    EXPECT_EQ(Monster(0).VanishTimer, c.defeated ? TLcfgMonsterItem::kVanishTime : 0) << c.name;
    EXPECT_EQ(sounds.played, c.defeated ? std::vector<std::string>{"defeated"} : std::vector<std::string>{}) << c.name;
  }
}

// A hidden monster brought to 0 HP plays no defeat sound, starts no vanish timer, and is not
// drawn.
TEST_F(BattleEvents, HiddenMonsterFallsOutOfSight) {
  Start(kHiddenOnly);
  sounds.played.clear();
  Run({Line(13110, {0, 1, 0, 9999, 1})});
  EXPECT_EQ(Monster(0).Hp, 0);
  EXPECT_EQ(Monster(0).VanishTimer, 0);
  EXPECT_FALSE(Monster(0).IsDrawn());
  EXPECT_TRUE(sounds.played.empty());
}

TEST_F(BattleEvents, MonsterMpStatesAndHiddenMonsters) {
  Start(kMixed);
  TLcfgMonsterItem& shaman = Monster(2);
  shaman.Mp = 10;
  system->SetVariable(3, 4);
  // The parameters are monster, direction, amount kind and value. Gaining the constant 9 takes 10
  // MP to 19.
  Run({Line(13120, {2, 0, 0, 9})});
  EXPECT_EQ(shaman.Mp, 19);
  // Losing variable 3, which holds 4, takes 19 MP to 15.
  Run({Line(13120, {2, 1, 1, 3})});  // the variable's value
  EXPECT_EQ(shaman.Mp, 15);
  Run({Line(13120, {2, 1, 2, 50}), Line(13120, {2, 3, 0, 5})});  // no percent for MP, no third way
  EXPECT_EQ(shaman.Mp, 15);

  // 0 adds the state and 1 removes it; a state id that is not in the table throws ERecordNotFound.
  Run({Line(13130, {2, 0, kPoison})});
  EXPECT_TRUE(shaman.HasState(kPoison));
  Run({Line(13130, {2, 1, kPoison})});
  EXPECT_FALSE(shaman.HasState(kPoison));
  EXPECT_THROW(Run({Line(13130, {2, 0, 99})}), ERecordNotFound);

  Start(kHiddenOnly);
  ASSERT_FALSE(Monster(0).Present);
  // Code 13150 makes the hidden monster present and alive.
  Run({Line(13150, {0})});
  EXPECT_TRUE(Monster(0).Present);
  EXPECT_TRUE(Monster(0).IsAlive());
  // A troop position without a monster stops the script with the monster message.
  try {
    // Troop position 4 has no monster, so the script stops with the exact message checked below.
    Run({Line(13150, {4})});
    ADD_FAILURE() << "no error";
  } catch (const ERecordNotFound& e) {
    EXPECT_STREQ(e.what(), "Event script referenced a monster that does not exist.");
  }
}

// The unknown code 54321 runs nothing, the monster still appears, and 13410 logs "end" and stops
// the interpreter.
TEST_F(BattleEvents, EndBattleAndCommandsTheBattleDoesNotKnow) {
  Start(kHiddenOnly);
  // Unknown codes are passed over; the lines after them run.
  Run({Line(54321, {1, 2}), Line(13150, {0}), Line(13410, {})});
  EXPECT_TRUE(Monster(0).Present);
  EXPECT_EQ(calls, std::vector<std::string>{"end"});
  EXPECT_FALSE(interpreter.IsRunning());
}

// --- Flight, animations, combos, branches ---------------------------------------------------------

TEST_F(BattleEvents, ForceFleeFollowsTheLayout) {
  // The first parameter picks the party, all monsters, or one monster by index. Going by the
  // cases, a third parameter of 1 keeps surround and pincer battles from fleeing.
  struct Case {
    const char* name;
    int layout;
    bool canEscape;
    std::vector<int32_t> params;
    int monstersLeft;  // present afterwards, of two
    bool partyFlees;
  };
  // Surround needs automatic placement and two actors; pincer two present monsters.
  database->Battle.AutoPlacement = 1;
  const Case cases[] = {
      {"one monster in a surround battle stays", blSurround, true, {2, 0}, 2, false},
      {"one monster in a surround battle stays, layout respected", blSurround, true, {2, 0, 1}, 2, false},
      {"all monsters in a surround battle flee when the layout is not respected",
       blSurround,
       true,
       {1, 0, 0},
       0,
       false},
      {"all monsters stay in a surround battle that is respected", blSurround, true, {1, 0, 1}, 2, false},
      {"one monster in a normal battle", blNormal, true, {2, 1}, 1, false},
      {"nothing when escape is not allowed", blNormal, false, {1, 0}, 2, false},
      {"the party in a pincer battle that is respected stays", blPincer, true, {0, 0, 1}, 2, false},
      {"the party flees a pincer battle when the layout is not respected", blPincer, true, {0, 0, 0}, 2, true},
      {"the party flees", blNormal, true, {0}, 2, true},
  };
  for (const Case& c : cases) {
    calls.clear();
    sounds.played.clear();
    scene.canEscape = c.canEscape;
    // The assert makes sure the layout really took, so a case cannot pass against a different
    // layout.
    Start(kTwoSlimes, c.layout);
    ASSERT_EQ(battle->Layout, c.layout) << c.name;
    // Any flight raises the escape chance to 100. When nothing flees, the stored value must come
    // back unchanged.
    const int chance = battle->EscapeChance;
    Run({Line(1006, c.params)});
    EXPECT_EQ(monsters->PresentCount(), c.monstersLeft) << c.name;
    // Something acted when fewer than two monsters remain present or the party fled.
    const bool acted = c.monstersLeft < 2 || c.partyFlees;
    EXPECT_EQ(battle->EscapeChance, acted ? 100 : chance) << c.name;
    const std::vector<std::string> party{"monsters stop", "party flees"};
    EXPECT_EQ(calls, c.partyFlees ? party : std::vector<std::string>{}) << c.name;
    // Each monster that fled plays the escape sound and fades out.
    EXPECT_EQ(sounds.played, std::vector<std::string>(static_cast<size_t>(2 - c.monstersLeft), "fled")) << c.name;
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(Monster(i).VanishTimer, Monster(i).Present ? 0 : TLcfgMonsterItem::kVanishTime) << c.name;
  }

  // A fallen monster does not flee.
  scene.canEscape = true;
  // All monsters are told to flee while monster 0 is dead. Only monster 1 fades out and plays
  // "fled", and monster 0 gets no vanish timer.
  Start(kTwoSlimes);
  sounds.played.clear();
  Monster(0).Hp = 0;
  Monster(0).AddState(kDeath);
  Run({Line(1006, {1, 0})});
  EXPECT_EQ(sounds.played, std::vector<std::string>{"fled"});
  EXPECT_EQ(Monster(0).VanishTimer, 0);
  EXPECT_FALSE(Monster(1).Present);
}

TEST_F(BattleEvents, AnimationsBackdropAndCombo) {
  Start(kTwoSlimes);
  // Animation 4 gets six frames, which sets the length of the wait tested further down.
  database->Animation.Need(4).Frames.SetCount(6);
  Run({Line(13260, {4, -1, 0, 0, 0}), Line(13260, {4, kBrina, 0, 1, 1}), Line(13260, {4, kDora, 0, 1, 1}),
       Line(13260, {4, 1, 0, 1}), Line(13210, {}, "Cave"), Line(1007, {kAlex, 2, 3}), Line(1007, {99, 2, 3})});
  // An actor outside the party sees nothing; four parameters leave the monsters' side.
  EXPECT_EQ(calls, (std::vector<std::string>{"animation 4 monsters -1", "animation 4 actors 1",
                                             "animation 4 monsters 1", "backdrop Cave"}));
  // The combo line set Alex's command 2 to count 3; the line for actor 99 sits in the same script
  // without stopping it.
  EXPECT_EQ(Actor(kAlex).ComboCommand, 2);
  EXPECT_EQ(Actor(kAlex).ComboCount, 3);
  // The combo triples the swings of that command only.
  Actor(kAlex).LastCommand = 1;
  // The swing count for command 1 is the baseline, so only command 2 should come out tripled.
  const int swings = TLcfBattleRules::SwingsOfHand(Actor(kAlex));
  Actor(kAlex).LastCommand = 2;
  EXPECT_EQ(TLcfBattleRules::SwingsOfHand(Actor(kAlex)), 3 * swings);
  // Waiting: two frames per animation frame before the next line runs.
  system->SetSwitch(9, false);
  // The third parameter of 1 makes the animation wait. The switch line after it turns switch 9 on
  // only once that wait ends.
  Run({Line(13260, {4, 0, 1, 0, 0}), Line(10210, {0, 9, 9, 0})});
  int frames = 0;
  // The bound of 50 keeps the loop finite if the wait never ends. Six animation frames at two each
  // give the 12 expected.
  while (!system->GetSwitch(9) && frames < 50) {
    interpreter.RunBattle();
    ++frames;
  }
  EXPECT_EQ(frames, 12);
}

// Switch 5 is on, switch 6 is never set, variables 6 and 7 hold 10, monster 1 sleeps and Brina is
// confused. The switch line inside the branch turns switch 9 on only when the branch holds.
TEST_F(BattleEvents, BattleBranchKinds) {
  Start(kTwoSlimes);
  system->SetSwitch(5, true);
  system->SetVariable(6, 10);
  system->SetVariable(7, 10);
  Monster(1).AddState(kSleep);
  Actor(kBrina).AddState(kConfusion);
  struct Case {
    std::vector<int32_t> params;
    bool holds;
  };
  // With variable 6 at 10, the compare codes 0 to 5 act as equal, at least, at most, greater, less
  // and not equal. For example, 10 compared with 9 under code 3 holds.
  const Case cases[] = {
      {{0, 5, 0}, true},        {{0, 5, 1}, false},        {{0, 6, 1}, true},  // switch on / off
      {{1, 6, 0, 10, 0}, true}, {{1, 6, 0, 11, 1}, false}, {{1, 6, 0, 11, 2}, true},
      {{1, 6, 0, 9, 3}, true},  {{1, 6, 0, 10, 4}, false}, {{1, 6, 0, 10, 5}, false},
      {{1, 6, 1, 7, 0}, true},  {{1, 6, 1, 7, 5}, false},  {{1, 6, 0, 10, 6}, false},  // another variable; bad P4
      {{2, kAlex}, true},       {{2, kBrina}, false},                                  // confused
      {{3, 0}, true},           {{3, 1}, false},                                       // asleep
      {{9, 1}, false},
  };
  for (const Case& c : cases) {
    system->SetSwitch(9, false);
    // The switch line is nested at depth 1 inside the branch, and 23310 closes the branch before
    // the script's end.
    Run({Line(13310, c.params), TLcfEventScriptLine{10210, 1, {}, {0, 9, 9, 0}}, Line(23310, {}), Line(0, {})});
    std::string params;
    for (int32_t p : c.params) params += std::to_string(p) + " ";
    EXPECT_EQ(system->GetSwitch(9), c.holds) << params;
  }
}

// The branch reads the links' last command, so each change to `last` counts on the next run.
TEST_F(BattleEvents, BattleBranchOnTheLastCommand) {
  Start(kTwoSlimes);
  TLastBattleCommand& last = scene.last;
  auto branch = [&](std::vector<int32_t> params) {
    system->SetSwitch(9, false);
    Run({Line(13310, params), TLcfEventScriptLine{10210, 1, {}, {0, 9, 9, 0}}, Line(23310, {}), Line(0, {})});
    return system->GetSwitch(9);
  };
  // Kind 4 holds only when the last command aimed at one monster and the index matches; aiming at
  // an actor fails.
  last.TargetKind = TLcfgUnitActItem::tkOneMonster;
  last.TargetIndex = 1;
  EXPECT_TRUE(branch({4, 1}));
  EXPECT_FALSE(branch({4, 0}));
  last.TargetKind = TLcfgUnitActItem::tkOneActor;
  EXPECT_FALSE(branch({4, 1}));  // aimed at an actor

  last.Actor = kAlex;
  Actor(kAlex).LastCommand = 2;
  // Kind 5 checks the command of the actor named in `last`, so naming Alex fails once Brina is the
  // last actor.
  EXPECT_TRUE(branch({5, kAlex, 2}));
  // The next actor's command is the one the branch sees.
  last.Actor = kBrina;
  Actor(kBrina).LastCommand = 1;
  EXPECT_FALSE(branch({5, kAlex, 2}));
  EXPECT_TRUE(branch({5, kBrina, 1}));

  // A dead monster 0 fails kind 3 while monster 1 still passes, and kind 2 for Alex keeps holding.
  Monster(0).AddState(kDeath);
  EXPECT_FALSE(branch({3, 0}));
  EXPECT_TRUE(branch({3, 1}));
  EXPECT_TRUE(branch({2, kAlex}));
}

}  // namespace
