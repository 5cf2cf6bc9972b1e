// Draws the arena. In the Late stage the camera follows its target and every sprite's
// visibility is checked against the camera's view; components of an object whose sprite came
// into or left the view hear about it (VisibilityListener). In the Draw stage the sprites in
// view are sorted by (sorting layer, order in layer, age) and handed to the renderer in one
// DrawBatch.
//
//   engine::SpriteSystem sprites(engine, renderer);
//   engine.AddSystem(&sprites);          // the app decides the order of its systems
//   auto& cam = engine.scene().Create("camera").AddComponent<engine::Camera>();
//
// Sprites and cameras find the system of their scene by themselves when they are enabled;
// ones made before the system existed are picked up when it is made. Destroy the system
// before its engine.
//
// The game draws thousands of monsters a frame: the per-frame passes walk a flat list of
// registered sprites, write into buffers kept from frame to frame, and allocate nothing once
// the buffers have grown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

// Implement on a component to hear when a sprite on the same object enters or leaves the
// camera's view. Delivered in the Late stage, after the whole check, so a handler may destroy
// its object (a projectile that left the screen) or others. An object with two sprites hears
// once for each. A destroyed object hears nothing more; a deactivated one, or one whose sprite
// was switched off, hears OnBecameInvisible in the next Late stage if it was visible.
class VisibilityListener {
 public:
  virtual void OnBecameVisible() {}
  virtual void OnBecameInvisible() {}

 protected:
  ~VisibilityListener() = default;
};

class SpriteSystem final : public EngineSystem {
 public:
  SpriteSystem(Engine& engine, Renderer& renderer);
  ~SpriteSystem() override;
  SpriteSystem(const SpriteSystem&) = delete;
  SpriteSystem& operator=(const SpriteSystem&) = delete;

  // The system drawing `scene`, or null.
  static SpriteSystem* Find(const Scene& scene);

  // The camera the arena is seen through: the one set here, else the first enabled one.
  void SetMainCamera(Camera* camera) { main_ = camera; }
  Camera* mainCamera() const;

  // Clear the output to the camera's background before drawing (off when something else
  // draws underneath first).
  bool clearBeforeDraw = true;

  void RunStage(Stage stage) override;
  // Off: visibility is still checked every frame, but nothing is drawn (headless runs that
  // take no pictures).
  bool drawEnabled = true;

  // What the stages run, for screenshots and tools that draw outside a frame.
  void FollowAndCheckVisibility(float deltaTime);
  void Draw();

  struct Stats {
    std::size_t registered = 0;  // sprites on active objects
    std::size_t drawn = 0;       // of those, in view at the last Draw
  };
  const Stats& lastStats() const { return stats_; }

 private:
  friend class SpriteRenderer;
  friend class Camera;
  struct SortEntry {
    std::uint64_t key;
    std::uint32_t item;
  };
  struct VisibilityEvent {
    Handle object;
    bool visible;
  };

  void Register(SpriteRenderer& sprite);
  void Unregister(SpriteRenderer& sprite, bool notify);
  void Register(Camera& camera);
  void Unregister(Camera& camera);
  void Deliver();

  Engine& engine_;
  Renderer& renderer_;
  std::vector<SpriteRenderer*> sprites_;
  std::vector<Camera*> cameras_;
  Camera* main_ = nullptr;
  // Buffers kept between frames.
  std::vector<DrawTexture> items_;
  std::vector<SortEntry> order_;
  std::vector<DrawTexture> sorted_;
  std::vector<VisibilityEvent> events_;
  std::vector<Handle> leftWhileVisible_;  // unregistered while visible: tell them next Late
  Stats stats_;
};

}  // namespace engine
