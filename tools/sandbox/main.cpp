// engine-sandbox: the engine at work, to judge by eye. A few thousand sprites wander the
// arena; the ones the hero's ring touches light up (circle triggers); the camera follows the
// hero (WASD/arrows or the left stick); a HUD shows live figures; U opens a panel with every
// widget. With --headless it runs a fixed number of frames with no display and can write a
// screenshot, which CI uses to check the whole stack draws.
//
//   build/engine-sandbox [--headless] [--frames N] [--screenshot FILE] [--sprites N] [--widgets]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/app/App.h"
#include "engine/app/RunLoop.h"
#include "engine/core/Engine.h"
#include "engine/headless/HeadlessApp.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Triggers.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteSystem.h"
#include "engine/sdl/SdlApp.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"
#include "localization/Localization_Text.h"

namespace {

// The hero's ring trigger sits on one layer and the wanderers' triggers on the other; main hands
// the pair to the physics world, so a change here must keep both sides in step.
constexpr int kHeroLayer = 6;
constexpr int kCrowdLayer = 8;

struct Options {
  bool headless = false;
  // Zero stands for "not given": a headless run then gets 120 frames, while a windowed run passes
  // the 0 on to the run loop.
  std::uint64_t frames = 0;
  std::string screenshot;
  int sprites = 3000;
  bool widgets = false;
};

// A soft round blob with an outline, made in code so the sandbox needs no art.
engine::Image Blob(int size, engine::Color fill) {
  engine::Image img;
  img.width = img.height = size;
  // Starting from all zeros leaves the corners transparent, because the loop skips every pixel
  // outside the circle.
  img.rgba.assign(static_cast<std::size_t>(size) * size * 4, 0);
  // The centre is measured between pixel indices, so an even size stays symmetric: size 24 gives c
  // = 11.5 and r = 11.
  const float c = (size - 1) * 0.5f, r = size * 0.5f - 1;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float d = std::hypot(x - c, y - c);
      if (d > r) continue;
      std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * size + x) * 4];
      const bool edge = d > r - 2;
      // Brightness falls from the low-index corner to the high one. At size 24, pixel (6, 6) gives
      // 1 + 0.35 * 11 / 22 = 1.175 and pixel (17, 17) gives 0.825.
      const float light = 1.0f - 0.35f * ((x - c) + (y - c)) / (2 * r);
      // The cap matters where light exceeds 1: 255 * 1.175 is about 299, which does not fit in a
      // byte.
      auto shade = [&](std::uint8_t v) { return static_cast<std::uint8_t>(std::min(255.0f, v * light)); };
      p[0] = edge ? 26 : shade(fill.r);
      p[1] = edge ? 18 : shade(fill.g);
      p[2] = edge ? 32 : shade(fill.b);
      p[3] = 255;
    }
  return img;
}

// Wanders at a steady speed and lights up while the hero's ring touches it.
class Wanderer : public engine::Component, public engine::TriggerListener {
 public:
  // All wanderers share the one counter behind `touching`, so it holds the size of the whole lit
  // crowd.
  Wanderer(engine::Vec2 velocity, int* touching, engine::Sprite lit)
      : velocity_(velocity), touching_(touching), lit_(lit) {}
  void Update() override {
    engine::GameObject& o = gameObject();
    engine::Vec2 p = o.local().position + velocity_ * engine().time().deltaTime;
    // Stay inside the arena by bouncing off its edges.
    if (std::fabs(p.x) > 20) velocity_.x = -velocity_.x;
    if (std::fabs(p.y) > 20) velocity_.y = -velocity_.y;
    // The position is written as computed, even just past 20; a flipped velocity takes effect from
    // the next frame.
    o.SetLocalPosition(p);
  }
  // Keeps the sprite worn at this moment so that the exit can put it back. This relies on enter
  // and exit alternating: a second enter in between would store the lit sprite as the normal one.
  void OnTriggerEnter(const engine::TriggerContact&) override {
    if (auto* s = gameObject().GetComponent<engine::SpriteRenderer>()) {
      normal_ = s->sprite;
      s->sprite = lit_;
    }
    ++*touching_;
  }
  void OnTriggerExit(const engine::TriggerContact&) override {
    if (auto* s = gameObject().GetComponent<engine::SpriteRenderer>()) s->sprite = normal_;
    --*touching_;
  }

