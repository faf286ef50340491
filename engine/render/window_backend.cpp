#include "engine/render/window_backend.h"

#include <SDL2/SDL.h>

#include <thread>

#include "engine/render/screen.h"
#include "engine/render/window.h"

namespace engine::render {

WindowBackend::WindowBackend(Window& window, Screen& screen, input::Pointer& pointer, input::TextInput* text)
    : window_(window), screen_(screen), input_(pointer, text), text_(text) {
  UpdateSizes();
  // SDL starts with text input on; it stays off until a text field asks for it.
  SDL_StopTextInput();
}

void WindowBackend::UpdateSizes() {
  int ww = 0;
  int wh = 0;
  window_.WindowSize(ww, wh);
  window_.PixelSize(screen_.width, screen_.height);
  input_.SetSizes(ww, wh, screen_.width, screen_.height);
}

void WindowBackend::PollEvents(runtime::Engine& engine) {
  if (text_ != nullptr && text_->active() != textActive_) {
    textActive_ = text_->active();
    if (textActive_) {
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
  }
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID != window_.id()) break;
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            engine.RequestQuit();
            break;
#if !defined(__EMSCRIPTEN__)
          // In the browser a hidden page runs no frame that could hear this; the page tells the
          // game at once instead, through the application.
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            if (!paused_) {
              paused_ = true;
              engine.NotifyPause(true);
            }
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            if (paused_) {
              paused_ = false;
              engine.NotifyPause(false);
            }
            break;
#endif
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            UpdateSizes();
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_F1 && e.key.repeat == 0) {
          engine.debugLines().Toggle();
          break;
        }
        input_.Handle(e);
        break;
      default:
        input_.Handle(e);
        break;
    }
  }
  if (text_ != nullptr) text_->BeginFrame();
}

double WindowBackend::NextFrameDelta(runtime::Engine& engine) {
  // The limiter's wait for the frame before is spent here, as the next one starts: a run that
  // ends after a frame (the window closed, a frame limit) quits at once instead of waiting out
  // the frame it has already shown. A target turned off since then is off for this wait too.
  if (waiting_ && engine.clock().targetFrameRate() > 0 && !engine.clock().vsync()) {
    std::this_thread::sleep_until(wakeAt_);
  }
  waiting_ = false;
  const auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    const int fps = engine.clock().targetFrameRate();
    return fps > 0 ? 1.0 / fps : 1.0 / 60.0;
  }
  const double delta = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return delta;
}

void WindowBackend::Present(runtime::Engine& engine) {
  if (engine.clock().vsync() != vsync_) {
    vsync_ = engine.clock().vsync();
    window_.SetVsync(vsync_);
  }
  window_.Swap();
#if defined(__EMSCRIPTEN__)
  // The page hands out one frame per animation frame; waiting here would only stall it.
  return;
#endif
  const auto now = std::chrono::steady_clock::now();
  const double wait = limiter_.WaitTime(std::chrono::duration<double>(now.time_since_epoch()).count(),
                                        vsync_ ? 0 : engine.clock().targetFrameRate());
  waiting_ = wait > 0.0;
  wakeAt_ = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(wait));
}

}  // namespace engine::render
