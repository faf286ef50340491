#include "engine/render/window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

#include "engine/platform/log.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#endif

namespace engine::render {

namespace {

// A leak report can name the library a block came from only while that library is loaded, and
// the GL driver is unloaded with the last context. In sanitizer builds it stays loaded to the
// end of the process, so the reports of the driver's own process-wide state match the
// suppressions by its name instead of showing as an unknown module.
void KeepGlDriverLoadedForLeakReports() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool kept = [] {
    for (const char* lib : {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/dri/swrast_dri.so",
                            "libGLX_mesa.so.0", "libEGL_mesa.so.0"}) {
      dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
    }
    return true;
  }();
  (void)kept;
#endif
}

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowConfig& config, std::string& error) {
  KeepGlDriverLoadedForLeakReports();
  // Touch is mapped to the pointer by our input layer; SDL's mouse-from-touch copies would make
  // every tap count twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  const char* hint = " Without a display, run with --headless, or under a virtual display: xvfb-run -a pocket-party ...";
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")." + hint;
    return nullptr;
  }
  // With no display SDL quietly falls back to drawing off screen: a window nobody can see or
  // touch. That is only right when asked for by name (SDL_VIDEODRIVER=offscreen).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  const bool invisible = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && (asked == nullptr || std::strcmp(asked, driver) != 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "cannot open a window: no display found (DISPLAY and WAYLAND_DISPLAY are unset or unusable).";
    error += hint;
    return nullptr;
  }
#if defined(POCKET_GLES)
  // OpenGL ES 3.0: WebGL 2 in the browser.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // The 2D pass marks the pixels its opaque shapes take, so that nothing under them is drawn.
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  if (config.videoStarted) config.videoStarted();
  std::unique_ptr<Window> w(new Window());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (w->window_ == nullptr) {
    error = std::string("cannot open a window (") + SDL_GetError() + ")." + hint;
    return nullptr;  // the destructor shuts video down again
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (w->context_ == nullptr) {
    error = std::string("cannot create an OpenGL 3.3 context (") + SDL_GetError() + ")." + hint;
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  w->SetVsync(false);
  return w;
}

Window::~Window() {
  if (context_ != nullptr) SDL_GL_DeleteContext(context_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

unsigned Window::id() const { return SDL_GetWindowID(window_); }

void Window::WindowSize(int& width, int& height) const { SDL_GetWindowSize(window_, &width, &height); }

void Window::PixelSize(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void Window::SetVsync(bool on) {
#if defined(__EMSCRIPTEN__)
  // The page draws once per animation frame, whatever is asked; SDL's swap interval would move
  // the main loop off that.
  (void)on;
  return;
#endif
  if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
    platform::log::Warningf("vertical sync not available: {}", SDL_GetError());
  }
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::render
