// Scene objects: a tree of named objects with parent/child transforms, an active flag and
// components. Destroying is deferred to the end of the frame; handles of destroyed objects
// read as null.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class Engine;
class GameObject;
class Scene;

// Position, rotation about the view axis (degrees, counter-clockwise) and scale.
struct Transform2D {
  Vec2 position;
  float rotation = 0;
  Vec2 scale{1, 1};

  Vec2 Apply(Vec2 local) const;             // local point -> this transform's parent space
  Transform2D Then(const Transform2D& child) const;  // parent * child
};

// A part of an object with hooks the engine calls. Components are owned by their object and
// destroyed with it.
class Component {
 public:
  virtual ~Component() = default;
  // Components come from pooled blocks by size, side by side in the order they are made (see
  // the .cpp); over-aligned ones from the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept;

  GameObject& gameObject() const { return *object_; }
  Handle owner() const;
  Scene& scene() const;
  Engine& engine() const;

  // Called once right after the component is added (the object may be inactive).
  virtual void Awake() {}
  // Called once before the first Update of an active object.
  virtual void Start() {}
  // The engine skips a component whose Update or LateUpdate is this empty default after the
  // first call: a crowd of monsters and UI widgets should not cost a virtual call each, each
  // frame. (An override that calls the base version would be skipped too: don't.)
  virtual void Update() { updateIsEmpty_ = true; }
  virtual void LateUpdate() { lateUpdateIsEmpty_ = true; }
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // Called while the object is being destroyed (children first), before its tasks end.
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* object_ = nullptr;
  bool started_ = false;
  bool updateIsEmpty_ = false, lateUpdateIsEmpty_ = false;
};

// Starts loading the cache line at `p`, when a walk over scattered objects knows where it is
// going a few steps ahead.
inline void PrefetchLine(const void* p) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(p);
#else
  (void)p;
#endif
}

class alignas(64) GameObject {
  // [SECTION] Transform data
  // What a walk over many objects reads (the chase, the trigger and sprite passes: the world
  // transform, the parent's, whether it is live) sits first, in one cache line of its own: in
  // a crowd of thousands every other line an object spans is a miss of its own.
  GameObject* parentObject_ = nullptr;  // the object parent_ names; it never outlives its children
  Transform2D local_;
  mutable Transform2D world_;
  Handle handle_;
  mutable bool worldDirty_ = true;
  // Every descendant's world is dirty too, so marking this one again need not visit them (a
  // monster moved every frame skips its HP anchor, which nobody reads).
  mutable bool descendantsDirty_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;

 public:
  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Handle handle() const { return handle_; }
  Scene& scene() const { return *scene_; }

  // Active in itself, and active in the tree (itself and every ancestor).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  bool destroyed() const { return destroyPending_; }

  // [SECTION] Transform
  const Transform2D& local() const { return local_; }
  void SetLocalPosition(Vec2 p) { local_.position = p; MarkDirty(); }
  void SetLocalRotation(float degrees) { local_.rotation = degrees; MarkDirty(); }
  void SetLocalScale(Vec2 s) { local_.scale = s; MarkDirty(); }
  const Transform2D& world() const { return worldDirty_ ? ComputeWorld() : world_; }
  Vec2 position() const { return world().position; }
  void SetPosition(Vec2 worldPosition);
  // Objects come from pooled blocks, side by side in the order they are made (see the .cpp).
  static void* operator new(std::size_t size);
  static void operator delete(void* p, std::size_t size) noexcept;
  // Starts loading the transform into the cache, for a walk over a crowd of objects that
  // will read it a few objects later.
  void PrefetchTransform() const { PrefetchLine(this); }
  // Sorting z of the Parts' 3-vectors, kept for objects that carry it.
  float z = 0;

  // [SECTION] Tree
  Handle parent() const { return parent_; }
  const std::vector<Handle>& children() const { return children_; }
  void SetParent(Handle newParent, bool keepWorldPosition = false);

  // [SECTION] Components
  template <typename T, typename... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  template <typename T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <typename T>
  T* GetComponentInChildren() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The object's UI rectangle when it has one (set by that component when added), so the UI's
  // per-frame passes find it without searching the components by type.
  Component* uiRect = nullptr;

