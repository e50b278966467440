#pragma once
// A link from a lower layer to the object of a higher layer that answers it (an interface the
// layer above implements and `app/` hands down at start-up). Using a link nobody set raises an
// error that names it, so a program built or started without one fails at once instead of
// turning a teleport or a save screen into a silent no-op.

#include <stdexcept>
#include <string>

class EMissingLink : public std::logic_error {
 public:
  explicit EMissingLink(const std::string& name)
      : std::logic_error("Nothing answers the " + name + " link: the player was built or started without it."),
        Name(name) {}
  std::string Name;
};

template <class Interface>
class TRequiredLink {
 public:
  explicit constexpr TRequiredLink(const char* name) : name_(name) {}

  // Points the link at its answer (nullptr unlinks it; the answer must outlive its use).
  void Set(Interface* answer) { answer_ = answer; }
  bool IsSet() const { return answer_ != nullptr; }
  Interface* Answer() const { return answer_; }
  const char* Name() const { return name_; }

  Interface& operator*() const {
    if (!answer_) throw EMissingLink(name_);
    return *answer_;
  }
  Interface* operator->() const { return &**this; }

 private:
  const char* name_;
  Interface* answer_ = nullptr;
};

// Links `answer` for the life of the scope and puts the previous answer back at its end.
template <class Interface>
class TLinkScope {
 public:
  TLinkScope(TRequiredLink<Interface>& link, Interface* answer) : link_(link), previous_(link.Answer()) {
    link_.Set(answer);
  }
  ~TLinkScope() { link_.Set(previous_); }
  TLinkScope(const TLinkScope&) = delete;
  TLinkScope& operator=(const TLinkScope&) = delete;

 private:
  TRequiredLink<Interface>& link_;
  Interface* previous_;
};
