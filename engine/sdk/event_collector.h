#pragma once
// Sends records to a collector address in batches over HTTP.
//
// Records wait in a bounded queue (the oldest give way when it is full). A batch leaves when
// enough records wait or the oldest has waited the interval; one batch is in flight at a time.
// A batch that fails for want of an answer, a 5xx or a 429 goes back to the front of the queue
// and is retried after a wait that doubles up to a cap; one the collector refuses with another
// 4xx is dropped with a log line, since sending it again cannot succeed. The body is a JSON
// array of the records; the token, when set, goes in a bearer header and never into the log.
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/platform/http.h"
#include "engine/sdk/json_lines_file.h"
#include "engine/sdk/services_settings.h"

namespace engine::sdk {

class EventCollector {
 public:
  // The client is polled by its owner; it must outlive this collector's requests or be
  // cancelled first (a completion after this collector is gone is ignored).
  EventCollector(platform::HttpClient& client, CollectorSettings settings);
  ~EventCollector();
  EventCollector(const EventCollector&) = delete;
  EventCollector& operator=(const EventCollector&) = delete;

  bool enabled() const { return !settings_.url.empty(); }

  // Any thread.
  void Enqueue(RecordJson record);
  // Main thread, once per frame, with the real time in seconds.
  void Update(double realNow);
  // Lets the next Update send what waits without waiting for the interval (pause, quit).
  void Flush();

  std::size_t queued() const;
  std::size_t dropped() const;
  std::size_t sent() const { return sent_; }
  bool inFlight() const { return inFlight_; }

 private:
  void Send(double realNow);
  void OnDone(const platform::HttpResponse& response, double sentAt);

  platform::HttpClient& client_;
  CollectorSettings settings_;
  mutable std::mutex mutex_;
  std::deque<RecordJson> queue_;
  std::size_t dropped_ = 0;
  bool dropping_ = false;  // inside a run of drops; logged once per run

  std::vector<RecordJson> batch_;  // the records of the batch in flight
  bool inFlight_ = false;
  bool flushRequested_ = false;
  double now_ = 0.0;
  double firstWaitingAt_ = -1.0;  // when the oldest waiting record was seen by Update
  double retryAt_ = 0.0;
  int failures_ = 0;
  std::size_t sent_ = 0;
  std::shared_ptr<EventCollector*> self_;
};

}  // namespace engine::sdk
