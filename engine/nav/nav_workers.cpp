/*
 * Spreads numbered jobs over a process-wide pool of sleeping threads. A run publishes its job and
 * count under one mutex and wakes the pool; threads claim indices, run them unlocked and count
 * them done, and the last one wakes the caller. StartTileWorkers has to come first, or the jobs
 * run in the caller's own thread.
 */
#include "engine/nav/nav_workers.h"

#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/platform/threads.h"

namespace engine::nav::detail {

namespace {

// More would only wait on each other: the largest maps have a few dozen tiles.
constexpr int kMaxTileWorkers = 8;

class TileWorkers {
 public:
  TileWorkers() : owner_(::getpid()) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // An unknown core count (0) became 1 above, so there is at least one thread: 1 core gives 1, 6
    // give 5, 16 give 8.
    const int count = std::clamp(cores - 1, 1, kMaxTileWorkers);
    for (int i = 0; i < count; ++i) threads_.emplace_back([this] { Work(); });
  }
  ~TileWorkers() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex, or a thread between its check and its sleep could miss the wake-up
      // and join would hang.
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Threads do not survive a fork: a forked child runs the jobs itself.
  bool usable() const { return !threads_.empty() && ::getpid() == owner_; }

  void Run(int n, const std::function<void(int)>& job) {
    std::lock_guard one(runMutex_);  // one build at a time hands out work
    std::unique_lock lock(mutex_);
    // A bare pointer is enough, as Run stays here until every job has finished with it.
    job_ = &job;
    count_ = n;
    next_ = 0;
    done_ = 0;
    failure_ = nullptr;
    wake_.notify_all();
    finished_.wait(lock, [this] { return done_ == count_; });
    job_ = nullptr;
    count_ = 0;
    if (failure_) std::rethrow_exception(failure_);
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || next_ < count_; });
      if (stop_) return;
      // Claimed under the lock, so no index runs twice.
      const int k = next_++;
      const std::function<void(int)>* job = job_;
      lock.unlock();
      std::exception_ptr failure;
      try {
        (*job)(k);
      } catch (...) {
        // An exception leaving a thread would terminate the process.
        failure = std::current_exception();
      }
      lock.lock();
      // Only the first failure is kept, but failed jobs count as done too, or Run would wait for
      // ever.
      if (failure && !failure_) failure_ = failure;
      if (++done_ == count_) finished_.notify_all();
    }
  }

  const pid_t owner_;
  std::vector<std::thread> threads_;
  std::mutex runMutex_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  const std::function<void(int)>* job_ = nullptr;
  int count_ = 0;
  int next_ = 0;
  int done_ = 0;
  bool stop_ = false;
  std::exception_ptr failure_;
};

std::mutex& WorkersMutex() {
  static std::mutex m;
  return m;
}

std::unique_ptr<TileWorkers>& Workers() {
  static std::unique_ptr<TileWorkers> workers;
  return workers;
}

TileWorkers* UsableWorkers() {
  std::lock_guard lock(WorkersMutex());
  TileWorkers* w = Workers().get();
  return w != nullptr && w->usable() ? w : nullptr;
}

}  // namespace

void StartTileWorkers() {
  if (!engine::platform::kHaveThreads) return;
  std::lock_guard lock(WorkersMutex());
  if (Workers() == nullptr) Workers() = std::make_unique<TileWorkers>();
}

void RunOnTileWorkers(int n, const std::function<void(int)>& job) {
  if (n <= 0) return;
  // A single job gains nothing from a hand-over.
  TileWorkers* workers = n > 1 ? UsableWorkers() : nullptr;
  if (workers == nullptr) {
    for (int k = 0; k < n; ++k) job(k);
    return;
  }
  workers->Run(n, job);
}

}  // namespace engine::nav::detail
