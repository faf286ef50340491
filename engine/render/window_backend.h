#pragma once
// Frames from a window: SDL's events feed the pointer and text input, closing the window asks
// the engine to quit, losing and regaining focus are the application's pause and resume; frames
// last as long as they really took, and after each one the limiter holds the clock's target
// frame rate (vertical sync off unless the clock asks for it), waiting as the next frame starts.
// F1 shows the debug lines.
#include <chrono>

#include "engine/input/sdl_input.h"
#include "engine/render/frame_limiter.h"
#include "engine/runtime/engine.h"

namespace engine::render {

class Window;
struct Screen;

class WindowBackend final : public runtime::Backend {
 public:
  WindowBackend(Window& window, Screen& screen, input::Pointer& pointer, input::TextInput* text = nullptr);

  void PollEvents(runtime::Engine& engine) override;
  double NextFrameDelta(runtime::Engine& engine) override;
  void Present(runtime::Engine& engine) override;
  bool headless() const override { return false; }

 private:
  void UpdateSizes();

  Window& window_;
  Screen& screen_;
  input::SdlInput input_;
  input::TextInput* text_;
  FrameLimiter limiter_;
  // Where the limiter asked the next frame to wait until, after the last presented one.
  bool waiting_ = false;
  std::chrono::steady_clock::time_point wakeAt_{};
  std::chrono::steady_clock::time_point last_{};
  bool started_ = false;
  // A resume is passed on only after a pause: the focus the window gets at start-up is not a
  // return to the game.
  bool paused_ = false;
  bool vsync_ = false;
  bool textActive_ = false;
};

}  // namespace engine::render
