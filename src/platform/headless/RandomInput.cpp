#include "platform/headless/RandomInput.h"

#include <algorithm>
#include <utility>

#include "platform/VirtualKeys.h"

namespace platform {
namespace {

Event KeyEvent(int vk, bool down) {
  Event e;
  e.type = down ? Event::Type::KeyDown : Event::Type::KeyUp;
  e.key = vk;
  return e;
}

bool IsArrow(int vk) { return vk >= vk::Left && vk <= vk::Down; }

// The place of the save command in the menu's command list (items, skills, equipment, status,
// save ...), counted in Down presses from the first command, where the menu opens.
constexpr int kDownsToSave = 4;

}  // namespace

RandomScene RandomSceneNamed(std::string_view name) {
  static constexpr std::pair<std::string_view, RandomScene> kNames[] = {
      {"title", RandomScene::Title},   {"field", RandomScene::Field},       {"menu", RandomScene::Menu},
      {"save", RandomScene::Save},     {"load", RandomScene::Load},         {"name", RandomScene::Name},
      {"battle", RandomScene::Battle}, {"gameover", RandomScene::GameOver}, {"debug", RandomScene::Debug},
  };
  for (const auto& [known, scene] : kNames)
    if (known == name) return scene;
  return RandomScene::Other;
}

RandomWait RandomWaitNamed(std::string_view name) {
  if (name == "party") return RandomWait::PartyCommand;
  if (name == "message") return RandomWait::Message;
  return RandomWait::Nothing;
}

RandomInput::RandomInput(uint32_t seed) : generator_(seed) {}

int RandomInput::Draw(int n) { return static_cast<int>(generator_() % static_cast<uint32_t>(n)); }

void RandomInput::SetScene(RandomScene scene) {
  if (scene == scene_) return;
  scene_ = scene;
  sceneChanged_ = true;
}

void RandomInput::Tap(std::vector<Event>& events, int vk) {
  events.push_back(KeyEvent(vk, true));
  events.push_back(KeyEvent(vk, false));
}

void RandomInput::Hold(std::vector<Event>& events, int vk, int frames) {
  if (IsHeld(vk)) return;
  held_.push_back({vk, frames});
  events.push_back(KeyEvent(vk, true));
}

bool RandomInput::IsHeld(int vk) const {
  return std::any_of(held_.begin(), held_.end(), [vk](const HeldKey& key) { return key.vk == vk; });
}

bool RandomInput::ArrowHeld() const {
  return std::any_of(held_.begin(), held_.end(), [](const HeldKey& key) { return IsArrow(key.vk); });
}

void RandomInput::HoldRandomArrow(std::vector<Event>& events, int minFrames, int spanFrames) {
  constexpr int kArrows[] = {vk::Down, vk::Left, vk::Right, vk::Up};
  const int arrow = kArrows[Draw(4)];
  Hold(events, arrow, minFrames + Draw(spanFrames));
}

void RandomInput::ReleaseDue(std::vector<Event>& events) {
  for (HeldKey& key : held_)
    if (--key.framesLeft <= 0) events.push_back(KeyEvent(key.vk, false));
  std::erase_if(held_, [](const HeldKey& key) { return key.framesLeft <= 0; });
}

void RandomInput::ReleaseAll(std::vector<Event>& events) {
  for (const HeldKey& key : held_) events.push_back(KeyEvent(key.vk, false));
  held_.clear();
}

void RandomInput::PlanDownsThen(int downs, int last) {
  for (int i = 0; i < downs; ++i) plan_.push_back(vk::Down);
  plan_.push_back(last);
}

std::vector<Event> RandomInput::EventsBeforeFrame(int) {
  std::vector<Event> events;
  if (sceneChanged_) {
    // What was held or planned was meant for the scene left.
    sceneChanged_ = false;
    ReleaseAll(events);
    plan_.clear();
    planWait_ = 0;
    settleWait_ = kSettleFrames;
    idleBattle_ = scene_ == RandomScene::Battle && OneIn(4);
    idleFrames_ = 0;
  }
  ReleaseDue(events);
  if (settleWait_ > 0) {
    --settleWait_;
    return events;
  }
  if (!plan_.empty()) {
    if (--planWait_ <= 0) {
      // Held for two input updates: cursors move on the repeated view, which a press released
      // within its frame never reaches.
      Hold(events, plan_.front(), 2);
      plan_.pop_front();
      planWait_ = kPlanGap;
    }
    return events;
  }
  switch (scene_) {
    case RandomScene::Field: FieldPresses(events); break;
    case RandomScene::Menu: MenuPresses(events); break;
    case RandomScene::Title: TitlePresses(); break;
    case RandomScene::Save: SlotPresses(true); break;
    case RandomScene::Load: SlotPresses(false); break;
    case RandomScene::Battle: BattlePresses(events); break;
    case RandomScene::GameOver:
      if (OneIn(20)) Tap(events, vk::Space);
      break;
    case RandomScene::Name: NamePresses(); break;
    case RandomScene::Debug: DebugPresses(events); break;
    case RandomScene::Other: GeneralPresses(events); break;
  }
  return events;
}

void RandomInput::FieldPresses(std::vector<Event>& events) {
  // Long walks, so that the hero crosses maps and meets monsters.
  if (!ArrowHeld() && OneIn(12)) HoldRandomArrow(events, 8, 120);
  if (OneIn(16)) Tap(events, vk::Space);
  if (OneIn(300)) Tap(events, vk::Escape);
  // Ctrl held for a stretch: through walls in a test play (and no encounters meanwhile).
  if (OneIn(1500)) Hold(events, vk::Control, 300 + Draw(900));
  // F9 is read as held, not as pressed: a few frames.
  if (OneIn(2500)) Hold(events, vk::F9, 3);
  // Back to the title about once in eight minutes of walking.
  if (OneIn(30000)) Tap(events, vk::F12);
}

void RandomInput::MenuPresses(std::vector<Event>& events) {
  if (!OneIn(30)) return;
  switch (Draw(6)) {
    case 0:
    case 1: PlanDownsThen(kDownsToSave, vk::Space); break;
    case 2: plan_.push_back(vk::Escape); break;
    case 3: PlanDownsThen(Draw(6), vk::Space); break;
    default:
      // Inside a command's screen: a cursor step and a choice.
      if (!ArrowHeld()) HoldRandomArrow(events, 2, 12);
      plan_.push_back(vk::Space);
      break;
  }
}

void RandomInput::TitlePresses() {
  if (!OneIn(40)) return;
  // The cursor stands on New Game on a fresh title, on Continue after a game. Decision takes
  // that command. Down, Decision, Up tries Continue from New Game and comes back when there is
  // nothing to load (after a game it goes to Shut Down instead, which ends the run).
  if (OneIn(4)) {
    plan_.insert(plan_.end(), {vk::Down, vk::Space, vk::Up});
  } else {
    plan_.push_back(vk::Space);
  }
}

void RandomInput::SlotPresses(bool saving) {
  if (!OneIn(40)) return;
  if (OneIn(saving ? 4 : 6)) {
    plan_.push_back(vk::Escape);
  } else {
    PlanDownsThen(Draw(4), vk::Space);
  }
}

void RandomInput::BattlePresses(std::vector<Event>& events) {
  if (OneIn(3000)) Hold(events, vk::F9, 3);
  // Every battle goes on past its party command and its messages, idle or not.
  if (waitingFor_ == RandomWait::PartyCommand) {
    if (OneIn(20)) {
      const int draw = Draw(16);
      PlanDownsThen(draw < 12 ? 0 : draw < 15 ? 1 : 2, vk::Space);  // Fight, Auto, Escape
    }
    return;
  }
  if (waitingFor_ == RandomWait::Message) {
    if (OneIn(20)) Tap(events, vk::Space);
    return;
  }
  // In an idle battle the party takes no command while the monsters act, so that it can fall
  // and the game end.
  if (idleBattle_ && ++idleFrames_ > kIdleBattleFrames) idleBattle_ = false;
  if (idleBattle_ || !OneIn(20)) return;
  // Decision takes the ready actor; then a command down the list (attack, skills, defence,
  // items, escape), a skill or item down its list (all-target ones among them) and a target
  // down the monsters or the party.
  plan_.push_back(vk::Space);
  const int draw = Draw(20);
  PlanDownsThen(draw < 8 ? 0 : draw < 12 ? 1 : draw < 15 ? 2 : draw < 18 ? 3 : 4, vk::Space);
  PlanDownsThen(OneIn(2) ? 0 : Draw(4), vk::Space);
  PlanDownsThen(OneIn(2) ? 0 : Draw(3), vk::Space);
  if (OneIn(8)) plan_.push_back(vk::Escape);
}

void RandomInput::NamePresses() {
  // The letter grid wraps both ways, and a name stops taking letters before it is full: the
  // cursor jumps a random number of rows or columns and chooses, until it lands on Done (one
  // cell in about seventy), typing letters on the way.
  if (!OneIn(10)) return;
  const bool rows = OneIn(2);
  for (int i = Draw(rows ? 9 : 10); i > 0; --i) plan_.push_back(rows ? vk::Down : vk::Right);
  plan_.push_back(vk::Space);
}

void RandomInput::DebugPresses(std::vector<Event>& events) {
  if (!ArrowHeld() && OneIn(25)) HoldRandomArrow(events, 2, 10);
  if (OneIn(30)) Tap(events, vk::Space);
  if (OneIn(120)) Tap(events, vk::Escape);
}

void RandomInput::GeneralPresses(std::vector<Event>& events) {
  // Walking and cursors: about every third of a second an arrow goes down for up to a second
  // and a half.
  if (!ArrowHeld() && OneIn(20)) HoldRandomArrow(events, 4, 90);
  if (OneIn(12)) Tap(events, vk::Space);
  if (OneIn(90)) Tap(events, vk::Escape);
  // Back to the title about once in five minutes of play.
  if (OneIn(18000)) Tap(events, vk::F12);
}

}  // namespace platform
