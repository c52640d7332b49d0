// The seedable generator and its draw conventions.
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <set>

namespace kn {
namespace {

TEST(Random, IntegerDrawsExcludeTheUpperBound) {
    Random random(42);
    std::set<int> seen;
    // With three equally likely values, 2000 draws leave practically no chance of missing one, and
    // the fixed seed makes every run repeat the same draws.
    for (int i = 0; i < 2000; ++i) {
        int n = random.range(0, 3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        seen.insert(n);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // An empty range gives back its lower bound, and [-3, -2) holds only -3.
    EXPECT_EQ(random.range(5, 5), 5);
    EXPECT_EQ(random.range(-3, -2), -3);
}

TEST(Random, FloatDrawsStayInsideBothEnds) {
    Random random(7);
    float lowest = 1, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        float x = random.range(0.1f, 0.3f);
        ASSERT_GE(x, 0.1f);
        ASSERT_LE(x, 0.3f);
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    // The band of 0.0001 at each end is 1/2000 of the width 0.2, so 20000 even draws put about ten
    // in it.
    EXPECT_LT(lowest, 0.1001f);
    EXPECT_GT(highest, 0.2999f);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random a(123), b(123), c(124);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        int x = a.range(0, 1000);
        EXPECT_EQ(x, b.range(0, 1000));
        differs |= x != c.range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace kn
