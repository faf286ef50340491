#include "game/audio/sound_bank.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/random.h"
#include "engine/platform/threads.h"

namespace game {

namespace {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

struct Synth {
  std::vector<float> s;
  void Silence(double seconds) { s.resize(s.size() + static_cast<std::size_t>(seconds * kRate), 0.0f); }
  // A tone sliding from f0 to f1 with a short attack and an exponential decay.
  void Tone(double f0, double f1, double seconds, double amp, double decay, bool square = false,
            std::size_t at = SIZE_MAX) {
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    if (at == SIZE_MAX) at = s.size();
    if (s.size() < at + n) s.resize(at + n, 0.0f);
    double phase = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double f = f0 + (f1 - f0) * (t / seconds);
      phase += 2.0 * kPi * f / kRate;
      double v = square ? (std::sin(phase) >= 0 ? 1.0 : -1.0) * 0.5 : std::sin(phase);
      const double env = std::min(1.0, t / 0.004) * std::exp(-decay * t);
      s[at + i] += static_cast<float>(v * amp * env);
    }
  }
  // Filtered noise: a low-pass of white noise, for splashes, bursts and whooshes.
  void Noise(double seconds, double amp, double decay, double smooth, std::uint64_t seed, bool swell = false) {
    engine::core::Random random(seed);
    const std::size_t n = static_cast<std::size_t>(seconds * kRate);
    const std::size_t at = s.size();
    s.resize(at + n, 0.0f);
    double y = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double white = random.Range(-1.0f, 1.0f);
      y += (white - y) * smooth;
      double env = swell ? std::sin(kPi * t / seconds) : std::min(1.0, t / 0.003) * std::exp(-decay * t);
      s[at + i] = static_cast<float>(y * amp * env);
    }
  }
  engine::audio::ClipPtr Done(const std::string& name) {
    for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
    auto clip = std::make_shared<engine::audio::AudioClip>();
    clip->name = name;
    clip->sampleRate = kRate;
    clip->channels = 1;
    clip->samples = std::move(s);
    return clip;
  }
};

engine::audio::ClipPtr Make(const std::string& name) {
  Synth x;
  if (name == "click") {
    x.Tone(1800, 1200, 0.04, 0.5, 90);
  } else if (name == "hit") {
    x.Tone(180, 60, 0.18, 0.8, 22);
  } else if (name == "punch") {
    x.Noise(0.12, 0.7, 30, 0.25, 11);
    x.Tone(140, 50, 0.12, 0.6, 25, false, 0);
  } else if (name == "splash") {
    x.Noise(0.5, 0.6, 6, 0.5, 12);
  } else if (name == "drown") {
    for (int i = 0; i < 5; ++i) x.Tone(300 + 60 * i, 500 + 60 * i, 0.08, 0.35, 20);
  } else if (name == "pop") {
    x.Tone(900, 300, 0.07, 0.7, 45);
  } else if (name == "bomb") {
    x.Noise(0.7, 0.9, 5, 0.08, 13);
    x.Tone(80, 30, 0.5, 0.7, 6, false, 0);
  } else if (name == "coin") {
    x.Tone(988, 988, 0.07, 0.45, 18, true);
    x.Tone(1319, 1319, 0.22, 0.45, 12, true);
  } else if (name == "countdown") {
    x.Tone(880, 880, 0.09, 0.5, 25, true);
  } else if (name == "win") {
    const double notes[] = {523.25, 659.25, 783.99, 1046.5};
    for (double f : notes) x.Tone(f, f, 0.14, 0.45, 8, true);
    x.Tone(1046.5, 1046.5, 0.35, 0.45, 5, true);
  } else if (name == "lose") {
    const double notes[] = {392.0, 349.23, 311.13};
    for (double f : notes) x.Tone(f, f * 0.98, 0.2, 0.45, 7, true);
    x.Tone(261.63, 220.0, 0.45, 0.45, 4, true);
  } else if (name == "roar") {
    // A big, round growl that wobbles up and down: loud, not nasty.
    x.Noise(0.9, 0.35, 2.5, 0.05, 15);
    for (int i = 0; i < 6; ++i) x.Tone(95 + 25 * (i % 2), 120 - 25 * (i % 2), 0.15, 0.55, 3, true, static_cast<std::size_t>(i * 0.15 * kRate));
  } else if (name == "whoosh") {
    x.Noise(0.35, 0.5, 0, 0.12, 14, true);
  } else if (name == "music") {
    // Four bars of a bouncy bass and melody at 120 beats a minute; loops cleanly on the bar.
    const double beat = 0.25;
    const double bass[] = {130.81, 196.0, 174.61, 196.0};
    const double melody[] = {523.25, 587.33, 659.25, 783.99, 659.25, 587.33, 523.25, 0,
                             440.0,  523.25, 587.33, 659.25, 587.33, 523.25, 493.88, 0};
    x.Silence(beat * 16);
    for (int bar = 0; bar < 4; ++bar) {
      for (int b = 0; b < 4; ++b) {
        x.Tone(bass[bar], bass[bar], beat * 0.9, 0.25, 6, false,
               static_cast<std::size_t>((bar * 4 + b) * beat * kRate));
      }
    }
    for (int i = 0; i < 16; ++i) {
      if (melody[i] > 0) {
        x.Tone(melody[i], melody[i], beat * 0.8, 0.18, 5, true, static_cast<std::size_t>(i * beat * kRate));
      }
    }
  } else {
    return nullptr;
  }
  return x.Done(name);
}

}  // namespace

