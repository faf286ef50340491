#pragma once
// Typed text for text fields (the player's name): characters as UTF-8 and the two editing keys
// a one-line field needs. The backend queues what the platform delivers; BeginFrame makes it
// this frame's, so every hook of a frame sees the same input, as with the pointer.
#include <string>
#include <vector>

namespace engine::input {

class TextInput {
 public:
  struct Event {
    enum class Kind { Text, Backspace, Enter };
    Kind kind;
    std::string text;  // Kind::Text only
  };

  void PushText(std::string utf8) { queued_.push_back({Event::Kind::Text, std::move(utf8)}); }
  void PushKey(Event::Kind key) { queued_.push_back({key, {}}); }
  void BeginFrame() {
    events_.swap(queued_);
    queued_.clear();
  }
  const std::vector<Event>& events() const { return events_; }

  // A text field has focus: the window turns the platform's text input (and on a phone its
  // keyboard) on while this is set.
  bool active() const { return active_; }
  void SetActive(bool on) { active_ = on; }

 private:
  std::vector<Event> queued_;
  std::vector<Event> events_;
  bool active_ = false;
};

}  // namespace engine::input
