// What an equipment screen frame costs against SDL alone drawing the same pictures, and what
// opening the screen costs against one such frame. The whole game scene runs on SDL's software
// renderer at 540 x 960 with the equipment screen showing a bag of 500 pieces (all five
// qualities, stages 1 to 50, some with gems and extra bonuses) under a worn set of four, and
// the bag scrolling: every frame moves it a step, down to its end and back up, as a drag does.
//
// The yardstick, in the same run and over the very same frames: right after each frame, the
// bare SDL loop (engine/sdl/SdlRendererBareLoop) replays the calls that frame made after the
// same clear and presents the same way. The opening is ShowPanel on that bag (the 500 pieces
// sorted, the list sized for all of them, the first cards built from the template and the next
// batch in the frame after, the worn cards, the flip-in started) with the frame that lays it
// out, less a frame alone, timed against the frame alone.
//
// The last line printed is "<ratio>x bare SDL loop, opening <ratio>x a frame, ...".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "BenchGameStartUp.h"
#include "RecordingReporter.h"
#include "battle/GameManager.h"
#include "core/GameDatas.h"
#include "platform/app/GameScene.h"
#include "engine/audio/SilentAudio.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Offscreen.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlRendererBareLoop.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"
#include "platform/InterfaceManager.h"
#include "rules/Dialogs.h"
#include "screens/lobby/EquipmentPanel.h"
#include "screens/lobby/MainPanel.h"

namespace {

using engine::Vec2;

constexpr int kWidth = 540, kHeight = 960;
constexpr float kStep = 1.0f / 60;
constexpr float kScrollStep = 90;  // canvas units a frame: a brisk drag
constexpr int kBagSize = 500;

// Forwards everything to the renderer underneath; while `tap` is set, also writes down every
// drawing call, in order, for the bare loop to replay. While `discard` is set, the calls that
// make pixels (clear, quads, rectangles, clips, present) go nowhere: what is left of a frame
// is the game's and the engine's own work.
class TapRenderer final : public engine::Renderer {
 public:
  explicit TapRenderer(engine::Renderer& inner) : inner_(inner) {}
  std::vector<engine::sdl::BareCommand>* tap = nullptr;
  bool discard = false;

  int OutputWidth() const override { return inner_.OutputWidth(); }
  int OutputHeight() const override { return inner_.OutputHeight(); }
  engine::TextureId LoadTexture(std::string_view path) override { return inner_.LoadTexture(path); }
  bool TextureExists(std::string_view path) const override { return inner_.TextureExists(path); }
  engine::TextureId CreateTexture(const engine::Image& image) override { return inner_.CreateTexture(image); }
  void UpdateTexture(engine::TextureId id, const engine::Image& image) override { inner_.UpdateTexture(id, image); }
  void DestroyTexture(engine::TextureId id) override { inner_.DestroyTexture(id); }
  Vec2 TextureSize(engine::TextureId id) const override { return inner_.TextureSize(id); }
  void Clear(engine::Color color) override {
    if (!discard) inner_.Clear(color);
  }
  void Draw(const engine::DrawTexture& cmd) override {
    if (tap) Record(cmd);
    if (!discard) inner_.Draw(cmd);
  }
  void DrawBatch(const engine::DrawTexture* cmds, std::size_t count) override {
    if (tap)
      for (std::size_t i = 0; i < count; ++i) Record(cmds[i]);
    if (!discard) inner_.DrawBatch(cmds, count);
  }
  void FillRect(const engine::RectF& rect, engine::Color color) override {
    if (tap) {
      engine::sdl::BareCommand& c = tap->emplace_back();
      c.kind = engine::sdl::BareCommand::Kind::Fill;
      c.fill = rect;
      c.color = color;
    }
    if (!discard) inner_.FillRect(rect, color);
  }
  void SetClip(const engine::RectI& rect) override {
    if (tap) {
      engine::sdl::BareCommand& c = tap->emplace_back();
      c.kind = engine::sdl::BareCommand::Kind::Clip;
      c.clip = rect;
    }
    if (!discard) inner_.SetClip(rect);
  }
  void Present() override {
    if (!discard) inner_.Present();
  }
  bool ReadPixels(engine::Image& out) override { return inner_.ReadPixels(out); }
  engine::TextureId RenderText(std::string_view utf8, int px, Vec2* size) override {
    return inner_.RenderText(utf8, px, size);
  }
  Vec2 MeasureText(std::string_view utf8, int px) override { return inner_.MeasureText(utf8, px); }
  int LineHeight(int px) override { return inner_.LineHeight(px); }

