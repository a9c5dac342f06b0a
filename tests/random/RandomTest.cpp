// RandomUpTo over a fixed seed: every value from 0 to max comes up, nothing else does, evenly and
// without a pattern between one draw and the next; and the scripted sequences tests rely on.

#include <gtest/gtest.h>

#include <vector>

#include "Headless.h"
#include "Kit.h"

namespace {

constexpr int Draws = 80000;

// Pearson's chi-square of the counts against an even spread.
double ChiSquare(const std::vector<int>& counts, int draws) {
  const double expected = static_cast<double>(draws) / static_cast<double>(counts.size());
  double sum = 0;
  for (int count : counts) sum += (count - expected) * (count - expected) / expected;
  return sum;
}

TEST(RandomUpTo, CoversZeroToMaxEvenly) {
  // Chi-square values a fair generator exceeds once in a thousand runs, for max degrees of freedom.
  const struct {
    int max;
    double limit;
  } cases[] = {{7, 24.32}, {4, 18.47}};
  for (const auto& c : cases) {
    SeedRandom(20240601);
    std::vector<int> counts(static_cast<std::size_t>(c.max) + 1);
    int outside = 0;
    for (int i = 0; i < Draws; ++i) {
      const int value = RandomUpTo(c.max);
      if (value < 0 || value > c.max) {
        ++outside;
      } else {
        ++counts[static_cast<std::size_t>(value)];
      }
    }
    EXPECT_EQ(outside, 0) << "values outside 0.." << c.max;
    for (int v = 0; v <= c.max; ++v) {
      EXPECT_GT(counts[static_cast<std::size_t>(v)], 0) << v << " never came up for max " << c.max;
    }
    EXPECT_LT(ChiSquare(counts, Draws), c.limit) << "uneven spread for max " << c.max;
  }
}

TEST(RandomUpTo, ConsecutiveDrawsAreIndependent) {
  // A generator that cycles through the values is even but not random: count the pairs.
  SeedRandom(77);
  std::vector<int> pairs(64);
  int previous = RandomUpTo(7);
  for (int i = 0; i < Draws; ++i) {
    const int value = RandomUpTo(7);
    ++pairs[static_cast<std::size_t>(previous * 8 + value)];
    previous = value;
  }
  EXPECT_LT(ChiSquare(pairs, Draws), 103.44) << "pairs of draws (63 degrees of freedom, p = 0.001)";
}

TEST(RandomUpTo, SameSeedSameDraws) {
  std::vector<int> first, again;
  SeedRandom(5);
  for (int i = 0; i < 100; ++i) first.push_back(RandomUpTo(7));
  SeedRandom(5);
  for (int i = 0; i < 100; ++i) again.push_back(RandomUpTo(7));
  EXPECT_EQ(first, again) << "a fixed seed repeats its draws";
  EXPECT_EQ(RandomUpTo(0), 0) << "max 0";
}

TEST(RandomUpTo, ScriptedSequenceRepeatsWhateverTheArgument) {
  SetRandomSequence({3, 1, 4});
  std::vector<int> got;
  for (int max : {7, 4, 1, 7, 7, 0, 9}) got.push_back(RandomUpTo(max));
  EXPECT_EQ(got, (std::vector<int>{3, 1, 4, 3, 1, 4, 3}))
      << "the values in turn, again after the last";

  SetRandomSequence({2});
  EXPECT_EQ(RandomUpTo(7), 2) << "a new sequence starts from its first value";

  // An empty list, or a new seed, returns to the generator.
  std::vector<int> seeded, afterEmpty;
  SeedRandom(9);
  for (int i = 0; i < 50; ++i) seeded.push_back(RandomUpTo(7));
  SeedRandom(9);
  SetRandomSequence({6, 6});
  SetRandomSequence({});
  for (int i = 0; i < 50; ++i) afterEmpty.push_back(RandomUpTo(7));
  EXPECT_EQ(afterEmpty, seeded) << "an empty list returns to the generator";

  SetRandomSequence({6});
  SeedRandom(9);
  std::vector<int> afterSeed;
  for (int i = 0; i < 50; ++i) afterSeed.push_back(RandomUpTo(7));
  EXPECT_EQ(afterSeed, seeded) << "SeedRandom drops the sequence";

  SeedRandom(9);
  SetRandomSequence({6});
  ResetHeadless();
  std::vector<int> afterReset;
  for (int i = 0; i < 50; ++i) afterReset.push_back(RandomUpTo(7));
  EXPECT_EQ(afterReset, seeded) << "a fresh headless kit drops the sequence, not the seed";
}

}  // namespace
