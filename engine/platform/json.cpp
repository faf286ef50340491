/*
 * Turns outside text into JSON values and reports failure by an empty optional. Text passes a
 * nesting scan before the parser sees it. File reading goes through the logging parse, which
 * relies on the quiet one for both checks and the reason.
 */
#include "engine/platform/json.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/platform/log.h"

namespace engine::platform {

namespace {

// The deepest nesting of arrays and objects, counted outside strings; stops once past `limit`.
int NestingDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        // Skips the escaped character, so the quote in "a\"[" does not end the string and the
        // bracket stays uncounted.
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      // Past the limit the result is limit + 1, not the true depth.
      if (deepest > limit) break;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

}  // namespace

std::optional<Json> TryParseJson(std::string_view text, std::string* error) {
  if (NestingDepth(text, kMaxJsonDepth) > kMaxJsonDepth) {
    if (error) *error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
    return std::nullopt;
  }
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    if (error) *error = "malformed JSON";
    return std::nullopt;
  }
  return value;
}

std::optional<Json> ParseJson(std::string_view text, std::string_view operation) {
  std::string error;
  std::optional<Json> value = TryParseJson(text, &error);
  if (!value) log::Failure(operation, error);
  return value;
}

std::string LogExcerpt(std::string_view text, std::size_t maxBytes) {
  if (text.size() <= maxBytes) return std::string(text);
  // text[cut] is the first byte dropped: for the 3 bytes of "aé" and maxBytes 2, the cut moves
  // back to 1.
  std::size_t cut = maxBytes;
  // Back to the start of a UTF-8 sequence, so the line stays valid text.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return fmt::format("{}… ({} bytes)", text.substr(0, cut), text.size());
}

std::optional<Json> ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Failure("ReadJsonFile", fmt::format("cannot open '{}'", path));
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  // An empty file opens, then fails here as malformed.
  return ParseJson(buffer.str(), "ReadJsonFile " + path);
}

}  // namespace engine::platform
