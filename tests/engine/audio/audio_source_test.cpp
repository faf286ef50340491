// Sources on objects in a headless engine: the null device moves the mixer with real time, so a
// sound ends when it would have ended through speakers.
#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/synth.h"
#include "engine/core/object.h"
#include "engine/runtime/harness.h"

namespace engine::audio {
namespace {

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : audio_(h_.engine(), false) {
    h_.LoadScene("s", [this](core::World& w) {
      object_ = &w.CreateObject("Speaker");
      source_ = &object_->AddComponent<AudioSource>(synth::Tone(440, 440, 0.5f));
    });
  }
  runtime::Harness h_;
  Audio audio_;
  core::Object* object_ = nullptr;
  AudioSource* source_ = nullptr;
};

TEST_F(AudioSourceTest, PlaysForItsClipsLengthOfRealTimeEvenWhenGameTimeStops) {
  EXPECT_TRUE(audio_.device().isNull());
  source_->Play();
  h_.clock().SetTimeScale(0.0);
  h_.AdvanceReal(0.4);
  EXPECT_TRUE(source_->isPlaying());
  h_.AdvanceReal(0.15);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, DelayPauseAndGlobalPause) {
  source_->PlayDelayed(0.5f);
  h_.AdvanceReal(0.3);
  EXPECT_TRUE(source_->isPlaying()) << "waiting counts as playing";
  source_->Pause();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(source_->isPaused());
  h_.AdvanceReal(2.0);
  source_->UnPause();
  audio_.SetPaused(true);
  h_.AdvanceReal(2.0);
  audio_.SetPaused(false);
  // 0.2 s of delay and 0.5 s of clip are still to come.
  h_.AdvanceReal(0.6);
  EXPECT_TRUE(source_->isPlaying());
  h_.AdvanceReal(0.15);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, SwitchingTheObjectOffStopsTheSound) {
  source_->SetLoop(true);
  source_->Play();
  h_.AdvanceReal(1.0);
  EXPECT_TRUE(source_->isPlaying());
  object_->SetActive(false);
  EXPECT_EQ(audio_.mixer().activeVoices(), 0u);
  source_->playOnEnable = true;
  object_->SetActive(true);
  EXPECT_TRUE(source_->isPlaying());
}

}  // namespace
}  // namespace engine::audio