 private:
  engine::Vec2 velocity_;
  int* touching_;
  engine::Sprite lit_, normal_;
};

class Hero : public engine::Component {
 public:
  explicit Hero(engine::Input& input) : input_(input) {}
  // Stick and keys add up, so opposite keys cancel out and both devices work at once.
  void Update() override {
    engine::Vec2 d = input_.LeftStick();
    if (input_.KeyHeld(engine::Key::W) || input_.KeyHeld(engine::Key::Up)) d.y += 1;
    if (input_.KeyHeld(engine::Key::S) || input_.KeyHeld(engine::Key::Down)) d.y -= 1;
    if (input_.KeyHeld(engine::Key::A) || input_.KeyHeld(engine::Key::Left)) d.x -= 1;
    if (input_.KeyHeld(engine::Key::D) || input_.KeyHeld(engine::Key::Right)) d.x += 1;
    // Shortens the sum only above length 1: W with D gives (1, 1), which becomes about (0.71,
    // 0.71), so diagonals are no faster. A half-tilted stick keeps its half speed.
    if (d.LengthSquared() > 1) d = d.Normalized();
    engine::GameObject& o = gameObject();
    o.SetLocalPosition(o.local().position + d * (3.0f * engine().time().deltaTime));
  }

 private:
  engine::Input& input_;
};

