/*
 * Stores a small map of texts as a plain vector searched from the front, so a lookup takes time in
 * proportion to its size.
 */
#include "engine/sdk/attribution.h"

namespace engine::sdk {

TextMap::TextMap(std::initializer_list<Entry> entries) {
  for (const Entry& e : entries) Set(e.first, e.second);
}

void TextMap::Set(const std::string& key, std::string value) {
  for (Entry& e : entries_) {
    if (e.first == key) {
      e.second = std::move(value);
      return;
    }
  }
  entries_.emplace_back(key, std::move(value));
}

// The pointer can go stale once Set adds another key.
const std::string* TextMap::Find(const std::string& key) const {
  for (const Entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

}  // namespace engine::sdk
