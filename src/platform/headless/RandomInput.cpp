#include "platform/headless/RandomInput.h"

#include "platform/VirtualKeys.h"

namespace platform {
namespace {

Event KeyEvent(int vk, bool down) {
  Event e;
  e.type = down ? Event::Type::KeyDown : Event::Type::KeyUp;
  e.key = vk;
  return e;
}

}  // namespace

RandomInput::RandomInput(uint32_t seed) : generator_(seed) {}

int RandomInput::Draw(int n) { return static_cast<int>(generator_() % static_cast<uint32_t>(n)); }

void RandomInput::Tap(std::vector<Event>& events, int vk) {
  events.push_back(KeyEvent(vk, true));
  events.push_back(KeyEvent(vk, false));
}

std::vector<Event> RandomInput::EventsBeforeFrame(int) {
  std::vector<Event> events;
  if (heldArrow_ != 0 && --holdLeft_ <= 0) {
    events.push_back(KeyEvent(heldArrow_, false));
    heldArrow_ = 0;
  }
  // Walking: about every third of a second an arrow goes down for up to a second and a half.
  if (heldArrow_ == 0 && Draw(20) == 0) {
    constexpr int kArrows[] = {vk::Down, vk::Left, vk::Right, vk::Up};
    heldArrow_ = kArrows[Draw(4)];
    holdLeft_ = 4 + Draw(90);
    events.push_back(KeyEvent(heldArrow_, true));
  }
  if (Draw(12) == 0) Tap(events, vk::Space);
  if (Draw(90) == 0) Tap(events, vk::Escape);
  // Back to the title about once in five minutes of play.
  if (Draw(18000) == 0) Tap(events, vk::F12);
  return events;
}

}  // namespace platform
