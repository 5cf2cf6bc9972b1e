// The runs the server may hand out as opponents, kept in memory: each player's latest servable
// run per stage and protocol version, bucketed by its worn-stage range, so choosing one costs
// the number of ranges near the asker's, not the number of runs.
#pragma once

#include <cstdint>
#include <queue>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ringfall::server {

class OpponentPool {
 public:
  struct Run {
    std::int64_t id = 0;  // the upload's row
    std::string matchId;
    int minEquipStage = 0;
    int maxEquipStage = 0;
    std::int64_t receivedMs = 0;
  };

  void Clear() { stages_.clear(); }
  // The player's latest run at its stage and version (an older one than the kept is ignored).
  void Put(int stage, int protocolVersion, const std::string& userId, const Run& run);

  // One run for `asker` at `stage`, none of the asker's own and none received before `sinceMs`:
  // the window around the asker's worn range [lo, hi] (distance |min - lo| + |max - hi|)
  // widens 0, 1, 2, 4, 8, any until it holds 5 runs; runs whose match is in `recent` are left
  // out unless that empties the window; `pick(n)` draws uniformly from 0..n-1.
  std::optional<std::int64_t> Choose(int stage, int protocolVersion, const std::string& asker, std::int64_t sinceMs,
                                     int lo, int hi, const std::vector<std::string>& recent,
                                     const std::function<std::size_t(std::size_t)>& pick);

 private:
  struct Slot {
    Run run;
    std::string userId;
    std::size_t indexInBucket = 0;
  };
  using Range = std::pair<int, int>;
  struct Stage {
    std::unordered_map<std::string, Slot> byUser;
    std::map<Range, std::vector<Slot*>> buckets;
    // (received, user) of every run put, the oldest on top: runs leave the window in order.
    std::priority_queue<std::pair<std::int64_t, std::string>, std::vector<std::pair<std::int64_t, std::string>>,
                        std::greater<>>
        arrivals;
  };
  static void Unbucket(Stage& s, Slot& slot);
  static void Prune(Stage& s, std::int64_t sinceMs);
  std::map<std::pair<int, int>, Stage> stages_;
};

}  // namespace ringfall::server
