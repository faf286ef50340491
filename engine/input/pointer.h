#pragma once
// The one pointer of a one-finger game: the mouse's left button or the first finger on a touch
// screen, as pressed this frame, held, released this frame, and position in pixels with the origin
// at the bottom left of the window. Backends and test scripts push events; the frame loop applies
// the queued events once at the start of each frame, so every hook of a frame sees the same state.
#include <glm/vec2.hpp>
#include <vector>

namespace engine::input {

struct PointerEvent {
  enum class Kind { Down, Move, Up };
  Kind kind;
  glm::vec2 position;
};

class Pointer {
 public:
  void Push(const PointerEvent& event) { queued_.push_back(event); }
  // Applies the events queued since the last frame.
  void BeginFrame();

  bool pressed() const { return pressed_; }
  bool held() const { return held_; }
  bool released() const { return released_; }
  glm::vec2 position() const { return position_; }
  // Movement since the last frame.
  glm::vec2 delta() const { return position_ - previous_; }

 private:
  std::vector<PointerEvent> queued_;
  bool pressed_ = false;
  bool held_ = false;
  bool released_ = false;
  glm::vec2 position_{0.0f};
  glm::vec2 previous_{0.0f};
};

}  // namespace engine::input
