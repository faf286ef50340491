/*
 * Routes each SDL event to the pointer or the text input and reports whether it was used.
 * Positions are converted with the sizes last passed to SetSizes, before the event is queued. A
 * finger's press stores its id, and that id decides which later touch events count until it lifts.
 */
#include "engine/input/sdl_input.h"

#include <SDL2/SDL_touch.h>

#include <algorithm>

namespace engine::input {

void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  // At least 1 each: FromWindow divides by the window size, and touch positions scale by the pixel
  // size minus one.
  windowWidth_ = std::max(windowWidth, 1);
  windowHeight_ = std::max(windowHeight, 1);
  pixelWidth_ = std::max(pixelWidth, 1);
  pixelHeight_ = std::max(pixelHeight, 1);
}

// With a 400x300 window and an 800x600 drawable, both scales are 2, so (100, 50) becomes (200, 599
// - 100) = (200, 499).
glm::vec2 SdlInput::FromWindow(int x, int y) const {
  const float sx = static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_);
  const float sy = static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_);
  // Pixel rows counted from the bottom: the top row of the window is pixelHeight - 1.
  return {static_cast<float>(x) * sx, static_cast<float>(pixelHeight_ - 1) - static_cast<float>(y) * sy};
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      pointer_.Push({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                     FromWindow(e.button.x, e.button.y)});
      return true;
    case SDL_MOUSEMOTION:
      // Mouse motion is dropped while a finger is down, or it would pull the pointer away from
      // that finger.
      if (e.motion.which == SDL_TOUCH_MOUSEID || touching_) return false;
      pointer_.Push({PointerEvent::Kind::Move, FromWindow(e.motion.x, e.motion.y)});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are fractions of the window, y down.
      const glm::vec2 p{std::clamp(e.tfinger.x, 0.0f, 1.0f) * static_cast<float>(pixelWidth_ - 1),
                        (1.0f - std::clamp(e.tfinger.y, 0.0f, 1.0f)) * static_cast<float>(pixelHeight_ - 1)};
      if (e.type == SDL_FINGERDOWN) {
        if (touching_) return false;
        touching_ = true;
        finger_ = e.tfinger.fingerId;
        pointer_.Push({PointerEvent::Kind::Down, p});
        return true;
      }
      // Matching the id keeps the lift of an ignored finger from releasing the pointer.
      if (!touching_ || e.tfinger.fingerId != finger_) return false;
      if (e.type == SDL_FINGERUP) {
        touching_ = false;
        pointer_.Push({PointerEvent::Kind::Up, p});
      } else {
        pointer_.Push({PointerEvent::Kind::Move, p});
      }
      return true;
    }
    case SDL_TEXTINPUT:
      if (text_ == nullptr) return false;
      text_->PushText(e.text.text);
      return true;
    case SDL_KEYDOWN:
      // Editing keys are taken only while a text field has focus; otherwise the event is reported
      // as unused.
      if (text_ == nullptr || !text_->active()) return false;
      if (e.key.keysym.sym == SDLK_BACKSPACE) {
        text_->PushKey(TextInput::Event::Kind::Backspace);
        return true;
      }
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) {
        text_->PushKey(TextInput::Event::Kind::Enter);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace engine::input
