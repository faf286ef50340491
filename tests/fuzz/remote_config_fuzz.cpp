// The remote configuration as the analytics service fetches it (here from its file source):
// any answer either becomes the active values or a logged failed fetch, and every value reads
// as each kind without crashing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/http.h"
#include "engine/platform/json.h"
#include "engine/sdk/local_analytics.h"
#include "engine/sdk/remote_value.h"
#include "tests/fuzz/fuzz_support.h"

// Each input is written to a scratch file, fetched through a fresh LocalAnalytics, and the outcome
// compared with a separate parse of the same bytes. After a success, every top-level key is read
// back as each kind of value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Made once and never freed, so the client outlives every analytics object that is given it; the
  // same initialiser silences the log before the first fetch.
  static engine::platform::HttpClient* client = [] {
    fuzz_support::QuietLogs();
    return new engine::platform::HttpClient();
  }();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto path = fuzz_support::ScratchDir() / "remote_config.json";
  fuzz_support::WriteFile(path, text);

  engine::sdk::AnalyticsSettings settings;
  settings.remoteConfig = path.string();
  engine::sdk::LocalAnalytics analytics(*client, settings, "");
  bool answered = false, succeeded = false;
  analytics.FetchRemoteConfig([&](const engine::sdk::FetchResult& r) {
    answered = true;
    succeeded = r.succeeded();
  });
  // The answer must have come by the end of the second update, or the check below stops the run.
  analytics.Update(0.0);
  analytics.Update(0.0);
  fuzz_support::Check(answered, "every fetch is answered");

  const std::optional<engine::platform::Json> parsed = engine::platform::TryParseJson(text);
  const engine::platform::Json root = parsed.value_or(engine::platform::Json());
  // Valid JSON is not enough: [1] parses but must fail the fetch, and so must an object longer
  // than maxRemoteConfigBytes.
  fuzz_support::Check(succeeded == (parsed && root.is_object() && text.size() <= settings.maxRemoteConfigBytes),
                      "a fetch succeeds exactly for a JSON object");
  if (!succeeded) return 0;
  for (const auto& [key, value] : root.items()) {
    const engine::sdk::RemoteValue v = analytics.GetRemoteValue(key);
    fuzz_support::Check(v.present(), "every fetched key is active");
    (void)v.AsBool();
    (void)v.AsDouble();
    (void)v.AsString();
    (void)v.Describe();
    if (const auto whole = v.AsInt()) {
      fuzz_support::Check(v.AsDouble().has_value(), "a whole number is also a real");
    }
  }
  // The input may happen to contain this very key, so its presence is excused when root has it.
  fuzz_support::Check(!analytics.GetRemoteValue("\x01 no such key").present() || root.contains("\x01 no such key"),
                      "an unknown key is absent");
  return 0;
}
