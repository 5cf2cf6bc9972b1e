#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace engine {

// [SECTION] Which world an engine has

namespace {
std::vector<std::pair<const Engine*, PhysicsWorld*>>& Worlds() {
  static std::vector<std::pair<const Engine*, PhysicsWorld*>> worlds;
  return worlds;
}
}  // namespace

PhysicsWorld* PhysicsWorld::Of(const Engine& engine) {
  for (const auto& [e, w] : Worlds())
    if (e == &engine) return w;
  return nullptr;
}

// [SECTION] Trigger components

Trigger::~Trigger() {
  // Normally gone already (the world hears the object's destruction); this covers a world that
  // outlives its scene's objects in some other way.
  if (world_) world_->Unregister(*this);
}

void Trigger::OnEnable() {
  if (!enabled_ || world_) return;
  if (PhysicsWorld* w = PhysicsWorld::Of(engine())) w->Register(*this);
}

void Trigger::OnDisable() {
  if (world_) world_->Unregister(*this);
}

void Trigger::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    if (world_) world_->Unregister(*this);
  } else if (gameObject().activeInHierarchy()) {
    OnEnable();
  }
}

void Trigger::SetLayer(int layer) {
  layer_ = layer;
  if (world_) world_->space_.SetLayer(proxy_, layer);
}

// [SECTION] The world

PhysicsWorld::PhysicsWorld(Engine& engine, std::unique_ptr<Broadphase> broadphase)
    : engine_(engine), scene_(engine.scene()), space_(std::move(broadphase)) {
  if (Of(engine)) throw std::logic_error("PhysicsWorld: this engine has one already");
  Worlds().emplace_back(&engine, this);
  engine_.AddSystem(this);
  scene_.AddListener(this);
  // Triggers made before the world join it now.
  scene_.ForEach([this](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components())
      if (auto* t = dynamic_cast<Trigger*>(c.get()); t && t->enabled_ && !t->world_) Register(*t);
  });
}

PhysicsWorld::~PhysicsWorld() {
  engine_.RemoveSystem(this);
  scene_.RemoveListener(this);
  for (Trigger* t : triggerOf_)
    if (t) {
      t->world_ = nullptr;
      t->proxy_ = kNoProxy;
    }
  std::erase_if(Worlds(), [this](const auto& entry) { return entry.second == this; });
}

void PhysicsWorld::Register(Trigger& t) {
  GameObject& o = t.gameObject();
  const ProxyId id = t.shape_ == TriggerShape::Circle ? space_.AddCircle({}, 0, t.layer_) : space_.AddBox({}, t.layer_);
  if (id >= triggerOf_.size()) {
    triggerOf_.resize(id + 1, nullptr);
    ownerOf_.resize(id + 1);
  }
  triggerOf_[id] = &t;
  ownerOf_[id] = o.handle();
  t.world_ = this;
  t.proxy_ = id;
  Sync(id, t);
}

void PhysicsWorld::Unregister(Trigger& t) {
  const ProxyId id = t.proxy_;
  changes_.clear();
  space_.Remove(id, changes_);
  // Snapshots are taken now, while the removed proxy's data and owner are still at hand.
  for (const PairChange& c : changes_) Queue(c);
  changes_.clear();
  triggerOf_[id] = nullptr;
  ownerOf_[id] = {};
  t.world_ = nullptr;
  t.proxy_ = kNoProxy;
}

void PhysicsWorld::Sync(ProxyId id, Trigger& t) {
  const Transform2D& w = t.gameObject().world();
  const float sx = std::fabs(w.scale.x), sy = std::fabs(w.scale.y);
  float c = 1, s = 0;
  if (w.rotation != 0) {
    const float r = w.rotation * 3.14159265358979f / 180.0f;
    c = std::cos(r);
    s = std::sin(r);
  }
  Vec2 center = w.position;
  if (t.offset_.x != 0 || t.offset_.y != 0) {
    const float ox = t.offset_.x * w.scale.x, oy = t.offset_.y * w.scale.y;
    center = {w.position.x + ox * c - oy * s, w.position.y + ox * s + oy * c};
  }
  if (t.shape_ == TriggerShape::Circle) {
    space_.SetCircle(id, center, static_cast<CircleTrigger&>(t).radius() * std::max(sx, sy));
  } else {
    const Vec2 size = static_cast<BoxTrigger&>(t).size();
    shapes::Box box;
    box.center = center;
    box.half = {std::fabs(size.x) * 0.5f * sx, std::fabs(size.y) * 0.5f * sy};
    box.cos = c;
    box.sin = s;
    space_.SetBox(id, box);
  }
}

void PhysicsWorld::Step() {
  for (std::size_t i = 0; i < triggerOf_.size(); ++i) {
    Trigger* t = triggerOf_[i];
    if (!t) continue;
    Sync(static_cast<ProxyId>(i), *t);
  }
  changes_.clear();
  space_.Step(layers_, changes_);
  for (const PairChange& c : changes_) Queue(c);
  changes_.clear();
  Drain();
}

