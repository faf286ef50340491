#pragma once
// Inside engine/nav only: the threads that make a build's tiles side by side. They are started
// once, when the first navigation is set up (a scene load), so that the frame whose build needs
// them pays for no thread start; afterwards they sleep until a build hands them work.
#include <functional>

namespace engine::nav::detail {

// Starts the workers if this process has none yet; nothing in a build without threads.
void StartTileWorkers();
// Runs job(0) .. job(n - 1), spread over the workers, and returns once all have run; an
// exception thrown by one comes out here after the others are done. Without workers (a build
// without threads, or a process forked off one that had them) the jobs run here, in order.
void RunOnTileWorkers(int n, const std::function<void(int)>& job);

}  // namespace engine::nav::detail
