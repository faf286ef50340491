// A recorded autoplay session played back: the same matches with the same results and the same
// final save record, from the recorded pointer alone; and a broken recording is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/input/pointer.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/harness.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"
#include "game/core/data_manager.h"
#include "game/core/enums.h"
#include "game/core/game_manager.h"
#include "game/core/game_options.h"
#include "game/match/replay.h"
#include "game/scenes.h"
#include "tests/game/spine_fixture.h"

namespace {

// What a run left behind, gathered by the test itself rather than taken from the session's
// own comparison: every match's booking line and the save record at the end.
struct Outcome {
  std::vector<std::string> bookings;
  std::string finalSave;
};

// One run of the game as the executable makes it, headless, for `seconds` (0: until the
// replay quits), every match of it `only` when given (as the developer panel sets it). Returns
// whether the session's end check passed.
bool RunSession(const std::filesystem::path& dir, game::ReplayOptions flags, bool autoplay, double seconds,
                game::SessionRecord* recordOut = nullptr, Outcome* outcome = nullptr,
                game::Minigame only = game::Minigame::None) {
  engine::platform::LogCapture log;
  engine::platform::Prefs prefs((dir / "prefs.sqlite").string());
  engine::runtime::Harness harness;
  engine::ui::UiSystem ui(harness.engine());
  engine::tween::TweenSystem tweens(harness.engine());
  harness.world().Provide<engine::platform::Prefs>(&prefs);
  game::GameOptions options;
  options.autoplay = autoplay;
  std::uint64_t seed = 21;
  game::Session session;
  if (!session.Begin(harness.engine(), prefs, flags, seed, options.autoplay)) return false;
  engine::core::Random::Shared().Seed(seed);
  harness.world().Provide<game::GameOptions>(&options);
  if (session.replaying()) {
    harness.engine().SetBackend(
        std::make_unique<game::ReplayBackend>(std::make_unique<engine::runtime::HeadlessBackend>(), session));
  }
  game::RegisterScenes(harness.world().scenes());
  harness.world().LoadSceneNow(game::kFirstScene);
  if (only != game::Minigame::None) {
    for (int i = 0; i < 600 && !game::GameManager::exists(); ++i) harness.engine().Step();
    if (game::GameManager::exists()) game::GameManager::ins()->levelCheat = only;
  }
  harness.engine().Run(0, seconds);
  const bool ok = session.End(harness.engine(), prefs);
  if (recordOut != nullptr) *recordOut = session.record();
  if (outcome != nullptr) {
    for (const auto& line : log.lines())
      if (line.text.starts_with("Match booked: ")) outcome->bookings.push_back(line.text);
    outcome->finalSave = prefs.GetString(game::kGameSaveKey);
  }
  return ok;
}

TEST(ReplayTest, ARecordedAutoplaySessionReplaysToTheSameResultsAndSave) {
  const auto dir = spine_test::NewTempDir();
  const std::string file = (dir / "session.json").string();
  std::filesystem::create_directories(dir / "a");
  std::filesystem::create_directories(dir / "b");
  game::SessionRecord recorded;
  game::ReplayOptions rec;
  rec.record = file;
  Outcome original;
  ASSERT_TRUE(RunSession(dir / "a", rec, true, 50.0, &recorded, &original));
  ASSERT_GE(original.bookings.size(), 1u);
  EXPECT_EQ(recorded.results.size(), original.bookings.size());
  EXPECT_FALSE(recorded.pointer.empty());
  EXPECT_EQ(recorded.finalSave, original.finalSave);

  engine::platform::LogCapture log;
  game::ReplayOptions play;
  play.replay = file;
  Outcome replayed;
  EXPECT_TRUE(RunSession(dir / "b", play, false, 0.0, nullptr, &replayed));
  EXPECT_EQ(replayed.bookings, original.bookings);
  EXPECT_EQ(replayed.finalSave, original.finalSave);
  EXPECT_TRUE(log.Contains("Replay matches the recording"));
  EXPECT_FALSE(log.Contains("Lỗi Replay"));
  std::filesystem::remove_all(dir);
}

// Each minigame's own autoplay policy rolls its own dice (reaction times and the like); a
// replay plays the recorded finger without the policy, so any draw the policy took from the
// game's shared source would leave the replayed match drawing differently from the first one.
TEST(ReplayTest, EachMinigamesAutoplayLeavesTheMatchItsOwnDraws) {
  for (game::Minigame only : {game::Minigame::HitAndRun, game::Minigame::SidestepSlope, game::Minigame::Slither,
                              game::Minigame::GhostChaser, game::Minigame::PlatformPush}) {
    SCOPED_TRACE(std::string(game::MinigameName(only)));
    const auto dir = spine_test::NewTempDir();
    const std::string file = (dir / "session.json").string();
    std::filesystem::create_directories(dir / "a");
    std::filesystem::create_directories(dir / "b");
    game::ReplayOptions rec;
    rec.record = file;
    Outcome original;
    ASSERT_TRUE(RunSession(dir / "a", rec, true, 100.0, nullptr, &original, only));
    ASSERT_GE(original.bookings.size(), 2u);
    EXPECT_NE(original.bookings[1].find(game::MinigameName(only)), std::string::npos) << original.bookings[1];
    game::ReplayOptions play;
    play.replay = file;
    Outcome replayed;
    EXPECT_TRUE(RunSession(dir / "b", play, false, 0.0, nullptr, &replayed, only));
    EXPECT_EQ(replayed.bookings, original.bookings);
    EXPECT_TRUE(replayed.finalSave == original.finalSave) << "the final save records differ";
    std::filesystem::remove_all(dir);
  }
}

TEST(ReplayTest, AReplayStartsFromEveryPreferenceTheRecordingStartedFrom) {
  const auto dir = spine_test::NewTempDir();
  const std::string file = (dir / "session.json").string();
  std::uint64_t seed = 5;
  bool autoplay = false;
  {
    engine::platform::Prefs recorded;
    recorded.SetInt("CDPR/CCPA", 1);
    recorded.SetFloat("volume", 0.1 + 0.2);
    recorded.SetString(game::kGameSaveKey, R"({"gold":40})");
    engine::runtime::Harness harness;
    game::Session session;
    game::ReplayOptions rec;
    rec.record = file;
    ASSERT_TRUE(session.Begin(harness.engine(), recorded, rec, seed, autoplay));
    harness.Step();
    ASSERT_TRUE(session.End(harness.engine(), recorded));
  }
  engine::platform::Prefs other;  // the replay's folder: another consent answer and a stray key
  other.SetInt("CDPR/CCPA", 0);
  other.SetString("stray", "x");
  engine::runtime::Harness harness;
  game::Session session;
  game::ReplayOptions play;
  play.replay = file;
  ASSERT_TRUE(session.Begin(harness.engine(), other, play, seed, autoplay));
  EXPECT_EQ(other.GetInt("CDPR/CCPA", -1), 1);
  EXPECT_EQ(other.GetFloat("volume"), 0.1 + 0.2);
  EXPECT_EQ(other.GetString(game::kGameSaveKey), R"({"gold":40})");
  EXPECT_FALSE(other.HasKey("stray"));
  std::filesystem::remove_all(dir);
}

// Two pointer events in one frame leave only the frame's state in the recording; the order
// they are replayed in decides whether the finger is down afterwards.
TEST(ReplayTest, APressAndAReleaseInOneFrameReplayInTheOrderTheFingerEndedIn) {
  using Kind = engine::input::PointerEvent::Kind;
  struct Case {
    const char* what;
    std::vector<Kind> sameFrame;  // pushed with the finger already down
    bool heldAfter;
  };
  for (const Case& c : {Case{"a lift and a new press (a push, then steering on)", {Kind::Up, Kind::Down}, true},
                        Case{"a press and its lift (a quick tap)", {Kind::Up, Kind::Down, Kind::Up}, false}}) {
    SCOPED_TRACE(c.what);
    const auto dir = spine_test::NewTempDir();
    const std::string file = (dir / "session.json").string();
    std::uint64_t seed = 9;
    bool autoplay = false;
    {
      engine::platform::Prefs prefs;
      engine::runtime::Harness harness;
      game::Session session;
      game::ReplayOptions rec;
      rec.record = file;
      ASSERT_TRUE(session.Begin(harness.engine(), prefs, rec, seed, autoplay));
      harness.engine().pointer().Push({Kind::Down, {10.0f, 10.0f}});
      harness.Step();
      for (Kind k : c.sameFrame) harness.engine().pointer().Push({k, {20.0f, 20.0f}});
      harness.Step();
      ASSERT_EQ(harness.engine().pointer().held(), c.heldAfter);
      harness.Step();
      ASSERT_TRUE(session.End(harness.engine(), prefs));
    }
    engine::platform::Prefs prefs;
    engine::runtime::Harness harness;
    game::Session session;
    game::ReplayOptions play;
    play.replay = file;
    ASSERT_TRUE(session.Begin(harness.engine(), prefs, play, seed, autoplay));
    harness.engine().SetBackend(
        std::make_unique<game::ReplayBackend>(std::make_unique<engine::runtime::HeadlessBackend>(), session));
    harness.Step();
    EXPECT_TRUE(harness.engine().pointer().held());
    harness.Step();
    EXPECT_EQ(harness.engine().pointer().held(), c.heldAfter);
    EXPECT_TRUE(harness.engine().pointer().pressed());
    EXPECT_TRUE(harness.engine().pointer().released());
    std::filesystem::remove_all(dir);
  }
}

TEST(ReplayTest, ABrokenRecordingIsRefused) {
  const auto dir = spine_test::NewTempDir();
  const std::string file = (dir / "bad.json").string();
  std::ofstream(file) << "{\"seed\": 3, \"frames\":";
  engine::platform::LogCapture log;
  game::ReplayOptions play;
  play.replay = file;
  EXPECT_FALSE(RunSession(dir, play, false, 1.0));
  EXPECT_TRUE(log.Contains("Lỗi Replay:"));
  std::filesystem::remove_all(dir);
}

}  // namespace