void PhysicsWorld::RunStage(Stage stage) {
  if (stage == Stage::Physics) Step();
  else if (stage == Stage::Destroy) Drain();
}

// [SECTION] Notifications

void PhysicsWorld::Queue(const PairChange& change) {
  const ProxyStore& s = space_.store();
  const ProxyId ids[2] = {PairLow(change.key), PairHigh(change.key)};
  Event ev;
  ev.key = change.key;
  ev.enter = change.enter;
  ev.heard = change.heard;
  for (int k = 0; k < 2; ++k) {
    const ProxyId self = ids[k], other = ids[1 - k];
    ev.owner[k] = ownerOf_[self];
    ev.layer[k] = s.layer[self];
    ev.shape[k] = s.IsBox(self) ? TriggerShape::Box : TriggerShape::Circle;
    if (s.IsBox(other)) ev.normal[k] = shapes::BoxFaceNormal(s.box[other], s.Center(self));
    else if (s.IsBox(self)) ev.normal[k] = -shapes::BoxFaceNormal(s.box[self], s.Center(other));
    else ev.normal[k] = (s.Center(self) - s.Center(other)).Normalized();
  }
  queue_.push_back(ev);
}

void PhysicsWorld::Drain() {
  if (draining_) return;  // a notification that causes more: they join the round in progress
  draining_ = true;
  struct Done {
    PhysicsWorld* w;
    ~Done() {
      w->queue_.clear();
      w->draining_ = false;
    }
  } done{this};
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    const Event ev = queue_[i];  // a copy: listeners may queue more
    Deliver(ev);
  }
}

void PhysicsWorld::Deliver(const Event& ev) {
  for (int side = 0; side < 2; ++side) {
    TriggerContact c;
    c.other = ev.owner[1 - side];
    c.otherLayer = ev.layer[1 - side];
    c.otherShape = ev.shape[1 - side];
    c.layer = ev.layer[side];
    c.normal = ev.normal[side];
    if (ev.enter) {
      // Each side is checked again: the first side's listeners may have ended the pair or
      // destroyed either object.
      if (!space_.HasPair(ev.key)) return;
      GameObject* me = scene_.Get(ev.owner[side]);
      if (!me || !scene_.Get(ev.owner[1 - side])) continue;
      space_.MarkHeard(ev.key, side);
      Notify(*me, c, true);
    } else if (ev.heard & (1u << side)) {
      if (GameObject* me = scene_.Get(ev.owner[side])) Notify(*me, c, false);
    }
  }
}

void PhysicsWorld::Notify(GameObject& o, const TriggerContact& c, bool enter) {
  const Handle h = o.handle();
  const auto& components = o.components();
  const std::size_t n = components.size();  // components added by a listener wait for the next change
  for (std::size_t i = 0; i < n; ++i) {
    auto* l = dynamic_cast<TriggerListener*>(components[i].get());
    if (!l) continue;
    if (enter) l->OnTriggerEnter(c);
    else l->OnTriggerExit(c);
    if (!scene_.Get(h)) break;  // destroyed by this listener: the rest hear nothing
  }
}

void PhysicsWorld::OnObjectDestroyed(GameObject& o) {
  for (const auto& c : o.components())
    if (auto* t = dynamic_cast<Trigger*>(c.get()); t && t->world_ == this) Unregister(*t);
  Drain();
}

// [SECTION] Queries

void PhysicsWorld::OverlapCircle(Vec2 center, float radius, LayerMask mask, std::vector<Handle>& out) const {
  out.clear();
  hits_.clear();
  space_.Query(center, radius, mask, hits_);
  for (ProxyId id : hits_)
    if (scene_.Get(ownerOf_[id])) out.push_back(ownerOf_[id]);
}

Handle PhysicsWorld::FindClosest(Vec2 center, float maxRadius, LayerMask mask,
                                 const std::function<bool(Handle)>& accept) const {
  // Taken out of the member while `accept` runs, in case it queries too.
  std::vector<ProxyId> hits;
  hits.swap(hits_);
  hits.clear();
  space_.Query(center, maxRadius, mask, hits);
  Handle best;
  ProxyId bestId = kNoProxy;
  float bestDistance = 0;
  for (ProxyId id : hits) {
    const Handle h = ownerOf_[id];
    const GameObject* o = scene_.Get(h);
    if (!o) continue;
    const float d = (o->position() - center).LengthSquared();
    if (!best.IsNull() && (d > bestDistance || (d == bestDistance && id > bestId))) continue;
    if (accept && !accept(h)) continue;
    best = h;
    bestId = id;
    bestDistance = d;
  }
  hits.swap(hits_);
  return best;
}

}  // namespace engine
