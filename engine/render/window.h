#pragma once
// The game's SDL window with an OpenGL 3.3 core context: portrait, resizable, vertical sync off
// (the frame limiter keeps the pace). Opening it is the only place SDL's video starts.
#include <functional>
#include <memory>
#include <string>

struct SDL_Window;

namespace engine::render {

struct WindowConfig {
  int width = 540;
  int height = 960;
  std::string title = "Pocket Party";
  // For tests that draw: no window on the desktop, the same drawing.
  bool hidden = false;
  // Called once SDL's video is up, before the window and its context are made (the slow part):
  // the start-up begins opening the sound device there, so the two overlap.
  std::function<void()> videoStarted;
};

class Window {
 public:
  // Null with a message in `error` when there is no display or no usable OpenGL.
  static std::unique_ptr<Window> Open(const WindowConfig& config, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* handle() const { return window_; }
  unsigned id() const;
  // In SDL's window coordinates, and in pixels of the drawable.
  void WindowSize(int& width, int& height) const;
  void PixelSize(int& width, int& height) const;
  void SetVsync(bool on);
  void Swap();

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine::render