 private:
  void Record(const engine::DrawTexture& cmd) {
    engine::sdl::BareCommand& c = tap->emplace_back();
    c.kind = engine::sdl::BareCommand::Kind::Texture;
    c.texture = cmd;
  }
  engine::Renderer& inner_;
};

using bench::StartUpGame;

// A bag of `count` pieces drawn from the whole table, spread over stages, with a worn set.
void FillBag(int count) {
  std::vector<int> ids;
  for (const auto& [id, data] : GameDatas::equipmentDatas) ids.push_back(id);
  auto& list = GameDatas::playerEquipmentList;
  list.clear();
  for (int i = 0; i < count + 4; ++i) {
    auto e = std::make_shared<Equipment>(ids[static_cast<std::size_t>(i * 7) % ids.size()]);
    e->equipmentStage = 1 + (i * 13) % 50;
    e->enhanceLevel(i % 11);
    e->isLock = i % 9 == 0;
    const int q = static_cast<int>(e->equipmentQuality);
    for (int b = 0; b < q; ++b)
      e->extraBonusList.push_back({(i + b * 5) % 20, b % 2 ? enExtraBonusType::FinalDamage : enExtraBonusType::Attack, 0});
    for (int h = 0; h < q && h < (i % 3); ++h) e->inlayGems[h] = 1 + (i + h) % 6;
    list.push_back(e);
  }
  bool worn[4] = {};
  for (const EquipmentPtr& e : list) {
    const int t = static_cast<int>(e->equipmentType);
    if (!worn[t]) e->isEquip = worn[t] = true;
  }
  GameDatas::roleEnCryptData.equipmentSoul(50'000);
  GameDatas::playerGems = {{1, 9}, {2, 4}, {4, 1}};
}

class EquipmentFrame {
 public:
  EquipmentFrame()
      : output_(engine::CreateOffscreenRenderer(kWidth, kHeight)),
        tap_(*output_),
        physics_(engine_),
        sprites_(engine_, tap_),
        ui_(engine_, &tap_, &input_),
        audio_(false) {
    engine_.time().fixedStep = kStep;
    engine_.AddSystem(&sprites_);
    engine_.AddSystem(&ui_);
    ui_.SetTextResolver([](std::string_view key) { return Localization_Text::ByKey(key); });
    scene_ = battle::BuildGameScene({&engine_, &physics_, &sprites_, &ui_, &tap_, &audio_, &input_});
    if (!scene_) {
      error_ = "the scene: " + scene_.error;
      return;
    }
    FillBag(kBagSize);
    panel_ = scene_.gameManager->equipmentPanel;
    if (!panel_) {
      error_ = "no equipment screen";
      return;
    }
    if (scene_.gameManager->mainPanel) scene_.gameManager->mainPanel->HidePanel();
    panel_->ShowPanel();
    scroll_ = engine::ui::Find<engine::ui::UIScrollView>(panel_->gameObject(), "Boxes/EquipmentListBox/Viewport");
    if (!scroll_) {
      error_ = "no bag list";
      return;
    }
    Frames(60);  // the worn cards have turned in
  }
  ~EquipmentFrame() {
    engine_.scene().DestroyAll();
    Dialogs::Reset();
    InterfaceManager::Reset();
    engine_.RemoveSystem(&ui_);
    engine_.RemoveSystem(&sprites_);
  }
  EquipmentFrame(const EquipmentFrame&) = delete;
  EquipmentFrame& operator=(const EquipmentFrame&) = delete;

  const std::string& error() const { return error_; }
  engine::Renderer& output() { return *output_; }

  // The next frame, the bag moved a step first, with its drawing calls written down.
  void RecordedStep() {
    Scroll();
    recorded_.clear();
    tap_.tap = &recorded_;
    Frame();
    tap_.tap = nullptr;
  }
  const std::vector<engine::sdl::BareCommand>& recorded() const { return recorded_; }

  // The screen hidden (its cards go at the frame's end, not timed), then opened on the bag:
  // sorted, built, and the frame that lays it out.
  void HideUntimed() {
    panel_->HidePanel();
    Frame();
  }
  void Open() {
    panel_->ShowPanel();
    Frame();
  }
  void Plain() {
    Scroll();
    Frame();
  }

 private:
  void Scroll() {
    const float most = scroll_->MaxOffset().y;
    float y = scroll_->scrollOffset().y + direction_ * kScrollStep;
    if (y >= most || y <= 0) direction_ = -direction_;
    scroll_->SetScrollOffset({0, std::clamp(y, 0.0f, most)});
  }
  void Frame() {
    input_.BeginFrame();
    engine_.Frame(kStep);
    output_->Present();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }

  std::unique_ptr<engine::Renderer> output_;
  TapRenderer tap_;
  engine::Engine engine_;
  engine::PhysicsWorld physics_;
  engine::SpriteSystem sprites_;
  engine::Input input_;
  engine::ui::UISystem ui_;
  engine::SilentAudio audio_;
  battle::GameScene scene_;
  EquipmentPanel* panel_ = nullptr;
  engine::ui::UIScrollView* scroll_ = nullptr;
  float direction_ = 1;
  std::vector<engine::sdl::BareCommand> recorded_;
  std::string error_;
};

std::unique_ptr<EquipmentFrame> shared;
bool triedStartUp = false;
std::string startUpError;

EquipmentFrame* Shared(std::string* error) {
  if (!triedStartUp) {
    triedStartUp = true;
    if (StartUpGame(&startUpError)) shared = std::make_unique<EquipmentFrame>();
  }
  if (!shared) {
    *error = "start-up: " + startUpError;
    return nullptr;
  }
  if (!shared->error().empty()) {
    *error = shared->error();
    return nullptr;
  }
  return shared.get();
}

struct Totals {
  double frameSeconds = 0, bareSeconds = 0, frames = 0;
} totals;

double Since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A frame of the scrolling bag, then the bare loop replaying that very frame's calls.
void BM_EquipmentFrame(benchmark::State& state) {
  std::string error;
  EquipmentFrame* screen = Shared(&error);
  if (!screen) {
    state.SkipWithError(error.c_str());
    return;
  }
  double frameSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    screen->RecordedStep();
    const double frame = Since(t0);
    state.SetIterationTime(frame);
    engine::sdl::BareSpriteLoop bare(screen->output(), screen->recorded().data(), screen->recorded().size());
    if (!bare.ok()) {
      state.SkipWithError("not an SDL renderer");
      break;
    }
    t0 = std::chrono::steady_clock::now();
    screen->output().Clear(engine::Color::Black());
    bare.Draw();
    screen->output().Present();
    bareSeconds += Since(t0);
    frameSeconds += frame;
  }
  const double n = static_cast<double>(state.iterations());
  if (n <= 0) return;
  totals.frameSeconds += frameSeconds;
  totals.bareSeconds += bareSeconds;
  totals.frames += n;
  state.counters["bare_ms"] = bareSeconds / n * 1000;
}
BENCHMARK(BM_EquipmentFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0)->Repetitions(6);

// A frame alone, the yardstick of the opening.
void BM_EquipmentPlainFrame(benchmark::State& state) {
  std::string error;
  EquipmentFrame* screen = Shared(&error);
  if (!screen) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) screen->Plain();
}
BENCHMARK(BM_EquipmentPlainFrame)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(6);

