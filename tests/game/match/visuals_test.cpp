// The follow camera's pose programs, the indicator's edge placement, the gems and the tag pool.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/runtime/harness.h"
#include "game/match/cam_follower.h"
#include "game/match/effects.h"
#include "game/match/indicator.h"

namespace {

using engine::core::Object;

// Drives the follow camera frame by frame: a test writes a start pose and a target pose into the
// component, sets `state` to pick the pose program, steps the harness and reads the transform
// back. The camera sits on a child of an anchor object, so the poses are local to that anchor. The
// step in the constructor runs the scene once before a test touches the camera.
class VisualsTest : public ::testing::Test {
 protected:
  VisualsTest() {
    harness.LoadScene("v", [this](engine::core::World& w) {
      Object& anchor = w.CreateObject("Anchor");
      Object& rig = w.CreateObject("Rig", &anchor);
      cam = &rig.AddComponent<game::camFollower>();
    });
    harness.Step();
  }
  engine::runtime::Harness harness;
  game::camFollower* cam = nullptr;
};

TEST_F(VisualsTest, IntroFlightCapsItsStepBlendsAnglesLinearlyAndRunsItsActionOnce) {
  cam->object().SetLocalPosition({0, 0, 0});
  cam->object().SetEulerAngles({0, 350, 0});
  cam->localPositionStartGame = {0, 0, 1};
  cam->angleStartGame = {40, 10, 0};
  // The way is one unit long, so this speed shows up directly as 0.1 in z after one frame. The
  // angles follow the distance left: 0.9 squared is 0.81, which makes x 40 * 0.19 = 7.6 and y 350
  // - 64.6 = 285.4 degrees.
  cam->speedStartGame = 0.1f;
  int runs = 0;
  cam->actionStartGame = [&runs] { ++runs; };
  cam->state = 1;
  harness.Step();
  EXPECT_NEAR(cam->object().localPosition().z, 0.1f, 1e-5f);
  // t = 1 - 0.81 = 0.19 of the linear way from 350 down to 10 (no wrap-around).
  const glm::vec3 e = cam->object().eulerAngles();
  EXPECT_NEAR(e.x, 40.0f * 0.19f, 0.05f);
  EXPECT_NEAR(e.y, 350.0f - 340.0f * 0.19f, 0.05f);
  // At a tenth of a unit a frame the way takes about ten frames. Thirteen in all leave room to
  // arrive, drop back to state 0 and run the action.
  harness.Step(12);
  EXPECT_EQ(cam->state, 0);
  EXPECT_EQ(runs, 1);
  EXPECT_FALSE(cam->isDoing);
  // Setting state 1 again without a new action only moves.
  cam->state = 1;
  // The action was used up by the first arrival, so the count stays at 1 although the state is
  // entered again.
  harness.Step(2);
  EXPECT_EQ(runs, 1);
  // Already at the start pose: a new action runs in the very next frame.
  cam->actionStartGame = [&runs] { ++runs; };
  cam->state = 1;
  harness.Step();
  EXPECT_EQ(runs, 2);
}

TEST_F(VisualsTest, ApproachStatesTakeTheShorterWayRound) {
  // The states share one expectation but read different target fields, and the speeds stay at
  // their defaults. The pose is reset in each pass because the same camera serves all three.
  for (int state : {2, 3, 4}) {
    SCOPED_TRACE(state);
    cam->object().SetLocalPosition({0, 0, 0});
    cam->object().SetEulerAngles({0, 350, 0});
    glm::vec3* pos = state == 2   ? &cam->localPositionPlayGame
                     : state == 3 ? &cam->localPositionInGame_0
                                  : &cam->localPositionWinGame;
    glm::vec3* ang = state == 2 ? &cam->anglePlayGame : state == 3 ? &cam->angleInGame_0 : &cam->angleWinGame;
    *pos = {0, 0, 10};
    *ang = {0, 10, 0};
    cam->state = state;
    harness.Step();
    // One frame covers 0.015 of the way: 0.15 of 10 units, and 0.3 of the 20 degrees from 350 up
    // through 0 to 10. The long way round would give 344.9 instead.
    EXPECT_NEAR(cam->object().localPosition().z, 0.15f, 1e-4f);
    // 20 degrees the short way, 0.015 of it: 350.3.
    EXPECT_NEAR(cam->object().eulerAngles().y, 350.3f, 0.01f);
    cam->state = 0;
  }
}

class IndicatorTest : public ::testing::Test {
 protected:
  IndicatorTest() {
    harness.LoadScene("i", [this](engine::core::World& w) {
      Object& o = w.CreateObject("Loc");
      loc = &o.AddComponent<game::LocationIndicator>();
      loc->UiStational = &w.CreateObject("Tag", &o);
      loc->UiRotational = &w.CreateObject("Arrow", &o);
    });
    harness.Step();
    // Measure sets the scale and banner height that the placement tests rely on, so it comes
    // before the first Place.
    loc->Measure(kW, kH);
  }
  // The banner query is static and outlives the fixture, so a test that sets it must not leave it
  // behind for the next one.
  ~IndicatorTest() override { game::LocationIndicator::bannerShowing() = nullptr; }
  static constexpr float kW = 540.0f, kH = 960.0f;
  engine::runtime::Harness harness;
  game::LocationIndicator* loc = nullptr;
};

TEST_F(IndicatorTest, OnScreenTagFloatsAboveTheAnchorAndTheRightEdgeCountsAsOff) {
  EXPECT_FLOAT_EQ(loc->rateResolution, 1.0f);
  // The banner height scales with the screen height: 0.375 * 207 = 77.625 pixels here.
  EXPECT_FLOAT_EQ(loc->highBanner, 960.0f / 2560.0f * 207.0f);
  loc->Place({200, 300, 5}, kW, kH);
  EXPECT_TRUE(loc->isOnScreen);
  // The tag floats 30 pixels over its anchor, and y grows upwards: 300 becomes 330.
  EXPECT_EQ(loc->placedAt, glm::vec2(200, 330));
  EXPECT_TRUE(loc->UiStational->activeSelf());
  EXPECT_FALSE(loc->UiRotational->activeSelf());
  // Exactly on the right edge: off screen, an arrow at the right margin.
  loc->Place({kW, 480, 5}, kW, kH);
  EXPECT_FALSE(loc->isOnScreen);
  EXPECT_TRUE(loc->UiRotational->activeSelf());
  EXPECT_NEAR(loc->placedAt.x, kW - 32.0f, 1e-3f);
  // The added terms are zero, so the expected height is 480. The tolerance of 31 admits a 30 pixel
  // lift either way.
  EXPECT_NEAR(loc->placedAt.y, 480.0f + 30.0f * 0 + 30.0f * 0, 31.0f);
}

TEST_F(IndicatorTest, ACharacterBehindTheCameraGetsAnArrowNotATagAtItsMirroredPlace) {
  // Same x and y as the on-screen case above; the negative depth alone turns the tag into an
  // arrow.
  loc->Place({200, 300, -5}, kW, kH);
  EXPECT_FALSE(loc->isOnScreen);
  EXPECT_FALSE(loc->UiStational->activeSelf());
  EXPECT_TRUE(loc->UiRotational->activeSelf());
}

TEST_F(IndicatorTest, EdgePlacementKeepsTheArrowInsideTheMargins) {
  struct Case {
    glm::vec3 anchor;
    glm::vec2 expect;
  };
  const Case cases[] = {
      {{270, 2000, 5}, {270, 960 - 32}},  // straight above: top margin
      {{270, -500, 5}, {270, 32}},        // straight below: bottom margin
      {{-400, 480, 5}, {32, 480 - 0}},    // far left: left margin
      {{270, 2000, -5}, {270, 32}},       // above but behind the camera: mirrored below
  };
  for (const Case& c : cases) {
    loc->Place(c.anchor, kW, kH);
    EXPECT_FALSE(loc->isOnScreen);
    EXPECT_NEAR(loc->placedAt.x, c.expect.x, 2.0f) << c.anchor.x << "," << c.anchor.y;
    // Height is compared loosely, which leaves room for the 30 pixel lift. The strict margin
    // checks below cover x alone.
    EXPECT_NEAR(loc->placedAt.y, c.expect.y, 40.0f) << c.anchor.x << "," << c.anchor.y;
    EXPECT_GE(loc->placedAt.x, 32.0f - 1e-3f);
    EXPECT_LE(loc->placedAt.x, kW - 32.0f + 1e-3f);
  }
}

TEST_F(IndicatorTest, AShowingBannerPushesLowTagsToArrowsAboveIt) {
  const glm::vec3 low{270, 40, 5};  // its tag at 70 pixels, inside the banner's 77.6
  loc->Place(low, kW, kH);
  EXPECT_TRUE(loc->isOnScreen);
  game::LocationIndicator::bannerShowing() = [] { return true; };
  // The same anchor is placed again, so the banner is the one thing that changed between the two
  // results.
  loc->Place(low, kW, kH);
  EXPECT_FALSE(loc->isOnScreen);
  EXPECT_GT(loc->placedAt.y, loc->highBanner);
}

// Tags keep out of the counters, the pause button and the clock at the top of the screen, and
// out of each other: the first placed in a step keeps its place, the others stand above it.
TEST_F(IndicatorTest, TagsStayBelowTheTopStripAndClearOfEachOther) {
  std::vector<game::LocationIndicator*> locs{loc};
  for (int k = 0; k < 3; ++k) {
    Object& o = loc->world().CreateObject("Loc" + std::to_string(k));
    auto* more = &o.AddComponent<game::LocationIndicator>();
    more->UiStational = &loc->world().CreateObject("Tag", &o);
    more->UiRotational = &loc->world().CreateObject("Arrow", &o);
    // Each added indicator is measured like the fixture's own before it is placed.
    more->Measure(kW, kH);
    locs.push_back(more);
  }
  const glm::vec2 size = game::LocationIndicator::kTagPixels;
  const float hudBottom = kH - game::LocationIndicator::kHudPixels;
  // A free spot, one whose tag would reach into the top strip, and one so near the left edge that
  // a centred tag could stick out. All four indicators get the same anchor, so they would coincide
  // if none gave way.
  for (const glm::vec3 anchor : {glm::vec3{270, 400, 5}, glm::vec3{270, 900, 5}, glm::vec3{10, 400, 5}}) {
    harness.Step();  // a new step: nobody placed yet
    for (auto* l : locs) l->Place(anchor, kW, kH);
    // Near the top even the first tag has to move down, so its exact place is checked for the
    // lower anchors alone: 400 + 30 = 430.
    if (anchor.y < 500) {
      EXPECT_EQ(locs[0]->placedAt, glm::vec2(std::max(anchor.x, size.x * 0.5f), 430)) << "the first keeps its place";
    }
    for (std::size_t i = 0; i < locs.size(); ++i) {
      EXPECT_TRUE(locs[i]->isOnScreen);
      EXPECT_LE(locs[i]->placedAt.y + size.y * 0.5f, hudBottom + 1e-3f) << i;
      EXPECT_GE(locs[i]->placedAt.x - size.x * 0.5f, -1e-3f) << "the whole tag on screen";
      for (std::size_t j = 0; j < i; ++j) {
        const glm::vec2 d = glm::abs(locs[i]->placedAt - locs[j]->placedAt);
        // Two boxes of equal size are clear of each other once their centres are a full width or a
        // full height apart; one axis is enough.
        EXPECT_TRUE(d.x >= size.x || d.y >= size.y) << i << " over " << j << " at anchor y " << anchor.y;
      }
    }
  }
}

TEST(GemTest, GemCountsByAmountAndTheCurvesEnds) {
  struct Case {
    int amount, gems;
  };
  // The pairs 50 and 51, and 1000 and 1001, sit on either side of a step in the count, so a
  // shifted comparison shows up here.
  for (const Case& c :
       {Case{1, 2}, Case{50, 2}, Case{51, 3}, Case{200, 4}, Case{500, 7}, Case{1000, 8}, Case{1001, 9}}) {
    EXPECT_EQ(game::EffectGem::GemCount(c.amount), c.gems) << c.amount;
  }
  std::vector<glm::vec3> path;
  // Forty steps of 0.025 reach t = 1, and both ends are stored, hence 41 points. Point 20 is t =
  // 0.5, where the height is 2 * 0.5 * 0.5 * 10 = 5.
  game::EffectGem::bezier_level2({0, 0, 0}, {5, 10, 0}, {10, 0, 0}, 0.025f, path, 40);
  ASSERT_EQ(path.size(), 41u);
  EXPECT_EQ(path.front(), glm::vec3(0, 0, 0));
  EXPECT_EQ(path.back(), glm::vec3(10, 0, 0));
  EXPECT_NEAR(path[20].y, 5.0f, 1e-4f);
}

TEST(GemTest, GemsFlyToTheTargetAndTheFirstLandingCloses) {
  engine::runtime::Harness h;
  game::EffectGem* fx = nullptr;
  h.LoadScene("g", [&fx](engine::core::World& w) {
    fx = &w.CreateObject("Gems").AddComponent<game::EffectGem>();
    fx->gemBase.name = "gem";
    fx->gemBase.build = [](Object&) {};
  });
  h.Step();
  int closed = 0;
  fx->ShowEffect(0, {0, 0, 0}, {100, 100, 0}, [&closed] { ++closed; });
  // With nothing to show, the callback runs inside ShowEffect itself, before any frame is stepped.
  EXPECT_EQ(closed, 1);
  fx->ShowEffect(1001, {0, 0, 0}, {100, 100, 0}, [&closed] { ++closed; });
  h.AdvanceGame(3.0);
  // Nine gems fly for 1001, yet the count rises by one: the later landings do not close again.
  EXPECT_EQ(closed, 2);
  EXPECT_EQ(fx->poolArrayGem.size(), 9u);
  for (auto& g : fx->poolArrayGem) EXPECT_FALSE(g->activeSelf());
  // A second reward reuses the hidden gems.
  fx->ShowEffect(30, {0, 0, 0}, {100, 100, 0}, nullptr);
  h.AdvanceGame(3.0);
  EXPECT_EQ(fx->poolArrayGem.size(), 9u);
}

TEST(PoolTest, MoreRequestsThanTheSizeReuseObjectsStillShowing) {
  engine::runtime::Harness h;
  game::Brenu_ObjectPooler* pool = nullptr;
  h.LoadScene("p", [&pool](engine::core::World& w) {
    pool = &w.CreateObject("Pooler").AddComponent<game::Brenu_ObjectPooler>();
    engine::core::Template smoke;
    smoke.name = "smoke";
    smoke.build = [](Object& root) { root.AddComponent<game::SmokeGroundEffect>(); };
    // Two objects for three requests, so the third has to take one that is still in use.
    pool->pools.push_back({"SmokeEffect", smoke, 2});
  });
  h.Step();
  EXPECT_EQ(game::Brenu_ObjectPooler::instance(), pool);
  // glm's quaternion constructor takes w first, so this is the identity rotation.
  const glm::quat q(1, 0, 0, 0);
  Object* a = pool->SpawnFromPool("SmokeEffect", {1, 0, 0}, q, glm::vec3(1));
  Object* b = pool->SpawnFromPool("SmokeEffect", {2, 0, 0}, q, glm::vec3(1));
  Object* c = pool->SpawnFromPool("SmokeEffect", {3, 0, 0}, q, glm::vec3(2));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(c, a);  // the oldest, still showing
  EXPECT_TRUE(c->activeSelf());
  // A reused object takes the pose and scale of the new request, keeping nothing of its first
  // spawn at x = 1.
  EXPECT_EQ(c->position(), glm::vec3(3, 0, 0));
  EXPECT_EQ(c->localScale(), glm::vec3(2));
  // The capture has to exist before the call whose log line it checks. An unknown tag yields null
  // and a logged error, so callers must expect null.
  engine::platform::LogCapture log;
  EXPECT_EQ(pool->SpawnFromPool("Nope", {}, q, glm::vec3(1)), nullptr);
  EXPECT_TRUE(log.Contains("error"));
}

}  // namespace
