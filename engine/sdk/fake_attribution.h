/*
 * Holds sent events in memory and counts reads of the identifier, so a test can check what was
 * sent and how often the identifier was asked for.
 */
#pragma once
// An attribution service for tests: records the events and answers a chosen device identifier.
#include <string>
#include <vector>

#include "engine/sdk/attribution.h"

namespace engine::sdk {

class FakeAttribution final : public Attribution {
 public:
  struct Event {
    std::string name;
    TextMap values;
  };

  explicit FakeAttribution(std::string deviceId = "fake-device") : deviceId_(std::move(deviceId)) {}

  void SendEvent(const std::string& name, const TextMap& values) override;
  std::string DeviceId() const override {
    ++deviceIdReads_;
    return deviceId_;
  }

  const std::vector<Event>& events() const { return events_; }
  std::vector<std::string> eventNames() const;
  int deviceIdReads() const { return deviceIdReads_; }
  // The identifier and its read count stay.
  void Clear() { events_.clear(); }

 private:
  std::string deviceId_;
  std::vector<Event> events_;
  // Mutable because DeviceId is const yet counts its calls.
  mutable int deviceIdReads_ = 0;
};

}  // namespace engine::sdk
