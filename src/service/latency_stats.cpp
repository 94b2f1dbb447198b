/*
 * Keeps a fixed-size histogram of microsecond values: exact buckets below 128, then 64 equal-width
 * buckets for each doubling. BucketOf maps a value to its slot and UpperEdge maps a slot back to
 * its largest value. Add and Merge also keep the exact count, sum and maximum beside the buckets,
 * so Mean and Max stay exact. Percentile walks the buckets in order until it reaches the wanted
 * rank, and Summary prints three such figures in milliseconds.
 */
#include "service/latency_stats.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace belvane::service {

// Worked example: 200 gives k = 7 and shift = 1, then 200 >> 1 = 100, sub = 36, and bucket 128 + 0
// + 36 = 164, which holds 200 and 201.
int LatencyHistogram::BucketOf(std::uint64_t v) {
  if (v < static_cast<std::uint64_t>(kExact)) return static_cast<int>(v);
  // v in [2^k, 2^(k+1)) with k >= 7: 64 buckets of width 2^(k-6).
  const int k = 63 - std::countl_zero(v);
  const int shift = k - 6;
  const int sub = static_cast<int>(v >> shift) - kSub;  // 0..63
  return kExact + (k - 7) * kSub + sub;
}

// Inverse of BucketOf: bucket 164 gives k = 7, sub = 100 and shift = 1, so (101 << 1) - 1 = 201,
// the largest value in that bucket.
std::uint64_t LatencyHistogram::UpperEdge(int bucket) {
  if (bucket < kExact) return static_cast<std::uint64_t>(bucket);
  const int k = (bucket - kExact) / kSub + 7;
  const int sub = (bucket - kExact) % kSub + kSub;
  const int shift = k - 6;
  const std::uint64_t next = static_cast<std::uint64_t>(sub) + 1;
  // For k = 63 the shift is 57 and UINT64_MAX >> 57 is 127. sub + 1 = 128 would overflow the
  // shift, so the top bucket ends at UINT64_MAX.
  if (next > (UINT64_MAX >> shift)) return UINT64_MAX;  // the top bucket
  return (next << shift) - 1;
}

void LatencyHistogram::Add(std::uint64_t micros) {
  ++buckets_[static_cast<std::size_t>(BucketOf(micros))];
  ++count_;
  sum_ += micros;
  if (micros > max_) max_ = micros;
}

// Adding bucket by bucket gives the same histogram as if every value had been added to one, so
// per-thread histograms can be combined.
void LatencyHistogram::Merge(const LatencyHistogram& other) {
  for (std::size_t i = 0; i < buckets_.size(); ++i) buckets_[i] += other.buckets_[i];
  count_ += other.count_;
  sum_ += other.sum_;
  if (other.max_ > max_) max_ = other.max_;
}

std::uint64_t LatencyHistogram::Percentile(double fraction) const {
  if (count_ == 0) return 0;
  if (fraction <= 0) fraction = 0;
  if (fraction > 1) fraction = 1;
  // rank is the 1-based position of the wanted value: with 10 values, 0.5 gives 5 and 0.99 gives
  // ceil(9.9) = 10. Zero is raised to 1.
  auto rank = static_cast<std::uint64_t>(std::ceil(fraction * static_cast<double>(count_)));
  if (rank == 0) rank = 1;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    seen += buckets_[i];
    if (seen >= rank) {
      const std::uint64_t edge = UpperEdge(static_cast<int>(i));
      // The bucket's upper edge can lie above every recorded value, so the result is capped at the
      // real maximum.
      return edge < max_ ? edge : max_;
    }
  }
  return max_;
}

std::string LatencyHistogram::Summary() const {
  char text[160];
  // Values are kept in microseconds and printed in milliseconds with three decimals, so 1200 us
  // prints as 1.200 ms.
  std::snprintf(text, sizeof text, "p50 %.3f ms, p99 %.3f ms, max %.3f ms (%llu values)",
                static_cast<double>(Percentile(0.5)) / 1000.0, static_cast<double>(Percentile(0.99)) / 1000.0,
                static_cast<double>(max_) / 1000.0, static_cast<unsigned long long>(count_));
  return text;
}

}  // namespace belvane::service
