#include "engine/render/SpriteSystem.h"

#include <algorithm>
#include <utility>

#include "engine/Log.h"
#include "engine/render/SpriteGeometry.h"

namespace engine {
namespace {

// One system per scene; a handful of scenes at most (tests make one engine after another).
std::vector<std::pair<const Scene*, SpriteSystem*>>& Systems() {
  static std::vector<std::pair<const Scene*, SpriteSystem*>> systems;
  return systems;
}

std::uint64_t SortKey(const SpriteRenderer& s, std::uint32_t serial) {
  // Signed 16-bit values moved into unsigned order so that -1 sorts before 0.
  const auto layer = static_cast<std::uint16_t>(static_cast<std::int32_t>(s.sortingLayer) + 32768);
  const auto order = static_cast<std::uint16_t>(static_cast<std::int32_t>(s.orderInLayer) + 32768);
  return (static_cast<std::uint64_t>(layer) << 48) | (static_cast<std::uint64_t>(order) << 32) | serial;
}

}  // namespace

SpriteSystem::SpriteSystem(Engine& engine, Renderer& renderer) : engine_(engine), renderer_(renderer) {
  if (Find(engine.scene())) LogError("a second SpriteSystem was made for one scene; the first one keeps drawing it");
  Systems().emplace_back(&engine.scene(), this);
  // Sprites and cameras made before the system register now.
  engine.scene().ForEach([this](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
      if (auto* sprite = dynamic_cast<SpriteRenderer*>(c.get())) Register(*sprite);
      if (auto* camera = dynamic_cast<Camera*>(c.get())) Register(*camera);
    }
  });
}

SpriteSystem::~SpriteSystem() {
  for (SpriteRenderer* s : sprites_) {
    s->system_ = nullptr;
    s->visible_ = false;
  }
  for (Camera* c : cameras_) c->system_ = nullptr;
  std::erase_if(Systems(), [this](const auto& entry) { return entry.second == this; });
  engine_.RemoveSystem(this);
}

SpriteSystem* SpriteSystem::Find(const Scene& scene) {
  for (const auto& [s, system] : Systems())
    if (s == &scene) return system;
  return nullptr;
}

Camera* SpriteSystem::mainCamera() const {
  // A camera being destroyed is gone for the game already, as every other object is.
  if (main_ && main_->system_ == this && !main_->gameObject().destroyed()) return main_;
  for (Camera* c : cameras_)
    if (!c->gameObject().destroyed()) return c;
  return nullptr;
}

// [SECTION] Registration

void SpriteSystem::Register(SpriteRenderer& sprite) {
  if (sprite.system_) return;
  sprite.system_ = this;
  sprite.index_ = static_cast<std::uint32_t>(sprites_.size());
  sprite.visible_ = false;
  sprites_.push_back(&sprite);
}

void SpriteSystem::Unregister(SpriteRenderer& sprite, bool notify) {
  if (sprite.system_ != this) return;
  // Swap-remove: the list order does not matter, the sorting key carries the age.
  SpriteRenderer* last = sprites_.back();
  sprites_[sprite.index_] = last;
  last->index_ = sprite.index_;
  sprites_.pop_back();
  sprite.system_ = nullptr;
  if (sprite.visible_) {
    sprite.visible_ = false;
    if (notify) leftWhileVisible_.push_back(sprite.owner());
  }
}

void SpriteSystem::Register(Camera& camera) {
  if (camera.system_) return;
  camera.system_ = this;
  cameras_.push_back(&camera);
}

void SpriteSystem::Unregister(Camera& camera) {
  if (main_ == &camera) main_ = nullptr;
  if (camera.system_ != this) return;
  std::erase(cameras_, &camera);
  camera.system_ = nullptr;
}

// [SECTION] Stages

void SpriteSystem::RunStage(Stage stage) {
  if (stage == Stage::Late)
    FollowAndCheckVisibility(engine_.time().deltaTime);
  else if (stage == Stage::Draw && drawEnabled)
    Draw();
}