const std::vector<std::string>& SoundBank::Names() {
  static const std::vector<std::string> names = {"click", "hit",       "punch", "splash", "drown",  "pop",  "bomb",
                                                 "coin",  "countdown", "win",   "lose",   "whoosh", "music", "roar"};
  return names;
}

namespace {

// Every clip once. Where the build has threads a worker makes them all, the first frame's click
// first and the others (the music, then the order of Names()) once that frame has been shown, except
// that a clip someone waits for goes to the front of the queue and is made at once; a caller
// never makes one itself, it waits for the worker's (so a frame that asks early waits for one
// clip at most, and no frame synthesises). Without threads the first caller makes it.
struct Bank {
  std::mutex mutex;
  std::condition_variable changed;  // a clip made, asked for, or the rest let go
  std::map<std::string, engine::audio::ClipPtr> clips;
  std::deque<std::string> queue;  // still to make, next first
  bool working = false;
  bool holdingTheRest = true;  // until MakeTheRest
  int asking = 0;              // callers waiting for a clip
};

// Never destroyed, and its worker never joined: a quit never waits for the clip in hand. The
// worker touches only the bank, so the process ending mid-clip loses nothing. It keeps the
// main thread's priority (a thread of low priority still alive at exit holds up the end of the
// process on a busy core for as long as it waits to be scheduled); holding the rest back until
// the first frame is shown is what keeps it off that frame's path on a single core.
Bank& TheBank() {
  static Bank& bank = *new Bank;
  return bank;
}

// What the loading screen's first frame plays: made first. The music comes next, first of the
// rest: it starts as the splash ends.
bool ForStartUp(const std::string& name) { return name == "click"; }
bool Soonest(const std::string& name) { return name == "music"; }

bool Known(const std::string& name) {
  const std::vector<std::string>& names = SoundBank::Names();
  return std::find(names.begin(), names.end(), name) != names.end();
}

void StartWorker(Bank& bank) {
  if (bank.working) return;
  bank.working = true;
  const std::vector<std::string>& names = SoundBank::Names();
  bank.queue.clear();
  std::copy_if(names.begin(), names.end(), std::back_inserter(bank.queue), ForStartUp);
  std::copy_if(names.begin(), names.end(), std::back_inserter(bank.queue), Soonest);
  std::copy_if(names.begin(), names.end(), std::back_inserter(bank.queue),
               [](const std::string& n) { return !ForStartUp(n) && !Soonest(n); });
  for (const auto& [name, clip] : bank.clips) std::erase(bank.queue, name);
  std::thread([&bank] {
    std::unique_lock<std::mutex> lock(bank.mutex);
    while (!bank.queue.empty()) {
      bank.changed.wait(lock, [&bank] {
        return bank.queue.empty() || ForStartUp(bank.queue.front()) || !bank.holdingTheRest || bank.asking > 0;
      });
      if (bank.queue.empty()) break;
      const std::string name = bank.queue.front();
      bank.queue.pop_front();
      lock.unlock();
      engine::audio::ClipPtr clip = Make(name);
      lock.lock();
      bank.clips.emplace(name, std::move(clip));
      bank.changed.notify_all();
    }
  }).detach();
}

}  // namespace

engine::audio::ClipPtr SoundBank::Get(const std::string& name) {
  if (!Known(name)) return nullptr;
  Bank& bank = TheBank();
  std::unique_lock<std::mutex> lock(bank.mutex);
  if (auto it = bank.clips.find(name); it != bank.clips.end()) return it->second;
  if constexpr (!engine::platform::kHaveThreads) {
    engine::audio::ClipPtr clip = Make(name);
    bank.clips.emplace(name, clip);
    return clip;
  }
  StartWorker(bank);
  if (auto it = std::find(bank.queue.begin(), bank.queue.end(), name); it != bank.queue.end()) {
    bank.queue.erase(it);
    bank.queue.push_front(name);
  }
  ++bank.asking;
  bank.changed.notify_all();
  bank.changed.wait(lock, [&] { return bank.clips.count(name) != 0; });
  --bank.asking;
  return bank.clips.at(name);
}

engine::audio::ClipPtr SoundBank::MakeAfresh(const std::string& name) { return Known(name) ? Make(name) : nullptr; }

void SoundBank::PrepareAll() {
  // Without threads every clip is made the first time it plays instead.
  if constexpr (!engine::platform::kHaveThreads) return;
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> lock(bank.mutex);
  StartWorker(bank);
}

void SoundBank::MakeTheRest() {
  if constexpr (!engine::platform::kHaveThreads) return;
  Bank& bank = TheBank();
  std::lock_guard<std::mutex> lock(bank.mutex);
  bank.holdingTheRest = false;
  bank.changed.notify_all();
}

Data_Sound SoundBank::Sound(const std::string& name, float volume, bool loop) {
  Data_Sound d;
  d.clip = Get(name);
  d.volume = volume;
  d.isLoop = loop;
  return d;
}

}  // namespace game
