#include "engine/render/Sprite.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/SpriteGeometry.h"
#include "engine/render/SpriteSystem.h"

namespace engine {
namespace {
// Creation order across every scene; ties in sorting go to the older sprite, and the order
// must not change when other sprites come and go.
std::uint32_t g_nextSerial = 0;
}  // namespace

// [SECTION] Sprite

Sprite Sprite::FromTexture(const Renderer& renderer, TextureId texture, RectF source, float pixelsPerUnit) {
  Sprite s;
  s.texture = texture;
  s.source = source;
  s.pixelSize = source.w > 0 ? Vec2{source.w, source.h} : renderer.TextureSize(texture);
  s.pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : kDefaultPixelsPerUnit;
  return s;
}

Sprite Sprite::Load(Renderer& renderer, std::string_view resourcePath, float pixelsPerUnit) {
  return FromTexture(renderer, renderer.LoadTexture(resourcePath), {}, pixelsPerUnit);
}

// [SECTION] SpriteRenderer

void SpriteRenderer::SetFrame(int index) {
  if (frames.empty()) return;
  const int n = static_cast<int>(frames.size());
  index %= n;
  if (index < 0) index += n;
  frame_ = index;
  sprite = frames[static_cast<std::size_t>(index)];
}

Bounds2D SpriteRenderer::WorldBounds() const {
  detail::SpritePlacement p;
  if (!detail::PlaceSprite(*this, gameObject().world(), p)) {
    const Vec2 at = gameObject().position();
    return {at, at};
  }
  return p.bounds;
}

void SpriteRenderer::Awake() { serial_ = g_nextSerial++; }

void SpriteRenderer::OnEnable() {
  if (SpriteSystem* s = SpriteSystem::Find(scene())) s->Register(*this);
}

void SpriteRenderer::OnDisable() {
  if (system_) system_->Unregister(*this, /*notify=*/true);
}

void SpriteRenderer::OnDestroy() {
  if (system_) system_->Unregister(*this, /*notify=*/false);
}

SpriteRenderer::~SpriteRenderer() {
  if (system_) system_->Unregister(*this, /*notify=*/false);
}

// [SECTION] SpriteAnimator

SpriteRenderer* SpriteAnimator::Target() {
  // Components are never removed one by one, so the renderer lives as long as this one.
  if (!target_) target_ = gameObject().GetComponent<SpriteRenderer>();
  return target_;
}

void SpriteAnimator::SetFrames(std::vector<Sprite> frames) {
  SpriteRenderer* t = Target();
  if (!t) return;
  t->frames = std::move(frames);
  if (gameObject().activeInHierarchy()) Play();
}

void SpriteAnimator::Play() {
  SpriteRenderer* t = Target();
  if (!t || t->frames.empty()) {
    playing_ = false;
    return;
  }
  elapsed_ = 0;
  // The frame it starts in does not count toward the first picture's time.
  startFrame_ = engine().time().frameCount;
  playing_ = true;
  t->SetFrame(0);
}

void SpriteAnimator::OnEnable() {
  if (SpriteRenderer* t = Target(); t && !t->frames.empty()) Play();
}

void SpriteAnimator::Update() {
  if (!playing_) return;
  const Time& time = engine().time();
  if (time.frameCount == startFrame_) return;
  SpriteRenderer* t = Target();
  const std::size_t n = t ? t->frames.size() : 0;
  if (n == 0 || !(framesPerSecond > 0)) {
    playing_ = false;
    return;
  }
  elapsed_ += unscaledTime ? time.unscaledDeltaTime : time.deltaTime;
  const double interval = 1.0 / framesPerSecond;
  // A hair of slack so that summed float frame times land on the interval they aim at.
  const auto step = static_cast<std::uint64_t>(std::floor(elapsed_ / interval + 1e-6));
  if (step >= n && !loop) {
    playing_ = false;
    if (onFinished) onFinished();
    switch (endAction) {
      case EndAction::Hold:
        break;
      case EndAction::Deactivate:
        gameObject().SetActive(false);
        break;
      case EndAction::Destroy:
        scene().Destroy(owner());
        break;
    }
    return;
  }
  if (step >= n) elapsed_ -= static_cast<double>(step / n * n) * interval;  // keep the sum small
  const int index = static_cast<int>(step % n);
  if (index != t->frameIndex()) t->SetFrame(index);
}

}  // namespace engine
