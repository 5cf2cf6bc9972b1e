// Trigger components and what they tell their objects.
//
//   auto& hit = projectile.AddComponent<engine::CircleTrigger>(0.2f, kProjectileLayer);
//   projectile.AddComponent<Projectile>();   // implements engine::TriggerListener
//
// A trigger takes part while it is enabled and its object is active in the tree; it follows
// its object's world transform (offset, rotation and scale included) at every physics stage.
// When two triggers on layers that interact (PhysicsWorld::layers()) start or stop overlapping,
// every component of both objects that implements TriggerListener hears OnTriggerEnter or
// OnTriggerExit, after the physics pass. Disabling a trigger, deactivating its object or
// destroying the object makes its pairs exit; an exit goes only to a listener that heard the
// enter, and nothing reaches an object that is being destroyed.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/physics/Broadphase.h"

namespace engine {

class PhysicsWorld;

enum class TriggerShape : std::uint8_t { Circle, Box };

struct TriggerContact {
  Handle other;             // the other trigger's object; null for an exit from one being destroyed
  int otherLayer = 0;
  TriggerShape otherShape = TriggerShape::Circle;
  int layer = 0;            // this side's trigger layer (an object may carry several triggers)
  // Unit vector from the other trigger towards this one, taken when the change was found.
  // Against a box, the outward normal of its face nearest this trigger's centre: a projectile
  // bounces off a wall with d' = d - 2 (d . normal) normal. Against a circle, from its centre
  // to this trigger's centre (zero when they coincide).
  Vec2 normal;
};

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  virtual void OnTriggerEnter(const TriggerContact&) {}
  virtual void OnTriggerExit(const TriggerContact&) {}
};

// What CircleTrigger and BoxTrigger share.
class Trigger : public Component {
 public:
  ~Trigger() override;

  TriggerShape shape() const { return shape_; }
  int layer() const { return layer_; }
  void SetLayer(int layer);
  Vec2 offset() const { return offset_; }  // in the object's local space
  void SetOffset(Vec2 offset);
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // It has a proxy in a physics world now.
  bool registered() const { return proxy_ != kNoProxy; }

  void OnEnable() final;
  void OnDisable() final;

 protected:
  Trigger(TriggerShape shape, int layer, Vec2 offset) : shape_(shape), layer_(layer), offset_(offset) {}
  // The world keeps its own copy of the shape beside the proxy, so its pass over every trigger
  // never reads the components: a size or offset change is passed on.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  TriggerShape shape_;
  int layer_;
  Vec2 offset_;
  bool enabled_ = true;
  PhysicsWorld* world_ = nullptr;  // set while registered; the world clears it when it goes
  ProxyId proxy_ = kNoProxy;
};

class CircleTrigger final : public Trigger {
 public:
  explicit CircleTrigger(float radius, int layer = 0, Vec2 offset = {})
      : Trigger(TriggerShape::Circle, layer, offset), radius_(radius) {}
  float radius() const { return radius_; }
  // Takes effect at the next physics stage, as a move does.
  void SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
  }

 private:
  float radius_;
};

// A box turned with its object: `size` is the full width and height before the object's scale
// (an arena wall of size (1, 1) scaled to (W, 1) is W units long).
class BoxTrigger final : public Trigger {
 public:
  explicit BoxTrigger(Vec2 size, int layer = 0, Vec2 offset = {})
      : Trigger(TriggerShape::Box, layer, offset), size_(size) {}
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size) {
    size_ = size;
    ShapeChanged();
  }

 private:
  Vec2 size_;
};

}  // namespace engine
