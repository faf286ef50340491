#pragma once
// Session recording and replay. --record FILE writes the seed, the switches that change play,
// the wall-clock start, the save record the session began from, the pointer's state in every
// frame where it changed, and at the end the per-match results and the final save record.
// --replay FILE plays such a file back: same seed, same start, the recorded pointer instead of
// the player (and instead of the autoplay policy), and at the end it compares the results and
// the final save record with the recording and says whether they match.
//
// Replays are exact for headless sessions (fixed 1/60 s frames); in a window leave the mouse
// alone, since the window's own pointer events still arrive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/time/wall_clock.h"

namespace engine::runtime {
class Options;
}
namespace engine::platform {
class Prefs;
}

namespace game {

struct ReplayOptions {
  std::string record;
  std::string replay;
};
void AddReplayOptions(engine::runtime::Options& options, ReplayOptions& values);

// One match's result as the session books it ("WackyRun won").
void NoteMatchResult(const std::string& result);

// The pointer in one frame.
struct PointerFrame {
  std::uint64_t frame = 0;
  bool pressed = false, held = false, released = false;
  float x = 0.0f, y = 0.0f;
  bool operator==(const PointerFrame&) const = default;
};

struct SessionRecord {
  std::uint64_t seed = 0;
  bool autoplay = false;
  std::int64_t wallStart = 0;
  std::string startSave;
  // Every preference the session began with, as JSON {"key": {"i"|"f"|"s": value}}; empty in
  // recordings made before they were kept, which then restore only the save record.
  std::string startPrefs;
  std::uint64_t frames = 0;
  std::vector<PointerFrame> pointer;  // frames where the state changed
  std::vector<std::string> results;
  std::string finalSave;

  std::string ToJson() const;
  static bool FromJson(const std::string& text, SessionRecord& out, std::string& error);
};

// The wall clock of a recorded or replayed session: its start plus the engine's real time, so a
// headless session sees the same dates both times.
class SessionWallClock final : public engine::time::WallClock {
 public:
  SessionWallClock(engine::runtime::Engine& engine, std::int64_t start) : engine_(engine), start_(start) {}
  std::int64_t LocalSeconds() const override;

 private:
  engine::runtime::Engine& engine_;
  std::int64_t start_;
};

class Session : public engine::runtime::System {
 public:
  // Before the first scene: for a replay, reads the file (false on failure, logged), restores
  // the recorded save and switches; sets `seed` and `autoplay` to what the session uses.
  bool Begin(engine::runtime::Engine& engine, engine::platform::Prefs& prefs, const ReplayOptions& options,
             std::uint64_t& seed, bool& autoplay);
  // After the run: writes the recording, or compares the replay. Returns false on a mismatch.
  bool End(engine::runtime::Engine& engine, engine::platform::Prefs& prefs);
  bool active() const { return recording_ || replaying_; }
  bool replaying() const { return replaying_; }
  // Frames a replay lasts (0 when not replaying).
  std::uint64_t replayFrames() const { return replaying_ ? record_.frames : 0; }

  // Feeds the recorded pointer of the coming frame (replay), before the pointer takes its events.
  void FeedPointer(engine::runtime::Engine& engine);
  void Frame(engine::runtime::Engine& engine) override;

  const SessionRecord& record() const { return record_; }

 private:
  ReplayOptions options_;
  SessionRecord record_;
  std::unique_ptr<SessionWallClock> wall_;
  bool recording_ = false;
  bool replaying_ = false;
  std::size_t next_ = 0;
  PointerFrame last_;
};

// A backend that lets `session` feed the recorded pointer in before each frame. It reports a
// person at the controls (not headless), so no policy answers for the player.
class ReplayBackend final : public engine::runtime::Backend {
 public:
  ReplayBackend(std::unique_ptr<engine::runtime::Backend> inner, Session& session)
      : inner_(std::move(inner)), session_(session) {}
  void PollEvents(engine::runtime::Engine& engine) override;
  double NextFrameDelta(engine::runtime::Engine& engine) override { return inner_->NextFrameDelta(engine); }
  void Present(engine::runtime::Engine& engine) override { inner_->Present(engine); }
  bool headless() const override { return false; }

 private:
  std::unique_ptr<engine::runtime::Backend> inner_;
  Session& session_;
};

}  // namespace game
