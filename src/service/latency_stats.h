// A latency histogram of bounded size for long-running servers: microsecond values in
// logarithmic buckets (exact below 128 us, then 64 buckets per doubling, within 1.6 %), with the
// exact count, mean and maximum.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace belvane::service {

class LatencyHistogram {
 public:
  void Add(std::uint64_t micros);
  void Merge(const LatencyHistogram& other);
  std::uint64_t Count() const { return count_; }
  std::uint64_t Max() const { return max_; }
  double Mean() const { return count_ ? static_cast<double>(sum_) / static_cast<double>(count_) : 0.0; }
  // The value below which `fraction` (0..1) of the values lie: the upper edge of its bucket,
  // never above the maximum; 0 when empty.
  std::uint64_t Percentile(double fraction) const;
  // "p50 0.012 ms, p99 0.080 ms, max 1.200 ms (12345 values)"
  std::string Summary() const;

 private:
  static constexpr int kExact = 128;
  static constexpr int kSub = 64;
  static constexpr int kBuckets = kExact + 58 * kSub;
  static int BucketOf(std::uint64_t v);
  static std::uint64_t UpperEdge(int bucket);
  std::array<std::uint64_t, kBuckets> buckets_{};
  std::uint64_t count_ = 0, sum_ = 0, max_ = 0;
};

}  // namespace belvane::service
