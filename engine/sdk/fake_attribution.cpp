/*
 * Appends each event with a copy of its values and lists the names in the order they were sent.
 */
#include "engine/sdk/fake_attribution.h"

namespace engine::sdk {

void FakeAttribution::SendEvent(const std::string& name, const TextMap& values) { events_.push_back({name, values}); }

std::vector<std::string> FakeAttribution::eventNames() const {
  std::vector<std::string> names;
  for (const Event& e : events_) names.push_back(e.name);
  return names;
}

}  // namespace engine::sdk
