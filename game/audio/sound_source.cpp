/*
 * Runs a sound through three states: waiting for its delay, playing, and stopped. Play resets
 * everything and then either begins at once or leaves OnFrame to count the delay down, after which
 * OnFrame advances the playback position by itself from the frame clock. The voice number is -1
 * while no voice is held.
 */
#include "game/audio/sound_source.h"

#include <cmath>

#include "engine/runtime/engine.h"
#include "game/audio/sound_manager.h"

namespace game {

void SoundSource::Play(double delay) {
  Stop();
  if (delay > 0.0) {
    waiting_ = true;
    delayLeft_ = delay;
    return;
  }
  Begin();
}

void SoundSource::Begin() {
  waiting_ = false;
  playing_ = clip != nullptr;
  paused_ = false;
  position_ = 0.0;
  if (!playing_) return;
  ++starts_;
  voice_ = SoundManager::StartVoice(world(), *this);
}

void SoundSource::Stop() {
  waiting_ = false;
  playing_ = false;
  paused_ = false;
  position_ = 0.0;
  if (voice_ >= 0) SoundManager::StopVoice(world(), voice_);
  voice_ = -1;
}

void SoundSource::Pause() {
  paused_ = true;
  if (voice_ >= 0) SoundManager::PauseVoice(world(), voice_, true);
}

void SoundSource::UnPause() {
  paused_ = false;
  if (voice_ >= 0) SoundManager::PauseVoice(world(), voice_, false);
}

void SoundSource::OnDisable() { Stop(); }

void SoundSource::OnFrame() {
  const auto& clock = engine::runtime::ClockOf(*this);
  if (waiting_) {
    delayLeft_ -= clock.deltaTime();
    // The small margin absorbs rounding left by repeated subtraction, which could otherwise cost
    // one more frame of waiting.
    if (delayLeft_ <= 1e-9) Begin();
    return;
  }
  if (!playing_ || paused_ || clip == nullptr || SoundManager::IsGlobalPaused(world())) return;
  // Sound runs in real time, like a mixer: a paused game does not stop a sound already playing.
  position_ += clock.unscaledDeltaTime() * std::max(0.0f, pitch);
  const double length = clip->length();
  if (position_ >= length) {
    if (loop && length > 0.0) {
      // Keeps the overshoot so the loop stays in time: 2.1 s into a 2 s clip becomes 0.1 s. It
      // also copes with a frame longer than the clip, and the length test above avoids a division
      // by zero.
      position_ = std::fmod(position_, length);
    } else {
      playing_ = false;
      position_ = 0.0;
      voice_ = -1;
    }
  }
}

}  // namespace game
