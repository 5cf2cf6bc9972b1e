// Pictures in the arena: a Sprite value (a texture or a part of one, with its size in pixels),
// the SpriteRenderer component that draws one on its object, and SpriteAnimator, which plays a
// renderer's frame list at a fixed rate.
//
//   auto& sr = monster.AddComponent<engine::SpriteRenderer>();
//   sr.sprite = engine::Sprite::Load(renderer, "MonsterImages/0/0");
//   sr.orderInLayer = 10;
//
// The fields are read by the SpriteSystem every frame; set them directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

// Pixels of a picture per world unit, unless a sprite says otherwise: a 50-pixel monster
// picture is half a unit across.
inline constexpr float kDefaultPixelsPerUnit = 100;

struct Sprite {
  TextureId texture;
  RectF source;    // in texture pixels; w == 0 means the whole texture
  Vec2 pixelSize;  // the picture's own size in pixels (the source's, or the texture's)
  float pixelsPerUnit = kDefaultPixelsPerUnit;

  explicit operator bool() const { return static_cast<bool>(texture); }
  Vec2 WorldSize() const { return pixelSize * (1.0f / pixelsPerUnit); }

  // A sprite of the whole texture (or of `source` inside it), sized from the renderer.
  static Sprite FromTexture(const Renderer& renderer, TextureId texture, RectF source = {},
                            float pixelsPerUnit = kDefaultPixelsPerUnit);
  // Loads "X/Y" from the assets (a missing picture gives the renderer's placeholder).
  static Sprite Load(Renderer& renderer, std::string_view resourcePath, float pixelsPerUnit = kDefaultPixelsPerUnit);
};

class SpriteRenderer : public Component {
 public:
  // [SECTION] What is drawn (hot: read for every sprite every frame)
  Sprite sprite;
  // Size in world units before the object's scale; {0, 0} draws the sprite at its own size.
  Vec2 size;
  // The point of the picture that sits on the object's position, in units of the picture:
  // (0, 0) bottom-left, (1, 1) top-right. Flips mirror the picture about this point.
  Vec2 pivot{0.5f, 0.5f};
  Color tint = Color::White();
  bool flipX = false, flipY = false;
  // Off: neither drawn nor counted as visible (the object and its other components go on).
  bool enabled = true;
  // Drawing order: lower layers first, then lower orders, then older sprites first.
  std::int16_t sortingLayer = 0;
  std::int16_t orderInLayer = 0;

  // [SECTION] Frame list
  // Pictures to show one at a time (a SpriteAnimator steps through them). Setting a frame
  // copies it into `sprite`.
  std::vector<Sprite> frames;
  void SetFrame(int index);
  int frameIndex() const { return frame_; }

  // [SECTION] Reading
  // The drawn size in world units (before the object's scale).
  Vec2 DrawSize() const { return (size.x != 0 || size.y != 0) ? size : sprite.WorldSize(); }
  // The world box the picture covers now, rotation and scale included.
  Bounds2D WorldBounds() const;
  // Whether the picture was inside the camera's view at the last visibility check (the Late
  // stage of the last frame it was checked).
  bool isVisible() const { return visible_; }

  // [SECTION] Hooks
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~SpriteRenderer() override;

 private:
  friend class SpriteSystem;
  std::uint32_t serial_ = 0;  // creation order, the last sorting key
  std::uint32_t index_ = 0;   // place in the system's list while registered
  bool visible_ = false;
  int frame_ = 0;
  SpriteSystem* system_ = nullptr;
};

// Plays the SpriteRenderer's frames on the same object: frame 0 at once, the next one every
// 1 / framesPerSecond seconds of game time. Starts by itself whenever its object becomes
// active with frames to show.
class SpriteAnimator : public Component {
 public:
  enum class EndAction : std::uint8_t {
    Hold,        // keep the last frame
    Deactivate,  // hide the object (an effect kept for reuse)
    Destroy,     // destroy the object (a one-shot effect)
  };

  float framesPerSecond = 6;
  bool loop = true;
  EndAction endAction = EndAction::Hold;
  // Real time instead of game time (effects that must play while the battle is paused).
  bool unscaledTime = false;
  // Called when a play that does not loop has shown its last frame for a whole interval,
  // before the end action.
  std::function<void()> onFinished;

  // Replaces the renderer's frames and, when the object is active, plays them from the start.
  void SetFrames(std::vector<Sprite> frames);
  // (Re)starts from the first frame; a running play is restarted.
  void Play();
  void Stop() { playing_ = false; }
  bool playing() const { return playing_; }

  void OnEnable() override;
  void Update() override;

 private:
  SpriteRenderer* Target();
  void Show(int frame);

  SpriteRenderer* target_ = nullptr;
  double elapsed_ = 0;
  std::uint64_t startFrame_ = 0;
  bool playing_ = false;
};

}  // namespace engine
