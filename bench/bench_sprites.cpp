// What drawing a crowd through the sprite system costs against SDL alone. 5,000 monster-sized
// sprites (a few small pictures, scattered over the view, some turned) are drawn at 540 x 960
// by SDL's software renderer: once through the SpriteSystem's Draw stage (culling, sorting by
// layer and order, building the batch, DrawBatch) and once as a bare loop of SDL_RenderCopyF
// calls over the same textures and rectangles worked out beforehand. Both clear first and
// present after, so the blits themselves are inside each measurement. A third benchmark
// submits the same crowd to a RecordingRenderer: the system's own share, with no pixels.
//
// The bare loop lives in engine/sdl/SdlRendererBareLoop so this file includes no SDL header.
// The last line printed is "<ratio>x bare SDL loop, ours <ms> ms, bare <ms> ms".
#include <benchmark/benchmark.h>

#include "RecordingReporter.h"
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Offscreen.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlRendererBareLoop.h"

namespace {

constexpr int kSprites = 5000;
constexpr int kWidth = 540, kHeight = 960;
constexpr engine::Color kBackground{18, 22, 38, 255};

engine::Image Disc(int w, int h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  engine::Image image;
  image.width = w;
  image.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
      const bool inside = dx * dx + dy * dy <= 0.25f;
      image.rgba.insert(image.rgba.end(), {r, g, b, static_cast<std::uint8_t>(inside ? 255 : 0)});
    }
  return image;
}

// One arena shared by the compared benchmarks: the same renderer, textures and sprites.
struct Arena {
  engine::Engine engine;
  std::unique_ptr<engine::Renderer> renderer;
  std::unique_ptr<engine::SpriteSystem> sprites;
  std::unique_ptr<engine::sdl::BareSpriteLoop> bare;

  explicit Arena(std::unique_ptr<engine::Renderer> output) : renderer(std::move(output)) {
    if (!renderer) return;
    sprites = std::make_unique<engine::SpriteSystem>(engine, *renderer);
    sprites->clearBeforeDraw = false;  // both sides clear the same way, below
    auto& camera = engine.scene().Create("camera").AddComponent<engine::Camera>();
    camera.orthographicSize = 5;
    camera.SetViewportSize(kWidth, kHeight);

    // Monster pictures of 40 to 56 pixels: about half a unit, 40 to 54 pixels on screen.
    const std::vector<engine::Sprite> pictures = {
        engine::Sprite::FromTexture(*renderer, renderer->CreateTexture(Disc(48, 48, 200, 60, 60))),
        engine::Sprite::FromTexture(*renderer, renderer->CreateTexture(Disc(40, 44, 60, 200, 90))),
        engine::Sprite::FromTexture(*renderer, renderer->CreateTexture(Disc(56, 50, 90, 110, 230))),
        engine::Sprite::FromTexture(*renderer, renderer->CreateTexture(Disc(44, 40, 230, 200, 60))),
    };
    std::mt19937 random(5000);
    const engine::Bounds2D view = camera.ViewBounds();
    std::uniform_real_distribution<float> x(view.min.x, view.max.x), y(view.min.y, view.max.y), angle(0, 360);
    std::vector<engine::DrawTexture> cmds;
    for (int i = 0; i < kSprites; ++i) {
      engine::GameObject& o = engine.scene().Create("monster");
      const engine::Vec2 at{x(random), y(random)};
      o.SetPosition(at);
      auto& sr = o.AddComponent<engine::SpriteRenderer>();
      sr.sprite = pictures[random() % pictures.size()];
      sr.orderInLayer = static_cast<std::int16_t>(10 + random() % 4);  // bosses over small monsters
      const bool turned = random() % 8 == 0;
      if (turned) o.SetLocalRotation(angle(random));

      // The bare loop's copy of the same quad: centred on the object, the same screen size.
      const engine::Vec2 size = sr.DrawSize() * camera.PixelsPerUnit();
      const engine::Vec2 centre = camera.WorldToScreen(at);
      engine::DrawTexture d;
      d.texture = sr.sprite.texture;
      d.dest = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
      d.angle = -o.local().rotation;
      cmds.push_back(d);
    }
    bare = std::make_unique<engine::sdl::BareSpriteLoop>(*renderer, cmds.data(), cmds.size());
  }
};

Arena& SharedArena() {
  static Arena arena(engine::CreateOffscreenRenderer(kWidth, kHeight));
  return arena;
}

// The same crowd submitted to a renderer that only keeps the commands: the sprite system's
// own share of a frame, with no pixels at all (for reading the numbers, not the ratio).
Arena& RecordingArena() {
  static Arena arena(std::make_unique<engine::RecordingRenderer>(kWidth, kHeight));
  return arena;
}

void BM_SpriteSystemDraw(benchmark::State& state) {
  Arena& a = SharedArena();
  if (!a.renderer) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  for (auto _ : state) {
    a.renderer->Clear(kBackground);
    a.sprites->Draw();
    a.renderer->Present();
  }
  if (a.sprites->lastStats().drawn != static_cast<std::size_t>(kSprites))
    state.SkipWithError("not every sprite was drawn");
  state.counters["sprites"] = static_cast<double>(a.sprites->lastStats().drawn);
}
BENCHMARK(BM_SpriteSystemDraw)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

void BM_BareSdlLoop(benchmark::State& state) {
  Arena& a = SharedArena();
  if (!a.renderer || !a.bare->ok()) {
    state.SkipWithError("no offscreen renderer");
    return;
  }
  for (auto _ : state) {
    a.renderer->Clear(kBackground);
    a.bare->Draw();
    a.renderer->Present();
  }
}
BENCHMARK(BM_BareSdlLoop)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(5);

void BM_SpriteSystemSubmitOnly(benchmark::State& state) {
  Arena& a = RecordingArena();
  for (auto _ : state) {
    a.renderer->Clear(kBackground);
    a.sprites->Draw();
  }
  state.counters["sprites"] = static_cast<double>(a.sprites->lastStats().drawn);
}
BENCHMARK(BM_SpriteSystemSubmitOnly)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5);


}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  if (!bench::RunInterleaved(argc, argv, reporter)) return 1;

  const double ours = reporter.MeanMicros("BM_SpriteSystemDraw") / 1000;
  const double bare = reporter.MeanMicros("BM_BareSdlLoop") / 1000;
  std::cout.flush();
  if (ours < 0 || bare <= 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  std::printf("%.2fx bare SDL loop, ours %.2f ms, bare %.2f ms\n", ours / bare, ours, bare);
  return 0;
}
