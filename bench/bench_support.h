#pragma once
// Pieces several benchmarks share: a reporter that prints engine-layer timings as ratios to the
// bare library doing the same work, and a backend wrapper that times the window's presentation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/runtime/engine.h"

namespace bench_support {

// Prints, after the usual table, each "X/engine" median over its "X/bare" median.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      medians_[r.run_name.function_name] = {r.GetAdjustedRealTime(), r.time_unit};
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    PrintEngineOverBare();
    PrintMore();
  }

 protected:
  // The median seconds per iteration of the named benchmark, or 0 when it did not run.
  double Seconds(const std::string& name) const {
    const auto it = medians_.find(name);
    return it == medians_.end() ? 0.0 : it->second.first / benchmark::GetTimeUnitMultiplier(it->second.second);
  }
  // A benchmark's own ratios, printed after the engine/bare ones.
  virtual void PrintMore() {}

 private:
  void PrintEngineOverBare() {
    for (const auto& [name, t] : medians_) {
      const auto slash = name.rfind("/engine");
      if (slash == std::string::npos) continue;
      const auto bare = medians_.find(name.substr(0, slash) + "/bare");
      if (bare == medians_.end() || bare->second.first <= 0) continue;
      const char* unit = benchmark::GetTimeUnitString(t.second);
      std::printf("RATIO %s engine/bare = %.2f (%.3g %s vs %.3g %s)\n", name.substr(0, slash).c_str(),
                  t.first / bare->second.first, t.first, unit, bare->second.first, unit);
    }
  }

  std::map<std::string, std::pair<double, benchmark::TimeUnit>> medians_;
};

inline int RunWith(benchmark::BenchmarkReporter& reporter, int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

// Passes everything to the window's backend and adds up the time its Present takes (the buffer
// swap), so a benchmark can tell the driver's share from the game's. The frame limiter waits as
// the next frame starts, and not at all once the clock's target is off.
class TimedBackend final : public engine::runtime::Backend {
 public:
  explicit TimedBackend(std::unique_ptr<engine::runtime::Backend> inner) : inner_(std::move(inner)) {}
  void PollEvents(engine::runtime::Engine& e) override { inner_->PollEvents(e); }
  double NextFrameDelta(engine::runtime::Engine& e) override { return inner_->NextFrameDelta(e); }
  void Present(engine::runtime::Engine& e) override {
    const auto t = std::chrono::steady_clock::now();
    inner_->Present(e);
    presentSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
  }
  // What the game skips when nothing is drawn it skips here too: the headless runs measure what
  // a --headless run does.
  bool headless() const override { return inner_->headless(); }
  double presentSeconds = 0.0;

 private:
  std::unique_ptr<engine::runtime::Backend> inner_;
};

}  // namespace bench_support
