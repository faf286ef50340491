// The mixer driven by hand: mixing into a buffer is what moves its clock, so every timing here is
// exact and needs no device.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/synth.h"

namespace engine::audio {
namespace {

constexpr int kRate = 1000;  // small numbers: 1 frame = 1 ms

// A clip whose every sample is `value`.
ClipPtr Constant(float value, int frames, int channels = 1) {
  auto c = std::make_shared<AudioClip>();
  c->sampleRate = kRate;
  c->channels = channels;
  c->samples.assign(static_cast<std::size_t>(frames * channels), value);
  return c;
}

struct Block {
  std::vector<float> samples;
  float Peak() const {
    float p = 0.0f;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
  }
  // The first frame whose left channel is not silent, or -1.
  int FirstSound() const {
    for (std::size_t i = 0; i < samples.size(); i += 2) {
      if (std::abs(samples[i]) > 1e-6f) return static_cast<int>(i / 2);
    }
    return -1;
  }
};

Block MixFrames(Mixer& m, int frames) {
  Block b;
  b.samples.resize(static_cast<std::size_t>(frames) * Mixer::kChannels);
  m.Mix(b.samples.data(), frames);
  return b;
}

TEST(MixerTest, DelayedClipStartsThatMuchMixerTimeLater) {
  Mixer m(kRate);
  const VoiceId v = m.Play(Constant(0.5f, 200), {.delay = 0.5f});
  EXPECT_TRUE(m.IsActive(v));
  const Block first = MixFrames(m, 499);
  EXPECT_EQ(first.FirstSound(), -1) << "nothing before 0.5 s";
  const Block second = MixFrames(m, 10);
  EXPECT_EQ(second.FirstSound(), 1) << "the first sample comes at exactly 0.5 s";
  EXPECT_NEAR(m.time(), 0.509, 1e-9);
  // The clip then plays its whole length (200 ms) and ends.
  MixFrames(m, 190);
  EXPECT_TRUE(m.IsActive(v));
  MixFrames(m, 10);
  EXPECT_FALSE(m.IsActive(v));
}

TEST(MixerTest, GlobalPauseSilencesEverySourceAndResumeContinuesThem) {
  Mixer m(kRate);
  const VoiceId a = m.Play(Constant(0.25f, 300));
  const VoiceId b = m.Play(Constant(0.25f, 300), {.loop = true});
  const VoiceId late = m.Play(Constant(0.25f, 300), {.delay = 0.15f});
  MixFrames(m, 100);
  EXPECT_NEAR(m.Position(a), 0.1, 1e-6);

  m.SetGlobalPause(true);
  // A sound started during the pause waits for it to lift.
  const VoiceId started = m.Play(Constant(0.25f, 300));
  EXPECT_EQ(MixFrames(m, 500).Peak(), 0.0f);
  for (VoiceId v : {a, b, late, started}) EXPECT_TRUE(m.IsActive(v));
  EXPECT_NEAR(m.Position(a), 0.1, 1e-6) << "held where it was";

  m.SetGlobalPause(false);
  const Block after = MixFrames(m, 1);
  // a, b and started sound together; `late` still had its delay to wait (it waited none of it
  // during the pause).
  EXPECT_NEAR(after.samples[0], 0.75f, 1e-5);
  EXPECT_NEAR(m.Position(a), 0.101, 1e-6);
  MixFrames(m, 199);
  EXPECT_FALSE(m.IsActive(a));
  EXPECT_TRUE(m.IsActive(b));
  EXPECT_TRUE(m.IsActive(late));
}

TEST(MixerTest, VolumeZeroPlaysSilentlyButStillPlaysToItsEnd) {
  Mixer m(kRate);
  const VoiceId v = m.Play(Constant(0.9f, 100), {.volume = 0.0f});
  const Block b = MixFrames(m, 60);
  EXPECT_EQ(b.Peak(), 0.0f);
  EXPECT_TRUE(m.IsActive(v));
  EXPECT_NEAR(m.Position(v), 0.06, 1e-6);
  // Turning it up in the middle makes the rest heard.
  m.SetVolume(v, 1.0f);
  EXPECT_NEAR(MixFrames(m, 10).Peak(), 0.9f, 1e-5);
  MixFrames(m, 30);
  EXPECT_FALSE(m.IsActive(v));
}

TEST(MixerTest, PausedVoiceHoldsItsPlaceOthersGoOn) {
  Mixer m(kRate);
  const VoiceId held = m.Play(Constant(0.3f, 100));
  const VoiceId other = m.Play(Constant(0.2f, 100));
  MixFrames(m, 20);
  m.SetPaused(held, true);
  EXPECT_NEAR(MixFrames(m, 20).samples[0], 0.2f, 1e-6);
  EXPECT_NEAR(m.Position(held), 0.02, 1e-6);
  m.SetPaused(held, false);
  MixFrames(m, 60);
  EXPECT_FALSE(m.IsActive(other));
  EXPECT_TRUE(m.IsActive(held));
  MixFrames(m, 20);
  EXPECT_FALSE(m.IsActive(held));
}

TEST(MixerTest, PitchChangesSpeedAndLoopWrapsAround) {
  Mixer m(kRate);
  const VoiceId fast = m.Play(Constant(0.1f, 100), {.pitch = 2.0f});
  MixFrames(m, 49);
  EXPECT_TRUE(m.IsActive(fast));
  MixFrames(m, 2);
  EXPECT_FALSE(m.IsActive(fast)) << "a 100 ms clip at pitch 2 lasts 50 ms";

  const VoiceId loop = m.Play(Constant(0.1f, 100), {.loop = true});
  MixFrames(m, 250);
  EXPECT_TRUE(m.IsActive(loop));
  EXPECT_NEAR(m.Position(loop), 0.05, 1e-6);
  m.Stop(loop);
  EXPECT_FALSE(m.IsActive(loop));
}

// A device nobody hears advances the mixer instead of mixing: every voice must be exactly where
// mixing would have left it, through delays, pitch, loops, pauses and ends.
TEST(MixerTest, AdvancingKeepsVoicesWhereMixingWould) {
  struct Case {
    const char* what;
    PlayParams params;
    int clipFrames;
  };
  const Case cases[] = {
      {"plain", {}, 300},
      {"delayed", {.delay = 0.13f}, 300},
      {"odd pitch", {.pitch = 1.37f}, 257},
      {"looping", {.pitch = 0.77f, .loop = true}, 91},
      {"ends inside a block", {.pitch = 2.0f}, 150},
  };
  for (const Case& c : cases) {
    Mixer mixed(kRate), advanced(kRate);
    const VoiceId a = mixed.Play(Constant(0.1f, c.clipFrames), c.params);
    const VoiceId b = advanced.Play(Constant(0.1f, c.clipFrames), c.params);
    ASSERT_EQ(a, b);
    const int blocks[] = {17, 1, 64, 33, 100, 7, 250};
    for (int i = 0; i < static_cast<int>(std::size(blocks)); ++i) {
      if (i == 3) {
        mixed.SetPaused(a, true);
        advanced.SetPaused(b, true);
      }
      if (i == 4) {
        mixed.SetPaused(a, false);
        advanced.SetPaused(b, false);
      }
      MixFrames(mixed, blocks[i]);
      advanced.Advance(blocks[i]);
      EXPECT_EQ(mixed.IsActive(a), advanced.IsActive(b)) << c.what << " block " << i;
      EXPECT_EQ(mixed.Position(a), advanced.Position(b)) << c.what << " block " << i;
      EXPECT_EQ(mixed.time(), advanced.time()) << c.what;
    }
  }
}

TEST(MixerTest, StereoKeepsChannelsAndMonoGoesToBoth) {
  Mixer m(kRate);
  auto stereo = std::make_shared<AudioClip>();
  stereo->sampleRate = kRate;
  stereo->channels = 2;
  stereo->samples = {0.5f, -0.25f, 0.5f, -0.25f};
  m.Play(stereo);
  m.Play(Constant(0.1f, 2));
  const Block b = MixFrames(m, 1);
  EXPECT_NEAR(b.samples[0], 0.6f, 1e-6);
  EXPECT_NEAR(b.samples[1], -0.15f, 1e-6);
}

TEST(MixerTest, EmptyOrBrokenClipsAreRefused) {
  Mixer m(kRate);
  EXPECT_EQ(m.Play(nullptr), 0u);
  EXPECT_EQ(m.Play(Constant(0.1f, 0)), 0u);
  auto odd = std::make_shared<AudioClip>();
  odd->channels = 6;
  odd->samples.assign(60, 0.1f);
  EXPECT_EQ(m.Play(odd), 0u);
  EXPECT_EQ(m.activeVoices(), 0u);
}

TEST(SynthTest, ToneHasItsLengthPitchAndEnvelope) {
  const ClipPtr tone = synth::Tone(440.0f, 440.0f, 0.5f, Wave::Sine, {0.01f, 0.0f, 1.0f, 0.1f}, 0.5f);
  EXPECT_NEAR(tone->duration(), 0.5, 1e-3);
  // Zero crossings upwards count the cycles: 220 in half a second.
  int crossings = 0;
  for (std::size_t i = 1; i < tone->samples.size(); ++i) {
    if (tone->samples[i - 1] < 0.0f && tone->samples[i] >= 0.0f) ++crossings;
  }
  EXPECT_NEAR(crossings, 220, 2);
  float peak = 0.0f;
  for (float s : tone->samples) peak = std::max(peak, std::abs(s));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  EXPECT_LT(std::abs(tone->samples.front()), 0.01f) << "attack starts from silence";
  EXPECT_LT(std::abs(tone->samples.back()), 0.01f) << "release ends in silence";
}

TEST(SynthTest, EnvelopeStages) {
  const Envelope env{0.1f, 0.1f, 0.5f, 0.2f};
  struct Case {
    float t;
    float level;
  };
  for (const Case& c : {Case{0.0f, 0.0f}, {0.05f, 0.5f}, {0.1f, 1.0f}, {0.15f, 0.75f}, {0.5f, 0.5f}, {0.9f, 0.25f},
                        {1.0f, 0.0f}, {-0.1f, 0.0f}}) {
    EXPECT_NEAR(env.Level(c.t, 1.0f), c.level, 1e-5) << "t = " << c.t;
  }
}

}  // namespace
}  // namespace engine::audio
