/*
 * Mixes a list of voices into stereo floats and keeps the clock they run by. Play appends a voice
 * and returns its id; later calls look the id up and do nothing if it has gone. Mix and Advance
 * both go through Run, which moves the voices on and then drops the finished ones. The mutex is
 * not recursive: Find relies on its caller holding it, while Run locks it itself and so must be
 * called without it.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

void Mixer::SetSampleRate(int rate) {
  std::lock_guard lock(mutex_);
  if (rate > 0) sampleRate_ = rate;
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  for (Voice& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId id) const {
  for (const Voice& v : voices_) {
    if (v.id == id) return &v;
  }
  return nullptr;
}

VoiceId Mixer::Play(const ClipPtr& clip, const PlayParams& params) {
  // An empty clip is refused because Run wraps a looping position with fmod by the clip's length,
  // and a length of 0 would give NaN.
  if (!clip || clip->frames() == 0 || clip->channels < 1 || clip->channels > 2) return 0;
  std::lock_guard lock(mutex_);
  Voice v;
  v.id = nextId_++;
  // 0 means no voice, so the counter skips it when it wraps round.
  if (nextId_ == 0) nextId_ = 1;
  v.clip = clip;
  v.params = params;
  v.params.volume = std::max(0.0f, params.volume);
  // The lower limit keeps the step above zero. Run's four-at-a-time path counts on positions that
  // only grow, and a voice without a loop has to reach its end.
  v.params.pitch = std::clamp(params.pitch, 0.01f, 16.0f);
  // Converted at the rate in force now: 0.25 s at 48000 Hz is 12000 frames, and a later change of
  // rate does not rescale it.
  v.delayFrames = static_cast<std::int64_t>(std::llround(std::max(0.0f, params.delay) * sampleRate_));
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

void Mixer::Stop(VoiceId id) {
  std::lock_guard lock(mutex_);
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; }), voices_.end());
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  voices_.clear();
}

void Mixer::SetPaused(VoiceId id, bool paused) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->paused = paused;
}

void Mixer::SetVolume(VoiceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->params.volume = std::max(0.0f, volume);
}

void Mixer::SetPitch(VoiceId id, float pitch) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->params.pitch = std::clamp(pitch, 0.01f, 16.0f);
}

void Mixer::SetLoop(VoiceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(id)) v->params.loop = loop;
}

bool Mixer::IsActive(VoiceId id) const {
  std::lock_guard lock(mutex_);
  return id != 0 && Find(id) != nullptr;
}

bool Mixer::IsPaused(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  return v != nullptr && v->paused;
}

double Mixer::Position(VoiceId id) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(id);
  // The position counts the clip's own frames, so the clip's rate turns it into seconds, not the
  // mixer's. Frame 24000 of a 48000 Hz clip is 0.5 s at whatever pitch.
  return v == nullptr ? 0.0 : v->position / v->clip->sampleRate;
}

std::size_t Mixer::activeVoices() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::SetGlobalPause(bool paused) {
  std::lock_guard lock(mutex_);
  globalPause_ = paused;
}

bool Mixer::globalPause() const {
  std::lock_guard lock(mutex_);
  return globalPause_;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::clamp(volume, 0.0f, 1.0f);
}

double Mixer::time() const {
  std::lock_guard lock(mutex_);
  return static_cast<double>(framesMixed_) / sampleRate_;
}

void Mixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * kChannels, 0.0f);
  Run(out, frames);
  // Clamped only once all voices are summed: 0.8 + 0.7 - 0.6 gives 0.9, but clamping after each
  // voice would give 0.4.
  for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::Advance(int frames) {
  if (frames > 0) Run(nullptr, frames);
}

void Mixer::Run(float* out, int frames) {
  std::lock_guard lock(mutex_);
  // Counted before the pause check, so time() runs on during the global pause while voices and
  // their delays stand still.
  framesMixed_ += frames;
  if (globalPause_) return;
  for (Voice& v : voices_) {
    if (v.paused) continue;
    int start = 0;
    if (v.delayFrames > 0) {
      // A delay may end inside this block: with 300 frames left and a block of 512, the voice
      // starts at frame 300. With 512 or more left, start equals frames and the loops below do
      // nothing.
      const std::int64_t wait = std::min<std::int64_t>(v.delayFrames, frames);
      v.delayFrames -= wait;
      start = static_cast<int>(wait);
    }
    const AudioClip& c = *v.clip;
    const auto length = static_cast<double>(c.frames());
    // Clip frames per output frame: a 24000 Hz clip into a 48000 Hz mixer steps by 0.5 at pitch 1
    // and by 1 at pitch 2.
    const double step = v.params.pitch * static_cast<double>(c.sampleRate) / sampleRate_;
    const float gain = v.params.volume * master_;
    if (out == nullptr) {
      // The same additions in the same order as mixing makes, so positions, loop wraps and ends
      // match it bit for bit; four at a time while all four start inside the clip (the sums only
      // grow, so the third staying inside says the first two did).
      for (int i = start; i < frames;) {
        if (v.position >= length) {
          if (!v.params.loop) break;
          // The part past the end is kept, so a loop does not drift: 1000.25 in a clip of 1000
          // frames becomes 0.25. A step may be longer than a short clip, so subtracting the length
          // once would not be enough.
          v.position = std::fmod(v.position, length);
        }
        if (frames - i >= 4) {
          const double p1 = v.position + step;
          const double p2 = p1 + step;
          const double p3 = p2 + step;
          if (p3 < length) {
            // This fourth step may pass the end; the test at the top of the loop then wraps or
            // stops the voice, as it does after a single step.
            v.position = p3 + step;
            i += 4;
            continue;
          }
        }
        v.position += step;
        ++i;
      }
      continue;
    }
    for (int i = start; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.params.loop) break;
        v.position = std::fmod(v.position, length);
      }
      // Linear interpolation between neighbouring frames; a loop joins its end to its start.
      const auto i0 = static_cast<std::size_t>(v.position);
      std::size_t i1 = i0 + 1;
      // Without a loop the last frame is blended with itself, which holds its value instead of
      // reading past the samples.
      if (i1 >= c.frames()) i1 = v.params.loop ? 0 : i0;
      const float f = static_cast<float>(v.position - static_cast<double>(i0));
      float left;
      float right;
      if (c.channels == 1) {
        left = right = c.samples[i0] + (c.samples[i1] - c.samples[i0]) * f;
      } else {
        left = c.samples[i0 * 2] + (c.samples[i1 * 2] - c.samples[i0 * 2]) * f;
        right = c.samples[i0 * 2 + 1] + (c.samples[i1 * 2 + 1] - c.samples[i0 * 2 + 1]) * f;
      }
      out[i * 2] += left * gain;
      out[i * 2 + 1] += right * gain;
      v.position += step;
    }
  }
  // Finished voices go; a voice at volume 0 plays (silently) to its end like any other.
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                               [](const Voice& v) {
                                 // The loop flag is read afresh here, so a voice whose loop is
                                 // switched off plays out its current pass and is then removed.
                                 return !v.params.loop && v.delayFrames == 0 &&
                                        v.position >= static_cast<double>(v.clip->frames());
                               }),
                voices_.end());
}

}  // namespace engine::audio
