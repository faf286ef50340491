// Sound: volumes scaled by the player's settings when a sound starts, delayed starts on game
// time that a pause holds back, the guards of PlaySound, and the bank of synthesised sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/mixer.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_object.h"
#include "tests/game/spine_fixture.h"

namespace {

using namespace spine_test;

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run.harness.LoadScene("Sound", [this](engine::core::World&) {
      run.AddManagers(TestCatalog(), [](game::GameManager& gm) { gm.isStartupEnabled = false; });
    });
    run.dm->LoadData();
    run.harness.Step();
  }
  void TearDown() override { std::filesystem::remove_all(run.dir); }

  game::SoundObject& AddSoundObject(std::vector<game::Data_Sound> entries, float delay = -1.0f,
                                    bool playOnAwake = false) {
    engine::core::Object& o = run.world().CreateObject("Sounds");
    o.SetActive(false);
    auto& so = o.AddComponent<game::SoundObject>();
    so.listDataSound = std::move(entries);
    so.delay = delay;
    so.playOnAwake = playOnAwake;
    o.SetActive(true);
    return so;
  }
  engine::audio::Mixer& mixer() { return audio.mixer(); }

  GameRun run{NewTempDir()};
  engine::audio::Audio audio{run.harness.engine(), false};
};

TEST_F(SoundTest, VolumesAreScaledByTheSettingsReadWhenASoundStarts) {
  run.dm->gameSave->volumeSound = 40;
  run.dm->gameSave->volumeMusic = 80;
  game::SoundObject& so = AddSoundObject({game::SoundBank::Sound("hit", 0.5f)});
  so.PlaySound(0, -1.0f);
  EXPECT_FLOAT_EQ(so.audioSource->volume(), 0.5f * 0.4f);
  EXPECT_TRUE(so.audioSource->isPlaying());
  run.dm->gameSave->volumeSound = 100;  // a sound already playing keeps its volume
  EXPECT_FLOAT_EQ(so.audioSource->volume(), 0.2f);
  so.PlaySound(0, 1.5f);
  EXPECT_FLOAT_EQ(so.audioSource->volume(), 0.5f);
  EXPECT_FLOAT_EQ(so.audioSource->pitch(), 1.5f);

  game::SoundManager::ins()->ReloadMusic();
  auto* music = game::SoundManager::ins()->audioSource.get();
  // The managers name the bank's loop; it is fetched as the music starts.
  EXPECT_EQ(music->clip, game::SoundBank::Get("music"));
  EXPECT_FLOAT_EQ(music->volume(), 0.5f * 0.8f);
  EXPECT_TRUE(music->loop());
  EXPECT_TRUE(music->isPlaying());

  // Silent is still playing: a loop at volume 0 keeps running.
  run.dm->gameSave->volumeSound = 0;
  game::SoundObject& loop = AddSoundObject({game::SoundBank::Sound("whoosh", 1.0f, true)});
  loop.PlaySound(0);
  run.harness.AdvanceReal(1.0);
  EXPECT_FLOAT_EQ(loop.audioSource->volume(), 0.0f);
  EXPECT_TRUE(loop.audioSource->isPlaying());

  game::SoundObject_Controll& ctl = run.world().CreateObject("Ctl").AddComponent<game::SoundObject_Controll>();
  run.dm->gameSave->volumeSound = 50;
  game::Data_Sound d = game::SoundBank::Sound("coin", 0.8f);
  d.delay = 0.25f;
  ctl.PlaySound(&d);
  EXPECT_FLOAT_EQ(ctl.audioSource->volume(), 0.4f);
  EXPECT_FLOAT_EQ(ctl.delayView, 0.25f);
  ctl.volume = 0.6f;
  ctl.PlaySound(&d);
  EXPECT_FLOAT_EQ(ctl.audioSource->volume(), 0.3f);
  ctl.PlaySound(nullptr);  // unusable: stops
  EXPECT_FALSE(ctl.audioSource->isPlaying());
}

TEST_F(SoundTest, NothingPlaysBeforeTheRecordIsLoadedOrForAnEntryThatIsNotThere) {
  game::SoundObject& so = AddSoundObject({game::SoundBank::Sound("pop"), game::Data_Sound{}});
  so.PlaySound(2);  // equal to the length
  so.PlaySound(-1);
  so.PlaySound(1);  // no clip
  EXPECT_FALSE(so.audioSource->isPlaying());
  run.dm->isLoaded = false;
  so.PlaySound(0);
  game::SoundManager::ins()->ReloadMusic();
  EXPECT_FALSE(so.audioSource->isPlaying());
  EXPECT_FALSE(game::SoundManager::ins()->audioSource->isPlaying());
}

