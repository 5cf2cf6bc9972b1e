// [SECTION] The SDL_Renderer backend: textures, drawing, pictures by path, text.
#include "engine/sdl/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/render/Offscreen.h"
#include "engine/sdl/SdlRendererInternal.h"
#include "engine/sdl/SdlText.h"

namespace engine::sdl {
namespace {

// Texture ids carry a generation so an id kept past DestroyTexture (or a text cache eviction)
// never reaches the texture that later takes its slot: the low 20 bits are the slot, the high
// 12 the slot's generation (never 0, so no live id is 0).
constexpr std::uint32_t kIndexBits = 20;
constexpr std::uint32_t kIndexMask = (1u << kIndexBits) - 1;
constexpr std::uint32_t kGenerationLimit = 1u << (32 - kIndexBits);

// A picture that cannot be missed: magenta and black checks of 8 pixels, 64 pixels across,
// about the size of a monster at the default pixels per unit.
constexpr int kPlaceholderSize = 64;
constexpr int kPlaceholderCheck = 8;

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>()(s); }
};

struct TextKey {
  std::string text;
  int size;
};
struct TextKeyView {
  std::string_view text;
  int size;
};
struct TextKeyHash {
  using is_transparent = void;
  std::size_t operator()(const TextKeyView& k) const noexcept {
    return std::hash<std::string_view>()(k.text) * 31u + static_cast<std::size_t>(k.size);
  }
  std::size_t operator()(const TextKey& k) const noexcept { return (*this)(TextKeyView{k.text, k.size}); }
};
struct TextKeyEqual {
  using is_transparent = void;
  template <typename A, typename B>
  bool operator()(const A& a, const B& b) const noexcept {
    return a.size == b.size && std::string_view(a.text) == std::string_view(b.text);
  }
};

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