// Fills `o` from left to right, so a repeated option keeps its last value. On false the message is
// already printed and main exits with 2.
bool ParseArgs(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Takes the option's value and moves `i` past it, so the loop does not read the value as an
    // option. Returns null when the arguments have run out.
    auto next = [&](const char* what) -> const char* {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "error: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return argv[++i];
    };
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--widgets") {
      o.widgets = true;
    } else if (a == "--frames") {
      const char* v = next("a number of frames");
      if (!v) return false;
      o.frames = std::strtoull(v, nullptr, 10);
    } else if (a == "--sprites") {
      const char* v = next("a number of sprites");
      if (!v) return false;
      // Text that is not a number reads as 0, and zero or less creates no wanderers.
      o.sprites = std::atoi(v);
    } else if (a == "--screenshot") {
      const char* v = next("a file name");
      if (!v) return false;
      o.screenshot = v;
    } else {
      std::fprintf(stderr,
                   "usage: engine-sandbox [--headless] [--frames N] [--screenshot FILE] [--sprites N] [--widgets]\n");
      return false;
    }
  }
  // Checked after the loop so that the two options may come in either order.
  if (!o.screenshot.empty() && !o.headless) {
    std::fprintf(stderr, "error: --screenshot needs --headless\n");
    return false;
  }
  if (o.headless && o.frames == 0) o.frames = 120;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  if (!ParseArgs(argc, argv, opt)) return 2;

  // Declared before the engine and its systems, so it is destroyed after them; they hold
  // references to its renderer and input.
  std::unique_ptr<engine::App> app;
  engine::HeadlessApp* headless = nullptr;
  if (opt.headless) {
    engine::HeadlessConfig config;
    config.render = true;
    auto h = std::make_unique<engine::HeadlessApp>(config);
    // Taken before ownership moves to `app`. The pointer stays null in windowed mode, and the
    // later headless steps test it.
    headless = h.get();
    app = std::move(h);
  } else {
    std::string error;
    app = engine::sdl::SdlApp::Create(engine::AppConfig{}, &error);
    if (!app) {
      std::fprintf(stderr, "error: cannot open a window (%s); try --headless\n", error.c_str());
      return 1;
    }
  }

  engine::Engine engine;
  // At this step the default 120 frames come to 2 seconds.
  if (opt.headless) engine.time().fixedStep = 1.0f / 60;
  engine::Renderer& renderer = *app->renderer();
  engine::PhysicsWorld physics(engine);
  physics.layers().Set(kHeroLayer, kCrowdLayer);
  engine::SpriteSystem sprites(engine, renderer);
  engine.AddSystem(&sprites);
  engine::ui::UISystem ui(engine, &renderer, &app->input());
  engine.AddSystem(&ui);
  // The widget panel names some of the game's own texts; show them in English.
  ui.SetTextResolver([](std::string_view key) {
    // The sandbox's own title is answered here, before the game's text table is asked.
    if (key == "SandboxTitleText") return std::string("Engine sandbox");
    std::string text = Localization_Text::ByKey(key);
    // A key without a text shows as itself, which makes the gap visible on the widget.
    return text.empty() ? std::string(key) : text;
  });

  engine::Scene& scene = engine.scene();
  // The arena: a hero with a ring trigger and a crowd of wanderers.
  const engine::Sprite crowdLooks[] = {
      engine::Sprite::FromTexture(renderer, renderer.CreateTexture(Blob(24, {123, 63, 181, 255}))),
      engine::Sprite::FromTexture(renderer, renderer.CreateTexture(Blob(24, {210, 58, 74, 255}))),
      engine::Sprite::FromTexture(renderer, renderer.CreateTexture(Blob(24, {139, 195, 74, 255})))};
  const engine::Sprite lit =
      engine::Sprite::FromTexture(renderer, renderer.CreateTexture(Blob(24, {255, 236, 150, 255})));
  // The fixed seed gives the same crowd on each run with the same standard library.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-20, 20), speed(-1.5f, 1.5f);
  int touching = 0;
  for (int i = 0; i < opt.sprites; ++i) {
    engine::GameObject& o = scene.Create("wanderer");
    // A braced list is evaluated left to right, so x is drawn before y and the sequence does not
    // depend on the compiler's argument order.
    o.SetLocalPosition({pos(rng), pos(rng)});
    auto& s = o.AddComponent<engine::SpriteRenderer>();
    s.sprite = crowdLooks[i % 3];
    s.size = {0.24f, 0.24f};
    // The radius is half the sprite's 0.24 size, so the trigger matches the visible blob.
    o.AddComponent<engine::CircleTrigger>(0.12f, kCrowdLayer);
    o.AddComponent<Wanderer>(engine::Vec2{speed(rng), speed(rng)}, &touching, lit);
  }
  engine::GameObject& hero = scene.Create("hero");
  auto& heroSprite = hero.AddComponent<engine::SpriteRenderer>();
  heroSprite.sprite = engine::Sprite::FromTexture(renderer, renderer.CreateTexture(Blob(64, {255, 201, 74, 255})));
  heroSprite.size = {0.5f, 0.5f};
  heroSprite.orderInLayer = 10;
  // The ring is much wider than the hero's 0.5 sprite: a wanderer touches it once the centres are
  // within 1.5 + 0.12 = 1.62 units.
  hero.AddComponent<engine::CircleTrigger>(1.5f, kHeroLayer);
  hero.AddComponent<Hero>(app->input());

  auto& cameraObject = scene.Create("camera");
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = 5;
  camera.background = {43, 58, 53, 255};
  camera.Follow(hero.handle(), 0.15f, {});
  sprites.SetMainCamera(&camera);

  // The HUD and the widget panel.
  engine::GameObject& canvas = ui.CreateCanvas("Canvas");
  engine::GameObject& hudText = ui.CreateElement("Figures", canvas.handle());
  auto* rt = hudText.GetComponent<engine::ui::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 0};
  rt->pivot = {0.5f, 0};
  // The anchors span the canvas from x 0 to 1, so the width is the canvas width less 60, while 200
  // is the height itself because both y anchors are 0.
  rt->sizeDelta = {-60, 200};
  rt->anchoredPosition = {0, 30};
  auto& figures = hudText.AddComponent<engine::ui::UIText>();
  figures.fontSize = 44;
  figures.raycastTarget = false;
  engine::ui::LayoutResult widgets = ui.LoadLayout("ui/sandbox/all_widgets.json", canvas.handle());
  // A failed load is logged and the sandbox runs on without the panel; Figures looks the root up
  // again before each use, so it copes with a missing one.
  if (!widgets) {
    engine::LogError("the widget panel did not load: " + widgets.error);
  } else if (engine::GameObject* panel = scene.Get(widgets.root)) {
    panel->SetActive(opt.widgets);
    // The callback captures the bare panel pointer; it is stored on a component of that same
    // panel.
    if (auto* p = panel->GetComponent<engine::ui::UIPanel>()) p->onBack = [panel] { panel->SetActive(false); };
  }

  // Toggles the widget panel and refreshes the HUD text. Its pointers start null and Update uses
  // them unchecked, so they must be filled in before the first frame runs.
  struct Figures : engine::Component {
    engine::ui::UIText* text = nullptr;
    int* touching = nullptr;
    int count = 0;
    engine::Input* input = nullptr;
    engine::Handle widgets;
    // A start below zero lets the first update through: even at time 0 the difference is 1, above
    // the 0.25 limit.
    double shown = -1;
    void Update() override {
      // Input is read before the time limit below; after it, a press landing on a skipped frame
      // would be lost.
      if (input->KeyPressed(engine::Key::F1) || input->PadPressed(engine::PadButton::Back) ||
          input->KeyPressed(engine::Key::Tab)) {
        if (engine::GameObject* w = scene().Get(widgets)) w->SetActive(!w->activeSelf());
      }
      const double now = engine().time().realtimeSinceStartup;
      // Rebuilds the text at most four times a second, which keeps the figures readable.
      if (now - shown < 0.25) return;
      shown = now;
      // The rate comes from the latest frame alone, not an average: 0.02 s shows 50 fps, and a
      // zero time shows 0 instead of dividing by it.
      const float dt = engine().time().unscaledDeltaTime;
      char buf[256];
      std::snprintf(buf, sizeof buf,
                    "<color=#ffc94a>%d</color> sprites, <color=#ffc94a>%d</color> touching the ring, %.0f fps\r\n"
                    "<size=34>WASD/arrows move. Tab shows every widget. F3 shows the frame time.</size>",
                    count, *touching, dt > 0 ? 1.0 / dt : 0.0);
      text->text = buf;
    }
  };
  auto& f = hudText.AddComponent<Figures>();
  f.text = &figures;
  f.touching = &touching;
  f.count = opt.sprites;
  f.input = &app->input();
  f.widgets = widgets.root;

  if (headless) {
    // A scripted walk so the screenshot shows the ring among the crowd.
    engine::InputScript script;
    // D is held for 35 frames; at 3 units a second and 1/60 s a frame the hero walks about 1.75
    // units to the right.
    script.AtFrame(5).KeyDown(engine::Key::D);
    script.AtFrame(40).KeyUp(engine::Key::D);
    headless->SetScript(std::move(script));
  }

  engine::RunOptions run;
  run.maxFrames = opt.frames;
  run.clearColor.reset();  // the camera clears the arena
  const std::uint64_t ran = engine::RunLoop(engine, *app, run);
  if (headless && !opt.screenshot.empty()) {
    if (!headless->SaveScreenshot(opt.screenshot)) {
      std::fprintf(stderr, "error: could not write %s\n", opt.screenshot.c_str());
      return 1;
    }
    // `touching` is read after the last frame, so the printed line also tells whether the triggers
    // worked.
    std::printf("wrote %s after %llu frames (%d sprites, %d touching the ring)\n", opt.screenshot.c_str(),
                static_cast<unsigned long long>(ran), opt.sprites, touching);
  }
  return 0;
}
