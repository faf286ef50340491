// The deployment settings file: whatever it holds, loading ends with usable settings (defaults
// where the file is unusable) and never stops the start-up.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sdk/services_settings.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (fuzz_support::QuietLogs(), true);
  (void)quiet;
  const auto path = fuzz_support::ScratchDir() / "services.json";
  fuzz_support::WriteFile(path, std::string(reinterpret_cast<const char*>(data), size));
  const engine::sdk::ServicesSettings s = engine::sdk::LoadServicesSettings(path.string());
  const auto& c = s.analytics.collector;
  fuzz_support::Check(c.url.empty() || engine::sdk::IsWebAddress(c.url), "only web addresses are collected to");
  for (const std::string* file : {&s.analytics.eventsFile, &s.attribution.eventsFile}) {
    fuzz_support::Check(!file->empty() && file->find('/') == std::string::npos && *file != "." && *file != "..",
                        "event files stay inside the data folder");
  }
  (void)engine::sdk::Redacted(c.token);
  (void)engine::sdk::Redacted(s.attribution.devKey);
  return 0;
}