class SdlRenderer final : public Renderer {
 public:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface, const RendererOptions& options)
      : renderer_(renderer), surface_(ownedSurface), options_(options) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }

  ~SdlRenderer() override {
    for (Slot& s : slots_)
      if (s.texture) SDL_DestroyTexture(s.texture);
    SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }

  SDL_Renderer* native() const { return renderer_; }
  SDL_Texture* NativeTexture(TextureId id) const {
    const Slot* s = Lookup(id);
    return s ? s->texture : nullptr;
  }

  // [SECTION] Output
  int OutputWidth() const override { return View().w; }
  int OutputHeight() const override { return View().h; }

  // The column the game draws in: the whole output unless FitView narrowed it.
  SDL_Rect View() const {
    if (fitted_) return view_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return {0, 0, w, h};
  }

  void Fit(float maxAspect) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    view_ = {0, 0, w, h};
    if (maxAspect > 0 && h > 0 && static_cast<double>(w) > h * static_cast<double>(maxAspect)) {
      view_.w = std::max(1, static_cast<int>(std::lround(h * static_cast<double>(maxAspect))));
      view_.x = (w - view_.w) / 2;
    }
    fitted_ = true;
    bars_ = view_.w != w || view_.h != h;
    // SDL offsets drawing, clip rectangles and reading back by the viewport.
    SDL_RenderSetViewport(renderer_, bars_ ? &view_ : nullptr);
  }

  // [SECTION] Textures
  TextureId LoadTexture(std::string_view resourcePath) override {
    if (auto it = byPath_.find(resourcePath); it != byPath_.end() && Lookup(it->second)) return it->second;
    const std::string file = PicturePath(resourcePath);
    std::string reason;
    TextureId id;
    if (SDL_Surface* s = LoadPictureArgb(file, &reason)) {
      id = FromSurface(s, &reason);
      SDL_FreeSurface(s);
    }
    if (!id) {
      // Said once: the path is cached with the placeholder, so later loads are quiet.
      LogError("picture \"" + std::string(resourcePath) + "\" could not be loaded from " + file + ": " + reason +
               "; drawing a placeholder");
      id = Placeholder();
    }
    byPath_.insert_or_assign(std::string(resourcePath), id);
    return id;
  }

  bool TextureExists(std::string_view resourcePath) const override {
    if (auto it = byPath_.find(resourcePath); it != byPath_.end() && it->second != placeholder_ && Lookup(it->second))
      return true;
    // The disk is asked once per path and assets folder: code that probes a numbered sequence
    // "until one is missing" asks for the same missing file every time it makes a projectile,
    // and each probe would otherwise be two file system calls in the middle of a frame. The
    // key holds the folder override, so a test that points the game at other assets is asked
    // afresh; with no override the folder cannot change while the game runs.
    const char* folder = std::getenv("RINGFALL_ASSETS_DIR");
    std::string key = folder ? folder : "";
    key += '\n';
    key += resourcePath;
    if (auto it = probed_.find(key); it != probed_.end()) return it->second;
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(PicturePath(resourcePath), ec);
    probed_.emplace(std::move(key), exists);
    return exists;
  }

  TextureId CreateTexture(const Image& image) override {
    SDL_Surface* argb = ArgbFromImage(image);
    if (!argb) return {};
    std::string reason;
    const TextureId id = FromSurface(argb, &reason);
    SDL_FreeSurface(argb);
    if (!id) LogError("texture could not be made: " + reason);
    return id;
  }

  void UpdateTexture(TextureId id, const Image& image) override {
    Slot* s = Lookup(id);
    if (!s || s->persistent) return;
    SDL_Surface* argb = ArgbFromImage(image);
    if (!argb) return;
    if (argb->w == s->w && argb->h == s->h) {
      SDL_UpdateTexture(s->texture, nullptr, argb->pixels, argb->pitch);
    } else if (SDL_Texture* t = MakeTexture(argb)) {
      // A new size needs a new SDL texture; the id stays the same.
      SDL_DestroyTexture(s->texture);
      s->texture = t;
      s->w = argb->w;
      s->h = argb->h;
      s->mod = Color::White();
    }
    SDL_FreeSurface(argb);
  }

  void DestroyTexture(TextureId id) override {
    Slot* s = Lookup(id);
    if (!s || s->persistent) return;  // the shared placeholder stays for every path using it
    SDL_DestroyTexture(s->texture);
    *s = Slot{nullptr, 0, 0, s->generation + 1 < kGenerationLimit ? s->generation + 1 : 1};
    free_.push_back(id.value & kIndexMask);
  }

  Vec2 TextureSize(TextureId id) const override {
    const Slot* s = Lookup(id);
    return s ? Vec2{static_cast<float>(s->w), static_cast<float>(s->h)} : Vec2{};
  }

  // [SECTION] Drawing
  void Clear(Color c) override {
    if (bars_) {
      // Clearing ignores the viewport: the bars go black, then the column takes the colour.
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(renderer_, nullptr);
      return;
    }
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
  }

  void Draw(const DrawTexture& cmd) override { Issue(cmd); }

  void DrawBatch(const DrawTexture* cmds, std::size_t count) override {
    // SDL_Renderer queues and merges these itself; one call each keeps Draw and DrawBatch
    // pixel-identical.
    for (std::size_t i = 0; i < count; ++i) Issue(cmds[i]);
  }

  void FillRect(const RectF& rect, Color c) override {
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer_, &r);
  }

  void SetClip(const RectI& rect) override {
    if (rect.w <= 0 || rect.h <= 0) {
      SDL_RenderSetClipRect(renderer_, nullptr);
      return;
    }
    const SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderSetClipRect(renderer_, &r);
  }

  void Present() override { SDL_RenderPresent(renderer_); }

  bool ReadPixels(Image& out) override {
    const int w = OutputWidth(), h = OutputHeight();
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
      LogError(std::string("reading the rendered pixels failed: ") + SDL_GetError());
      return false;
    }
    return true;
  }

  // [SECTION] Text
  TextureId RenderText(std::string_view utf8, int pixelSize, Vec2* size) override {
    const TextKeyView key{utf8, pixelSize};
    if (auto it = textCache_.find(key); it != textCache_.end() && Lookup(it->second.id)) {
      lru_.splice(lru_.begin(), lru_, it->second.lru);  // now the most recently used
      if (size) *size = it->second.extent;
      return it->second.id;
    } else if (it != textCache_.end()) {
      // Destroyed by its user: render it again.
      lru_.erase(it->second.lru);
      textCache_.erase(it);
    }
    const Vec2 extent = text_.Measure(utf8, pixelSize);
    if (size) *size = extent;
    SDL_Surface* s = text_.Render(utf8, pixelSize);
    if (!s) return {};
    std::string reason;
    const TextureId id = FromSurface(s, &reason);
    SDL_FreeSurface(s);
    if (!id) {
      LogError("text texture could not be made: " + reason);
      return {};
    }
    auto [it, inserted] = textCache_.emplace(TextKey{std::string(utf8), pixelSize}, TextEntry{id, extent, {}});
    lru_.push_front(&it->first);
    it->second.lru = lru_.begin();
    while (lru_.size() > std::max<std::size_t>(options_.textCacheEntries, 1)) {
      auto oldest = textCache_.find(TextKeyView{lru_.back()->text, lru_.back()->size});
      lru_.pop_back();
      DestroyTexture(oldest->second.id);
      textCache_.erase(oldest);
    }
    return id;
  }

  Vec2 MeasureText(std::string_view utf8, int pixelSize) override { return text_.Measure(utf8, pixelSize); }
  int LineHeight(int pixelSize) override { return text_.LineHeight(pixelSize); }

 private:
  struct Slot {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::uint32_t generation = 1;
    Color mod = Color::White();  // the colour and alpha modulation last set on the texture
    bool persistent = false;
  };
  struct TextEntry {
    TextureId id;
    Vec2 extent;
    std::list<const TextKey*>::iterator lru;
  };

  SDL_Rect view_{};
  bool fitted_ = false, bars_ = false;

  const Slot* Lookup(TextureId id) const {
    const std::uint32_t index = id.value & kIndexMask;
    if (id.value == 0 || index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    return (s.texture && s.generation == (id.value >> kIndexBits)) ? &s : nullptr;
  }
  Slot* Lookup(TextureId id) { return const_cast<Slot*>(static_cast<const SdlRenderer*>(this)->Lookup(id)); }

  static std::string PicturePath(std::string_view resourcePath) {
    std::string relative(resourcePath);
    if (!EndsWith(relative, ".png")) relative += ".png";
    return (AssetsDir() / relative).string();
  }

  static SDL_Surface* ArgbFromImage(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
      LogError("texture from an image with no pixels or a wrong-sized buffer");
      return nullptr;
    }
    SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                           image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* argb = ToArgb(view);
    SDL_FreeSurface(view);
    return argb;
  }

  SDL_Texture* MakeTexture(SDL_Surface* argb) {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, argb->w, argb->h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb->pixels, argb->pitch);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, options_.linearFiltering ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
  }

  // `argb` must be ARGB8888 (pictures and text surfaces are).
  TextureId FromSurface(SDL_Surface* argb, std::string* reason) {
    SDL_Texture* t = MakeTexture(argb);
    if (!t) {
      if (reason) *reason = SDL_GetError();
      return {};
    }
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() > kIndexMask) {
        SDL_DestroyTexture(t);
        if (reason) *reason = "too many textures";
        return {};
      }
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.texture = t;
    s.w = argb->w;
    s.h = argb->h;
    s.mod = Color::White();
    return TextureId{(s.generation << kIndexBits) | index};
  }

  TextureId Placeholder() {
    if (Lookup(placeholder_)) return placeholder_;
    Image checks;
    checks.width = checks.height = kPlaceholderSize;
    checks.rgba.resize(kPlaceholderSize * kPlaceholderSize * 4);
    for (int y = 0; y < kPlaceholderSize; ++y)
      for (int x = 0; x < kPlaceholderSize; ++x) {
        std::uint8_t* p = &checks.rgba[(y * kPlaceholderSize + x) * 4];
        const bool magenta = ((x / kPlaceholderCheck) + (y / kPlaceholderCheck)) % 2 == 0;
        p[0] = magenta ? 255 : 0, p[1] = 0, p[2] = magenta ? 255 : 0, p[3] = 255;
      }
    placeholder_ = CreateTexture(checks);
    if (Slot* s = Lookup(placeholder_)) s->persistent = true;
    return placeholder_;
  }

  void Issue(const DrawTexture& cmd) {
    Slot* s = Lookup(cmd.texture);
    if (!s) return;
    if (s->mod != cmd.tint) {
      SDL_SetTextureColorMod(s->texture, cmd.tint.r, cmd.tint.g, cmd.tint.b);
      SDL_SetTextureAlphaMod(s->texture, cmd.tint.a);
      s->mod = cmd.tint;
    }
    SDL_Rect src;
    const SDL_Rect* srcp = nullptr;
    if (cmd.source.w > 0 && cmd.source.h > 0) {
      src = {static_cast<int>(std::lround(cmd.source.x)), static_cast<int>(std::lround(cmd.source.y)),
             static_cast<int>(std::lround(cmd.source.w)), static_cast<int>(std::lround(cmd.source.h))};
      srcp = &src;
    }
    const SDL_FRect dst{cmd.dest.x, cmd.dest.y, cmd.dest.w, cmd.dest.h};
    if (cmd.angle == 0 && !cmd.flipX && !cmd.flipY) {
      SDL_RenderCopyF(renderer_, s->texture, srcp, &dst);
      return;
    }
    const SDL_FPoint centre{cmd.pivot.x * dst.w, cmd.pivot.y * dst.h};
    const int flip = (cmd.flipX ? SDL_FLIP_HORIZONTAL : 0) | (cmd.flipY ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer_, s->texture, srcp, &dst, cmd.angle, &centre, static_cast<SDL_RendererFlip>(flip));
  }

  SDL_Renderer* renderer_;
  SDL_Surface* surface_;  // the offscreen target, or null on a window
  RendererOptions options_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  TextureId placeholder_;
  std::unordered_map<std::string, TextureId, StringHash, std::equal_to<>> byPath_;
  mutable std::unordered_map<std::string, bool> probed_;  // TextureExists's answers from the disk
  std::unordered_map<TextKey, TextEntry, TextKeyHash, TextKeyEqual> textCache_;
  std::list<const TextKey*> lru_;  // most recently used first
  TextRasterizer text_;
};

