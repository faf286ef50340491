// The save record's text, against the JSON library doing the same work: writing the record in
// its fixed member order, reading it back with every member checked, and one whole save (text
// plus the preferences' flush) against the bare flush of the same text.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/platform/json.h"
#include "engine/platform/prefs.h"
#include "game/core/game_save.h"

namespace {

game::GameSave TypicalRecord() {
  game::GameSave s = game::GameSave::Fresh(20000);
  s.isNew = false;
  s.gold = 12345;
  s.difficulty = 2.3333333f;
  for (int k = 0; k < 11; ++k) s.list_Minigames.push_back({k, "Minigame" + std::to_string(k), {0, 1, 2, 2, 1}});
  for (int k = 0; k < 16; ++k) {
    s.listSkins_Body.emplace_back("Body_" + std::to_string(k));
    s.listSkins_Hair.emplace_back("Hair_" + std::to_string(k));
  }
  for (int k = 0; k < 8; ++k) {
    s.listSkins_Full.emplace_back("Full_" + std::to_string(k));
    s.listSkins_Hand.emplace_back("hand_" + std::to_string(k));
  }
  return s;
}

void BM_SaveRecord_Write(benchmark::State& state) {
  const game::GameSave s = TypicalRecord();
  for (auto _ : state) benchmark::DoNotOptimize(game::ToJson(s));
}
BENCHMARK(BM_SaveRecord_Write);

// The library writing the same members from an ordered object already built.
void BM_SaveRecord_WriteLibrary(benchmark::State& state) {
  const nlohmann::ordered_json j = nlohmann::ordered_json::parse(game::ToJson(TypicalRecord()));
  for (auto _ : state) benchmark::DoNotOptimize(j.dump());
}
BENCHMARK(BM_SaveRecord_WriteLibrary);

void BM_SaveRecord_Read(benchmark::State& state) {
  const std::string text = game::ToJson(TypicalRecord());
  for (auto _ : state) benchmark::DoNotOptimize(game::ParseGameSave(text, 20000));
}
BENCHMARK(BM_SaveRecord_Read);

void BM_SaveRecord_ReadLibrary(benchmark::State& state) {
  const std::string text = game::ToJson(TypicalRecord());
  for (auto _ : state) benchmark::DoNotOptimize(engine::platform::Json::parse(text));
}
BENCHMARK(BM_SaveRecord_ReadLibrary);

// One save as ChangeGold makes it: the record's text and a flushed SQLite transaction.
void BM_SaveRecord_SaveAndFlush(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "pocket-bench-save.sqlite";
  std::filesystem::remove(path);
  engine::platform::Prefs prefs(path.string());
  game::GameSave s = TypicalRecord();
  for (auto _ : state) {
    s.gold += 1;
    prefs.SetString("GameSave", game::ToJson(s));
    prefs.Flush();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveRecord_SaveAndFlush);

void BM_SaveRecord_FlushOnly(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "pocket-bench-flush.sqlite";
  std::filesystem::remove(path);
  engine::platform::Prefs prefs(path.string());
  const std::string text = game::ToJson(TypicalRecord());
  int n = 0;
  for (auto _ : state) {
    prefs.SetString("GameSave", text + std::to_string(++n));
    prefs.Flush();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveRecord_FlushOnly);

}  // namespace
BENCHMARK_MAIN();
