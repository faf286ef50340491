#pragma once
// SDL's mouse, touch and text events turned into the game's pointer and text input. The mouse's
// left button and the first finger down are the one pointer; further fingers are ignored until
// the first lifts. Positions become pixels of the drawable with the origin at the bottom left.
// SDL's own mouse events synthesised from touches are skipped so a tap counts once.
#include <SDL2/SDL_events.h>

#include "engine/input/pointer.h"
#include "engine/input/text_input.h"

namespace engine::input {

class SdlInput {
 public:
  explicit SdlInput(Pointer& pointer, TextInput* text = nullptr) : pointer_(pointer), text_(text) {}

  // The window's size in SDL's coordinates and its drawable size in pixels (they differ on
  // high-density screens).
  void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
  void SetTextInput(TextInput* text) { text_ = text; }

  // True when the event was pointer or text input.
  bool Handle(const SDL_Event& event);

  // Mouse position (SDL window coordinates, y down) to game pixels (y up).
  glm::vec2 FromWindow(int x, int y) const;

 private:
  Pointer& pointer_;
  TextInput* text_;
  int windowWidth_ = 1;
  int windowHeight_ = 1;
  int pixelWidth_ = 1;
  int pixelHeight_ = 1;
  bool touching_ = false;
  SDL_FingerID finger_ = 0;
};

}  // namespace engine::input
