/*
 * Draws an opponent at random from the kept runs whose worn range lies nearest the asker's. The
 * slots live in a map by user while the buckets hold pointers to them, so both must change
 * together: Put files a slot under its range and Unbucket takes it out. Old runs are dropped by
 * Prune at the start of a draw, not on a timer. Nothing here locks, so callers must not run these
 * methods on one pool at the same time.
 */
#include "server/OpponentPool.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace ringfall::server {

namespace {
constexpr std::size_t kEnoughCandidates = 5;
constexpr int kDraws = 32;  // random draws before the chosen window is read whole
}  // namespace

// Fills the gap with the bucket's last pointer, so nothing is shifted, and the moved slot's index
// must follow. The bucket is found through slot.run, so call this before the run is overwritten.
void OpponentPool::Unbucket(Stage& s, Slot& slot) {
  const auto it = s.buckets.find({slot.run.minEquipStage, slot.run.maxEquipStage});
  if (it == s.buckets.end()) return;
  std::vector<Slot*>& bucket = it->second;
  Slot* last = bucket.back();
  bucket[slot.indexInBucket] = last;
  last->indexInBucket = slot.indexInBucket;
  bucket.pop_back();
  if (bucket.empty()) s.buckets.erase(it);
}

void OpponentPool::Put(int stage, int protocolVersion, const std::string& userId, const Run& run) {
  Stage& s = stages_[{stage, protocolVersion}];
  auto [it, added] = s.byUser.try_emplace(userId);
  Slot& slot = it->second;
  if (!added) {
    // The row id decides which run is later, not the received time.
    if (run.id < slot.run.id) return;
    Unbucket(s, slot);
  }
  slot.run = run;
  slot.userId = userId;
  // The pointers stored here survive growth of byUser, since rehashing an unordered_map does not
  // move its elements.
  std::vector<Slot*>& bucket = s.buckets[{run.minEquipStage, run.maxEquipStage}];
  slot.indexInBucket = bucket.size();
  bucket.push_back(&slot);
  s.arrivals.emplace(run.receivedMs, userId);
}

void OpponentPool::Prune(Stage& s, std::int64_t sinceMs) {
  while (!s.arrivals.empty() && s.arrivals.top().first < sinceMs) {
    const auto it = s.byUser.find(s.arrivals.top().second);
    // A later run of the same player arrived after this one: that one stays.
    if (it != s.byUser.end() && it->second.run.receivedMs < sinceMs) {
      Unbucket(s, it->second);
      s.byUser.erase(it);
    }
    s.arrivals.pop();
  }
}

std::optional<std::int64_t> OpponentPool::Choose(int stage, int protocolVersion, const std::string& asker,
                                                 std::int64_t sinceMs, int lo, int hi,
                                                 const std::vector<std::string>& recent,
                                                 const std::function<std::size_t(std::size_t)>& pick) {
  const auto found = stages_.find({stage, protocolVersion});
  if (found == stages_.end()) return std::nullopt;
  Stage& s = found->second;
  Prune(s, sinceMs);
  const auto own = s.byUser.find(asker);
  const Slot* ownSlot = own == s.byUser.end() ? nullptr : &own->second;
  auto distance = [lo, hi](const Range& r) {
    return std::llabs(static_cast<long long>(r.first) - lo) + std::llabs(static_cast<long long>(r.second) - hi);
  };
  auto usable = [&](const Slot* slot) { return slot != ownSlot && slot->run.receivedMs >= sinceMs; };
  auto isRecent = [&](const Slot* slot) {
    return std::find(recent.begin(), recent.end(), slot->run.matchId) != recent.end();
  };

  std::vector<const std::vector<Slot*>*> window;
  std::size_t held = 0;  // the window's runs, the asker's own included
  // For an asker at [10, 12], a bucket at [9, 14] has distance 1 + 2 = 3, so it is left out at
  // width 2 and joins at 4.
  for (long long width : {0LL, 1LL, 2LL, 4LL, 8LL, LLONG_MAX}) {
    window.clear();
    held = 0;
    std::size_t usableCount = 0;
    for (const auto& [range, bucket] : s.buckets) {
      if (distance(range) > width) continue;
      window.push_back(&bucket);
      held += bucket.size();
      usableCount += bucket.size();
    }
    // The asker's own run does not count towards enough, yet stays in held, because draws index
    // whole buckets.
    if (ownSlot && distance({ownSlot->run.minEquipStage, ownSlot->run.maxEquipStage}) <= width) --usableCount;
    if (usableCount >= kEnoughCandidates) break;
  }
  if (held == 0) return std::nullopt;
  // Treats the window as one list: with buckets of 3 and 4 runs, index 5 is the second bucket's
  // element 2.
  auto at = [&](std::size_t i) -> const Slot* {
    for (const std::vector<Slot*>* bucket : window) {
      if (i < bucket->size()) return (*bucket)[i];
      i -= bucket->size();
    }
    return nullptr;
  };
  // Draws are uniform over the window, so a draw that passes is uniform over what passes.
  for (int draw = 0; draw < kDraws; ++draw) {
    const Slot* slot = at(pick(held));
    if (slot && usable(slot) && !isRecent(slot)) return slot->run.id;
  }
  // Reached when no draw passed; reading the whole window finds a usable run if there is one.
  std::vector<const Slot*> fresh, any;
  for (const std::vector<Slot*>* bucket : window)
    for (const Slot* slot : *bucket) {
      if (!usable(slot)) continue;
      any.push_back(slot);
      if (!isRecent(slot)) fresh.push_back(slot);
    }
  const std::vector<const Slot*>& from = fresh.empty() ? any : fresh;
  if (from.empty()) return std::nullopt;
  return from[pick(from.size())]->run.id;
}

}  // namespace ringfall::server