TEST_F(SoundTest, ADelayedStartOnEnableWaitsForGameTimeAndAPauseHoldsIt) {
  game::SoundObject& now = AddSoundObject({game::SoundBank::Sound("pop")}, 0.0f, true);
  EXPECT_TRUE(now.audioSource->isPlaying());

  game::SoundObject& later = AddSoundObject({game::SoundBank::Sound("bomb")}, 0.5f, true);
  EXPECT_FALSE(later.audioSource->isPlaying());
  run.harness.AdvanceGame(0.3);
  EXPECT_FALSE(later.audioSource->isPlaying());
  // Time scale 0: real time passes, the delayed start does not come.
  run.harness.clock().SetTimeScale(0.0);
  run.harness.AdvanceReal(2.0);
  EXPECT_FALSE(later.audioSource->isPlaying());
  run.harness.clock().SetTimeScale(1.0);
  run.harness.AdvanceGame(0.25);
  EXPECT_TRUE(later.audioSource->isPlaying());
}

TEST_F(SoundTest, TheScreenManagersSoundPauseHoldsEveryVoice) {
  game::SoundObject& held = AddSoundObject({game::SoundBank::Sound("win")});
  game::SoundObject& free = AddSoundObject({game::SoundBank::Sound("win")});
  held.PlaySound(0);
  game::SoundManager::SetGlobalPause(run.world(), true);
  EXPECT_TRUE(game::SoundManager::IsGlobalPaused(run.world()));
  run.harness.AdvanceReal(3.0);  // longer than the jingle
  game::SoundManager::SetGlobalPause(run.world(), false);
  EXPECT_TRUE(held.audioSource->isPlaying());  // it kept its place
  free.PlaySound(0);
  run.harness.AdvanceReal(3.0);
  EXPECT_FALSE(free.audioSource->isPlaying());
  EXPECT_FALSE(held.audioSource->isPlaying());
}

TEST(SoundBank, AClipAskedForBeforeTheWorkerReachesItIsWholeAndTheSameAsOneMadeAfresh) {
  // Asked for last to first, right as the worker starts: the first asks find their clip still in
  // the queue (moved to its front), the later ones made or in hand.
  game::SoundBank::PrepareAll();
  std::vector<std::string> names = game::SoundBank::Names();
  std::reverse(names.begin(), names.end());
  for (const std::string& name : names) {
    engine::audio::ClipPtr shared = game::SoundBank::Get(name);
    engine::audio::ClipPtr fresh = game::SoundBank::MakeAfresh(name);
    ASSERT_NE(shared, nullptr) << name;
    ASSERT_NE(fresh, nullptr) << name;
    EXPECT_EQ(shared->name, name);
    EXPECT_EQ(shared->sampleRate, fresh->sampleRate) << name;
    EXPECT_EQ(shared->samples, fresh->samples) << name;
  }
  EXPECT_EQ(game::SoundBank::MakeAfresh("no such sound"), nullptr);
}

TEST(SoundBank, EverySoundIsMadeAudibleAndWithinRange) {
  // The worker that makes them all runs while the test asks for them: each is still made once.
  game::SoundBank::PrepareAll();
  for (const std::string& name : game::SoundBank::Names()) {
    engine::audio::ClipPtr clip = game::SoundBank::Get(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip, game::SoundBank::Get(name)) << "made once and shared";
    EXPECT_GT(clip->duration(), 0.02) << name;
    EXPECT_LT(clip->duration(), name == "music" ? 10.0 : 2.0) << name;
    double energy = 0.0;
    float peak = 0.0f;
    for (float v : clip->samples) {
      energy += static_cast<double>(v) * v;
      peak = std::max(peak, std::abs(v));
    }
    EXPECT_LE(peak, 1.0f) << name;
    EXPECT_GT(std::sqrt(energy / clip->samples.size()), 0.01) << name << " is too quiet";
  }
  EXPECT_EQ(game::SoundBank::Get("no such sound"), nullptr);
  // The music loops on a whole bar: it ends where a beat would start.
  EXPECT_NEAR(std::fmod(game::SoundBank::Get("music")->duration(), 0.25 * 4), 0.0, 1e-3);
}

}  // namespace
