// Trigger proxies, their broadphase and the pairs between them, with no scene attached: the
// PhysicsWorld drives one from the scene's trigger components, and benchmarks and tests drive
// one directly.
//
// Each Step finds this step's overlapping pairs and reports how they differ from the last
// step's: a pair that appears enters, a pair that disappears exits. A pair remembers which of
// its two sides were told of its enter, so an exit goes only to a side that heard the enter.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/physics/Broadphase.h"

namespace engine {

struct PairChange {
  std::uint64_t key = 0;  // PairKey(low, high)
  bool enter = false;
  std::uint8_t heard = 0;  // for an exit: bit 0 = the low side heard the enter, bit 1 = the high side
};

class TriggerSpace {
 public:
  explicit TriggerSpace(std::unique_ptr<Broadphase> broadphase = MakeGridBroadphase());
  TriggerSpace(const TriggerSpace&) = delete;
  TriggerSpace& operator=(const TriggerSpace&) = delete;

  ProxyId AddCircle(Vec2 center, float radius, int layer);
  ProxyId AddBox(const shapes::Box& box, int layer);
  // Moves or resizes; returns whether anything changed. The broadphase is rebuilt lazily, once,
  // before the next step or query.
  // (Inline: the physics stage moves every trigger of a crowd through it, every frame.)
  bool SetCircle(ProxyId id, Vec2 center, float radius) {
    radius = radius > 0 ? radius : 0;  // also turns a NaN into 0
    if (store_.x[id] == center.x && store_.y[id] == center.y && store_.r[id] == radius) return false;
    store_.x[id] = center.x;
    store_.y[id] = center.y;
    store_.r[id] = radius;
    built_ = false;
    pairsStale_ = true;
    return true;
  }
  bool SetBox(ProxyId id, const shapes::Box& box);
  void SetLayer(ProxyId id, int layer);
  // Removes the proxy and its pairs. The pairs some side had heard of are appended to `exits`
  // (the removed proxy's data stays readable in store() until the id is reused).
  void Remove(ProxyId id, std::vector<PairChange>& exits);

  // Appends the changes since the last step: exits first, then enters, each in key order.
  void Step(const LayerMatrix& layers, std::vector<PairChange>& changes);
  // Appends every proxy on a layer in `mask` overlapping the circle, as the last Set calls left them.
  void Query(Vec2 center, float radius, LayerMask mask, std::vector<ProxyId>& out) const;

  bool HasPair(std::uint64_t key) const { return FindPair(key) != kNotFound; }
  // Records that side 0 (low id) or 1 (high id) was told of the pair's enter; false if the pair is gone.
  bool MarkHeard(std::uint64_t key, int side);

  const ProxyStore& store() const { return store_; }
  const Broadphase& broadphase() const { return *broadphase_; }
  std::size_t proxyCount() const { return live_; }
  std::size_t pairCount() const { return pairKeys_.size(); }
  const std::vector<std::uint64_t>& pairs() const { return pairKeys_; }

 private:
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);
  ProxyId NewSlot();
  std::size_t FindPair(std::uint64_t key) const;
  void EnsureBuilt() const;
  void SortPairs();

  ProxyStore store_;
  std::unique_ptr<Broadphase> broadphase_;
  std::vector<ProxyId> free_;
  std::size_t live_ = 0;
  mutable bool built_ = false;   // the broadphase reflects the store
  bool pairsStale_ = true;       // something changed since the last step's pairs
  std::uint32_t layersVersion_ = 0;
  const LayerMatrix* lastLayers_ = nullptr;

  // This step's pairs, sorted by key, with who heard their enter.
  std::vector<std::uint64_t> pairKeys_;
  std::vector<std::uint8_t> pairHeard_;
  std::vector<std::uint8_t> inPair_;  // per proxy: it was in a pair at the last step
  std::vector<std::uint64_t> found_, sorted_;
  std::vector<std::uint32_t> pairCounts_;
  std::vector<std::uint64_t> nextKeys_;
  std::vector<std::uint8_t> nextHeard_;
  std::vector<PairChange> enters_;
};

}  // namespace engine