// [SECTION] Factories

std::unique_ptr<Renderer> CreateWindowRenderer(SDL_Window* window, const RendererOptions& options, std::string* error) {
  if (!window) {
    if (error) *error = "no window";
    return nullptr;
  }
  Uint32 flags = options.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
  if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, flags);
  if (!r && !options.software) {
    LogWarning(std::string("no accelerated renderer (") + SDL_GetError() + "); using the software one");
    r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!r) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  return std::make_unique<SdlRenderer>(r, nullptr, options);
}

std::unique_ptr<Renderer> CreateOffscreenRenderer(int width, int height, RendererOptions options, std::string* error) {
  if (width <= 0 || height <= 0) {
    if (error) *error = "offscreen size must be positive";
    return nullptr;
  }
  // No SDL_Init and no video driver: a surface and the software renderer need neither.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    if (error) *error = SDL_GetError();
    SDL_FreeSurface(surface);
    return nullptr;
  }
  options.vsync = false;
  options.software = true;
  return std::make_unique<SdlRenderer>(r, surface, options);
}

SDL_Renderer* NativeRenderer(Renderer& renderer) {
  auto* r = dynamic_cast<SdlRenderer*>(&renderer);
  return r ? r->native() : nullptr;
}

void FitView(Renderer& renderer, float maxAspect) {
  if (auto* r = dynamic_cast<SdlRenderer*>(&renderer)) r->Fit(maxAspect);
}

RectI ViewRect(Renderer& renderer) {
  auto* r = dynamic_cast<SdlRenderer*>(&renderer);
  if (!r) return {0, 0, renderer.OutputWidth(), renderer.OutputHeight()};
  const SDL_Rect v = r->View();
  return {v.x, v.y, v.w, v.h};
}

SDL_Texture* NativeTexture(Renderer& renderer, TextureId id) {
  auto* r = dynamic_cast<SdlRenderer*>(&renderer);
  return r ? r->NativeTexture(id) : nullptr;
}

}  // namespace engine::sdl

namespace engine {

std::unique_ptr<Renderer> CreateOffscreenRenderer(int width, int height) {
  sdl::RendererOptions options;
  options.linearFiltering = false;  // nearest-pixel scaling: cheaper in software, and exact
  std::string error;
  auto r = sdl::CreateOffscreenRenderer(width, height, options, &error);
  if (!r) LogError("offscreen renderer could not be made: " + error);
  return r;
}

}  // namespace engine
