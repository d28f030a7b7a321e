/*
 * Checks that Pcg32::NextSingle stays in [0, 1) and is spread evenly enough at the low end. It
 * also checks that Discard(n) leaves the generator where n draws would, and that seeds 1 and 2
 * give different streams.
 */
#include "platform/runtime/random.h"

#include <gtest/gtest.h>

namespace altimar::testing {
namespace {

TEST(Random, NumbersLieInZeroToOneAndTwoPercentAreBelowTheLabelThreshold) {
  runtime::Pcg32 r(99);
  int below = 0;
  const int n = 200000;
  for (int k = 0; k < n; ++k) {
    const float v = r.NextSingle();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    below += v < 0.02f;
  }
  // With 200000 draws, about 4000 are expected below 0.02, with a spread of about 63; the 0.002
  // margin allows 400.
  EXPECT_NEAR(below / static_cast<double>(n), 0.02, 0.002);
}

TEST(Random, DiscardSkipsExactlyAsManyNumbersAndSeedsDiffer) {
  runtime::Pcg32 a(5), b(5);
  // a advances by drawing and b by Discard, so the ten equal values show each NextSingle counts as
  // one skipped number.
  for (int k = 0; k < 12345; ++k) a.NextSingle();
  b.Discard(12345);
  for (int k = 0; k < 10; ++k) EXPECT_EQ(a.NextU32(), b.NextU32());
  runtime::Pcg32 c(1), other(2);
  int same = 0;
  for (int k = 0; k < 100; ++k) same += c.NextU32() == other.NextU32();
  EXPECT_LT(same, 3) << "seeds give different sequences";
}

}  // namespace
}  // namespace altimar::testing
