// Per-address token buckets: a caller that floods is turned away cheaply while everyone else
// is served. Thread-safe; forgets idle addresses.
#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace belvane::service {

class RateLimiter {
 public:
  // `perSecond` tokens a second, up to `burst`; perSecond <= 0 turns the limit off.
  RateLimiter(double perSecond, double burst) : perSecond_(perSecond), burst_(burst) {}

  // Takes `cost` tokens from the address's bucket at time `nowSeconds`; false when it is empty.
  bool Allow(const std::string& address, double nowSeconds, double cost = 1);

 private:
  struct Bucket {
    double tokens = 0;
    double last = 0;
  };
  double perSecond_;
  double burst_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  double lastSweep_ = 0;
};

}  // namespace belvane::service
