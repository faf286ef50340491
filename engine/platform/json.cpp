#include "engine/platform/json.h"

#include <fstream>
#include <sstream>

#include "engine/platform/log.h"

namespace engine::platform {

std::optional<Json> ParseJson(std::string_view text, std::string_view operation) {
  Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (value.is_discarded()) {
    log::Failure(operation, "malformed JSON");
    return std::nullopt;
  }
  return value;
}

std::optional<Json> ReadJsonFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    log::Failure("ReadJsonFile", fmt::format("cannot open '{}'", path));
    return std::nullopt;
  }
  std::stringstream buffer;
  buffer << in.rdbuf();
  return ParseJson(buffer.str(), "ReadJsonFile " + path);
}

}  // namespace engine::platform
