// The trigger world of one Engine: it gathers the scene's trigger components into a
// TriggerSpace, finds their pairs in the physics stage and tells the objects, and answers
// overlap queries for game code (area hits, target choice).
//
//   engine::Engine engine;
//   engine::PhysicsWorld physics(engine);          // after the engine, gone before it
//   physics.layers().Set(kHero, kMonster);         // every pair of layers starts off
//   physics.OverlapCircle(at, 1.5f, engine::LayerBit(kMonster), hits);
//
// When notifications arrive. Pairs found in the physics stage are told right after the pass,
// exits first. A trigger disabled or deactivated elsewhere makes its exits wait for the next
// physics stage (or the end of the frame, whichever comes first), so game code is never
// re-entered from SetActive; inside a notification they are told at once, in the same round.
// A destroyed object's pairs exit at the end of the frame, when it really goes (the listener
// can still look at it then; its handle already reads null). Nothing reaches an object once it
// is being destroyed, not even its other listeners for the same change. An enter is told to a
// side only while both objects live, and an exit only to a side that was told the enter.
//
// What queries see: every trigger as the last physics stage placed it (one registered since
// then: where it was registered), never one that is disabled, inactive or being destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Layers.h"
#include "engine/physics/TriggerSpace.h"
#include "engine/physics/Triggers.h"

namespace engine {

class PhysicsWorld final : public EngineSystem, private SceneListener {
 public:
  // One per engine. The broadphase defaults to the grid; tests pass the brute-force one.
  explicit PhysicsWorld(Engine& engine, std::unique_ptr<Broadphase> broadphase = nullptr);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of `engine`, or null.
  static PhysicsWorld* Of(const Engine& engine);

  LayerMatrix& layers() { return layers_; }
  const LayerMatrix& layers() const { return layers_; }

  // Objects with a trigger on a layer in `mask` overlapping the circle, one entry per trigger,
  // in an order that is the same run to run. `out` is cleared first.
  void OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Handle>& out) const;
  // The object whose position is nearest `center` among those OverlapCircle(center, maxRadius,
  // mask) finds and `accept` takes (when given); ties go to the earliest registered trigger.
  Handle FindClosest(Vec2 center, float maxRadius, LayerMask mask,
                     const std::function<bool(Handle)>& accept = {}) const;

  // What the physics stage runs: follow the objects, find the pairs, tell the listeners.
  void Step();

  std::size_t triggerCount() const { return space_.proxyCount(); }
  std::size_t pairCount() const { return space_.pairCount(); }
  const TriggerSpace& space() const { return space_; }

  void RunStage(Stage stage) override;

 private:
  friend class Trigger;
  struct Event {
    std::uint64_t key;
    bool enter;
    std::uint8_t heard;  // exits: which sides to tell
    Handle owner[2];
    std::uint8_t layer[2];
    TriggerShape shape[2];
    Vec2 normal[2];  // for side k: from the other towards k
  };

  // What the physics stage needs of a trigger to place its proxy, by proxy id.
  struct ProxyShape {
    Vec2 offset;
    Vec2 size;  // a circle's radius in x; a box's full size
    bool box = false;
  };

  void Register(Trigger& t);
  void Unregister(Trigger& t);
  void TakeShape(ProxyId id, const Trigger& t);
  void Sync(ProxyId id);
  void Queue(const PairChange& change);
  void Drain();
  void Deliver(const Event& ev);
  void Notify(GameObject& o, ProxyId proxy, const TriggerContact& c, bool enter);
  void OnObjectDestroyed(GameObject& o) override;

  Engine& engine_;
  Scene& scene_;
  LayerMatrix layers_;
  TriggerSpace space_;
  std::vector<Trigger*> triggerOf_;  // by proxy id
  std::vector<Handle> ownerOf_;
  // The trigger's object (live or being destroyed: a proxy goes before its object's memory
  // does) and shape, by proxy id, read without touching the components.
  std::vector<GameObject*> objectOf_;
  std::vector<ProxyShape> shapeOf_;
  // The listeners of a trigger's object, found once rather than by a cast of every component
  // at every change: components are only ever added, so the count tells when to look again.
  struct Listeners {
    static constexpr std::uint8_t kMany = 0xff;  // more than fit: cast them each time
    Handle object;
    std::size_t componentCount = 0;
    std::uint8_t count = kMany;
    TriggerListener* first[2] = {nullptr, nullptr};
  };
  std::vector<Listeners> listenersOf_;
  std::vector<PairChange> changes_;
  std::vector<Event> queue_;
  bool draining_ = false;
  mutable std::vector<ProxyId> hits_;
};

}  // namespace engine