// The screen opened on the bag and its first frame (the hide before it is not timed), less a
// frame alone (in main): the opening's own cost.
void BM_EquipmentOpen(benchmark::State& state) {
  std::string error;
  EquipmentFrame* screen = Shared(&error);
  if (!screen) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    screen->HideUntimed();
    state.ResumeTiming();
    screen->Open();
  }
}
BENCHMARK(BM_EquipmentOpen)->Unit(benchmark::kMillisecond)->MinTime(0.5)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  bench::RecordingReporter reporter;
  const bool ran = bench::RunInterleaved(argc, argv, reporter);
  shared.reset();
  if (!ran) return 1;
  std::cout.flush();
  const double plain = reporter.MeanMicros("BM_EquipmentPlainFrame") / 1000;
  const double opened = reporter.MeanMicros("BM_EquipmentOpen") / 1000;
  if (totals.frames <= 0 || totals.bareSeconds <= 0 || plain <= 0 || opened <= 0) {
    std::printf("ratio unavailable: a benchmark did not run\n");
    return 1;
  }
  const double ours = totals.frameSeconds / totals.frames * 1000, bare = totals.bareSeconds / totals.frames * 1000;
  const double opening = std::max(0.0, opened - plain);
  std::printf("%.2fx bare SDL loop, opening %.2fx a frame (frame %.2f ms, bare %.2f ms, opening %.2f ms, %d pieces)\n",
              ours / bare, opening / plain, ours, bare, opening, kBagSize);
  return 0;
}
