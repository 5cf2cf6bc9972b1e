/*
 * Keeps trigger shapes in parallel arrays indexed by proxy id, plus a sorted list of overlapping
 * pairs, each with bits for the sides that were told of it. Adding, moving or removing a proxy, or
 * changing its layer, marks both the broadphase index and the pairs out of date. The index is
 * rebuilt on the next step or query that needs it, while new pairs are found in Step alone, which
 * merges them against the old list to report exits and enters. The caller confirms each delivery
 * through MarkHeard, and that decides which exits are reported later.
 */
#include "engine/physics/TriggerSpace.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// Out-of-range layers move to the nearest valid one: 40 becomes 31 and -3 becomes 0.
std::uint8_t ClampLayer(int layer) { return static_cast<std::uint8_t>(std::clamp(layer, 0, kLayerCount - 1)); }
float ClampRadius(float r) { return r > 0 ? r : 0; }  // also turns a NaN into 0
}  // namespace

TriggerSpace::TriggerSpace(std::unique_ptr<Broadphase> broadphase)
    : broadphase_(broadphase ? std::move(broadphase) : MakeGridBroadphase()) {}

ProxyId TriggerSpace::NewSlot() {
  ProxyId id;
  if (!free_.empty()) {
    // The latest freed id is reused first. Its slot still holds the old proxy's values, so
    // AddCircle and AddBox write each array again.
    id = free_.back();
    free_.pop_back();
  } else {
    id = static_cast<ProxyId>(store_.size());
    store_.x.push_back(0);
    store_.y.push_back(0);
    store_.r.push_back(0);
    store_.layer.push_back(0);
    store_.flags.push_back(0);
    store_.box.emplace_back();
    inPair_.push_back(0);
  }
  ++live_;
  built_ = false;
  pairsStale_ = true;
  return id;
}

ProxyId TriggerSpace::AddCircle(Vec2 center, float radius, int layer) {
  const ProxyId id = NewSlot();
  store_.x[id] = center.x;
  store_.y[id] = center.y;
  store_.r[id] = ClampRadius(radius);
  store_.layer[id] = ClampLayer(layer);
  store_.flags[id] = ProxyStore::kLive;
  store_.box[id] = {};
  inPair_[id] = 0;
  return id;
}

ProxyId TriggerSpace::AddBox(const shapes::Box& box, int layer) {
  const ProxyId id = NewSlot();
  store_.x[id] = box.center.x;
  store_.y[id] = box.center.y;
  store_.r[id] = 0;
  store_.layer[id] = ClampLayer(layer);
  store_.flags[id] = ProxyStore::kLive | ProxyStore::kBox;
  store_.box[id] = box;
  inPair_[id] = 0;
  return id;
}

bool TriggerSpace::SetBox(ProxyId id, const shapes::Box& box) {
  if (store_.box[id] == box) return false;
  store_.box[id] = box;
  store_.x[id] = box.center.x;
  store_.y[id] = box.center.y;
  built_ = false;
  pairsStale_ = true;
  return true;
}

void TriggerSpace::SetLayer(ProxyId id, int layer) {
  const std::uint8_t l = ClampLayer(layer);
  if (store_.layer[id] == l) return;
  store_.layer[id] = l;
  built_ = false;
  pairsStale_ = true;
}

void TriggerSpace::Remove(ProxyId id, std::vector<PairChange>& exits) {
  if (id >= store_.size() || (store_.flags[id] & ProxyStore::kLive) == 0) return;
  // The flag can stay 1 after a partner was removed, which merely costs a scan; 0 means there is
  // no pair to look for.
  if (inPair_[id]) {
    std::size_t kept = 0;
    for (std::size_t k = 0; k < pairKeys_.size(); ++k) {
      const std::uint64_t key = pairKeys_[k];
      if (PairLow(key) == id || PairHigh(key) == id) {
        if (pairHeard_[k]) exits.push_back({key, false, pairHeard_[k]});
        continue;
      }
      // Closing the gaps in place keeps the keys sorted, as the merge in Step and the binary
      // search in FindPair require.
      pairKeys_[kept] = key;
      pairHeard_[kept] = pairHeard_[k];
      ++kept;
    }
    pairKeys_.resize(kept);
    pairHeard_.resize(kept);
    inPair_[id] = 0;
  }
  store_.flags[id] &= ProxyStore::kBox;  // no longer live; still says what shape it was
  free_.push_back(id);
  --live_;
  built_ = false;
  pairsStale_ = true;
}

void TriggerSpace::EnsureBuilt() const {
  if (built_) return;
  broadphase_->Rebuild(store_);
  built_ = true;
}

