/*
 * Draws many values from seeded generators to pin down the integer range as half-open, the float
 * range as bounded by both ends, and the sequence as a function of the seed.
 */
#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

using engine::core::Random;

TEST(Random, WholeNumbersNeverReachTheUpperBoundAndRealsReachBothEnds) {
  Random r(3);
  bool sawLow = false;
  bool sawHigh = false;
  for (int i = 0; i < 20000; ++i) {
    const int v = r.Range(2, 5);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 5);
    sawLow |= v == 2;
    sawHigh |= v == 4;
  }
  EXPECT_TRUE(sawLow && sawHigh);
  EXPECT_EQ(r.Range(7, 7), 7);
  EXPECT_EQ(r.Range(7, 3), 7);

  for (int i = 0; i < 20000; ++i) {
    const float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  EXPECT_EQ(r.Range(0.5f, 0.5f), 0.5f);
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  Random a(42);
  Random b(42);
  Random c(43);
  int differ = 0;
  for (int i = 0; i < 100; ++i) {
    const int x = a.Range(0, 1000);
    EXPECT_EQ(x, b.Range(0, 1000));
    differ += x != c.Range(0, 1000);
  }
  // Different seeds may still agree on some draws by chance, so up to 9 matches in 100 are
  // tolerated.
  EXPECT_GT(differ, 90);
}

}  // namespace
