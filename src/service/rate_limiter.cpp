// Token buckets per caller address.
#include "service/rate_limiter.h"

#include <algorithm>

namespace belvane::service {

bool RateLimiter::Allow(const std::string& address, double now, double cost) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  if (now - lastSweep_ > 60) {
    // A bucket idle long enough to be full again carries no information.
    std::erase_if(buckets_, [&](const auto& item) { return now - item.second.last > burst_ / perSecond_; });
    lastSweep_ = now;
  }
  auto [it, fresh] = buckets_.try_emplace(address, Bucket{burst_, now});
  Bucket& b = it->second;
  if (!fresh) b.tokens = std::min(burst_, b.tokens + (now - b.last) * perSecond_);
  b.last = now;
  if (b.tokens < cost) return false;
  b.tokens -= cost;
  return true;
}

}  // namespace belvane::service
