// Token buckets keyed by text (an address, or a player id and request type).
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

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point last;
    double perSecond = 0;
    double burst = 0;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_{};
};

}  // namespace ringfall::server
