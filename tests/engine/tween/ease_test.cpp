// Easing curves: exact ends, the overshoot of back and elastic, and the names authored in data.
#include <gtest/gtest.h>

#include "engine/tween/ease.h"

namespace {

using engine::tween::Ease;
using engine::tween::Evaluate;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const auto e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(engine::tween::EaseName(e)));
    EXPECT_FLOAT_EQ(Evaluate(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(Evaluate(e, 1.0f), 1.0f);
    // Near the ends the curve is near its end value (no jump at the last frame).
    EXPECT_NEAR(Evaluate(e, 0.999f), 1.0f, 0.02f);
    EXPECT_NEAR(Evaluate(e, 0.001f), 0.0f, 0.02f);
  }
}

TEST(Ease, CurvesHaveTheirShape) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InCubic, 0.5f, 0.125f},      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.5f, 0.5f},   {Ease::InSine, 0.5f, 0.29289f},     {Ease::OutSine, 0.5f, 0.70711f},
      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::OutBounce, 0.5f, 0.765625f}, {Ease::InBounce, 0.5f, 0.234375f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-4f) << engine::tween::EaseName(c.ease);
  }
  // Back overshoots by about a tenth past the end (out) and dips below the start (in).
  float peak = 0.0f;
  float dip = 0.0f;
  for (int i = 1; i < 100; ++i) {
    peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    dip = std::min(dip, Evaluate(Ease::InBack, i / 100.0f));
  }
  EXPECT_NEAR(peak, 1.1f, 0.01f);
  EXPECT_NEAR(dip, -0.1f, 0.01f);
  // Elastic swings past the end and back.
  EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f);
}

TEST(Ease, NamesParseWhateverTheCase) {
  EXPECT_EQ(engine::tween::ParseEase("outBack"), Ease::OutBack);
  EXPECT_EQ(engine::tween::ParseEase("INOUTSINE"), Ease::InOutSine);
  EXPECT_EQ(engine::tween::ParseEase("linear"), Ease::Linear);
  EXPECT_FALSE(engine::tween::ParseEase("outBackwards").has_value());
  EXPECT_FALSE(engine::tween::ParseEase("").has_value());
}

}  // namespace
