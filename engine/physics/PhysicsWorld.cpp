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

void Trigger::SetOffset(Vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Trigger::ShapeChanged() {
  if (world_) world_->TakeShape(proxy_, *this);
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
    objectOf_.resize(id + 1, nullptr);
    shapeOf_.resize(id + 1);
    listenersOf_.resize(id + 1);
  }
  listenersOf_[id] = {};
  triggerOf_[id] = &t;
  ownerOf_[id] = o.handle();
  objectOf_[id] = &o;
  t.world_ = this;
  t.proxy_ = id;
  TakeShape(id, t);
  Sync(id);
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
  objectOf_[id] = nullptr;
  t.world_ = nullptr;
  t.proxy_ = kNoProxy;
}

void PhysicsWorld::TakeShape(ProxyId id, const Trigger& t) {
  ProxyShape& shape = shapeOf_[id];
  shape.offset = t.offset_;
  shape.box = t.shape_ == TriggerShape::Box;
  if (shape.box) shape.size = static_cast<const BoxTrigger&>(t).size();
  else shape.size = {static_cast<const CircleTrigger&>(t).radius(), 0};
}

void PhysicsWorld::Sync(ProxyId id) {
  const ProxyShape& shape = shapeOf_[id];
  const Transform2D& w = objectOf_[id]->world();
  const float sx = std::fabs(w.scale.x), sy = std::fabs(w.scale.y);
  float c = 1, s = 0;
  if (w.rotation != 0) {
    const float r = w.rotation * 3.14159265358979f / 180.0f;
    c = std::cos(r);
    s = std::sin(r);
  }
  Vec2 center = w.position;
  if (shape.offset.x != 0 || shape.offset.y != 0) {
    const float ox = shape.offset.x * w.scale.x, oy = shape.offset.y * w.scale.y;
    center = {w.position.x + ox * c - oy * s, w.position.y + ox * s + oy * c};
  }
  if (!shape.box) {
    space_.SetCircle(id, center, shape.size.x * std::max(sx, sy));
  } else {
    shapes::Box box;
    box.center = center;
    box.half = {std::fabs(shape.size.x) * 0.5f * sx, std::fabs(shape.size.y) * 0.5f * sy};
    box.cos = c;
    box.sin = s;
    space_.SetBox(id, box);
  }
}

void PhysicsWorld::Step() {
  // Every trigger follows its object. In a crowd the objects are scattered over memory and
  // each is a miss: their transforms are asked for a few triggers ahead, so the misses overlap
  // instead of coming one after another.
  constexpr std::size_t kAhead = 8;
  GameObject* const* objects = objectOf_.data();
  const std::size_t n = objectOf_.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i + kAhead < n && objects[i + kAhead]) objects[i + kAhead]->PrefetchTransform();
    if (objects[i]) Sync(static_cast<ProxyId>(i));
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
      Notify(*me, side == 0 ? PairLow(ev.key) : PairHigh(ev.key), c, true);
    } else if (ev.heard & (1u << side)) {
      if (GameObject* me = scene_.Get(ev.owner[side])) Notify(*me, side == 0 ? PairLow(ev.key) : PairHigh(ev.key), c, false);
    }
  }
}

void PhysicsWorld::Notify(GameObject& o, ProxyId proxy, const TriggerContact& c, bool enter) {
  const Handle h = o.handle();
  const auto& components = o.components();
  const std::size_t n = components.size();  // components added by a listener wait for the next change
  // The proxy may have gone (and its id been reused) since the change was found: the cache
  // is the object's only while it says so.
  Listeners* known = proxy < listenersOf_.size() ? &listenersOf_[proxy] : nullptr;
  if (known && (known->object != h || known->componentCount != n)) {
    Listeners found;
    found.object = h;
    found.componentCount = n;
    found.count = 0;
    for (std::size_t i = 0; i < n; ++i) {
      auto* l = dynamic_cast<TriggerListener*>(components[i].get());
      if (!l) continue;
      if (found.count == 2) {
        found.count = Listeners::kMany;
        break;
      }
      found.first[found.count++] = l;
    }
    *known = found;
  }
  if (known && known->count != Listeners::kMany) {
    // A copy: a listener may register triggers and move the cache.
    TriggerListener* listeners[2] = {known->first[0], known->first[1]};
    const std::uint8_t count = known->count;
    for (std::uint8_t i = 0; i < count; ++i) {
      if (enter) listeners[i]->OnTriggerEnter(c);
      else listeners[i]->OnTriggerExit(c);
      if (!scene_.Get(h)) break;  // destroyed by this listener: the rest hear nothing
    }
    return;
  }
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
  // A registered proxy's object is in memory (it leaves the world before its memory goes);
  // one being destroyed is gone for the game.
  for (ProxyId id : hits_)
    if (!objectOf_[id]->destroyed()) out.push_back(ownerOf_[id]);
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
  // Every candidate's position is read from its object, somewhere in memory: a few are asked
  // for ahead.
  constexpr std::size_t kAhead = 6;
  for (std::size_t k = 0; k < hits.size(); ++k) {
    if (k + kAhead < hits.size()) objectOf_[hits[k + kAhead]]->PrefetchTransform();
    const ProxyId id = hits[k];
    const GameObject* o = objectOf_[id];
    if (o->destroyed()) continue;
    const Handle h = ownerOf_[id];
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