void TriggerSpace::Step(const LayerMatrix& layers, std::vector<PairChange>& changes) {
  // Nothing moved and the matrix is the same: the pairs are too (a paused battle costs nothing).
  if (!pairsStale_ && lastLayers_ == &layers && layersVersion_ == layers.version()) return;
  pairsStale_ = false;
  lastLayers_ = &layers;
  layersVersion_ = layers.version();

  EnsureBuilt();
  found_.clear();
  broadphase_->FindPairs(store_, layers, found_);
  SortPairs();
  assert(std::adjacent_find(found_.begin(), found_.end()) == found_.end());

  nextKeys_.clear();
  nextHeard_.clear();
  enters_.clear();
  std::size_t i = 0, j = 0;
  // Both lists are sorted, so one pass compares them. With old pairs {A, B} and found pairs {B,
  // C}, A exits if a side heard it, B keeps its heard bits, and C enters with none.
  while (i < pairKeys_.size() || j < found_.size()) {
    if (j == found_.size() || (i < pairKeys_.size() && pairKeys_[i] < found_[j])) {
      if (pairHeard_[i]) changes.push_back({pairKeys_[i], false, pairHeard_[i]});
      ++i;
    } else if (i == pairKeys_.size() || found_[j] < pairKeys_[i]) {
      enters_.push_back({found_[j], true, 0});
      nextKeys_.push_back(found_[j]);
      nextHeard_.push_back(0);
      ++j;
    } else {
      nextKeys_.push_back(pairKeys_[i]);
      nextHeard_.push_back(pairHeard_[i]);
      ++i;
      ++j;
    }
  }
  // Enters were held back so that the exits come first.
  changes.insert(changes.end(), enters_.begin(), enters_.end());
  pairKeys_.swap(nextKeys_);
  pairHeard_.swap(nextHeard_);

  std::fill(inPair_.begin(), inPair_.end(), 0);
  for (std::uint64_t key : pairKeys_) inPair_[PairLow(key)] = inPair_[PairHigh(key)] = 1;
}

void TriggerSpace::SortPairs() {
  // A crowd can have thousands of pairs; sorting them by comparison would be the one step that
  // grows faster than the crowd. The keys are radix-sorted instead, on the bits the ids use
  // (both ids fit in `bits`), 11 bits a pass, so the counters stay in the first-level cache.
  if (found_.size() < 64) {
    std::sort(found_.begin(), found_.end());
    return;
  }
  unsigned bits = 1;
  while ((std::size_t{1} << bits) < store_.size()) ++bits;
  // With 3000 slots, bits is 12 (4096 ids), so keys take 24 bits and three passes, at shifts 0, 11
  // and 22.
  const unsigned keyBits = 2 * bits;
  constexpr unsigned kDigit = 11;
  constexpr std::uint32_t kDigits = 1u << kDigit;
  // The compact key (low << bits | high) sorts like the full one.
  auto compact = [bits](std::uint64_t key) { return (std::uint64_t{PairLow(key)} << bits) | PairHigh(key); };
  sorted_.resize(found_.size());
  std::uint64_t* from = found_.data();
  std::uint64_t* to = sorted_.data();
  const std::size_t p = found_.size();
  for (std::size_t i = 0; i < p; ++i) from[i] = compact(from[i]);
  pairCounts_.resize(kDigits);
  for (unsigned shift = 0; shift < keyBits; shift += kDigit) {
    std::fill(pairCounts_.begin(), pairCounts_.end(), 0u);
    for (std::size_t i = 0; i < p; ++i) ++pairCounts_[(from[i] >> shift) & (kDigits - 1)];
    std::uint32_t sum = 0;
    // Turns counts into start positions: 3, 0, 2 becomes 0, 3, 3.
    for (std::uint32_t& c : pairCounts_) {
      const std::uint32_t n = c;
      c = sum;
      sum += n;
    }
    // Going front to back keeps equal digits in the order the earlier passes gave them; otherwise
    // the lower digits' sorting would be lost.
    for (std::size_t i = 0; i < p; ++i) to[pairCounts_[(from[i] >> shift) & (kDigits - 1)]++] = from[i];
    std::swap(from, to);
  }
  const std::uint64_t highMask = (std::uint64_t{1} << bits) - 1;
  for (std::size_t i = 0; i < p; ++i) to[i] = (from[i] >> bits) << 32 | (from[i] & highMask);
  // After an even number of passes the unpacked keys land in sorted_, so the buffers trade places;
  // after an odd number they are in found_ already.
  if (to != found_.data()) found_.swap(sorted_);
}

void TriggerSpace::Query(Vec2 center, float radius, LayerMask mask, std::vector<ProxyId>& out) const {
  EnsureBuilt();
  broadphase_->QueryCircle(store_, center, ClampRadius(radius), mask, out);
}

std::size_t TriggerSpace::FindPair(std::uint64_t key) const {
  const auto it = std::lower_bound(pairKeys_.begin(), pairKeys_.end(), key);
  return it != pairKeys_.end() && *it == key ? static_cast<std::size_t>(it - pairKeys_.begin()) : kNotFound;
}

bool TriggerSpace::MarkHeard(std::uint64_t key, int side) {
  const std::size_t k = FindPair(key);
  if (k == kNotFound) return false;
  // Side 0 sets bit 1 and side 1 sets bit 2, so 3 means both sides are owed an exit.
  pairHeard_[k] |= static_cast<std::uint8_t>(1u << side);
  return true;
}

}  // namespace engine
