#pragma once
// A job started off the main thread as soon as its inputs are known, its result taken where it
// is first needed: start-up reads and makes what the first frame needs while the window opens.
// Taking the result waits for the job if it is still running, so the taker always gets the whole
// result. In a build without threads the job runs when its result is first taken, on the
// taker's thread, so the same code works there, only without the overlap.
#include <chrono>
#include <future>
#include <type_traits>
#include <utility>

#include "engine/platform/threads.h"

namespace engine::platform {

template <class T>
class Background {
 public:
  Background() = default;
  template <class Job>
    requires std::is_invocable_r_v<T, Job>
  explicit Background(Job&& job)
      : result_(std::async(kHaveThreads ? std::launch::async : std::launch::deferred, std::forward<Job>(job))) {}

  // Whether a job was started and its result not taken yet.
  bool pending() const { return result_.valid(); }
  // Whether taking the result now would not wait for a running job (a job that runs on taking,
  // in a build without threads, counts as ready).
  bool ready() const {
    return result_.valid() && result_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
  }
  // The job's result, once: waits for it if it is not done.
  T Take() { return result_.get(); }

 private:
  std::future<T> result_;
};

}  // namespace engine::platform