 private:
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  void MarkDirty() {
    worldDirty_ = true;
    if (!descendantsDirty_) MarkDescendantsDirty();
  }
  void MarkDescendantsDirty();
  const Transform2D& ComputeWorld() const;
  void RefreshActive(bool parentActive);

  Scene* scene_ = nullptr;
  std::string name_;
  bool activeSelf_ = true;
  std::uint64_t serial_ = 0;  // creation order
  bool inHookList_[2] = {false, false};  // listed for Update / LateUpdate
  Handle parent_;
  std::vector<Handle> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

// Something that wants to hear about objects being destroyed or (de)activated, such as the
// physics world (to drop trigger proxies) or the task scheduler (to end tasks).
class SceneListener {
 public:
  virtual ~SceneListener() = default;
  // The object was marked for destruction (it reads as null to game code from now on); its
  // memory goes at the end of the frame, when OnObjectDestroyed follows.
  virtual void OnObjectMarkedForDestroy(GameObject&) {}
  virtual void OnObjectDestroyed(GameObject&) {}
  virtual void OnObjectActiveChanged(GameObject&, bool /*activeInHierarchy*/) {}
};

class Scene {
 public:
  explicit Scene(Engine* engine = nullptr) : engine_(engine) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }

  GameObject& Create(std::string name, Handle parent = {});
  // The live object, or null for a null, stale or destroyed-this-frame handle. Inline: every
  // per-frame pass (the UI's walks, the sprites, the physics) looks handles up by the thousand.
  GameObject* Get(Handle h) const {
    GameObject* o = GetEvenIfDestroying(h);
    return o && !o->destroyPending_ ? o : nullptr;
  }
  GameObject* GetEvenIfDestroying(Handle h) const {
    if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.index];
    return s.generation == h.generation ? s.object.get() : nullptr;
  }
  bool IsAlive(Handle h) const { return Get(h) != nullptr; }
  // Marks the object and its subtree; they go at the end of the frame (FlushDestroyed).
  void Destroy(Handle h);
  // Destroys what was marked: children first, OnDestroy, listeners, then the slot.
  void FlushDestroyed();
  void DestroyAll();

  std::size_t liveCount() const { return live_; }
  // Update and LateUpdate of every active component, in creation order of their objects.
  void RunUpdate();
  void RunLateUpdate();

  void AddListener(SceneListener* l) { listeners_.push_back(l); }
  void RemoveListener(SceneListener* l);

  // Visits every live object (including inactive ones) in slot order.
  template <typename F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.object && !s.object->destroyPending_) f(*s.object);
  }

 private:
  friend class GameObject;
  struct Slot {
    std::unique_ptr<GameObject> object;
    std::uint32_t generation = 1;
  };
  void MarkSubtree(GameObject& o);
  void NotifyActive(GameObject& o, bool active);

  Engine* engine_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<Handle> pendingDestroy_;
  std::vector<Handle> creationOrder_;  // objects in the order they were made (gone ones too)
  std::size_t deadInCreationOrder_ = 0;
  std::vector<Handle> flushParents_;  // FlushDestroyed's scratch list, kept between frames
  // Objects (in creation order) with a component whose Update (list 0) or LateUpdate (list 1)
  // may do something. An object joins when a component is added and leaves when its hooks all
  // turned out empty, in a sweep made only once enough entries are dead weight.
  struct HookEntry {
    std::uint64_t serial;
    Handle handle;
  };
  void ListForHooks(GameObject& o, int list);
  void SweepHookList(int list);
  // After a walk of list `list` with `idle` entries that did nothing.
  void EndHookWalk(int list, std::size_t idle);
  std::vector<HookEntry> hookLists_[2];
  std::size_t hookListIdle_[2] = {0, 0};
  // Older objects re-listed while a list is being walked wait here, so the walk never sees an
  // entry twice.
  std::vector<HookEntry> hookListLate_[2];
  bool walkingHookList_[2] = {false, false};
  std::uint64_t nextSerial_ = 1;
  std::vector<SceneListener*> listeners_;
  std::size_t live_ = 0;
};

template <typename T>
T* GameObject::GetComponentInChildren() const {
  if (T* t = GetComponent<T>()) return t;
  for (Handle h : children_)
    if (GameObject* child = scene_->Get(h))
      if (T* t = child->GetComponentInChildren<T>()) return t;
  return nullptr;
}

}  // namespace engine
