/*
 * Refills a token bucket from the time passed since its last use, so no timer is needed. The
 * shard's mutex covers lookup, refill and spending as one step, so two threads cannot spend the
 * same token.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace ringfall::server {

bool RateLimiter::Allow(const std::string& key, const RateLimit& limit, Clock::time_point now) {
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  // Full buckets carry no information; dropping them now and then bounds the memory a stream of
  // new keys can take.
  if (now - shard.lastSweep > std::chrono::minutes(1)) {
    shard.lastSweep = now;
    std::erase_if(shard.buckets, [&](const auto& entry) {
      const double idle = std::chrono::duration<double>(now - entry.second.last).count();
      return entry.second.tokens + idle * entry.second.perSecond >= entry.second.burst;
    });
  }
  auto [it, fresh] = shard.buckets.try_emplace(key, Bucket{limit.burst, now, limit.perSecond, limit.burst});
  Bucket& b = it->second;
  if (!fresh) {
    const double elapsed = std::chrono::duration<double>(now - b.last).count();
    // At 0.5 tokens a second, an empty bucket allows again after 2 seconds; a long idle time never
    // lifts it above the burst.
    b.tokens = std::min(limit.burst, b.tokens + elapsed * limit.perSecond);
    b.last = now;
  }
  if (b.tokens < 1) return false;
  b.tokens -= 1;
  return true;
}

void RateLimiter::Refund(const std::string& key, const RateLimit& limit) {
  Shard& shard = ShardOf(key);
  std::lock_guard lock(shard.mutex);
  // A swept key was full already, so a missing bucket needs no refund.
  if (auto it = shard.buckets.find(key); it != shard.buckets.end())
    it->second.tokens = std::min(limit.burst, it->second.tokens + 1);
}

}  // namespace ringfall::server
