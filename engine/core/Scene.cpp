#include "engine/core/Scene.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <new>
#include <utility>
#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

// [SECTION] Transform

Vec2 Transform2D::Apply(Vec2 p) const {
  const float x = p.x * scale.x, y = p.y * scale.y;
  // Almost nothing in a battle turns: no sine and cosine for those.
  if (rotation == 0) return {position.x + x, position.y + y};
  const float r = rotation * 3.14159265358979f / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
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

// [SECTION] Object and component memory

// Objects and components are carved out of large blocks, one kind and size beside the next in
// the order they are made, and a freed place is the next one handed out. A crowd of monsters
// made together sits together: the per-frame walks over their transforms, pictures and
// triggers read neighbouring lines and pages, where the general heap would put each
// monster's object, components, name and lists side by side, so that every walk jumps a page
// from one monster to the next.
namespace {
// Under the address sanitizer every object's memory comes from the heap and goes back to it,
// so a use after destruction is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

class BlockPool {
 public:
  explicit BlockPool(std::size_t blockSize = 0) : size_(blockSize) {}
  void SetBlockSize(std::size_t blockSize) { size_ = blockSize; }
  void* Take() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (free_) {
      FreeBlock* b = free_;
      free_ = b->next;
      return b;
    }
    if (left_ == 0) {
      // Never given back: a scene that once held a crowd will again.
      const std::size_t count = std::max<std::size_t>(16, kChunkBytes / size_);
      next_ = static_cast<std::byte*>(::operator new(count * size_, std::align_val_t{kChunkAlign}));
      left_ = count;
    }
    void* p = next_;
    next_ += size_;
    --left_;
    return p;
  }
  void Give(void* p) {
    std::lock_guard<std::mutex> lock(mutex_);
    free_ = new (p) FreeBlock{free_};
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr std::size_t kChunkBytes = 64 * 1024;
  static constexpr std::size_t kChunkAlign = 64;
  std::size_t size_;
  std::mutex mutex_;  // scenes may live on more than one thread
  FreeBlock* free_ = nullptr;
  std::byte* next_ = nullptr;
  std::size_t left_ = 0;
};

// Components by size, in steps of 16 bytes (the heap's own alignment); bigger ones and
// over-aligned ones come from the heap.
constexpr std::size_t kComponentStep = 16;
constexpr std::size_t kLargestPooledComponent = 512;

BlockPool& ObjectPool() {
  static BlockPool* pool = new BlockPool(sizeof(GameObject));  // outlives every static scene
  return *pool;
}

BlockPool* ComponentPool(std::size_t size) {
  if (!kPooled || size == 0 || size > kLargestPooledComponent) return nullptr;
  static BlockPool* pools = [] {
    auto* p = new BlockPool[kLargestPooledComponent / kComponentStep];
    for (std::size_t k = 0; k < kLargestPooledComponent / kComponentStep; ++k) p[k].SetBlockSize((k + 1) * kComponentStep);
    return p;
  }();
  return &pools[(size - 1) / kComponentStep];
}
}  // namespace

void* GameObject::operator new(std::size_t size) {
  if (!kPooled || size != sizeof(GameObject)) return ::operator new(size, std::align_val_t{alignof(GameObject)});
  return ObjectPool().Take();
}

void GameObject::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size != sizeof(GameObject)) {
    ::operator delete(p, std::align_val_t{alignof(GameObject)});
    return;
  }
  ObjectPool().Give(p);
}

void* Component::operator new(std::size_t size) {
  if (BlockPool* pool = ComponentPool(size)) return pool->Take();
  return ::operator new(size);
}

void Component::operator delete(void* p, std::size_t size) noexcept {
  if (!p) return;
  if (BlockPool* pool = ComponentPool(size)) {
    pool->Give(p);
    return;
  }
  ::operator delete(p);
}

void* Component::operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }

void Component::operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

// [SECTION] GameObject

const Transform2D& GameObject::ComputeWorld() const {
  if (const GameObject* p = parentObject_) {
    // Field by field rather than a copy of Then's result: the copy was built on the stack in
    // halves and read back whole, a stall on every transform of a crowd.
    const Transform2D& pw = p->world();
    const Vec2 position = pw.Apply(local_.position);
    const float rotation = pw.rotation + local_.rotation;
    const Vec2 scale{pw.scale.x * local_.scale.x, pw.scale.y * local_.scale.y};
    world_.position = position;
    world_.rotation = rotation;
    world_.scale = scale;
    // One of its descendants is up to date again (its parent was made so just before, and
    // told its own parent the same).
    if (p->descendantsDirty_) p->descendantsDirty_ = false;
  } else {
    world_ = local_;
  }
  worldDirty_ = false;
  return world_;
}

