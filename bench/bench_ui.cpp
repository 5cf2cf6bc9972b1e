// What a UI frame costs on the lobby's largest screen: a scrolled list of 500 level entries
// (a picture, a rich-text caption, a button each, in a 3-column grid) under a top bar, laid
// out, hit-tested and drawn through the UI system into a renderer that only records the
// commands (the UI's own share of a frame, with no pixels). Once as every frame runs, with
// the laid-out texts cached, and once with the text cache emptied before each frame, as if
// nothing were cached.
//
// The last line printed is "<ratio>x uncached texts, cached <us> us, uncached <us> us".
#include <benchmark/benchmark.h>

#include "RecordingReporter.h"
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/render/RecordingRenderer.h"
#include "engine/ui/UISystem.h"

namespace {

using namespace engine;
using namespace engine::ui;

constexpr int kEntries = 500;

struct Lobby {
  Engine engine;
  RecordingRenderer renderer{1080, 1920};
  Input input;
  UISystem ui{engine, &renderer, &input};

  Lobby() {
    engine.time().fixedStep = 1.0f / 60;
    engine.AddSystem(&ui);
    GameObject& canvas = ui.CreateCanvas();
    GameObject& top = ui.CreateElement("Top", canvas.handle());
    top.GetComponent<RectTransform>()->SetPoint({0.5f, 0}, {1080, 200}, {0, 0}, {0.5f, 0});
    top.AddComponent<UIImage>().color = {40, 60, 100, 255};
    GameObject& coins = ui.CreateElement("CoinText", top.handle());
    coins.GetComponent<RectTransform>()->SetStretch({40, 0, 40, 0});
    coins.AddComponent<UIText>().text = "<color=#ffd040>12,345</color> <size=30>coins</size>";

    GameObject& view = ui.CreateElement("Levels", canvas.handle());
    view.GetComponent<RectTransform>()->SetStretch({0, 200, 0, 0});
    view.AddComponent<UIImage>().color = {20, 24, 32, 255};
    view.AddComponent<UIRectMask>();
    GameObject& content = ui.CreateElement("Content", view.handle());
    RectTransform& crt = *content.GetComponent<RectTransform>();
    crt.anchorMin = {0, 0};
    crt.anchorMax = {1, 0};
    crt.pivot = {0.5f, 0};
    auto& grid = content.AddComponent<UIGridLayout>();
    grid.cellSize = {320, 300};
    grid.spacing = {20, 20};
    grid.columns = 3;
    content.AddComponent<UIContentSizeFitter>().vertical = UIContentSizeFitter::Fit::Preferred;
    auto& scroll = view.AddComponent<UIScrollView>();
    scroll.content = content.handle();
    for (int i = 0; i < kEntries; ++i) {
      GameObject& item = ui.CreateElement("Level " + std::to_string(i), content.handle());
      item.AddComponent<UIImage>().texture = "LevelImages/" + std::to_string(i % 5);
      item.AddComponent<UIButton>();
      GameObject& caption = ui.CreateElement("Text", item.handle());
      caption.GetComponent<RectTransform>()->SetStretch({10, 200, 10, 10});
      auto& t = caption.AddComponent<UIText>();
      t.text = "Level <color=#a3f765>" + std::to_string(i + 1) + "</color>";
      t.alignment = Align::MiddleCenter;
      t.raycastTarget = false;
    }
    // Scrolled to the middle, as after a player's progress.
    scroll.SetScrollOffset({0, 40000});
  }

  void Frame() {
    renderer.Clear({});
    input.BeginFrame();
    input.OnPointer({PointerEvent::Type::Move, 0, {500, 900}, 0});
    engine.Frame(0);
  }
};

Lobby& SharedLobby() {
  static Lobby lobby;
  return lobby;
}

void BM_UiFrameCached(benchmark::State& state) {
  Lobby& l = SharedLobby();
  for (auto _ : state) l.Frame();
  state.counters["draws"] = static_cast<double>(l.renderer.drawn.size() + l.renderer.filled.size());
}
BENCHMARK(BM_UiFrameCached)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);

void BM_UiFrameUncached(benchmark::State& state) {
  Lobby& l = SharedLobby();
  for (auto _ : state) {
    l.ui.textCache().Clear();
    l.Frame();
  }
}
BENCHMARK(BM_UiFrameUncached)->UseRealTime()->Unit(benchmark::kMicrosecond)->MinTime(0.5)->Repetitions(5);


}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  if (!bench::RunInterleaved(argc, argv, reporter)) return 1;

  const double cached = reporter.MeanMicros("BM_UiFrameCached");
  const double uncached = reporter.MeanMicros("BM_UiFrameUncached");
  std::cout.flush();
  if (cached <= 0 || uncached < 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  std::printf("%.1fx uncached texts, cached %.0f us, uncached %.0f us\n", uncached / cached, cached, uncached);
  return 0;
}
