#pragma once
// A stable 32-bit identifier for a name (FNV-1a). Animation parameters and similar lookups by name
// are turned into these once and compared as numbers afterwards.
#include <cstdint>
#include <string_view>

namespace engine::core {

constexpr std::int32_t NameHash(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<std::int32_t>(h);
}

}  // namespace engine::core
