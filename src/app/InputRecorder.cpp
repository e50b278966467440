#include "app/InputRecorder.h"

#include <stdexcept>

#include "platform/headless/InputScript.h"

TInputRecorder::TInputRecorder(const std::string& path, uint32_t seed) : out_(path, std::ios::trunc) {
  out_ << "# recorded input; replay with: torvel-rt --headless --input FILE\n# seed " << seed << "\n";
  out_.flush();
  if (!out_) throw std::runtime_error("cannot write the input recording " + path);
}

TInputRecorder::~TInputRecorder() { out_ << "# " << framesDone_ << " frames\n"; }

void TInputRecorder::OnEvent(const platform::Event& event) {
  using Type = platform::Event::Type;
  switch (event.type) {
    case Type::KeyDown:
    case Type::KeyUp: {
      if (event.repeat) return;
      const auto name = platform::ScriptKeyName(event.key);
      if (!name) return;
      const bool down = event.type == Type::KeyDown;
      // A key already down (two keys of one name) or already up gives no line.
      if (down == (held_.count(*name) > 0)) return;
      Write(down ? "down" : "up", *name);
      return;
    }
    case Type::MouseDown:
    case Type::MouseUp: {
      const std::string name = platform::ScriptMouseName(event.button);
      const bool down = event.type == Type::MouseDown;
      if (down == (held_.count(name) > 0)) return;
      Write(down ? "down" : "up", name);
      return;
    }
    case Type::FocusLost: {
      // The window lets go of every key when it loses the focus.
      const std::set<std::string> held = held_;
      for (const std::string& name : held) Write("up", name);
      return;
    }
    default: return;
  }
}

void TInputRecorder::Write(const char* action, const std::string& name) {
  if (std::string(action) == "down")
    held_.insert(name);
  else
    held_.erase(name);
  out_ << framesDone_ + 1 << ' ' << action << ' ' << name << '\n';
  // Written at once: a session that crashes still leaves its input for the bug report.
  out_.flush();
}
