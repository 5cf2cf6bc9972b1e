#include "engine/core/Scene.h"

#include <algorithm>
#include <utility>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// [SECTION] Transform

Vec2 Transform2D::Apply(Vec2 p) const {
  const float r = rotation * 3.14159265358979f / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  const float x = p.x * scale.x, y = p.y * scale.y;
  return {position.x + x * c - y * s, position.y + x * s + y * c};
}

Transform2D Transform2D::Then(const Transform2D& child) const {
  Transform2D out;
  out.position = Apply(child.position);
  out.rotation = rotation + child.rotation;
  out.scale = {scale.x * child.scale.x, scale.y * child.scale.y};
  return out;
}

// [SECTION] Component

Handle Component::owner() const { return object_->handle(); }
Scene& Component::scene() const { return object_->scene(); }
Engine& Component::engine() const { return object_->scene().engine(); }

// [SECTION] GameObject

const Transform2D& GameObject::world() const {
  if (worldDirty_) {
    const GameObject* p = scene_->GetEvenIfDestroying(parent_);
    world_ = p ? p->world().Then(local_) : local_;
    worldDirty_ = false;
  }
  return world_;
}

void GameObject::MarkDirty() {
  if (worldDirty_ && children_.empty()) return;
  worldDirty_ = true;
  for (Handle h : children_)
    if (GameObject* c = scene_->GetEvenIfDestroying(h)) c->MarkDirty();
}

void GameObject::SetPosition(Vec2 worldPosition) {
  const GameObject* p = scene_->GetEvenIfDestroying(parent_);
  if (!p) {
    SetLocalPosition(worldPosition);
    return;
  }
  // Invert the parent's transform for the point.
  const Transform2D& pw = p->world();
  const Vec2 d = worldPosition - pw.position;
  const float r = -pw.rotation * 3.14159265358979f / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  Vec2 local{d.x * c - d.y * s, d.x * s + d.y * c};
  local.x = pw.scale.x != 0 ? local.x / pw.scale.x : 0;
  local.y = pw.scale.y != 0 ? local.y / pw.scale.y : 0;
  SetLocalPosition(local);
}

void GameObject::SetParent(Handle newParent, bool keepWorldPosition) {
  const Vec2 worldPos = position();
  if (GameObject* old = scene_->GetEvenIfDestroying(parent_)) std::erase(old->children_, handle_);
  GameObject* p = scene_->Get(newParent);
  parent_ = p ? newParent : Handle{};
  if (p) p->children_.push_back(handle_);
  MarkDirty();
  worldDirty_ = true;
  if (keepWorldPosition) SetPosition(worldPos);
  RefreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const GameObject* p = scene_->GetEvenIfDestroying(parent_);
  RefreshActive(p ? p->activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    for (auto& c : components_) now ? c->OnEnable() : c->OnDisable();
    scene_->NotifyActive(*this, now);
  }
  for (Handle h : children_)
    if (GameObject* c = scene_->GetEvenIfDestroying(h)) c->RefreshActive(now);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  scene_->ListForHooks(*this, 0);
  scene_->ListForHooks(*this, 1);
  ref.Awake();
  if (activeInHierarchy_) ref.OnEnable();
}

// [SECTION] Scene

Scene::~Scene() { DestroyAll(); }

GameObject& Scene::Create(std::string name, Handle parent) {
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.object = std::make_unique<GameObject>();
  GameObject& o = *slot.object;
  o.scene_ = this;
  o.handle_ = Handle{index, slot.generation};
  o.name_ = std::move(name);
  o.serial_ = nextSerial_++;
  creationOrder_.push_back(o.handle_);
  ++live_;
  if (GameObject* p = Get(parent)) {
    o.parent_ = parent;
    p->children_.push_back(o.handle_);
    o.activeInHierarchy_ = p->activeInHierarchy_;
  }
  return o;
}

GameObject* Scene::GetEvenIfDestroying(Handle h) const {
  if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
  const Slot& s = slots_[h.index];
  if (s.generation != h.generation || !s.object) return nullptr;
  return s.object.get();
}

GameObject* Scene::Get(Handle h) const {
  GameObject* o = GetEvenIfDestroying(h);
  return o && !o->destroyPending_ ? o : nullptr;
}

void Scene::MarkSubtree(GameObject& o) {
  if (o.destroyPending_) return;
  o.destroyPending_ = true;
  pendingDestroy_.push_back(o.handle_);
  for (SceneListener* l : listeners_) l->OnObjectMarkedForDestroy(o);
  for (Handle h : o.children_)
    if (GameObject* c = GetEvenIfDestroying(h)) MarkSubtree(*c);
}

void Scene::Destroy(Handle h) {
  if (GameObject* o = Get(h)) MarkSubtree(*o);
}

