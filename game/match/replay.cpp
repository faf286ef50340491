/*
 * Records a session to a JSON file, or plays one back and checks that it ends the same way. Begin
 * picks the mode, stores or restores the seed and preferences, and puts a session clock in the
 * world. While recording, Frame stores the pointer's changes; while replaying, ReplayBackend calls
 * FeedPointer to turn them back into events. Match results gather in one shared list through
 * NoteMatchResult, and End writes that list with the final save or compares both with the
 * recording.
 */
#include "game/match/replay.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/input/pointer.h"
#include "engine/platform/json.h"
#include "engine/platform/log.h"
#include "engine/platform/prefs.h"
#include "engine/runtime/options.h"
#include "game/core/data_manager.h"

namespace game {

namespace log = engine::platform::log;
using engine::platform::Json;

namespace {
// One list for the whole process, so a match can book its result without knowing of a Session;
// Begin empties it.
std::vector<std::string>& Results() {
  static std::vector<std::string> results;
  return results;
}
}  // namespace

void NoteMatchResult(const std::string& result) { Results().push_back(result); }

void AddReplayOptions(engine::runtime::Options& options, ReplayOptions& values) {
  options.Value("record", "FILE", "write the session (seed, switches, pointer of every frame, results) to FILE",
                [&values](const std::string& v) {
                  values.record = v;
                  return !v.empty();
                });
  options.Value("replay", "FILE", "play back a session recorded with --record and compare its results",
                [&values](const std::string& v) {
                  values.replay = v;
                  return !v.empty();
                });
}

std::int64_t SessionWallClock::LocalSeconds() const {
  // Whole seconds only: a start of 1000 and 2.7 s of real time give 1002.
  return start_ + static_cast<std::int64_t>(std::floor(engine_.clock().realTime()));
}

std::string SessionRecord::ToJson() const {
  Json j;
  // Kept as text because many JSON readers hold numbers as doubles, which cannot represent every
  // 64-bit seed; FromJson expects a string here.
  j["seed"] = std::to_string(seed);
  j["autoplay"] = autoplay;
  j["wallStart"] = wallStart;
  j["startSave"] = startSave;
  if (!startPrefs.empty()) j["startPrefs"] = Json::parse(startPrefs);
  j["frames"] = frames;
  Json p = Json::array();
  for (const PointerFrame& f : pointer) {
    // One bit each: a press still held is 1 + 2 = 3, a plain release 4, a tap within one frame 1 +
    // 4 = 5.
    const int flags = (f.pressed ? 1 : 0) | (f.held ? 2 : 0) | (f.released ? 4 : 0);
    p.push_back(Json::array({f.frame, flags, f.x, f.y}));
  }
  j["pointer"] = p;
  j["results"] = results;
  j["finalSave"] = finalSave;
  return j.dump();
}

// A missing key, a wrong type or a bad seed throws inside and comes back as false with the message
// in error. Fields are filled in order, so after a failure out may hold a mix of new and old
// values.
bool SessionRecord::FromJson(const std::string& text, SessionRecord& out, std::string& error) {
  try {
    std::string why;
    const std::optional<Json> parsed = engine::platform::TryParseJson(text, &why);
    if (!parsed) {
      error = why;
      return false;
    }
    const Json& j = *parsed;
    out.seed = std::stoull(j.at("seed").get<std::string>());
    out.autoplay = j.at("autoplay").get<bool>();
    out.wallStart = j.at("wallStart").get<std::int64_t>();
    out.startSave = j.at("startSave").get<std::string>();
    out.startPrefs.clear();
    if (j.contains("startPrefs")) {
      if (!j.at("startPrefs").is_object()) throw std::runtime_error("startPrefs is not an object");
      out.startPrefs = j.at("startPrefs").dump();
    }
    out.frames = j.at("frames").get<std::uint64_t>();
    out.pointer.clear();
    for (const Json& f : j.at("pointer")) {
      PointerFrame pf;
      pf.frame = f.at(0).get<std::uint64_t>();
      const int flags = f.at(1).get<int>();
      pf.pressed = (flags & 1) != 0;
      pf.held = (flags & 2) != 0;
      pf.released = (flags & 4) != 0;
      pf.x = f.at(2).get<float>();
      pf.y = f.at(3).get<float>();
      out.pointer.push_back(pf);
    }
    out.results = j.at("results").get<std::vector<std::string>>();
    out.finalSave = j.at("finalSave").get<std::string>();
    return true;
  } catch (const std::exception& e) {
    error = e.what();
    return false;
  }
}

// Replay wins when both files are named. With neither, it returns true and leaves the session
// inactive, adding no clock and no system.
bool Session::Begin(engine::runtime::Engine& engine, engine::platform::Prefs& prefs, const ReplayOptions& options,
                    std::uint64_t& seed, bool& autoplay) {
  options_ = options;
  Results().clear();
  if (!options.replay.empty()) {
    std::ifstream in(options.replay);
    std::stringstream text;
    text << in.rdbuf();
    std::string error = in ? "" : "cannot read the file";
    if (!in || !SessionRecord::FromJson(text.str(), record_, error)) {
      log::Failure("Replay", options.replay + ": " + error);
      return false;
    }
    replaying_ = true;
    seed = record_.seed;
    autoplay = false;  // the recording plays, not the policy
    if (!record_.startPrefs.empty()) {
      // The whole store as the recording began (the consent answer, the volumes, the
      // attribution id...): any difference between the two folders would change the session.
      prefs.DeleteAll();
      const Json stored = Json::parse(record_.startPrefs);
      for (const auto& [key, value] : stored.items()) {
        // The tag decides the type, so a float saved as 2.0 goes back as a float. An entry whose
        // value does not fit its tag is skipped and, after DeleteAll, stays unset.
        if (value.contains("i") && value["i"].is_number_integer()) {
          prefs.SetInt(key, value["i"].get<std::int64_t>());
        } else if (value.contains("f") && value["f"].is_number()) {
          prefs.SetFloat(key, value["f"].get<double>());
        } else if (value.contains("s") && value["s"].is_string()) {
          prefs.SetString(key, value["s"].get<std::string>());
        }
      }
    } else if (record_.startSave.empty()) {
      prefs.Delete(kGameSaveKey);
    } else {
      prefs.SetString(kGameSaveKey, record_.startSave);
    }
    log::Infof("Replaying {} ({} frames, seed {})", options.replay, record_.frames, record_.seed);
  } else if (!options.record.empty()) {
    recording_ = true;
    record_.seed = seed;
    record_.autoplay = autoplay;
    record_.wallStart = engine::time::SystemWallClock().LocalSeconds();
    record_.startSave = prefs.GetString(kGameSaveKey);
    Json all = Json::object();
    for (const auto& [key, value] : prefs.All()) {
      if (const auto* i = std::get_if<std::int64_t>(&value)) {
        all[key] = {{"i", *i}};
      } else if (const auto* f = std::get_if<double>(&value)) {
        all[key] = {{"f", *f}};
      } else {
        all[key] = {{"s", std::get<std::string>(value)}};
      }
    }
    // By default dump throws on invalid UTF-8; replace writes a substitute character instead.
    record_.startPrefs = all.dump(-1, ' ', false, Json::error_handler_t::replace);
  } else {
    return true;
  }
  // Both modes take the start time from record_, so the dates agree. The session owns the clock
  // while the world is handed only its address, which End takes back.
  wall_ = std::make_unique<SessionWallClock>(engine, record_.wallStart);
  engine.world().Provide<engine::time::WallClock>(wall_.get());
  engine.AddSystem(*this);
  return true;
}

void Session::FeedPointer(engine::runtime::Engine& engine) {
  if (!replaying_) return;
  const std::uint64_t frame = engine.clock().frameCount();
  using Kind = engine::input::PointerEvent::Kind;
  bool down = engine.pointer().held();
  // Takes every entry up to the current frame, so one whose frame was passed over is still fed, in
  // order.
  while (next_ < record_.pointer.size() && record_.pointer[next_].frame <= frame) {
    const PointerFrame& f = record_.pointer[next_++];
    const glm::vec2 at(f.x, f.y);
    // A frame keeps only what the finger did, not the order: a press while the finger was still
    // down must have followed a lift (a push, then steering on), and a press and a release with
    // the finger up at the end were a tap.
    if (f.pressed) {
      // With the finger down, an entry of pressed and held becomes Up, Down; with it up, pressed,
      // released and held become Down, Up, Down.
      if (down) {
        engine.pointer().Push({Kind::Up, at});
      } else if (f.released && f.held) {
        engine.pointer().Push({Kind::Down, at});
        engine.pointer().Push({Kind::Up, at});
      }
      engine.pointer().Push({Kind::Down, at});
      if (f.released && !f.held) engine.pointer().Push({Kind::Up, at});
    } else if (f.released) {
      engine.pointer().Push({Kind::Up, at});
    } else {
      engine.pointer().Push({Kind::Move, at});
    }
    // The pushed events have not reached the pointer yet, so the finger's state is carried by hand
    // to the next entry.
    down = f.held;
  }
  if (frame >= record_.frames) engine.RequestQuit();
}

void Session::Frame(engine::runtime::Engine& engine) {
  if (!recording_) return;
  const engine::input::Pointer& p = engine.pointer();
  PointerFrame f;
  f.frame = engine.clock().frameCount();
  f.pressed = p.pressed();
  f.held = p.held();
  f.released = p.released();
  f.x = p.position().x;
  f.y = p.position().y;
  // Copies with the frame number blanked, because the comparison covers every field; a finger
  // resting in place then adds no entries.
  PointerFrame a = f, b = last_;
  a.frame = b.frame = 0;
  // A frame is kept when anything but its number changed, and a press or release always.
  if (!(a == b) || f.pressed || f.released) record_.pointer.push_back(f);
  last_ = f;
}

bool Session::End(engine::runtime::Engine& engine, engine::platform::Prefs& prefs) {
  if (!active()) return true;
  engine.RemoveSystem(*this);
  // Withdraws only its own clock; one provided by someone else since Begin is left in place.
  if (engine.world().Service<engine::time::WallClock>() == wall_.get()) {
    engine.world().Provide<engine::time::WallClock>(nullptr);
  }
  const std::string finalSave = prefs.GetString(kGameSaveKey);
  if (recording_) {
    record_.frames = engine.clock().frameCount();
    record_.results = Results();
    record_.finalSave = finalSave;
    std::ofstream out(options_.record);
    out << record_.ToJson();
    if (!out) {
      log::Failure("Record", options_.record + ": cannot write the recording");
      return false;
    }
    log::Infof("Session recorded to {} ({} frames, {} matches)", options_.record, record_.frames,
               record_.results.size());
    return true;
  }
  // Compares count, order and text. The save is checked even if this fails, so the log can show
  // both differences.
  bool same = Results() == record_.results;
  if (!same) {
    log::Failure("Replay", "match results differ: " + std::to_string(Results().size()) + " against " +
                               std::to_string(record_.results.size()) + " recorded");
  }
  if (finalSave != record_.finalSave) {
    log::Failure("Replay", "the final save record differs from the recording");
    same = false;
  }
  if (same) log::Infof("Replay matches the recording ({} matches)", record_.results.size());
  return same;
}

void ReplayBackend::PollEvents(engine::runtime::Engine& engine) {
  // The inner backend polls first, so the recorded events are pushed behind its own.
  inner_->PollEvents(engine);
  session_.FeedPointer(engine);
}

}  // namespace game
