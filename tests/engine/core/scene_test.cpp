// Scene loads: what survives, when an asynchronous load completes, and a bad scene name.
#include <gtest/gtest.h>

#include "engine/core/dont_destroy_on_load.h"
#include "engine/core/registration.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "tests/support/recorder.h"

namespace {

using engine::core::Handle;
using engine::core::Object;
using engine::core::World;
using engine::runtime::Harness;
using testing_support::Journal;
using testing_support::Recorder;

// Registers two scenes, loads "first" and runs one frame, so each test body starts with that scene
// current. The recorders in it write to the shared journal, which the tests search to learn what
// each object went through.
class ScenesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.world().scenes().Register("first", [this](World& w) {
      Object& keeper = w.CreateObject("keeper");
      // Only the root is marked. The child below carries no mark of its own, so its survival shows
      // that persistence reaches down the hierarchy.
      keeper.AddComponent<engine::core::DontDestroyOnLoad>();
      w.CreateObject("keeper child", &keeper).AddComponent<Recorder>(journal, "keeper");
      w.CreateObject("local").AddComponent<Recorder>(journal, "local");
    });
    h.world().scenes().Register("second", [](World& w) { w.CreateObject("second only"); });
    h.world().LoadSceneNow("first");
    h.Step();
  }
  Harness h;
  Journal journal;
};

TEST_F(ScenesTest, MarkedObjectsSurviveALoadWithEverythingUnderThem) {
  // Handles are taken because the load destroys one of these objects, and a handle can still be
  // asked whether its object is alive.
  Handle<Object> local = h.world().FindObject("local");
  Handle<Object> keeperChild = h.world().FindObject("keeper child");
  // Drops the lines written during set-up, so the searches below see only what the load caused.
  journal.clear();
  ASSERT_TRUE(h.world().LoadScene("second"));
  h.Step();

  EXPECT_EQ(h.world().currentScene(), "second");
  EXPECT_FALSE(local.alive());
  ASSERT_TRUE(keeperChild.alive());
  EXPECT_TRUE(keeperChild->parent()->isPersistent());
  EXPECT_NE(h.world().FindObject("second only"), nullptr);
  // The survivor went on running through the load and did not hear a destroy.
  for (const auto& line : journal) EXPECT_EQ(line.find("keeper:destroy"), std::string::npos);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "local:destroy"), journal.end());
}

TEST_F(ScenesTest, AnAsynchronousLoadCompletesOnALaterFrame) {
  auto pending = h.world().LoadSceneAsync("second");
  ASSERT_NE(pending, nullptr);
  // Compare the synchronous test, where one step is enough: here the first step leaves the old
  // scene whole and only the second swaps it.
  h.Step();  // the frame of the request
  EXPECT_FALSE(pending->isDone);
  EXPECT_EQ(h.world().currentScene(), "first");
  EXPECT_NE(h.world().FindObject("local"), nullptr);
  h.Step();
  EXPECT_TRUE(pending->isDone);
  EXPECT_EQ(h.world().currentScene(), "second");
  EXPECT_EQ(h.world().FindObject("local"), nullptr);
}

TEST_F(ScenesTest, AnUnknownSceneIsLoggedAndTheCurrentSceneStays) {
  engine::platform::LogCapture log;
  EXPECT_EQ(h.world().LoadSceneAsync("no such scene"), nullptr);
  EXPECT_FALSE(h.world().LoadScene("no such scene"));
  h.Step(2);
  // One line for each refused call; the two frames in between add none.
  EXPECT_EQ(log.Count("no such scene"), 2);
  EXPECT_EQ(h.world().currentScene(), "first");
  EXPECT_NE(h.world().FindObject("local"), nullptr);
}

TEST_F(ScenesTest, ALaterRequestReplacesAPendingOne) {
  auto earlier = h.world().LoadSceneAsync("second");
  auto later = h.world().LoadSceneAsync("first");
  // Checked before any frame has run: the cancelling happens in the second request itself, not
  // when a load completes.
  EXPECT_TRUE(earlier->cancelled);
  h.Step(2);
  // The scene name alone would prove little, as "first" was already current; the finished
  // operation shows that the later request was carried out.
  EXPECT_TRUE(later->isDone);
  EXPECT_EQ(h.world().currentScene(), "first");
}

// The two registration rules for class-wide instances.
struct Manager : engine::core::Component {};

TEST(Registration, FirstWinsDestroysTheLaterDuplicateAndNewestWinsTheEarlierOne) {
  Harness h;
  h.LoadScene("s", [](World&) {});
  auto& a = h.world().CreateObject("a").AddComponent<Manager>();
  auto& b = h.world().CreateObject("b").AddComponent<Manager>();
  // Taken while both components exist, since the references a and b must not be used once their
  // objects are destroyed.
  Handle<Object> aObj = a.object();
  Handle<Object> bObj = b.object();

  engine::core::FirstWins<Manager> first;
  EXPECT_TRUE(first.Register(a));
  EXPECT_FALSE(first.Register(b));
  EXPECT_EQ(first.Live(), &a);
  h.Step();
  EXPECT_FALSE(bObj.alive());

  auto& c = h.world().CreateObject("c").AddComponent<Manager>();
  // A holder separate from the one above, yet both know a. Registering c here destroys a's object,
  // which is what empties the first holder as well and lets it accept c at the end.
  engine::core::NewestWins<Manager> newest;
  newest.Register(a);
  newest.Register(c);
  EXPECT_EQ(newest.Live(), &c);
  h.Step();
  EXPECT_FALSE(aObj.alive());
  // With the first one gone, FirstWins takes a newcomer.
  EXPECT_EQ(first.Live(), nullptr);
  EXPECT_TRUE(first.Register(c));
}

}  // namespace