void GameObject::MarkDescendantsDirty() {
  descendantsDirty_ = true;
  for (Handle h : children_)
    if (GameObject* c = scene_->GetEvenIfDestroying(h)) c->MarkDirty();
}

void GameObject::SetPosition(Vec2 worldPosition) {
  const GameObject* p = parentObject_;
  if (!p) {
    SetLocalPosition(worldPosition);
    return;
  }
  // Invert the parent's transform for the point.
  const Transform2D& pw = p->world();
  const Vec2 d = worldPosition - pw.position;
  Vec2 local = d;
  if (pw.rotation != 0) {
    const float r = -pw.rotation * 3.14159265358979f / 180.0f;
    const float c = std::cos(r), s = std::sin(r);
    local = {d.x * c - d.y * s, d.x * s + d.y * c};
  }
  // Dividing by a scale of 1 changes nothing, and almost nothing in a battle is scaled.
  if (pw.scale.x != 1) local.x = pw.scale.x != 0 ? local.x / pw.scale.x : 0;
  if (pw.scale.y != 1) local.y = pw.scale.y != 0 ? local.y / pw.scale.y : 0;
  SetLocalPosition(local);
}

void GameObject::SetParent(Handle newParent, bool keepWorldPosition) {
  const Vec2 worldPos = position();
  if (GameObject* old = parentObject_) std::erase(old->children_, handle_);
  GameObject* p = scene_->Get(newParent);
  parent_ = p ? newParent : Handle{};
  parentObject_ = p;
  if (p) p->children_.push_back(handle_);
  MarkDirty();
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
    o.parentObject_ = p;
    p->children_.push_back(o.handle_);
    o.activeInHierarchy_ = p->activeInHierarchy_;
  }
  return o;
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
    // Parents that stay lose their gone children in one sweep each, after the batch: a list
    // of a thousand damage numbers losing a few a frame would otherwise be searched once for
    // every number that goes.
    std::vector<Handle>& parents = flushParents_;
    parents.clear();
    for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
      GameObject* o = GetEvenIfDestroying(*it);
      if (!o) continue;
      if (GameObject* p = GetEvenIfDestroying(o->parent_); p && !p->destroyPending_) parents.push_back(o->parent_);
      Slot& slot = slots_[it->index];
      slot.object.reset();
      if (++slot.generation == 0) slot.generation = 1;
      freeSlots_.push_back(it->index);
      --live_;
      ++deadInCreationOrder_;
    }
    std::sort(parents.begin(), parents.end(), [](Handle a, Handle b) {
      return a.index != b.index ? a.index < b.index : a.generation < b.generation;
    });
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Handle h : parents)
      if (GameObject* p = GetEvenIfDestroying(h))
        std::erase_if(p->children_, [this](Handle c) { return GetEvenIfDestroying(c) == nullptr; });
  }
  // Compacted once half of it is gone, not on every flush: it is only walked by DestroyAll,
  // which skips the gone entries anyway.
  if (deadInCreationOrder_ * 2 > creationOrder_.size()) {
    std::erase_if(creationOrder_, [this](Handle h) { return GetEvenIfDestroying(h) == nullptr; });
    deadInCreationOrder_ = 0;
  }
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

void Scene::EndHookWalk(int list, std::size_t idle) {
  std::vector<HookEntry>& l = hookLists_[list];
  walkingHookList_[list] = false;
  // Objects that joined during the walk take their place in creation order.
  for (const HookEntry& e : std::exchange(hookListLate_[list], {})) {
    auto at = std::lower_bound(l.begin(), l.end(), e.serial,
                               [](const HookEntry& x, std::uint64_t s) { return x.serial < s; });
    l.insert(at, e);
  }
  hookListIdle_[list] = idle;
  if (idle > 16 && idle * 4 > l.size()) SweepHookList(list);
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
  EndHookWalk(0, idle);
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
  EndHookWalk(1, idle);
}

void Scene::RemoveListener(SceneListener* l) { std::erase(listeners_, l); }

void Scene::NotifyActive(GameObject& o, bool active) {
  for (SceneListener* l : listeners_) l->OnObjectActiveChanged(o, active);
}

}  // namespace engine
