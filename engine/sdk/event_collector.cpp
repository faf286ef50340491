/*
 * Moves records from a mutex-guarded queue into HTTP requests. Enqueue touches only the queue and
 * its drop bookkeeping; Update decides when a batch is due, Send takes it out of the queue, and
 * OnDone counts it, drops it or puts it back. The batch, timing and retry fields have no lock, so
 * Update, Flush and the HTTP completion belong on one thread.
 */
#include "engine/sdk/event_collector.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/log.h"

namespace engine::sdk {

EventCollector::EventCollector(platform::HttpClient& client, CollectorSettings settings)
    : client_(client), settings_(std::move(settings)), self_(std::make_shared<EventCollector*>(this)) {}

EventCollector::~EventCollector() { *self_ = nullptr; }

void EventCollector::Enqueue(RecordJson record) {
  if (!enabled()) return;
  std::lock_guard lock(mutex_);
  queue_.push_back(std::move(record));
  // With a limit of 3, a fourth record pushes out the first.
  if (queue_.size() > static_cast<std::size_t>(settings_.queueLimit)) {
    queue_.pop_front();
    ++dropped_;
    if (!dropping_) platform::log::Warning("analytics collector queue full: dropping the oldest events");
    dropping_ = true;
  }
}

void EventCollector::Flush() { flushRequested_ = true; }

std::size_t EventCollector::queued() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

std::size_t EventCollector::dropped() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void EventCollector::Update(double realNow) {
  now_ = realNow;
  if (!enabled() || inFlight_) return;
  std::size_t waiting;
  {
    std::lock_guard lock(mutex_);
    waiting = queue_.size();
    // Once there is room again, the next overflow counts as a new run and warns again.
    if (waiting < static_cast<std::size_t>(settings_.queueLimit)) dropping_ = false;
  }
  if (waiting == 0) {
    firstWaitingAt_ = -1.0;
    flushRequested_ = false;
    return;
  }
  // The interval counts from the first Update that sees a record, not from Enqueue.
  if (firstWaitingAt_ < 0.0) firstWaitingAt_ = realNow;
  if (realNow < retryAt_) return;
  const bool full = waiting >= static_cast<std::size_t>(settings_.batchSize);
  const bool due = realNow - firstWaitingAt_ >= settings_.intervalSeconds;
  // After a failure the batch goes as soon as retryAt_ has passed, even if it is neither full nor
  // due.
  if (full || due || flushRequested_ || failures_ > 0) Send(realNow);
}

void EventCollector::Send(double realNow) {
  RecordJson body = RecordJson::array();
  {
    std::lock_guard lock(mutex_);
    const std::size_t n = std::min(queue_.size(), static_cast<std::size_t>(settings_.batchSize));
    batch_.assign(std::make_move_iterator(queue_.begin()), std::make_move_iterator(queue_.begin() + n));
    queue_.erase(queue_.begin(), queue_.begin() + n);
  }
  for (const RecordJson& r : batch_) body.push_back(r);
  platform::HttpRequest request{.method = "POST",
                                .url = settings_.url,
                                .body = ToJsonLine(body),
                                .contentType = "application/json",
                                .timeoutSeconds = settings_.timeoutSeconds};
  if (!settings_.token.empty()) request.headers.emplace_back("Authorization", "Bearer " + settings_.token);
  // Set before the client is called, so that a completion running inside that call would not have
  // its reset overwritten.
  inFlight_ = true;
  flushRequested_ = false;
  // The destructor nulls the inner pointer and releases the only lasting owner, so a late
  // completion finds nothing to call.
  std::weak_ptr<EventCollector*> self = self_;
  client_.Send(std::move(request), [self, realNow](const platform::HttpResponse& response) {
    if (auto alive = self.lock(); alive && *alive) (*alive)->OnDone(response, realNow);
  });
}

void EventCollector::OnDone(const platform::HttpResponse& response, double sentAt) {
  inFlight_ = false;
  if (response.result == platform::HttpResult::Success) {
    sent_ += batch_.size();
    batch_.clear();
    failures_ = 0;
    retryAt_ = 0.0;
    std::lock_guard lock(mutex_);
    // Records that arrived during the request start a fresh interval.
    firstWaitingAt_ = queue_.empty() ? -1.0 : now_;
    return;
  }
  const bool retryable =
      response.result == platform::HttpResult::ConnectionError || response.status >= 500 || response.status == 429;
  if (!retryable) {
    platform::log::Failure("EventCollector", fmt::format("{}; {} events dropped", response.error, batch_.size()));
    batch_.clear();
    failures_ = 0;
    return;
  }
  ++failures_;
  // With retrySeconds 2 and retryMaxSeconds 60 the waits run 2, 4, 8, 16, 32, then 60. Capping the
  // exponent at 30 keeps the power bounded during a long outage.
  const double wait =
      std::min(settings_.retryMaxSeconds, settings_.retrySeconds * std::pow(2.0, std::min(failures_ - 1, 30)));
  retryAt_ = std::max(now_, sentAt) + wait;
  platform::log::Failure("EventCollector",
                         fmt::format("{}; {} events wait {} s for another try", response.error, batch_.size(), wait));
  std::lock_guard lock(mutex_);
  // Going back in front keeps the sending order; it also means the trim below removes the returned
  // records first.
  queue_.insert(queue_.begin(), std::make_move_iterator(batch_.begin()), std::make_move_iterator(batch_.end()));
  batch_.clear();
  while (queue_.size() > static_cast<std::size_t>(settings_.queueLimit)) {
    queue_.pop_front();
    ++dropped_;
  }
}

}  // namespace engine::sdk
