#include "engine/core/Scene.h"

#include <algorithm>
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
  scene_->updateListDirty_ = scene_->lateListDirty_ = true;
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
// them all every frame costs more than everything the crowd of monsters does.
void Scene::RebuildHookList(std::vector<Handle>& list, bool late) {
  list.clear();
  for (Handle h : creationOrder_) {
    GameObject* o = Get(h);
    if (!o) continue;
    for (const auto& c : o->components_)
      if (!c->started_ || !(late ? c->lateUpdateIsEmpty_ : c->updateIsEmpty_)) {
        list.push_back(h);
        break;
      }
  }
}

void Scene::RunUpdate() {
  if (updateListDirty_) {
    RebuildHookList(updateList_, false);
    updateListDirty_ = false;
  }
  const std::size_t n = updateList_.size();  // objects made during the pass wait a frame
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* o = Get(updateList_[i]);
    if (!o || !o->activeInHierarchy_) continue;
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->started_) {
        c->started_ = true;
        c->Start();
        updateListDirty_ = lateListDirty_ = true;  // it may turn out to have empty hooks
      }
      if (o->destroyPending_ || !o->activeInHierarchy_) break;
      if (c->updateIsEmpty_) continue;
      c->Update();
      if (c->updateIsEmpty_) updateListDirty_ = true;
      if (o->destroyPending_ || !o->activeInHierarchy_) break;
    }
  }
}

void Scene::RunLateUpdate() {
  if (lateListDirty_) {
    RebuildHookList(lateList_, true);
    lateListDirty_ = false;
  }
  const std::size_t n = lateList_.size();
  for (std::size_t i = 0; i < n; ++i) {
    GameObject* o = Get(lateList_[i]);
    if (!o || !o->activeInHierarchy_) continue;
    for (std::size_t k = 0; k < o->components_.size(); ++k) {
      Component* c = o->components_[k].get();
      if (!c->started_ || c->lateUpdateIsEmpty_) continue;
      c->LateUpdate();
      if (c->lateUpdateIsEmpty_) lateListDirty_ = true;
      if (o->destroyPending_ || !o->activeInHierarchy_) break;
    }
  }
}

void Scene::RemoveListener(SceneListener* l) { std::erase(listeners_, l); }

void Scene::NotifyActive(GameObject& o, bool active) {
  for (SceneListener* l : listeners_) l->OnObjectActiveChanged(o, active);
}

}  // namespace engine
