// The server's latency histogram against exact percentiles of the same values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "service/latency_stats.h"

namespace belvane::service {
namespace {

TEST(LatencyHistogram, EmptySmallAndHugeValues) {
  LatencyHistogram h;
  // An empty histogram answers 0 for any percentile and reports a count of 0.
  EXPECT_EQ(h.Percentile(0.99), 0u);
  EXPECT_EQ(h.Count(), 0u);
  for (std::uint64_t v = 0; v < 100; ++v) h.Add(v);
  EXPECT_EQ(h.Percentile(0.5), 49u);  // exact below 128 us
  // Below 128 each value has its own bucket, so the 99th percentile of 0..99 is the exact
  // nearest-rank value 98.
  EXPECT_EQ(h.Percentile(0.99), 98u);
  EXPECT_EQ(h.Percentile(1.0), 99u);
  EXPECT_DOUBLE_EQ(h.Mean(), 49.5);
  h.Add(UINT64_MAX);  // no overflow at the top bucket
  EXPECT_EQ(h.Max(), UINT64_MAX);
  // Percentile 1.0 reports the recorded maximum exactly, even when it lies in the widest bucket.
  EXPECT_EQ(h.Percentile(1.0), UINT64_MAX);
}

TEST(LatencyHistogram, PercentilesStayWithinTheBucketWidthOfTheExactOnes) {
  std::mt19937_64 random(7);
  std::lognormal_distribution<double> spread(6.0, 2.0);  // a few us to seconds
  std::vector<std::uint64_t> values;
  LatencyHistogram a, b;
  for (int i = 0; i < 20000; ++i) {
    const auto v = static_cast<std::uint64_t>(spread(random));
    values.push_back(v);
    (i % 2 ? a : b).Add(v);
  }
  // a and b each got every other value, so the merged histogram must hold all 20000 values and
  // their true maximum.
  a.Merge(b);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(a.Count(), values.size());
  EXPECT_EQ(a.Max(), values.back());
  for (double p : {0.01, 0.5, 0.9, 0.99, 0.999, 1.0}) {
    // Nearest-rank percentile: with 20000 sorted values, p = 0.5 gives index ceil(10000) - 1 =
    // 9999, and p = 1.0 gives the last value.
    const std::uint64_t exact = values[static_cast<std::size_t>(std::ceil(p * values.size())) - 1];
    const std::uint64_t got = a.Percentile(p);
    EXPECT_GE(got, exact) << p;
    // The histogram may round up but never down, and by no more than 3.2% of the exact value plus
    // 1.
    EXPECT_LE(static_cast<double>(got), static_cast<double>(exact) * 1.032 + 1) << p;
  }
  EXPECT_NE(a.Summary().find("(20000 values)"), std::string::npos) << a.Summary();
}

}  // namespace
}  // namespace belvane::service