void Scene::FlushDestroyed() {
  // OnDestroy may destroy more objects; keep going until nothing is pending.
  while (!pendingDestroy_.empty()) {
    std::vector<Handle> batch;
    batch.swap(pendingDestroy_);
    // Children were marked after their parents: walking backwards destroys children first.
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
      GameObject* o = GetEvenIfDestroying(*it);
      if (!o) continue;
      for (auto& c : o->components_) c->OnDestroy();
      for (SceneListener* l : listeners_) l->OnObjectDestroyed(*o);
    }
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
      GameObject* o = GetEvenIfDestroying(*it);
      if (!o) continue;
      if (GameObject* p = GetEvenIfDestroying(o->parent_); p && !p->destroyPending_) std::erase(p->children_, o->handle_);
      Slot& slot = slots_[it->index];
      slot.object.reset();
      if (++slot.generation == 0) slot.generation = 1;
      freeSlots_.push_back(it->index);
      --live_;
    }
  }
  std::erase_if(creationOrder_, [this](Handle h) { return GetEvenIfDestroying(h) == nullptr; });
}

void Scene::DestroyAll() {
  for (Handle h : std::vector<Handle>(creationOrder_))
    if (GameObject* o = GetEvenIfDestroying(h)) MarkSubtree(*o);
  FlushDestroyed();
}

// Only objects with a component that still needs its hooks are walked: after their first
// frame, most objects of a battle (UI widgets, tiles, pictures) have empty hooks, and walking
// them all every frame costs more than everything the crowd of monsters does. Lists change by
// appending (new objects come last in creation order) and by an occasional sweep, never by a
// walk of the whole scene, so a battle that makes and destroys projectiles all the time does
// not pay for the objects that sit still.
void Scene::ListForHooks(GameObject& o, int list) {
  if (o.inHookList_[list]) return;
  o.inHookList_[list] = true;
  std::vector<HookEntry>& l = hookLists_[list];
  const HookEntry entry{o.serial_, o.handle_};
  if (l.empty() || l.back().serial < o.serial_) {
    l.push_back(entry);
  } else if (walkingHookList_[list]) {
    hookListLate_[list].push_back(entry);
  } else {  // an older object that was swept out gets a component again: keep the order
    auto at = std::lower_bound(l.begin(), l.end(), o.serial_,
                               [](const HookEntry& e, std::uint64_t s) { return e.serial < s; });
    l.insert(at, entry);
  }
}

void Scene::SweepHookList(int list) {
  std::vector<HookEntry>& l = hookLists_[list];
  std::erase_if(l, [&](const HookEntry& e) {
    GameObject* o = GetEvenIfDestroying(e.handle);
    if (!o || o->serial_ != e.serial) return true;  // gone (its slot may hold a new object)
    for (const auto& c : o->components_)
      if (!c->started_ || !(list == 1 ? c->lateUpdateIsEmpty_ : c->updateIsEmpty_)) return false;
    o->inHookList_[list] = false;
    return true;
  });
  hookListIdle_[list] = 0;
}

void Scene::RunUpdate() {
  std::vector<HookEntry>& l = hookLists_[0];
  walkingHookList_[0] = true;
  const std::size_t n = l.size();  // objects made during the pass wait a frame
  std::size_t idle = 0;
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* o = Get(l[i].handle);
    if (!o) {
      ++idle;
      continue;
    }
    if (!o->activeInHierarchy_) continue;
    bool busy = false;
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->started_) {
        c->started_ = true;
        c->Start();
      }
      if (o->destroyPending_ || !o->activeInHierarchy_) {
        busy = true;
        break;
      }
      if (c->updateIsEmpty_) continue;
      c->Update();
      busy |= !c->updateIsEmpty_;
      if (o->destroyPending_ || !o->activeInHierarchy_) {
        busy = true;
        break;
      }
    }
    idle += !busy;
  }
  walkingHookList_[0] = false;
  for (const HookEntry& e : std::exchange(hookListLate_[0], {})) {
    auto at = std::lower_bound(l.begin(), l.end(), e.serial,
                               [](const HookEntry& x, std::uint64_t s) { return x.serial < s; });
    l.insert(at, e);
  }
  hookListIdle_[0] = idle;
  if (idle > 16 && idle * 4 > l.size()) SweepHookList(0);
}

void Scene::RunLateUpdate() {
  std::vector<HookEntry>& l = hookLists_[1];
  walkingHookList_[1] = true;
  const std::size_t n = l.size();
  std::size_t idle = 0;
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* o = Get(l[i].handle);
    if (!o) {
      ++idle;
      continue;
    }
    if (!o->activeInHierarchy_) continue;
    bool busy = false;
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->started_) {
        busy = true;  // not started yet: its first LateUpdate comes after its Start
        continue;
      }
      if (c->lateUpdateIsEmpty_) continue;
      c->LateUpdate();
      busy |= !c->lateUpdateIsEmpty_;
      if (o->destroyPending_ || !o->activeInHierarchy_) {
        busy = true;
        break;
      }
    }
    idle += !busy;
  }
  walkingHookList_[1] = false;
  for (const HookEntry& e : std::exchange(hookListLate_[1], {})) {
    auto at = std::lower_bound(l.begin(), l.end(), e.serial,
                               [](const HookEntry& x, std::uint64_t s) { return x.serial < s; });
    l.insert(at, e);
  }
  hookListIdle_[1] = idle;
  if (idle > 16 && idle * 4 > l.size()) SweepHookList(1);
}

void Scene::RemoveListener(SceneListener* l) { std::erase(listeners_, l); }

void Scene::NotifyActive(GameObject& o, bool active) {
  for (SceneListener* l : listeners_) l->OnObjectActiveChanged(o, active);
}

}  // namespace engine
