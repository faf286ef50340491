#pragma once
// JSON for the whole game goes through nlohmann-json; this header is the one place that names it,
// plus a parse that reports failure instead of throwing, for outside input.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine::platform {

using Json = nlohmann::json;

// Deeper than this, outside text is refused before it is parsed: copying or printing a value
// recurses once a level, so a few hundred kilobytes of brackets would overflow the stack. Every
// file and reply the game reads stays under ten levels.
inline constexpr int kMaxJsonDepth = 64;

// Parses outside text without logging: nothing for malformed text or text nested deeper than
// kMaxJsonDepth, with the reason in `error` when given.
std::optional<Json> TryParseJson(std::string_view text, std::string* error = nullptr);

// Parses `text`; on malformed or too deeply nested input logs "Lỗi <operation>:<reason>" and
// returns nothing.
std::optional<Json> ParseJson(std::string_view text, std::string_view operation);

// The start of an outside value for a log line: at most `maxBytes`, cut on a character
// boundary and marked with the full size when cut.
std::string LogExcerpt(std::string_view text, std::size_t maxBytes = 120);

// Reads and parses a file; a missing or malformed file is logged with its path.
std::optional<Json> ReadJsonFile(const std::string& path);

}  // namespace engine::platform