void SpriteSystem::FollowAndCheckVisibility(float deltaTime) {
  Camera* camera = mainCamera();
  events_.clear();
  for (Handle h : leftWhileVisible_) events_.push_back({h, false});
  leftWhileVisible_.clear();

  Bounds2D view;
  if (camera) {
    camera->SetViewportSize(renderer_.OutputWidth(), renderer_.OutputHeight());
    camera->StepFollow(deltaTime);
    view = camera->ViewBounds();
  }
  detail::SpritePlacement p;
  for (SpriteRenderer* s : sprites_) {
    const GameObject& o = s->gameObject();
    if (o.destroyed()) continue;  // gone for game code; it hears nothing more
    const bool now = camera && s->enabled && detail::PlaceSprite(*s, o.world(), p) && p.bounds.Overlaps(view);
    if (now != s->visible_) {
      s->visible_ = now;
      events_.push_back({o.handle(), now});
    }
  }
  Deliver();
}

void SpriteSystem::Deliver() {
  // Handlers run after the whole check, so they may destroy or move anything.
  for (std::size_t i = 0; i < events_.size(); ++i) {
    const VisibilityEvent e = events_[i];
    GameObject* o = engine_.scene().Get(e.object);
    if (!o) continue;
    for (std::size_t k = 0; k < o->components().size(); ++k) {
      auto* listener = dynamic_cast<VisibilityListener*>(o->components()[k].get());
      if (!listener) continue;
      e.visible ? listener->OnBecameVisible() : listener->OnBecameInvisible();
      if (o->destroyed()) break;
    }
  }
  events_.clear();
}

void SpriteSystem::Draw() {
  Camera* camera = mainCamera();
  if (clearBeforeDraw) renderer_.Clear(camera ? camera->background : Color::Black());
  stats_.registered = sprites_.size();
  stats_.drawn = 0;
  if (!camera) return;

  const int width = renderer_.OutputWidth(), height = renderer_.OutputHeight();
  camera->SetViewportSize(width, height);
  const Bounds2D view = camera->ViewBounds();
  const Vec2 centre = camera->Center();
  const float ppu = camera->PixelsPerUnit();
  const float halfW = static_cast<float>(camera->viewportWidth()) * 0.5f;
  const float halfH = static_cast<float>(camera->viewportHeight()) * 0.5f;

  items_.clear();
  order_.clear();
  detail::SpritePlacement p;
  for (SpriteRenderer* s : sprites_) {
    if (!s->enabled) continue;
    const GameObject& o = s->gameObject();
    if (o.destroyed() || !detail::PlaceSprite(*s, o.world(), p) || !p.bounds.Overlaps(view)) continue;

    DrawTexture& d = items_.emplace_back();
    d.texture = s->sprite.texture;
    d.source = s->sprite.source;
    const float w = p.w * ppu, h = p.h * ppu;
    const float ax = (p.anchor.x - centre.x) * ppu + halfW;
    const float ay = halfH - (p.anchor.y - centre.y) * ppu;
    // Screen rows run down, so the pivot's share from the top is 1 - its share from the bottom.
    d.pivot = {p.px, 1 - p.py};
    d.dest = {ax - d.pivot.x * w, ay - d.pivot.y * h, w, h};
    d.angle = -p.rotation;  // counter-clockwise in the world is clockwise's opposite on screen
    d.tint = s->tint;
    d.flipX = p.flipX;
    d.flipY = p.flipY;
    order_.push_back({SortKey(*s, s->serial_), static_cast<std::uint32_t>(items_.size() - 1)});
  }
  // Keys are unique (the serial), so the order is total and the same run to run.
  std::sort(order_.begin(), order_.end(), [](const SortEntry& a, const SortEntry& b) { return a.key < b.key; });
  sorted_.resize(order_.size());
  for (std::size_t i = 0; i < order_.size(); ++i) sorted_[i] = items_[order_[i].item];
  stats_.drawn = sorted_.size();
  if (!sorted_.empty()) renderer_.DrawBatch(sorted_.data(), sorted_.size());
}

}  // namespace engine
