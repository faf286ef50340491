// The cost of one analytics event as the game sends it (a level_start with five parameters):
// the local service building the record, writing it as a JSON line and flushing the file,
// against the bare work it cannot avoid, appending the same prepared line to a file and
// flushing it. The ratio of the two is the service's own overhead.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/http.h"
#include "engine/sdk/local_analytics.h"

namespace {

const engine::sdk::EventParameters kParameters = {{"name_game_cur", std::string("WackyRun")},
                                                  {"rank", std::string("2")},
                                                  {"map", std::string("0")},
                                                  {"level", std::string("12")},
                                                  {"current_money", std::string("1250")}};

std::filesystem::path BenchDir(const char* name) {
  auto dir = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

void BM_LocalAnalyticsEvent(benchmark::State& state) {
  const auto dir = BenchDir("pocket-bench-analytics");
  engine::platform::HttpClient client;
  engine::sdk::LocalAnalytics analytics(client, engine::sdk::AnalyticsSettings{}, dir.string());
  for (auto _ : state) analytics.LogEvent("level_start", kParameters);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LocalAnalyticsEvent);

void BM_BareLineAppend(benchmark::State& state) {
  const auto dir = BenchDir("pocket-bench-bare");
  std::ofstream out(dir / "bare.jsonl", std::ios::app | std::ios::binary);
  const std::string line =
      R"({"time":"2026-12-23T10:40:00.123Z","kind":"event","name":"level_start","parameters":{"name_game_cur":"WackyRun","rank":"2","map":"0","level":"12","current_money":"1250"}})";
  for (auto _ : state) {
    out << line << '\n';
    out.flush();
  }
  out.close();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BareLineAppend);

}  // namespace

BENCHMARK_MAIN();
