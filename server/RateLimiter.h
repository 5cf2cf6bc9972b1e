// Token buckets keyed by text (an address, or a player id and request type), in shards so the
// serving threads rarely meet on one lock.
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/Config.h"

namespace ringfall::server {

class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  // True when `key` may act now under `limit` (and takes one token).
  bool Allow(const std::string& key, const RateLimit& limit, Clock::time_point now = Clock::now());
  // Gives back the token an action took that turned out to cost nothing (a repeat).
  void Refund(const std::string& key, const RateLimit& limit);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point last;
    double perSecond = 0;
    double burst = 0;
  };
  struct Shard {
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
    Clock::time_point lastSweep{};
  };
  static constexpr std::size_t kShards = 32;
  Shard& ShardOf(const std::string& key) { return shards_[std::hash<std::string>{}(key) % kShards]; }
  Shard shards_[kShards];
};

}  // namespace ringfall::server
