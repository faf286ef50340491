// The geo-location lookup's reply as the consent step reads it: any body reads as a country or
// as nothing, and the answer is an object exactly when the body is a JSON object.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/json.h"
#include "game/services/cdpr_ccpa.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz_support::QuietLogs(), true);
  (void)quiet;
  const std::string body(reinterpret_cast<const char*>(data), size);
  game::Country country;
  const bool read = game::CDPR_CCPA::ParseCountry(body, country);
  const std::optional<engine::platform::Json> root = engine::platform::TryParseJson(body);
  fuzz_support::Check(read == (root && root->is_object()), "a reply reads exactly when it is an object");
  if (read) (void)game::CDPR_CCPA::IsCaliforniaRegion(country.regionName);
  return 0;
}
