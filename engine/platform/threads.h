#pragma once
// Whether this build may start threads of its own. The browser build has none (any static host
// serves it, with no cross-origin isolation), so the workers' jobs run inline there: the save
// writer commits on the calling frame and the sound clips are made when first played.
namespace engine::platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace engine::platform
