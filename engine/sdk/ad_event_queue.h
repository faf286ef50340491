#pragma once
// Callbacks of an ad network waiting for their moment: each is delivered from the engine's frame
// on the main thread, no earlier than its real time and its frame, in the order they were queued.
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/platform/log.h"

namespace engine::sdk {

class AdEventQueue {
 public:
  void Push(double dueRealTime, std::uint64_t minFrame, std::function<void()> callback) {
    pending_.push_back({dueRealTime, minFrame, serial_++, std::move(callback)});
  }
  // Delivers every due callback; callbacks queued meanwhile wait for their own moment.
  void Deliver(double realTime, std::uint64_t frame) {
    std::vector<Pending> due;
    std::vector<Pending> later;
    for (Pending& p : pending_)
      (p.dueRealTime <= realTime && p.minFrame <= frame ? due : later).push_back(std::move(p));
    pending_ = std::move(later);
    for (Pending& p : due) {
      // A failing receiver costs a log line, never the callbacks after it.
      try {
        if (p.callback) p.callback();
      } catch (const std::exception& e) {
        platform::log::Failure("AdCallback", e.what());
      } catch (...) {
        platform::log::Failure("AdCallback", "unknown exception");
      }
    }
  }
  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }
  void Clear() { pending_.clear(); }

 private:
  struct Pending {
    double dueRealTime;
    std::uint64_t minFrame;
    std::uint64_t serial;
    std::function<void()> callback;
  };
  std::vector<Pending> pending_;
  std::uint64_t serial_ = 0;
};

}  // namespace engine::sdk
