#include "engine/input/pointer.h"

namespace engine::input {

void Pointer::BeginFrame() {
  previous_ = position_;
  pressed_ = false;
  released_ = false;
  // A tap shorter than a frame still reads as pressed and released in that frame.
  for (const PointerEvent& e : queued_) {
    position_ = e.position;
    switch (e.kind) {
      case PointerEvent::Kind::Down:
        if (!held_) pressed_ = true;
        held_ = true;
        break;
      case PointerEvent::Kind::Up:
        if (held_) released_ = true;
        held_ = false;
        break;
      case PointerEvent::Kind::Move:
        break;
    }
  }
  queued_.clear();
}

}  // namespace engine::input
