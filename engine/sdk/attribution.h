#pragma once
// The attribution service as the game sees it: events with a map of texts, and the device
// identifier of this installation.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace engine::sdk {

// A map of texts that keeps its keys in the order they were first set; setting a key again
// replaces its value in place.
class TextMap {
 public:
  using Entry = std::pair<std::string, std::string>;
  TextMap() = default;
  TextMap(std::initializer_list<Entry> entries);

  void Set(const std::string& key, std::string value);
  const std::string* Find(const std::string& key) const;
  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  bool operator==(const TextMap&) const = default;

 private:
  std::vector<Entry> entries_;
};

class Attribution {
 public:
  virtual ~Attribution() = default;
  virtual void SendEvent(const std::string& name, const TextMap& values) = 0;
  // The same text for the whole life of the installation.
  virtual std::string DeviceId() const = 0;
};

}  // namespace engine::sdk
