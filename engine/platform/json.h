#pragma once
// JSON for the whole game goes through nlohmann-json; this header is the one place that names it,
// plus a parse that reports failure instead of throwing, for outside input.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

using Json = nlohmann::json;

// Parses `text`; on malformed input logs "Lỗi <operation>:<reason>" and returns nothing.
std::optional<Json> ParseJson(std::string_view text, std::string_view operation);

// Reads and parses a file; a missing or malformed file is logged with its path.
std::optional<Json> ReadJsonFile(const std::string& path);

}  // namespace engine::platform
